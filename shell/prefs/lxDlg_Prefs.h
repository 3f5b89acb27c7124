// The preferences dialog: a page tree over the pages of fonts and colours, tabs, margin links, verse widgets, verse
// lists, links, study clicks, sync, layout, miscellaneous options, book abbreviations, module shortcuts and module file
// locations; OK and
// Apply write the pages back into the settings and refresh the program.
#pragma once

#include "library/LXModules.h"
#include "settings/CustomShortcuts.h"
#include "shell/prefs/LXDriveType.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovHeadingLabel.h"

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFontMetrics;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDlgPrefs_PanelProps;
class TFrameResourceTreeList;
class TLXColorComboBox;
class TLXModuleSelectButton;
class TlxModuleTabBar;
class TovShortcutList;

// The pages, in tree order.
enum TPrefsPage : int {
    ppFontsColors,
    ppLibraryTabs,
    ppTabAppearance,
    ppVisibleTabs,
    ppBibleVersePanels,
    ppMarginLinks,
    ppVerseWidgets,
    ppVerseListDefaults,
    ppAdditionalOptions,
    ppVerseLinks,
    ppStudyClick,
    ppSyncOptions,
    ppLayoutOptions,
    ppMiscOptions,
    ppBookAbbreviations,
    ppModuleShortcuts,
    ppModuleFileLocations,
    ppPageCount
};

// What ApplyChanges found changed: panels to re-render or reload, and tab kinds to show again.
enum TPrefsMark : unsigned {
    pmBible = 1,
    pmVerseList = 2,
    pmBook = 4,
    pmCommentary = 8,
    pmDefault = 16,
    pmBibleTabs = 32,
    pmBookTabs = 64,
    pmCommentaryTabs = 128,
    pmAllFour = pmBible | pmVerseList | pmBook | pmCommentary,
};

// One row of the module file locations.
struct TModulePathInfo
{
    // The folder, ending with '/'.
    QString Path;
    // The folder existed when the row was loaded or added.
    bool PathIsValid = false;
    // The highlighting and schedule files live here (one row).
    bool Highlighter = false;
    bool Writable = false;
    TLXDriveType DriveType = TLXDriveType::Unknown;
};

// How the second line of a location row is drawn.
enum class TModulePathNoteKind { None, Error, Quiet, Marked };
// The second line of a location row, and how it is drawn; empty with None.
QString ModulePathNote(const TModulePathInfo &info, TModulePathNoteKind *kind = nullptr);
// A folder shortened with "..." to width: directories are dropped from the front, the first one kept while possible.
QString MinimizeFolderName(const QString &path, const QFontMetrics &metrics, int width);

// What the dialog needs from the program above it: the module shortcut editor (the shell's frame) and the tab
// styling the panels use (for the sample strip). Unset hooks leave the shortcut page empty and the sample unstyled.
struct TDlgPrefsHooks
{
    // A new editor frame, child of parent.
    std::function<QWidget *(QWidget *parent)> NewShortcutEditor;
    // Points the editor at the shortcut manager and the program's own shortcuts (may be null); null manager releases.
    std::function<void(QWidget *editor, TlxCustomShortcutManager *manager, const TovShortcutList *appShortcuts)>
        InitShortcutEditor;
    // The touch-size splitters switch of the main window (never stored).
    std::function<bool &()> BigSplitters;
    // The main window's switch that keeps panels from showing themselves while displays refresh.
    std::function<bool &()> SuppressAutoShowPanels;
    // Whether the packager configured an update site: only then the update reminder and "Check Now" are shown.
    std::function<bool()> UpdateSiteConfigured;
};

