// Stopwatch arithmetic, easing curves at their ends and midpoints, the polled progress and the timer animator.
#include "uikit/ovEasing.h"
#include "uikit/ovTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t NsPerMs = 1'000'000;

// A clock the test moves by hand; restores the real clock when it goes.
class TManualClock
{
public:
    TManualClock()
    {
        TovTimer::SetTickSourceForTesting([this] { return FNow; });
    }
    ~TManualClock() { TovTimer::SetTickSourceForTesting(nullptr); }
    void SetTicks(int64_t ticks) { FNow = ticks; }
    void SetMs(int64_t ms) { FNow = FBase + ms * NsPerMs; }
    void AdvanceMs(int64_t ms) { FNow += ms * NsPerMs; }

private:
    int64_t FBase = 5'000 * NsPerMs;
    int64_t FNow = FBase;
};

// Runs the event loop until the condition holds or two seconds pass.
bool WaitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!condition() && deadline.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

} // namespace

TEST(Timer, MillisecondsTruncateAndSurviveLongUptimes)
{
    TManualClock clock;
    clock.SetTicks(0);
    const TovTimer timer = TovTimer::StartNew();
    clock.SetTicks(1'999'999);
    EXPECT_EQ(timer.ElapsedMilliseconds(), 1);
    clock.SetTicks(2'000'000);
    EXPECT_EQ(timer.ElapsedMilliseconds(), 2);

    // 400 days of uptime in nanoseconds: the microsecond count must not overflow the 64-bit product.
    const int64_t uptime = 400LL * 24 * 3600 * 1'000'000'000 + 123'456'789;
    clock.SetTicks(uptime);
    EXPECT_EQ(TovTimer::GetTickCountMod(1'000'000), uptime / 1000);
    EXPECT_EQ(TovTimer::GetTickCount(), uptime / NsPerMs);
    EXPECT_EQ(TovTimer::GetMillisecondsTickCount(), TovTimer::GetTickCount());
    EXPECT_EQ(TovTimer::StartNew().StartMilliseconds(), uptime / NsPerMs);
    EXPECT_EQ(PerformanceFrequency, 1'000'000'000);
}

TEST(Timer, RealClockMovesForward)
{
    const TovTimer timer = TovTimer::StartNew();
    const int64_t first = TovTimer::GetTickCount();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3) {
    }
    EXPECT_GE(TovTimer::GetTickCount(), first + 2);
    EXPECT_GE(timer.ElapsedMilliseconds(), 2);
}

TEST(Easing, CurvesAtStartMiddleAndEnd)
{
    // From 0 over 1000: value at phase 0, 0.5 and 1.
    const struct
    {
        TEasingType Type;
        double Start, Middle, End;
    } cases[] = {
        {etBackEaseIn, 0, -87.6975, 1000},   {etbackEaseOut, 0, 1087.6975, 1000}, {etBackEaseInOut, 0, 500, 1000},
        {etBounceEaseIn, 0, 234.375, 1000},  {etBounceEaseOut, 0, 765.625, 1000}, {etCircEaseIn, 0, 133.97460, 1000},
        {etCircEaseOut, 0, 866.02540, 1000}, {etCircEaseInOut, 0, 500, 1000},     {etCubicEaseIn, 0, 125, 1000},
        {etCubicEaseOut, 0, 875, 1000},      {etCubicEaseInOut, 0, 500, 1000},    {etElasticEaseIn, 0, 31.25, 1000},
        {etElasticEaseOut, 0, 968.75, 1000}, {etExpoEaseIn, 0, 30.25, 999},       {etExpoEaseOut, 0, 969.71875, 1000},
        {etExpoEaseInOut, 0, 500.25, 1000},  {etQuadEaseIn, 0, 250, 1000},        {etQuadEaseOut, 0, 750, 1000},
        {etQuadEaseInOut, 0, 500, 1000},     {etQuartEaseIn, 0, 62.5, 1000},      {etQuartEaseOut, 0, 937.5, 1000},
        {etQuartEaseInOut, 0, 500, 1000},    {etQuintEaseIn, 0, 31.25, 1000},     {etQuintEaseOut, 0, 968.75, 1000},
        {etQuintEaseInOut, 0, 500, 1000},    {etSineEaseIn, 0, 292.89322, 1000},  {etSineEaseOut, 0, 707.10678, 1000},
        {etSineEaseInOut, 0, 500, 1000},
    };
    ASSERT_EQ(std::size(cases), 28u);
    for (const auto &c : cases) {
        EXPECT_NEAR(EaseValue(0, 0, 1000, c.Type), c.Start, 1e-4) << "curve " << c.Type;
        EXPECT_NEAR(EaseValue(0.5, 0, 1000, c.Type), c.Middle, 1e-4) << "curve " << c.Type;
        EXPECT_NEAR(EaseValue(1, 0, 1000, c.Type), c.End, 1e-4) << "curve " << c.Type;
        // The start value shifts the whole curve; a motion downwards mirrors it.
        EXPECT_NEAR(EaseValue(0.5, 200, 1200, c.Type), c.Middle + 200, 1e-4) << "curve " << c.Type;
        EXPECT_NEAR(EaseValue(0.5, 1000, 0, c.Type), 1000 - c.Middle, 1e-4) << "curve " << c.Type;
    }
}

