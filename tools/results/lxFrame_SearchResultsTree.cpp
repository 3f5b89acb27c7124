// The search results tree: its registry, loads, guides, node opening and life cycle.
#include "tools/results/lxFrame_SearchResultsTree.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxVerseListRules.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "tools/results/lxSRGuides.h"
#include "uikit/ovElidedLabel.h"
#include "uikit/ovTimer.h"
#include "uikit/ovVirtualStringTree.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

// A verse guide build: the worker writes its list and count, the main thread takes them in the completion. The
// frame may be gone by then; the job never points at it.
struct TVerseGuideJob
{
    // Any value but 0 asks the build to stop, and CompleteVerseGuide discards the result of a job
    // stopped that way.
    std::atomic<int64_t> Stop{0};
    // The worker fills the list and the count before it sets Finished under the mutex. The main
    // thread must go through WaitLoaded or the completion before it reads them.
    TVirtualTreeNodeList Nodes;
    int Count = 0;
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
};

// The live frames: the constructor adds a frame and the destructor removes it, so a walk over the
// list meets no deleted one.
std::vector<TFrameSearchResultsTree *> SearchResultsTreeFrames;

namespace {
std::map<int64_t, TFrameSearchResultsTree *> &FramesByID()
{
    // Completions look their frame up here by id, so one that arrives after the frame was deleted
    // finds nothing instead of a dead pointer.
    static std::map<int64_t, TFrameSearchResultsTree *> frames;
    return frames;
}

// Ids start at 1 and are not handed out again, so the id of a deleted frame cannot lead to a newer
// one.
std::atomic<int64_t> LastSearchResultsTreeFrameID{0};

// Verse guide builds under way, so that the program's exit can wait for them before modules are freed.
struct TBuildCounter
{
    std::mutex Mutex;
    std::condition_variable Idle;
    int Running = 0;
};
TBuildCounter &VerseGuideBuilds()
{
    static TBuildCounter counter;
    return counter;
}

void RunVerseGuideBuild(const std::shared_ptr<TVerseGuideJob> &job, int first, int last, bool sortByBook)
{
    try {
        // When the program is closing the build is skipped, but the job is still marked finished
        // below, so nobody waits for it in vain.
        if (!AppClosing.load())
            job->Nodes = BuildVerseGuide(first, last, sortByBook, job->Stop, job->Count);
    } catch (const std::exception &error) {
        // The error must not leave the pool task. The job ends with an empty list, and the guide
        // simply shows no nodes.
        qWarning("Verse guide build failed: %s", error.what());
        job->Nodes.clear();
    }
    {
        // Set under the mutex, so a waiter cannot test the flag, miss the change and then sleep
        // through the notification.
        const std::lock_guard<std::mutex> lock(job->Mutex);
        job->Finished = true;
    }
    job->Done.notify_all();
}
} // namespace

TFrameSearchResultsTree *SearchResultsTreeFrameByID(int64_t frameID)
{
    const auto it = FramesByID().find(frameID);
    return it == FramesByID().end() ? nullptr : it->second;
}

QThreadPool *ExcerptThreadPool()
{
    static QThreadPool *pool = [] {
        // A pool apart from the global one, so the excerpts can be waited for without waiting for
        // unrelated tasks. It belongs to the application object, which must exist at the first
        // call.
        auto *made = new QThreadPool(QCoreApplication::instance());
        return made;
    }();
    return pool;
}

bool WaitForSearchResultsTreeWork(QDeadlineTimer deadline)
{
    // Cancelled before the wait, which would otherwise last until the excerpts still queued were
    // made.
    for (TFrameSearchResultsTree *frame : SearchResultsTreeFrames)
        if (const auto list = frame->ExcerptList())
            list->Cancel();
    // (A deadline without a limit has -1 ms left, which the pool reads as no limit.)
    if (!ExcerptThreadPool()->waitForDone(static_cast<int>(deadline.remainingTime())))
        return false;
    TBuildCounter &builds = VerseGuideBuilds();
    std::unique_lock<std::mutex> lock(builds.Mutex);
    const auto idle = [&builds] { return builds.Running == 0; };
    // The -1 of an unlimited deadline would make wait_for give up at once, so this case needs the
    // wait without a time.
    if (deadline.isForever()) {
        builds.Idle.wait(lock, idle);
        return true;
    }
    // Both waits share one deadline, so the time is asked for again: of 500 ms, a pool that took
    // 200 leaves 300 for the builds.
    return builds.Idle.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), idle);
}

