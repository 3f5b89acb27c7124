// What the category buttons do for the user: scrolling, the mouse, keys, focus and hints, dragging buttons and
// categories, and in-place editing of captions.
#include "uikit/ovCategoryButtonsFork.h"

#include "uikit/PngImageList.h"
#include "uikit/ovCategoryButtonsFork_Rects.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QDrag>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPanGesture>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using CategoryButtonRects::Bottom;
using CategoryButtonRects::LTRB;
using CategoryButtonRects::Right;

namespace {

// Marks drags that started in a control of this kind. The data under it is the address of the
// control as decimal text, which IsOurDrag compares to tell its own drags from those of another
// instance.
const QString DragMimeType = QStringLiteral("application/x-lectrix-category-buttons");

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Scrolling

void TovCategoryButtons::ApplyScrollCode(int scrollCode, int pos)
{
    // Positions count steps of FScrollSize pixels, not pixels. Each branch keeps the new position
    // between 0 and FScrollBarMax, and an unknown code leaves it as it is.
    int next = FScrollBarPos;
    switch (scrollCode) {
    case scLineUp:
        if (next > 0)
            --next;
        break;
    case scLineDown:
        if (next < FScrollBarMax)
            ++next;
        break;
    // Near an end the page is cut short: from position 3 with a page of 5, this gives 0 and not
    // -2.
    case scPageUp:
        next = std::max(next - FPageAmount, 0);
        break;
    case scPageDown:
        next = std::min(next + FPageAmount, FScrollBarMax);
        break;
    case scPosition:
    case scTrack:
        // Kept inside the range: a position beyond it would scroll past the content.
        next = std::clamp(pos, 0, FScrollBarMax);
        break;
    case scTop:
        next = 0;
        break;
    case scBottom:
        next = FScrollBarMax;
        break;
    default:
        break;
    }
    // A step against either end changes nothing, so it neither touches the scroll bar nor
    // repaints.
    if (next == FScrollBarPos)
        return;
    FScrollBarPos = next;
    {
        // The flag marks the change of the bar as the control's own while setValue runs.
        // FScrollBarPos already holds the new position by then, so whatever reacts to the bar sees
        // both in agreement. The guard lowers the flag however the block is left.
        FSettingScrollBar = true;
        const auto done = qScopeGuard([this] { FSettingScrollBar = false; });
        (FButtonFlow == cbfVertical ? verticalScrollBar() : horizontalScrollBar())->setValue(next);
    }
    // Paints at once instead of queueing an update, so each step is on screen before the caller
    // goes on.
    viewport()->repaint();
}

// Takes r in client pixels and looks only at the axis of the flow. It turns the missing distance
// into whole scroll steps and hands the new position to ApplyScrollCode. A null rectangle scrolls
// nothing.
void TovCategoryButtons::ScrollRectIntoView(const QRect &r, bool makeFirst)
{
    if (r.isNull())
        return;
    const bool vertical = FButtonFlow == cbfVertical;
    const int start = vertical ? r.top() : r.left();
    const int end = vertical ? Bottom(r) : Right(r);
    const int client = vertical ? viewport()->height() : viewport()->width();
    // Turns pixels into steps. When rounding up, a remainder of 3 pixels or less is let go: with a
    // step of 24, 50 pixels give 2 steps and 52 give 3.
    const auto steps = [this](int a, bool roundUp) {
        return a / FScrollSize + (roundUp && std::abs(a % FScrollSize) > 3 ? 1 : 0);
    };
    if (start < 0) {
        // The start lies before the view, so scroll back far enough to show it, but not past
        // position 0. A start of -30 with a step of 24 gives 2 steps.
        const int k = std::min(steps(-start, true), FScrollBarPos);
        ApplyScrollCode(scPosition, FScrollBarPos - k);
    } else if (start > client || end > client) {
        // With makeFirst, or when the rectangle is longer than the view, its start moves to the
        // front, rounded down so that it is not scrolled out. Otherwise just enough is scrolled to
        // show the end. For a view of 100, a rectangle from 110 to 134 and a step of 24, that is 4
        // steps against 2.
        const int k = makeFirst || end - start > client ? steps(start, false) : steps(end - client, true);
        ApplyScrollCode(scPosition, std::min(FScrollBarPos + k, FScrollBarMax));
    }
}

void TovCategoryButtons::ScrollIntoView(TBaseItem *item)
{
    // The buttons of a collapsed category are hidden, so its category stands in for them. Because
    // item itself is replaced, the type checks below then take the category branch.
    if (auto *button = dynamic_cast<TButtonItem *>(item)) {
        if (button->Category()->Collapsed())
            item = button->Category();
    }
    QRect r;
    if (auto *button = dynamic_cast<TButtonItem *>(item))
        r = GetButtonRect(button);
    else if (auto *category = dynamic_cast<TButtonCategory *>(item))
        r = GetCategoryRect(category, false);
    else
        return;
    ScrollRectIntoView(r, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse, keys, focus, hints

void TovCategoryButtons::SetHotButton(TButtonItem *button, bool notify)
{
    // Mouse moves arrive here constantly. Without this return each of them would repaint and emit
    // the signal again for the same button.
    if (button == FHotButton)
        return;
    TButtonItem *old = FHotButton;
    FHotButton = button;
    // FHotButton is already the new one, so both repaints show the new state. Either pointer may
    // be null, as when the mouse comes from or goes to an empty place.
    UpdateButton(old);
    UpdateButton(button);
    // The wheel and the keyboard clear the hot button with notify false, so listeners hear only of
    // changes made by the mouse moving or leaving.
    if (notify)
        NotifyHotButton();
}

void TovCategoryButtons::NotifyHotButton()
{
    Q_EMIT HotButtonChanged(FHotButton);
}

void TovCategoryButtons::mousePressEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    FDragStarted = false;
    TButtonCategory *category = GetCategoryAt(p.x(), p.y());
    FDownButton = GetButtonAt(p.x(), p.y(), category);
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (FDownButton) {
        SetSelectedItem(FDownButton);
        // A press on a button arms the drag even when reordering is off; mouseMoveEvent checks
        // ReorderAllowed before it starts one. A category is armed only when reordering is
        // allowed.
        FDragButton = FDownButton;
        FDragStartPos = p;
        UpdateButton(FDownButton);
    } else if (category) {
        SetSelectedItem(category);
        if (ReorderAllowed()) {
            FDragCategory = category;
            FDragStartPos = p;
        }
    }
}

void TovCategoryButtons::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    const int threshold = QApplication::startDragDistance();
    // The distance is measured on each axis by itself. With a drag distance of 10, a move of 6 by
    // 6 does not start a drag, but one of 10 by 0 does.
    if (ReorderAllowed() && (FDragButton || FDragCategory) && event->buttons().testFlag(Qt::LeftButton) &&
        (std::abs(p.x() - FDragStartPos.x()) >= threshold || std::abs(p.y() - FDragStartPos.y()) >= threshold)) {
        // StartButtonDrag blocks until the drag is over, so all the state has to be set before it.
        // The start point moves to the present position because the hot spot of the drag picture
        // is computed from it, and FDownButton is cleared so that the button no longer counts as
        // pressed.
        FDragStartPos = p;
        FDownButton = nullptr;
        SetHotButton(nullptr, true);
        FDragStarted = true;
        StartButtonDrag();
        return;
    }
    SetHotButton(GetButtonAt(p.x(), p.y()), true);
}

void TovCategoryButtons::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Lowers the flag on both ways out, so a release that ends a drag is swallowed once and the
    // next click works normally.
    const auto reset = qScopeGuard([this] { FDragStarted = false; });
    if (FDragStarted)
        return;
    const QPoint p = event->position().toPoint();
    // The press is copied and the fields are cleared before anything is clicked, so a click
    // handler that calls back into the control finds no button down and no drag armed.
    TButtonItem *pressed = FDownButton;
    FDownButton = nullptr;
    FDragButton = nullptr;
    FDragCategory = nullptr;
    UpdateButton(pressed);
    // A click needs the press and the release on the same button; sliding off it before letting go
    // cancels the click.
    if (pressed && pressed == GetButtonAt(p.x(), p.y())) {
        SetSelectedItem(pressed);
        // A category toggles only when it has buttons and the release falls inside its button
        // rectangle.
        ItemClicked(pressed);
    } else if (TButtonCategory *category = GetCategoryAt(p.x(), p.y());
               category && category->Items().Count() > 0 && GetCategoryRect(category, true).contains(p)) {
        category->SetCollapsed(!category->Collapsed());
    }
    // Sent for each left release that does not end a drag, even when it hit neither a button nor a
    // category.
    Q_EMIT Click();
}

