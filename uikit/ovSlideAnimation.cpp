// Slides a window open from one of its edges by masking the part not shown yet (drop-downs and popups).
#include "uikit/ovSlideAnimation.h"

#include <QWidget>

namespace {
// Drives a window mask from a value running from 0 to 1, so the window keeps its full size and
// place while more of it appears. Start sets the direction and the first mask, Apply follows each
// value, and the mask is removed at the end or by Stop.
constexpr int SlideDurationMs = 200;
} // namespace

TovSlideAnimation::TovSlideAnimation(QWidget *window) : QObject(window), FWindow(window)
{
    FAnimation.setDuration(SlideDurationMs);
    FAnimation.setStartValue(0.0);
    FAnimation.setEndValue(1.0);
    FAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&FAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { Apply(value.toReal()); });
    connect(&FAnimation, &QVariantAnimation::finished, this, [this] { FWindow->clearMask(); });
}

void TovSlideAnimation::Start(TovSlideDirection direction)
{
    FDirection = direction;
    FAnimation.stop();
    // Masks the window before the first timer step, so that it does not show whole for a moment.
    Apply(0);
    FAnimation.start();
}

void TovSlideAnimation::Stop()
{
    FAnimation.stop();
    // Stopping midway does not emit finished, so the mask has to be removed here too.
    FWindow->clearMask();
}

void TovSlideAnimation::Apply(qreal shown)
{
    const int width = FWindow->width(), height = FWindow->height();
    // At least one pixel stays, because setMask with an empty region removes the mask and would
    // show everything.
    const int w = std::max(1, qRound(width * shown)), h = std::max(1, qRound(height * shown));
    QRect visible;
    switch (FDirection) {
    case TovSlideDirection::LeftToRight:
        visible = QRect(0, 0, w, height);
        break;
    case TovSlideDirection::RightToLeft:
        // At width 300 and a quarter shown, w is 75 and the visible strip starts at x 225.
        visible = QRect(width - w, 0, w, height);
        break;
    case TovSlideDirection::BottomToTop:
        visible = QRect(0, height - h, width, h);
        break;
    default:
        visible = QRect(0, 0, width, h);
        break;
    }
    FWindow->setMask(QRegion(visible));
}
