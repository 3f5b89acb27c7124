// What the window manager is told about one of the program's own windows (its type, its layer, its frame), beyond what
// Qt tells it (X11 only; nothing elsewhere).
#pragma once

#include <cstdint>

// Makes the window, not yet mapped, an ordinary top-level window for the window manager (_NET_WM_WINDOW_TYPE_NORMAL
// alone): with a transient hint it then stays above the window it belongs to and still gets a taskbar button of its
// own on desktops whose taskbars show one for such a window. Qt keeps the type until it makes the native window anew.
void X11SetNormalWindowType(uint32_t window);
// Asks the window manager, for the window not yet mapped, for a frame of a border only: no title bar, so no buttons
// (window managers that keep their buttons against the application's hints keep them on a title bar).
void X11SetBorderOnlyFrame(uint32_t window);
// Asks the window manager to keep the mapped window above the windows of the normal layer, or to put it back among
// them (_NET_WM_STATE_ABOVE, as Qt's stay-on-top flag does), without making the native window anew.
void X11SetKeptAbove(uint32_t window, bool above);
