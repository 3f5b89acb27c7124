// Penner's easing equations with this program's constants, and the two ways windows drive them.
#include "uikit/ovEasing.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Computes eased values between a start and an end, and drives them over time. A curve takes the
// phase p from 0 to 1, the start b and the change c (not the end), and GetEasingFunc picks the
// curve for an easing type. TLXEasedProgress is polled: after Init its owner asks for the position
// when it needs one. TAnimateEasing pushes instead: its timer hands values to OnTick and then
// calls OnFinish. Both take the phase from elapsed time rather than a tick count, so late ticks
// skip values instead of stretching the run.
constexpr double BackOvershoot = 1.70158;
constexpr double BackOvershootInOut = 2.5949095; // 1.70158 × 1.525
// One swing of the elastic sine lasts a quarter of the run.
constexpr double ElasticPeriod = 0.25;
// Milliseconds between ticks where the caller gives no cycle time.
constexpr int DefaultCycleTime = 10;

double Pow2(double exponent)
{
    return std::pow(2.0, exponent);
}
} // namespace

// Slow start: halfway through a change of 100 it has covered 25, where quadEaseOut has covered 75.
double TAnimateEasing::quadEaseIn(double p, int b, int c)
{
    return c * p * p + b;
}

double TAnimateEasing::quadEaseOut(double p, int b, int c)
{
    return -c * p * (p - 2) + b;
}

// Doubling p lets each half use its own parabola; both give c / 2 at q = 1, so they join without a
// step. Dividing by 2.0 keeps the half of an odd c.
double TAnimateEasing::quadEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * q * q + b;
    }
    return -c / 2.0 * ((q - 1) * (q - 3) - 1) + b;
}

double TAnimateEasing::cubicEaseIn(double p, int b, int c)
{
    return c * p * p * p + b;
}

double TAnimateEasing::cubicEaseOut(double p, int b, int c)
{
    // t runs from -1 to 0, which turns the ease-in curve round: p = 0.5 with c = 100 gives 87.5.
    const double t = p - 1;
    return c * (t * t * t + 1) + b;
}

double TAnimateEasing::cubicEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * q * q * q + b;
    }
    const double t = q - 2;
    return c / 2.0 * (t * t * t + 2) + b;
}

double TAnimateEasing::quartEaseIn(double p, int b, int c)
{
    return c * std::pow(p, 4) + b;
}

double TAnimateEasing::quartEaseOut(double p, int b, int c)
{
    // An even power loses the sign of p - 1, so the curve is flipped by -c; the odd powers of the
    // cubic and quintic curves add 1 instead.
    return -c * (std::pow(p - 1, 4) - 1) + b;
}

double TAnimateEasing::quartEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * std::pow(q, 4) + b;
    }
    return -c / 2.0 * (std::pow(q - 2, 4) - 2) + b;
}

double TAnimateEasing::quintEaseIn(double p, int b, int c)
{
    return c * std::pow(p, 5) + b;
}

double TAnimateEasing::quintEaseOut(double p, int b, int c)
{
    return c * (std::pow(p - 1, 5) + 1) + b;
}

double TAnimateEasing::quintEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * std::pow(q, 5) + b;
    }
    return c / 2.0 * (std::pow(q - 2, 5) + 2) + b;
}

double TAnimateEasing::sineEaseIn(double p, int b, int c)
{
    return -c * std::cos(p * std::numbers::pi / 2) + c + b;
}

double TAnimateEasing::sineEaseOut(double p, int b, int c)
{
    return c * std::sin(p * std::numbers::pi / 2) + b;
}

double TAnimateEasing::sineEaseInOut(double p, int b, int c)
{
    // The cosine falls from 1 to -1 over the run, so one formula serves both halves.
    return -c / 2.0 * (std::cos(std::numbers::pi * p) - 1) + b;
}

double TAnimateEasing::circEaseIn(double p, int b, int c)
{
    // Needs p within -1 to 1, or the root is taken of a negative number and gives NaN. With p =
    // 0.6 and c = 100 the root is 0.8 and the result 20.
    return -c * (std::sqrt(1 - p * p) - 1) + b;
}

double TAnimateEasing::circEaseOut(double p, int b, int c)
{
    return c * std::sqrt(1 - (p - 1) * (p - 1)) + b;
}

