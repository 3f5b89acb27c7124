// Running procedures right after the display's next vertical blank, on the main thread or on the scheduler's own.
#include "uikit/ovWinVsync.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <exception>
#include <memory>

namespace {

// Without a known refresh rate the scheduler ticks as it did without desktop composition.
constexpr int UnknownFrameMs = 32;

// 60 Hz gives 16.67, rounded to 17 ms, and 144 Hz gives 7 ms. The cast guards against a plain
// QCoreApplication, which has no screens.
int PrimaryScreenFrameMs()
{
    const QScreen *screen =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const qreal rate = screen ? screen->refreshRate() : 0;
    return rate >= 1 ? std::max(1, qRound(1000 / rate)) : UnknownFrameMs;
}

// Runs a procedure; an exception is reported and goes no further (leaving a thread or an event handler would end
// the process).
void RunReported(const TovVsyncProc &proc)
{
    try {
        proc();
    } catch (const std::exception &e) {
        qWarning("A procedure run after the vertical blank failed: %s", e.what());
    } catch (...) {
        qWarning("A procedure run after the vertical blank failed.");
    }
}

// Kept apart from Instance so that the exit routine can reset it too.
std::unique_ptr<TovVsyncProcThread> &GlobalScheduler()
{
    static std::unique_ptr<TovVsyncProcThread> scheduler;
    return scheduler;
}

} // namespace

TovVsyncThread::TovVsyncThread(std::function<void()> frameWait)
    : FFrameWait(std::move(frameWait)), FFrameMs(PrimaryScreenFrameMs())
{
}

void TovVsyncThread::Terminate()
{
    {
        // The flag is set under the lock so that the thread cannot miss it between testing its
        // wait condition and falling asleep.
        const std::lock_guard lock(FLock);
        FKill = true;
    }
    FSignal.notify_all();
    TThread::Terminate();
}

// Sets a flag and counts nothing, so several calls before a blank lead to one VerticalBlank.
void TovVsyncThread::Wake()
{
    {
        const std::lock_guard lock(FLock);
        FProcess = true;
    }
    FSignal.notify_all();
}

bool TovVsyncThread::Killed()
{
    const std::lock_guard lock(FLock);
    return FKill || Terminated();
}

void TovVsyncThread::Execute()
{
    for (;;) {
        {
            std::unique_lock lock(FLock);
            // The condition also covers a Wake that came before the thread got here, and spurious
            // wake-ups.
            FSignal.wait(lock, [this] { return FProcess || FKill; });
            if (FKill)
                return;
        }
        if (FFrameWait) {
            FFrameWait();
        } else {
            std::unique_lock lock(FLock);
            // Only FKill ends this wait early; a further Wake does not shorten the frame.
            FSignal.wait_for(lock, std::chrono::milliseconds(FFrameMs), [this] { return FKill; });
        }
        if (Killed())
            return;
        {
            const std::lock_guard lock(FLock);
            // Cleared before VerticalBlank, so a Wake during the handling sets it again and brings
            // another round. Clearing it afterwards would lose that request and leave its
            // procedure waiting.
            FProcess = false;
        }
        VerticalBlank();
    }
}

TovVsyncProcThread::TovVsyncProcThread(std::function<void()> frameWait) : TovVsyncThread(std::move(frameWait))
{
    // Started here and not in the base constructor, because the thread calls VerticalBlank, which
    // exists only once this class is being constructed.
    Start();
}

TovVsyncProcThread::~TovVsyncProcThread()
{
    // The queues below must outlive the thread.
    Terminate();
    // Terminate only asks the thread to stop; this waits until a procedure that is still running
    // has returned.
    WaitFor();
}

void TovVsyncProcThread::ProcOnNextVsync(TovVsyncProc proc, bool runInMainThread, QObject *context)
{
    {
        const std::lock_guard lock(FQueueLock);
        // HasContext is stored separately because a null QPointer alone cannot tell "no context
        // given" from "context destroyed". The item is queued before Wake, else the thread could
        // handle an empty queue and sleep with the item left behind.
        FQueue.push_back(TItem{std::move(proc), runInMainThread, context != nullptr, QPointer<QObject>(context)});
    }
    Wake();
}

// Main-thread items are posted and local ones set aside under the lock, then the local ones run
// without it. A procedure can therefore queue another one without deadlocking on FQueueLock.
void TovVsyncProcThread::VerticalBlank()
{
    {
        const std::lock_guard lock(FQueueLock);
        for (TItem &item : FQueue) {
            if (!item.RunInMainThread) {
                FQueueRunLocal.push_back(std::move(item.Proc));
                continue;
            }
            if (QCoreApplication *app = QCoreApplication::instance()) {
                // The context is checked on the main thread, where it lives.
                QMetaObject::invokeMethod(
                    app,
                    [proc = std::move(item.Proc), hasContext = item.HasContext, context = item.Context] {
                        if (!hasContext || context)
                            RunReported(proc);
                    },
                    Qt::QueuedConnection);
            }
        }
        // Without an application object the main-thread items are dropped here.
        FQueue.clear();
    }
    while (!FQueueRunLocal.empty()) {
        const TovVsyncProc proc = std::move(FQueueRunLocal.front());
        FQueueRunLocal.pop_front();
        RunReported(proc);
    }
}

void TovGlobalVsyncProc::ProcOnNextVsync(TovVsyncProc proc, bool runInMainThread, QObject *context)
{
    Instance().ProcOnNextVsync(std::move(proc), runInMainThread, context);
}

TovVsyncProcThread &TovGlobalVsyncProc::Instance()
{
    std::unique_ptr<TovVsyncProcThread> &scheduler = GlobalScheduler();
    // Creation is not locked, so the first call must come from the main thread.
    if (!scheduler) {
        scheduler = std::make_unique<TovVsyncProcThread>();
        // Runs when the application object is destroyed; the reset stops and joins the thread.
        qAddPostRoutine([] { GlobalScheduler().reset(); });
    }
    return *scheduler;
}