TFrameSearchResultsTree::TFrameSearchResultsTree(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), FFrameID(LastSearchResultsTreeFrameID.fetch_add(1) + 1)
{
    CreateControls();
    CreateActions();
    CreateMenus();
    WireTree();
    SetTreeviewFont();
    RzStatusPaneCount->setText(QStringLiteral("0000 Entries"));
    // Entered in the map and the list after the controls are made, so whoever finds the frame
    // there can use them.
    FramesByID()[FFrameID] = this;
    SearchResultsTreeFrames.push_back(this);
    UpdateGuideButtons();
    UpdateStatusFonts();
}

TFrameSearchResultsTree::~TFrameSearchResultsTree()
{
    // Set first, so that a completion or a topic load that comes back during destruction leaves
    // the tree alone.
    FDestroying = true;
    // The build is told to stop but not waited for: the job is shared with the worker, which does
    // not touch the frame.
    if (FVerseGuideJob)
        FVerseGuideJob->Stop.fetch_add(1);
    std::erase(SearchResultsTreeFrames, this);
    CancelExcerpts();
    FRightClickedNode = nullptr;
    FLastSelectedNode = nullptr;
    // From here on a queued completion of this frame finds no entry and does nothing.
    FramesByID().erase(FFrameID);
    // The tree's model refers to the records through its nodes: empty it before the records go.
    VirtualStringTree->Model()->SetRootNodeCount(0);
}

QWidget *TFrameSearchResultsTree::PreviewPane() const
{
    return RzPanel2->parentWidget();
}

QString TFrameSearchResultsTree::Description() const
{
    return RzStatusPaneDesc->text();
}

void TFrameSearchResultsTree::SetDescription(const QString &value)
{
    RzStatusPaneDesc->SetTextWithHint(value);
    ArrangeStatusBar();
}

void TFrameSearchResultsTree::WaitLoaded()
{
    WaitLoaded(-1);
}

bool TFrameSearchResultsTree::WaitLoaded(int timeoutMs)
{
    // The copy keeps the job alive during the wait. What is awaited is the worker's end, not the
    // installing of the nodes, which the main thread does later in CompleteVerseGuide.
    const std::shared_ptr<TVerseGuideJob> job = FVerseGuideJob;
    if (!job)
        return true;
    std::unique_lock<std::mutex> lock(job->Mutex);
    if (timeoutMs < 0) {
        job->Done.wait(lock, [&job] { return job->Finished; });
        return true;
    }
    // False means that the time ran out with the build still going.
    return job->Done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&job] { return job->Finished; });
}

int TFrameSearchResultsTree::LoadedEntryCount()
{
    WaitLoaded();
    // Between the worker's end and the queued completion FLoadedEntryCount is still 0, so the
    // count comes from the job.
    if (FVerseGuideJob && FLoadingThreadCount > 0)
        return FVerseGuideJob->Count;
    return FLoadedEntryCount.load();
}

void TFrameSearchResultsTree::FreeNodeList()
{
    // Both point at tree nodes that the next step removes.
    FRightClickedNode = nullptr;
    FLastSelectedNode = nullptr;
    // The model lets go of its nodes before the records they refer to are freed; the other order
    // would leave it with dead records.
    VirtualStringTree->Model()->SetRootNodeCount(0);
    FRootNodeList.clear();
}

// What every load does first: the page, the current module and the nodes go.
void TFrameSearchResultsTree::ResetForLoad()
{
    CancelExcerpts();
    // Points into the search result store, which the loads replace or drop after this call, so it
    // must not survive.
    FCurrentBigSearchNode = nullptr;
    FCurrentResultEntries.clear();
    FreeNodeList();
    FFrameResourceView1->ClearViewer();
    FPageDocument.clear();
}

