// The window type of the program's own windows, through Qt's xcb connection.
#include "uikit/ovX11WindowType.h"

#include "uikit/ovX11Connection.h"

#include <xcb/xcb.h>

void X11SetNormalWindowType(uint32_t window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || window == 0)
        return;
    const xcb_atom_t normal = X11Atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t type = X11Atom("_NET_WM_WINDOW_TYPE");
    if (normal == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_flush(connection);
}

void X11SetBorderOnlyFrame(uint32_t window)
{
    xcb_connection_t *connection = X11Connection();
    const xcb_atom_t hints = X11Atom("_MOTIF_WM_HINTS");
    if (!connection || window == 0 || hints == XCB_ATOM_NONE)
        return;
    // Flags: functions and decorations are given; functions: move; decorations: border; no input mode or status.
    const uint32_t values[5] = {1u | 2u, 4u, 2u, 0u, 0u};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, hints, hints, 32, 5, values);
    xcb_flush(connection);
}

void X11SetKeptAbove(uint32_t window, bool above)
{
    xcb_connection_t *connection = X11Connection();
    const uint32_t root = X11RootWindow();
    if (!connection || window == 0 || root == 0)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = X11Atom("_NET_WM_STATE");
    // Remove 0, add 1; both atoms Qt sets for a stay-on-top window; the request comes from an application (1).
    message.data.data32[0] = above ? 1 : 0;
    message.data.data32[1] = X11Atom("_NET_WM_STATE_ABOVE");
    message.data.data32[2] = X11Atom("_NET_WM_STATE_STAYS_ON_TOP");
    message.data.data32[3] = 1;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}
