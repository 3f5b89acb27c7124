// The grid drop-down of books and chapters and its tool button.
#include "panels/lxGridMenuPopup.h"

#include "uikit/ovPopupFormBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Space between the left edge of an item and its text, beyond the item margin.
constexpr int TextIndent = 5;
// Room for the drop-down arrow of the button.
constexpr int ArrowWidth = 12;

} // namespace

TlxGridMenuPopup::TlxGridMenuPopup(QWidget *owner) : QWidget(owner, Qt::Popup)
{
    // A click on the button that opened the popup closes it and must not open it again at once.
    setAttribute(Qt::WA_NoMouseReplay);
    // Without tracking, Qt sends move events only while a button is held, and the hot item would
    // not follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// The current tag survives, so a refilled menu frames the same item again if its tag returns.
void TlxGridMenuPopup::Clear()
{
    FItems.clear();
    FHotIndex = -1;
    FLaidOut = false;
    update();
}

void TlxGridMenuPopup::AddItem(const QString &Caption, int Tag, TlxGridBreak Break)
{
    FItems.push_back({Caption, Tag, Break, QRect()});
    FLaidOut = false;
}

QString TlxGridMenuPopup::ItemCaption(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Caption : QString();
}

int TlxGridMenuPopup::ItemTag(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Tag : -1;
}

int TlxGridMenuPopup::IndexOfTag(int Tag) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Tag == Tag)
            return i;
    return -1;
}

void TlxGridMenuPopup::SetCurrentTag(int Tag)
{
    FCurrentTag = Tag;
    update();
}

// The break of item 0 is not counted, as that item opens column 0 anyway. Breaks gbNone, gbNone,
// gbColumn, gbNone, gbBarColumn give columns 0, 0, 1, 1, 2.
int TlxGridMenuPopup::ItemColumn(int Index) const
{
    int column = 0;
    for (int i = 1; i <= Index && i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Break != gbNone)
            ++column;
    return Index >= 0 && Index < Count() ? column : -1;
}

int TlxGridMenuPopup::ColumnCount() const
{
    return FItems.empty() ? 0 : ItemColumn(Count() - 1) + 1;
}

QRect TlxGridMenuPopup::ItemRect(int Index) const
{
    // The const_cast lets a const query trigger the delayed layout, which changes only values
    // derived from the items.
    const_cast<TlxGridMenuPopup *>(this)->Layout();
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Rect : QRect();
}

int TlxGridMenuPopup::ItemMargin() const
{
    const int styled = style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
    return styled > 0 ? styled : 4;
}

// The width is odd so that the line has equal room on both sides: a margin of 4 gives 9, with 4
// pixels on each side.
int TlxGridMenuPopup::BarWidth() const
{
    return 2 * ItemMargin() + 1;
}

// Computes rectangles, bars and total size once, until Clear or AddItem resets FLaidOut.
// Coordinates start at 1 to leave a pixel for the border.
void TlxGridMenuPopup::Layout()
{
    if (FLaidOut)
        return;
    FLaidOut = true;
    FBars.clear();
    const QFontMetrics metrics(font());
    const int margin = ItemMargin();
    const int itemHeight = metrics.height() + 2 * margin;
    int x = 1;
    int maxBottom = 1;
    size_t columnStart = 0;
    // Lays out the column from columnStart to end (exclusive) at x, and returns its width.
    const auto placeColumn = [&](size_t end) {
        int width = 0;
        for (size_t i = columnStart; i < end; ++i)
            width = std::max(width, metrics.horizontalAdvance(FItems[i].Caption) + 2 * margin + TextIndent);
        int y = 1;
        for (size_t i = columnStart; i < end; ++i) {
            FItems[i].Rect = QRect(x, y, width, itemHeight);
            y += itemHeight;
        }
        maxBottom = std::max(maxBottom, y);
        return width;
    };
    // The index runs one past the last item so that the final column is placed too. With five
    // items and breaks at 2 and 4, columns end at 2, 4 and 5; an empty menu places none.
    for (size_t i = 1; i <= FItems.size(); ++i) {
        if (i < FItems.size() && FItems[i].Break == gbNone)
            continue;
        x += placeColumn(i);
        columnStart = i;
        if (i < FItems.size() && FItems[i].Break == gbBarColumn) {
            // With a margin of 4 and x at 61, the bar is drawn at 65 and the next column starts at
            // 70.
            FBars.push_back(x + BarWidth() / 2);
            x += BarWidth();
        }
    }
    FContentSize = QSize(x + 1, maxBottom + 1);
}

QSize TlxGridMenuPopup::sizeHint() const
{
    const_cast<TlxGridMenuPopup *>(this)->Layout();
    return FContentSize;
}

// Gives -1 on the border, on a bar and in the space under a short column.
int TlxGridMenuPopup::IndexAt(const QPoint &Pos) const
{
    for (int i = 0; i < Count(); ++i)
        if (ItemRect(i).contains(Pos))
            return i;
    return -1;
}

void TlxGridMenuPopup::SetHotIndex(int Index)
{
    if (Index == FHotIndex)
        return;
    FHotIndex = Index;
    update();
}