void TovCategoryButtons::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    SetHotButton(nullptr, true);
}

// Exactly one route is taken for a button: its own OnClick, else its linked action, else the
// ButtonClicked signal. A listener of ButtonClicked therefore hears nothing of buttons that have a
// handler or an action.
void TovCategoryButtons::ItemClicked(TBaseItem *item)
{
    if (auto *button = dynamic_cast<TButtonItem *>(item)) {
        if (button->OnClick)
            button->OnClick(this);
        else if (button->Action())
            button->Action()->trigger();
        else
            Q_EMIT ButtonClicked(button);
        return;
    }
    if (auto *category = dynamic_cast<TButtonCategory *>(item))
        Q_EMIT CategoryClicked(category);
}

void TovCategoryButtons::wheelEvent(QWheelEvent *event)
{
    // Accepted in every case, even when nothing moves, so that the wheel does not go on to scroll
    // a parent widget.
    event->accept();
    SetHotButton(nullptr, false);
    const bool up = event->angleDelta().y() > 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Plain means none of Shift, Ctrl and Alt and no mouse button held. It scrolls one step per
    // event, whatever the angle, while Ctrl scrolls a page.
    const bool plain =
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && event->buttons() == Qt::NoButton;
    if (FScrollBarMax > 0 && plain) {
        ApplyScrollCode(up ? scLineUp : scLineDown);
    } else if (FScrollBarMax > 0 && modifiers.testFlag(Qt::ControlModifier)) {
        ApplyScrollCode(up ? scPageUp : scPageDown);
    } else if (modifiers.testFlag(Qt::ShiftModifier)) {
        if (TButtonItem *next = NextButtonAcross(FSelectedItem, !up))
            SetSelectedItem(next);
    }
}

