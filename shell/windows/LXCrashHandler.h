// The last resort when the program cannot go on: std::terminate (an exception no guard caught, on any thread) and the
// fatal signals (a bad memory access, an abort) write a crash report with the call stack into the report folder, and
// the program then ends as it would have without us. Nothing is sent anywhere.
#pragma once

#include <QString>

// Installs the terminate handler and the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, writing reports into
// reportFolder (created now when missing; old reports pruned). Main thread, after the application object exists. A
// second call only changes the folder. Builds with AddressSanitizer leave the signals to it.
void InstallCrashHandlers(const QString &reportFolder);
// Removes them again (the previous handlers come back).
void UninstallCrashHandlers();
bool CrashHandlersInstalled();
// Takes the report's fixed facts again (displays, browser version): call once windows exist.
void RefreshCrashReportFacts();