void TFrameSearchResultsTree::InstallRootNodes(TVirtualTreeNodeList list)
{
    // The records are in place before the model learns their number, because its nodes refer to
    // them.
    FRootNodeList = std::move(list);
    VirtualStringTree->Model()->SetRootNodeCount(static_cast<int>(FRootNodeList.size()));
}

void TFrameSearchResultsTree::LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults)
{
    WaitLoaded();
    // Held for the whole load, as module pointers and titles are read all the way through.
    const TUserModulesReadGuard lock;
    FTreeType = ttSearch;
    // A store of one module has nothing to choose from, so the tree pane is hidden and the page
    // stands alone.
    FTreePane->setVisible(searchResults && searchResults->Count() > 1);
    PreviewPane()->setVisible(true);
    // -1 stands for no passage; it keeps RebuildGuide from loading a verse guide and gives the
    // viewers no verses to mark.
    FVGLow = FVGHigh = -1;
    FGHasTopic = false;
    ResetForLoad();
    FSearchResults = std::move(searchResults);
    RzStatusPaneCount->clear();
    RzStatusPaneDesc->SetTextWithHint(QString());
    if (FSearchResults) {
        const int32_t count = FSearchResults->ResultCount();
        RzStatusPaneCount->setText(QStringLiteral("%1 matching %2.")
                                       .arg(count)
                                       .arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries")) +
                                   UnreadHitsNote(FSearchResults->UncheckedCount(), FSearchResults->UnshownCount()));
        RzStatusPaneDesc->SetTextWithHint(FSearchResults->SearchString());
        TVirtualTreeNodeList list;
        std::map<QString, TVirtualTreeNodeInfo *> groups;
        for (int i = 0; i < FSearchResults->Count(); ++i) {
            TBigSearchNode *storeNode = FSearchResults->GetResultNodePointer(i);
            // Entries without a hit list or without a module are passed over, as are those with no
            // hits below, so a group appears once it has a module to show.
            if (!storeNode->Matches || !storeNode->Module)
                continue;
            const int hits = static_cast<int>(storeNode->Matches->CountSet());
            if (hits == 0)
                continue;
            QString group;
            QString shortTitle;
            if (TLXBibleModule *bible = storeNode->Module.Bible()) {
                group = QStringLiteral("Bibles");
                shortTitle = bible->ShortTitle();
            } else if (TLXCommentaryModule *commentary = storeNode->Module.Commentary()) {
                group = QStringLiteral("Commentaries");
                shortTitle = commentary->ShortTitle();
            } else {
                group = QStringLiteral("Books");
                shortTitle = storeNode->Module.Library()->ShortTitle();
            }
            // A reference into the map: null when the group is new, and filled in below. The plain
            // pointer stays valid although list may grow, because the record lives on the heap and
            // just its unique_ptr moves.
            TVirtualTreeNodeInfo *&groupNode = groups[group];
            if (!groupNode) {
                auto made = std::make_unique<TVirtualTreeNodeInfo>();
                made->Caption = group;
                made->ShowChildCount = true;
                made->ChildNodeList = std::make_unique<TVirtualTreeNodeList>();
                groupNode = made.get();
                list.push_back(std::move(made));
            }
            auto moduleNode = std::make_unique<TVirtualTreeNodeInfo>();
            moduleNode->Caption = shortTitle;
            moduleNode->ParenCount = hits;
            moduleNode->BigSearchNode = storeNode;
            // The first module with hits supplies the page that LoadCurrentSearchNode shows.
            if (!FCurrentBigSearchNode)
                FCurrentBigSearchNode = storeNode;
            groupNode->ChildNodeList->push_back(std::move(moduleNode));
        }
        InstallRootNodes(std::move(list));
        VirtualStringTree->expandAll();
        // {0, 0} is the first module of the first group. That is the module FCurrentBigSearchNode
        // was set to, since both come from the first one with hits.
        if (!FRootNodeList.empty())
            SelectTreeNode(NodeAt({0, 0}), false);
    }
    LoadCurrentSearchNode();
    if (FTreePane->isVisible())
        TrySetFocus(VirtualStringTree);
    else
        FocusViewer();
    UpdateGuideButtons();
    UpdateActions();
}

