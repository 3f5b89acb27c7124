// The process-wide list of running worker threads, shut-down's stop of them, and the pool of the search loops.
#include "engine/core/LXThreadList.h"

#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <thread>

TThreadList WorkerThreadList;

void TThreadList::Add(TThread *thread)
{
    QMutexLocker guard(&FLock);
    if (std::find(FList.begin(), FList.end(), thread) == FList.end())
        FList.push_back(thread);
}

void TThreadList::Remove(TThread *thread)
{
    QMutexLocker guard(&FLock);
    FList.erase(std::remove(FList.begin(), FList.end(), thread), FList.end());
}

int TThreadList::Count() const
{
    QMutexLocker guard(&FLock);
    return int(FList.size());
}

bool TerminateAllThreads(int attempts, std::chrono::milliseconds pause)
{
    {
        const TThreadList::TLocked threads = WorkerThreadList.LockList();
        for (TThread *thread : threads.Items()) {
            try {
                thread->Terminate();
            } catch (...) {
                // One thread's failure to take the request must not keep the others running.
            }
        }
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (WorkerThreadList.Count() == 0)
            return true;
        std::this_thread::sleep_for(pause);
    }
    return WorkerThreadList.Count() == 0;
}

QThreadPool &SearchThreadPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(2 * QThread::idealThreadCount());
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}
