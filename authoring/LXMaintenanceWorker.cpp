// The maintenance workers' base: error capture and queued progress.
#include "authoring/LXMaintenanceWorker.h"

#include "platform/Exception.h"

#include <QMetaObject>

// Carries progress calls from a worker to the thread of a context object, and runs the worker's
// Work with its errors caught. The sink methods capture their arguments by value, since Post only
// queues the call and the caller's label may be gone when it runs.
void TQueuedMaintenanceProgress::Post(std::function<void(IMaintenanceProgress &)> call)
{
    QObject *context = FContext.data();
    if (context == nullptr)
        return;
    QPointer<QObject> guard(context);
    IMaintenanceProgress *target = FTarget;
    QMetaObject::invokeMethod(
        context,
        [guard, target, call = std::move(call)] {
            if (guard)
                call(*target);
        },
        Qt::QueuedConnection);
}

void TQueuedMaintenanceProgress::BeginStep(const QString &label, int maximum)
{
    Post([label, maximum](IMaintenanceProgress &target) { target.BeginStep(label, maximum); });
}

void TQueuedMaintenanceProgress::BeginMarqueeStep(const QString &label)
{
    Post([label](IMaintenanceProgress &target) { target.BeginMarqueeStep(label); });
}

void TQueuedMaintenanceProgress::SetPosition(int position)
{
    Post([position](IMaintenanceProgress &target) { target.SetPosition(position); });
}

void TQueuedMaintenanceProgress::SetCancellable(bool cancellable)
{
    Post([cancellable](IMaintenanceProgress &target) { target.SetCancellable(cancellable); });
}

void TMaintenanceWorker::RequestStop()
{
    {
        // The flag changes under the lock so that a waiter cannot find it false, miss the
        // notification and then sleep on.
        const std::lock_guard<std::mutex> lock(FStopLock);
        FStopRequested.store(true, std::memory_order_release);
    }
    FStopped.notify_all();
}

void TMaintenanceWorker::WaitForStopRequest() const
{
    std::unique_lock<std::mutex> lock(FStopLock);
    FStopped.wait(lock, [this] { return StopRequested(); });
}

void TMaintenanceWorker::run()
{
    QString error;
    bool failed = true;
    try {
        Work();
        failed = false;
    } catch (const Exception &e) {
        error = e.Message();
        // Keeps the exception itself, so the owner can raise it again with its type.
        FError = std::current_exception();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        FError = std::current_exception();
    } catch (...) {
        FError = std::current_exception();
    }
    // Failed() looks only at the text, so an error without a message needs one here.
    if (failed && error.isEmpty())
        error = QStringLiteral("Unknown error.");
    FErrorMessage = error;
}