void TFrameSearchResultsTree::LoadVerseGuide(int first, int last, const QString &desc, bool sortByBook)
{
    // Counts the loads whose completion has not run; node opening is refused while it is above 0.
    // Two quick loads make it 2, the first completion lowers it to 1 and returns, and the second
    // installs its nodes.
    ++FLoadingThreadCount;
    // The older build is told to stop before it is waited for, which keeps the wait short.
    if (FVerseGuideJob)
        FVerseGuideJob->Stop.fetch_add(1);
    WaitLoaded();
    FSortedByBook = sortByBook;
    FTreeType = ttVerseGuide;
    ResetForLoad();
    SetDescription(desc);
    FSearchResults.reset();
    FLoadedEntryCount = 0;
    FVGLow = first;
    FVGHigh = last;
    FGHasTopic = false;
    FTreePane->setVisible(true);
    PreviewPane()->setVisible(false);
    auto job = std::make_shared<TVerseGuideJob>();
    // Replacing the job makes the older one's completion recognisable as outdated.
    FVerseGuideJob = job;
    {
        // Counted before the task is started, so the wait at program exit cannot see 0 while a
        // build is still queued.
        const std::lock_guard<std::mutex> lock(VerseGuideBuilds().Mutex);
        ++VerseGuideBuilds().Running;
    }
    // A local copy for the lambda; naming the member there would capture the frame itself.
    const int64_t frameID = FFrameID;
    QThreadPool::globalInstance()->start([job, first, last, sortByBook, frameID] {
        RunVerseGuideBuild(job, first, last, sortByBook);
        // The worker never names the frame: the completion finds it by id, on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job, frameID] {
                if (TFrameSearchResultsTree *frame = SearchResultsTreeFrameByID(frameID); frame && !AppClosing)
                    frame->CompleteVerseGuide(job);
            },
            Qt::QueuedConnection);
        TBuildCounter &builds = VerseGuideBuilds();
        {
            const std::lock_guard<std::mutex> lock(builds.Mutex);
            // Lowered after the completion was posted, so a count of 0 means the workers are done
            // with their jobs and have nothing more to post.
            --builds.Running;
        }
        builds.Idle.notify_all();
    });
}

void TFrameSearchResultsTree::CompleteVerseGuide(const std::shared_ptr<TVerseGuideJob> &job)
{
    // Lowered before any early return, or an outdated completion would leave the tree refusing to
    // open nodes for good.
    --FLoadingThreadCount;
    // Nodes are installed for the newest job alone, and not while another load is pending or after
    // a stop was asked for.
    if (FDestroying || FLoadingThreadCount > 0 || job != FVerseGuideJob || job->Stop.load() != 0)
        return;
    FLoadedEntryCount = job->Count;
    TVirtualTreeNodeList nodes = std::move(job->Nodes);
    SortGuideNodes(nodes);
    InstallRootNodes(std::move(nodes));
    ShowLoadedEntryCount();
    UpdateGuideButtons();
    UpdateActions();
}

