// What the window manager is told about the type of one of the program's own windows, beyond what Qt tells it
// (X11 only; nothing elsewhere).
#pragma once

#include <cstdint>

// Makes the window, not yet mapped, an ordinary top-level window for the window manager (_NET_WM_WINDOW_TYPE_NORMAL
// alone): with a transient hint it then stays above the window it belongs to and still gets a taskbar button of its
// own on desktops whose taskbars show one for such a window. Qt keeps the type until it makes the native window anew.
void X11SetNormalWindowType(uint32_t window);
