// The book panel: one entry at a time of a book or dictionary module, with a tab per open book, history, the entry
// selector with previous/next entry, text drops and the Strong's lexicon search line.
#pragma once

#include "contracts/lxIntf_DictViewer.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QRect>
#include <QString>
#include <QTimer>

#include <vector>

class QAction;
class QMenu;
class QToolButton;
class TLXBalloonHint;
class TLXBookmarkActions;
class TLXLinkedVerseAudio;
class TFrameResourceView;
class TlxFlowBar;
class TlxModuleTabBar;
class TLXCustomRzTabList;
class TovVirtualComboEdit;
struct TLXSearchKeysData;

// One step of the book panel's history.
struct TDictViewHistoryItem
{
    TLXDictionaryModule *Module = nullptr;
    int Entry = -1;
    QString ScrollBookmark;
};

class TFrameDictView : public TovDPIAwareFrame_Base, public ILXDictViewer
{
    Q_OBJECT

public:
    // As the low verse of a load: the same entry is loaded again (global verse numbers end at 31102).
    static constexpr int ForceReloadVerse = 60000;
    // New steps cut the back list to this many items; the history menus show at most MaxHistoryMenuItems.
    static constexpr int MaxHistoryItems = 100;
    static constexpr int MaxHistoryMenuItems = 20;

    explicit TFrameDictView(QWidget *owner = nullptr);
    ~TFrameDictView() override;
    TFrameDictView(const TFrameDictView &) = delete;
    TFrameDictView &operator=(const TFrameDictView &) = delete;

    // Builds one tab per module (tab i is module i, which is BookModules[i]); selects no module by itself.
    void Initialize(const TLXDictionaryModuleArray &allDictionaries);
    // Rebuilds the tabs after the module list changed, keeping tab visibility and the module last chosen.
    void ReInitTabs(const TLXDictionaryModuleArray &allDictionaries);

    // --- ILXDictViewer
    TLXDictionaryModule *CurrentDictionary() const override;
    int Entry() const override { return FCurrentEntry; }
    void SetDictByName(const QString &dictName) override;
    // A module that is not one of BookModules is ignored.
    void SetDictByClass(TLXDictionaryModule *newDict) override;
    void SetDictAndEntry(TLXDictionaryModule *newDict, int entryNum, int hiLightVerseLow, int hiLightVerseHi) override;

    // --- ILXViewer
    bool ContainsControl(const QWidget *control) const override;
    void ShowAllTabs() override;
    void ShowFavoriteTabs() override;
    void InitTabHints() override;
    void DoEdit() override;
    void FocusViewer() override;
    TLXModuleRef GetCurrentViewerModule() const override { return CurrentDictionary(); }

    // Shows entry entryNum of the current module, marking verse references Low..High. An index outside the entries
    // clears the panel. The entry shown already, with the same Low and no search keys, is not loaded again unless
    // Low is ForceReloadVerse.
    void LoadEntryTextByNum(int entryNum, int hiLightVerseLow, int hiLightVerseHi, bool wantShow);
    // Re-renders the current entry, found again by its title; "Entry <title> no longer exists." when it is gone.
    void Reload();
    void ClearViewer();
    void UpdateTabCorrespondence();
    // To the next (previous) visible tab whose module has an entry for the shown title; nothing without a tab.
    void NextTab(bool reverse);
    void BackToFavoriteTab();
    // Drops every place of the module from the back and forward lists (a module whose entry could not be read).
    void ForgetModuleHistory(const TLXDictionaryModule *module);
    // Back to the newest history item of another module whose tab is visible (after the current tab was hidden).
    void BackToPreviousVisibleTab();
    // One history step when the view has the focus, the list is not empty and the panel is no clone.
    void PerformBackIfFocusedFrame();
    void PerformForwardIfFocusedFrame();
    // Moves n + 1 steps back or forward (n: position in the history menu).
    void GoBack(int n);
    void GoForward(int n);
    void PreviousEntry();
    void NextEntry();
    // Loads the entry best matching the text's first 100 characters, trimmed (a text dropped on the selector).
    void LoadBestMatchFor(const QString &text);

