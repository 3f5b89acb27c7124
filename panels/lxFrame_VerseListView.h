// The verse-list panel: a Bible search result or any list of verses, page by page in a resource view with the hits
// marked, its counts and description in a status bar, a tool row, its context menu and commands, and the search
// details window it attaches to.
#pragma once

#include "contracts/lxIntf_ResultsPanels.h"
#include "contracts/lxIntf_Viewer.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "panels/SearchDetailsPage.h"
#include "panels/lxVerseListParts.h"
#include "settings/LXSettingsRecords.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovElidedLabel.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TlxBibleAudioPlayBar;
class TlxFlowBar;
struct TBAP_PlayInfo;
class TFormBibleSearchResultDetails;
class TFrameResourceView;
class TLXDictionaryModule;
class TLXModuleSelectButton;
class TLXStrongsDataModule;
class TLXCommentaryModule;
class TLXBookmarkActions;

class TFrameVerseListView : public TovDPIAwareFrame_Base, public ILXViewer, public ILXVerseListPanel
{
    Q_OBJECT

public:
    explicit TFrameVerseListView(QWidget *owner = nullptr);
    ~TFrameVerseListView() override;
    TFrameVerseListView(const TFrameVerseListView &) = delete;
    TFrameVerseListView &operator=(const TFrameVerseListView &) = delete;

    // The live panels, oldest first.
    static const std::vector<TFrameVerseListView *> &AllVerseListViews();

    // --- loading
    // A search result (or, with an all-zero record, a plain list).
    void LoadVerseList(const TVerseList &vl, const QString &description, const TLXBibleSearchDataStruct &searchData,
                       bool barGraphVisible, bool drawBreaks, int tskRedLink) override;
    // Renders the list again in the current mode with the verse-list defaults (the panel's margin and compare
    // choices kept).
    void Reload(bool keepScrollPos);
    // Scrolls to the verse; True (and the docked panel raised) when it was found.
    bool SyncToVerse(int verseNum, bool animateHighlightOut);
    void Initialize(const TLXCommentaryModuleArray &allCommentaries, const TLXDictionaryModuleArray &allDictionaries);
    void ReInitilializeCmtDct(const TLXCommentaryModuleArray &allCommentaries,
                              const TLXDictionaryModuleArray &allDictionaries);
    void SetLexicons(TLXDictionaryModule *hebLex, TLXDictionaryModule *grkLex);
    void SetStrongsData(TLXStrongsDataModule *value);
    void UpdateBibleSelector();
    void UpdateTreeviewZoom();
    void FocusSelector();
    bool HTMLFocused();
    bool CanCopy();
    QString SelectedText();
    TVerseRangeList SelectedVerses();

    // --- ILXVerseListPanel
    QWidget *PanelWidget() override { return this; }
    TLXBibleModule *Bible() const override { return FCurrentBible; }
    void SetBible(TLXBibleModule *value) override;
    TLXBibleModule *CompareBible() const override;
    void SetCompareBible(TLXBibleModule *value) override;
    void LoadVerseList(const TVerseList &vl, const QString &description, int tskRedLink) override;
    QString PanelCaption() const override { return FPanelCaption; }
    void SetPanelCaption(const QString &value) override { FPanelCaption = value; }

    // --- ILXViewer
    bool ContainsControl(const QWidget *control) const override;
    void ShowAllTabs() override {}
    void ShowFavoriteTabs() override {}
    void InitTabHints() override {}
    void DoEdit() override {}
    void FocusViewer() override;
    TLXModuleRef GetCurrentViewerModule() const override { return FCurrentBible; }

    // --- properties
    TPropertiesBibleView ActiveProperties() const;
    void SetActiveProperties(const TPropertiesBibleView &value);
    bool ConcordanceView() const;
    void SetConcordanceView(bool value);
    TVerseRangeList ConsolidatedVerseRangeList() const;
    const TVerseList &LoadedVerses() const { return FAllVerses; }
    const TVerseList &VerseList() const { return FVerseList; }
    const TVerseList &ProxRangeList() const { return FProxRangeList; }
    QString Description() const { return FDesc; }
    bool SearchInfoAvailable() const { return !FSearchData.Text.isEmpty(); }
    bool IsConsolidatedVerseList() const { return FConsolidatedVerseList; }
    const TLXBibleSearchDataStruct &SearchData() const { return FSearchData; }
    bool ResultMapVisible() const;

    // --- search details
    // The details page, built on first request after each load; empty for a plain list.
    QString SearchInfoSource();
    const TSearchDetailsHeadings &InfoDialogHeadings() const { return FInfoDialogHeadings; }
    void DisplaySearchInfo(bool scrollToResultsMap);
    TFormBibleSearchResultDetails *AttachedInfoDialog() const;

