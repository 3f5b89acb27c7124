// A scrollable, zoomable view of one picture, and the picture control inside it.
#include "uikit/VqImageBox.h"

#include "uikit/ovScaleUtils.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <cmath>

namespace {
// Shows one picture at a percentage scale or fitted to the view, and moves it by keys, wheel and
// dragging. UpdateImageLayout settles the size, offset and scroll ranges, and PlaceImage turns the
// scroll values into the position of the child that paints. The child paints quickly first and
// smoothly after a pause. UpdateImageInfo has to follow a change of the child's picture, because
// the box keeps its own copy of the width and height.
constexpr int ArrowStep = 50;
constexpr int WheelStep = 50;
} // namespace

TVqImage::TVqImage(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
    // A quick paint that needs smoothing restarts the timer, so during scrolling or zooming the
    // smooth pass waits until 300 ms have gone by without another one.
    FResampleTimer.setSingleShot(true);
    FResampleTimer.setInterval(300);
    connect(&FResampleTimer, &QTimer::timeout, this, &TVqImage::ResampleTimerFired);
}

void TVqImage::SetPicture(const QImage &picture)
{
    FPicture = picture;
    PictureChanged();
}

void TVqImage::SetResample(bool value)
{
    FResample = value;
    if (!value)
        FResampleTimer.stop();
}

void TVqImage::PictureChanged()
{
    // A null picture has size 0 x 0 and would shrink the control to nothing, so the old size
    // stays.
    if (AutoSize && !FPicture.isNull())
        resize(FPicture.size());
    update();
}