void TlxGridMenuPopup::PopupAt(QWidget *Anchor)
{
    Layout();
    const QRect anchor(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size());
    QScreen *screen = Anchor->screen() ? Anchor->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    const TovPopupPlacement place = TovPopupForm_Base::PlacePopup(anchor, workArea, FContentSize, true);
    // The keyboard starts from the current item; if no item has that tag, none is hot.
    FHotIndex = IndexOfTag(FCurrentTag);
    setGeometry(place.Bounds);
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

// Order matters: hiding the visible popup runs hideEvent at once, which emits Closed, and a slot
// there may clear the items. So the tag is copied first, and ItemClicked follows Closed.
void TlxGridMenuPopup::ChooseItem(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    const int tag = FItems[static_cast<size_t>(Index)].Tag;
    hide();
    Q_EMIT ItemClicked(tag);
}

void TlxGridMenuPopup::paintEvent(QPaintEvent *)
{
    Layout();
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (const int bar : FBars)
        painter.drawLine(bar, 2, bar, height() - 3);
    const int margin = ItemMargin();
    for (int i = 0; i < Count(); ++i) {
        const TItem &item = FItems[static_cast<size_t>(i)];
        const bool hot = i == FHotIndex;
        const QColor text = pal.color(hot ? QPalette::HighlightedText : QPalette::Text);
        // The highlight is filled before the frame and the caption, or it would cover them.
        if (hot)
            painter.fillRect(item.Rect, pal.color(QPalette::Highlight));
        if (item.Tag == FCurrentTag) {
            painter.setPen(text);
            painter.drawRect(item.Rect.adjusted(0, 0, -1, -1));
        }
        painter.setPen(text);
        // Layout added these same margins and the indent to the widest caption, so that caption
        // fits exactly.
        const QRect textRect = item.Rect.adjusted(margin + TextIndent, 0, -margin, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.Caption);
    }
}

void TlxGridMenuPopup::mouseMoveEvent(QMouseEvent *event)
{
    SetHotIndex(IndexAt(event->position().toPoint()));
}

void TlxGridMenuPopup::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of the press that opened the popup lands outside it; a press outside closes it already.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ChooseItem(IndexAt(event->position().toPoint()));
}

// With nothing hot, starts at the first item. Otherwise the strict comparison keeps the upper of
// two equally near items. From the fifth row, a neighbouring column of three rows yields its
// third; beyond the outer columns no item matches and the result is -1.
int TlxGridMenuPopup::NeighbourInColumn(int Step) const
{
    if (FHotIndex < 0)
        return Count() > 0 ? 0 : -1;
    const int column = ItemColumn(FHotIndex) + Step;
    const int y = ItemRect(FHotIndex).center().y();
    int best = -1;
    for (int i = 0; i < Count(); ++i) {
        if (ItemColumn(i) != column)
            continue;
        if (best < 0 || std::abs(ItemRect(i).center().y() - y) < std::abs(ItemRect(best).center().y() - y))
            best = i;
    }
    return best;
}

void TlxGridMenuPopup::keyPressEvent(QKeyEvent *event)
{
    const int last = Count() - 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        ChooseItem(FHotIndex);
        break;
    case Qt::Key_Down:
        // Moves in item order, so from the bottom of a column it goes to the top of the next, and
        // from the last item to the first. With nothing hot, -1 + 1 gives the first.
        SetHotIndex(FHotIndex < last ? FHotIndex + 1 : 0);
        break;
    case Qt::Key_Up:
        SetHotIndex(FHotIndex > 0 ? FHotIndex - 1 : last);
        break;
    case Qt::Key_Home:
        SetHotIndex(last >= 0 ? 0 : -1);
        break;
    case Qt::Key_End:
        SetHotIndex(last);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = NeighbourInColumn(event->key() == Qt::Key_Left ? -1 : 1);
        if (next >= 0)
            SetHotIndex(next);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void TlxGridMenuPopup::leaveEvent(QEvent *)
{
    // Also drops an item chosen by keyboard, so Enter then does nothing, as ChooseItem ignores -1.
    SetHotIndex(-1);
}

// Closed is emitted here rather than where the popup is hidden, so Escape, a pick and a click
// outside all report it.
void TlxGridMenuPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT Closed();
}

// --- the button

TlxGridMenuButton::TlxGridMenuButton(QWidget *parent) : QToolButton(parent), FPopup(new TlxGridMenuPopup(this))
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::pressed, this, &TlxGridMenuButton::OpenPopup);
    // OpenPopup holds the button down by hand; this undoes it however the popup was closed.
    connect(FPopup, &TlxGridMenuPopup::Closed, this, [this] {
        setDown(false);
        update();
    });
}

void TlxGridMenuButton::OpenPopup()
{
    // The signal precedes the count, so an owner connected directly can fill the menu in its slot.
    // It is sent at each opening, and AddItem appends, so a refill needs Clear first.
    Q_EMIT AboutToPopup();
    if (FPopup->Count() == 0)
        return;
    setDown(true);
    FPopup->PopupAt(this);
}

QSize TlxGridMenuButton::sizeHint() const
{
    const QSize base = QToolButton::sizeHint();
    return {base.width() + ArrowWidth, base.height()};
}

void TlxGridMenuButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (FPopup->isVisible())
        option.state |= QStyle::State_Sunken;
    option.rect = rect();
    // The text is centred in the room left of the arrow.
    painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    const QRect textRect = rect().adjusted(2, 0, -ArrowWidth, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow box is 8 by 7 pixels, leaving 4 free at the right; in a button 24 high it begins
    // at y 9.
    arrow.rect = QRect(width() - ArrowWidth, height() / 2 - 3, ArrowWidth - 4, 7);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}
