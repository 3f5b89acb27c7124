// The Bible panel: one chapter of one Bible at a time in a resource view, with a tab per open Bible, back and
// forward history, book and chapter drop-downs, chapter steps, display toggles and a compare version.
#pragma once

#include "contracts/ActiveReadingSegment.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "render/text/BibleHighlighter.h"
#include "settings/LXSettingsRecords.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QIcon;
class QTimer;
class TlxBibleAudioPlayBar;
class QMenu;
class QPainter;
class QToolButton;
class QVBoxLayout;
class TFrameResourceView;
class TLXBibleModule;
class TLXReferenceSet;
class TLXStrongsDataModule;
class TlxFlowBar;
class TlxMenuGrid;
class TlxModuleTabBar;
class TLXBookmarkActions;
class TLXCustomRzTabList;

// Where the compare-version chooser opens: at its default place, centred on the panel's window, or below the
// compare button.
enum TCompareModuleDlgPlacement { cmdpMainForm, cmdpFrame, cmdpToolbar };

// Verse numbers are global verse numbers; "the view" is the panel's resource view. Main thread only. The main window
// calls Initialize first, then SetLexicons, SetStrongsData and a first SetVerse.
class TFrameBibleView : public TovDPIAwareFrame_Base, public ILXBibleViewer
{
    Q_OBJECT

public:
    // A history list: index 0 is the newest entry.
    using THistoryList = std::vector<uint16_t>;
    // The history menus show at most this many items.
    static constexpr int MaxHistoryMenuItems = 20;

    explicit TFrameBibleView(QWidget *aOwner = nullptr);
    ~TFrameBibleView() override;
    TFrameBibleView(const TFrameBibleView &) = delete;
    TFrameBibleView &operator=(const TFrameBibleView &) = delete;

    // --- set-up
    // Takes the module lists and display properties, builds the tabs and clears the history; sets no verse.
    void Initialize(const TLXBibleModuleArray &allBibles, const TLXCommentaryModuleArray &allCommentaries,
                    const TLXDictionaryModuleArray &allDictionaries, const TPropertiesBibleView &viewProperties,
                    bool highlightActiveVerse);
    // The margin-link sources of the view; no reload.
    void ReInitilializeCmtDct(const TLXCommentaryModuleArray &allCommentaries,
                              const TLXDictionaryModuleArray &allDictionaries);
    void SetLexicons(TLXDictionaryModule *nHebLex, TLXDictionaryModule *nGrkLex);
    void SetStrongsData(TLXStrongsDataModule *value);

    // --- ILXViewer
    bool ContainsControl(const QWidget *control) const override;
    void ShowAllTabs() override;
    void ShowFavoriteTabs() override;
    void InitTabHints() override;
    void DoEdit() override {}
    void FocusViewer() override;
    TLXModuleRef GetCurrentViewerModule() const override;

    // --- ILXBibleViewer
    TLXBibleModule *CurrentBible() const override;
    void SetCurrentBible(TLXBibleModule *value) override;
    int Verse() const override;
    TVerseRangeList Chapter() const override;
    TLXBibleModule *CurrentCompareBible() const override;
    void SetCurrentCompareBible(TLXBibleModule *value) override;
    void SetActiveViewProperties(const TPropertiesBibleView &value) override;
    TPropertiesBibleView ActiveViewProperties() const override { return FViewProperties; }
    void SetVerse(int verse, bool allowEased, bool animateHighlightOut) override;
    void SetVerseQuietly(int aVerseNum) override;
    TVerseRange CurrentVerseRange() const override;

    // --- verses and chapters
    // Goes to the verse without scrolling; it becomes the view's active verse.
    void SetVerseNoScroll(int aVerseNum);
    // First and last verse of the book of Verse; (0, 0) without a Bible or a verse.
    TVerseRange CurrentBookRange() const;
    // The chapter after / before the one shown; nothing past the first or the last chapter.
    void NextChapter();
    void PrevChapter();
    // The chapter of Proverbs for today's day of the month.
    void ActionProverbExecute();
    // Re-renders the chapter with the current display properties; saveScrollPos keeps the pixel position, else the
    // top verse is kept.
    void Reload(bool saveScrollPos);
    // The global Bible display preferences over the panel's own, keeping its margin toggles, compare version and
    // paragraph mode.
    void RefreshViewProperties();
    void SetActiveReadingSegment(const TActiveReadingSegment &activeReadingSegment, bool allowReload);

