// The commentary panel: one tab per open commentary, an entry selector over the verses with an entry, previous and
// next entry, a back/forward history with scroll bookmarks, and the resource view that shows one entry or the
// entries of a verse range.
#pragma once

#include "contracts/lxIntf_CommentViewer.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "panels/lxModuleTabBar.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IVerseRefStringParser;
class QAction;
class QMenu;
class QToolButton;
class TFrameResourceView;
class TLXCustomRzTabList;
class TLXBookmarkActions;
class TLXLinkedVerseAudio;
class TVerseLinkRegex;
class TovVirtualComboEdit;
struct TLXLinkElement;
struct TLXSearchKeysData;

// One step of the panel's history.
struct TCommentViewHistoryItem
{
    TLXCommentaryModule *Module = nullptr;
    // 0-based verse indexes of the first and last verse shown.
    uint16_t Entry = 0;
    uint16_t EntryThrough = 0;
    QString ScrollBookmark;
};

class TFrameCommentView : public TovDPIAwareFrame_Base, public ILXCommentViewer
{
    Q_OBJECT

public:
    // The history menus show at most this many items.
    static constexpr int MaxHistoryMenuItems = 20;

    explicit TFrameCommentView(QWidget *aOwner = nullptr);
    ~TFrameCommentView() override;
    TFrameCommentView(const TFrameCommentView &) = delete;
    TFrameCommentView &operator=(const TFrameCommentView &) = delete;

    // --- ILXViewer
    bool ContainsControl(const QWidget *control) const override;
    void ShowAllTabs() override;
    void ShowFavoriteTabs() override;
    void InitTabHints() override;
    void DoEdit() override;
    void FocusViewer() override;
    TLXModuleRef GetCurrentViewerModule() const override;

    // --- ILXCommentViewer
    TLXCommentaryModule *CurrentCommentary() const override;
    int Entry() const override { return FCurrentEntry; }
    // value is a row of the selector list; a row outside the commentary's titles does nothing.
    void LoadEntryTextByNum(int value, bool wantShow) override;
    void LoadEntryTextByVerse0(int vNum0base, bool wantShow) override;
    void LoadEntryTextByVerseRange(int firstVerse, int lastVerse, bool wantShow) override;
    // An mNum outside the tabs does nothing.
    void LoadModuleAndEntryByVerse0(int mNum, int verseIndex0, bool force, int highLightVerseLow, int highLightVerseHi,
                                    int throughVerseIndex0, bool wantShow) override;

    // --- operations of the main window, the Topic Guide and clone creation
    // Takes the commentary list and builds the tabs; clears the history and the shown entry. Before any other use.
    void Initialize(const TLXCommentaryModuleArray &allCommentaries);
    // Rebuilds the tabs after the list changed, keeping the tabs that were visible and the last module shown.
    void ReInitTabs(const TLXCommentaryModuleArray &allCommentaries);
    // Shows the shown entry or range again at the same scroll position; after ClearViewer an empty page.
    void Reload();
    // An empty page; the entry becomes -1.
    void ClearViewer();
    // Colours each tab by whether its commentary has something for what is shown.
    void UpdateTabCorrespondence();
    // The next (previous) visible tab whose commentary has something for what is shown; nothing without a selection.
    void NextTab(bool reverse);
    void BackToFavoriteTab();
    void BackToPreviousVisibleTab();
    bool TabIsVisible(const TLXCommentaryModule *cmty) const;
    void PerformBackIfFocusedFrame();
    void PerformForwardIfFocusedFrame();
    void CancelLoading(bool wait);
    void SetHighlightData(const TLXSearchKeysData &skd);
    void ClearHighlightDataAfterLoad();
    void PositionToNamedAnchor(const QString &anchor);
    // matchCase is not used.
    bool Find(const QString &findString, bool matchCase);
    QString SelectedText();
    bool HTMLFocused();
    // Focuses the entry selector and drops its list when it took the focus.
    void FocusSelector();
    // What is shown: empty for nothing, the readable references of a range, or the verse's reference.
    QString CurrentEntryTitle() const;
    // A range is shown that covers exactly one whole chapter.
    bool ShowingExpandedChapter() const;
    void PrintDisplayedHTML();
    void DoScaling() {}