double TAnimateEasing::circEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return -c / 2.0 * (std::sqrt(1 - q * q) - 1) + b;
    }
    return c / 2.0 * (std::sqrt(1 - (q - 2) * (q - 2)) + 1) + b;
}

// The 0.001 corrections of the exponential curves let them meet their exact start (in) or end (out) without a jump.
double TAnimateEasing::expoEaseIn(double p, int b, int c)
{
    if (p == 0) {
        return b;
    }
    // Near p = 0 the power is about 2^-10, or 0.00098, which the subtracted 0.001 nearly cancels.
    return c * Pow2(10 * (p - 1)) + b - 0.001 * c;
}

double TAnimateEasing::expoEaseOut(double p, int b, int c)
{
    // The exact comparison works because both drivers cap a finished run's phase at exactly 1.0.
    if (p == 1) {
        return b + c;
    }
    return 1.001 * c * (1 - Pow2(-10 * p)) + b;
}

double TAnimateEasing::expoEaseInOut(double p, int b, int c)
{
    if (p == 0) {
        return b;
    }
    if (p == 1) {
        return b + c;
    }
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * Pow2(10 * (q - 1)) + b - 0.0005 * c;
    }
    return 1.0005 * c / 2.0 * (2 - Pow2(-10 * (q - 1))) + b;
}

double TAnimateEasing::backEaseIn(double p, int b, int c)
{
    // The bracket is negative until p is about 0.63, so the value first moves away from the
    // target: p = 0.5 with c = 100 gives about -8.8. Users of the back curves must accept values
    // outside the start and end.
    return c * p * p * ((BackOvershoot + 1) * p - BackOvershoot) + b;
}

double TAnimateEasing::backEaseOut(double p, int b, int c)
{
    const double t = p - 1;
    return c * (t * t * ((BackOvershoot + 1) * t + BackOvershoot) + 1) + b;
}

double TAnimateEasing::backEaseInOut(double p, int b, int c)
{
    const double q = 2 * p;
    if (q < 1) {
        return c / 2.0 * q * q * ((BackOvershootInOut + 1) * q - BackOvershootInOut) + b;
    }
    const double t = q - 2;
    // At q = 1, t is -1 and the bracket comes to 1, so this half begins at c / 2, where the first
    // one ends.
    return c / 2.0 * (t * t * ((BackOvershootInOut + 1) * t + BackOvershootInOut) + 2) + b;
}

double TAnimateEasing::elasticEaseIn(double p, int b, int c)
{
    if (p == 0 || c == 0) {
        return b;
    }
    if (p == 1) {
        return b + c;
    }
    // A quarter of a period shifts the sine so that it stands at -1 when t = 0, which brings the
    // growing swing to b + c at the end.
    const double s = ElasticPeriod / 4;
    const double t = p - 1;
    return -(c * Pow2(10 * t) * std::sin((t - s) * 2 * std::numbers::pi / ElasticPeriod)) + b;
}

double TAnimateEasing::elasticEaseOut(double p, int b, int c)
{
    if (c == 0 || p == 0) {
        return b;
    }
    if (p == 1) {
        return b + c;
    }
    const double s = ElasticPeriod / 4;
    // The swing starts at -c, cancelling the added c, and dies away: p = 0.5 with c = 100 gives
    // 96.875.
    return c * Pow2(-10 * p) * std::sin((p - s) * 2 * std::numbers::pi / ElasticPeriod) + c + b;
}

