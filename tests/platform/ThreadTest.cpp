// Tests of the worker thread base: starting, terminating, waiting, failures and the end handler on the main thread.
#include "platform/LXThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TBodyThread &)> FBody;
    std::atomic<bool> *FDestroyed;
};

// Processes events until done holds or a generous deadline passes; returns done().
bool ProcessEventsUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

void SpinUntilTerminated(TBodyThread &self)
{
    while (!self.Terminated())
        QThread::msleep(1);
}

} // namespace

TEST(Thread, RunsOnlyAfterStart)
{
    std::atomic<int> runs{0};
    TBodyThread thread([&](TBodyThread &) { ++runs; });
    QThread::msleep(20);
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
    std::unique_ptr<TBodyThread> thread(TThread::CreateRunning<TBodyThread>(SpinUntilTerminated));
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
    EXPECT_TRUE(ProcessEventsUntil([&] { return destroyed.load(); }));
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
    EXPECT_TRUE(ProcessEventsUntil([&] { return handlerRuns == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(handlerRuns, 1);
}