TEST(Easing, QuarterPointsOfTheInOutCurvesAreSymmetric)
{
    for (const TEasingType type : {etQuadEaseInOut, etCubicEaseInOut, etQuartEaseInOut, etQuintEaseInOut,
                                   etSineEaseInOut, etCircEaseInOut, etBackEaseInOut}) {
        EXPECT_NEAR(EaseValue(0.25, 0, 1000, type) + EaseValue(0.75, 0, 1000, type), 1000, 1e-6) << type;
    }
    EXPECT_NEAR(EaseValue(0.25, 0, 1000, etQuadEaseInOut), 125, 1e-9);
    EXPECT_NEAR(EaseValue(0.9, 0, 1000, etBounceEaseOut), 988.125, 1e-9);
    EXPECT_NEAR(EaseValue(0.95, 0, 1000, etBounceEaseOut), 984.53125, 1e-9);
    EXPECT_NEAR(EaseValue(0.25, 0, 1000, etElasticEaseOut), 1000 - 1000 * 0.17677669529663687, 1e-6);
}

TEST(Easing, OrdinalsWithoutACurveGiveQuartInOut)
{
    EXPECT_EQ(TAnimateEasing::GetEasingFunc(etQuartEaseInOut), &TAnimateEasing::quartEaseInOut);
    EXPECT_EQ(TAnimateEasing::GetEasingFunc(static_cast<TEasingType>(28)), &TAnimateEasing::quartEaseInOut);
    EXPECT_EQ(TAnimateEasing::GetEasingFunc(static_cast<TEasingType>(16)), &TAnimateEasing::quadEaseIn);
    EXPECT_EQ(TAnimateEasing::GetEasingFunc(static_cast<TEasingType>(19)), &TAnimateEasing::quartEaseIn);
}

TEST(Easing, GeneratedValuesLeaveOutTheEnd)
{
    EXPECT_EQ(TAnimateEasing::GenerateValues(1000, 4, etQuadEaseIn), (TResultArray{0, 62.5, 250, 562.5}));
    EXPECT_TRUE(TAnimateEasing::GenerateValues(1000, 0, etQuadEaseIn).empty());
}

TEST(EasedProgress, FollowsTheCurveAndStopsAtTheEnd)
{
    TManualClock clock;
    TLXEasedProgress progress;
    EXPECT_FALSE(progress.Initialized);
    progress.Init(0, 100, 200, etQuadEaseIn);
    EXPECT_TRUE(progress.Initialized);
    EXPECT_EQ(progress.CurrentPosition(), 0);
    EXPECT_FALSE(progress.Finished());
    clock.AdvanceMs(100);
    EXPECT_DOUBLE_EQ(progress.CurrentPhase(), 0.5);
    EXPECT_EQ(progress.CurrentPosition(), 25);
    clock.AdvanceMs(99);
    EXPECT_FALSE(progress.Finished());
    // A late poll must not run past the end value.
    clock.AdvanceMs(500);
    EXPECT_TRUE(progress.Finished());
    EXPECT_DOUBLE_EQ(progress.CurrentPhase(), 1.0);
    EXPECT_EQ(progress.CurrentPosition(), 100);
}

