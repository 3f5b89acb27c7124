// The panels' module tab strip: hiding and showing tabs never moves the selection, only the panel's own selections
// and left clicks change it, and a right press never selects.
#include "panels/lxModuleTabBar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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

TEST_F(ModuleTabBar, LeftClicksSelectAndRightPressesNever)
{
    Bar.SetTabIndex(0);
    QSignalSpy changes(&Bar, &TlxModuleTabBar::TabChange);
    QSignalSpy rights(&Bar, &TlxModuleTabBar::RightPressed);
    QTest::mouseClick(&Bar, Qt::RightButton, {}, Bar.tabRect(2).center());
    EXPECT_EQ(Bar.TabIndex(), 0);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(rights.count(), 1);
    EXPECT_EQ(rights[0][0].toInt(), 2);
    EXPECT_FALSE(Bar.DoingRightClick());
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.tabRect(2).center());
    EXPECT_EQ(Bar.TabIndex(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 2);

    // The selected tab hidden: Qt's stand-in current tab is selected by a click although Qt sees no change.
    Bar.SetTabVisibleKeepSelection(2, false);
    const int standIn = Bar.currentIndex();
    ASSERT_NE(standIn, 2);
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.tabRect(standIn).center());
    EXPECT_EQ(Bar.TabIndex(), standIn);
    EXPECT_EQ(changes.count(), 2);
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
