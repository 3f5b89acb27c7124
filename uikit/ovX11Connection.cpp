// Qt's xcb connection and the atoms of the X11 units.
#include "uikit/ovX11Connection.h"

#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Borrows Qt's connection to the X server and answers small lookups over it: the root window,
// atoms and keycodes. The lookups ask for the connection afresh at each call and give zero without
// one, so callers need no platform test of their own. Atoms are remembered between calls, while a
// keycode lookup fetches the server's mapping each time.
xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

uint32_t X11RootWindow()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return 0;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : 0;
}

uint32_t X11Atom(const char *name)
{
    // Main thread only, like Qt's connection.
    static QHash<QByteArray, uint32_t> atoms;
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return XCB_ATOM_NONE;
    const QByteArray key(name);
    if (const auto found = atoms.constFind(key); found != atoms.constEnd())
        return *found;
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    // A failed request is not stored, so the next call asks the server again.
    if (atom != XCB_ATOM_NONE)
        atoms.insert(key, atom);
    return atom;
}

uint8_t X11KeycodeOf(uint32_t keysym)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return 0;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Both ends are included: keycodes 8 to 255 make 248, which still fits the 8-bit count of the
    // request.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!reply)
        return 0;
    uint8_t keycode = 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKeycode = reply->keysyms_per_keycode;
    // The table is flat, perKeycode entries to a keycode, and columns 0 and 1 are read. With
    // min_keycode 8 and 4 columns, a match at index 121 is row 30, column 1, so keycode 38. The
    // lowest matching keycode wins.
    for (int i = 0; i < count && keycode == 0; ++i)
        for (int j = 0; j < perKeycode && j < 2; ++j)
            if (keysyms[i * perKeycode + j] == keysym)
                keycode = uint8_t(setup->min_keycode + i);
    std::free(reply);
    return keycode;
}