    // --- audio (lxFrame_VerseListView_Audio.cpp): reading the list aloud on the program's one player
    // Pauses or resumes this panel's playback, else reads the list from the first entry in sight (needs verse timing).
    void PlayVerseListAudio();
    // A play widget of the full view (list index) or the concordance view (line); shift: this entry only.
    void PlayEntryAudio(int listIndex, bool shiftClicked);
    void PlayLineAudio(int line, bool shiftClicked);
    // The bar, the next entry, the marks and the play widgets, from the player's state.
    void UpdateAudio();
    TlxBibleAudioPlayBar *AudioBar() const { return ToolbarAudio; }
    // The list index (full view) or line (concordance view) marked as being read; -1 for none.
    int LastHighlightedVerseAudio() const { return FLastHighlightedVerseAudio; }
    // The estimated time to read the list aloud, in milliseconds.
    int32_t TotalReadTime() const { return FTotalReadTime; }
    bool AudioTimerActive() const;

    // --- commands (lxFrame_VerseListView_Commands.cpp)
    // Rewrites the context menu for a right-click at an entry of the shown view; False (no menu) for an empty list.
    bool PrepareRightClickMenu(const QString &url, const QString &clickedWord, const QString &selectedText,
                               int clickedVerse, int clickedListIndex);
    // The result map's bar of book was clicked.
    void ResultMapBookClick(int book);
    // Refreshes the enabled, checked and visible states of the actions.
    void UpdateActions();

    // --- parts, for the main window and tests
    TFrameResourceView *FullView() const { return FFrameResourceView1; }
    ILXVerseListConcordanceView *ConcordanceViewPart() const { return FFrameConcordanceView1.get(); }
    ILXVerseListResultMap *ResultMap() const { return FFrameMatchGraph1.get(); }
    QStatusBar *StatusBar() const { return RzStatusBarVL; }
    QLabel *CountPane() const { return RzStatusPane2; }
    QLabel *DescriptionPane() const { return RzStatusPane3; }
    QLabel *Cover() const { return PanelCover; }
    QComboBox *PageSelector() const { return ComboBoxPage; }
    TLXModuleSelectButton *BibleButton() const { return LXModuleSelectButton1; }
    QWidget *DropDownsPanel() const { return RzPanelDropDowns; }
    QWidget *FullViewToolsPanel() const { return RzPanelFullViewTools; }
    QToolButton *ModeButton() const { return RzToolButtonConcordance; }
    QToolButton *MarginButton() const { return RzToolButtonMargin; }
    QToolButton *CompareButton() const { return RzToolButtonCompare; }
    QToolButton *BarGraphButton() const { return RzToolButtonBarGraph; }
    QMenu *RightClickMenu() const { return PopupRightClick; }
    QMenu *MarginMenu() const { return PopupMenuMargin; }
    // The verses the context menu acts on, from the last right-click.
    const TVerseRangeList &RightClickSelection() const { return FRightClickSelectionVRL; }
    // The answer of the bar graph's consolidation question in tests; unset: the question is asked.
    std::function<bool()> ConfirmConsolidation;

    QAction *ActionToggleConcordanceView = nullptr;
    QAction *ActionCopyRefs = nullptr;
    QAction *ActionCopyAll = nullptr;
    QAction *ActionSearchInfo = nullptr;
    QAction *ActionVerseListCloud = nullptr;
    QAction *ActionToggleStatsPanel = nullptr;
    QAction *ActionShowVerseListMargin = nullptr;
    QAction *ActionToggleFootnotes = nullptr;
    QAction *ActionToggleCommentaryLinks = nullptr;
    QAction *ActionToggleDictionaryLinks = nullptr;
    QAction *ActionToggleEditLinks = nullptr;
    QAction *ActionConfigureVerseListMarginDefaults = nullptr;
    QAction *ActionToggleCompare = nullptr;
    QAction *ActionConsolidateVerses = nullptr;
    QAction *ActionCopySelection = nullptr;
    QAction *ActionCopySelectedIncludingHighlighting = nullptr;
    QAction *ActionAppendSelection = nullptr;
    QAction *ActionSearchSelected = nullptr;
    QAction *ActionFindInText = nullptr;
    QAction *ActionShowAuthorDetail = nullptr;
    QAction *ActionExportVerseList = nullptr;
    QAction *ActionPrintVerseList = nullptr;
    QAction *ActionVerseListStats = nullptr;

protected:
    void ScaleChanged(int m, int d) override;
    void FixAlignment() override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // --- construction
    void CreateControls();
    void CreateToolRow(TlxFlowBar *toolRow);
    void CreateActions();
    void CreateMenus();
    void WireFullView();
    QAction *NewAction(const char *name, const QString &caption, const QString &hint = QString());
    QToolButton *NewToolButton(QWidget *parent, QAction *action, const char *name);
    QAction *MenuItem(const char *name, const QString &caption);

    // --- loading and modes
    void LoadFullView(int verse);
    void ChooseMode();
    void UpdateToolPanels();
    void ShowConcordance(bool show);
    void SetStatusFont();
    void PlaceCover();
    void StopAudio();
    void DetachInfoDialog();

    // --- audio (lxFrame_VerseListView_Audio.cpp)
    void CreateAudio();
    void AudioBarPrevNext(bool next);
    // The entry's verses: start, and end (-1 for one verse).
    void EntryRange(int listIndex, int &start, int &end) const;
    void PlayListEntry(int listIndex, bool continueOn);
    int NextLineOfOtherVerse(int line, bool forward) const;
    void PlayAudioMenuItem();
    void MarkAudioEntry(const TBAP_PlayInfo &info, int index, bool owner, bool active, bool left);
    void UpdatePlayWidgets();
    int32_t ReadTimeOfEntries() const;

