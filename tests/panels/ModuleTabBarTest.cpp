// The panels' module tab strip: hiding and showing tabs never moves the selection, only the panel's own selections
// and left clicks change it, a right press never selects, and tabs wrap onto rows that rotate or stay.
#include "panels/lxModuleTabBar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ModuleTabBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *caption : {"KJV", "WEB", "Nave", "StrGrk"})
            Bar.AddModuleTab(QString::fromLatin1(caption));
        Bar.resize(400, 30);
        Bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
    }

    TlxModuleTabBar Bar;
};

TEST_F(ModuleTabBar, ShowingAndHidingNeverMovesTheSelection)
{
    QSignalSpy changes(&Bar, &TlxModuleTabBar::TabChange);
    EXPECT_EQ(Bar.TabIndex(), -1);
    Bar.SetTabIndex(1);
    EXPECT_EQ(changes.count(), 1);
    Bar.SetTabIndex(1);
    EXPECT_EQ(changes.count(), 1);
    // Hiding the selected tab: Qt moves its own current tab, the strip keeps its selection and reports nothing.
    Bar.SetTabVisibleKeepSelection(1, false);
    EXPECT_EQ(Bar.TabIndex(), 1);
    EXPECT_FALSE(Bar.isTabVisible(1));
    Bar.SetTabVisibleKeepSelection(0, false);
    Bar.SetTabVisibleKeepSelection(0, true);
    Bar.SetTabVisibleKeepSelection(1, true);
    EXPECT_EQ(Bar.TabIndex(), 1);
    EXPECT_EQ(Bar.currentIndex(), 1);
    EXPECT_EQ(changes.count(), 1);
    Bar.SetTabIndex(7);
    EXPECT_EQ(Bar.TabIndex(), -1);
    EXPECT_EQ(changes.count(), 2);
}

// In one row and in several rows (the strip two tabs wide, rotating to the selection).
class ModuleTabBarClicks : public ModuleTabBar, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ModuleTabBarClicks, LeftClicksSelectAndRightPressesNever)
{
    if (GetParam()) {
        Bar.SetRowMode(true, true);
        const int width = Bar.TabWidth(2) + Bar.TabWidth(3);
        Bar.resize(width, Bar.heightForWidth(width));
        ASSERT_EQ(Bar.Rows().size(), size_t(2));
    }
    Bar.SetTabIndex(0);
    QSignalSpy changes(&Bar, &TlxModuleTabBar::TabChange);
    QSignalSpy rights(&Bar, &TlxModuleTabBar::RightPressed);
    QTest::mouseClick(&Bar, Qt::RightButton, {}, Bar.TabRect(2).center());
    EXPECT_EQ(Bar.TabIndex(), 0);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(rights.count(), 1);
    EXPECT_EQ(rights[0][0].toInt(), 2);
    EXPECT_FALSE(Bar.DoingRightClick());
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.TabRect(2).center());
    EXPECT_EQ(Bar.TabIndex(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 2);

    // The selected tab hidden: Qt's stand-in current tab is selected by a click although Qt sees no change.
    Bar.SetTabVisibleKeepSelection(2, false);
    const int standIn = Bar.currentIndex();
    ASSERT_NE(standIn, 2);
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.TabRect(standIn).center());
    EXPECT_EQ(Bar.TabIndex(), standIn);
    EXPECT_EQ(changes.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(OneOrSeveralRows, ModuleTabBarClicks, ::testing::Bool());

TEST(ModuleTabBarRows, RowsWrapSkipHiddenTabsAndRotateToTheSelection)
{
    TlxModuleTabBar bar;
    for (int i = 1; i <= 6; ++i)
        bar.AddModuleTab(QStringLiteral("Tab %1").arg(i));
    bar.SetRowMode(true, false);
    const int width = 2 * bar.TabWidth(0) + 1;
    bar.resize(width, bar.heightForWidth(width));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    using TRows = std::vector<std::vector<int>>;
    EXPECT_EQ(bar.Rows(), (TRows{{0, 1}, {2, 3}, {4, 5}}));
    EXPECT_TRUE(bar.hasHeightForWidth());
    EXPECT_EQ(bar.heightForWidth(width), 3 * bar.TabRect(0).height());
    EXPECT_FALSE(bar.usesScrollButtons());
    bar.SetTabVisibleKeepSelection(1, false);
    EXPECT_EQ(bar.Rows(), (TRows{{0, 2}, {3, 4}, {5}}));
    EXPECT_TRUE(bar.TabRect(1).isNull());
    EXPECT_EQ(bar.TabAt(bar.TabRect(4).center()), 4);
    EXPECT_EQ(bar.TabAt(QPoint(width - 1, bar.TabRect(5).center().y())), -1);
    // Static rows stay; rotating rows bring the selected tab's row to the bottom.
    bar.SetTabIndex(3);
    EXPECT_EQ(bar.Rows(), (TRows{{0, 2}, {3, 4}, {5}}));
    bar.SetRowMode(true, true);
    EXPECT_EQ(bar.Rows(), (TRows{{5}, {0, 2}, {3, 4}}));
    EXPECT_EQ(bar.TabRect(3).top(), 2 * bar.TabRect(3).height());
    bar.SetRowMode(false, true);
    EXPECT_EQ(bar.Rows(), (TRows{{0, 2, 3, 4, 5}}));
    EXPECT_FALSE(bar.hasHeightForWidth());
    EXPECT_TRUE(bar.usesScrollButtons());
}

TEST_F(ModuleTabBar, ClearingRemovesTabsColoursAndSelectionSilently)
{
    Bar.SetTabIndex(3);
    Bar.SetTabColor(3, 0x123456);
    EXPECT_EQ(Bar.TabColor(3), 0x123456);
    QSignalSpy changes(&Bar, &TlxModuleTabBar::TabChange);
    Bar.ClearTabs();
    EXPECT_EQ(Bar.count(), 0);
    EXPECT_EQ(Bar.TabIndex(), -1);
    EXPECT_EQ(changes.count(), 0);
    Bar.AddModuleTab(QStringLiteral("KJV"));
    EXPECT_NE(Bar.TabColor(0), 0x123456);
}

// A strip filled while its window is not shown yet, after the window's layout has already measured it empty: once
// shown it takes the height of its tabs. (Qt itself only reports a new size for changes made while it is visible.)
TEST(ModuleTabBarLayout, TabsAddedBeforeShowingGetTheirRoom)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new TlxModuleTabBar(&window);
    layout->addWidget(bar);
    layout->addWidget(new QWidget(&window), 1);
    ASSERT_EQ(window.minimumSizeHint().height(), 0);

    for (const char *caption : {"KJV", "WEB"})
        bar->AddModuleTab(QString::fromLatin1(caption));
    // Asking for a tab's place lays the tabs out while the strip is hidden.
    EXPECT_GT(bar->tabRect(1).width(), 0);
    bar->SetTabVisibleKeepSelection(0, true);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    EXPECT_GT(bar->sizeHint().height(), 0);
    EXPECT_EQ(bar->height(), bar->sizeHint().height());
    EXPECT_TRUE(bar->isVisible());
}

} // namespace
