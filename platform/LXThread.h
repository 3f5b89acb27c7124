// The base of the program's worker threads: a terminated flag to poll, waiting, and an end handler on the main thread.
#pragma once

#include "platform/Exception.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A misuse of a thread object, such as starting it twice.
LX_DECLARE_EXCEPTION(EThread, Exception);

// A worker thread that runs Execute once.
//
// A thread object is made suspended and runs when Start is called; CreateRunning makes and starts one in one step
// (Execute may only be entered once the derived object is complete, so a constructor cannot start it).
// Execute polls Terminated and returns soon after Terminate. An exception that leaves Execute is kept in
// FatalException. After Execute returns, OnTerminate runs on the main thread, by a queued call to the application
// object, and then, with FreeOnTerminate, the object deletes itself there; a pending OnTerminate is dropped when the
// object is deleted before it runs.
//
// Destroy a thread object only once it has finished (or was never started): the destructor of a derived class runs
// before this base can wait. The base destructor still terminates and waits for a thread that was left running.
class TThread
{
public:
    TThread();
    virtual ~TThread();

    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Makes a T with Args and starts it.
    template <class T, class... Args> static T *CreateRunning(Args &&...args)
    {
        T *thread = new T(std::forward<Args>(args)...);
        thread->Start();
        return thread;
    }

    // Runs Execute on a new thread. Raises EThread when the thread was started before.
    void Start();
    // Asks Execute to stop; virtual so that a thread can also wake what it waits on.
    virtual void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Blocks until Execute has returned; returns at once for a thread that was never started.
    void WaitFor();
    // Whether Execute has returned.
    bool Finished() const;
    // The exception that left Execute, or null.
    std::exception_ptr FatalException() const { return FFatalException; }

    // Delete the object on the main thread after OnTerminate.
    bool FreeOnTerminate = false;
    // Runs on the main thread after Execute returned.
    std::function<void(TThread *sender)> OnTerminate;

protected:
    virtual void Execute() = 0;

private:
    struct TCallbackTarget;

    void Run();
    void JoinIfNeeded();
    // Runs OnTerminate, then frees the thread when asked to; a thread deleted meanwhile is left alone.
    static void RunEndHandler(const std::shared_ptr<TCallbackTarget> &target);

    std::atomic<bool> FTerminated{false};
    std::exception_ptr FFatalException;
    // Guards FStarted and FFinished; FFinishedChanged is signalled under it.
    mutable std::mutex FStateLock;
    std::condition_variable FFinishedChanged;
    bool FStarted = false;
    bool FFinished = false;
    // Serialises joining FThread.
    std::mutex FJoinLock;
    std::thread FThread;
    std::shared_ptr<TCallbackTarget> FCallbackTarget;
};

// Whether the caller runs on the application's main thread; false before the application object exists.
bool OnMainThread();
