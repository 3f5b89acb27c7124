// Tests of the user-module lock: readers together, the writer alone and re-entrant, readers that begin writing.
#include "engine/core/LXUserModulesLock.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs body on a new thread; joins on destruction.
class TRunner
{
public:
    explicit TRunner(std::function<void()> body) : FThread(std::move(body)) {}
    ~TRunner() { FThread.join(); }

private:
    std::thread FThread;
};

// Releases a semaphore each time a thread is about to wait for the lock, for the life of the object.
class TWaitSignal
{
public:
    TWaitSignal()
    {
        UserModulesLock.SetWaitObserver([this] { FWaiting.release(); });
    }
    ~TWaitSignal() { UserModulesLock.SetWaitObserver({}); }
    // Returns once a thread has begun to wait.
    void AwaitBlockedThread() { FWaiting.acquire(); }

private:
    QSemaphore FWaiting;
};

} // namespace

TEST(UserModulesLock, ReadersHoldItTogether)
{
    QSemaphore inside;
    QSemaphore leave;
    TRunner a([&] {
        UserModulesLock.BeginRead();
        inside.release();
        leave.acquire();
        UserModulesLock.EndRead();
    });
    TRunner b([&] {
        TUserModulesReadGuard guard;
        inside.release();
        leave.acquire();
    });
    // Both readers are inside at once; with an exclusive lock this would never succeed.
    EXPECT_TRUE(inside.tryAcquire(2, 10000));
    leave.release(2);
}

TEST(UserModulesLock, WriterExcludesReadersAndWaitsForThem)
{
    TWaitSignal waits;
    std::atomic<int> step{0};
    QSemaphore writerInside;
    QSemaphore writerMayLeave;
    UserModulesLock.BeginRead();
    {
        TRunner writer([&] {
            TUserModulesWriteGuard guard;
            step = 1;
            writerInside.release();
            writerMayLeave.acquire();
            step = 2;
        });
        waits.AwaitBlockedThread();
        EXPECT_EQ(step.load(), 0) << "the writer entered while a reader held the lock";
        UserModulesLock.EndRead();
        writerInside.acquire();
        // A reader arriving now waits for the writer to leave.
        int seenByReader = -1;
        {
            TRunner reader([&] {
                TUserModulesReadGuard guard;
                seenByReader = step.load();
            });
            waits.AwaitBlockedThread();
            writerMayLeave.release();
        }
        EXPECT_EQ(seenByReader, 2);
    }
}

TEST(UserModulesLock, WriterMayEnterAgainAndRead)
{
    TWaitSignal waits;
    std::atomic<bool> otherRead{false};
    ASSERT_TRUE(UserModulesLock.BeginWrite());
    EXPECT_TRUE(UserModulesLock.BeginWrite());
    UserModulesLock.BeginRead();
    UserModulesLock.EndRead();
    UserModulesLock.EndWrite();
    {
        // Still held once: another thread cannot read yet.
        TRunner reader([&] {
            TUserModulesReadGuard guard;
            otherRead = true;
        });
        waits.AwaitBlockedThread();
        EXPECT_FALSE(otherRead.load());
        UserModulesLock.EndWrite();
    }
    EXPECT_TRUE(otherRead.load());
}

TEST(UserModulesLock, ReaderMayBeginWritingAndLearnsOfWritesMeanwhile)
{
    // Alone, a reader becomes the writer without losing anything.
    UserModulesLock.BeginRead();
    UserModulesLock.BeginRead();
    EXPECT_TRUE(UserModulesLock.BeginWrite());
    UserModulesLock.EndWrite();
    UserModulesLock.EndRead();
    UserModulesLock.EndRead();

    // Two readers that both begin writing do not block each other; the second learns the first wrote.
    QSemaphore bothReading;
    QSemaphore go;
    std::atomic<int> unchanged{0};
    auto body = [&] {
        TUserModulesReadGuard guard;
        bothReading.release();
        go.acquire();
        if (UserModulesLock.BeginWrite())
            ++unchanged;
        UserModulesLock.EndWrite();
    };
    {
        TRunner a(body);
        TRunner b(body);
        ASSERT_TRUE(bothReading.tryAcquire(2, 10000));
        go.release(2);
    }
    EXPECT_EQ(unchanged.load(), 1);
}

TEST(UserModulesLock, EndingWhatWasNeverBegunRaises)
{
    EXPECT_THROW(UserModulesLock.EndRead(), EUnbalancedLock);
    EXPECT_THROW(UserModulesLock.EndWrite(), EUnbalancedLock);
    // A reader cannot end a write, and the lock stays usable after the refusals.
    {
        TUserModulesReadGuard reader;
        EXPECT_THROW(UserModulesLock.EndWrite(), EUnbalancedLock);
    }
    TUserModulesWriteGuard writer;
    EXPECT_TRUE(writer.Unchanged());
}

TEST(UserModulesLock, AWriteGuardTellsWhetherAnotherWriterCameFirst)
{
    // Two readers that both begin writing through the guard: exactly one finds nothing changed.
    QSemaphore bothReading;
    QSemaphore go;
    std::atomic<int> unchanged{0};
    auto body = [&] {
        TUserModulesReadGuard reader;
        bothReading.release();
        go.acquire();
        TUserModulesWriteGuard writer;
        if (writer.Unchanged())
            ++unchanged;
    };
    {
        TRunner a(body);
        TRunner b(body);
        ASSERT_TRUE(bothReading.tryAcquire(2, 10000));
        go.release(2);
    }
    EXPECT_EQ(unchanged.load(), 1);
}
