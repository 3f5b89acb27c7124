// The stopwatch reads std::chrono::steady_clock, which never jumps with the wall clock.
#include "uikit/ovTimer.h"

#include <chrono>

const int64_t PerformanceFrequency = 1'000'000'000;

namespace {
std::function<int64_t()> &TickSource()
{
    static std::function<int64_t()> source;
    return source;
}

// ticks × multiplier / Frequency without the 64-bit overflow that a plain product reaches after days of uptime.
int64_t ScaleTicks(int64_t ticks, int64_t multiplier)
{
    const int64_t whole = ticks / PerformanceFrequency;
    const int64_t rest = ticks % PerformanceFrequency;
    return whole * multiplier + rest * multiplier / PerformanceFrequency;
}
} // namespace

int64_t TovTimer::CurrentTicks()
{
    if (TickSource()) {
        return TickSource()();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TovTimer TovTimer::StartNew()
{
    return TovTimer{CurrentTicks()};
}

int64_t TovTimer::ElapsedMilliseconds() const
{
    return ScaleTicks(CurrentTicks() - FStartTicks, 1000);
}

int64_t TovTimer::StartMilliseconds() const
{
    return TicksToMilliseconds(FStartTicks);
}

int64_t TovTimer::GetTickCount()
{
    return TicksToMilliseconds(CurrentTicks());
}

int64_t TovTimer::GetMillisecondsTickCount()
{
    return TicksToMilliseconds(CurrentTicks());
}

int64_t TovTimer::GetTickCountMod(int64_t multiplier)
{
    return ScaleTicks(CurrentTicks(), multiplier);
}

int64_t TovTimer::TicksToMilliseconds(int64_t ticks)
{
    return ScaleTicks(ticks, 1000);
}

void TovTimer::SetTickSourceForTesting(std::function<int64_t()> source)
{
    TickSource() = std::move(source);
}
