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
