// The base of the program's worker threads: a terminated flag to poll, waiting, and an end handler on the main thread.
#include "platform/LXThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

// Lets a queued end handler find its thread object, or learn that it was deleted meanwhile.
struct TThread::TCallbackTarget
{
    std::mutex Lock; // guards Thread
    TThread *Thread = nullptr;

    TThread *Get()
    {
        std::lock_guard<std::mutex> guard(Lock);
        return Thread;
    }
};

TThread::TThread() : FCallbackTarget(std::make_shared<TCallbackTarget>())
{
    FCallbackTarget->Thread = this;
}

TThread::~TThread()
{
    {
        std::lock_guard<std::mutex> guard(FCallbackTarget->Lock);
        FCallbackTarget->Thread = nullptr;
    }
    if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
        // Deleted by its own end handler when no application object exists: nothing of this object is used again.
        FThread.detach();
        return;
    }
    FTerminated.store(true, std::memory_order_release);
    WaitFor();
    JoinIfNeeded();
}

void TThread::Start()
{
    std::lock_guard<std::mutex> guard(FStateLock);
    if (FStarted)
        throw EThread(QStringLiteral("The thread has been started already."));
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Terminate()
{
    FTerminated.store(true, std::memory_order_release);
}

void TThread::WaitFor()
{
    std::unique_lock<std::mutex> lock(FStateLock);
    if (!FStarted)
        return;
    if (FThread.get_id() == std::this_thread::get_id())
        throw EThread(QStringLiteral("A thread cannot wait for itself."));
    FFinishedChanged.wait(lock, [this] { return FFinished; });
}

bool TThread::Finished() const
{
    std::lock_guard<std::mutex> guard(FStateLock);
    return FFinished;
}

void TThread::JoinIfNeeded()
{
    std::lock_guard<std::mutex> guard(FJoinLock);
    if (FThread.joinable())
        FThread.join();
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    const bool endHandler = OnTerminate || FreeOnTerminate;
    const std::shared_ptr<TCallbackTarget> target = FCallbackTarget;
    {
        std::lock_guard<std::mutex> guard(FStateLock);
        FFinished = true;
        FFinishedChanged.notify_all();
    }
    if (!endHandler)
        return;
    // The destructor joins this thread, so the object stays whole until Run returns unless it is freed here.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [target] { RunEndHandler(target); }, Qt::QueuedConnection);
    else
        RunEndHandler(target);
}

void TThread::RunEndHandler(const std::shared_ptr<TCallbackTarget> &target)
{
    TThread *thread = target->Get();
    if (thread == nullptr)
        return;
    if (thread->OnTerminate)
        thread->OnTerminate(thread);
    thread = target->Get();
    if (thread != nullptr && thread->FreeOnTerminate)
        delete thread;
}

bool OnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}