// The one dialog (GetPrefsDialog). Main thread only; it reaches the main window through MainFormIntf.
class TDlgPrefs : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgPrefs(TDlgPrefs_PanelProps *panelProps, QWidget *owner = nullptr);
    ~TDlgPrefs() override;

    // Opens the page now when showing, else the next time the dialog shows.
    void OpenPage(TPrefsPage page);
    void ShowFontsColorsPage() { OpenPage(ppFontsColors); }
    void ShowVisibleTabsPage() { OpenPage(ppVisibleTabs); }
    void ShowBibleLinksPage() { OpenPage(ppMarginLinks); }
    void ShowVerseWidgetsPage() { OpenPage(ppVerseWidgets); }
    void ShowVerseListDefaultsPage() { OpenPage(ppVerseListDefaults); }
    // PrepareForShow, then the modal run (through ovShowModal), then the closing steps. Returns the modal result.
    int Execute();
    // Loads every control from the settings; nothing while IgnoreUpdateChoices.
    void UpdateChoices();
    // OK and Apply: writes every page back (see the algorithm in lxDlg_Prefs_Apply.cpp). False when the module
    // file locations were not applied (cancelled or failed), so OK keeps the dialog open.
    bool ApplyChanges();
    // True when a book-name override or a full-name switch changed.
    bool ApplyBookAbbreviations();
    // The panel dialog's Apply and OK.
    void ApplyPanelPropChanges();
    // The page shown; ppPageCount when none.
    TPrefsPage ActivePage() const;
    QString PageTitle() const;
    QString ColorModeNote() const;
    bool ColorModeNoteVisible() const;
    // Stores the edited module file locations and moves the data files when their folder changed (only after an edit
    // of the list). False when the user cancelled or the move failed: the locations stay as they were, edited.
    bool ApplyLocationChanges();
    // Change marks of the last ApplyChanges (for tests and the refresh).
    unsigned LastMarks() const { return FLastMarks; }

    static TDlgPrefsHooks &Hooks();

    // --- the controls, for the pages' own code and for tests
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *PageControl = nullptr;
    TovHeadingLabel *LabelSettingsPage = nullptr;
    QLabel *LabelHighContrastModeWarning = nullptr;
    QLabel *LabelColorModeInfo = nullptr;
    QPushButton *ButtonApply = nullptr;
    QPushButton *ButtonSaveLoad = nullptr;

    // Fonts and Colors
    QFontComboBox *FCDefaultTextFont = nullptr;
    QComboBox *FCDefaultTextSize = nullptr;
    TLXColorComboBox *FCDefaultTextColor = nullptr;
    TLXColorComboBox *FCDefaultTextBackground = nullptr;
    TLXColorComboBox *FCDefaultLinkColor = nullptr;
    TLXColorComboBox *FCDefaultSearchHighlightColor = nullptr;
    QCheckBox *CheckBoxUnderlineLinks = nullptr;
    QComboBox *CBLineSpacing = nullptr;
    QComboBox *ComboBoxMarginFontPct = nullptr;
    TLXColorComboBox *FCCommentaryLinkColor = nullptr;
    TLXColorComboBox *FCBookRefLinkColor = nullptr;
    TLXColorComboBox *FCFootnotesColor = nullptr;
    TLXColorComboBox *FCStrongsLinkColor = nullptr;
    TLXColorComboBox *FCVerseWidgetColor = nullptr;
    QCheckBox *FCCBHighlightBiblePanelActiveVerse = nullptr;
    TLXColorComboBox *FCActiveVerseBackgroundColor = nullptr;
    QFontComboBox *FCPopupFont = nullptr;
    QComboBox *FCPopupTextSize = nullptr;
    TLXColorComboBox *FCPopupTextColor = nullptr;
    TLXColorComboBox *FCPopupBackground = nullptr;
    QLabel *RzURLLabelIndividualPanels = nullptr;
    QToolButton *PaintBoxPanelPropertiesInfo = nullptr;

    // Tab Appearance
    QFontComboBox *DLrzTabsFont = nullptr;
    QComboBox *DLrzTabsFontSize = nullptr;
    TLXColorComboBox *CErzTabFontColor = nullptr;
    QButtonGroup *TabShapeGroup = nullptr;
    TLXColorComboBox *DLrzActiveTabColor = nullptr;
    TLXColorComboBox *DLrzInactiveTabsColor = nullptr;
    TLXColorComboBox *DLrzCorrespondingTabsColor = nullptr;
    QButtonGroup *TabAlignGroup = nullptr;
    QCheckBox *CheckBoxUserModuleIcon = nullptr;
    TlxModuleTabBar *RzTabControlSample = nullptr;

    // Visible Tabs and Margin Links
    QWidget *RzPanelVisibleTabsByModuleSet = nullptr;
    QWidget *PanelVisibleTabsFull = nullptr;
    QLabel *LabelVisibleTabsSetInfo = nullptr;
    TFrameResourceTreeList *FrameResourceTreeListTabs = nullptr;
    QWidget *RzPanelMarginLinksByModuleSet = nullptr;
    QWidget *PanelMarginLinksFull = nullptr;
    QLabel *LabelMarginLinksSetInfo = nullptr;
    TFrameResourceTreeList *FrameResourceTreeListMarginLinks = nullptr;
    QPushButton *ButtonCheckUserEditable = nullptr;
    QMenu *PopupMenuRefSets = nullptr;
    QUuid FLocalGlobalRefSetTabs;
    QUuid FLocalGlobalRefSetLinks;
    bool UpdateRefSetTabsOnApply = false;
    bool UpdateRefSetLinksOnApply = false;

    // Verse Widgets
    QCheckBox *CheckBoxWidgetPlay = nullptr;
    QCheckBox *CheckBoxWidgetSync = nullptr;
    QCheckBox *CheckBoxWidgetTopic = nullptr;
    QCheckBox *CheckBoxWidgetCopy = nullptr;
    QCheckBox *CheckBoxWidgetRelated = nullptr;
    QCheckBox *CheckBoxCmtyWidget[3] = {};
    QComboBox *CBCmtyWidget[3] = {};
    TLXModuleSelectButton *LXModuleSelectButtonWidgetCmty[3] = {};
    QButtonGroup *WidgetSizeGroup = nullptr;

    // Verse List Defaults
    QCheckBox *VLDFootnotes = nullptr;
    QCheckBox *VLDCmtLinks = nullptr;
    QCheckBox *VLDBookLinks = nullptr;
    QCheckBox *VLDUserCmtLinks = nullptr;
    QCheckBox *VLDCompareMode = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonVLDCompare = nullptr;
    QCheckBox *VLDBarGraph = nullptr;
    QCheckBox *VLDConcordanceByDefault = nullptr;
    QCheckBox *VLDConcordanceWidgets = nullptr;
    QButtonGroup *KJVTSKGroup = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonKJVTSKVerseLists = nullptr;

    // Additional Options
    QComboBox *ComboBoxBibleWhitespaceLevel = nullptr;
    QCheckBox *CheckBoxPrevChap = nullptr;
    QCheckBox *CheckBoxNextChap = nullptr;
    QCheckBox *CheckBoxHidePilcrows = nullptr;
    QCheckBox *CheckBoxParaModeNewlines = nullptr;
    QButtonGroup *ItalicsGroup = nullptr;
    QCheckBox *CheckBoxWOC = nullptr;
    TLXColorComboBox *RzColorEditWOC = nullptr;
    QCheckBox *CheckBoxWOCBold = nullptr;
    QCheckBox *CheckBoxBoldUserLinks = nullptr;
    QCheckBox *CheckBoxFullBookNameTags = nullptr;
    QButtonGroup *StartupVerseGroup = nullptr;
    QButtonGroup *StrongsInlineGroup = nullptr;
    QCheckBox *CheckBoxStrongsWords = nullptr;
    QCheckBox *CheckBoxRemoveOptionalHyphenationKJV = nullptr;

    // Verse Links
    QButtonGroup *LinkMultipleGroup = nullptr;
    QCheckBox *CheckBoxUseFullBookNamesLinks = nullptr;
    QCheckBox *CheckBoxAlwaysContextPreview = nullptr;
    QButtonGroup *VersePopupGroup = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonVersePopups = nullptr;

    // StudyClick
    QComboBox *CBscBTCTRL = nullptr;
    QComboBox *CBscBTCTRLALT = nullptr;
    QLabel *LabelSCBTBook = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonSCBTBook = nullptr;
    QComboBox *CBscRTCTRL = nullptr;
    QComboBox *CBscRTCTRLALT = nullptr;
    QLabel *LabelSCRTBook = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonSCRTBook = nullptr;
    QComboBox *CBscCtrlVerseLink = nullptr;
    QComboBox *CBscCtrlModuleLink = nullptr;
    QCheckBox *CheckBoxStudyClickForceBibleModule = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonSCForceBible = nullptr;

    // Sync Options
    QCheckBox *SOGTVCmt = nullptr;
    QButtonGroup *GTVCmtyActionGroup = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonSOGTVCommentary = nullptr;
    QCheckBox *SOGTVOpenVerseGuide = nullptr;
    QButtonGroup *DblClickWordGroup = nullptr;
    TLXModuleSelectButton *LXModuleSelectButtonSODoubleClickBook = nullptr;
    QCheckBox *SOCBDblClickBibleTagGTV = nullptr;
    QCheckBox *SOCBDblClickBibleTagTGuide = nullptr;
    QCheckBox *SOCBDblClickResourceTopicGuide = nullptr;

    // Layout Options
    QCheckBox *CheckBoxLayoutCustom = nullptr;
    QCheckBox *LOAllowAutohide = nullptr;
    QCheckBox *LOReuseVerseLists = nullptr;
    QCheckBox *LOReuseKJVTSK = nullptr;
    QLabel *LabelReuseKJVTSK = nullptr;
    QCheckBox *LOReuseResultPanels = nullptr;
    QButtonGroup *CloneStyleGroup = nullptr;
    QCheckBox *CheckBoxMainFormInCustomLayouts = nullptr;

    // Misc. Options
    QButtonGroup *SearchBibleDefaultGroup = nullptr;
    QWidget *GroupUpdateCheck = nullptr;
    QPushButton *LinkCheckNow = nullptr;
    QCheckBox *CheckBoxUpdateCheck = nullptr;
    QSpinBox *RzSpinEditCheckUpdateInterval = nullptr;
    QCheckBox *CheckBoxClearMRUs = nullptr;
    QCheckBox *CheckBoxConsolidateChapRefsVerseListCopy = nullptr;
    QCheckBox *CheckBoxForcePlainTextCopy = nullptr;
    QCheckBox *CheckBoxUseCopyHotKey = nullptr;
    QCheckBox *CheckBoxMOTempBigSplitters = nullptr;
    QButtonGroup *KJVTagGroup = nullptr;

    // Bible Book Abbreviations and Module Shortcuts
    QListWidget *RzEditListBoxBookAbbreviations = nullptr;
    QWidget *ShortcutEditor = nullptr;

    // Module File Locations
    QListWidget *RzRankListBoxModulePaths = nullptr;
    QToolButton *ButtonLocationUp = nullptr;
    QToolButton *ButtonLocationDown = nullptr;
    QPushButton *ButtonLocationAdd = nullptr;
    QPushButton *ButtonLocationRemove = nullptr;
    QPushButton *ButtonLocationHighlighter = nullptr;
    QCheckBox *CheckBoxNoForceUserFolder = nullptr;
    QLabel *RzURLLabelModuleErrorLog = nullptr;
    QMenu *PopupMenuLocations = nullptr;
    QAction *ActionLocationShow = nullptr;
    QAction *ActionLocationAdd = nullptr;
    QAction *ActionLocationRemove = nullptr;
    QAction *ActionLocationHighlighter = nullptr;
    QAction *ActionLocationUp = nullptr;
    QAction *ActionLocationDown = nullptr;
    // The rows; a list item carries its row's index, so reordering items never touches this list.
    std::vector<TModulePathInfo> ModulePathInfoList;
    bool ModulePathsModified = false;

