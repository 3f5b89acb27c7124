// The process-wide list of running worker threads, shut-down's stop of them, and the pool of the search loops.
#pragma once

#include "platform/LXThread.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <vector>

class QThreadPool;

// A list of threads guarded by its own lock. Threads add themselves as the first step of their work and remove
// themselves as the last, from their own thread.
class TThreadList
{
public:
    // The list, locked for as long as this object lives: no thread can leave it (and be freed) meanwhile.
    class TLocked
    {
    public:
        explicit TLocked(TThreadList &list) : FLocker(&list.FLock), FList(list.FList) {}
        std::vector<TThread *> &Items() const { return FList; }

    private:
        QMutexLocker<QMutex> FLocker;
        std::vector<TThread *> &FList;
    };

    // Adds thread unless it is listed already.
    void Add(TThread *thread);
    // Removes thread when it is listed.
    void Remove(TThread *thread);
    int Count() const;
    [[nodiscard]] TLocked LockList() { return TLocked(*this); }

private:
    // Guards FList.
    mutable QMutex FLock;
    std::vector<TThread *> FList;
};

// The worker threads that are running now; empty at start.
extern TThreadList WorkerThreadList;

// Lists a thread in WorkerThreadList for its own lifetime, so the thread leaves the list also when its work raises.
class TWorkerThreadListEntry
{
public:
    explicit TWorkerThreadListEntry(TThread *thread) : FThread(thread) { WorkerThreadList.Add(thread); }
    ~TWorkerThreadListEntry() { WorkerThreadList.Remove(FThread); }
    TWorkerThreadListEntry(const TWorkerThreadListEntry &) = delete;
    TWorkerThreadListEntry &operator=(const TWorkerThreadListEntry &) = delete;

private:
    TThread *FThread;
};

// Asks every listed thread to terminate (an exception from one request does not keep the others from being
// asked), then checks the list up to attempts times, pause apart, until it is empty. Returns whether it emptied.
// When it returns false, threads still run and may read shared objects: the caller must keep those objects alive
// (or wait longer) instead of freeing them.
bool TerminateAllThreads(int attempts = 100, std::chrono::milliseconds pause = std::chrono::milliseconds(100));

// The pool that runs the parallel re-checks of phrase searches: its own threads, at most twice the processors.
QThreadPool &SearchThreadPool();
