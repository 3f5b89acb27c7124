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
    // Takes no arguments, so a new fake starts with the answers given by the member initializers
    // below, such as a commentary panel that is showing and no Bible, comment or dictionary panel.
    // A test changes the public fields afterwards, before it runs the code that asks.
    TFakeMain();
    // Once the destructor body has run, the members go in reverse order of declaration: the
    // dialogs first, then the layout and preference stores, and the temporary folder after them.
    // Pointers obtained from the stores or dialogs dangle from then on.
    ~TFakeMain() override;
    // One object stands in MainFormIntf and holds the redirected store, so a copy would be a
    // second holder that puts the same state back. Declaring these members and the destructor also
    // suppresses the implicit moves, so the fake stays at one address for its life.
    TFakeMain(const TFakeMain &) = delete;
    TFakeMain &operator=(const TFakeMain &) = delete;

    // --- what the queries answer
    bool CommentaryPanelShowing = true;
    // These are plain pointers that express no ownership. The object a test puts here has to stay
    // alive for as long as the code under test may ask for the panel, and null stands for a main
    // window without that panel.
    ILXBibleViewer *BiblePanel = nullptr;
    ILXCommentViewer *CommentPanel = nullptr;
    ILXDictViewer *DictPanel = nullptr;
    bool Docking = true;
    bool AudioLoaded = false;
    bool TopicGuideEnabled = true;
    TActiveReadingSegment ReadingSegment;
    // A single pointer, whatever the source frame is: SpawnClonePanel has two overloads, but there
    // is no separate answer for each.
    ILXViewer *ClonePanel = nullptr;
    // One fixed answer that does not depend on the key. A test that needs one shortcut accepted
    // and another refused has to change it between the calls.
    bool CustomShortcutAnswer = false;
    // What HandleModuleFileModificationException answers: whether the failure was reported to the user.
    bool ModuleWriteFailureReported = false;
    // Tabs and margin links have separate controlling sets, so a test can set one and leave the
    // other null to tell the two paths apart.
    TLXReferenceSet *RefSetControllingTabs = nullptr;
    TLXReferenceSet *RefSetControllingLinks = nullptr;
    TLXBibleModule *HoverClickBibleSearchModule = nullptr;
    QString HoverClickHint;
    QString HoverClickBibleSearchPreview;
    QString HoverClickBookEntryPreview;
    // Plain flags, held apart from the two controlling sets above: putting a set in
    // RefSetControllingTabs does not turn TabsMatchRefSet true, so a test that needs both has to
    // set both.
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

    // Public and not const, so a test can work on the log directly between steps. It is declared
    // before the temporary folder and the stores, and so is still alive while those are being
    // destroyed.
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
    void SetCustomColorsCommaText(const QString &value) override;
    bool CanAudioPauseResume() override;
    // The result is a bare pointer to a store that the fake holds in a unique_ptr. Callers must
    // not delete it or keep it beyond the fake's life.
    TRzRegIniFile *GetRzRegIniFilePrefs() override;
    TRzRegIniFile *GetRzRegIniFileLayout() override;
    bool GetTopicGuideEnabled() override;
    void SetActiveScheduleReadingSegment(const TActiveReadingSegment &value) override;
    TActiveReadingSegment ActiveScheduleReadingSegment() override;
    QDockWidget *GetResourceLinkDlgParent() override;
    void PostLXMessageTo(uint32_t wm) override;
    void ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt) override;
    // Three entry points take related verses: this one as a pair of verse numbers, the next as a
    // range list, and the third, under its own name, as a range list coming from results.
    void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse) override;
    void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) override;
    void ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) override;
    // The search ranges come as a pointer, so null is a possible argument here, unlike the range
    // lists passed by reference elsewhere in this interface.
    void ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                            const TVerseRangeList *searchRanges) override;
    // The search data is a non-const reference, so it must be a named object of the caller; a
    // temporary does not bind to it.
    void ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData) override;
    void ExecuteConfigureFormat() override;
    void MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment) override;
    void LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction, bool focus,
                          QWidget *senderFrame) override;
    // Differs from the overload above only by the missing highlight data, so the number of
    // arguments picks the overload: five with it, four without.
    void LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame) override;
    void LoadReferenceVerseList(const TVerseList &verses, const QString &statusDesc, const QString &aCaption,
                                TLXBibleModule *bible) override;
    void LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms, const QString &searchModule,
                                  const QString &searchVerb, TLXBibleSearchDataStruct &searchData) override;
    void LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                       TLXBibleModule *bible) override;
    void DoGoToVerseActions(TVerseRangeList &tvl, int newVerse) override;
    void BibleWordDoubleClicked(const QString &clickedWord) override;
    void BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget) override;
    // The two overloads differ only in the pointer type of the source. A bare nullptr fits both
    // equally and does not compile, so a caller without a source has to cast it to one of the
    // types.
    ILXViewer *SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse) override;
    ILXViewer *SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse) override;
    void ShowBookRefControl() override;
    void SetStatusText(const QString &statusText, bool disableAutoHint) override;
    void ResourceWordDoubleClicked(const QString &clickedWord) override;
    bool HandleCustomShortcut(TShortCut shortcut, bool onlyCheck) override;
    void DoAudioPauseResume() override;
    bool HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e) override;
    void UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels) override;
    void ReloadGuides() override;
    void ReloadCmtyAndDictPanels(TLXModuleRef onlyWithModule) override;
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
    void ForceShowDockedControl(QWidget *aWinControl) override;
    void SetLastGoToVerse(int vnum) override;
    void UpdateOmniSearchText(const QString &text) override;
    void LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) override;
    TLXReferenceSet *GetRefSetControllingTabs() override;
    TLXReferenceSet *GetRefSetControllingLinks() override;
    void HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                          bool alternate) override;
    TLXBibleModule *GetHoverClickBibleSearchModule(TLXModuleRef sourceModule) override;
    QString GetHoverClickHint(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                              bool alternate) override;
    QString GetHoverClickBibleSearchPreview(TLXBibleModule *bibleModule, const QString &searchText, bool immediate,
                                            bool quickConc) override;
    QString GetHoverClickBookEntryPreview(TLXDictionaryModule *bookModule, const QString &entryTitle) override;
    QString GetImageStoreDir(bool forHtml) override;
    void SetDockingCaption(QWidget *srcControl, const QString &newCaption) override;
    void LoadVerseGuide(int first, int last, const QString &desc, bool noDock) override;
    void DoConfigureTabs() override;
    void PrintHtml(const QString &html, const QString &useTitle) override;
    void RefSetChangeNotify(const QList<QUuid> &modifiedSets, const QList<QUuid> &deletedSets) override;
    void ShowVerseListDefaultSettings() override;
    QFileDialog *GetGlobalSaveVersesDialog() override;
    void LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty) override;
    void SetVisibleTabsFromRefSet(TLXReferenceSet *refSet) override;
    void SetMarginLinksFromRefSet(TLXReferenceSet *refSet) override;
    bool ActiveTabsMatchRefSet(const TLXReferenceSet *refSet) override;
    bool ActiveMarginLinksMatchRefSet(const TLXReferenceSet *refSet) override;
    void SettingsReadBibleMarginLinks() override;
    void SettingsReadVisibleTabs() override;
    void SettingsWriteBibleMarginLinks() override;
    void SettingsWriteVisibleTabs() override;
    void LayoutDataReloaded() override;
    void SetAutoHideEnabled(bool value) override;
    void SetVersePasteHotkeyEnabled(bool value) override;
    void SetToolTipFontsColors() override;
    void SetResourceTabSettings(bool repaintNow) override;
    void ShowModule(TLXModuleRef module) override;
    void ShowModuleInfo(TLXModuleRef module) override;
    QString GetFileVersion() override;
    void InitializeAudio(bool loadDataFile) override;
    QString GetSystemInformation() override;
    QString GetEmailLink() override;
    void ClearReadFromSchedule() override;
    void UpdateActiveReadingSegment(const TActiveReadingSegment &value) override;
    void UpdateScheduleStatus() override;
    QFileDialog *GetFileOpenDlg3x() override;
    QFileDialog *GetFileOpenDlg4x() override;
    bool TestUserFolderWritablePromptIfFail(const QString &path) override;
    void UpdateCommentariesAfterNew(TLXCommentaryModule *newCmty) override;
    void UpdateBooksAfterNew(TLXDictionaryModule *newBook) override;
    void AddBibleSearchToMRU(const QString &text) override;
    void DeleteUserCommentary(int moduleIndex) override;
    void DeleteUserBook(int moduleIndex) override;
    void ModuleMaintenance(TLXModuleRef module) override;
    void FocusToModule(TLXModuleRef module) override;
    void PrintUserCommentary(int moduleIndex) override;
    void PrintUserBook(int moduleIndex) override;
    void RenameUserCommentary(int moduleIndex) override;
    void RenameUserBook(int moduleIndex) override;
    void SetRefSetControlTabs(const QUuid &refSetGuid) override;
    void SetRefSetControlLinks(const QUuid &refSetGuid) override;
    void SetAqSplitterSizes() override;
    void UpdateLayoutLocked() override;
    void OpenUpdateWebPage() override;
    void ShowModuleLoadErrorLog() override;
    // The list is returned in a unique_ptr, so the caller owns it and may change or drop it
    // without touching AppShortcuts.
    std::unique_ptr<TovShortcutList> GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom) override;
    bool GetHasModuleLoadErrors() override;
    void BookmarkChanged() override;
    // Without a settings name, the dialog is all the caller supplies; the next overload takes the
    // name explicitly. The two save operations below follow the same split, except that the named
    // one takes a file name in place of the dialog.
    bool LoadOpenDialogInitialDir(QFileDialog *openDialog) override;
    bool LoadOpenDialogInitialDir(QFileDialog *openDialog, const QString &settingsName) override;
    void SaveOpenDialogInitialDirFromFilename(QFileDialog *openDialog) override;
    void SaveOpenDialogInitialDirFromFilename(const QString &fileName, const QString &settingsName) override;
    void CreatePopupVerseMenuItemsSubmenu(QMenu *parentMenuItem, const TVerseRangeList &vrl,
                                          const QString &caption) override;
    void ForceShow(bool wantActivate) override;
    void TabsChanged() override;
    void MarginLinksChanged() override;
    void UpdateZoomStatus() override;
    void AfterResourceDocumentUpdate() override;
    void ViewSelectionChanged() override;

private:
    // The arguments default to an empty list, so an operation without parameters can be recorded
    // by its name alone. Other values have to be turned into strings first, which lets the log
    // hold calls with quite different signatures.
    void Record(const char *name, const QStringList &args = {});
    // The slot is passed by reference so that the helper can fill it, while the raw pointer
    // returned leaves ownership with the slot.
    QFileDialog *Dialog(std::unique_ptr<QFileDialog> &slot, const QString &name);

    // Must stay declared ahead of the two stores: members are built in this order and destroyed in
    // the reverse one, so the folder exists before the stores open their file in it and outlives
    // them.
    TTestFolder FFolder;
    // Keeps the store file that was in use before the fake, so that it can be put back afterwards.
    QString FPreviousRootFile;
    std::unique_ptr<TRzRegIniFile> FPrefs;
    std::unique_ptr<TRzRegIniFile> FLayout;
    // The three slots start out null. As a unique_ptr deletes its dialog, a dialog kept here must
    // not have a parent widget that could delete it first, and the fake has to go before the
    // QApplication does.
    std::unique_ptr<QFileDialog> FSaveVersesDialog;
    std::unique_ptr<QFileDialog> FOpenDialog3x;
    std::unique_ptr<QFileDialog> FOpenDialog4x;
};
