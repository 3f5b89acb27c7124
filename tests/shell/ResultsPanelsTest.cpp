// The results docking controls: the "Search Results" panel and its empty-panel text, reuse of the free main panel,
// new panels for further results, closing the main panel (a tabbed neighbour moves in), closing a run-time panel,
// captions with ampersands.
#include "shell/LXResultsPanels.h"

#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXDockTitleBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

// Checks how TLXResultsPanels hands out docking panels for results. A result takes the main panel
// when that is free and otherwise gets a new dock, except that a verse guide gives up the main
// panel to a verse list. Closing the main panel empties or refills it, while closing a run-time
// panel destroys it. The tests find a result's dock through DockingControlOf and watch lifetimes
// with QPointer, which turns null when its object dies. Docks are deleted later through an event,
// which a test must deliver before it checks that they have gone.
class ResultsPanelsTest : public ::testing::Test
{
protected:
    // This program hosts no browser (the whole program's tests show the pages): the frames' views make none.
    static void SetUpTestSuite() { TFrameResourceView::KillBrowsersForever(); }

    ResultsPanelsTest()
    {
        Site.setCentralWidget(new QWidget(&Site));
        Results = std::make_unique<TLXResultsPanels>(&Site);
    }

    // Looks the widget up by object name below the main panel on each call, and gives null if no
    // child has that name. The other tests use the result without a check.
    QWidget *EmptyText() const
    {
        return Results->MainResultsPanel()->findChild<QWidget *>(QStringLiteral("RzPanelEmptySearchPanel"));
    }

    // The order matters: members are destroyed in reverse, so Results goes while the window
    // holding its panels still stands.
    QMainWindow Site;
    std::unique_ptr<TLXResultsPanels> Results;
};

} // namespace

TEST_F(ResultsPanelsTest, MainPanelStartsEmptyWithItsText)
{
    QDockWidget *main = Results->MainResultsPanel();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Search Results"));
    EXPECT_EQ(main->objectName(), QString::fromLatin1(ResultsPanelKey));
    ASSERT_NE(EmptyText(), nullptr);
    EXPECT_EQ(TEmptyResultsPanel::Caption(), QStringLiteral("Search results will appear here."));
    EXPECT_TRUE(Results->MainResultsPanelFree());
    // The main panel counts as the active one even while it holds no result.
    EXPECT_EQ(Results->ActiveSearchPanel(), main);
}

TEST_F(ResultsPanelsTest, FirstResultTakesTheFreeMainPanelAndTheNextOneANewPanel)
{
    ILXResultsTreePanel *first = Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    QDockWidget *main = Results->MainResultsPanel();
    EXPECT_EQ(Results->DockingControlOf(first->PanelWidget()), main);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("grace [MHCC]"));
    EXPECT_TRUE(EmptyText()->isHidden());
    EXPECT_FALSE(Results->MainResultsPanelFree());
    EXPECT_EQ(Results->ActiveResultsTree(), first);
    EXPECT_TRUE(first->PanelWidget()->objectName().startsWith(QStringLiteral("FrameSearchResultsTree")));

    // The first flag sorts the result: true makes it the active verse guide, false the active
    // results tree.
    ILXResultsTreePanel *guide =
        Results->NewResultsTreePanel(QStringLiteral("Verse Guide: John 3:16"), true, false, true);
    QDockWidget *second = Results->DockingControlOf(guide->PanelWidget());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, main);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Verse Guide: John 3:16"));
    EXPECT_EQ(Results->ActiveVerseGuide(), guide);
    // The two kinds are tracked apart. The guide becomes the active panel, yet the earlier tree
    // remains the active tree.
    EXPECT_EQ(Results->ActiveResultsTree(), first);
    EXPECT_EQ(Results->ActiveSearchPanel(), second);
    // Frames share a name prefix but need distinct object names.
    EXPECT_NE(first->PanelWidget()->objectName(), guide->PanelWidget()->objectName());
}

TEST_F(ResultsPanelsTest, PanelThatMustNotBeReusedIsAlwaysNew)
{
    // The main panel is free at this point and would normally be taken. With the last two flags
    // turned round, the result gets a floating dock and the main panel stays free.
    ILXResultsTreePanel *tree = Results->NewResultsTreePanel(QStringLiteral("Verse Guide"), true, true, false);
    QDockWidget *dock = Results->DockingControlOf(tree->PanelWidget());
    EXPECT_NE(dock, Results->MainResultsPanel());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(Results->MainResultsPanelFree());
}