QRect TVqImage::DestRect() const
{
    const int pw = FPicture.width(), ph = FPicture.height();
    const int cw = width(), ch = height();
    int w = pw, h = ph;
    // Proportional alone shrinks a picture that is too large; with Stretch it also enlarges a
    // small one. A 400 x 200 picture in a 100 x 100 control has ratios 0.25 and 0.5, so the width
    // decides: 100 x 50, which Center places at y = 25.
    if (Stretch || (Proportional && (pw > cw || ph > ch))) {
        if (Proportional && pw > 0 && ph > 0) {
            // The longer side fills the control, the other keeps the ratio.
            if (double(cw) / pw < double(ch) / ph) {
                w = cw;
                h = static_cast<int>(double(ph) * cw / pw);
            } else {
                h = ch;
                w = static_cast<int>(double(pw) * ch / ph);
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect rect(0, 0, w, h);
    // A picture larger than the control gets a negative corner here, which crops both sides
    // equally.
    if (Center)
        rect.moveTo((cw - w) / 2, (ch - h) / 2);
    return rect;
}

void TVqImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dest = DestRect();
    const QRect exposed = event->rect() & dest;
    painter.fillRect(exposed, ResampleBackColor);
    // The request for a smooth pass is used up by this paint, so the next exposure is quick again.
    const bool smooth = FSmoothNext;
    FSmoothNext = false;
    if (!FPicture.isNull() && !exposed.isEmpty()) {
        // Only the exposed part is scaled: a large picture zoomed far is never scaled whole.
        const double sx = double(FPicture.width()) / dest.width(), sy = double(FPicture.height()) / dest.height();
        // Maps the exposed part back to picture pixels. With a 1000-pixel picture drawn 500 wide,
        // sx is 2, and an exposed strip at 100 that is 50 wide reads from 200, 100 wide.
        const QRectF source((exposed.x() - dest.x()) * sx, (exposed.y() - dest.y()) * sy, exposed.width() * sx,
                            exposed.height() * sy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(QRectF(exposed), FPicture, source);
    }
    // The callback paints over the picture in both passes and gets the whole destination, even
    // when just a part is exposed.
    if (OnAfterPaint)
        OnAfterPaint(painter, dest);
    // A smooth pass returns before the timer code; restarting the timer here would repaint the
    // control endlessly.
    if (smooth) {
        ++FSmoothPaints;
        Q_EMIT OnPaint();
        return;
    }
    ++FQuickPaints;
    if (!FResample || FPicture.isNull())
        return;
    FResampleTimer.stop();
    // Both in the screen's pixels: the width drawn and the scale of the form's design.
    const qreal ratio = devicePixelRatioF();
    // A 1000-pixel picture drawn 500 wide at a ratio of 2 gives p = 100: one picture pixel per
    // screen pixel, with nothing to smooth.
    const int p = static_cast<int>(100 * width() * ratio / FPicture.width());
    const int d = static_cast<int>(100 * GetControlDPI(this) * ratio / LayoutPixelsPerInch);
    // An enlargement that is a whole multiple and equals the form's own scale stays unsmoothed:
    // 200 with d = 200 is left alone, while 150 with d = 150 is smoothed.
    if (p != 100 && (p != d || p % 100 != 0))
        FResampleTimer.start();
}

void TVqImage::ResampleTimerFired()
{
    FSmoothNext = true;
    update();
}

TVqImageBox::TVqImageBox(QWidget *parent)
    : TovScrollBox(parent), FImage(new TVqImage(viewport())), FImageLabel(new QLabel(viewport()))
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events over the picture go to the child widget; the filter brings them here for
    // dragging and zooming.
    FImage->installEventFilter(this);
    FImageLabel->hide();
    QFont bold = FImageLabel->font();
    bold.setBold(true);
    FImageLabel->setFont(bold);
    QPalette white = FImageLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    FImageLabel->setPalette(white);
    FImageLabel->setAttribute(Qt::WA_TranslucentBackground);
}

const std::vector<int> &TVqImageBox::ZoomSteps()
{
    // Has to stay in ascending order, because IncreaseImageScale searches it by bisection.
    static const std::vector<int> steps = {1,   2,   4,   7,   10,  15,  20,  25,   30,   40,   50,
                                           60,  70,  80,  90,  100, 125, 150, 175,  200,  250,  300,
                                           350, 400, 450, 500, 600, 700, 800, 1000, 1200, 1400, 1600};
    return steps;
}

void TVqImageBox::SetImageScale(int value)
{
    if (value == FImageScale)
        return;
    FImageScale = value;
    // An explicit scale ends fitting, or the layout could replace it. The flag is cleared directly
    // because SetImageFitToWindow(false) would set the scale back to 100.
    FImageFitToWindow = false;
    UpdateImageLayout(false);
    Q_EMIT OnOptionsChange();
}

void TVqImageBox::IncreaseImageScale(bool increment)
{
    const std::vector<int> &steps = ZoomSteps();
    if (increment) {
        // The scale may lie between steps after fitting: from 110 this goes up to 125, and from
        // 125 to 150. At 1600 or more nothing changes.
        const auto next = std::upper_bound(steps.begin(), steps.end(), FImageScale);
        if (next != steps.end())
            SetImageScale(*next);
        return;
    }
    // Finds the last step below the scale: from 110 down to 100, from 100 to 90. At 1 or less
    // nothing changes.
    const auto at = std::lower_bound(steps.begin(), steps.end(), FImageScale);
    if (at != steps.begin())
        SetImageScale(*std::prev(at));
}

void TVqImageBox::SetImageFitToWindow(bool value)
{
    if (value == FImageFitToWindow)
        return;
    FImageFitToWindow = value;
    if (!value)
        FImageScale = 100;
    UpdateImageLayout(true);
}

void TVqImageBox::SetImageFitOnlyBig(bool value)
{
    if (value == FImageFitOnlyBig)
        return;
    FImageFitOnlyBig = value;
    UpdateImageLayout(true);
}

void TVqImageBox::SetImageFitWidth(bool value)
{
    if (value == FImageFitWidth)
        return;
    FImageFitWidth = value;
    // Fitting to width and to height exclude each other; with both off, the tighter side decides
    // and the whole picture fits.
    if (value)
        FImageFitHeight = false;
    UpdateImageLayout(true);
}

void TVqImageBox::SetImageFitHeight(bool value)
{
    if (value == FImageFitHeight)
        return;
    FImageFitHeight = value;
    if (value)
        FImageFitWidth = false;
    UpdateImageLayout(true);
}

void TVqImageBox::SetImageCenter(bool value)
{
    if (value == FImageCenter)
        return;
    FImageCenter = value;
    UpdateImageLayout(true);
}

void TVqImageBox::UpdateImageInfo()
{
    FImageWidth = 0;
    FImageHeight = 0;
    FImageScale = 100;
    // The width left at 0 also keeps a screen change from starting a layout.
    if (FImage->Picture().isNull())
        return;
    FImageWidth = FImage->Picture().width();
    FImageHeight = FImage->Picture().height();
    UpdateImageLayout(true);
}

void TVqImageBox::UpdateImageLayout(bool resetPosition)
{
    // Scroll bars coming and going resize the view in the middle of a layout; this layout already counts them.
    if (FLayingOut)
        return;
    FLayingOut = true;
    const auto done = qScopeGuard([this] { FLayingOut = false; });
    FDidFit = false;
    const bool keep = ImageKeepPosition && !resetPosition;
    // This is the room without scroll bars, so the result does not depend on which bars happen to
    // show now.
    const QSize available = maximumViewportSize();
    const QRect current = FImage->geometry();
    // The fraction of the picture that lies at the middle of the view, read before the steps below
    // move or resize it. With a view 400 wide and a picture 1000 wide at x = -300, this is (200 +
    // 300) / 1000 = 0.5. FViewSize still comes from the previous layout.
    const double fx = current.width() > 0 ? double(FViewSize.width() / 2 - current.x()) / current.width() : 0;
    const double fy = current.height() > 0 ? double(FViewSize.height() / 2 - current.y()) / current.height() : 0;
    if (!keep) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    const int dpi = GetControlDPI(this);
    const auto s = [dpi](int x) { return MulDiv(x, dpi, LayoutPixelsPerInch); };
    // Sizes below are in the view's pixels; a scale counts picture pixels against the screen's.
    const qreal ratio = devicePixelRatioF();
    const auto onScreen = [ratio](double screenPixels) {
        return static_cast<int>(std::nearbyint(screenPixels / ratio));
    };
    // Fitting hides the bars, but their ranges are still set below, so a picture fitted to the
    // width and taller than the view can be scrolled by keys, wheel and dragging.
    const Qt::ScrollBarPolicy policy = FImageFitToWindow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    // At 100 percent and a ratio of 1 the child is exactly as large as the picture. At another
    // ratio its size in view pixels differs, so it has to stretch.
    FImage->Stretch = FImageFitToWindow || FImageScale != 100 || !qFuzzyCompare(ratio, 1.0);

    int w = available.width(), h = available.height();
    QSize shown;
    if (FImageFitToWindow) {
        // A picture with room on both sides is not fitted: it gets its size scaled by the form's
        // DPI, and FDidFit stays false.
        if (FImageFitOnlyBig && w >= s(FImageWidth) && h >= s(FImageHeight)) {
            FImageScale = static_cast<int>(std::nearbyint(100.0 * dpi * ratio / LayoutPixelsPerInch));
            shown = QSize(s(FImageWidth), s(FImageHeight));
        } else {
            FDidFit = true;
            if (w > 0 && h > 0 && FImageWidth > 0 && FImageHeight > 0) {
                // Comparing the shapes finds the limiting side. An 800 x 400 picture has r = 2 and
                // a 600 x 400 view 1.5, so the width limits: 600 x 300, scale 75 at a ratio of 1.
                // Fitting to height would give 800 x 400 and let the picture run past the view.
                const double r = double(FImageWidth) / FImageHeight;
                if ((double(w) / h >= r && !FImageFitWidth) || FImageFitHeight) {
                    if (FImageFitOnlyBig && h >= s(FImageHeight)) {
                        shown = QSize(onScreen(FImageWidth), onScreen(FImageHeight));
                    } else {
                        shown = QSize(static_cast<int>(h * r), h);
                        FImageScale = static_cast<int>(h * ratio * 100 / FImageHeight);
                    }
                } else if (FImageFitOnlyBig && w >= s(FImageWidth)) {
                    shown = QSize(onScreen(FImageWidth), onScreen(FImageHeight));
                } else {
                    shown = QSize(w, static_cast<int>(w / r));
                    FImageScale = static_cast<int>(w * ratio * 100 / FImageWidth);
                }
            }
        }
    } else {
        // A scale of 0 or less shows nothing.
        const int scale = std::max(FImageScale, 0);
        // Scale 50 of an 800-pixel width is 400 screen pixels, or 200 of the view's pixels at a
        // ratio of 2.
        shown = QSize(onScreen(scale * double(FImageWidth) / 100), onScreen(scale * double(FImageHeight) / 100));
        // The bars take room from the view when they are needed.
        const int barWidth = verticalScrollBar()->sizeHint().width();
        const int barHeight = horizontalScrollBar()->sizeHint().height();
        // One bar can make the other necessary. In a 400 x 300 view with bars of 15, a 395 x 500
        // picture needs the vertical bar; that leaves 385, too narrow for 395, so the horizontal
        // bar comes too.
        bool needV = shown.height() > h, needH = shown.width() > w;
        if (needV)
            w -= barWidth;
        if (!needH && shown.width() > w)
            needH = true;
        if (needH)
            h -= barHeight;
        // The opposite case: a 500 x 290 picture in that view needs the horizontal bar, which
        // leaves 285 of height, so the vertical bar takes its width as well.
        if (!needV && shown.height() > h)
            w -= barWidth;
    }
    FViewSize = QSize(w, h);
    // The offset is nonzero just where the picture is smaller than the view, so an axis with an
    // offset has nothing to scroll.
    FImageOffset = QPoint(FImageCenter && shown.width() < w ? (w - shown.width()) / 2 : 0,
                          FImageCenter && shown.height() < h ? (h - shown.height()) / 2 : 0);
    // The ranges come before the values below, because a scroll bar clamps a new value to the
    // range it has at that moment.
    horizontalScrollBar()->setRange(0, std::max(shown.width() - w, 0));
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setRange(0, std::max(shown.height() - h, 0));
    verticalScrollBar()->setPageStep(h);
    FImage->resize(shown);
    if (keep) {
        // Puts the remembered fraction back in the middle: 0.5 of a new width of 2000 is 1000,
        // less half of a 400-wide view gives 800, within the maximum of 1600. A negative result is
        // clamped to 0 by the bar.
        horizontalScrollBar()->setValue(FImageOffset.x() != 0 ? 0
                                                              : std::min(static_cast<int>(fx * shown.width()) - w / 2,
                                                                         std::max(shown.width() - w, 0)));
        verticalScrollBar()->setValue(FImageOffset.y() != 0 ? 0
                                                            : std::min(static_cast<int>(fy * shown.height()) - h / 2,
                                                                       std::max(shown.height() - h, 0)));
    }
    // The bars report a scroll only when a value changes, so a layout that changes just the offset
    // or size has to place the picture itself.
    PlaceImage();
    ScrollNotification();
}

void TVqImageBox::PlaceImage()
{
    FImage->move(FImageOffset.x() - horizontalScrollBar()->value(), FImageOffset.y() - verticalScrollBar()->value());
}

void TVqImageBox::ScrollNotification()
{
    // The label stays at the view's corner and above the picture, whatever the scroll position.
    FImageLabel->move(0, 0);
    FImageLabel->raise();
    Q_EMIT OnScroll();
}

void TVqImageBox::scrollContentsBy(int, int)
{
    // The distances passed in are not needed: the position is worked out from the bars' values, so
    // no error adds up.
    PlaceImage();
    ScrollNotification();
}

bool TVqImageBox::event(QEvent *event)
{
    const bool result = TovScrollBox::event(event);
    // On a screen of another scale the picture takes another number of the view's pixels.
    if (event->type() == QEvent::ScreenChangeInternal && FImageWidth > 0)
        UpdateImageLayout(false);
    return result;
}

void TVqImageBox::resizeEvent(QResizeEvent *event)
{
    TovScrollBox::resizeEvent(event);
    // A resize that the layout itself causes through its bars ends at the guard in
    // UpdateImageLayout; other resizes fit or place the picture again.
    UpdateImageLayout(false);
}

void TVqImageBox::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    // Other modifier bits, such as the keypad's, are dropped, so keypad arrows work like the plain
    // ones.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A page keeps 20 pixels in common with the last one: 300 gives 280. Below 60 two thirds is
    // the larger step, so 45 gives 30 instead of 25.
    const auto page = [](int client) { return std::max(client - 20, client / 3 * 2); };
    bool handled = true;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            h->setValue(h->value() - ArrowStep);
            break;
        case Qt::Key_Right:
            h->setValue(h->value() + ArrowStep);
            break;
        case Qt::Key_Up:
            v->setValue(v->value() - ArrowStep);
            break;
        case Qt::Key_Down:
            v->setValue(v->value() + ArrowStep);
            break;
        case Qt::Key_PageUp:
            v->setValue(v->value() - page(viewport()->height()));
            break;
        case Qt::Key_PageDown:
            v->setValue(v->value() + page(viewport()->height()));
            break;
        case Qt::Key_Home:
            // Home and End page sideways; the jumps to the edges are on Ctrl with the arrows.
            h->setValue(h->value() - page(viewport()->width()));
            break;
        case Qt::Key_End:
            h->setValue(h->value() + page(viewport()->width()));
            break;
        default:
            handled = false;
        }
    } else if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            h->setValue(0);
            break;
        case Qt::Key_Up:
            v->setValue(0);
            break;
        case Qt::Key_Right:
            h->setValue(h->maximum());
            break;
        case Qt::Key_Down:
            v->setValue(v->maximum());
            break;
        default:
            handled = false;
        }
    } else if (modifiers == Qt::AltModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // The picture does not move here; listeners get true for Right and false for Left.
        Q_EMIT OnScrollAlt(event->key() == Qt::Key_Right);
    } else {
        handled = false;
    }
    if (handled)
        event->accept();
    else
        TovScrollBox::keyPressEvent(event);
}