TEST(EasedProgress, RoundsHalvesToEven)
{
    TManualClock clock;
    TLXEasedProgress progress;
    progress.Init(0, 5, 100, etQuadEaseInOut);
    clock.AdvanceMs(50);
    EXPECT_EQ(progress.CurrentPosition(), 2); // 2.5
    progress.Init(0, 7, 100, etQuadEaseInOut);
    clock.AdvanceMs(50);
    EXPECT_EQ(progress.CurrentPosition(), 4); // 3.5
}

TEST(EasedProgress, NewEndIsReachedAFullDurationFromNow)
{
    TManualClock clock;
    TLXEasedProgress progress;
    progress.Init(0, 100, 200, etQuadEaseIn);
    clock.AdvanceMs(150);
    progress.ResetEnd(100);
    EXPECT_EQ(progress.Duration, 200u);
    progress.ResetEnd(40);
    EXPECT_EQ(progress.Duration, 350u);
    EXPECT_EQ(progress.EndValue, 40);
    EXPECT_EQ(progress.StartValue, 0);
    clock.AdvanceMs(199);
    EXPECT_FALSE(progress.Finished());
    clock.AdvanceMs(1);
    EXPECT_TRUE(progress.Finished());
    EXPECT_EQ(progress.CurrentPosition(), 40);
}

TEST(EasedProgress, ZeroDurationIsFinishedAtOnce)
{
    TManualClock clock;
    TLXEasedProgress progress;
    progress.Init(10, 90, 0, etSineEaseOut);
    EXPECT_TRUE(progress.Finished());
    EXPECT_DOUBLE_EQ(progress.CurrentPhase(), 1.0);
    EXPECT_EQ(progress.CurrentPosition(), 90);
}

TEST(AnimateEasing, TicksAlongTheCurveUntilTheLengthRunsOut)
{
    TManualClock clock;
    TAnimateEasing animation;
    std::vector<double> values;
    int finished = 0;
    animation.Animating(
        0, 100, 50, etQuadEaseIn, 1, -1,
        [&](TAnimateEasing *, double value) {
            values.push_back(value);
            clock.AdvanceMs(10);
        },
        [&](TAnimateEasing *) { ++finished; });
    ASSERT_TRUE(WaitUntil([&] { return finished > 0; }));
    EXPECT_EQ(values, (std::vector<double>{0, 4, 16, 36, 64}));
    EXPECT_EQ(finished, 1);
}

TEST(AnimateEasing, LateTickStopsAtTheEndValue)
{
    TManualClock clock;
    TAnimateEasing animation;
    std::vector<double> values;
    int finished = 0;
    animation.Animating(
        0, 100, 50, etQuadEaseIn, 1, -1, [&](TAnimateEasing *, double value) { values.push_back(value); },
        [&](TAnimateEasing *) { ++finished; });
    clock.AdvanceMs(500); // the first tick comes ten lengths late
    ASSERT_TRUE(WaitUntil([&] { return finished > 0; }));
    EXPECT_EQ(values, (std::vector<double>{100}));
}

TEST(AnimateEasing, DelayRestartsTheClockAndStopReportsFinish)
{
    TManualClock clock;
    TAnimateEasing animation;
    std::vector<double> values;
    int finished = 0;
    animation.OnFinish = [&](TAnimateEasing *) { ++finished; };
    animation.StopAnimating(); // finishing is reported even when nothing ran
    EXPECT_EQ(finished, 1);

    animation.OnTick = [&](TAnimateEasing *, double value) { values.push_back(value); };
    animation.Animating(10, 100, 50, etQuadEaseIn, 1, 5);
    clock.AdvanceMs(40); // time passing before the delay ends does not count
    ASSERT_TRUE(WaitUntil([&] { return !values.empty(); }));
    EXPECT_DOUBLE_EQ(values.front(), 10);
    animation.StopAnimating();
    EXPECT_EQ(finished, 2);
    const size_t ticks = values.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(values.size(), ticks);
}