TEST_F(ResultsPanelsTest, ClosingTheMainPanelFreesItsContentForTheNextResult)
{
    ILXResultsTreePanel *tree = Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    // Held in a QPointer because closing the panel destroys the frame; a plain pointer could not
    // show that.
    QPointer<QWidget> frame = tree->PanelWidget();
    Results->MainResultsPanel()->close();
    EXPECT_EQ(Results->MainResultsPanel()->windowTitle(), QStringLiteral("Search Results"));
    EXPECT_FALSE(EmptyText()->isHidden());
    EXPECT_TRUE(Results->MainResultsPanelFree());
    EXPECT_TRUE(Results->MainResultsPanel()->isHidden());
    // Already null without any events being delivered, so the content is deleted during the close.
    // The panel itself survives, hidden and with its first caption.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(Results->ActiveResultsTree(), nullptr);
    ILXResultsTreePanel *next = Results->NewResultsTreePanel(QStringLiteral("love [KJV]"), false, false, true);
    EXPECT_EQ(Results->DockingControlOf(next->PanelWidget()), Results->MainResultsPanel());
}

TEST_F(ResultsPanelsTest, ClosingTheMainPanelTakesInATabbedNeighbour)
{
    ILXResultsTreePanel *first = Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    QPointer<QWidget> firstFrame = first->PanelWidget();
    // The main panel is taken by the first result, so this list gets a dock of its own, the
    // neighbour that moves in later.
    ILXVerseListPanel *list = Results->NewVerseListPanel(QStringLiteral("love [KJV]"));
    QPointer<QWidget> listFrame = list->PanelWidget();
    QPointer<QDockWidget> neighbour = Results->DockingControlOf(listFrame);
    ASSERT_NE(neighbour.data(), Results->MainResultsPanel());
    Results->MainResultsPanel()->close();
    // No event loop runs in this test, so deleteLater would have no effect; this call delivers the
    // pending deletions by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstFrame.isNull());
    ASSERT_FALSE(listFrame.isNull());
    // The list's frame is moved, not rebuilt: the same widget now sits in the main panel, its
    // former dock is gone, and the active list is the same object as before.
    EXPECT_EQ(Results->DockingControlOf(listFrame), Results->MainResultsPanel());
    EXPECT_EQ(Results->MainResultsPanel()->windowTitle(), QStringLiteral("love [KJV]"));
    EXPECT_FALSE(Results->MainResultsPanel()->isHidden());
    EXPECT_TRUE(neighbour.isNull());
    EXPECT_EQ(Results->ActiveVerseList(), list);
}

TEST_F(ResultsPanelsTest, ClosingARunTimePanelReleasesItAndItsFrame)
{
    Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    ILXVerseListPanel *list = Results->NewVerseListPanel(QStringLiteral("Faith & Works"));
    QPointer<QWidget> frame = list->PanelWidget();
    QPointer<QDockWidget> dock = Results->DockingControlOf(frame);
    // Docking captions show ampersands as they are: doubled for the tab, drawn once.
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Faith && Works"));
    EXPECT_EQ(DockCaptionText(dock->windowTitle()), QStringLiteral("Faith & Works"));
    EXPECT_EQ(Results->ActiveSearchPanel(), dock.data());
    dock->close();
    // The frame goes during the close, but the dock only when its deferred deletion is delivered
    // on the next line.
    EXPECT_TRUE(frame.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dock.isNull());
    EXPECT_EQ(Results->ActiveVerseList(), nullptr);
    // With the run-time panel gone, the main panel becomes active again.
    EXPECT_EQ(Results->ActiveSearchPanel(), Results->MainResultsPanel());
}

// A results tree keeps the main panel when another result arrives, but a verse guide has to make
// way for a verse list. The guide is not closed: it moves to a new dock with its caption and stays
// the active guide.
TEST_F(ResultsPanelsTest, NewResultTakesTheMainPanelFromAVerseGuide)
{
    ILXResultsTreePanel *guide =
        Results->NewResultsTreePanel(QStringLiteral("Verse Guide: John 3:16"), true, false, true);
    QDockWidget *main = Results->MainResultsPanel();
    ASSERT_EQ(Results->DockingControlOf(guide->PanelWidget()), main);
    ILXVerseListPanel *list = Results->NewVerseListPanel(QStringLiteral("love [KJV]"));
    EXPECT_EQ(Results->DockingControlOf(list->PanelWidget()), main);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("love [KJV]"));
    // Asked for again after the move, because the guide's dock is no longer the one found above.
    QDockWidget *guideDock = Results->DockingControlOf(guide->PanelWidget());
    ASSERT_NE(guideDock, main);
    EXPECT_EQ(guideDock->windowTitle(), QStringLiteral("Verse Guide: John 3:16"));
    EXPECT_EQ(Results->ActiveVerseGuide(), guide);
}
