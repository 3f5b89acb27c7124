// Slides a window open from one of its edges by masking the part not shown yet (drop-downs and popups).
#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

// The direction a window slides open in.
enum class TovSlideDirection { LeftToRight = 1, RightToLeft = 2, TopToBottom = 4, BottomToTop = 8 };

// The slide of one window over 200 ms; the mask is gone once it ends or stops.
class TovSlideAnimation : public QObject
{
    Q_OBJECT

public:
    explicit TovSlideAnimation(QWidget *window);

    void Start(TovSlideDirection direction);
    // Ends a running slide with the whole window shown.
    void Stop();
    bool Running() const { return FAnimation.state() == QAbstractAnimation::Running; }

private:
    void Apply(qreal shown);

    QWidget *FWindow;
    QVariantAnimation FAnimation;
    TovSlideDirection FDirection = TovSlideDirection::TopToBottom;
};
