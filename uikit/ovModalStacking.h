// Modal windows above the program's stay-on-top windows: while a window runs modally, every window of the program that
// is kept above the others (the daily reading window, a dialog shown without a modal run) lies among the ordinary
// windows, so that the modal window and what it opens stay on top; when no modal window shows, they are kept above
// again. Only the window manager is told: the windows keep their flags and native windows. X11 only.
#pragma once

// Watches the application's windows from now on; once per application (later calls do nothing).
void KeepModalWindowsAboveStayOnTopWindows();
