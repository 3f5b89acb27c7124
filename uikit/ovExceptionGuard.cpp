// The exception guard's handler and report.
#include "uikit/ovExceptionGuard.h"

#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

void LogException(const char *where, const std::exception *error)
{
    qWarning().noquote() << "Exception in" << where << ":" << ExceptionMessageText(error);
}

TovExceptionHandler &Handler()
{
    static TovExceptionHandler handler = LogException;
    return handler;
}

// Set while a handler runs, so that an exception inside it (or a nested event loop it opens) only logs.
bool Reporting = false;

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
        try {
            throw;
        } catch (const std::exception &error) {
            if (Reporting) {
                LogException(where, &error);
                return;
            }
            Reporting = true;
            Handler()(where, &error);
        } catch (...) {
            if (Reporting) {
                LogException(where, nullptr);
                return;
            }
            Reporting = true;
            Handler()(where, nullptr);
        }
    } catch (...) {
        // A handler that throws must not take the program with it.
        qWarning() << "Exception handler failed for" << where;
    }
    Reporting = false;
}