// The number of buttons side by side in a category. In vertical flow it is the same for the whole
// control, while in horizontal flow it follows from the category's own width: 80 pixels with
// buttons of 24 give 3. It is at least 1, so it can serve as a step. The starting position of 0 is
// enough because only the width is used.
int TovCategoryButtons::ColumnsOf(const TButtonCategory *category) const
{
    if (FButtonFlow == cbfVertical)
        return ColumnCount();
    QRect cb, bb;
    GetCategoryBounds(category, 0, cb, bb);
    return std::max(cb.width() / FButtonWidth, 1);
}

// Finds the item to go to from the selected item, or from the focused one when nothing is
// selected. A step of 0 or less means one row, which is how Up and Down call it. It selects
// nothing itself; a null result means there is nowhere to go.
TBaseItem *TovCategoryButtons::NavigateItem(bool forward, int step)
{
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    TButtonCategories &categories = *FButtonCategories;
    if (!current)
        return categories.Items(0);
    auto *button = dynamic_cast<TButtonItem *>(current);
    TButtonCategory *c = button ? button->Category() : static_cast<TButtonCategory *>(current);
    const int ci = categories.IndexOf(c);
    if (button) {
        if (!c->Collapsed()) {
            // With 3 columns and 7 buttons, Down goes from index 2 to 5. From 5 it would need 8,
            // which does not exist, so the next category is taken. Up from index 1 finds no
            // sibling either and lands on the button's own category.
            const int places = step <= 0 ? ColumnsOf(c) : step;
            if (TBaseItem *r = forward ? button->NextSibling(places) : button->PreviousSibling(places))
                return r;
        }
        return forward ? categories.Items(ci + 1) : c;
    }
    // From a category, forward enters its first button when it is expanded and otherwise skips to
    // the next category. Backward does the reverse and enters the previous category at its last
    // button.
    if (forward) {
        if (!c->Collapsed() && c->Items().Count() > 0)
            return c->Items().Items(0);
        return categories.Items(ci + 1);
    }
    TButtonCategory *previous = categories.Items(ci - 1);
    if (previous && !previous->Collapsed() && previous->Items().Count() > 0)
        return previous->Items().Items(previous->Items().Count() - 1);
    return previous;
}

// Works in content pixels along the vertical axis: one view height is added to or taken from the
// top of the current item, and the category and button at that place are looked up.
TBaseItem *TovCategoryButtons::PageTarget(bool down)
{
    int d = down ? viewport()->height() : -viewport()->height();
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    if (current)
        d += ScrollOffset() + GetButtonRect(current).top();
    TButtonCategories &categories = *FButtonCategories;
    if (categories.Count() == 0)
        return nullptr;
    d = std::max(d, 0);
    // A target beyond the content is pulled back to one pixel inside the last category, because
    // the search below needs a category that ends after d.
    const int last = categories.Items(categories.Count() - 1)->FEnd;
    if (d > last)
        d = last - 1;
    TButtonCategory *c = nullptr;
    for (int i = 0; i < categories.Count(); ++i) {
        // Categories without buttons are passed over, so the target is in the first category with
        // buttons that ends after d.
        if (categories.Items(i)->Items().Count() > 0 && categories.Items(i)->FEnd > d) {
            c = categories.Items(i);
            break;
        }
    }
    if (!c)
        return nullptr;
    QRect cb, bb;
    GetCategoryBounds(c, c->FStart, cb, bb);
    // A place in the caption band above the buttons selects the category, as does any place in a
    // collapsed one.
    if (c->Collapsed() || d < bb.top())
        return c;
    const int b = std::max(0, d - bb.top() + 1);
    int index = ColumnCount() * (b / FButtonHeight) + (b % FButtonHeight != 0 ? 1 : 0);
    // Keeps the index on an existing button, for example when the last row is not full.
    index = std::clamp(index, 0, c->Items().Count() - 1);
    return c->Items().Items(index);
}

// Walks through buttons only and never stops at a category. At the end of one category it goes on
// to the nearest expanded one with buttons, and it returns null when there is none or when item is
// not a button.
TButtonItem *TovCategoryButtons::NextButtonAcross(TBaseItem *item, bool forward) const
{
    auto *button = dynamic_cast<TButtonItem *>(item);
    if (!button)
        return nullptr;
    if (auto *next = static_cast<TButtonItem *>(forward ? button->NextSibling() : button->PreviousSibling()))
        return next;
    const TButtonCategories &categories = *FButtonCategories;
    const int ci = categories.IndexOf(button->Category());
    for (int i = ci + (forward ? 1 : -1); i >= 0 && i < categories.Count(); i += forward ? 1 : -1) {
        TButtonCategory *c = categories.Items(i);
        if (!c->Collapsed() && c->Items().Count() > 0)
            return c->Items().Items(forward ? 0 : c->Items().Count() - 1);
    }
    return nullptr;
}