void TVqImageBox::wheelEvent(QWheelEvent *event)
{
    // Accepted for every combination of modifiers, so a wheel turn does not go on to a parent that
    // scrolls.
    event->accept();
    const bool up = event->angleDelta().y() > 0;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modifiers == Qt::ControlModifier || FMouseDownOnImage) {
        IncreaseImageScale(up);
        // Zooming ends the drag because its starting scroll values belong to the old size.
        // FMouseDownOnImage stays set, so the wheel goes on zooming until the button is released.
        FDragging = false;
        if (FMouseDownOnImage)
            FImage->setCursor(ImageScaleCursor);
        return;
    }
    if (modifiers == Qt::ShiftModifier) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (up ? -WheelStep : WheelStep));
        return;
    }
    if (modifiers == Qt::NoModifier) {
        // Tested before the bar moves, so the turn that reaches the end just scrolls and a further
        // one reports going past it.
        if (!up && AtScrollEnd())
            DoScrollPastMax();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (up ? -WheelStep : WheelStep));
    }
}

void TVqImageBox::mousePressEvent(QMouseEvent *event)
{
    if (Focusable)
        setFocus(Qt::MouseFocusReason);
    TovScrollBox::mousePressEvent(event);
}

bool TVqImageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FImage) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            ImageMouse(static_cast<QMouseEvent *>(event));
            // The event stops here and does not reach mousePressEvent of the box, which is why
            // ImageMouse sets the focus itself.
            return true;
        default:
            break;
        }
    }
    return TovScrollBox::eventFilter(watched, event);
}

