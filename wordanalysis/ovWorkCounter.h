// A count of background jobs in flight that another thread can wait on until none is left.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Begin before a job is handed to its thread, End when it is over (whatever happened). Counting instead of a single
// done event keeps overlapping jobs apart: the waiter goes on only when the last of them has ended.
class TovWorkCounter
{
public:
    void Begin()
    {
        const std::lock_guard lock(FLock);
        ++FCount;
    }
    void End()
    {
        {
            const std::lock_guard lock(FLock);
            --FCount;
        }
        FIdle.notify_all();
    }
    bool Busy() const
    {
        const std::lock_guard lock(FLock);
        return FCount > 0;
    }
    // Blocks until no job is in flight.
    void WaitIdle()
    {
        std::unique_lock lock(FLock);
        FIdle.wait(lock, [this] { return FCount <= 0; });
    }

private:
    mutable std::mutex FLock; // guards FCount
    std::condition_variable FIdle;
    int64_t FCount = 0;
};
