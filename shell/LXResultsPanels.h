// The results panels of the main window: the "Search Results" docking control with its empty-panel text, run-time
// results docking controls, and the verse-list panel and results tree they hold.
#pragma once

#include "panels/lxFrame_VerseListView.h"
#include "shell/LXVerseLists.h"
#include "tools/results/lxFrame_SearchResultsTree.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QDockWidget;
class QLabel;
class QListWidget;
class QMainWindow;

// The docking key of the main results panel.
extern const char *const ResultsPanelKey;

// The placeholder of the empty main results panel, painted with its caption.
class TEmptyResultsPanel : public QWidget
{
public:
    explicit TEmptyResultsPanel(QWidget *parent);
    static QString Caption();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A caption with every ampersand doubled, as docking captions show ampersands.
QString DoubledAmpersands(const QString &caption);

// The results docking controls on the main window's docking site. Main thread only.
class TLXResultsPanels : public ILXResultsHost
{
public:
    // Creates the main results panel ("Search Results", hidden until a result arrives) on the site.
    explicit TLXResultsPanels(QMainWindow *dockingSite);
    ~TLXResultsPanels() override;
    TLXResultsPanels(const TLXResultsPanels &) = delete;
    TLXResultsPanels &operator=(const TLXResultsPanels &) = delete;

    // Places a new run-time results docking control; unset: docked at the right of the site, tabbed with the main
    // results panel when that is docked.
    std::function<void(QDockWidget *dockingControl, bool noDock)> PlaceResultsDockingControl;
    // The main window's maximised-panel restore and its idle focus request.
    std::function<void()> OnRestoreMaximizedPanel;
    std::function<void(QDockWidget *dockingControl)> OnFocusResultsOnIdle;
    // The Bible new verse-list panels start with (the Bible panel's current one); null: the reference Bible.
    std::function<TLXBibleModule *()> CurrentBible;

    // The main window's list of verse-list panels changed or the current one moved.
    std::function<void()> OnVerseListsChanged;
    // While set, closing a results panel frees nothing (the layout code rearranges the panels).
    bool IgnorePanelHideDestroy = false;

    QDockWidget *MainResultsPanel() const;
    // The close action of a results docking control: the main results panel frees its content and takes a tabbed
    // neighbour's (True: nothing moved in, it may hide); a run-time panel is released (False).
    bool CloseExecute(QDockWidget *dockingControl);
    // The frame the docking control holds, or null.
    static QWidget *FrameOf(QDockWidget *dockingControl);
    static TFrameVerseListView *FindVerseListPanel(QDockWidget *dockingControl);
    static TFrameSearchResultsTree *FindResultsTree(QDockWidget *dockingControl);
    static bool IsVerseGuideTree(const TFrameSearchResultsTree *tree);
    TFrameVerseListView *ActiveVerseListView() const { return FActiveVerseList.data(); }
    // The main results panel without content shows its empty-panel text.
    bool MainResultsPanelFree() const;
    QDockWidget *ActiveSearchPanel() const;
    ILXResultsTreePanel *ActiveVerseGuide();
    // The current verse-list panel scrolled to the verse; False without one or when it does not hold the verse.
    bool SyncActiveVerseList(int verse);
    // The docking control became the active one: a verse list or results tree it holds becomes current, and so does
    // the control itself as results panel when it holds one (or is the main results panel).
    void ActivatePanel(QDockWidget *dockingControl);
    // For rebuilding a layout: takes the verse list or results tree out of a results docking control (detached and
    // hidden; null when it holds none), puts one into a control, and forgets the current panels.
    QWidget *TakeFrame(QDockWidget *dockingControl);
    void PutFrame(QWidget *frame, QDockWidget *dockingControl);
    void ForgetActivePanels();

    // ILXResultsHost
    ILXVerseListPanel *ActiveVerseList() override { return FActiveVerseList.data(); }
    ILXVerseListPanel *NewVerseListPanel(const QString &caption) override;
    ILXResultsTreePanel *ActiveResultsTree() override { return FActiveResultsTree.data(); }
    ILXResultsTreePanel *NewResultsTreePanel(const QString &caption, bool isVerseGuide, bool noDock,
                                             bool reuse) override;
    QDockWidget *DockingControlOf(QWidget *control) override;
    void RestoreMaximizedPanel() override;
    void FocusResultsOnIdle(QDockWidget *dockingControl) override;

private:
    QDockWidget *CreateResultsDockingControl(const QString &caption, bool reuse, bool noDock);
    void Install(QWidget *frame, QDockWidget *dockingControl);
    bool CloseMainResultsPanel();
    static void FreeFrame(QWidget *frame);
    static constexpr const char *VerseGuideProperty = "lxVerseGuidePanel";

    QMainWindow *FSite;
    QPointer<QDockWidget> FMainResults;
    TEmptyResultsPanel *FEmptyText = nullptr;
    QPointer<QDockWidget> FActiveSearchPanel;
    QPointer<TFrameVerseListView> FActiveVerseList;
    QPointer<TFrameSearchResultsTree> FActiveResultsTree;
    QPointer<TFrameSearchResultsTree> FActiveVerseGuide;
    // Names frames of both kinds; incremented before each use.
    std::atomic<int64_t> FNextResultPanelNum{0};
};