    // History: count 0 is the newest item.
    void GoBack(int count);
    void GoForward(int count);
    // Previous and next entry of the commentary, wrapping at the ends; nothing with an empty selector list.
    void PreviousEntry();
    void NextEntry();

    // --- properties
    int Position() const;
    bool CanCopy() const;
    int EntryThrough() const { return FCurrentEntryThrough; }
    bool ContentExists() const { return FContentExists; }
    bool IsClonedFrame() const { return FClonedFrame; }
    // Once True for good: False on a clone raises "Cannot un-clone a frame".
    void SetIsClonedFrame(bool value);
    bool HideTitleArea() const { return FHideTitleArea; }
    void SetHideTitleArea(bool value);
    QString ScrollBookmark() const;
    void SetScrollBookmark(const QString &value);
    bool ForcedUnhiddenTab() const { return FForcedUnhiddenTab; }
    const TLXCommentaryModuleArray &Commentaries() const { return FCommentaries; }
    const std::vector<TCommentViewHistoryItem> &BackList() const { return FBackList; }
    const std::vector<TCommentViewHistoryItem> &ForwardList() const { return FForwardList; }
    // The selector's verse list: 1-based verses of the entries, row i = verse i; built on first need.
    const TVerseList &ModuleCommentsVerseList();
    // "<short title> - <references>" of the newest history items, at most 20.
    QStringList BackMenuCaptions() const;
    QStringList ForwardMenuCaptions() const;

    // --- controls (the shell's menus and the commands of the panel reach them)
    TFrameResourceView *FrameResourceView1 = nullptr;
    TlxModuleTabBar *RzTabControl1 = nullptr;
    // The menu button at the strip's end and its drop-down of every commentary.
    TLXCustomRzTabList *TabList = nullptr;
    TovVirtualComboEdit *vComboEdit = nullptr;
    QToolButton *PrevEntryButton = nullptr;
    QToolButton *NextEntryButton = nullptr;
    QToolButton *BackButton = nullptr;
    QToolButton *ForwardButton = nullptr;
    QAction *ActionBack = nullptr;
    QAction *ActionForward = nullptr;
    QAction *ActionLoadAllReferencedVerses = nullptr;
    QAction *ActionQuickSearchCommentary = nullptr;
    QAction *ActionExpandToChapter = nullptr;
    QAction *ActionEditEntry = nullptr;
    QAction *ActionClearEntry = nullptr;
    QAction *ActionVerseGuide = nullptr;
    QAction *ActionClone = nullptr;
    QAction *ActionCopySelected = nullptr;
    QAction *ActionAppendSelection = nullptr;
    QAction *ActionCopyAll = nullptr;
    QAction *ActionSearchSelected = nullptr;
    QAction *ActionShowAuthorDetail = nullptr;
    QAction *ActionFindInText = nullptr;
    QAction *ActionPrevKey = nullptr;
    QAction *ActionNextKey = nullptr;
    // The next- and previous-match buttons, shown while the page marks search hits.
    QToolButton *NextKeyButton = nullptr;
    QToolButton *PrevKeyButton = nullptr;
    QToolButton *EditEntryButton = nullptr;
    TLXBookmarkActions *BookmarkActions = nullptr;
    // The context menu of the text and the menu of a tab (lxFrame_CommentView_Commands.cpp).
    QMenu *PopupMenuText = nullptr;
    QMenu *PopupMenuTab = nullptr;
    // Prepares PopupMenuText as a right-click on a link (url, or empty) does, without opening it.
    bool PrepareTextMenu(const QString &url);
    // Fills PopupMenuTab for tab index as a right press on it does; False outside the tabs.
    bool PrepareTabMenu(int index);
    // The verses of the last right-clicked link.
    const TVerseRangeList &LinkedRefsList() const { return FLinkedRefsList; }
    // Clears the shown entry of a user commentary after the pause and a confirmation.
    void ClearCommentClick();

protected:
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The verses the panel walks: the reference Bible's, at most BibleVerseCount.
    static int VerseCount();
    void BuildControls();
    void WireView();
    void RebuildTabs(const std::vector<const TLXCommentaryModule *> &visibleBefore);
    void TabChanged(int index);
    void LoadSelectorList();
    void ShowSingleEntry(int hiLightVerseLow, int hiLightVerseHi);
    QString NeighbourLinks() const;
    void ShowVerseRange(int first, int last);
    void WantShowRule(bool wantShow);
    void PushHistory();
    TCommentViewHistoryItem CurrentHistoryItem() const;
    void LoadHistoryItem(const TCommentViewHistoryItem &target);
    void UpdateCaptions();
    void UpdateActionStates();
    void UpdateHistoryMenus();
    void StopOwnAudio();
    void SelectorTextEntered(const QString &enteredText);
    bool SelectorSuggestions(const QStringList &list, std::vector<int> &suggestList, const QString &text);
    void SelectorDroppingDown(int &scrollToIndex, bool &selectIndex);
    void SelectorRowText(int index, QString &text);
    bool SelectorDrop(const QString &text);
    void StepEntry(int direction);
    void ViewCustomLinkClick(const QString &linkSrc, const TLXLinkElement &element, bool &done);
    void SetSelectorText(const QString &text);
    void QueueReload();
    void ApplyDropDownSize();
    // Runs a load that the user started (a key, click, wheel or drop); a failure is shown, never passed on.
    void Guarded(const std::function<void()> &action);

