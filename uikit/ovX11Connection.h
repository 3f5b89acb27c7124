// Qt's own connection to the X server, for the units that talk to other programs' windows (X11 only).
#pragma once

#include <cstdint>

struct xcb_connection_t;

// The xcb connection of the application; null when Qt does not run on X11.
xcb_connection_t *X11Connection();
// The root window of the first screen; 0 without a connection.
uint32_t X11RootWindow();
// The atom of name, interned once per name; 0 (none) without a connection.
uint32_t X11Atom(const char *name);
// The keycode that types keysym (unshifted or shifted) in the server's keyboard mapping; 0 when none does.
uint8_t X11KeycodeOf(uint32_t keysym);
