// Tests of the worker-thread list, the shut-down stop of worker threads and the search pool.
#include "engine/core/LXThreadList.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>

namespace {

// A worker as the program has them: listed for the time of its work, which lasts until it is asked to stop.
class TListedWorker : public TThread
{
public:
    ~TListedWorker() override { WaitFor(); }
    void Terminate() override
    {
        TThread::Terminate();
        FTerminateRequested.release();
    }
    void WaitUntilListed() { FListed.acquire(); }

protected:
    void Execute() override
    {
        WorkerThreadList.Add(this);
        FListed.release();
        FTerminateRequested.acquire();
        WorkerThreadList.Remove(this);
    }

private:
    QSemaphore FListed;
    QSemaphore FTerminateRequested;
};

// A listed entry whose termination request fails.
class TFailingThread : public TThread
{
public:
    void Terminate() override { throw Exception(QStringLiteral("cannot terminate")); }

protected:
    void Execute() override {}
};

} // namespace

TEST(WorkerThreadList, AddsOnceAndRemovesWhatIsListed)
{
    TFailingThread a, b;
    WorkerThreadList.Add(&a);
    WorkerThreadList.Add(&a);
    WorkerThreadList.Add(&b);
    EXPECT_EQ(WorkerThreadList.Count(), 2);
    WorkerThreadList.Remove(&a);
    WorkerThreadList.Remove(&a);
    EXPECT_EQ(WorkerThreadList.LockList().Items(), std::vector<TThread *>{&b});
    WorkerThreadList.Remove(&b);
    EXPECT_EQ(WorkerThreadList.Count(), 0);
}

TEST(WorkerThreadList, EntryLeavesTheListWhenTheWorkRaises)
{
    class TRaisingWorker : public TThread
    {
    public:
        int CountWhileWorking = 0;

    protected:
        void Execute() override
        {
            TWorkerThreadListEntry entry(this);
            CountWhileWorking = WorkerThreadList.Count();
            throw Exception(QStringLiteral("no module"));
        }
    } worker;
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(worker.CountWhileWorking, 1);
    EXPECT_TRUE(worker.FatalException());
    EXPECT_EQ(WorkerThreadList.Count(), 0);
}

TEST(TerminateAllThreads, EmptyListReturnsBeforeAnyPause)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(TerminateAllThreads(100, std::chrono::minutes(1)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
}

TEST(TerminateAllThreads, StopsListedWorkers)
{
    TListedWorker first, second;
    first.Start();
    second.Start();
    first.WaitUntilListed();
    second.WaitUntilListed();
    EXPECT_TRUE(TerminateAllThreads());
    EXPECT_EQ(WorkerThreadList.Count(), 0);
    EXPECT_TRUE(first.Terminated());
    EXPECT_TRUE(second.Terminated());
}

TEST(TerminateAllThreads, FailingRequestDoesNotStopTheOthersAndStayingThreadIsReported)
{
    TFailingThread failing;
    WorkerThreadList.Add(&failing);
    TListedWorker worker;
    worker.Start();
    worker.WaitUntilListed();

    // The failing entry never leaves the list: the caller learns that threads may still run.
    EXPECT_FALSE(TerminateAllThreads(20, std::chrono::milliseconds(5)));
    worker.WaitFor();
    EXPECT_TRUE(worker.Terminated());
    EXPECT_EQ(WorkerThreadList.Count(), 1);
    WorkerThreadList.Remove(&failing);
}

TEST(SearchThreadPool, RunsAtMostTwiceTheProcessorCount)
{
    QThreadPool &pool = SearchThreadPool();
    EXPECT_EQ(&pool, &SearchThreadPool());
    EXPECT_NE(&pool, QThreadPool::globalInstance());
    const int limit = 2 * QThread::idealThreadCount();
    EXPECT_EQ(pool.maxThreadCount(), limit);

    // The first tasks wait for one another until as many run as the pool allows, so the peak is reached for sure;
    // a pool with fewer threads would never release them (a hang for ctest to report).
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::atomic<int> arrived{0};
    std::barrier allRunning(limit);
    std::vector<int> tasks(size_t(limit) * 4);
    QtConcurrent::blockingMap(&pool, tasks, [&](int &) {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        if (++arrived <= limit)
            allRunning.arrive_and_wait();
        --running;
    });
    EXPECT_EQ(peak.load(), limit);
}