int TFrameSearchResultsTree::LoadTopicGuide(const QString &topic, const QString &desc, bool sortByBook, bool doLoose,
                                            bool doVeryLoose, QStatusBar *statusBar)
{
    WaitLoaded();
    // Override cursors are stacked, so each way out of this method, the raising one included, has
    // to restore it once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FSortedByBook = sortByBook;
    FTreeType = ttTopicGuide;
    ResetForLoad();
    RzStatusPaneCount->clear();
    SetDescription(desc);
    FSearchResults.reset();
    // Topic, matching flags and status bar are kept so that RebuildGuide can repeat this load.
    FGTopic = topic;
    FGDoLoose = doLoose;
    FGDoVeryLoose = doVeryLoose;
    FGStatusBar = statusBar;
    FGHasTopic = true;
    FTreePane->setVisible(true);
    PreviewPane()->setVisible(false);
    // The build runs on this thread and keeps the event loop from painting, so the emptied tree is
    // drawn now.
    repaint();
    int count = 0;
    int exactMatch = -1;
    const auto status = [statusBar](const QString &text) {
        if (statusBar) {
            statusBar->showMessage(text);
            // Painted at once for the same reason; the progress text would otherwise appear when
            // the build is over.
            statusBar->repaint();
        }
    };
    TVirtualTreeNodeList nodes;
    try {
        nodes = BuildTopicGuide(topic, sortByBook, doLoose, doVeryLoose, status, count, exactMatch);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    if (!FDestroying) {
        SortGuideNodes(nodes);
        InstallRootNodes(std::move(nodes));
        if (exactMatch >= 0 && exactMatch < static_cast<int>(FRootNodeList.size())) {
            TovVirtualNode *node = NodeAt({exactMatch});
            SelectTreeNode(node, true);
            // In preview mode the exact match opens at once. Otherwise it is just remembered, so a
            // lookup does not change the main window, and ReselectNode can open it when the
            // preview is switched on.
            if (FPreviewMode)
                LoadFromNode(node, false, false, false);
            else
                FLastSelectedNode = node;
        } else if (!FRootNodeList.empty()) {
            // Without an exact match the first node is selected but not opened.
            SelectTreeNode(NodeAt({0}), false);
        }
    }
    FLoadedEntryCount = count;
    ShowLoadedEntryCount();
    UpdateGuideButtons();
    UpdateActions();
    QApplication::restoreOverrideCursor();
    if (statusBar)
        statusBar->clearMessage();
    return count;
}

void TFrameSearchResultsTree::RebuildGuide()
{
    // The test for positive verses rules out the -1 that a search load leaves. A tree that shows
    // search results is not rebuilt here.
    if (FTreeType == ttVerseGuide && FVGLow > 0 && FVGHigh > 0)
        LoadVerseGuide(FVGLow, FVGHigh, Description(), FSortedByBook);
    else if (FTreeType == ttTopicGuide && FGHasTopic)
        LoadTopicGuide(FGTopic, Description(), FSortedByBook, FGDoLoose, FGDoVeryLoose, FGStatusBar.data());
}

void TFrameSearchResultsTree::UpdateFontsAndReload()
{
    // Cleared first, so a style change that arrives during the reload can queue another one.
    FReloadQueued = false;
    WaitLoaded();
    SetTreeviewFont();
    // Reloads the page being shown: index 2 starts at entry 2 * ExcerptPageSize. An empty combo
    // box has index -1, which the lower limit turns into the first page.
    if (FTreeType == ttSearch && FSearchResults)
        LoadView(std::max(ComboBoxIndex->currentIndex(), 0) * ExcerptPageSize);
}

void TFrameSearchResultsTree::ClearReferences(TVirtualTreeNodeList &list, TLXModuleRef module)
{
    // Nodes that lose their module stay in the list under a new caption, so the tree's structure
    // and the remembered nodes remain valid.
    ForEachNode(list, [&module](TVirtualTreeNodeInfo &info) {
        bool lost = false;
        if (info.BibleModule && TLXModuleRef(info.BibleModule) == module) {
            info.BibleModule = nullptr;
            lost = true;
        }
        if (info.BookModule && TLXModuleRef(info.BookModule) == module) {
            info.BookModule = nullptr;
            lost = true;
        }
        if (info.CmtyModule && TLXModuleRef(static_cast<TLXDictionaryModule *>(info.CmtyModule)) == module) {
            info.CmtyModule = nullptr;
            lost = true;
        }
        if (lost)
            info.Caption = QStringLiteral("[Deleted]");
    });
}

void TFrameSearchResultsTree::DeletingModule(TLXModuleRef module)
{
    // The worker must be done first, since its node list is changed below.
    WaitLoaded();
    if (FSearchResults) {
        // The store drops the module before the page is loaded again, so the new page does not
        // read from it.
        FSearchResults->NilModuleInResults(module);
        if (FTreeType == ttSearch)
            LoadView(std::max(ComboBoxIndex->currentIndex(), 0) * ExcerptPageSize);
    }
    ClearReferences(FRootNodeList, module);
    // A finished build whose completion is still queued holds nodes too.
    if (FVerseGuideJob)
        ClearReferences(FVerseGuideJob->Nodes, module);
    VirtualStringTree->viewport()->update();
    UpdateActions();
}

void TFrameSearchResultsTree::FocusViewer()
{
    WaitLoaded();
    if (PreviewPane()->isVisible())
        FFrameResourceView1->FocusViewer();
    else
        TrySetFocus(VirtualStringTree);
}

void TFrameSearchResultsTree::FocusSelector()
{
    WaitLoaded();
    if (FTreePane->isVisible())
        TrySetFocus(VirtualStringTree);
    else if (ComboBoxIndex->isVisible())
        TrySetFocus(ComboBoxIndex);
    else
        FocusViewer();
}

void TFrameSearchResultsTree::ReselectNode()
{
    // During a load the remembered node has been cleared and its successors are not installed yet.
    if (FLoadingThreadCount > 0)
        return;
    LoadFromNode(FLastSelectedNode, false, false, false);
}

void TFrameSearchResultsTree::ForceLoadFromSelectedNode(bool ctrlClick)
{
    if (FLoadingThreadCount > 0)
        return;
    // The last argument passes the preview panels by, so the entry opens in the main window or in
    // a clone panel.
    LoadFromNode(FLastSelectedNode, ctrlClick, false, true);
}

bool TFrameSearchResultsTree::HTMLFocused()
{
    WaitLoaded();
    return PreviewPane()->isVisible() && FFrameResourceView1->ViewerFocused();
}

bool TFrameSearchResultsTree::CanCopy()
{
    // Gives up after 10 ms and answers no, so asking whether copying is possible does not freeze
    // the window during a long build.
    if (!WaitLoaded(10))
        return false;
    return FFrameResourceView1->SelectionExists();
}

QString TFrameSearchResultsTree::SelectedText()
{
    WaitLoaded();
    return FFrameResourceView1->SelText();
}

void TFrameSearchResultsTree::ViewAsBibleSearch()
{
    // Needs a Bible as the current module, because the query is handed to the main form as a Bible
    // search in that module.
    if (!FCurrentBigSearchNode || !FCurrentBigSearchNode->Module.Bible() || !FSearchResults || !MainFormIntf)
        return;
    TLXBibleSearchDataStruct searchData;
    searchData.Options = FSearchResults->BibleSearchOptions;
    searchData.Evaluate = FSearchResults->EvaluateString;
    searchData.Text = FSearchResults->SearchString();
    searchData.Bible = FCurrentBigSearchNode->Module.Bible();
    MainFormIntf->ExecuteBibleSearch(searchData);
}

bool TFrameSearchResultsTree::OpensInClone(bool ctrlClick, bool cloneOpen) const
{
    // An explicit clone request wins; Ctrl counts when the setting holds 1.
    return cloneOpen || (ctrlClick && ResourceLinkCtrlClickAction == 1);
}

void TFrameSearchResultsTree::RaisePreviewLoaded(TVirtualTreeNodeInfo &info, TPreviewType type, bool forceMain)
{
    // Not raised for a forced load: the entry went to the main window then, and the preview still
    // shows what it did. The caption has the module on its first line and the entry on its second.
    if (FPreviewMode && OnPreviewLoaded && !forceMain)
        OnPreviewLoaded(this, NodeModuleCaption(info, true) + QStringLiteral("\r\n") + NodeEntryCaption(info, false),
                        type);
}

void TFrameSearchResultsTree::OpenBookEntry(TVirtualTreeNodeInfo &info, bool ctrlClick, bool cloneOpen, bool forceMain)
{
    TLXDictionaryModule *module = info.BookModule;
    // The node may have lost its module to ClearReferences since it was built; a beep then takes
    // the place of opening it.
    if (ModuleIndex(module) < 0) {
        QApplication::beep();
        return;
    }
    int entry = info.EntryNum;
    // A title takes precedence over the stored number and is looked up at the moment of opening.
    // indexOf gives -1 when the book has no such title.
    if (!info.EntryTitle.isEmpty()) {
        entry = static_cast<int>(module->EntryTitles().indexOf(info.EntryTitle));
        if (entry < 0) {
            QApplication::beep();
            return;
        }
    }
    // A node marked NoHighlight passes 0 and 0 instead of the guide's passage; the commentary
    // viewer gets -1 and -1 for the same purpose.
    const int low = info.NoHighlight ? 0 : FVGLow;
    const int high = info.NoHighlight ? 0 : FVGHigh;
    ILXDictViewer *target = nullptr;
    // The target is chosen in this order: a clone panel, the preview panel, the main window's
    // panel. A failed cast leaves it null and nothing is loaded.
    if (OpensInClone(ctrlClick, cloneOpen) && MainFormIntf) {
        ILXDictViewer *mainPanel = MainFormIntf->FrameDict();
        target = dynamic_cast<ILXDictViewer *>(
            MainFormIntf->SpawnClonePanel(dynamic_cast<ILXViewer *>(mainPanel), false, true));
    } else if (FPreviewMode && FFrameDictView && !forceMain) {
        target = FFrameDictView;
    } else if (MainFormIntf) {
        target = MainFormIntf->FrameDict();
    }
    if (target)
        target->SetDictAndEntry(module, entry, low, high);
    RaisePreviewLoaded(info, ptDict, forceMain);
}

void TFrameSearchResultsTree::OpenCommentaryEntry(TVirtualTreeNodeInfo &info, bool ctrlClick, bool cloneOpen,
                                                  bool forceMain)
{
    // The commentary viewer takes the module by its index, so the index is both the test that the
    // module is still there and the argument for the call below.
    const int moduleIndex = ModuleIndex(static_cast<TLXDictionaryModule *>(info.CmtyModule));
    if (moduleIndex < 0) {
        QApplication::beep();
        return;
    }
    const int low = info.NoHighlight ? -1 : FVGLow;
    const int high = info.NoHighlight ? -1 : FVGHigh;
    ILXCommentViewer *target = nullptr;
    if (OpensInClone(ctrlClick, cloneOpen) && MainFormIntf) {
        ILXCommentViewer *mainPanel = MainFormIntf->FrameComment();
        target = dynamic_cast<ILXCommentViewer *>(
            MainFormIntf->SpawnClonePanel(dynamic_cast<ILXViewer *>(mainPanel), false, true));
    } else if (FPreviewMode && FFrameCommentView && !forceMain) {
        target = FFrameCommentView;
    } else if (MainFormIntf) {
        target = MainFormIntf->FrameComment();
    }
    if (target)
        target->LoadModuleAndEntryByVerse0(moduleIndex, info.EntryNum, false, low, high, -1, true);
    RaisePreviewLoaded(info, ptCommentary, forceMain);
}

void TFrameSearchResultsTree::LoadFromNode(TovVirtualNode *node, bool ctrlClick, bool cloneOpen, bool forceMain)
{
    if (FLoadingThreadCount > 0)
        return;
    // Remembered before the checks below, so ReselectNode and the caption link return to this node
    // whatever it turns out to hold.
    FLastSelectedNode = node;
    TVirtualTreeNodeInfo *info = NodeInfo(node);
    if (!info)
        return;
    // Taken before the record's module pointers are read and held until the viewer has been given
    // the module.
    const TUserModulesReadGuard lock;
    if (info->BigSearchNode) {
        // Choosing the module already shown does nothing, so its page is not loaded again.
        if (info->BigSearchNode != FCurrentBigSearchNode) {
            FCurrentBigSearchNode = info->BigSearchNode;
            LoadCurrentSearchNode();
            UpdateActions();
        }
        return;
    }
    if (!ShowingGuideTree() || info->BibleModule)
        return;
    if (info->BookModule) {
        OpenBookEntry(*info, ctrlClick, cloneOpen, forceMain);
    } else if (info->CmtyModule) {
        OpenCommentaryEntry(*info, ctrlClick, cloneOpen, forceMain);
    } else if (FPreviewMode && OnPreviewLoaded) {
        // A node without a module, such as a heading, empties the preview instead of leaving the
        // previous entry there.
        OnPreviewLoaded(this, QString(), ptBlank);
    }
}

void TFrameSearchResultsTree::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    // Style and palette changes can come in a burst. The flag folds them into one reload, which
    // runs from the event loop once the present event has been handled.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !FReloadQueued) {
        FReloadQueued = true;
        QMetaObject::invokeMethod(this, &TFrameSearchResultsTree::UpdateFontsAndReload, Qt::QueuedConnection);
    }
}