void TovCategoryButtons::keyPressEvent(QKeyEvent *event)
{
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    auto *button = dynamic_cast<TButtonItem *>(current);
    auto *category = dynamic_cast<TButtonCategory *>(current);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    // The navigation keys only fill in target; the selection changes in one place after the
    // switch. Keys count as handled unless a case says otherwise, and unhandled ones go to the
    // base class.
    TBaseItem *target = nullptr;
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (IsEditing()) {
            FinishEdit(false);
        } else if (button) {
            // Expands the category first, since the selected button may be hidden in a collapsed
            // one.
            button->Category()->SetCollapsed(false);
            SetSelectedItem(button);
            ItemClicked(button);
        }
        break;
    case Qt::Key_Escape:
        if (IsEditing())
            FinishEdit(true);
        else
            handled = false;
        break;
    case Qt::Key_PageUp:
        target = PageTarget(false);
        break;
    case Qt::Key_PageDown:
        target = PageTarget(true);
        break;
    case Qt::Key_End:
        // With no categories the index is -1, and the test for null then leaves the target empty.
        if (TButtonCategory *last = FButtonCategories->Items(FButtonCategories->Count() - 1)) {
            target = !last->Collapsed() && last->Items().Count() > 0
                         ? static_cast<TBaseItem *>(last->Items().Items(last->Items().Count() - 1))
                         : last;
        }
        break;
    case Qt::Key_Home:
        target = FButtonCategories->Items(0);
        break;
    case Qt::Key_Left:
        if (button) {
            if (ctrl && !button->Category()->Collapsed())
                button->Category()->SetCollapsed(true);
            else
                target = ColumnsOf(button->Category()) == 1 ? static_cast<TBaseItem *>(button->Category())
                                                            : NavigateItem(false, 1);
        } else if (category) {
            if (category->Collapsed()) {
                target = NavigateItem(false, 1);
            } else {
                category->SetCollapsed(true);
                target = category;
            }
        }
        break;
    case Qt::Key_Up:
        target = NavigateItem(false, 0);
        break;
    case Qt::Key_Right:
        if (button) {
            if (ctrl && button->Category()->Collapsed())
                button->Category()->SetCollapsed(false);
            else
                target = NavigateItem(true, 1);
        } else if (category) {
            if (category->Collapsed())
                category->SetCollapsed(false);
            else
                target = NavigateItem(true, 1);
        }
        break;
    case Qt::Key_Down:
        target = NavigateItem(true, 0);
        break;
    case Qt::Key_Asterisk:
        // Only the star of the keypad expands everything; the one on the main keys is passed on.
        // Plus and minus below follow the same rule and act only when a category is current.
        handled = keypad;
        if (keypad) {
            for (int i = 0; i < FButtonCategories->Count(); ++i)
                FButtonCategories->Items(i)->SetCollapsed(false);
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        handled = keypad;
        if (keypad && category)
            category->SetCollapsed(event->key() == Qt::Key_Minus);
        break;
    default:
        handled = false;
        break;
    }
    if (target) {
        SetHotButton(nullptr, false);
        SetSelectedItem(target);
    }
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TovCategoryButtons::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateButton(FFocusedItem);
}

void TovCategoryButtons::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // While the control is being destroyed its items may be going away, so the focused one is not
    // touched.
    if (!FDestroying)
        UpdateButton(FFocusedItem);
    // Editing ends with confirmation when the focus goes elsewhere than the editor.
    if (IsEditing() && QApplication::focusWidget() != FInplaceEdit)
        FinishEdit(false);
}

