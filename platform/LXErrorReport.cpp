// The program's error reporter and the reports of unread parts of module files.
#include "platform/LXErrorReport.h"

#include <QDebug>
#include <QLocale>
#include <QMutex>
#include <QSet>

#include <atomic>

namespace {

QMutex ReporterLock; // guards Reporter(), Reported() and Pending()

TErrorReporter &Reporter()
{
    static TErrorReporter reporter;
    return reporter;
}

// The parts whose report the user has seen in this run, as the file name, a line break and the part.
QSet<QString> &Reported()
{
    static QSet<QString> reported;
    return reported;
}

// The parts of reports on their way to the user, keyed as Reported().
QSet<QString> &Pending()
{
    static QSet<QString> pending;
    return pending;
}

// Reports of unread parts held back on this thread (TQuietUnreadParts).
thread_local int QuietDepth = 0;

// How many parts a report names before it says how many more there are.
constexpr qsizetype ListedParts = 20;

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

// The parts of one report while it is on its way: when the last copy of the report goes, they count as reported if
// the user saw it, else they are free for the next report.
class TUnreadPartsClaim
{
public:
    explicit TUnreadPartsClaim(QStringList keys) : FKeys(std::move(keys)) {}
    ~TUnreadPartsClaim()
    {
        const QMutexLocker locker(&ReporterLock);
        for (const QString &key : std::as_const(FKeys)) {
            Pending().remove(key);
            if (Shown.load())
                Reported().insert(key);
        }
    }
    TUnreadPartsClaim(const TUnreadPartsClaim &) = delete;
    TUnreadPartsClaim &operator=(const TUnreadPartsClaim &) = delete;

    std::atomic<bool> Shown{false};

private:
    QStringList FKeys;
};

EDamagedData::EDamagedData(QString message, std::shared_ptr<TUnreadPartsClaim> claim)
    : Exception(std::move(message)), FClaim(std::move(claim))
{
}

EDamagedData::EDamagedData(QString message, QString cause) : Exception(std::move(message)), FCause(std::move(cause))
{
}

void EDamagedData::MarkShown() const noexcept
{
    if (FClaim)
        FClaim->Shown.store(true);
}

QString DamagedDataMessage(const QString &exceptionMessage)
{
    return QStringLiteral("An error was encountered trying to read data:\r\n\r\n") + exceptionMessage +
           QStringLiteral("\r\n\r\nThis file is probably damaged. If this is a user-created module, it should be "
                          "replaced with a working copy. Otherwise, you may wish to try re-installing Lectrix.\r\n\r\n"
                          "It is advisable to check your hard drive for errors as this may indicate an impending drive "
                          "failure.");
}

QString ReadFailureCause(const Exception &error)
{
    if (const auto *damaged = dynamic_cast<const EDamagedData *>(&error))
        return damaged->Cause();
    return error.Message();
}

QString WithoutFileName(const QString &message, const QString &fileName)
{
    const QString context = QStringLiteral(": ") + fileName;
    return !fileName.isEmpty() && message.endsWith(context) ? message.chopped(context.size()) : message;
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
    if (QuietDepth > 0)
        return;
    try {
        QStringList newParts;
        QStringList keys;
        {
            const QMutexLocker locker(&ReporterLock);
            for (const QString &part : parts) {
                const QString key = fileName + u'\n' + part;
                if (!Reported().contains(key) && !Pending().contains(key)) {
                    Pending().insert(key);
                    keys.append(key);
                    newParts.append(part);
                }
            }
        }
        if (newParts.isEmpty())
            return;
        // Made before the message: a message that fails frees the parts again.
        auto claim = std::make_shared<TUnreadPartsClaim>(keys);
        ReportError(where, std::make_exception_ptr(EDamagedData(message(newParts), std::move(claim))));
    } catch (...) {
        qWarning() << "Error report failed for" << where;
    }
}

TQuietUnreadParts::TQuietUnreadParts(bool quiet) : FQuiet(quiet)
{
    if (FQuiet)
        ++QuietDepth;
}

TQuietUnreadParts::~TQuietUnreadParts()
{
    if (FQuiet)
        --QuietDepth;
}

QString BoundedPartList(const QStringList &parts)
{
    if (parts.size() <= ListedParts)
        return parts.join(QStringLiteral(", "));
    // Numbers as the program's English texts write them, whatever the system's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return parts.first(ListedParts).join(QStringLiteral(", ")) +
           QStringLiteral(" … and %1 more").arg(english.toString(parts.size() - ListedParts));
}

QString UnreadPartsMessage(const QString &subject, const QString &fileName, const QStringList &parts,
                           const QString &consequence, const QString &firstError)
{
    if (parts.isEmpty())
        return QString();
    QString error = firstError.trimmed();
    if (!error.endsWith(u'.'))
        error += u'.';
    return QStringLiteral("%1 (%2) is damaged: the text of %3 could not be read, %4. The error reading %5: %6")
        .arg(subject, fileName, BoundedPartList(parts), consequence, parts.front(), error);
}
