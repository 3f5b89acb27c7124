// The results docking controls: the "Search Results" panel and its empty-panel text, reuse of the free main panel,
// new panels for further results, and closing the main panel.
#include "shell/LXResultsPanels.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

class ResultsPanelsTest : public ::testing::Test
{
protected:
    ResultsPanelsTest()
    {
        Site.setCentralWidget(new QWidget(&Site));
        Results = std::make_unique<TLXResultsPanels>(&Site);
    }

    QLabel *EmptyText() const
    {
        return Results->MainResultsPanel()->findChild<QLabel *>(QStringLiteral("RzPanelEmptySearchPanel"));
    }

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
    EXPECT_EQ(EmptyText()->text(), QStringLiteral("Search results will appear here."));
    EXPECT_TRUE(Results->MainResultsPanelFree());
    EXPECT_EQ(Results->ActiveSearchPanel(), main);
}

TEST_F(ResultsPanelsTest, FirstResultTakesTheFreeMainPanelAndTheNextOneANewPanel)
{
    Site.show();
    ILXResultsTreePanel *first = Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    QDockWidget *main = Results->MainResultsPanel();
    EXPECT_EQ(Results->DockingControlOf(first->PanelWidget()), main);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("grace [MHCC]"));
    EXPECT_TRUE(EmptyText()->isHidden());
    EXPECT_FALSE(Results->MainResultsPanelFree());
    EXPECT_EQ(Results->ActiveResultsTree(), first);
    EXPECT_TRUE(first->PanelWidget()->objectName().startsWith(QStringLiteral("FrameSearchResultsTree")));

    ILXResultsTreePanel *guide =
        Results->NewResultsTreePanel(QStringLiteral("Verse Guide: John 3:16"), true, false, true);
    QDockWidget *second = Results->DockingControlOf(guide->PanelWidget());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, main);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Verse Guide: John 3:16"));
    EXPECT_EQ(Results->ActiveVerseGuide(), guide);
    EXPECT_EQ(Results->ActiveResultsTree(), first);
    EXPECT_EQ(Results->ActiveSearchPanel(), second);
    EXPECT_NE(first->PanelWidget()->objectName(), guide->PanelWidget()->objectName());
}

TEST_F(ResultsPanelsTest, PanelThatMustNotBeReusedIsAlwaysNew)
{
    ILXResultsTreePanel *tree = Results->NewResultsTreePanel(QStringLiteral("Verse Guide"), true, true, false);
    QDockWidget *dock = Results->DockingControlOf(tree->PanelWidget());
    EXPECT_NE(dock, Results->MainResultsPanel());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(Results->MainResultsPanelFree());
}

TEST_F(ResultsPanelsTest, ClosingTheMainPanelFreesItsContentForTheNextResult)
{
    Site.show();
    ILXResultsTreePanel *tree = Results->NewResultsTreePanel(QStringLiteral("grace [MHCC]"), false, false, true);
    QPointer<QWidget> frame = tree->PanelWidget();
    Results->MainResultsPanel()->close();
    EXPECT_EQ(Results->MainResultsPanel()->windowTitle(), QStringLiteral("Search Results"));
    EXPECT_FALSE(EmptyText()->isHidden());
    EXPECT_TRUE(Results->MainResultsPanelFree());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(Results->ActiveResultsTree(), nullptr);
    ILXResultsTreePanel *next = Results->NewResultsTreePanel(QStringLiteral("love [KJV]"), false, false, true);
    EXPECT_EQ(Results->DockingControlOf(next->PanelWidget()), Results->MainResultsPanel());
}
