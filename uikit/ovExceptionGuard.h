// The one guard for exceptions that would otherwise leave an event handler: they are reported to one handler (which
// the application sets) and the program goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>

// Receives an exception that reached a guard, always on the main thread: where names the entry point (for the log),
// error is the exception (nullptr when it was not derived from std::exception). The default handler writes a log
// line. An exception reported while the handler runs (in a nested event loop it opened, say) is only logged, and so is
// an EFailureReported (the user has been told already).
using TovExceptionHandler = std::function<void(const char *where, const std::exception *error)>;

// Sets the handler; returns the one it replaces (tests put it back). Main thread only.
TovExceptionHandler SetExceptionHandler(TovExceptionHandler handler);

// Reports the exception being handled; call it inside a catch block (elsewhere it only logs). On another thread the
// exception is logged at once and reaches the handler from the main thread's event loop, so where must outlive the
// call (a string literal). Never throws.
void ReportCurrentException(const char *where) noexcept;

// The text shown to a user for an exception: the message of ours, what() of others, a fixed text for unknown ones.
QString ExceptionMessageText(const std::exception *error);

// Runs action; an exception it throws is reported, never passed on. Returns false when one was caught.
template <class Action> bool RunGuarded(const char *where, Action &&action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        ReportCurrentException(where);
        return false;
    }
}
