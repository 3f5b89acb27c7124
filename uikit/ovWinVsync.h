// Running procedures right after the display's next vertical blank, on the main thread or on the scheduler's own.
#pragma once

#include "platform/LXThread.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

using TovVsyncProc = std::function<void()>;

// A thread that sleeps until Wake, waits for the next vertical blank (one frame of the primary screen's refresh
// rate, 32 ms when it is unknown) and then calls VerticalBlank once. Destruction wakes it from either wait.
class TovVsyncThread : public TThread
{
public:
    // frameWait, when given, replaces the wait for the vertical blank (tests decide when a frame comes); it runs
    // on the scheduler's thread. Create on the main thread: the refresh rate is read here.
    explicit TovVsyncThread(std::function<void()> frameWait = {});

    // Stops the thread, also while it waits.
    void Terminate() override;

    // Milliseconds of one frame.
    int FrameMilliseconds() const { return FFrameMs; }

protected:
    // Lets the thread run VerticalBlank after the next blank. Any thread.
    void Wake();
    // Runs on the scheduler's thread once per wake-up, after the blank.
    virtual void VerticalBlank() = 0;
    void Execute() override;

private:
    bool Killed();

    std::mutex FLock; // guards FProcess and FKill
    std::condition_variable FSignal;
    bool FProcess = false;
    bool FKill = false;
    std::function<void()> FFrameWait;
    int FFrameMs;
};

// The queue of procedures for the next blank. Procedures run in the order queued; those queued while a blank is
// handled wait for the next one. A procedure that raises is reported and the others still run.
class TovVsyncProcThread final : public TovVsyncThread
{
public:
    // Starts the thread.
    explicit TovVsyncProcThread(std::function<void()> frameWait = {});
    ~TovVsyncProcThread() override;

    // Queues proc for after the next blank. With runInMainThread it runs on the main thread as a queued call,
    // dropped when context (given and) is gone by then; else on the scheduler's thread, where it must not touch
    // windows. Any thread; context must live on the main thread.
    void ProcOnNextVsync(TovVsyncProc proc, bool runInMainThread, QObject *context = nullptr);

protected:
    void VerticalBlank() override;

private:
    struct TItem
    {
        TovVsyncProc Proc;
        bool RunInMainThread = false;
        bool HasContext = false;
        QPointer<QObject> Context;
    };

    std::mutex FQueueLock; // guards FQueue
    std::deque<TItem> FQueue;
    // Touched only by the scheduler's thread.
    std::deque<TovVsyncProc> FQueueRunLocal;
};

// The process-wide scheduler: made on first use (on the main thread) and stopped when the application object goes.
class TovGlobalVsyncProc
{
public:
    TovGlobalVsyncProc() = delete;
    static void ProcOnNextVsync(TovVsyncProc proc, bool runInMainThread, QObject *context = nullptr);
    static TovVsyncProcThread &Instance();
};