    void FocusSelector();
    bool HTMLFocused();
    QString SelectedText();
    bool CanCopy() const;
    void PositionToNamedAnchor(const QString &anchor);
    void SetHighlightData(const TLXSearchKeysData &keysData);
    void ClearHighlightDataAfterLoad();
    void CancelLoading(bool wait);
    QString ScrollBookmark() const;
    void SetScrollBookmark(const QString &value);
    int Position() const;
    void SetPosition(int value, bool allowEased);
    bool IsClonedFrame() const { return FClonedFrame; }
    // True makes the panel a clone; False on a clone raises "Cannot un-clone a frame".
    void SetIsClonedFrame(bool value);
    void SetHideTitleArea(bool value);
    void DoScaling() {}
    bool TabIsVisible(const TLXDictionaryModule *dict) const;
    // The caption handed to the main window's docking control.
    QString DockingCaption() const;

    const std::vector<TDictViewHistoryItem> &BackList() const { return FBackList; }
    const std::vector<TDictViewHistoryItem> &ForwardList() const { return FForwardList; }
    // The history menus' captions, as they are built when they open.
    QStringList BackMenuCaptions() const;
    QStringList ForwardMenuCaptions() const;

    // --- members the main window reaches directly
    int FCurrentEntry = -1;
    // The first tab is visible only because no module is marked for a tab.
    bool FForcedUnhiddenTab = false;
    // Title of the shown entry; finds the entry again when its index is lost.
    QString CurrentEntryByTitle;
    TlxModuleTabBar *RzTabControl1 = nullptr;
    // The menu button at the strip's end and its drop-down of every book.
    TLXCustomRzTabList *TabList = nullptr;
    // The menu of a tab, filled by PrepareTabMenu as a right press on tab index does; False outside the tabs.
    QMenu *PopupMenuTabs = nullptr;
    bool PrepareTabMenu(int index);
    TovVirtualComboEdit *vComboEdit = nullptr;
    TFrameResourceView *FrameResourceView1 = nullptr;
    QAction *ActionBack = nullptr;
    QAction *ActionForward = nullptr;
    QAction *ActionNextKey = nullptr;
    QAction *ActionPrevKey = nullptr;

    // --- commands (lxFrame_DictView_Commands.cpp)
    QAction *ActionCopySelected = nullptr;
    QAction *ActionAppendSelection = nullptr;
    QAction *ActionCopyAll = nullptr;
    QAction *ActionSearchSelected = nullptr;
    QAction *ActionTopicGuideDct = nullptr;
    QAction *ActionLoadVerseList = nullptr;
    QAction *ActionNewEntry = nullptr;
    QAction *ActionEditEntry = nullptr;
    QAction *ActionDeleteEntry = nullptr;
    QAction *ActionRenameEntry = nullptr;
    QAction *ActionShowAuthorDetail = nullptr;
    QAction *ActionQuickSearch = nullptr;
    QAction *ActionFindInText = nullptr;
    QAction *ActionClone = nullptr;
    TLXBookmarkActions *BookmarkActions = nullptr;
    // The entry buttons of the tool row; the add-entry one carries the empty-book balloon.
    QWidget *RzPanelButtons = nullptr;
    QToolButton *RzToolButtonNewEntry = nullptr;
    QToolButton *RzToolButtonEditEntry = nullptr;
    TLXBalloonHint *BalloonHintDict = nullptr;
    // The context menu of the text.
    QMenu *PopupRightClick = nullptr;
    // Prepares PopupRightClick as a right-click on a link (url, or empty) does, without opening it.
    bool PrepareTextMenu(const QString &url);
    const TVerseRangeList &LinkedRefsList() const { return FLinkedRefsList; }
    // Plays the verses of the clicked link; the player is let go once the panel is no longer shown.
    QAction *PUPlayVerseLinkAudio = nullptr;
    TLXLinkedVerseAudio *LinkedVerseAudio() const { return FLinkedVerseAudio; }
    // The entry commands of user books; each does nothing for a read-only book.
    void NewEntryClick();
    void AddMultipleEntries();
    void RenameEntryClick();
    void DeleteEntryClick();
    // The balloon's wish and its showing (it shows only while the panel shows in the active window).
    bool BalloonHintWanted() const { return FShowBalloonHint; }
    bool BalloonHintShowing() const;

protected:
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildToolBar();
    void AddModuleTabs(const std::vector<TLXDictionaryModule *> &visibleBefore);
    void TabChange(int index);
    void WriteHistory(bool clearForwardAlways);
    TDictViewHistoryItem CurrentHistoryItem() const;
    void PointSelectorAtModule();
    // Gives the selector the module's titles as they are now.
    void TakeSelectorTitles(const TLXDictionaryModule *module);
    void SelectTab(int index);
    int DictionaryIndex(const TLXDictionaryModule *dict) const;
    void LoadBestMatchOnTabChange(const QString &text);
    void AfterModuleChange();
    void UpdateDockingCaption();
    void UpdateActionStates();
    void UpdateScrollKeyButtons();
    QString StrongsSubTitle(const TLXDictionaryModule *module, int entryNum) const;
    QString SpecialSubTitleFor(TLXDictionaryModule *module, int entryNum) const;
    void FillHistoryMenu(QMenu *menu, bool back);
    QString HistoryCaption(const TDictViewHistoryItem &item, bool back) const;
    void SelectorItemSelected(int index);
    void StepEntry(bool next);
    void ApplyDropDownSize();

