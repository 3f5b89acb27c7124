// The program's handler of exceptions that reached the exception guard (uikit/ovExceptionGuard): an aborted start
// shows nothing, a damaged data file gets its explanation, and anything else is logged, written to a report file and
// shown in the report window, after which the program goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>

// What the handler needs of the program; unset hooks do nothing (StartupAborted: false, ReportFolder: no file).
struct TLXExceptionHandlerHooks
{
    std::function<bool()> StartupAborted;
    // Hides a splash that still shows, so that a message is seen.
    std::function<void()> HideSplash;
    // The folder of the report files ("Crash Reports" of the settings folder).
    std::function<QString()> ReportFolder;
    // "Close Lectrix" in the report window: ends the program as its close command does.
    std::function<void()> CloseProgram;
};

class TLXExceptionHandler
{
public:
    // Makes this the exception guard's handler (until Uninstall, which puts the previous one back), with the hooks.
    static void Install(TLXExceptionHandlerHooks hooks);
    static void Uninstall();
    static bool Installed();

    // The handler: where names the entry point, error the exception (null when it is not a std::exception).
    static void HandleException(const char *where, const std::exception *error);
    // The report file written for the last exception (empty when none was written).
    static QString LastReportFile();
};
