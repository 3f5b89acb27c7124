// TovTimer: a millisecond stopwatch over the monotonic clock, and tick counts read from the same clock.
#pragma once

#include <cstdint>
#include <functional>

// Ticks of the clock per second (the clock counts nanoseconds).
extern const int64_t PerformanceFrequency;

struct TovTimer
{
    int64_t FStartTicks = 0;

    static TovTimer StartNew();
    // Whole milliseconds since StartNew (truncated).
    int64_t ElapsedMilliseconds() const;
    // The start time in whole milliseconds of the clock.
    int64_t StartMilliseconds() const;

    // The clock in whole milliseconds.
    static int64_t GetTickCount();
    static int64_t GetMillisecondsTickCount();
    // The clock in units of 1/multiplier second, e.g. 1,000,000 for microseconds; exact for any uptime.
    static int64_t GetTickCountMod(int64_t multiplier);
    static int64_t TicksToMilliseconds(int64_t ticks);
    // The raw clock in ticks.
    static int64_t CurrentTicks();

    // Replaces the clock (ticks in nanoseconds) so that tests decide the time; an empty function restores it.
    static void SetTickSourceForTesting(std::function<int64_t()> source);
};