    // --- commands (lxFrame_DictView_Commands.cpp)
    void CreateCommands();
    void CreateEntryButtons();
    void CreateTextMenu();
    void UpdateCommandStates();
    QString EntryHint(QAction *action, const QString &base) const;
    void LoadVerseListClick();
    void SendLinkToEditorClick();
    void ShareSelectedClick();
    // Refuses (with message) while the entry editor edits this book; True when the command may go on.
    bool EditorGuard(const QString &message);
    // After an entry command changed the book: the selector takes the titles and entry index shows.
    void ShowEntryAfterEdit(int index);
    void UpdateBalloonHint();
    void PlaceBalloonHint();
    void HideBalloonHint();

    TLXDictionaryModuleArray Dictionaries;
    // The titles the selector lists (it keeps a pointer to them) and the module they were copied from.
    QStringList FSelectorTitles;
    const TLXDictionaryModule *FSelectorModule = nullptr;
    TLXDictionaryModule *FLastSetModule = nullptr;
    int FLockLoadEntry = 0;
    int FCurrentHighlight = 0;
    bool UpdateList = true;
    std::vector<TDictViewHistoryItem> FBackList;
    std::vector<TDictViewHistoryItem> FForwardList;
    bool FClonedFrame = false;
    bool FIgnoreReload = false;
    bool FPendingReload = false;
    bool FHideTitleArea = false;
    bool FSelectAllOnNextClick = false;
    int FOriginalDropDownWidth = 0;
    TlxFlowBar *lxFlowBar1 = nullptr;
    QWidget *RzPanelScrollKeyButtons = nullptr;
    QToolButton *FBackButton = nullptr;
    QToolButton *FForwardButton = nullptr;
    QMenu *PopupBackList = nullptr;
    QMenu *PopupForwardList = nullptr;
    TVerseRangeList FLinkedRefsList;
    QAction *PUCopyLinkedVerse = nullptr;
    QAction *PUShareSelText = nullptr;
    QAction *PUCopyURL = nullptr;
    QAction *PUTopicText = nullptr;
    QMenu *PopupGoBible = nullptr;
    QAction *PUGoBible = nullptr;
    QMenu *PopupSetBookmark = nullptr;
    QAction *PUSendLinkToEditor = nullptr;
    TLXLinkedVerseAudio *FLinkedVerseAudio = nullptr;
    bool FShowBalloonHint = false;
    QRect FBalloonRect;
    QTimer TimerUpdateHintPos;
};

// Every live book panel (the docked one and its clones), in order of creation. Main thread only.
extern std::vector<TFrameDictView *> AllDictViews;