    // --- commands (lxFrame_VerseListView_Commands.cpp)
    void FullViewRightClick(const QString &url, const QString &clickedWord, const QString &selectedText,
                            int clickedVerse, int clickedListIndex);
    void ConcordanceLineRightClick(int line);
    void CopyVerseExecute();
    void CopyVerseURLExecute();
    void CopyListURLExecute();
    void TopicVerseExecute();
    void TopicTextExecute();
    void SearchStrongsExecute(QChar language);
    void CloneVerseExecute();
    void SendLinkToEditorExecute();
    void ExportVerseListExecute();
    void ExportVerseListTo(const QString &fileName, bool html);
    void PrintVerseListExecute();
    void ToggleStatsPanelExecute();
    void ConsolidateExecute();
    void ShowMarginExecute();
    void ToggleMarginItem(bool TPropertiesBibleView::*item);
    void ToggleCompareExecute();
    void PickCompareVersion();
    TLXBibleModule *LastCompareBible() const;
    void UpdateMarginActions(bool concordance);
    void UpdateCompareAction(bool concordance);

    // --- the study items of the context menu (lxFrame_VerseListView_Study.cpp)
    void AddShareItem();
    void AddStudyItems();
    void AddIndexerAndBookmarkItems();
    void PrepareStudyItems(int verse, const QString &verseRef, const QString &selRefs, const QString &copyRefs,
                           const QString &clickedWord);
    // The word tree of the right-click's text over vrl.
    void ShowWordTreeOf(const TVerseRangeList &vrl, bool fromVerseList);

    // --- controls
    QWidget *RzPanel1 = nullptr;
    QStatusBar *RzStatusBarVL = nullptr;
    QLabel *RzStatusPane2 = nullptr;
    // The description, cut to the panel's width with the whole text as its tool tip.
    TElidedLabel *RzStatusPane3 = nullptr;
    // The tool row wraps its groups onto more rows; the last group folds what does not fit into its menu.
    TlxFlowBar *lxFlowBar1 = nullptr;
    QToolButton *RzToolButtonConcordance = nullptr;
    QWidget *RzPanelDropDowns = nullptr;
    QComboBox *ComboBoxPage = nullptr;
    TLXModuleSelectButton *LXModuleSelectButton1 = nullptr;
    QWidget *RzPanelFullViewTools = nullptr;
    QToolButton *RzToolButtonMargin = nullptr;
    QToolButton *RzToolButtonCompare = nullptr;
    QToolBar *RzPanelTools = nullptr;
    QToolButton *RzToolButtonBarGraph = nullptr;
    QLabel *PanelCover = nullptr;
    QMenu *PopupRightClick = nullptr;
    QMenu *PopupMenuMargin = nullptr;
    QMenu *PopupMenuToggleViewMode = nullptr;

    TlxBibleAudioPlayBar *ToolbarAudio = nullptr;
    QTimer *TimerAudio = nullptr;
    QAction *PUPlayVerseAudio = nullptr;
    QAction *PUShare = nullptr;
    QAction *PURelatedVerseSearch = nullptr;
    QMenu *PopupMenuWordTree = nullptr;
    QAction *PUWordTreeMain = nullptr;
    QAction *ActionVerseStats = nullptr;
    QAction *PUEngStrIndexer = nullptr;
    QMenu *PopupMenuSetBookmark = nullptr;
    QAction *PUSetBookmark = nullptr;
    TLXBookmarkActions *BookmarkActions = nullptr;

    // --- state
    int FLastHighlightedVerseAudio = -1;
    bool FUpdatingAudio = false;
    bool FPendingReload = false;
    TFrameResourceView *FFrameResourceView1 = nullptr;
    std::unique_ptr<ILXVerseListConcordanceView> FFrameConcordanceView1;
    std::unique_ptr<ILXVerseListResultMap> FFrameMatchGraph1;
    bool FResourceViewLoaded = false;
    bool FDrawBreaks = false;
    bool FWantConcordanceViewMode = false;
    QString FClickedWordBuf;
    TLXBibleModule *FCurrentBible = nullptr;
    TLXDictionaryModule *FGrkLex = nullptr;
    TLXDictionaryModule *FHebLex = nullptr;
    TVerseList FVerseList;
    TVerseList FProxRangeList;
    TVerseList FAllVerses;
    int32_t FTotalReadTime = 0;
    TMatchedWordList FMatchedStringsDetails;
    QPointer<TFormBibleSearchResultDetails> FAttachedInfoDialog;
    bool FSetNoActiveHilightOnAttachedDlgClose = false;
    TSearchDetailsHeadings FInfoDialogHeadings;
    bool FConsolidatedVerseList = true;
    QString FRightClickWordTreeText;
    QString FPanelCaption;
    QString FDesc;
    TLXBibleSearchDataStruct FSearchData;
    QString FSearchInfoSource;
    TVerseRangeList FRightClickSelectionVRL;
};