Q_SIGNALS:
    // A page became the visible one.
    void PageActivated(TPrefsPage page);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // lxDlg_Prefs.cpp
    void BuildPageTree();
    QScrollArea *AddPage(TPrefsPage page, const QString &caption, int helpContext);
    void ActivatePage(TPrefsPage page);
    void UpdatePageTitle();
    void PrepareForShow();
    void Closing();
    void OkClick();
    // The opening's key state: the focus in the page tree, no default and no cancel button.
    void StartKeysAfresh();
    // Enter and Escape: OK and Cancel take them only after the focus left the book-abbreviation list or a module
    // check list, and give them back when it enters one (the lists use both keys themselves).
    void FocusMoved(const QWidget *from, const QWidget *to);
    void SaveLoadClick();
    void PanelPropsClick();
    void UpdateIndividualPrefsLink();

    // lxDlg_Prefs_Pages.cpp
    void BuildFontsColorsPage();
    void BuildTabAppearancePage();
    void BuildLinkPages();
    void BuildVerseWidgetsPage();
    void BuildVerseListDefaultsPage();
    void BuildAdditionalOptionsPage();
    void BuildVerseLinksPage();
    void BuildStudyClickPage();
    void BuildSyncOptionsPage();
    void BuildLayoutOptionsPage();
    // Ticking "auto-hide" while the dialog shows explains it first (unless turned off); Cancel unticks it.
    void AutoHideTicked(bool checked);
    void BuildMiscOptionsPage();
    void BuildAbbreviationsAndShortcutPages();
    void LoadFontsColorsAndTabs();
    void LoadPanelPages();
    void LoadOptionPages();
    void UpdateTabSample();
    void UpdateStudyClickLookupListEnabled();
    void UpdateBookAbbreviations();
    void AbbreviationEdited(int row);

    // lxDlg_Prefs_Sets.cpp
    void BuildVisibleTabsPage();
    void BuildMarginLinksPage();
    void InitModuleCheckLists();
    void ReadModuleSetControl(bool refresh);
    void LoadModuleCheckMarks(bool tabs, bool links);
    void UpdateModuleSetPanels();
    void BuildModuleSetMenu();
    void ModuleSetChosen(const QUuid &setId);
    void SaveAsModuleSet(bool tabs);
    void ConfigureModuleSets(bool tabs);
    void ApplyMarginLinksAndTabs(unsigned &marks);

    // lxDlg_Prefs_Locations.cpp
    void BuildModuleLocationsPage();
    void LoadModulePathList();
    TModulePathInfo *SelectedPathInfo();
    void UpdateLocationActions();
    void UpdateLocationRowHeights();
    void LocationMove(int delta);
    void LocationAdd();
    void LocationRemove();
    void LocationHighlighter();
    void LocationShowInFileManager();
    QMessageBox::StandardButton AskLocation(QMessageBox::Icon icon, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);

    // lxDlg_Prefs_Apply.cpp
    void ApplyOptions();
    void ApplyBibleDisplay(unsigned &marks);
    void ApplyFontsAndTabAppearance(unsigned &marks);
    void RefreshAfterApply(unsigned marks);

    TDlgPrefs_PanelProps *FPanelProps;
    std::vector<QTreeWidgetItem *> FPageNodes;
    std::vector<QString> FPageCaptions;
    std::vector<int> FPageHelp;
    TPrefsPage FActivePageOnShow = ppFontsColors;
    bool FIgnoreTabChange = false;
    bool IgnoreUpdateChoices = false;
    bool FLoading = false;
    std::unique_ptr<TlxCustomShortcutManager> FGlobalCustomShortcutsCopy;
    std::unique_ptr<TovShortcutList> FApplicationShortcutList;
    bool FApplicationShortcutListBuilt = false;
    QString AbbreviationBeforeEdit;
    unsigned FLastMarks = 0;
    // Module picked in a chooser since loading, per chooser (ms_ fields): a chooser's Module() is the pick.
};

// The one dialog, made with its panel-properties dialog on first use; it dies with the main window (owner).
TDlgPrefs *GetPrefsDialog();
// The window the dialog is made for (the main window); it dies with it.
void SetPrefsDialogOwner(QWidget *owner);
// Drops the dialog (the main window's destruction); the next GetPrefsDialog starts clean.
void FreePrefsDialog();
// Shows the dialog modally at a page (ppPageCount: the page last shown).
void ExecutePrefsDialog(TPrefsPage page);

// A line-height list text as stored: "Normal" (or no number) 0, else the number times 100, truncated.
int PrefsLineHeightOfText(const QString &text);
