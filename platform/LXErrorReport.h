// Errors that work meets and passes over, going on without what failed (a verse a search could not read): they go to
// the program's error reporter, which the application sets at start-up; without one they are only logged.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class TUnreadPartsClaim;

// Data of a file could not be read: the file is damaged. The message names the file and what could not be read. A
// report of unread parts (ReportUnreadParts) carries its claim on the parts: they count as reported once the user has
// read the message (MarkShown: closed it after it could be read); a report that went nowhere, or whose message was
// closed before it could be read, leaves them to the next one.
class EDamagedData : public Exception
{
public:
    using Exception::Exception;
    EDamagedData(QString message, std::shared_ptr<TUnreadPartsClaim> claim);
    // cause: why the data could not be read, in words that name neither the module nor its file.
    EDamagedData(QString message, QString cause);

    // Why the data could not be read without naming the module or its file; the whole message when not given.
    const QString &Cause() const noexcept { return FCause.isEmpty() ? Message() : FCause; }
    // The user has read the message. Any thread.
    void MarkShown() const noexcept;

private:
    std::shared_ptr<TUnreadPartsClaim> FClaim;
    QString FCause;
};

// Why error kept a part of a module file from being read, for a report that names the module and file itself: the
// cause of damaged data (EDamagedData::Cause), else the error's message.
QString ReadFailureCause(const Exception &error);
// The message without the file name that a reader of the file puts at its end (": " and the name).
QString WithoutFileName(const QString &message, const QString &fileName);

// What the user is told of damaged data: the error's message, that the file is probably damaged and what to do.
QString DamagedDataMessage(const QString &exceptionMessage);

// Receives an error on the thread that met it, any thread; where is a string literal naming the work.
using TErrorReporter = std::function<void(const char *where, const std::exception_ptr &error)>;

// Sets the reporter (an empty one logs only); returns the one it replaces. Any thread.
TErrorReporter SetErrorReporter(TErrorReporter reporter);

// Hands error to the reporter, or logs it when none is set. Any thread; never throws.
void ReportError(const char *where, const std::exception_ptr &error) noexcept;

// Reports, as one EDamagedData, the parts of the module file (verse references, entry titles) that could not be read.
// Each part of a file is reported once in a run: a later report leaves out the parts whose report has been shown to the
// user or is on its way, and nothing is reported when none is left. message makes the text from the parts that are
// left, in the order given. Any thread; never throws. Nothing is reported on a thread where a TQuietUnreadParts lives.
void ReportUnreadParts(const char *where, const QString &fileName, const QStringList &parts,
                       const std::function<QString(const QStringList &newParts)> &message) noexcept;

// While one lives, ReportUnreadParts reports nothing on its thread: the work runs for the program's own use (counts
// offered while the user types), and what it could not read is reported when the user asks for the result.
class TQuietUnreadParts
{
public:
    explicit TQuietUnreadParts(bool quiet = true);
    ~TQuietUnreadParts();
    TQuietUnreadParts(const TQuietUnreadParts &) = delete;
    TQuietUnreadParts &operator=(const TQuietUnreadParts &) = delete;

private:
    bool FQuiet;
};

// The parts as a report lists them: the first few joined with commas, then how many more there are
// ("… and 8,469 more").
QString BoundedPartList(const QStringList &parts);

// The message of a report of unread parts, each thing said once: the module (subject, as `The module "Title"`) and
// its file are damaged, the text of the parts (BoundedPartList) could not be read, what that cost (consequence, after
// a comma: "so a search could not look for the words there"), and the error of the first part listed. Empty without
// parts.
QString UnreadPartsMessage(const QString &subject, const QString &fileName, const QStringList &parts,
                           const QString &consequence, const QString &firstError);
