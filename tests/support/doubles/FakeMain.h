// A main window for tests: implements every operation of ILXMain, records each call with its arguments in order and
// answers queries from fields the test sets. It sits in MainFormIntf for its life.
#pragma once

#include "contracts/lxIntf_MainForm.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QKeySequence>

#include <memory>
#include <utility>
#include <vector>

// The registry store of the user is pointed at a file in a temporary folder for the fake's life (and back afterwards):
// GetRzRegIniFilePrefs is "Software\Lectrix" and GetRzRegIniFileLayout "Software\Lectrix\CustomLayout" there, and the
// settings folder lies in the same temporary folder. Operations that only act record their call; the settings-store
// operations (custom colours, dialog folders) work on the store as the main window's do.
class TFakeMain : public ILXMain
{
public:
    TFakeMain();
    ~TFakeMain() override;
    TFakeMain(const TFakeMain &) = delete;
    TFakeMain &operator=(const TFakeMain &) = delete;

    // --- what the queries answer
    bool CommentaryPanelShowing = true;
    ILXBibleViewer *BiblePanel = nullptr;
    ILXCommentViewer *CommentPanel = nullptr;
    ILXDictViewer *DictPanel = nullptr;
    bool Docking = true;
    bool AudioLoaded = false;
    bool TopicGuideEnabled = true;
    TActiveReadingSegment ReadingSegment;
    ILXViewer *ClonePanel = nullptr;
    bool CustomShortcutAnswer = false;
    TLXReferenceSet *RefSetControllingTabs = nullptr;
    TLXReferenceSet *RefSetControllingLinks = nullptr;
    TLXBibleModule *HoverClickBibleSearchModule = nullptr;
    QString HoverClickHint;
    QString HoverClickBibleSearchPreview;
    QString HoverClickBookEntryPreview;
    bool TabsMatchRefSet = false;
    bool MarginLinksMatchRefSet = false;
    QString FileVersion = QStringLiteral("0.1");
    QString SystemInformation;
    QString EmailLink;
    bool HasModuleLoadErrors = false;
    // The program folder that the image folder lies in.
    QString ProgramFolder;
    // The lines of the complete shortcut list, each with its key combination.
    std::vector<std::pair<QString, QKeySequence>> AppShortcuts;

    TFakeCallLog Log;
    // The temporary folder of the store and the settings folder.
    const TTestFolder &Folder() const { return FFolder; }

