// The results panels of the main window: the "Search Results" docking control with its empty-panel text, run-time
// results docking controls, and the verse-list panel and results tree they hold.
#pragma once

#include "contracts/lxIntf_Viewer.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "shell/LXVerseLists.h"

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
class TFrameResourceView;

// The docking key of the main results panel.
extern const char *const ResultsPanelKey;

// A verse list shown as a verse-list page in the program's resource view.
class TFrameVerseListView : public QWidget, public ILXViewer, public ILXVerseListPanel
{
    Q_OBJECT

public:
    explicit TFrameVerseListView(QWidget *parent = nullptr);
    ~TFrameVerseListView() override;

    // ILXViewer
    bool ContainsControl(const QWidget *control) const override;
    void ShowAllTabs() override {}
    void ShowFavoriteTabs() override {}
    void InitTabHints() override {}
    void DoEdit() override {}
    void FocusViewer() override;
    TLXModuleRef GetCurrentViewerModule() const override { return FBible; }

    // ILXVerseListPanel
    QWidget *PanelWidget() override { return this; }
    TLXBibleModule *Bible() const override { return FBible; }
    void SetBible(TLXBibleModule *value) override;
    TLXBibleModule *CompareBible() const override { return FCompareBible; }
    void SetCompareBible(TLXBibleModule *value) override;
    void LoadVerseList(const TVerseList &vl, const QString &description, int tskRedLink) override;
    void LoadVerseList(const TVerseList &vl, const QString &description, const TLXBibleSearchDataStruct &searchData,
                       bool barGraphVisible, bool drawBreaks, int tskRedLink) override;
    QString PanelCaption() const override { return FPanelCaption; }
    void SetPanelCaption(const QString &value) override { FPanelCaption = value; }

    // Scrolls to the verse and marks it; False when the list does not hold it.
    bool SyncToVerse(int verse, bool animateHighlightOut);
    // Shows the list again with the current verse-list display settings (font, colours, margin sources), keeping
    // the scroll position when asked.
    void Reload(bool saveScrollPos);
    const TVerseList &Verses() const { return FVerses; }
    QString Description() const;
    TFrameResourceView *View() const { return FView; }
    // The keys of the search whose hits the list shows (none for a plain list).
    const TLXSearchKeysData &SearchKeys() const { return FSearchKeys; }

private:
    TFrameResourceView *FView;
    QLabel *FDescription;
    TLXBibleModule *FBible = nullptr;
    TLXBibleModule *FCompareBible = nullptr;
    // The verses shown and, for a proximity search, the last verse of each one's range (0: the verse alone).
    TVerseList FVerses;
    TVerseList FProxRanges;
    TLXSearchKeysData FSearchKeys;
    QString FPanelCaption;
};

// A results tree: the description of a library search result, Verse Guide or Topic Guide, and one line per searched
// module with hits ("MHCC: 187"); its tree of entries comes with the results tools.
class TFrameSearchResultsTree : public QWidget, public ILXResultsTreePanel
{
    Q_OBJECT

public:
    TFrameSearchResultsTree(bool isVerseGuide, QWidget *parent = nullptr);

    QWidget *PanelWidget() override { return this; }
    void LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults) override;
    void SetDescription(const QString &value) override;
    QString Description() const;
    QString PanelCaption() const override { return FPanelCaption; }
    void SetPanelCaption(const QString &value) override { FPanelCaption = value; }
    bool IsVerseGuide() const { return FIsVerseGuide; }
    TSearchResultStore *SearchResults() const { return FSearchResults.get(); }
    // The module lines, top to bottom.
    QStringList NodeLines() const;

private:
    QLabel *FDescription;
    QListWidget *FNodes;
    QString FPanelCaption;
    bool FIsVerseGuide;
    std::shared_ptr<TSearchResultStore> FSearchResults;
};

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

    QDockWidget *MainResultsPanel() const;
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

    QMainWindow *FSite;
    QPointer<QDockWidget> FMainResults;
    QLabel *FEmptyText = nullptr;
    QPointer<QDockWidget> FActiveSearchPanel;
    QPointer<TFrameVerseListView> FActiveVerseList;
    QPointer<TFrameSearchResultsTree> FActiveResultsTree;
    QPointer<TFrameSearchResultsTree> FActiveVerseGuide;
    // Names frames of both kinds; incremented before each use.
    std::atomic<int64_t> FNextResultPanelNum{0};
};
