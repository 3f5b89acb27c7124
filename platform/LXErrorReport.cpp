// The program's error reporter and the reports of unread parts of module files.
#include "platform/LXErrorReport.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

namespace {

QMutex ReporterLock; // guards Reporter() and Reported()

TErrorReporter &Reporter()
{
    static TErrorReporter reporter;
    return reporter;
}

// The parts reported in this run, as the file name, a line break and the part.
QSet<QString> &Reported()
{
    static QSet<QString> reported;
    return reported;
}

void LogError(const char *where, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        qWarning().noquote() << "Error in" << where << ":" << e.Message();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in" << where << ":" << e.what();
    } catch (...) {
        qWarning().noquote() << "Unknown error in" << where;
    }
}

} // namespace

QString DamagedDataMessage(const QString &exceptionMessage)
{
    return QStringLiteral("An error was encountered trying to read data:\r\n\r\n") + exceptionMessage +
           QStringLiteral("\r\n\r\nThis file is probably damaged. If this is a user-created module, it should be "
                          "replaced with a working copy. Otherwise, you may wish to try re-installing Lectrix.\r\n\r\n"
                          "It is advisable to check your hard drive for errors as this may indicate an impending drive "
                          "failure.");
}

TErrorReporter SetErrorReporter(TErrorReporter reporter)
{
    const QMutexLocker locker(&ReporterLock);
    TErrorReporter previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

void ReportError(const char *where, const std::exception_ptr &error) noexcept
{
    try {
        TErrorReporter reporter;
        {
            const QMutexLocker locker(&ReporterLock);
            reporter = Reporter();
        }
        if (reporter)
            reporter(where, error);
        else
            LogError(where, error);
    } catch (...) {
        qWarning() << "Error report failed for" << where;
    }
}

void ReportUnreadParts(const char *where, const QString &fileName, const QStringList &parts,
                       const std::function<QString(const QStringList &newParts)> &message) noexcept
{
    try {
        QStringList newParts;
        {
            const QMutexLocker locker(&ReporterLock);
            for (const QString &part : parts) {
                const QString key = fileName + u'\n' + part;
                if (!Reported().contains(key)) {
                    Reported().insert(key);
                    newParts.append(part);
                }
            }
        }
        if (!newParts.isEmpty())
            ReportError(where, std::make_exception_ptr(EDamagedData(message(newParts))));
    } catch (...) {
        qWarning() << "Error report failed for" << where;
    }
}
