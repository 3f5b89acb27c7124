// Errors that work meets and passes over, going on without what failed (a verse a search could not read): they go to
// the program's error reporter, which the application sets at start-up; without one they are only logged.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// Parts of a module file could not be read; the work went on without them. The message names the module and the
// parts.
LX_DECLARE_EXCEPTION(EDamagedData, Exception);

// What the user is told of damaged data: the error's message, that the file is probably damaged and what to do.
QString DamagedDataMessage(const QString &exceptionMessage);

// Receives an error on the thread that met it, any thread; where is a string literal naming the work.
using TErrorReporter = std::function<void(const char *where, const std::exception_ptr &error)>;

// Sets the reporter (an empty one logs only); returns the one it replaces. Any thread.
TErrorReporter SetErrorReporter(TErrorReporter reporter);

// Hands error to the reporter, or logs it when none is set. Any thread; never throws.
void ReportError(const char *where, const std::exception_ptr &error) noexcept;

// Reports, as one EDamagedData, the parts of the module file (verse references, entry titles) that could not be read.
// Each part of a file is reported once in a run: a later report leaves out the parts reported before, and nothing
// is reported when none is left. message makes the text from the parts that are left. Any thread; never throws.
void ReportUnreadParts(const char *where, const QString &fileName, const QStringList &parts,
                       const std::function<QString(const QStringList &newParts)> &message) noexcept;
