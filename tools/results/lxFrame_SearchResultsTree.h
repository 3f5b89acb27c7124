// The search results tree: a library search result, a Verse Guide or a Topic Guide in a tree, with the excerpt pages
// of the selected module (or, in preview mode, the chosen guide entry) beside it.
#pragma once

#include "contracts/lxIntf_ResultsPanels.h"
#include "library/LXModules.h"
#include "tools/results/lxSRExcerpts.h"
#include "tools/results/lxSRNodes.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ILXCommentViewer;
class ILXDictViewer;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolButton;
class QWidget;
class TFrameResourceView;
class TElidedLabel;
class TSearchResultStore;
class TovStatusPopupMenu;
class TovVirtualStringTree;
struct TBigSearchNode;
struct TovVirtualNode;
struct TVerseGuideJob;

// What the preview of the Topic and Verse Guide window shows after a node was opened.
enum TPreviewType { ptBlank, ptCommentary, ptDict };
using TPreviewLoadedEvent = std::function<void(QObject *sender, const QString &caption, TPreviewType previewType)>;

class TFrameSearchResultsTree : public TovDPIAwareFrame_Base, public ILXResultsTreePanel
{
    Q_OBJECT

public:
    explicit TFrameSearchResultsTree(QWidget *owner = nullptr);
    ~TFrameSearchResultsTree() override;
    TFrameSearchResultsTree(const TFrameSearchResultsTree &) = delete;
    TFrameSearchResultsTree &operator=(const TFrameSearchResultsTree &) = delete;

    // --- loads (each waits for a running verse guide build first)
    // Shows the store (null: clears the frame); the frame keeps it while it shows it.
    void LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults) override;
    QWidget *PanelWidget() override { return this; }
    // Starts the Verse Guide of first..last on a worker; the tree shows it when the last pending build completes.
    void LoadVerseGuide(int first, int last, const QString &desc, bool sortByBook);
    // Builds the Topic Guide at once; statusBar (may be null) shows progress. Returns the entries found.
    int LoadTopicGuide(const QString &topic, const QString &desc, bool sortByBook, bool doLoose, bool doVeryLoose,
                       QStatusBar *statusBar);
    void RebuildGuide();
    void UpdateFontsAndReload();
    // Drops every reference to a module about to be deleted.
    void DeletingModule(TLXModuleRef module);
    void SetTreeviewFont();

    // --- focus, selection and opening
    void FocusViewer();
    void FocusSelector();
    void ReselectNode();
    void ForceLoadFromSelectedNode(bool ctrlClick);
    bool HTMLFocused();
    // False after 10 ms while a verse guide build runs.
    bool CanCopy();
    QString SelectedText();
    // The shown Bible module's hits as a Bible search (ILXMain.ExecuteBibleSearch).
    void ViewAsBibleSearch();
    // Opens a node: see the node kinds; flags as the user's action passes them.
    void LoadFromNode(TovVirtualNode *node, bool ctrlClick, bool cloneOpen, bool forceMain);

    // --- properties
    bool ShowingGuideTree() const { return FTreeType == ttVerseGuide || FTreeType == ttTopicGuide; }
    TTreeType TreeType() const { return FTreeType; }
    QString Description() const;
    void SetDescription(const QString &value) override;
    QString PanelCaption() const override { return FPanelCaption; }
    void SetPanelCaption(const QString &value) override { FPanelCaption = value; }
    bool AllowSortChange() const { return FAllowSortChange; }
    void SetAllowSortChange(bool value) { FAllowSortChange = value; }
    // The library search result shown (null for a guide or an empty frame).
    const std::shared_ptr<TSearchResultStore> &SearchResults() const { return FSearchResults; }
    // Waits for a running verse guide build.
    int LoadedEntryCount();
    bool PreviewMode() const { return FPreviewMode; }
    void SetPreviewMode(bool value) { FPreviewMode = value; }
    ILXDictViewer *PreviewDictFrame() const { return FFrameDictView; }
    void SetPreviewDictFrame(ILXDictViewer *value) { FFrameDictView = value; }
    ILXCommentViewer *PreviewCommentFrame() const { return FFrameCommentView; }
    void SetPreviewCommentFrame(ILXCommentViewer *value) { FFrameCommentView = value; }
    TPreviewLoadedEvent OnPreviewLoaded;
    int64_t FrameID() const { return FFrameID; }
    int VerseGuideLow() const { return FVGLow; }
    int VerseGuideHigh() const { return FVGHigh; }

    // --- parts, for the owner's layout and for tests
    TovVirtualStringTree *Tree() const { return VirtualStringTree; }
    TFrameResourceView *Preview() const { return FFrameResourceView1; }
    QComboBox *PageSelector() const { return ComboBoxIndex; }
    QStatusBar *StatusBar() const { return RzStatusBar; }
    QLabel *CountPane() const { return RzStatusPaneCount; }
    QWidget *PreviewPane() const;
    QToolButton *SortButton() const { return RzToolButtonVerseGuideSort; }
    QToolButton *GuideButton() const { return RzToolButtonTVG; }
    QMenu *TreeMenu() const { return PopupMenuTreeView; }
    QMenu *PreviewMenu() const { return PopupMenuHTMLView; }
    const TVirtualTreeNodeList &RootNodes() const { return FRootNodeList; }
    // The matching entries of the shown module and the excerpt list of the page on screen.
    const std::vector<int32_t> &CurrentResultEntries() const { return FCurrentResultEntries; }
    std::shared_ptr<TSRExcerptList> ExcerptList() const { return FExcerptList; }
    // The page document last handed to the preview.
    const QString &PageDocument() const { return FPageDocument; }
    // The drawing colours of SetTreeviewFont.
    QColor TextColor() const { return FColor_TEXTCOLOR; }
    QColor GrayColor() const { return FColor_GRAYCOLOR; }
    QColor ChildCountColor() const { return FColor_CHILDCOUNTCOLOR; }
    QColor ModuleColor() const { return FColor_MODULESUGGESTCOLOR; }
    // Actions of the menus.
    QAction *ActionCopySelected = nullptr;
    QAction *ActionExpandAll = nullptr;
    QAction *ActionCollapseAll = nullptr;
    QAction *ActionSortTitle = nullptr;
    QAction *ActionSortBook = nullptr;
    QAction *ActionCopyMatchingEntries = nullptr;
    QAction *ActionViewAsBibleSearch = nullptr;
    QAction *PopupMenuItemCloneOpen = nullptr;
    QAction *PopupMenuItemLoadInMain = nullptr;
    // Refreshes the enabled, visible and checked states of the actions.
    void UpdateActions();
    // The node records behind a tree node; null when none.
    TVirtualTreeNodeInfo *NodeInfo(TovVirtualNode *node) const;
    // The tree node of a record path: top-level index, then child indexes.
    TovVirtualNode *NodeAt(const std::vector<int> &path) const;

    // --- page turning and links of the preview
    void LoadView(int start);
    void PreviousPage();
    void NextPage();
    void PreviewLinkClick(bool ctrl, const QString &linkSrc, bool &done);