    // --- history
    // Steps count + 1 entries back (forward); nothing for an index outside the list.
    void GoBack(int count);
    void GoForward(int count);
    void PerformBackIfFocusedFrame();
    void PerformForwardIfFocusedFrame();
    const THistoryList &BackList() const { return FBackList; }
    const THistoryList &ForwardList() const { return FForwardList; }
    // The history drop-downs, filled each time they open (FillHistoryMenu fills one for a look without opening).
    QMenu *PopupBackList = nullptr;
    QMenu *PopupForwardList = nullptr;
    void FillHistoryMenu(QMenu *menu, bool back);

    // --- tabs
    // The next visible tab after the current one (before it when reverse), wrapping; nothing when no other is visible.
    void NextTab(bool reverse);
    void BackToFavoriteTab();
    void BackToPreviousVisibleTab();
    void UpdateTabColors();
    // Tab indexes, most recent first, at most 100.
    const QList<int> &TabHistory() const { return FTabHistory; }
    TlxModuleTabBar *TabBar() const { return FTabBar; }
    // The menu button at the strip's end and its drop-down of every Bible.
    TLXCustomRzTabList *TabList() const { return FTabList; }
    // Fills the tab menu for tab t as a right release over it would; false (and no menu) outside the tabs.
    bool PrepareTabMenu(int t);
    QMenu *PopupMenuTab = nullptr;

    // --- display options and the compare version
    void SetCompareBible(TLXBibleModule *b);
    void DoToggleCompare();
    void DoSelectCompareDlg(TCompareModuleDlgPlacement placement);
    void UpdateActionStates();
    void UpdateMarkupButton();
    // The margin holds library links only when a book or commentary is marked for them.
    bool MarginHasNoLibraryLinks() const;
    // The margin button's hint (HTML) as the pointer over it shows it.
    QString MarginButtonHint() const;

    // --- view state
    int TopVerse() const;
    bool HideMargin() const;
    void SetHideMargin(bool value);
    int ScrollPosition() const;
    void SetScrollPosition(int value, bool allowEased);
    bool HighlightActiveVerse() const;
    void SetHighlightActiveVerse(bool value);
    int ZoomPct();
    void SetZoomPct(int value);
    bool Ready() const;
    bool CanCopy() const;
    QString SelectedText() const;
    TVerseRangeList SelectedVerses() const;
    void FocusSelector() { FocusViewer(); }
    TFrameResourceView *View() const { return FFrameResourceView1; }

    // --- clones
    bool IsClonedFrame() const { return FClonedFrame; }
    // True once makes the panel a clone; False on a clone raises "Cannot un-clone a frame".
    void SetIsClonedFrame(bool value);

    // --- actions and controls of the tool row
    QAction *ActionBack = nullptr;
    QAction *ActionForward = nullptr;
    QAction *ActionNextChapter = nullptr;
    QAction *ActionPrevChapter = nullptr;
    QAction *ActionProverb = nullptr;
    QAction *ActionToggleParaMode = nullptr;
    QAction *ActionToggleEditLinks = nullptr;
    QAction *ActionToggleDictionaryLinks = nullptr;
    QAction *ActionToggleCommentaryLinks = nullptr;
    QAction *ActionToggleFootnotes = nullptr;
    QAction *ActionToggleCompare = nullptr;
    QAction *ActionShowMargin = nullptr;
    QAction *ActionApplyHighlight = nullptr;
    QAction *ActionApplyLastHighlightAction = nullptr;
    // "Play Chapter Audio": enabled while the player has audio.
    QAction *ActionPlayChapter = nullptr;
    // The book and chapter drop-downs: a grid of books (chapters) in a menu, filled each time it opens.
    QToolButton *RzToolButtonBook = nullptr;
    QToolButton *RzToolButtonChapter = nullptr;
    QMenu *PopupMenuBook = nullptr;
    QMenu *PopupMenuChapter = nullptr;
    // Opens the drop-down below its button, as a press of the button does; returns at once.
    void OpenBookMenu();
    void OpenChapterMenu();
    QToolButton *RzToolButtonCompare = nullptr;
    QToolButton *RzToolButtonMargin = nullptr;
    QToolButton *RzToolButtonMarkup = nullptr;
    // The chapter's word cloud (ActionChapterCloud), shown while the word cloud window is available.
    QToolButton *RzToolButtonCloud = nullptr;
    QMenu *PopupMenuMargin = nullptr;

