// The indeterminate loading bar: a short segment swinging right and back, repainted at the display's pace.
#pragma once

#include "uikit/ovTimer.h"

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// The bar's track in rect: vertically centred, barHeight high, from (width div 8) x 3 to width minus that.
QRect LoadingBarTrackRect(const QRect &rect, int barHeight);
// One frame of the bar: the opacity fades in over the first 500 ms (quintic ease-in), the segment swings across
// the middle third of rect with a period of about 4.7 seconds; everything else is backColor. clockSeconds is the
// monotonic clock in seconds (the overload without it reads TovTimer). A rect narrower than 3 pixels gets the
// background only.
void PaintLoadingBar(QPainter &canvas, const QRect &rect, int barHeight, const QColor &backColor,
                     const QColor &lineColor, int64_t elapsedMs, double opacity, double clockSeconds);
void PaintLoadingBar(QPainter &canvas, const QRect &rect, int barHeight, const QColor &backColor,
                     const QColor &lineColor, int64_t elapsedMs, double opacity);
// Where the segment lies for rect at clockSeconds (empty when none is drawn).
QRect LoadingBarSegment(const QRect &rect, int barHeight, double clockSeconds);

// The control: while LoadingAnimation is on and it shows, each paint draws a frame and asks the vertical-blank
// scheduler for the next repaint, so it animates at the display's refresh rate and stops by itself when hidden or
// switched off.
class TovLoadingAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit TovLoadingAnimation(QWidget *parent = nullptr);

    bool LoadingAnimation() const { return FLoadingAnimation; }
    void SetLoadingAnimation(bool value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor &value) { FLineColor = value; }
    // Paints drawn while animating (for tests that the animation runs and stops).
    int AnimatedPaints() const { return FAnimatedPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TovTimer FLoadingStartTime;
    bool FLoadingAnimation = false;
    QColor FLineColor = Qt::black;
    int FAnimatedPaints = 0;
};
