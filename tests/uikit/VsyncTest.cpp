// Tests of the vertical-blank scheduler on a frame clock the test drives.
#include "uikit/ovWinVsync.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// The scheduler's frame wait blocks here until the test lets a frame pass.
class TFrameGate
{
public:
    std::function<void()> Wait()
    {
        return [this] {
            std::unique_lock lock(FLock);
            ++FWaiting;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FReleased > FPassed || FStopped; });
            ++FPassed;
        };
    }
    // Blocks until the scheduler has entered its count-th frame wait.
    void AwaitWaiting(int count)
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [&] { return FWaiting >= count; });
    }
    void Release()
    {
        const std::lock_guard lock(FLock);
        ++FReleased;
        FChanged.notify_all();
    }
    // Lets every wait pass, so that the scheduler can be destroyed.
    void Stop()
    {
        const std::lock_guard lock(FLock);
        FStopped = true;
        FChanged.notify_all();
    }
    int Passed()
    {
        const std::lock_guard lock(FLock);
        return FPassed;
    }

private:
    std::mutex FLock; // guards the counters below
    std::condition_variable FChanged;
    int FWaiting = 0;
    int FReleased = 0;
    int FPassed = 0;
    bool FStopped = false;
};

// What the procedures did, written from either thread.
class TRunLog
{
public:
    void Add(const QString &entry)
    {
        const std::lock_guard lock(FLock);
        FEntries.push_back(entry);
        FChanged.notify_all();
    }
    // Blocks (without running events) until count entries are there.
    void AwaitCount(size_t count)
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [&] { return FEntries.size() >= count; });
    }
    std::vector<QString> Entries()
    {
        const std::lock_guard lock(FLock);
        return FEntries;
    }

private:
    std::mutex FLock; // guards FEntries
    std::condition_variable FChanged;
    std::vector<QString> FEntries;
};

// A scheduler on a gate, stopped before it goes: its thread has ended before the pointer to it is cleared, so a
// procedure still running may queue into it. Declared after what its procedures use.
struct TScheduler
{
    TFrameGate Gate;
    std::unique_ptr<TovVsyncProcThread> Thread = std::make_unique<TovVsyncProcThread>(Gate.Wait());
    ~TScheduler()
    {
        Thread->Terminate();
        Gate.Stop();
        Thread->WaitFor();
        Thread.reset();
    }
};

} // namespace

TEST(Vsync, ProceduresQueuedBeforeABlankRunInOrderAfterOneWait)
{
    TRunLog log;
    TScheduler scheduler;
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("A")); }, false);
    scheduler.Gate.AwaitWaiting(1);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("B")); }, false);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("C")); }, false);
    scheduler.Gate.Release();
    log.AwaitCount(3);
    EXPECT_EQ(log.Entries(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(scheduler.Gate.Passed(), 1);
}

TEST(Vsync, AProcedureThatQueuesItselfRunsOncePerFrame)
{
    TRunLog log;
    std::function<void()> again;
    TScheduler scheduler;
    again = [&] {
        log.Add(QStringLiteral("tick"));
        scheduler.Thread->ProcOnNextVsync(again, false);
    };
    scheduler.Thread->ProcOnNextVsync(again, false);
    for (int frame = 1; frame <= 3; ++frame) {
        scheduler.Gate.AwaitWaiting(frame);
        EXPECT_EQ(log.Entries().size(), size_t(frame - 1));
        scheduler.Gate.Release();
        log.AwaitCount(size_t(frame));
    }
    scheduler.Gate.AwaitWaiting(4);
    EXPECT_EQ(log.Entries().size(), 3u) << "the next run waits for the next frame";
}

TEST(Vsync, MainThreadProceduresAreDroppedWhenTheirContextIsGone)
{
    TRunLog log;
    TScheduler scheduler;
    auto *context = new QObject;
    QObject keeper;
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("gone")); }, true, context);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("kept")); }, true, &keeper);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("free")); }, true);
    // Thread procedures run after the main-thread ones have been handed over in the same blank.
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("handed over")); }, false);
    scheduler.Gate.Release();
    log.AwaitCount(1);
    delete context;
    EXPECT_EQ(log.Entries(), std::vector<QString>{QStringLiteral("handed over")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Entries().size() == 3; }));
    EXPECT_EQ(log.Entries(),
              (std::vector<QString>{QStringLiteral("handed over"), QStringLiteral("kept"), QStringLiteral("free")}));
}

TEST(Vsync, AProcedureThatRaisesIsReportedAndTheOthersRun)
{
    TRunLog log;
    TScheduler scheduler;
    scheduler.Thread->ProcOnNextVsync([] { throw std::runtime_error("paint failed"); }, false);
    scheduler.Thread->ProcOnNextVsync([] { throw std::runtime_error("repaint failed"); }, true);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("thread")); }, false);
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("main")); }, true);
    scheduler.Gate.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Entries().size() == 2; }));
    scheduler.Thread->ProcOnNextVsync([&] { log.Add(QStringLiteral("next frame")); }, false);
    scheduler.Gate.Release();
    log.AwaitCount(3);
}

TEST(Vsync, DestructionEndsTheThreadWhileItWaits)
{
    {
        TovVsyncProcThread idle;
        EXPECT_GT(idle.FrameMilliseconds(), 0);
    }
    TRunLog log;
    {
        // Queued, so that the thread is in its wait for the blank when it is destroyed.
        TovVsyncProcThread busy;
        busy.ProcOnNextVsync([&] { log.Add(QStringLiteral("maybe")); }, false);
    }
    EXPECT_LE(log.Entries().size(), 1u);
}

TEST(Vsync, TheGlobalSchedulerRunsOnTheMainThreadAfterABlank)
{
    bool ran = false;
    QObject context;
    TovGlobalVsyncProc::ProcOnNextVsync([&] { ran = QThread::currentThread() == context.thread(); }, true, &context);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
}
