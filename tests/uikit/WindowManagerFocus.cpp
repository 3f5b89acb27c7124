// Reads the window manager's active window from the X server's root window.
#include "WindowManagerFocus.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The xcb library allocates replies with malloc and leaves freeing them to the caller, so the
// deleter is free and not delete.
template <typename T> using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t ActiveWindowAtom(xcb_connection_t *connection)
{
    static const char name[] = "_NET_ACTIVE_WINDOW";
    const TXcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

bool WindowManagerFocused(const QWidget &window)
{
    // Other platforms (offscreen among them) may answer the X11 interface without a connection.
    const auto *x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // With no X connection there is nothing to compare against, so the window counts as focused
    // and callers do not wait in vain.
    if (!connection)
        return true;
    const xcb_atom_t atom = ActiveWindowAtom(connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (atom == XCB_ATOM_NONE || !screen)
        return true;
    // The length of 1 is in 32-bit units, enough for one window id, which is why fewer than 4
    // bytes is rejected below.
    const TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, screen->root, atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    const xcb_window_t active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return active == xcb_window_t(window.winId());
}

// Waits first for Qt to see the window as active, then for the root window's property to name it,
// as the two can change at different moments.
bool ShowActiveUnderWindowManager(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([&] { return WindowManagerFocused(window); });
}