bool TovCategoryButtons::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        ShowHint(static_cast<QHelpEvent *>(event)->pos());
        return true;
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pan = static_cast<QPanGesture *>(gestures->gesture(Qt::PanGesture))) {
            gestures->accept(pan);
            const QPoint at = pan->hotSpot().toPoint();
            if (pan->state() == Qt::GestureStarted) {
                FPanPoint = at;
            } else if (pan->state() == Qt::GestureUpdated) {
                // One step per pan event, whatever its distance.
                ApplyScrollCode(at.y() - FPanPoint.y() <= 0 ? scLineDown : scLineUp);
                // The reference point follows the finger, so each event is compared with the one
                // before and reversing direction takes effect at once. Moving up, or not at all
                // vertically, scrolls down.
                FPanPoint = at;
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A press on the control outside the editor ends editing with confirmation.
        if (IsEditing())
            FinishEdit(false);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TovCategoryButtons::event(QEvent *event)
{
    // Accepting the override makes Qt deliver Enter and Escape as ordinary key presses. Otherwise
    // a shortcut of the window could take them before the edit is confirmed or cancelled.
    if (event->type() == QEvent::ShortcutOverride && IsEditing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TovCategoryButtons::ShowHint(const QPoint &point)
{
    TButtonCategory *category = GetCategoryAt(point.x(), point.y());
    TButtonItem *button = GetButtonAt(point.x(), point.y(), category);
    bool handled = false;
    QString text;
    // The handler is asked first, even when the point hits nothing. Its text stands only if it
    // sets handled; otherwise the text of the item replaces it.
    if (OnGetHint)
        OnGetHint(button, category, text, handled);
    QRect area;
    if (button) {
        if (!handled)
            text = button->Hint().isEmpty() ? button->Caption() : button->Hint();
        area = GetButtonRect(button);
    } else if (category) {
        if (!handled)
            text = category->Caption();
        area = GetCategoryRect(category, false);
        // The tool tip disappears when the mouse leaves this area. For an expanded category it is
        // cut to the gutter, so the hint of the category does not linger while the mouse is over
        // its buttons.
        if (!category->Collapsed())
            area.setWidth(FGutterSize);
    }
    if (button || category || handled)
        QToolTip::showText(viewport()->mapToGlobal(point), text, viewport(), area);
    else
        QToolTip::hideText();
}

// ---------------------------------------------------------------------------------------------------------------
// Dragging

void TovCategoryButtons::StartButtonDrag()
{
    auto *mime = new QMimeData;
    mime->setData(DragMimeType, QByteArray::number(quintptr(this)));
    QDrag drag(this);
    drag.setMimeData(mime);
    const QPixmap image = GenerateDragImage();
    drag.setPixmap(image);
    const QRect from = FDragButton     ? GetButtonRect(FDragButton)
                       : FDragCategory ? GetCategoryRect(FDragCategory)
                                       : QRect();
    const int threshold = QApplication::startDragDistance();
    // The hot spot is the place of the cursor inside the item, shifted back by the drag distance
    // on both axes. With the cursor at 60, 40, the item at 40, 20 and a distance of 10, it is 10,
    // 10.
    drag.setHotSpot(FDragStartPos - from.topLeft() - QPoint(threshold, threshold));
    drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // exec returns after a drop or a cancelled drag. DragDrop has already cleared the dragged item
    // after a drop, but a cancelled drag relies on this call.
    EndDrag();
}

void TovCategoryButtons::EndDrag()
{
    FAutoScrollTimer.stop();
    FDragButton = nullptr;
    FDragCategory = nullptr;
    RemoveInsertionPoints();
}

bool TovCategoryButtons::IsOurDrag(const QMimeData *mime) const
{
    return mime && mime->data(DragMimeType) == QByteArray::number(quintptr(this));
}

// The delay in milliseconds before the next step towards the end, shorter the closer the point is
// to the edge. The 20 added keeps it above 0, which is reserved for no scrolling.
int TovCategoryButtons::ScrollForwardDelay(const QPoint &point) const
{
    if (FScrollBarPos >= FScrollBarMax)
        return 0;
    const bool vertical = FButtonFlow == cbfVertical;
    const int along = vertical ? point.y() : point.x(), across = vertical ? point.x() : point.y();
    const int extent = vertical ? viewport()->height() : viewport()->width();
    const int acrossExtent = vertical ? viewport()->width() : viewport()->height();
    // The zone is two scroll steps deep, with 6 pixels for a tiny step. With a step of 24 and a
    // view of 300 it starts at 252, where the delay is 420; at 276 it is 220 and at the edge 20.
    const int zone = 2 * FScrollSize > 4 ? 2 * FScrollSize : 6;
    if (across < 0 || across > acrossExtent || along < extent - zone || along > extent)
        return 0;
    return static_cast<int>(double(extent - along) / zone * 400) + 20;
}

// The mirror of ScrollForwardDelay, measured from the near edge: with a zone of 48, a point at 12
// gives 120.
int TovCategoryButtons::ScrollBackwardDelay(const QPoint &point) const
{
    if (FScrollBarPos <= 0)
        return 0;
    const bool vertical = FButtonFlow == cbfVertical;
    const int along = vertical ? point.y() : point.x(), across = vertical ? point.x() : point.y();
    const int acrossExtent = vertical ? viewport()->width() : viewport()->height();
    const int zone = 2 * FScrollSize > 4 ? 2 * FScrollSize : 6;
    if (across < 0 || across > acrossExtent || along < 0 || along > zone)
        return 0;
    return static_cast<int>(double(along) / zone * 400) + 20;
}

void TovCategoryButtons::DragAutoScrollStep()
{
    // One step per delay, from the timer: the window keeps running while the list scrolls.
    const int delay = FAutoScrollForward ? ScrollForwardDelay(FAutoScrollPoint) : ScrollBackwardDelay(FAutoScrollPoint);
    if (delay <= 0)
        return;
    // The insertion marks go before the list moves; the next drag move sets them again for what is
    // then under the cursor.
    RemoveInsertionPoints();
    ApplyScrollCode(FAutoScrollForward ? scLineDown : scLineUp);
    // Asked again because the step may have reached the end of the range. The delay is then 0 and
    // the timer is not started again.
    const int next = FAutoScrollForward ? ScrollForwardDelay(FAutoScrollPoint) : ScrollBackwardDelay(FAutoScrollPoint);
    if (next > 0)
        FAutoScrollTimer.start(next);
}

// The target button is the one to insert before. A null button with a category means the end of
// that category, and DragOver, DragDrop and the move and copy methods all read the pair this way.
void TovCategoryButtons::GetTargetAt(int x, int y, TButtonItem *&targetButton, TButtonCategory *&targetCategory) const
{
    targetCategory = GetCategoryAt(x, y);
    targetButton = GetButtonAt(x, y, targetCategory);
    const bool singleColumn = FButtonFlow == cbfVertical && ColumnCount() == 1;
    if (targetButton) {
        const QRect r = GetButtonRect(targetButton);
        // Past its middle a button means the place after it, so its next sibling becomes the
        // target, or null after the last one. With a left edge at 48 and a width of 24, the switch
        // comes beyond x = 60.
        const bool after = singleColumn ? y > r.top() + r.height() / 2 : x > r.left() + r.width() / 2;
        if (after)
            targetButton = static_cast<TButtonItem *>(targetButton->NextSibling());
        return;
    }
    if (targetCategory && targetCategory->Items().Count() > 0 && !targetCategory->Collapsed()) {
        bool first = false;
        if (singleColumn) {
            // FStart and FEnd are content positions, so the scroll offset is added to y before
            // comparing. In a category from 100 to 200, a content position of 140 targets the
            // first button and 160 the end.
            const int content = y + ScrollOffset();
            first = content < (targetCategory->FStart + targetCategory->FEnd) / 2;
        } else {
            first = x < viewport()->width() / 2;
        }
        if (first)
            targetButton = targetCategory->Items().Items(0);
    }
}

void TovCategoryButtons::DragOver(const QPoint &point, Qt::KeyboardModifiers modifiers, TDragState state, bool &accept)
{
    accept = false;
    if (state == dsDragLeave) {
        FAutoScrollTimer.stop();
        RemoveInsertionPoints();
        return;
    }
    FAutoScrollPoint = point;
    if (const int forward = ScrollForwardDelay(point); forward > 0) {
        FAutoScrollForward = true;
        // A running timer is left alone. Drag moves come in quick succession, and restarting it
        // for each would keep pushing the next scroll step away.
        if (!FAutoScrollTimer.isActive())
            FAutoScrollTimer.start(forward);
    } else if (const int backward = ScrollBackwardDelay(point); backward > 0) {
        FAutoScrollForward = false;
        if (!FAutoScrollTimer.isActive())
            FAutoScrollTimer.start(backward);
    } else {
        FAutoScrollTimer.stop();
    }
    TButtonItem *targetButton = nullptr;
    TButtonCategory *targetCategory = nullptr;
    GetTargetAt(point.x(), point.y(), targetButton, targetCategory);
    const bool copy = FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier);
    // Inserting before the next neighbour leaves the dragged button where it is: index 2 dropped
    // before index 3 stays at 2. The lambda reads FDragButton, so its callers test that for null
    // first.
    const auto isNextOfDragged = [this](const TButtonItem *target) {
        return target->Category() == FDragButton->Category() && target->Index() == FDragButton->Index() + 1;
    };
    if (copy) {
        accept = FDragButton != nullptr;
    } else {
        accept = FDragButton && targetButton && targetButton != FDragButton && !isNextOfDragged(targetButton);
    }
    if (!accept) {
        // Gives a move a second chance: over a category without a target button, which means its
        // end, and over a category other than the button's own.
        accept = FDragButton && targetCategory &&
                 (!targetButton || FDragButton->Category() != targetCategory ||
                  (targetButton != FDragButton && !isNextOfDragged(targetButton)));
    }
    if (!accept && FDragCategory) {
        targetButton = nullptr;
        // A dragged category may go to any category but itself. Over empty space it would go to
        // the end, which is refused when it is already there.
        accept = targetCategory ? targetCategory != FDragCategory
                                : FButtonCategories->IndexOf(FDragCategory) != FButtonCategories->Count() - 1;
    }
    if (FDragButton) {
        if (accept)
            SetInsertionButton(targetButton, targetCategory);
        else
            RemoveInsertionPoints();
    }
}

void TovCategoryButtons::DragDrop(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    FAutoScrollTimer.stop();
    RemoveInsertionPoints();
    TButtonItem *targetButton = nullptr;
    TButtonCategory *targetCategory = nullptr;
    GetTargetAt(point.x(), point.y(), targetButton, targetCategory);
    // Dropped outside all categories, a button goes nowhere, while a category is moved to the end
    // through the null target.
    if (!targetCategory || !FDragButton) {
        if (FDragCategory)
            MoveCategory(FDragCategory, targetCategory);
    } else if (FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier)) {
        DoCopyButton(FDragButton, targetCategory, targetButton);
    } else {
        MoveButton(FDragButton, targetCategory, targetButton);
    }
    FDragButton = nullptr;
    FDragCategory = nullptr;
}

TBaseItem *TovCategoryButtons::InsertMark(TButtonDrawStateFlag side) const
{
    switch (side) {
    case bdsInsertLeft:
        return FInsertLeft;
    case bdsInsertTop:
        return FInsertTop;
    case bdsInsertRight:
        return FInsertRight;
    case bdsInsertBottom:
        return FInsertBottom;
    default:
        return nullptr;
    }
}

// Shows the gap by marking the two items beside it: the one to insert before on its near side and
// the one before it on its far side. A single column uses top and bottom, several columns use left
// and right.
void TovCategoryButtons::SetInsertionButton(TButtonItem *insertionButton, TButtonCategory *insertionCategory)
{
    if (FDragCategory)
        return;
    int cols = ColumnCount();
    if (FButtonFlow == cbfHorizontal && insertionCategory) {
        QRect cb, bb;
        GetCategoryBounds(insertionCategory, 0, cb, bb);
        cols = cb.width() / FButtonWidth;
    }
    const bool single = cols == 1;
    if (!insertionButton) {
        RemoveInsertionPoints();
        // No target button means the end, so only the last button gets a mark, on its far side. An
        // empty category shows none.
        if (insertionCategory && insertionCategory->Items().Count() > 0) {
            TButtonItem *last = insertionCategory->Items().Items(insertionCategory->Items().Count() - 1);
            (single ? FInsertBottom : FInsertRight) = last;
        }
    } else {
        // The same gap is already marked, so repeated drag moves over it cause no repainting.
        if ((single ? FInsertTop : FInsertLeft) == insertionButton)
            return;
        RemoveInsertionPoints();
        (single ? FInsertTop : FInsertLeft) = insertionButton;
        if (TBaseItem *before = insertionButton->PreviousSibling())
            (single ? FInsertBottom : FInsertRight) = before;
    }
    for (TBaseItem *mark : {FInsertTop, FInsertLeft, FInsertRight, FInsertBottom})
        UpdateButton(mark);
}

void TovCategoryButtons::RemoveInsertionPoints()
{
    for (TBaseItem **mark : {&FInsertTop, &FInsertLeft, &FInsertRight, &FInsertBottom}) {
        // The mark is cleared before the item is updated, so that the repaint draws it without the
        // mark.
        TBaseItem *item = *mark;
        *mark = nullptr;
        UpdateButton(item);
    }
}

void TovCategoryButtons::MoveButton(TButtonItem *button, TButtonCategory *targetCategory, TButtonItem *targetButton)
{
    // Kept now because the button belongs to the target category after the move, and the signal
    // must still name the old one.
    TButtonCategory *source = button->Category();
    {
        // The collections' change notices would lay out in the middle of the move.
        FIgnoreUpdate = true;
        // The guard lowers the flag at the end of this block, before LayoutCategories, so the
        // whole move is followed by one layout with notices allowed again.
        const auto restore = qScopeGuard([this] { FIgnoreUpdate = false; });
        if (targetButton && targetButton->Category() == source) {
            const int from = button->Index(), to = targetButton->Index();
            // Taking the button out shifts those after it down by one. Moving index 1 before index
            // 4 therefore ends at 3, while moving 4 before 1 ends at 1.
            source->Items().Move(from, from < to ? to - 1 : to);
        } else if (targetCategory == source) {
            source->Items().Move(button->Index(), source->Items().Count() - 1);
        } else if (targetCategory) {
            // AddItem hands the existing button over to the other category instead of making a new
            // one; -1 puts it at the end.
            targetCategory->Items().AddItem(button, targetButton ? targetButton->Index() : -1);
        }
    }
    LayoutCategories();
    UpdateAllButtons();
    Q_EMIT ReorderButton(button, source, targetCategory);
}

void TovCategoryButtons::MoveCategory(TButtonCategory *sourceCategory, TButtonCategory *targetCategory)
{
    // The category takes over the index of the target, so dragging index 0 onto index 2 puts it at
    // 2.
    sourceCategory->SetIndex(targetCategory ? targetCategory->Index() : FButtonCategories->Count() - 1);
}

TButtonItem *TovCategoryButtons::DoCopyButton(TButtonItem *button, TButtonCategory *targetCategory,
                                              TButtonItem *targetButton)
{
    // The copy is inserted and filled before the signal goes out. Assign leaves out the click
    // handler and the action, so a listener of CopyButton that wants them on the copy has to
    // attach them.
    TButtonItem *copy = targetCategory->Items().AddItem(nullptr, targetButton ? targetButton->Index() : -1);
    copy->Assign(*button);
    Q_EMIT CopyButton(button, copy);
    return copy;
}

void TovCategoryButtons::dragEnterEvent(QDragEnterEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Entering is treated like a move, so acceptance, marks and automatic scrolling are right from
    // the first event.
    dragMoveEvent(event);
}

void TovCategoryButtons::dragMoveEvent(QDragMoveEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    bool accept = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    DragOver(event->position().toPoint(), modifiers, dsDragMove, accept);
    const bool copy = FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier);
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    if (accept)
        event->accept();
    else
        event->ignore();
}

void TovCategoryButtons::dragLeaveEvent(QDragLeaveEvent *)
{
    bool accept = false;
    // A leave event carries no position, so the last known point is passed; for this state
    // DragOver only stops the timer and removes the marks.
    DragOver(FAutoScrollPoint, {}, dsDragLeave, accept);
}

void TovCategoryButtons::dropEvent(QDropEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    DragDrop(event->position().toPoint(), event->modifiers());
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------------------------------
// In-place editing

bool TovCategoryButtons::IsEditing() const
{
    // The editor is created once and then hidden and reused, so its visibility, not its existence,
    // tells whether an edit is running.
    return FInplaceEdit && FInplaceEdit->isVisible();
}

bool TovCategoryButtons::CanEditItem(TBaseItem *item)
{
    if (!item)
        return false;
    // Takes the focus as a side effect, even when the edit is refused further down. A control that
    // cannot get the focus does not edit.
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus())
        return false;
    // The caption of a button can be edited only when captions are shown and the buttons have full
    // size.
    if (dynamic_cast<TButtonItem *>(item) &&
        !(FButtonOptions.testFlag(boShowCaptions) && FButtonOptions.testFlag(boFullSize)))
        return false;
    if (auto *category = dynamic_cast<TButtonCategory *>(item); category && HasVerticalCaption(category))
        return false;
    bool allow = true;
    if (OnEditing)
        OnEditing(item, allow);
    // OnEditing has the last word, and is asked only after the control's own conditions hold.
    return allow;
}

QRect TovCategoryButtons::GetEditRect(TBaseItem *item) const
{
    if (auto *category = dynamic_cast<TButtonCategory *>(item)) {
        QRect r = GetCategoryRect(category, false);
        AdjustCaptionBounds(category, r, true);
        r.adjust(3, 1, -3, -1);
        // Together the two adjustments move the left edge in by 17, the top by 2, and the right
        // and bottom by 3 and 1.
        r.adjust(14, 1, 0, 0);
        return r;
    }
    auto *button = static_cast<TButtonItem *>(item);
    QRect r = GetButtonRect(button).adjusted(3, 3, -3, -3);
    r.adjust(2, 0, 0, 0);
    // The text starts 5 pixels in, and after the image when there is one: with images 16 wide, the
    // editor begins 22 pixels from the left edge of the button.
    if (FImages && button->ImageIndex() >= 0)
        r.adjust(FImages->Width() + 1, 0, 0, 0);
    return r;
}

bool TovCategoryButtons::EditItem(TBaseItem *item)
{
    // A running edit is kept and reported as success, whichever item is asked for.
    if (IsEditing())
        return true;
    if (!CanEditItem(item))
        return false;
    SetSelectedItem(item);
    // Made on the first edit and owned by the viewport. The event filter on it lets the control
    // see its keys, focus loss and wheel.
    if (!FInplaceEdit) {
        FInplaceEdit = new QLineEdit(viewport());
        FInplaceEdit->setFocusPolicy(Qt::StrongFocus);
        FInplaceEdit->setTextMargins(2, 2, 2, 0);
        FInplaceEdit->installEventFilter(this);
    }
    FEditItem = item;
    FInplaceEdit->setFrame(dynamic_cast<TButtonItem *>(item) != nullptr);
    FInplaceEdit->setGeometry(GetEditRect(item));
    QPalette p = FInplaceEdit->palette();
    p.setColor(QPalette::Base, FSelectedButtonColor);
    FInplaceEdit->setPalette(p);
    FInplaceEdit->setText(item->Caption());
    FInplaceEdit->selectAll();
    FInplaceEdit->show();
    FInplaceEdit->setFocus(Qt::OtherFocusReason);
    return true;
}

void TovCategoryButtons::FinishEdit(bool cancel)
{
    if (!IsEditing())
        return;
    // Hiding the editor and moving the focus can send events that lead back here. The item is
    // taken out and FEditItem cleared first, and a nested call finds the editor hidden, so the
    // caption is not written twice.
    TBaseItem *item = FEditItem;
    QString text = FInplaceEdit->text();
    FEditItem = nullptr;
    FInplaceEdit->hide();
    setFocus(Qt::OtherFocusReason);
    if (!item)
        return;
    if (cancel) {
        Q_EMIT CancelEdit(item);
        return;
    }
    // The handler gets the text by reference and may change it before it becomes the caption. A
    // cancelled edit never reaches it.
    if (OnEdited)
        OnEdited(item, text);
    item->SetCaption(text);
}

bool TovCategoryButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FInplaceEdit || !FInplaceEdit)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // The key is swallowed after ending the edit. If Enter went on to the control,
            // keyPressEvent would find no edit running and click the selected button.
            FinishEdit(key == Qt::Key_Escape);
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Focus passing to the control itself does not end the edit, only focus going elsewhere
        // does.
        if (QApplication::focusWidget() != this && FInplaceEdit->isVisible())
            FinishEdit(false);
        break;
    case QEvent::Wheel:
        // Scrolling would move the item away from under the editor, so the wheel confirms the edit
        // and is then swallowed.
        FinishEdit(false);
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
