// Easing curves, EaseValue, the polled TLXEasedProgress and the timer-driven TAnimateEasing.
#pragma once

#include "uikit/ovTimer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

// Callers store and pass the ordinals, so the order is fixed. Bounce and elastic have no in-out curve.
enum TEasingType {
    etBackEaseIn,
    etbackEaseOut,
    etBackEaseInOut,
    etBounceEaseIn,
    etBounceEaseOut,
    etCircEaseIn,
    etCircEaseOut,
    etCircEaseInOut,
    etCubicEaseIn,
    etCubicEaseOut,
    etCubicEaseInOut,
    etElasticEaseIn,
    etElasticEaseOut,
    etExpoEaseIn,
    etExpoEaseOut,
    etExpoEaseInOut,
    etQuadEaseIn,
    etQuadEaseOut,
    etQuadEaseInOut,
    etQuartEaseIn,
    etQuartEaseOut,
    etQuartEaseInOut,
    etQuintEaseIn,
    etQuintEaseOut,
    etQuintEaseInOut,
    etSineEaseIn,
    etSineEaseOut,
    etSineEaseInOut
};

// The value at phase p (0 at the start, 1 at the end) of a motion from firstNum over the distance diff.
using TEasingFunction = double (*)(double p, int firstNum, int diff);
using TResultArray = std::vector<double>;

// The curve's value at phase on the way from first to last.
double EaseValue(double phase, int first, int last, TEasingType easingType);

// A value moving along a curve over a duration, polled by a window's own timer or frame tick: ask Finished
// first and apply EndValue then, otherwise apply CurrentPosition. A zeroed record may be initialised on the
// first tick (Initialized False).
struct TLXEasedProgress
{
    int32_t OriginalDuration = 0;
    bool Initialized = false;
    TovTimer Timer;
    uint32_t Duration = 0;
    TEasingType EasingType = etBackEaseIn;
    int32_t StartValue = 0;
    int32_t EndValue = 0;

    // Starts the clock; durations in milliseconds.
    void Init(int aStartValue, int aEndValue, int aDuration, TEasingType aEasingType);
    // Elapsed time over the duration, 0..1 (1 for a zero duration).
    double CurrentPhase() const;
    // The eased value at the current phase, rounded half to even.
    int CurrentPosition() const;
    bool Finished() const;
    // Retargets a running motion: keeps the start value and start time and reaches the new end
    // OriginalDuration milliseconds from now. Nothing when the end is unchanged.
    void ResetEnd(int aEndValue);
};

// Drives a value along a curve with its own timers and reports it through OnTick, then OnFinish.
class TAnimateEasing : public QObject
{
    Q_OBJECT

public:
    using TAnimateTickEvent = std::function<void(TAnimateEasing *sender, double value)>;
    using TANotifyEvent = std::function<void(TAnimateEasing *sender)>;

    explicit TAnimateEasing(QObject *parent = nullptr);
    ~TAnimateEasing() override;

    // The curve of an ordinal; ordinals without a curve of their own give quart-in-out.
    static TEasingFunction GetEasingFunc(TEasingType easing);
    // stepCount values at phases i / stepCount from 0 over different; the end value itself is not among them.
    static TResultArray GenerateValues(int different, int stepCount, TEasingType easing);

    // Starts (or restarts) a motion from startPos over different in animLength ms, a tick every cycleTime ms
    // (10 by default), after startDelay ms (-1: at once). Given closures replace the stored ones.
    void Animating(int startPos, int different, int animLength, TEasingType easing);
    void Animating(int startPos, int different, int animLength, TEasingType easing, TAnimateTickEvent onTickEvent,
                   TANotifyEvent onFinishEvent);
    void Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime);
    void Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime, int startDelay);
    void Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime, int startDelay,
                   TAnimateTickEvent onTickEvent, TANotifyEvent onFinishEvent);
    // Stops both timers and reports OnFinish, also when nothing was running.
    void StopAnimating();

    TAnimateTickEvent OnTick;
    TANotifyEvent OnFinish;

    static double backEaseIn(double p, int firstNum, int diff);
    static double backEaseOut(double p, int firstNum, int diff);
    static double backEaseInOut(double p, int firstNum, int diff);
    static double bounceEaseIn(double p, int firstNum, int diff);
    static double bounceEaseOut(double p, int firstNum, int diff);
    static double circEaseIn(double p, int firstNum, int diff);
    static double circEaseOut(double p, int firstNum, int diff);
    static double circEaseInOut(double p, int firstNum, int diff);
    static double cubicEaseIn(double p, int firstNum, int diff);
    static double cubicEaseOut(double p, int firstNum, int diff);
    static double cubicEaseInOut(double p, int firstNum, int diff);
    static double elasticEaseIn(double p, int firstNum, int diff);
    static double elasticEaseOut(double p, int firstNum, int diff);
    static double expoEaseIn(double p, int firstNum, int diff);
    static double expoEaseOut(double p, int firstNum, int diff);
    static double expoEaseInOut(double p, int firstNum, int diff);
    static double quadEaseIn(double p, int firstNum, int diff);
    static double quadEaseOut(double p, int firstNum, int diff);
    static double quadEaseInOut(double p, int firstNum, int diff);
    static double quartEaseIn(double p, int firstNum, int diff);
    static double quartEaseOut(double p, int firstNum, int diff);
    static double quartEaseInOut(double p, int firstNum, int diff);
    static double quintEaseIn(double p, int firstNum, int diff);
    static double quintEaseOut(double p, int firstNum, int diff);
    static double quintEaseInOut(double p, int firstNum, int diff);
    static double sineEaseIn(double p, int firstNum, int diff);
    static double sineEaseOut(double p, int firstNum, int diff);
    static double sineEaseInOut(double p, int firstNum, int diff);

private:
    void TimerTick();
    void DelayTimerTick();
    void DoFinish();

    int FStartPos = 0;
    int FAnimLength = 0;
    int FDifferent = 0;
    TovTimer FStartTime;
    TEasingFunction FEasingFunc = nullptr;
    class QTimer *FTimer = nullptr;
    class QTimer *FDelayTimer = nullptr;
};