// Four parabolas, joined where they touch the full change. The later ones dip to 0.75, 0.9375 and
// 0.984375 of it, so the bounces get smaller; p = 0.5 with c = 100 lies in the second and gives
// 76.5625.
double TAnimateEasing::bounceEaseOut(double p, int b, int c)
{
    if (p < 1 / 2.75) {
        return c * (7.5625 * p * p) + b;
    }
    if (p < 2 / 2.75) {
        const double t = p - 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (p < 2.5 / 2.75) {
        const double t = p - 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    const double t = p - 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

double TAnimateEasing::bounceEaseIn(double p, int b, int c)
{
    // The ease-out curve run backwards from a start of 0, with b added afterwards: p = 0.5 with c
    // = 100 gives 23.4375.
    return c - bounceEaseOut(1 - p, 0, c) + b;
}

// The result is never null: etQuartEaseInOut, and any value without a case, falls to the return at
// the end.
TEasingFunction TAnimateEasing::GetEasingFunc(TEasingType easing)
{
    switch (easing) {
    case etBackEaseIn:
        return &backEaseIn;
    case etbackEaseOut:
        return &backEaseOut;
    case etBackEaseInOut:
        return &backEaseInOut;
    case etBounceEaseIn:
        return &bounceEaseIn;
    case etBounceEaseOut:
        return &bounceEaseOut;
    case etCircEaseIn:
        return &circEaseIn;
    case etCircEaseOut:
        return &circEaseOut;
    case etCircEaseInOut:
        return &circEaseInOut;
    case etCubicEaseIn:
        return &cubicEaseIn;
    case etCubicEaseOut:
        return &cubicEaseOut;
    case etCubicEaseInOut:
        return &cubicEaseInOut;
    case etElasticEaseIn:
        return &elasticEaseIn;
    case etElasticEaseOut:
        return &elasticEaseOut;
    case etExpoEaseIn:
        return &expoEaseIn;
    case etExpoEaseOut:
        return &expoEaseOut;
    case etExpoEaseInOut:
        return &expoEaseInOut;
    case etQuadEaseIn:
        return &quadEaseIn;
    case etQuadEaseOut:
        return &quadEaseOut;
    case etQuadEaseInOut:
        return &quadEaseInOut;
    case etQuartEaseIn:
        return &quartEaseIn;
    case etQuartEaseOut:
        return &quartEaseOut;
    case etQuintEaseIn:
        return &quintEaseIn;
    case etQuintEaseOut:
        return &quintEaseOut;
    case etQuintEaseInOut:
        return &quintEaseInOut;
    case etSineEaseIn:
        return &sineEaseIn;
    case etSineEaseOut:
        return &sineEaseOut;
    case etSineEaseInOut:
        return &sineEaseInOut;
    case etQuartEaseInOut:
        break;
    }
    return &quartEaseInOut;
}

// Takes the end value where the curves take the change: from 100 to 300 at phase 0.5, etQuadEaseIn
// gives 150.
double EaseValue(double phase, int first, int last, TEasingType easingType)
{
    return TAnimateEasing::GetEasingFunc(easingType)(phase, first, last - first);
}

// Offsets from 0, sampled at i / stepCount, so the phase 1 is not among them: 100 in 4 steps with
// etQuadEaseIn gives 0, 6.25, 25 and 56.25. A zero or negative stepCount gives an empty list.
TResultArray TAnimateEasing::GenerateValues(int different, int stepCount, TEasingType easing)
{
    const TEasingFunction curve = GetEasingFunc(easing);
    TResultArray values;
    values.reserve(std::max(stepCount, 0));
    for (int i = 0; i < stepCount; ++i) {
        values.push_back(curve(static_cast<double>(i) / stepCount, 0, different));
    }
    return values;
}

void TLXEasedProgress::Init(int aStartValue, int aEndValue, int aDuration, TEasingType aEasingType)
{
    Timer = TovTimer::StartNew();
    Duration = static_cast<uint32_t>(aDuration);
    // Kept apart from Duration, which ResetEnd lengthens.
    OriginalDuration = aDuration;
    EasingType = aEasingType;
    StartValue = aStartValue;
    EndValue = aEndValue;
    Initialized = true;
}

double TLXEasedProgress::CurrentPhase() const
{
    if (Duration == 0) {
        return 1.0; // a zero duration is over at once, instead of dividing by zero
    }
    return std::clamp(static_cast<double>(Timer.ElapsedMilliseconds()) / Duration, 0.0, 1.0);
}

int TLXEasedProgress::CurrentPosition() const
{
    // With the default rounding mode a half goes to the even neighbour, so 2.5 becomes 2.
    return static_cast<int>(std::nearbyint(EaseValue(CurrentPhase(), StartValue, EndValue, EasingType)));
}

bool TLXEasedProgress::Finished() const
{
    return Timer.ElapsedMilliseconds() >= static_cast<int64_t>(Duration);
}

// Gives the run its full original length again from now, while the clock and StartValue stay as
// they were. A 300 ms run redirected at 200 ms gets a Duration of 500, so its phase goes on from
// 0.4. An unchanged end returns early, so repeating the call does not prolong the run.
void TLXEasedProgress::ResetEnd(int aEndValue)
{
    if (aEndValue == EndValue) {
        return;
    }
    Duration = static_cast<uint32_t>(static_cast<int32_t>(Timer.ElapsedMilliseconds()) + OriginalDuration);
    EndValue = aEndValue;
}

TAnimateEasing::TAnimateEasing(QObject *parent) : QObject(parent)
{
    // Both timers are children of this object and are deleted with it.
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true); // re-armed by each tick that finds time left
    FTimer->setInterval(DefaultCycleTime);
    connect(FTimer, &QTimer::timeout, this, &TAnimateEasing::TimerTick);
    FDelayTimer = new QTimer(this);
    FDelayTimer->setSingleShot(true);
    connect(FDelayTimer, &QTimer::timeout, this, &TAnimateEasing::DelayTimerTick);
}

TAnimateEasing::~TAnimateEasing() = default;

void TAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing)
{
    Animating(startPos, different, animLength, easing, DefaultCycleTime, -1, nullptr, nullptr);
}

void TAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing,
                               TAnimateTickEvent onTickEvent, TANotifyEvent onFinishEvent)
{
    Animating(startPos, different, animLength, easing, DefaultCycleTime, -1, std::move(onTickEvent),
              std::move(onFinishEvent));
}

void TAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime)
{
    Animating(startPos, different, animLength, easing, cycleTime, -1, nullptr, nullptr);
}

void TAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime,
                               int startDelay)
{
    Animating(startPos, different, animLength, easing, cycleTime, startDelay, nullptr, nullptr);
}

// The other overloads end here. Starting again during a run replaces it without calling OnFinish
// for the old one. An empty callback leaves the handler from before in place.
void TAnimateEasing::Animating(int startPos, int different, int animLength, TEasingType easing, int cycleTime,
                               int startDelay, TAnimateTickEvent onTickEvent, TANotifyEvent onFinishEvent)
{
    FEasingFunc = GetEasingFunc(easing);
    FStartPos = startPos;
    FDifferent = different;
    FAnimLength = animLength;
    FStartTime = TovTimer::StartNew();
    if (onTickEvent) {
        OnTick = std::move(onTickEvent);
    }
    if (onFinishEvent) {
        OnFinish = std::move(onFinishEvent);
    }
    FTimer->stop();
    FDelayTimer->stop();
    FTimer->setInterval(cycleTime);
    // -1 means no delay: the first tick comes after one cycleTime. Any other value, 0 included,
    // goes through the delay timer first.
    if (startDelay == -1) {
        FTimer->start();
    } else {
        FDelayTimer->setInterval(startDelay);
        FDelayTimer->start();
    }
}

// Sends no last tick, so the value stays where the latest one left it. OnFinish is called even if
// nothing was running.
void TAnimateEasing::StopAnimating()
{
    FTimer->stop();
    FDelayTimer->stop();
    DoFinish();
}

void TAnimateEasing::DelayTimerTick()
{
    FDelayTimer->stop();
    // The clock starts anew, or the delay would count as part of the animation.
    FStartTime = TovTimer::StartNew();
    FTimer->start();
}

void TAnimateEasing::TimerTick()
{
    FTimer->stop();
    const int64_t elapsed = FStartTime.ElapsedMilliseconds();
    // A tick that arrives late stops at the end value instead of running the curve past it.
    const double phase = FAnimLength > 0 ? std::min(static_cast<double>(elapsed) / FAnimLength, 1.0) : 1.0;
    // From 50 with a change of 200 over 400 ms, a tick at 100 ms has phase 0.25, and etQuadEaseIn
    // gives 62.5. A length of zero or less makes one tick at phase 1 and then finishes.
    const double value = FEasingFunc(phase, FStartPos, FDifferent);
    if (OnTick) {
        OnTick(this, value);
    }
    if (FStartTime.ElapsedMilliseconds() < FAnimLength) {
        // Armed after OnTick has returned, so a slow handler delays the next tick instead of
        // letting ticks pile up.
        FTimer->start();
    } else {
        DoFinish();
    }
}

void TAnimateEasing::DoFinish()
{
    if (OnFinish) {
        OnFinish(this);
    }
}
