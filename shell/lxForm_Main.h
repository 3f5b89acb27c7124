// The main window: the docked panels, the reference box, the start-up of the whole library, the idle work, the
// hand-off of links from other starts, and the shut-down.
#pragma once

#include "contracts/lxIntf_MainForm.h"
#include "shell/LXGoToVerse.h"
#include "shell/LXLinkDispatch.h"
#include "uikit/ovFormBase.h"

#include <QDockWidget>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;
class TBibleHighlighter;
class TLXModuleLoader;
class TLXRzTabPainter;
class TLXResultsPanels;
class TLXVerseLists;

// Process-wide start-up and close flags of the main window (main thread only).
extern bool StartupComplete;
extern bool InStartup;
extern bool StartupAborted;
extern bool ExitWithoutLayoutSave;
extern bool OpenCommandLineLink;
// Running preview tasks of the results panels; shut-down waits for it to reach zero. Changed atomically by workers.
extern std::atomic<int64_t> RunningTaskCount;

// The work of the next idle pass (bits, in the order they are carried out).
enum TIdleUpdate : unsigned {
    iuResetTabs = 1,
    iuResetLinks = 2,
    iuCopyAction = 4,
    iuZoomStatus = 8,
    iuModuleActions = 16,
};

// Thrown by a start-up step that ends the start-up after the user was told why.
struct TStartupRefused
{
};

// The bounds shut-down waits for background work before it frees the modules; tests shorten them.
struct TShutdownBounds
{
    int ThreadAttempts = 100;
    std::chrono::milliseconds ThreadPause{100};
    std::chrono::milliseconds TaskWait{20000};
};
TShutdownBounds &ShutdownBounds();

// The one main window. Construction builds the window only; RunStartup then loads the library and places the panels.
// The window implements ILXMain and publishes itself in MainFormIntf from construction until destruction.
class TMain : public TovForm_Base, public ILXMain
{
    Q_OBJECT

public:
    // CommandLineArgument: the program's first argument (empty when none), opened once at the first idle pass.
    explicit TMain(const QString &CommandLineArgument = QString());
    ~TMain() override;

    // The start-up body. False when the start was refused or aborted: the user has been told why (the message is in
    // StartupError) and the window must not be shown.
    bool RunStartup();
    const QString &StartupError() const { return FStartupError; }

    // A link handed over by another start (empty: only raise the window). Served once the start-up has completed, in
    // arrival order; Ack is called when it was handled.
    void QueueHandOff(const QString &Argument, std::function<void()> Ack);
    // The link text to dispatch for a text from outside the program (the command line or a hand-off): an internal
    // link as it is, "bible/" + the text when that reads as a Bible reference, else empty. "edit" links are refused
    // from outside: they would create entries and rewrite a user module unasked.
    static QString LinkFromOutside(const QString &Text);

    // The window's parts, for the program block and for tests.
    QMainWindow *DockingSite() const { return aqDockingSite1; }
    QDockWidget *DockBibles() const { return aqDockingControlBibles; }
    QDockWidget *DockCommentaries() const { return aqDockingControlCommentaries; }
    QDockWidget *DockBooks() const { return aqDockingControlBooks; }
    QDockWidget *DockResults() const { return aqDockingControlResults; }
    QLineEdit *ReferenceBox() const { return FReferenceBox; }
    QAction *ActionExit() const { return FActionExit; }
    QAction *ActionExitWithoutLayoutSave() const { return FActionExitWithoutLayoutSave; }
    const QStringList &ModuleLoadErrors() const;
    QString StatusText() const;
    // The built-in layout applied last (settings "LastSetLayout71").
    int AppliedLayout() const { return FAppliedLayout; }
    // True once the first idle pass has completed the start-up (the splash is gone).
    bool FirstIdleDone() const { return FFirstIdleDone; }

    // Applies a built-in layout (1: Bible on the left, Books right of it, Results below the Bible, Commentaries below
    // the Books); other indexes fall back to 1 until the docking layouts are built.
    void ApplyBuiltInLayout(int Index);
    // Sets the proportions of the built-in layout once the docking site has its size.
    void ApplyLayoutSizes();
    // Goes to the reference typed in the reference box.
    void GoToReferenceBoxText();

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
    void MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &ReadingSegment) override;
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

