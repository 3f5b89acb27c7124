// Other programs' windows on an X11 desktop: which one is active, its title and frame, activating it and typing into
// it. Everything answers "none" or false where Qt does not run on X11 (offscreen, Wayland).
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

// An X11 window id; 0 is none.
using TovX11Window = uint32_t;

// True when the application runs on an X server (the xcb platform).
bool X11DesktopAvailable();
// Whether Caps Lock is on; none where it cannot be read.
std::optional<bool> X11CapsLockOn();
// The window the window manager reports as active (_NET_ACTIVE_WINDOW); 0 when none or not known.
TovX11Window X11ActiveWindow();
// Whether the window still exists.
bool X11WindowExists(TovX11Window window);
// The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
QString X11WindowTitle(TovX11Window window);
// The window's rectangle on the screen (its frame, when the window manager reparented it); none when unknown.
std::optional<QRect> X11WindowRect(TovX11Window window);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW, as a pager asks, with the time stamp of the
// user's action or 0) and waits, without blocking, until it reports that window active or timeoutMs have passed:
// done(true) in the first case, done(false) in the second or when nothing could be asked. done is called once, from
// the event loop, unless context is destroyed first.
void X11ActivateWindow(TovX11Window window, uint32_t timestamp, QObject *context, std::function<void(bool)> done,
                       int timeoutMs = 1000);

// Sends Ctrl+V to whatever has the keyboard focus by the XTest extension; False without it.
bool X11SendPasteKeystroke();
// Sends the key of keysym with the given modifier keysyms held (XTest); False without XTest or a key for a keysym.
bool X11SendKeys(uint32_t keysym, std::initializer_list<uint32_t> modifierKeysyms);
