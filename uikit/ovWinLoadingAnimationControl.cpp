// The indeterminate loading bar: a short segment swinging right and back, repainted at the display's pace.
#include "uikit/ovWinLoadingAnimationControl.h"

#include "uikit/ovEasing.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovWinHelpers.h"
#include "uikit/ovWinVsync.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int FadeInMs = 500;
// The share of the line colour mixed into the background once the fade is over.
constexpr double ControlOpacity = 0.6;
} // namespace

// Width 100 and height 20 with a bar of 2 give left 36 and right 64, so columns 36-63 and rows
// 9-10. The -1 terms are there because QRect's corner points are inclusive.
QRect LoadingBarTrackRect(const QRect &rect, int barHeight)
{
    const int top = rect.height() / 2 - barHeight / 2;
    const int left = (rect.width() / 8) * 3;
    const int right = rect.width() - left;
    return QRect(QPoint(rect.left() + left, rect.top() + top),
                 QPoint(rect.left() + right - 1, rect.top() + top + barHeight - 1));
}

// The segment's centre moves from one third of the width to two thirds and back, reaching third /
// 5 to each side and clipped to the track. For width 300 the centre runs from 100 to 200 on a
// track of 111-189: at the start 111-120 shows, halfway 130-170.
QRect LoadingBarSegment(const QRect &rect, int barHeight, double clockSeconds)
{
    const int third = rect.width() / 3;
    // Also keeps the modulo and the divisions below from dividing by zero.
    if (third <= 0)
        return QRect();
    const QRect track = LoadingBarTrackRect(rect, barHeight);
    // Speed is width / 7 pixels a second in whole pixels, 42 for width 300, so the 200 pixels
    // there and back take about 4.8 seconds.
    const auto position = static_cast<long long>(clockSeconds * double(rect.width() / 7)) % (2 * third);
    const double h = double(position);
    const double eased = h <= third ? EaseValue(h / third, 0, third, etQuadEaseInOut)
                                    : EaseValue((h - third) / third, third, 0, etQuadEaseInOut);
    const int l = static_cast<int>(std::nearbyint(eased));
    const int trackLeft = track.left() - rect.left(), trackRight = track.right() + 1 - rect.left();
    const int left = std::max(trackLeft, third + l - third / 5);
    const int right = std::min(trackRight, third + l + third / 5);
    // Below 15 pixels of width third / 5 is 0, so both edges meet and nothing is drawn.
    if (right <= left)
        return QRect();
    return QRect(QPoint(rect.left() + left, track.top()), QPoint(rect.left() + right - 1, track.bottom()));
}

void PaintLoadingBar(QPainter &canvas, const QRect &rect, int barHeight, const QColor &backColor,
                     const QColor &lineColor, int64_t elapsedMs, double opacity, double clockSeconds)
{
    double shown = opacity;
    if (elapsedMs < FadeInMs) {
        const int target = static_cast<int>(std::nearbyint(opacity * 10000));
        shown = EaseValue(double(elapsedMs) / FadeInMs, 0, target, etQuintEaseIn) / 10000;
    }
    canvas.fillRect(rect, backColor);
    const QRect segment = LoadingBarSegment(rect, barHeight, clockSeconds);
    if (!segment.isEmpty())
        canvas.fillRect(segment, BlendColors(backColor, lineColor, shown));
}

void PaintLoadingBar(QPainter &canvas, const QRect &rect, int barHeight, const QColor &backColor,
                     const QColor &lineColor, int64_t elapsedMs, double opacity)
{
    const double seconds = double(TovTimer::GetTickCountMod(1000000)) / 1000000;
    PaintLoadingBar(canvas, rect, barHeight, backColor, lineColor, elapsedMs, opacity, seconds);
}

TovLoadingAnimation::TovLoadingAnimation(QWidget *parent) : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent must cover the whole rectangle in both
    // of its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TovLoadingAnimation::SetLoadingAnimation(bool value)
{
    // Setting the same value again must not restart the fade of a running bar.
    if (value == FLoadingAnimation)
        return;
    FLoadingAnimation = value;
    if (value)
        FLoadingStartTime = TovTimer::StartNew();
    // The immediate repaint draws the first frame, which starts the chain of frames; switching off
    // only needs a later paint to clear the bar. A hidden control starts its chain with the first
    // paint after it is shown.
    if (isVisible())
        value ? repaint() : update();
}

void TovLoadingAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor back = palette().color(backgroundRole());
    if (!FLoadingAnimation || !isVisible()) {
        painter.fillRect(rect(), back);
        return;
    }
    ++FAnimatedPaints;
    PaintLoadingBar(painter, rect(), ScaleForControl(2, this), back, FLineColor,
                    FLoadingStartTime.ElapsedMilliseconds(), ControlOpacity);
    // The next frame after the next vertical blank; dropped when the control is gone by then.
    TovGlobalVsyncProc::ProcOnNextVsync(
        [this] {
            // Checked again because the control may have been hidden or switched off since the
            // paint; skipping update ends the chain. Extra paints may queue several of these
            // calls, but Qt merges pending updates into one paint.
            if (FLoadingAnimation && isVisible())
                update();
        },
        true, this);
}