    // --- the context menu (lxFrame_BibleView_Menu.cpp)
    // Adds an item named name to menu, its hint as tool and status tip.
    static QAction *NamedMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint);
    QMenu *PopupRightClick = nullptr;
    QAction *ActionCopySelection = nullptr;
    QAction *ActionAppendSelection = nullptr;
    QAction *ActionCopyAllVerses = nullptr;
    QAction *ActionSearchSelected = nullptr;
    QAction *ActionFindInText = nullptr;
    QAction *ActionCloneBiblePanel = nullptr;
    QAction *ActionShowAuthorDetail = nullptr;
    TLXBookmarkActions *BookmarkActions = nullptr;
    // Prepares PopupRightClick as a right-click at the screen point (x, y) on clickedVerse does (a verse outside the
    // Bible for a click outside the verses), without opening it; False without a Bible. The word a right-click selects
    // first (BibleTextRightClick) is selected by then.
    bool PrepareRightClickMenu(const QString &url, const QString &clickedWord, const QString &selectedText,
                               int clickedVerse, int x, int y);
    // The verses the verse commands act on, and those the markup's verse clearing acts on ((0, 0) for none).
    TVerseRange RightClickCopyRange() const { return FRightClickCopyRange; }
    TVerseRange VerseHighlightWorkRange() const { return FVerseHighlightWorkRange; }
    QString RightClickWordTreeText() const { return FRightClickWordTreeText; }
    // The audio items of the context menu: the submenu and its two verse items.
    QAction *PlayAudio1 = nullptr;
    QAction *PUPlayVerse = nullptr;
    QAction *PUPlayVerseContinuous = nullptr;

    // --- chapter audio (lxFrame_BibleView_Audio.cpp); the player is the program's one (BAP_)
    // Plays the chapter on display from its start, with this panel the owner; nothing without audio.
    void DoPlayChapterAudio();
    // Removes the mark of the verse being read and, when this panel owns the playback, resets the player.
    void ClearAudioIfPlayedBySelf();
    // Resets the player when this panel owns what plays or is paused; stops the panel's audio timer.
    void StopOwnAudio();
    // The player plays for this panel and scrolls to the verse being read.
    bool AudioScrolling() const;
    // The bar, the marked verse, the scrolling and the page's play buttons, from the player's state.
    void UpdateAudioState();
    TlxBibleAudioPlayBar *AudioBar() const { return ToolBarAudio; }
    // The verse marked as being read, 0 for none.
    int LastHighlightedVerseAudio() const { return FLastHighlightedVerseAudio; }
    bool AudioTimerActive() const;
    // A click on a verse's play button in the page (index: the global verse).
    void VersePlayAudio(int index, bool shiftClicked);

    // --- highlighting and underlining (lxFrame_BibleView_Markup.cpp)
    // The markup menu: one grid of three columns, filled each time it opens.
    QMenu *PopupMenuHighlight = nullptr;
    TlxMenuGrid *MarkupGrid() const { return FMarkupGrid; }
    // Opens the markup menu at a screen point for the right-clicked verse (or the selected words).
    void OpenMarkupMenu(const QPoint &globalPos);
    void BuildMarkupMenu();
    // The swatch of the grid's item index is the last markup applied (it says "Default (Ctrl+H)").
    bool IsDefaultMarkupItem(int index) const;
    // A colour of the highlighter (red in the lowest byte), -1 for none.
    void HighlightClick(int color);
    void UnderlineClick(int color);
    void ApplyLastMarkup();
    void ClearMarkupFromSelection();
    void ClearMarkupFromVerse();
    void ClearMarkupFromChapter();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    // --- construction (lxFrame_BibleView.cpp)
    // An icon of the global icon set; none before the sets exist.
    static QIcon Icon(int index);
    void CreateActions();
    void CreateToolRow();
    void WireView();
    bool IsMainPanel() const;

    // --- the verse routine and reloading (lxFrame_BibleView.cpp)
    void GoToVerse(int aVerse, bool doScroll, bool quiet, bool allowEased, bool keepAudio, bool animateHighlightOut,
                   bool coverView);
    void UpdateSelectorCaptions(int aVerse);
    void UpdateDockingCaption();
    void StyleChanged();

    // --- the drop-downs (lxFrame_BibleView_Navigation.cpp)
    void FillBookMenu();
    void BookMenuItemClick(int chosenBook);
    void FillChapterMenu();
    void ChapterMenuItemClick(int chosenChapter);

    // --- tabs (lxFrame_BibleView_Tabs.cpp)
    void BuildTabs();
    void RecordTab();
    void TabChange();
    void TabRightClicked(int index, const QPoint &globalPos);
    void SelectTab(int index);
    QString ControllingSetName(TLXReferenceSet *set) const;
    void HideTabClick(int t);
    void AddTabToVisibleClick(int t);

    // --- the context menu (lxFrame_BibleView_Menu.cpp)
    void CreateContextMenu();
    void FillContextMenu();
    void BibleTextRightClick(const QString &url, const QString &clickedWord, const QString &selectedText,
                             int clickedVerse, int x, int y);
    void ShowRightClickMenu(const QString &url, const QString &clickedWord, const QString &selectedText,
                            int clickedVerse, int x, int y);
    void PrepareStrongsItems(const QString &url);
    void PrepareCopyFrom(const TLXBibleModule &bible, int clicked, const QString &ref);
    void PrepareQuorranItem(const QString &clickedWord);
    void FillPanelConfigurationMenu();
    void PUCopyVerseClick();
    void PUSendLinkToEditorClick();
    void ShareClick();
    void CopyURLClick();
    void TopicVerseClick();
    void SearchStrongsClick(QAction *item);
    void QuorranLookupClick();
    void PrintThisWindow();

    // --- the study items of the context menu (lxFrame_BibleView_Study.cpp)
    void CreateStudyMenuItems(QMenu *menu);
    void CreateIndexerMenuItem(QMenu *menu);
    void PrepareStudyMenuItems(int clicked, const QString &refs, const QString &clickedWord);
    void ShowWordTreeOf(const QString &text, const TVerseRangeList &vrl);
    void LoadPassageStatsOf(const TVerseRange &range);

    // --- highlighting and underlining (lxFrame_BibleView_Markup.cpp)
    enum TMarkupItemRole { mrHilight, mrUnderline, mrSpacer, mrClearSelection, mrClearVerse, mrClearChapter };
    void CreateMarkupMenu();
    bool MarkupBiblesContain(const std::function<bool(const QString &version)> &contains) const;
    bool PaintMarkupItem(QPainter &painter, int index, const QRect &rect, bool hot);
    void MarkupItemChosen(int index);
    bool ApplyMarkupToSelection(const TBHHighlightProperties &style, TBHReplacements replacements);
    void ClearMarkupRange(const TVerseRange &range);
    void MarkupChanged();

    // --- chapter audio (lxFrame_BibleView_Audio.cpp)
    void CreateAudio();
    void DestroyAudio();
    void CreateAudioMenuItems(QMenu *menu);
    void PrepareAudioMenuItems(int clicked, const QString &ref, const QString &refs);
    void AudioUpdate(int audioUpdate);
    void UpdateAudioMarks(bool left);
    void UpdateVersePlayButtons();
    bool OwnsAudio() const;
    void AudioBarPlay();
    void AudioBarStop();
    void AudioBarPrev();
    void AudioBarNext();
    void AudioBarMeter(int32_t newAudioProgress);
    void PlayNextChapterAudio();
    void PlayPreviousChapterAudio();

    // --- display options (lxFrame_BibleView_Display.cpp)
    bool MarginOn() const;
    void ToggleMarginItem(bool TPropertiesBibleView::*item);
    void ShowMarginExecute();
    void ToggleParaModeExecute();
    void ShowMarginButtonHint(const QPoint &globalPos);

    bool FPendingReload = false;
    bool FNextChapterPopupIsAuto = false;
    bool FChapterClickWasAuto = false;
    int FLastSetVerse = 0;
    TLXBibleModuleArray FBibles;
    TLXDictionaryModule *FGrkLex = nullptr;
    TLXDictionaryModule *FHebLex = nullptr;
    THistoryList FBackList;
    THistoryList FForwardList;
    bool FUpdateList = true;
    TVerseList FVerseList;
    TFrameResourceView *FFrameResourceView1 = nullptr;
    bool FClonedFrame = false;
    TPropertiesBibleView FViewProperties;
    int FPopupMenuDrawingBook = 0;
    int FPopupMenuDrawingChapter = 0;
    QList<int> FTabHistory;
    TVerseRange FRightClickCopyRange;
    QString FClickedWordBuf;
    QString FRightClickWordTreeText;
    TVerseRange FVerseHighlightWorkRange;
    bool FOpeningMarkupMenu = false;
    TlxMenuGrid *FMarkupGrid = nullptr;
    std::vector<TMarkupItemRole> FMarkupItemRoles;
    QAction *PUCopyVerse = nullptr;
    QMenu *PopupMenuCopyFrom = nullptr;
    QAction *PUCopyFrom = nullptr;
    QAction *PUSendLinkToEditor = nullptr;
    QAction *PUShare = nullptr;
    QAction *PopupMenuItemCopyURL = nullptr;
    QAction *PUTopicVerse = nullptr;
    QAction *PU_QuickConcordance = nullptr;
    QAction *PUTopicText = nullptr;
    QAction *PUSearchStrongsH = nullptr;
    QAction *PUSearchStrongsG = nullptr;
    QAction *PUQuorransLookup = nullptr;
    QAction *PURelatedVerseSearch = nullptr;
    QMenu *PopupMenuWordTree = nullptr;
    QAction *PUWordTreeMain = nullptr;
    QAction *PUWordTreeChapter = nullptr;
    QAction *PUWordTreeBook = nullptr;
    QAction *PUWordTreeWholeBible = nullptr;
    QAction *ActionPreviewWTChapter = nullptr;
    QAction *ActionPreviewWTBook = nullptr;
    QAction *ActionChapterCloud = nullptr;
    QMenu *PopupMenuPassageAnalysis = nullptr;
    QAction *PassageAnalysis2 = nullptr;
    QAction *ActionBookStats = nullptr;
    QAction *ActionChapterStats = nullptr;
    QAction *ActionVerseStats = nullptr;
    QAction *PUEngStrIndexer = nullptr;
    QMenu *PopupMenuPanelConfiguration = nullptr;
    QMenu *PopupMenuSetBookmark = nullptr;
    QAction *PUSetBookmark = nullptr;
    QAction *Printthiswindow1 = nullptr;

    TlxBibleAudioPlayBar *ToolBarAudio = nullptr;
    QTimer *TimerAudio = nullptr;
    int FLastHighlightedVerseAudio = 0;
    bool FUpdatingAudio = false;

    QVBoxLayout *FLayout = nullptr;
    QWidget *RzTabControl1 = nullptr;
    QVBoxLayout *FTabControlLayout = nullptr;
    TlxModuleTabBar *FTabBar = nullptr;
    TLXCustomRzTabList *FTabList = nullptr;
    TlxFlowBar *lxFlowBar1 = nullptr;
    QToolButton *RzToolButton1 = nullptr;
    QToolButton *RzToolButton2 = nullptr;
    QToolButton *FSpinPrev = nullptr;
    QToolButton *FSpinNext = nullptr;
};

// Every live Bible panel, the main one and its clones, in order of creation. Main thread only.
extern std::vector<TFrameBibleView *> AllBibleViews;