protected:
    void ScaleChanged(int m, int d) override;
    void FixAlignment() override;
    void HighContrastChanged() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TSRTreeDelegate;

    // --- construction (lxFrame_SearchResultsTree_Display.cpp)
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void WireTree();
    void UpdateStatusFonts();
    void ArrangeStatusBar();
    void UpdateGuideButtons();
    void ShowLoadedEntryCount();

    // --- loads
    void WaitLoaded();
    bool WaitLoaded(int timeoutMs);
    void ResetForLoad();
    void FreeNodeList();
    void InstallRootNodes(TVirtualTreeNodeList list);
    void CompleteVerseGuide(const std::shared_ptr<TVerseGuideJob> &job);
    void SelectFirstModuleNode();
    void ClearReferences(TVirtualTreeNodeList &list, TLXModuleRef module);
    void OpenBookEntry(TVirtualTreeNodeInfo &info, bool ctrlClick, bool cloneOpen, bool forceMain);
    void OpenCommentaryEntry(TVirtualTreeNodeInfo &info, bool ctrlClick, bool cloneOpen, bool forceMain);
    bool OpensInClone(bool ctrlClick, bool cloneOpen) const;
    void RaisePreviewLoaded(TVirtualTreeNodeInfo &info, TPreviewType type, bool forceMain);

    // --- excerpt pages (lxFrame_SearchResultsTree_Excerpts.cpp)
    void LoadCurrentSearchNode();
    void FillCurrentResultEntries();
    void FillPageSelector();
    QString PageItemText(int first, int last) const;
    QString EntryHeading(TExcerpt &excerpt, int position, int32_t entry) const;
    void LoadEntryTexts(std::vector<TExcerpt> &excerpts) const;
    void StartExcerptTasks(const std::shared_ptr<TSRExcerptList> &list);
    void ShowExcerpt(const std::shared_ptr<TSRExcerptList> &list, int i);
    void CancelExcerpts();
    void ComboBoxIndexChange();
    bool CurrentModuleDeleted() const;

    // --- tree behaviour (lxFrame_SearchResultsTree_Display.cpp)
    void TreeMousePressed(QMouseEvent *event);
    void TreeClicked();
    void TreeDoubleClicked();
    void TreeKeyPressed(QKeyEvent *event, bool &handled);
    void TreeShortcut(QKeyEvent *event, bool &handled);
    void TreeCurrentChanged();
    void PopupMenuTreeViewPopup(const QPoint &pos);
    void CopyMatchingEntries();
    void CopySelected();
    void SortBy(bool byBook);
    void OpenInTopicGuide();
    TovVirtualNode *CurrentTreeNode() const;
    void SelectTreeNode(TovVirtualNode *node, bool expand);

    // --- controls
    QSplitter *RzSplitter1 = nullptr;
    QWidget *FTreePane = nullptr;
    QWidget *RzPanel2 = nullptr;
    TovVirtualStringTree *VirtualStringTree = nullptr;
    QComboBox *ComboBoxIndex = nullptr;
    QStatusBar *RzStatusBar = nullptr;
    QToolButton *RzToolButtonVerseGuideSort = nullptr;
    QToolButton *RzToolButtonTVG = nullptr;
    QLabel *RzStatusPaneCount = nullptr;
    // The description, cut to the pane's width with the whole text as its tool tip.
    TElidedLabel *RzStatusPaneDesc = nullptr;
    QMenu *PopupMenuTreeView = nullptr;
    QMenu *PopupMenuHTMLView = nullptr;
    TovStatusPopupMenu *StatusPopupMenuVerseGuide = nullptr;
    TFrameResourceView *FFrameResourceView1 = nullptr;

    // --- state
    const int64_t FFrameID;
    bool FDestroying = false;
    // Verse guide builds started and not yet completed here; while above 0 the tree's events do nothing.
    int FLoadingThreadCount = 0;
    // The newest verse guide build; its completion alone installs nodes.
    std::shared_ptr<TVerseGuideJob> FVerseGuideJob;
    TTreeType FTreeType = ttSearch;
    TVirtualTreeNodeList FRootNodeList;
    std::shared_ptr<TSearchResultStore> FSearchResults;
    TBigSearchNode *FCurrentBigSearchNode = nullptr;
    std::vector<int32_t> FCurrentResultEntries;
    TLXSearchKeysData FActiveKeyData;
    std::shared_ptr<TSRExcerptList> FExcerptList;
    QString FPageDocument;
    TovVirtualNode *FRightClickedNode = nullptr;
    TovVirtualNode *FLastSelectedNode = nullptr;
    bool FClickingTree = false;
    bool FHandlingExpandChange = false;
    bool FFillingPageSelector = false;
    int FVGLow = -1;
    int FVGHigh = -1;
    QString FGTopic;
    bool FGDoLoose = false;
    bool FGDoVeryLoose = false;
    QPointer<QStatusBar> FGStatusBar;
    bool FGHasTopic = false;
    bool FSortedByBook = false;
    bool FAllowSortChange = true;
    std::atomic<int32_t> FLoadedEntryCount{0};
    bool FPreviewMode = false;
    ILXDictViewer *FFrameDictView = nullptr;
    ILXCommentViewer *FFrameCommentView = nullptr;
    QString FPanelCaption;
    QColor FColor_TEXTCOLOR;
    QColor FColor_GRAYCOLOR;
    QColor FColor_CHILDCOUNTCOLOR;
    QColor FColor_MODULESUGGESTCOLOR;
    bool FReloadQueued = false;
};

// Every live frame, in order of creation; the main window refreshes them after display changes. Main thread.
extern std::vector<TFrameSearchResultsTree *> SearchResultsTreeFrames;
// The live frame with that id, or null. Main thread.
TFrameSearchResultsTree *SearchResultsTreeFrameByID(int64_t frameID);
// The pool of excerpt tasks shared by all frames, made on first use.
class QThreadPool;
QThreadPool *ExcerptThreadPool();
// Program exit: cancels every frame's page and waits until no excerpt task and no verse guide build runs any more,
// so that modules can be freed next, or until the deadline has passed: False when work still runs then. Main thread.
bool WaitForSearchResultsTreeWork(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