    // --- commands (lxFrame_CommentView_Commands.cpp)
    void CreateCommands();
    void CreateToolButtons();
    void CreateTextMenu();
    void UpdateCommandStates();
    QString EditHint(bool edit) const;
    void LoadReferencedVersesClick();
    void ExpandToChapterClick();
    void ShareSelectedClick();
    void SendLinkToEditorClick();

    // A queued Reload after a style change is outstanding.
    bool FPendingReload = false;
    TLXCommentaryModule *FLastSetModule = nullptr;
    std::shared_ptr<IVerseRefStringParser> FVerseParser;
    std::unique_ptr<TVerseLinkRegex> FVerseParseForSuggestionDropDown;
    TVerseList FModuleCommentsVerseList;
    // The titles the selector lists (it keeps a pointer to them).
    QStringList FSelectorTitles;
    int FCurrentEntry = -1;
    int FCurrentEntryThrough = -1;
    bool FContentExists = false;
    TLXCommentaryModuleArray FCommentaries;
    std::vector<TCommentViewHistoryItem> FBackList;
    std::vector<TCommentViewHistoryItem> FForwardList;
    bool FIgnoreContentLoad = false;
    int FLastEntryNonRangeSet = -1;
    bool FUpdateList = true;
    bool FClonedFrame = false;
    bool FForcedUnhiddenTab = false;
    bool FHideTitleArea = false;
    // The selector's whole text is selected by the next click in it (set when the focus enters the panel).
    bool FSelectAllOnNextClick = false;
    QWidget *FTabArea = nullptr;
    QWidget *FToolRow = nullptr;
    QMenu *FBackMenu = nullptr;
    QMenu *FForwardMenu = nullptr;
    TLXLinkedVerseAudio *FLinkedVerseAudio = nullptr;
    TVerseRangeList FLinkedRefsList;
    QAction *PUCopyLinkVerses = nullptr;
    QAction *PUShare = nullptr;
    QAction *PUCopyURL = nullptr;
    QAction *PUTopicText = nullptr;
    QMenu *PopupMenuGoTo = nullptr;
    QAction *PUGoToPassage = nullptr;
    QMenu *PopupMenuSetBookmark = nullptr;
    QAction *PUSendLinkToEditor = nullptr;
    QAction *PUPlayLinkedVerse = nullptr;
};

// Every live commentary panel, the main one and its clones, in order of creation. Main thread only.
extern std::vector<TFrameCommentView *> AllCommentViews;
