// A grid of captions for drop-down menus.
#include "uikit/lxMenuGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Lays captions out in columns, paints them, and turns a mouse release or a key into one
// ItemChosen signal. SetItems stores the items and has Layout compute the rectangles, bar
// positions and total size that painting, hit testing and the arrow keys all rely on. Mouse and
// keyboard share FHotItem, the highlighted item, while FCurrentItem marks the framed one. SetItems
// clears both, so SetCurrentItem has to come after it.
constexpr int ItemPaddingX = 8;
constexpr int ItemPaddingY = 3;
constexpr int BarWidth = 7;

} // namespace

TlxMenuGrid::TlxMenuGrid(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TlxMenuGrid::SetItems(std::vector<TItem> items)
{
    FItems = std::move(items);
    FCurrentItem = -1;
    FHotItem = -1;
    Layout();
    updateGeometry();
    update();
}

void TlxMenuGrid::SetCurrentItem(int index)
{
    FCurrentItem = index >= 0 && index < static_cast<int>(FItems.size()) ? index : -1;
    FHotItem = FCurrentItem;
    update();
}

// Places columns from left to right. Say rows are 22 high, a first column of three items is 56
// wide and a second of two is 70 wide with a bar: the bar line is at 56 + 3 = 59, the second
// column starts at 63, and the size is 133 x 66.
void TlxMenuGrid::Layout()
{
    const QFontMetrics metrics(font());
    const int rowHeight = std::max(metrics.height() + 2 * ItemPaddingY, MinItemSize.height());
    // Columns: runs of items between breaks, each as wide as its widest caption.
    FRects.assign(FItems.size(), QRect());
    FBarX.clear();
    int x = 0;
    int maxRows = 0;
    size_t start = 0;
    while (start < FItems.size()) {
        // Starting one past the first item means a break on that item itself opens no empty
        // column.
        size_t end = start + 1;
        while (end < FItems.size() && !FItems[end].ColumnBreak)
            ++end;
        if (start > 0 && FItems[start].Bar) {
            FBarX.push_back(x + BarWidth / 2);
            x += BarWidth;
        }
        int width = 0;
        for (size_t i = start; i < end; ++i)
            width =
                std::max({width, metrics.horizontalAdvance(FItems[i].Caption) + 2 * ItemPaddingX, MinItemSize.width()});
        for (size_t i = start; i < end; ++i)
            FRects[i] = QRect(x, static_cast<int>(i - start) * rowHeight, width, rowHeight);
        maxRows = std::max(maxRows, static_cast<int>(end - start));
        x += width;
        start = end;
    }
    FSize = QSize(x, maxRows * rowHeight);
}

QSize TlxMenuGrid::sizeHint() const
{
    return FSize;
}

// Bars and the space below a short column belong to no item and give -1.
int TlxMenuGrid::ItemAt(const QPoint &pos) const
{
    for (size_t i = 0; i < FRects.size(); ++i)
        if (FRects[i].contains(pos))
            return static_cast<int>(i);
    return -1;
}

QRect TlxMenuGrid::ItemRect(int index) const
{
    return index >= 0 && index < static_cast<int>(FRects.size()) ? FRects[static_cast<size_t>(index)] : QRect();
}

bool TlxMenuGrid::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int index = ItemAt(help->pos());
    const QString hint = index >= 0 ? FItems[static_cast<size_t>(index)].Hint : QString();
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, this, ItemRect(index));
    return true;
}

void TlxMenuGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Mid));
    for (const int barX : FBarX)
        painter.drawLine(barX, 0, barX, height());
    for (size_t i = 0; i < FItems.size(); ++i) {
        const QRect r = FRects[i];
        const bool hot = static_cast<int>(i) == FHotItem && FItems[i].Enabled;
        if (hot)
            painter.fillRect(r, pal.color(QPalette::Highlight));
        // A callback that returns true has drawn the item completely; on false the frame and
        // caption follow as usual. The highlight is already filled by then, and save and restore
        // keep its pen or font changes from reaching later items.
        if (PaintItem) {
            painter.save();
            const bool painted = PaintItem(painter, static_cast<int>(i), r, hot);
            painter.restore();
            if (painted)
                continue;
        }
        if (static_cast<int>(i) == FCurrentItem) {
            painter.setPen(pal.color(QPalette::Text));
            // A one-pixel outline extends a pixel beyond the rectangle at the right and bottom,
            // hence the -1.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter.setPen(pal.color(!FItems[i].Enabled ? QPalette::Disabled : QPalette::Active,
                                 hot ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(r.adjusted(ItemPaddingX, 0, -ItemPaddingX, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         FItems[i].Caption);
    }
}

void TlxMenuGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int hot = ItemAt(event->position().toPoint());
    if (hot != FHotItem) {
        FHotItem = hot;
        update();
    }
}

void TlxMenuGrid::leaveEvent(QEvent *)
{
    FHotItem = -1;
    update();
}

void TlxMenuGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Choose(ItemAt(event->position().toPoint()));
}

// Keys start from the highlighted item, else the current one, else item 0. Down and Up follow item
// order, so they run on from the foot of one column to the head of the next and stop at both ends.
// They can land on a disabled item, which shows no highlight and which Choose ignores.
void TlxMenuGrid::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(FItems.size());
    int hot = FHotItem < 0 ? std::max(FCurrentItem, 0) : FHotItem;
    switch (event->key()) {
    case Qt::Key_Down:
        hot = std::min(hot + 1, count - 1);
        break;
    case Qt::Key_Up:
        hot = std::max(hot - 1, 0);
        break;
    case Qt::Key_Right:
    case Qt::Key_Left:
        hot = SameRowInNextColumn(hot, event->key() == Qt::Key_Right);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Choose(hot);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    FHotItem = hot;
    update();
}

// Columns are recognised by their left edge. With items 0 to 2 in one column and 3 and 4 in the
// next, Right from 2 gives 4, the lowest row there is, and Left from 4 gives 1. In an outermost
// column the index comes back unchanged.
int TlxMenuGrid::SameRowInNextColumn(int index, bool right) const
{
    const int count = static_cast<int>(FRects.size());
    const QRect from = ItemRect(index);
    const int step = right ? 1 : -1;
    int column = index + step;
    while (column >= 0 && column < count && FRects[static_cast<size_t>(column)].left() == from.left())
        column += step;
    if (column < 0 || column >= count)
        return index;
    // The items of that column, from the one met first; the last one at or above the row wins.
    const int left = FRects[static_cast<size_t>(column)].left();
    int found = -1;
    for (int i = column; i >= 0 && i < count && FRects[static_cast<size_t>(i)].left() == left; i += step)
        if (FRects[static_cast<size_t>(i)].top() <= from.top() &&
            (found < 0 || FRects[static_cast<size_t>(i)].top() > FRects[static_cast<size_t>(found)].top()))
            found = i;
    return found >= 0 ? found : column;
}

// An index of -1 or a disabled item is ignored and leaves the menu open.
void TlxMenuGrid::Choose(int index)
{
    if (index < 0 || index >= static_cast<int>(FItems.size()) || !FItems[static_cast<size_t>(index)].Enabled)
        return;
    // Close the whole menu chain first: the choice may open windows of its own.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *menu = qobject_cast<QMenu *>(w))
            menu->close();
    Q_EMIT ItemChosen(index);
}

// The menu owns the action and the action owns the grid, so the returned pointer is for connecting
// ItemChosen or setting PaintItem, not for deleting. Items are set before the action is added, so
// sizeHint is already right when the menu lays itself out.
TlxMenuGrid *TlxMenuGrid::AddToMenu(QMenu *menu, std::vector<TItem> items, int currentItem)
{
    auto *grid = new TlxMenuGrid(menu);
    grid->SetItems(std::move(items));
    grid->SetCurrentItem(currentItem);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    return grid;
}
