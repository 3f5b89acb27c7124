// Process-wide repairs of the application style: theme-coloured scroll bars and scroll-area corners, and
// message and file dialogs that follow the application palette.
#pragma once

// Installs the repairs; calls nest, and only the first one changes anything. The application style is
// wrapped in TovScrollingStyleHook, and while the palette is dark the dialogs are Qt's own (which follow the
// palette) instead of the desktop's native ones (which do not). Main thread, once the application's style
// has been chosen (a later QApplication::setStyle replaces the layer).
void InstallStyleFixes();
// Undoes one InstallStyleFixes; the last one restores the previous style and dialog setting.
void RemoveStyleFixes();
// True while the repairs are installed.
bool StyleFixesInstalled();