    // --- ILXMain
    bool GetCommentaryPanelShowing() override;
    ILXBibleViewer *FrameBible() override;
    ILXCommentViewer *FrameComment() override;
    ILXDictViewer *FrameDict() override;
    bool DockingValid() override;
    QString AutoSaveSettingsFolder() override;
    QString SaveSettingsPath() override;
    QString CustomColorsCommaText() override;
    void SetCustomColorsCommaText(const QString &Value) override;
    bool CanAudioPauseResume() override;
    TRzRegIniFile *GetRzRegIniFilePrefs() override;
    TRzRegIniFile *GetRzRegIniFileLayout() override;
    bool GetTopicGuideEnabled() override;
    void SetActiveScheduleReadingSegment(const TActiveReadingSegment &Value) override;
    TActiveReadingSegment ActiveScheduleReadingSegment() override;
    QDockWidget *GetResourceLinkDlgParent() override;
    void PostLXMessageTo(uint32_t WM) override;
    void ExecuteSimpleResourceSearch(const QString &SearchText, TLXDictionaryModule *Module, bool Prompt) override;
    void ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, int StartVerse, int EndVerse) override;
    void ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, const TVerseRangeList &VRL) override;
    void ExecuteRelatedVerseSearchFromResults(TLXBibleModule *BibleModule, const TVerseRangeList &VRL) override;
    void ExecuteBibleSearch(const QString &SearchText, const QString &BibleAbbreviation, bool Prompt,
                            const TVerseRangeList *SearchRanges) override;
    void ExecuteBibleSearch(TLXBibleSearchDataStruct &SearchData) override;
    void ExecuteConfigureFormat() override;
    void MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment) override;
    void LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction, bool Focus,
                          QWidget *SenderFrame) override;
    void LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame) override;
    void LoadReferenceVerseList(const TVerseList &Verses, const QString &StatusDesc, const QString &ACaption,
                                TLXBibleModule *Bible) override;
    void LoadBibleSearchVerseList(const TVerseList &Verses, const QString &SearchTerms, const QString &SearchModule,
                                  const QString &SearchVerb, TLXBibleSearchDataStruct &SearchData) override;
    void LoadVerseList(const TVerseList &Verses, const QString &PanelCaption, const QString &Desc,
                       TLXBibleModule *Bible) override;
    void DoGoToVerseActions(TVerseRangeList &tvl, int NewVerse) override;
    void BibleWordDoubleClicked(const QString &ClickedWord) override;
    void BibleVerseTagDoubleClicked(uint16_t Verse, bool FromWidget) override;
    ILXViewer *SpawnClonePanel(QWidget *SourceFrame, bool LoadContent, bool NearMouse) override;
    ILXViewer *SpawnClonePanel(ILXViewer *SourceFrame, bool LoadContent, bool NearMouse) override;
    void ShowBookRefControl() override;
    void SetStatusText(const QString &StatusText, bool DisableAutoHint) override;
    void ResourceWordDoubleClicked(const QString &ClickedWord) override;
    bool HandleCustomShortcut(TShortCut Shortcut, bool OnlyCheck) override;
    void DoAudioPauseResume() override;
    void HandleModuleFileModificationException(TLXDictionaryModule *Module, const Exception &E) override;
    void UpdateBibleTextDisplays(bool SaveScrollPos, bool OnlyTrueBiblePanels) override;
    void ReloadGuides() override;
    void ReloadCmtyAndDictPanels(TLXModuleRef OnlyWithModule) override;
    void InvalidateTOC() override;
    void HideResults() override;
    void HideBibleView() override;
    void HideDictionary() override;
    void HideCommentary() override;
    void ShowResults() override;
    void ShowBibleView() override;
    void ShowDictionary() override;
    void ShowCommentary() override;
    void FocusBibleOnIdle() override;
    void ForceShowDockedControl(QWidget *AWinControl) override;
    void SetLastGoToVerse(int vnum) override;
    void UpdateOmniSearchText(const QString &Text) override;
    void LoadPassageStats(TLXBibleModule *Bible, const TVerseRangeList &VRL, bool FromVerseList) override;
    TLXReferenceSet *GetRefSetControllingTabs() override;
    TLXReferenceSet *GetRefSetControllingLinks() override;
    void HandleHoverClick(QWidget *SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText,
                          bool Alternate) override;
    TLXBibleModule *GetHoverClickBibleSearchModule(TLXModuleRef SourceModule) override;
    QString GetHoverClickHint(QWidget *SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText,
                              bool Alternate) override;
    QString GetHoverClickBibleSearchPreview(TLXBibleModule *BibleModule, const QString &SearchText, bool Immediate,
                                            bool QuickConc) override;
    QString GetHoverClickBookEntryPreview(TLXDictionaryModule *BookModule, const QString &EntryTitle) override;
    QString GetImageStoreDir(bool ForHTML) override;
    void SetDockingCaption(QWidget *SrcControl, const QString &NewCaption) override;
    void LoadVerseGuide(int First, int Last, const QString &Desc, bool NoDock) override;
    void DoConfigureTabs() override;
    void PrintHtml(const QString &HTML, const QString &UseTitle) override;
    void RefSetChangeNotify(const QList<QUuid> &ModifiedSets, const QList<QUuid> &DeletedSets) override;
    void ShowVerseListDefaultSettings() override;
    QFileDialog *GetGlobalSaveVersesDialog() override;
    void LoadModuleCompleteRefVerseList(TLXDictionaryModule *BookOrCmty) override;
    void SetVisibleTabsFromRefSet(TLXReferenceSet *RefSet) override;
    void SetMarginLinksFromRefSet(TLXReferenceSet *RefSet) override;
    bool ActiveTabsMatchRefSet(const TLXReferenceSet *RefSet) override;
    bool ActiveMarginLinksMatchRefSet(const TLXReferenceSet *RefSet) override;
    void SettingsReadBibleMarginLinks() override;
    void SettingsReadVisibleTabs() override;
    void SettingsWriteBibleMarginLinks() override;
    void SettingsWriteVisibleTabs() override;
    void LayoutDataReloaded() override;
    void SetAutoHideEnabled(bool Value) override;
    void SetVersePasteHotkeyEnabled(bool Value) override;
    void SetToolTipFontsColors() override;
    void SetResourceTabSettings(bool RepaintNow) override;
    void ShowModule(TLXModuleRef Module) override;
    void ShowModuleInfo(TLXModuleRef Module) override;
    QString GetFileVersion() override;
    void InitializeAudio(bool LoadDataFile) override;
    QString GetSystemInformation() override;
    QString GetEmailLink() override;
    void ClearReadFromSchedule() override;
    void UpdateActiveReadingSegment(const TActiveReadingSegment &Value) override;
    void UpdateScheduleStatus() override;
    QFileDialog *GetFileOpenDlg3x() override;
    QFileDialog *GetFileOpenDlg4x() override;
    bool TestUserFolderWritablePromptIfFail(const QString &Path) override;
    void UpdateCommentariesAfterNew(TLXCommentaryModule *NewCmty) override;
    void UpdateBooksAfterNew(TLXDictionaryModule *NewBook) override;
    void AddBibleSearchToMRU(const QString &Text) override;
    void DeleteUserCommentary(int ModuleIndex) override;
    void DeleteUserBook(int ModuleIndex) override;
    void ModuleMaintenance(TLXModuleRef Module) override;
    void FocusToModule(TLXModuleRef Module) override;
    void PrintUserCommentary(int ModuleIndex) override;
    void PrintUserBook(int ModuleIndex) override;
    void RenameUserCommentary(int ModuleIndex) override;
    void RenameUserBook(int ModuleIndex) override;
    void SetRefSetControlTabs(const QUuid &RefSetGuid) override;
    void SetRefSetControlLinks(const QUuid &RefSetGuid) override;
    void SetAqSplitterSizes() override;
    void UpdateLayoutLocked() override;
    void OpenUpdateWebPage() override;
    void ShowModuleLoadErrorLog() override;
    std::unique_ptr<TovShortcutList> GetNewCompleteShortcutList(bool ForCustomCheck, bool IncludeCustom) override;
    bool GetHasModuleLoadErrors() override;
    void BookmarkChanged() override;
    bool LoadOpenDialogInitialDir(QFileDialog *OpenDialog) override;
    bool LoadOpenDialogInitialDir(QFileDialog *OpenDialog, const QString &SettingsName) override;
    void SaveOpenDialogInitialDirFromFilename(QFileDialog *OpenDialog) override;
    void SaveOpenDialogInitialDirFromFilename(const QString &FileName, const QString &SettingsName) override;
    void CreatePopupVerseMenuItemsSubmenu(QMenu *ParentMenuItem, const TVerseRangeList &VRL,
                                          const QString &Caption) override;
    void ForceShow(bool WantActivate) override;
    void TabsChanged() override;
    void MarginLinksChanged() override;
    void UpdateZoomStatus() override;
    void AfterResourceDocumentUpdate() override;

private:
    void Record(const char *Name, const QStringList &Args = {});
    QFileDialog *Dialog(std::unique_ptr<QFileDialog> &Slot, const QString &Name);

    TTestFolder FFolder;
    QString FPreviousRootFile;
    std::unique_ptr<TRzRegIniFile> FPrefs;
    std::unique_ptr<TRzRegIniFile> FLayout;
    std::unique_ptr<QFileDialog> FSaveVersesDialog;
    std::unique_ptr<QFileDialog> FOpenDialog3x;
    std::unique_ptr<QFileDialog> FOpenDialog4x;
};
