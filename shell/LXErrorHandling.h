// The program's error handling: the exception handler behind the exception guard (also the error reporter of work that
// passes over what it cannot read) and the crash handlers, with what they need of the running program.
#pragma once

#include <QString>

// Installs both for the program's run; reports go to the settings folder's "Crash Reports" (the default folder until
// the main window knows its settings folder). Main thread, after the application object exists.
void InstallErrorHandling();
// Tells the crash handlers the settings folder the main window chose.
void SetErrorReportSettingsFolder(const QString &settingsFolder);
// Removes them at the end of the run.
void RemoveErrorHandling();