Q_SIGNALS:
    // The start-up completed at the first idle pass (the splash began to fade).
    void StartupFinished();
    // A handed-over link or argument was served.
    void HandOffServed(const QString &Argument);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // --- building the window
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    // The link dispatcher, going to verses, the results panels and the verse lists, wired to this window.
    void CreateServices();
    // Shows a docking control and brings its tab forward.
    void ShowDock(QDockWidget *Dock);
    void CreateDockingSite();
    QDockWidget *CreateDock(const QString &Caption, const QString &Key, QWidget *Content);
    void SetWindowBounds();

    // --- the start-up body, in order
    void StartupBody();
    void StartupStep(const QString &SplashText);
    void ChooseSettingsFolder();
    void ReadAllSettings();
    void VerifyModuleFolders();
    void ReadParagraphMap();
    void ReadDevotionIndex();
    void OpenStrongsData();
    void OpenHighlighter();
    void LoadLibrary();
    // The user's book-name abbreviations, checked against the reference Bible.
    void CheckBookNameOverrides();
    // The module load-error log.
    QStringList &ModuleLog();
    void InitializePanels();
    // The dispatcher's hooks into the real panels.
    void ConnectPanelHooks();
    // The start verse from the settings (1 when out of range).
    void RestoreLastVerse();
    // The last Bible, book and commentary with their entries, as the last-state list says.
    void RestoreLastModules();
    void RestoreLayout();
    void Refuse(const QString &Message);
    void ShowStartupMessage(const QString &Message);

    // --- idle work
    void ConnectIdle();
    void ScheduleIdle();
    void IdlePass();
    // The first-idle routine; False when it must run again at a later pass.
    bool FirstIdle();
    void ServeHandOffs();
    void OpenCommandLine();
    void DispatchOutsideText(const QString &Text);
    bool IdleWorkPending() const;
    // The Bible panel has shown its first page.
    bool BiblePanelReady() const;
    // The scroll positions of the last run, once the panels have their pages.
    void RestoreScrollPositions();

    // --- shut-down
    bool CloseQuery();
    void Closing();
    void SaveLastState();
    void DestroyHandler();
    // Waits for every background worker within the bounds; False when something still runs.
    bool WaitForBackgroundWork();
    void FreeModules();
    void ReturnPanelsToFavoriteTabs();
    // "LastBibleVerse", "ShowBibleMargin" and the scroll positions from the panels.
    void SaveBiblePanelState();
    // The six entries of "ActiveResources".
    QStringList LastStateList() const;
    // The Bible of the active verse-list panel; "KJV" without a verse-list panel.
    QString ActiveVerseListBibleAbbreviation() const;

    QString FCommandLineArgument;
    QString FStartupError;
    bool FStartupRefused = false;
    QString FSaveSettingsPath;
    QString AppPath;
    QString FLastLayoutFile;
    // Owns the open modules and the load-error log; null before the start-up and after the modules were freed.
    std::unique_ptr<TLXModuleLoader> FModuleLoader;
    TLXLinkDispatchHooks FLinkHooks;
    std::unique_ptr<TLXLinkDispatcher> FDispatcher;
    TLXGoToVerseHooks FGoToHooks;
    std::unique_ptr<TLXGoToVerse> FGoToVerse;
    std::unique_ptr<TLXResultsPanels> FResults;
    std::unique_ptr<TLXVerseLists> FVerseLists;
    QStringList FDevotionIndex;
    bool FStatusAutoHint = true;
    unsigned FIdleUpdates = 0;
    bool FFocusBibleOnIdle = false;
    QPointer<QDockWidget> FFocusResultsOnIdle;
    bool FPanelsPlaced = false;
    bool FIdleScheduled = false;
    bool FFirstIdleDone = false;
    bool FClosed = false;
    bool FBackgroundStopped = true;
    bool FLayoutSizesPending = false;
    int FAppliedLayout = 1;
    // The verse the Bible panel was set to at start-up.
    int FStartVerse = 1;
    std::vector<std::pair<QString, std::function<void()>>> FPendingHandOffs;

    std::unique_ptr<TRzRegIniFile> RzRegIniFilePrefs;
    std::unique_ptr<TRzRegIniFile> RzRegIniFileLayout;
    std::unique_ptr<class TMainFormSettingsHost> FSettingsHost;
    // Publishes itself in RzTabHelperIntf for the window's life.
    std::unique_ptr<TLXRzTabPainter> FTabPainter;

    QMenu *FMenuFile = nullptr;
    QMenu *FMenuNavigate = nullptr;
    QMenu *FMenuView = nullptr;
    QMenu *FMenuHelp = nullptr;
    QToolBar *FToolBar = nullptr;
    QLineEdit *FReferenceBox = nullptr;
    QLabel *FStatusLabel = nullptr;
    QAction *FActionExit = nullptr;
    QAction *FActionExitWithoutLayoutSave = nullptr;
    QAction *FActionGoToReference = nullptr;
    QAction *FActionFocusReference = nullptr;
    QAction *ActionTopicGuide = nullptr;

    QMainWindow *aqDockingSite1 = nullptr;
    QDockWidget *aqDockingControlResults = nullptr;
    QDockWidget *aqDockingControlBibles = nullptr;
    QDockWidget *aqDockingControlBooks = nullptr;
    QDockWidget *aqDockingControlCommentaries = nullptr;

    // The three main panels (children of their docks) and their interfaces; null until the start-up made them.
    QWidget *FFrameBibleWidget = nullptr;
    QWidget *FFrameCommentWidget = nullptr;
    QWidget *FFrameDictWidget = nullptr;
    ILXBibleViewer *FFrameBible = nullptr;
    ILXCommentViewer *FFrameComment = nullptr;
    ILXDictViewer *FFrameDict = nullptr;
};