void TVqImageBox::ImageMouse(QMouseEvent *event)
{
    // Global coordinates, because the picture moves under the pointer during a drag and local ones
    // would move with it.
    const QPoint global = event->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return;
        if (Focusable)
            setFocus(Qt::MouseFocusReason);
        // Set even when dragging is off, since the wheel zooms while the button is held.
        FMouseDownOnImage = true;
        if (ImageDrag) {
            FDragging = true;
            FDragStart = global;
            FDragStartPosition = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
            // The widget's own cursor, never an application-wide override.
            FImage->setCursor(ImageDragCursor);
        }
        return;
    case QEvent::MouseMove:
        if (!FDragging)
            return;
        // Measured from the press, not from the last move: a start value of 200, pressed at 500
        // and now at 450, gives 250. The bars clamp values past their ends.
        horizontalScrollBar()->setValue(FDragStartPosition.x() + FDragStart.x() - global.x());
        verticalScrollBar()->setValue(FDragStartPosition.y() + FDragStart.y() - global.y());
        FImage->repaint();
        return;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            StopDrag();
        return;
    default:
        return;
    }
}

void TVqImageBox::StopDrag()
{
    // Clears both states and either cursor, so a release also ends zooming by wheel with the
    // button held.
    FDragging = false;
    FMouseDownOnImage = false;
    FImage->unsetCursor();
}
