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
class TLXMainWindows;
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
    // commandLineArgument: the program's first argument (empty when none), opened once at the first idle pass.
    explicit TMain(const QString &commandLineArgument = QString());
    ~TMain() override;

    // The start-up body. False when the start was refused or aborted: the user has been told why (the message is in
    // StartupError) and the window must not be shown.
    bool RunStartup();
    const QString &StartupError() const { return FStartupError; }

    // A link handed over by another start (empty: only raise the window). Served once the start-up has completed, in
    // arrival order; ack is called when it was handled.
    void QueueHandOff(const QString &argument, std::function<void()> ack);
    // The link text to dispatch for a text from outside the program (the command line or a hand-off): an internal
    // link as it is, "bible/" + the text when that reads as a Bible reference, else empty. "edit" links are refused
    // from outside: they would create entries and rewrite a user module unasked.
    static QString LinkFromOutside(const QString &outsideText);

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
    // The small windows (about, support, image viewer, update check, verse paste) and their commands.
    TLXMainWindows *Windows() const { return FWindows; }

    // Applies a built-in layout (1: Bible on the left, Books right of it, Results below the Bible, Commentaries below
    // the Books); other indexes fall back to 1 until the docking layouts are built.
    void ApplyBuiltInLayout(int index);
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
    void SetCustomColorsCommaText(const QString &value) override;
    bool CanAudioPauseResume() override;
    TRzRegIniFile *GetRzRegIniFilePrefs() override;
    TRzRegIniFile *GetRzRegIniFileLayout() override;
    bool GetTopicGuideEnabled() override;
    void SetActiveScheduleReadingSegment(const TActiveReadingSegment &value) override;
    TActiveReadingSegment ActiveScheduleReadingSegment() override;
    QDockWidget *GetResourceLinkDlgParent() override;
    void PostLXMessageTo(uint32_t wm) override;
    void ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt) override;
    void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse) override;
    void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) override;
    void ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) override;
    void ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                            const TVerseRangeList *searchRanges) override;
    void ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData) override;
    void ExecuteConfigureFormat() override;
    void MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment) override;
    void LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction, bool focus,
                          QWidget *senderFrame) override;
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
    ILXViewer *SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse) override;
    ILXViewer *SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse) override;
    void ShowBookRefControl() override;
    void SetStatusText(const QString &statusText, bool disableAutoHint) override;
    void ResourceWordDoubleClicked(const QString &clickedWord) override;
    bool HandleCustomShortcut(TShortCut shortcut, bool onlyCheck) override;
    void DoAudioPauseResume() override;
    void HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e) override;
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
    std::unique_ptr<TovShortcutList> GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom) override;
    bool GetHasModuleLoadErrors() override;
    void BookmarkChanged() override;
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

Q_SIGNALS:
    // The start-up completed at the first idle pass (the splash began to fade).
    void StartupFinished();
    // A handed-over link or argument was served.
    void HandOffServed(const QString &argument);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- building the window
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    // The link dispatcher, going to verses, the results panels and the verse lists, wired to this window.
    void CreateServices();
    // Shows a docking control and brings its tab forward.
    void ShowDock(QDockWidget *dock);
    void CreateDockingSite();
    QDockWidget *CreateDock(const QString &caption, const QString &key, QWidget *content);
    void SetWindowBounds();

    // --- the start-up body, in order
    void StartupBody();
    void StartupStep(const QString &splashText);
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
    void Refuse(const QString &message);
    void ShowStartupMessage(const QString &message);

    // --- idle work
    void ConnectIdle();
    void ScheduleIdle();
    void IdlePass();
    // The first-idle routine; False when it must run again at a later pass.
    bool FirstIdle();
    void ServeHandOffs();
    void OpenCommandLine();
    void DispatchOutsideText(const QString &text);
    bool IdleWorkPending() const;
    // The Bible panel has shown its first page.
    bool BiblePanelReady() const;
    // The scroll positions of the last run, once the panels have their pages.
    void RestoreScrollPositions();

    // --- the small windows (lxForm_Main_Windows.cpp)
    void CreateShellWindows();
    // The image viewer gets the image folder and the Images menu, error reports the settings folder (start-up step 42).
    void StartImageViewer();
    // The update reminder, the first-run welcome and the daily update check, after the first idle pass.
    void FirstIdleShellWindows();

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
    // A child of the window.
    TLXMainWindows *FWindows = nullptr;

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
