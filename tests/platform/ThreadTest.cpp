// Tests of the worker thread base: starting, terminating, waiting, failures and the end handler on the main thread.
#include "platform/LXThread.h"

#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Runs a given body as its Execute and reports its own destruction.
class TBodyThread : public TThread
{
public:
    explicit TBodyThread(std::function<void(TBodyThread &)> body, std::atomic<bool> *destroyed = nullptr)
        : FBody(std::move(body)), FDestroyed(destroyed)
    {
    }
    ~TBodyThread() override
    {
        WaitFor();
        if (FDestroyed)
            *FDestroyed = true;
    }
    using TThread::Terminated;

    // Wakes a body waiting in WaitForTerminate.
    void Terminate() override
    {
        TThread::Terminate();
        FTerminateRequested.release();
    }
    void WaitForTerminate() { FTerminateRequested.acquire(); }

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TBodyThread &)> FBody;
    std::atomic<bool> *FDestroyed;
    QSemaphore FTerminateRequested;
};

// The body of a worker that runs until asked to stop.
void RunUntilTerminated(TBodyThread &self)
{
    self.WaitForTerminate();
}

} // namespace

TEST(Thread, RunsOnlyAfterStart)
{
    std::atomic<int> runs{0};
    TBodyThread thread([&](TBodyThread &) { ++runs; });
    // Waiting for a thread never started returns at once; had the constructor started it, this would wait for
    // its body to finish, so the count below would be 1.
    thread.WaitFor();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_FALSE(thread.Finished());
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(thread.Finished());
    EXPECT_THROW(thread.Start(), EThread);
}

TEST(Thread, WaitForAThreadNeverStartedReturns)
{
    TBodyThread thread([](TBodyThread &) {});
    thread.WaitFor();
    EXPECT_FALSE(thread.Finished());
}

TEST(Thread, TerminateEndsAPollingThread)
{
    std::unique_ptr<TBodyThread> thread(TThread::CreateRunning<TBodyThread>(RunUntilTerminated));
    EXPECT_FALSE(thread->Terminated());
    thread->Terminate();
    thread->WaitFor();
    EXPECT_TRUE(thread->Finished());
    EXPECT_FALSE(thread->FatalException());
}

TEST(Thread, ExceptionOfExecuteIsKept)
{
    TBodyThread thread([](TBodyThread &) { throw Exception(QStringLiteral("search failed")); });
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException());
    try {
        std::rethrow_exception(thread.FatalException());
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("search failed"));
    }
}

TEST(Thread, EndHandlerRunsOnTheMainThreadThenFrees)
{
    std::atomic<bool> destroyed{false};
    std::atomic<bool> executed{false};
    bool handlerOnMainThread = false;
    bool executedBeforeHandler = false;
    auto *thread = new TBodyThread([&](TBodyThread &) { executed = true; }, &destroyed);
    thread->FreeOnTerminate = true;
    thread->OnTerminate = [&](TThread *sender) {
        handlerOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        executedBeforeHandler = executed && sender == thread && sender->Finished();
    };
    thread->Start();
    RunEventsUntil([&] { return destroyed.load(); });
    EXPECT_TRUE(handlerOnMainThread);
    EXPECT_TRUE(executedBeforeHandler);
}

TEST(Thread, EndHandlerOfADeletedThreadIsDropped)
{
    int handlerRuns = 0;
    auto thread = std::make_unique<TBodyThread>([](TBodyThread &) {});
    thread->OnTerminate = [&](TThread *) { ++handlerRuns; };
    thread->Start();
    thread->WaitFor();
    thread.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(handlerRuns, 0);

    // Kept alive, the same thread's handler runs once.
    auto kept = std::make_unique<TBodyThread>([](TBodyThread &) {});
    kept->OnTerminate = [&](TThread *) { ++handlerRuns; };
    kept->Start();
    RunEventsUntil([&] { return handlerRuns == 1; });
    QCoreApplication::processEvents();
    EXPECT_EQ(handlerRuns, 1);
}
