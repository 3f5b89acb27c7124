// The exception guard's handler and report.
#include "uikit/ovExceptionGuard.h"

#include "platform/FailureReported.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

void LogException(const char *where, const std::exception *error)
{
    qWarning().noquote() << "Exception in" << where << ":" << ExceptionMessageText(error);
}

// Main thread only, like the handler it holds.
TovExceptionHandler &Handler()
{
    static TovExceptionHandler handler = LogException;
    return handler;
}

// Set while a handler runs, so that an exception inside it (or a nested event loop it opens) only logs. Main thread
// only: reports from other threads are handed to the main thread first.
bool Reporting = false;

// Without an application object there is no loop to hand a report to: the caller's thread is the main one.
bool OnMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// Gives the exception to the handler; main thread only.
void Deliver(const char *where, const std::exception *error)
{
    // The user has been told already: only the log hears of it.
    if (Reporting || dynamic_cast<const EFailureReported *>(error)) {
        LogException(where, error);
        return;
    }
    Reporting = true;
    try {
        Handler()(where, error);
    } catch (...) {
        // A handler that throws must not take the program with it.
        qWarning() << "Exception handler failed for" << where;
    }
    Reporting = false;
}

void DeliverStored(const char *where, const std::exception_ptr &stored)
{
    try {
        std::rethrow_exception(stored);
    } catch (const std::exception &error) {
        Deliver(where, &error);
    } catch (...) {
        Deliver(where, nullptr);
    }
}

} // namespace

TovExceptionHandler SetExceptionHandler(TovExceptionHandler handler)
{
    TovExceptionHandler previous = std::move(Handler());
    Handler() = handler ? std::move(handler) : TovExceptionHandler(LogException);
    return previous;
}

QString ExceptionMessageText(const std::exception *error)
{
    if (!error)
        return QCoreApplication::translate("ovExceptionGuard", "An unknown error occurred.");
    if (const auto *ours = dynamic_cast<const Exception *>(error))
        return ours->Message();
    return QString::fromLocal8Bit(error->what());
}

void ReportCurrentException(const char *where) noexcept
{
    try {
        const std::exception_ptr current = std::current_exception();
        if (!current) {
            qWarning() << "ReportCurrentException called without an exception in" << where;
            return;
        }
        if (OnMainThread()) {
            DeliverStored(where, current);
            return;
        }
        // The handler shows windows: another thread's exception waits for the main thread's loop. It is logged now, in
        // case that loop never runs again.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &error) {
            LogException(where, &error);
        } catch (...) {
            LogException(where, nullptr);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [where, current]() { DeliverStored(where, current); }, Qt::QueuedConnection);
    } catch (...) {
        qWarning() << "Exception report failed for" << where;
    }
}
