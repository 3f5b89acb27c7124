// The base of drop-down windows: placement beside an anchor, resizing edges and grip, closing on outside clicks.
#include "uikit/ovPopupFormBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionSizeGrip>
#include <QWindow>

namespace {

// The popup shown last, or null. It is set in showEvent and cleared by hideEvent or the
// destructor, each of which first checks that it still names that popup, so that one closing late
// does not wipe out another opened since.
TovPopupForm_Base *TheOpenPopup = nullptr;

// The usable area of the screen at a global point. A point on no screen falls back to the primary
// one, and the fixed rectangle serves when there is no screen at all.
QRect WorkAreaAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A corner gives two edges, which mouseMoveEvent then moves independently; HTCLIENT gives none.
Qt::Edges EdgesOf(TovPopupForm_Base::THitTest hit)
{
    switch (hit) {
    case TovPopupForm_Base::HTLEFT:
        return Qt::LeftEdge;
    case TovPopupForm_Base::HTRIGHT:
        return Qt::RightEdge;
    case TovPopupForm_Base::HTTOP:
        return Qt::TopEdge;
    case TovPopupForm_Base::HTBOTTOM:
        return Qt::BottomEdge;
    case TovPopupForm_Base::HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case TovPopupForm_Base::HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case TovPopupForm_Base::HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case TovPopupForm_Base::HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

Qt::CursorShape CursorOf(TovPopupForm_Base::THitTest hit)
{
    switch (hit) {
    case TovPopupForm_Base::HTLEFT:
    case TovPopupForm_Base::HTRIGHT:
        return Qt::SizeHorCursor;
    case TovPopupForm_Base::HTTOP:
    case TovPopupForm_Base::HTBOTTOM:
        return Qt::SizeVerCursor;
    case TovPopupForm_Base::HTTOPLEFT:
    case TovPopupForm_Base::HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    case TovPopupForm_Base::HTTOPRIGHT:
    case TovPopupForm_Base::HTBOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TovPopupForm_Base::TovPopupForm_Base(QWidget *owner) : TovForm_Base(owner), FAnimation(new TovSlideAnimation(this))
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A click outside closes the popup and must not act on the window below.
    setAttribute(Qt::WA_NoMouseReplay);
    // Without tracking, moves arrive only while a button is down, and the cursor would not change
    // over the edges.
    setMouseTracking(true);
    resize(162, 188);
    // Scaled before UpdatePadding, which builds the margins from it.
    FBorderSizerSize = MulDiv(FBorderSizerSize, CurrentDPI(), LayoutPixelsPerInch);
    SetStyleAsComboBoxDropdown(true);
    UpdatePadding();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TovPopupForm_Base::ApplicationStateChanged);
}

// Needed besides hideEvent: once this destructor has run, a hide from a base destructor no longer
// reaches this class's override.
TovPopupForm_Base::~TovPopupForm_Base()
{
    if (TheOpenPopup == this)
        TheOpenPopup = nullptr;
}

TovPopupForm_Base *TovPopupForm_Base::OpenPopup()
{
    return TheOpenPopup;
}

// Leaving the application closes the popup, so it does not stay above another program's windows.
void TovPopupForm_Base::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive && isVisible())
        close();
}

// The value is taken in pixels as given; later scale changes multiply it.
void TovPopupForm_Base::SetBorderSizerSize(int value)
{
    FBorderSizerSize = value;
    UpdatePadding();
}

void TovPopupForm_Base::SetPaddingForGrip(bool value)
{
    if (value == FPaddingForGrip)
        return;
    FPaddingForGrip = value;
    UpdatePadding();
}

void TovPopupForm_Base::SetStyleAsComboBoxDropdown(bool value)
{
    FStyleAsComboBoxDropdown = value;
    setBackgroundRole(value ? QPalette::Base : QPalette::Window);
    update();
}

// The margins keep the content off the resize bands, and HitTest reads its band widths back from
// them, so each change of border, grip or scale has to end here. A border of 4 with a grip
// rectangle 12 high gives 4 on three sides and 12 + 2 * 4 = 20 at the bottom.
void TovPopupForm_Base::UpdatePadding()
{
    const int b = FBorderSizerSize;
    const int bottom = FPaddingForGrip ? SizeGripRect().height() + 2 * b : b;
    setContentsMargins(b, b, b, bottom);
}

void TovPopupForm_Base::ScaleChanged(int m, int d)
{
    // Both sizes change before UpdatePadding reads them. A border of 4 going from 96 to 144
    // becomes 6.
    FSizeGripSize = MulDiv(FSizeGripSize, m, d);
    FBorderSizerSize = MulDiv(FBorderSizerSize, m, d);
    TovForm_Base::ScaleChanged(m, d);
    UpdatePadding();
}

// For a window of 162 x 188 with a grip of 16 and a border of 4, the full rectangle covers x 142
// to 161 and y 168 to 187, right into the corner. The other one ends at 156 and 182, clear of the
// border.
QRect TovPopupForm_Base::GetGripRect(bool full) const
{
    // Windows-style edges: Right and Bottom lie just outside the rectangle.
    int right = width(), bottom = height();
    const int top = bottom - FSizeGripSize - FBorderSizerSize;
    const int left = right - FSizeGripSize - FBorderSizerSize;
    if (!full) {
        bottom -= FBorderSizerSize + 1;
        right -= FBorderSizerSize + 1;
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The order of the tests decides where bands overlap: the grip comes first, then the corners, then
// the single edges. With an edge tested before the corners, a corner could no longer be dragged
// both ways.
TovPopupForm_Base::THitTest TovPopupForm_Base::HitTest(const QPoint &pos) const
{
    const QMargins padding = contentsMargins();
    int b = padding.left();
    // A border thinner than 3 still gets a band of 2 pixels, so that it can be caught with the
    // mouse.
    if (b < 3)
        b = 2;
    int bottomBand = b;
    // With a border of 4 and a bottom padding of 20 the band is 16 high, so the strip beside the
    // grip resizes the bottom edge too.
    if (FPaddingForGrip)
        bottomBand = std::max(padding.bottom() - b, b);
    const int w = width(), h = height();
    const int x = pos.x(), y = pos.y();
    // A popup also receives mouse events from outside its rectangle, and these must not count as
    // an edge.
    if (!rect().contains(pos))
        return HTCLIENT;
    if (GetGripRect(true).contains(pos))
        return HTBOTTOMRIGHT;
    const bool left = x < b, right = x >= w - b, top = y < b, bottomCorner = y >= h - b;
    if (left && top)
        return HTTOPLEFT;
    if (left && bottomCorner)
        return HTBOTTOMLEFT;
    if (right && bottomCorner)
        return HTBOTTOMRIGHT;
    if (right && top)
        return HTTOPRIGHT;
    if (left)
        return HTLEFT;
    if (y >= h - bottomBand)
        return HTBOTTOM;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    return HTCLIENT;
}

// Tries below the anchor, then above it, then beside it, and works from its arguments alone. In a
// work area 1080 high, an anchor at y 1000 and 20 high leaves no room below for a height of 188,
// so the popup goes above, at 812. A height of 700 with the anchor at 500 fits neither way and
// goes sideways, at 380.
TovPopupPlacement TovPopupForm_Base::PlacePopup(const QRect &anchor, const QRect &workArea, QSize size,
                                                bool leftAligned)
{
    const int wl = workArea.x(), wt = workArea.y();
    // wr, wb, ar and ab lie one past the last pixel, so a popup may start exactly at ab and end
    // exactly at wb.
    const int wr = wl + workArea.width(), wb = wt + workArea.height();
    const int al = anchor.x(), at = anchor.y();
    const int ar = al + anchor.width(), ab = at + anchor.height();
    const int width = std::min(size.width(), workArea.width());
    const int height = std::min(size.height(), workArea.height());

    TovPopupPlacement result;
    bool sideways = false;
    int top;
    if (ab + height <= wb) {
        top = ab;
    } else if (at - height >= wt) {
        top = at - height;
        result.AnimateDirection = TovSlideDirection::BottomToTop;
    } else {
        sideways = true;
        top = wb < height ? wt : wb - height;
    }
    const int bottom = std::min(top + height, wb);

    int left, right;
    if (leftAligned) {
        left = sideways ? ar : al;
        if (sideways)
            result.AnimateDirection = TovSlideDirection::LeftToRight;
        right = left + width;
        if (right > wr) {
            // Beside the anchor, a popup too wide for the right flips to the left side and slides
            // the other way; below or above, it is just pushed back inside.
            if (sideways) {
                right = al;
                left = al - width;
                result.AnimateDirection = TovSlideDirection::RightToLeft;
            } else {
                right = wr;
                left = wr - width;
            }
        }
        // Checked last, as the flip may have gone past the left border. The width was cut to the
        // work area, so the popup fits from wl on, even if it then covers the anchor.
        if (left < wl) {
            left = wl;
            right = wl + width;
        }
    } else {
        // The mirror image: right edges line up, and sideways starts on the anchor's left.
        right = sideways ? al : ar;
        if (sideways)
            result.AnimateDirection = TovSlideDirection::RightToLeft;
        left = right - width;
        if (left < wl) {
            if (sideways) {
                left = ar;
                right = ar + width;
                result.AnimateDirection = TovSlideDirection::LeftToRight;
            } else {
                left = wl;
                right = wl + width;
            }
        }
        if (right > wr) {
            right = wr;
            left = wr - width;
        }
    }
    result.Bounds = QRect(left, top, right - left, bottom - top);
    return result;
}

int TovPopupForm_Base::Popup(QWidget *anchorControl)
{
    // Placement works in global coordinates, so the control's corner is mapped to the screen.
    const QRect anchor(anchorControl->mapToGlobal(QPoint(0, 0)), anchorControl->size());
    return Popup(anchor, anchorControl);
}

int TovPopupForm_Base::Popup(const QRect &anchorRect, QWidget *asChildOf)
{
    // Stored before ShowModal, whose Place reads both.
    FAnchorRect = anchorRect;
    FAsChildOf = asChildOf;
    return ShowModal();
}

int TovPopupForm_Base::Popup(int x, int y, QWidget *asChildOf)
{
    // A point counts as a 1 x 1 anchor, so the popup opens one pixel below y when there is room.
    return Popup(QRect(x, y, 1, 1), asChildOf);
}

void TovPopupForm_Base::Place()
{
    // Null when the control's window is not a TovForm_Base; ShowModal then has no parent look to
    // keep.
    FovParentForm = FAsChildOf ? qobject_cast<TovForm_Base *>(FAsChildOf->window()) : nullptr;
    FClickedOutsideForm = false;
    FAnimateDirection = TovSlideDirection::TopToBottom;
    // The anchor's last pixel picks the screen when the anchor spans two. The width and height are
    // added by hand to get that pixel.
    const QPoint corner(FAnchorRect.x() + FAnchorRect.width() - 1, FAnchorRect.y() + FAnchorRect.height() - 1);
    const TovPopupPlacement placement = PlacePopup(FAnchorRect, WorkAreaAt(corner), size(), FPopupLeftAligned);
    FAnimateDirection = placement.AnimateDirection;
    setGeometry(placement.Bounds);
}

int TovPopupForm_Base::ShowModal()
{
    // Before the base class shows the window, since showEvent starts the animation in the
    // direction found here.
    Place();
    QWidget *focused = QApplication::focusWidget();
    // Focus on a child of the popup is not remembered, as hideEvent would then hand it back to the
    // window being hidden.
    FPreviousFocus = focused && !isAncestorOf(focused) ? focused : nullptr;
    // The parent keeps its active look while the popup takes the input, and gets its own setting back
    // however the run ends.
    struct TParentLook
    {
        // Guarded, because the form may be destroyed while the popup runs.
        QPointer<TovForm_Base> Form;
        bool Previous;
        ~TParentLook()
        {
            if (Form)
                Form->SetIgnoreNCActivate(Previous);
        }
    } parentLook{FovParentForm, FovParentForm && FovParentForm->IgnoreNCActivate()};
    // After the old setting has been read into parentLook, or the destructor would put back true.
    if (parentLook.Form)
        parentLook.Form->SetIgnoreNCActivate(true);
    const int result = TovForm_Base::ShowModal();
    return result;
}

void TovPopupForm_Base::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    TheOpenPopup = this;
    if (FAnimateDropDown)
        FAnimation->Start(FAnimateDirection);
}

void TovPopupForm_Base::hideEvent(QHideEvent *event)
{
    if (FAnimation->Running())
        FAnimation->Stop();
    if (TheOpenPopup == this)
        TheOpenPopup = nullptr;
    // A drag cut short by closing must not go on when the popup is next shown.
    FResizeEdge = HTCLIENT;
    TovForm_Base::hideEvent(event);
    // The window manager may have handed the activation to the popup; the input goes back where it was,
    // unless the user has switched to another application meanwhile.
    if (FPreviousFocus && FPreviousFocus->isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive) {
        FPreviousFocus->window()->activateWindow();
        FPreviousFocus->setFocus(Qt::PopupFocusReason);
    }
    // Last, so that a slot finds the focus handed back and this popup no longer returned by
    // OpenPopup().
    Q_EMIT Dismissed(this);
}

void TovPopupForm_Base::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(backgroundRole()));
    painter.setPen(palette().color(FStyleAsComboBoxDropdown ? QPalette::Highlight : QPalette::Mid));
    // drawRect with a one-pixel pen reaches one pixel past the width and height, hence the smaller
    // rectangle.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (FDrawGrip) {
        QStyleOptionSizeGrip option;
        option.initFrom(this);
        // After initFrom, which sets the rectangle to the whole widget.
        option.rect = SizeGripRect();
        option.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
    }
}

