// The check every test program with windows runs: the lines Qt logs when a window's OpenGL context cannot be made
// current on a native window fail the test that runs. A window that composes its widgets with OpenGL (one holding a web
// view) logs them for each native window of it that is no OpenGL surface: a native child window, or the window itself
// when its native window was made before it held a web view. Such parts of the window are no longer repainted.
#pragma once

#include <QString>

#include <functional>

class QObject;

// True for the lines the check fails on.
bool IsSurfaceWarning(const QString &message);
// Puts the check in front of the message handler in force (again, after the test library replaced it): each line goes
// on to that handler, then to fail, in the thread that logged it.
void WatchSurfaceWarnings(std::function<void(const QString &message)> fail);
// The lines the check has seen in this process.
int SurfaceWarningCount();
// For GoogleTest programs: each line is a failure of the test that runs.
void WatchSurfaceWarningsInGoogleTest();
// QTest::qExec with the check in front of the test library's message handler: each line fails the test function that
// runs (a line from another thread fails the run as a whole).
int RunQtTest(QObject *test, int argc, char **argv);
