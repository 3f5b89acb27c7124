// The menu grid's arrow keys: Left and Right keep the row in the column beside, or take that column's last item when
// it is shorter.
#include "uikit/lxMenuGrid.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Three columns: items 0-4, 5-9 and 10-11 (the last one two rows long).
std::vector<TlxMenuGrid::TItem> ThreeColumns()
{
    std::vector<TlxMenuGrid::TItem> items;
    for (int i = 0; i < 12; ++i)
        items.push_back({QStringLiteral("Item %1").arg(i), i == 5 || i == 10, i == 10});
    return items;
}

} // namespace

TEST(MenuGrid, LeftAndRightKeepTheRow)
{
    TlxMenuGrid grid;
    grid.SetItems(ThreeColumns());
    ASSERT_EQ(grid.ItemRect(7).top(), grid.ItemRect(2).top());
    ASSERT_GT(grid.ItemRect(7).left(), grid.ItemRect(2).left());
    grid.SetCurrentItem(2);
    QSignalSpy chosen(&grid, &TlxMenuGrid::ItemChosen);
    struct TStep
    {
        Qt::Key Key;
        int Item;
    };
    // Right keeps row 2; the short last column gives its last item; Left goes back along row 1; the first column has
    // nothing on its left.
    const TStep steps[] = {{Qt::Key_Right, 7}, {Qt::Key_Right, 11}, {Qt::Key_Right, 11},
                           {Qt::Key_Left, 6},  {Qt::Key_Left, 1},   {Qt::Key_Left, 1}};
    for (const TStep &step : steps) {
        QTest::keyClick(&grid, step.Key);
        QTest::keyClick(&grid, Qt::Key_Return);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.takeFirst().front().toInt(), step.Item) << (step.Key == Qt::Key_Right ? "Right" : "Left");
    }
}

// The hint of the item under the pointer is its tool tip.
TEST(MenuGrid, ItemHintIsItsToolTip)
{
    TlxMenuGrid grid;
    std::vector<TlxMenuGrid::TItem> items = ThreeColumns();
    items[7].Hint = QStringLiteral("Copy John 1:1-8 to clipboard");
    grid.SetItems(std::move(items));
    grid.show();
    const QPoint inside = grid.ItemRect(7).center();
    QHelpEvent help(QEvent::ToolTip, inside, grid.mapToGlobal(inside));
    QCoreApplication::sendEvent(&grid, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Copy John 1:1-8 to clipboard"));
}