void TovPopupForm_Base::resizeEvent(QResizeEvent *event)
{
    TovForm_Base::resizeEvent(event);
    // The padding bands hold the frame and grip, which move with the size.
    update();
}

void TovPopupForm_Base::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        FClickedOutsideForm = true;
        TovForm_Base::mousePressEvent(event);
        return;
    }
    const THitTest hit = HitTest(event->position().toPoint());
    if (event->button() != Qt::LeftButton || hit == HTCLIENT) {
        TovForm_Base::mousePressEvent(event);
        return;
    }
    // Resized by our own code: a popup is override-redirect, so a window manager would never act on a system
    // resize request (and without one there is nobody to ask).
    event->accept();
    FResizeEdge = hit;
    // Global, because dragging the left or top edge moves the window and positions relative to it
    // would shift along.
    FResizeStart = event->globalPosition().toPoint();
    FResizeStartGeometry = geometry();
}

void TovPopupForm_Base::mouseMoveEvent(QMouseEvent *event)
{
    if (FResizeEdge == HTCLIENT) {
        setCursor(CursorOf(HitTest(event->position().toPoint())));
        TovForm_Base::mouseMoveEvent(event);
        return;
    }
    // Measured from the press and applied to the starting geometry, so overshoot beyond the
    // minimum does not add up and the edge meets the mouse again on the way back.
    const QPoint delta = event->globalPosition().toPoint() - FResizeStart;
    const Qt::Edges edges = EdgesOf(FResizeEdge);
    QRect g = FResizeStartGeometry;
    // The largest of three minimums; the last leaves at least one pixel between the side borders.
    const QSize minimum = minimumSizeHint()
                              .expandedTo(minimumSize())
                              .expandedTo(QSize(2 * FBorderSizerSize + 1, contentsMargins().bottom() + 1));
    // The opposite edge stays put and the minimum stops the moving one. right() is the last pixel
    // inside, hence the 1: with right at 299 and a minimum of 50, left stops at 250.
    if (edges & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + delta.x(), g.right() - minimum.width() + 1));
    if (edges & Qt::RightEdge)
        g.setRight(std::max(g.right() + delta.x(), g.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
    if (edges & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
    setGeometry(g);
    event->accept();
}

void TovPopupForm_Base::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a drag is used up here, as its press was, and the base class sees
    // neither.
    if (FResizeEdge != HTCLIENT) {
        FResizeEdge = HTCLIENT;
        event->accept();
        return;
    }
    TovForm_Base::mouseReleaseEvent(event);
}
