// Waiting for a window manager to have given a window the focus, for tests that run under one.
#pragma once

class QWidget;

// True when no X11 window manager is in play (offscreen), or when the window manager's active window
// (_NET_ACTIVE_WINDOW) is this top-level window. A window manager handles the requests of its clients in order, so once
// it names a new window active it has also dealt with the windows that earlier tests closed: their late focus changes
// can no longer deactivate the new one for a moment.
bool WindowManagerFocused(const QWidget &window);

// Shows the window, activates it and waits until both Qt and the window manager (when there is one) have it active.
bool ShowActiveUnderWindowManager(QWidget &window);
