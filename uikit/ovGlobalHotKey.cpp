// The system-wide hot key on X11: a passive key grab on the root window and a native event filter that sees its
// presses.
#include "uikit/ovGlobalHotKey.h"

#include "uikit/ovX11Connection.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcHotKey, "lectrix.hotkey")

constexpr uint16_t HotKeyModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// The key must work whatever Caps Lock (Lock) and Num Lock (Mod2 on every common layout) are set to.
constexpr uint16_t LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

TovGlobalHotKey::TovGlobalHotKey(uint32_t keysym, QObject *parent) : QObject(parent), FKeysym(keysym)
{
}

TovGlobalHotKey::~TovGlobalHotKey()
{
    SetEnabled(false);
}

bool TovGlobalHotKey::Available()
{
    return X11Connection() != nullptr;
}

bool TovGlobalHotKey::SetEnabled(bool value)
{
    if (value == FEnabled)
        return FEnabled;
    if (value) {
        FEnabled = Grab();
        if (FEnabled)
            QCoreApplication::instance()->installNativeEventFilter(this);
    } else {
        Ungrab();
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
        FEnabled = false;
    }
    return FEnabled;
}

bool TovGlobalHotKey::Grab()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection) {
        qCInfo(lcHotKey, "The system-wide hot key needs an X11 desktop; it is not available here.");
        return false;
    }
    FKeycode = X11KeycodeOf(FKeysym);
    if (FKeycode == 0) {
        qCWarning(lcHotKey, "The system-wide hot key was not registered: no key of the keyboard types it.");
        return false;
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t locks : LockVariants)
        // Not owner events: a press in our own windows reaches the grab too, and the handler decides.
        cookies.push_back(xcb_grab_key_checked(connection, 0, X11RootWindow(), HotKeyModifiers | locks, FKeycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool grabbed = true;
    for (xcb_void_cookie_t cookie : cookies)
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            grabbed = false;
            std::free(error);
        }
    if (!grabbed) {
        Ungrab();
        qCWarning(lcHotKey, "The system-wide hot key Ctrl+Alt+V was not registered: another program holds it.");
    }
    return grabbed;
}

void TovGlobalHotKey::Ungrab()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || FKeycode == 0)
        return;
    for (uint16_t locks : LockVariants)
        xcb_ungrab_key(connection, FKeycode, X11RootWindow(), HotKeyModifiers | locks);
    xcb_flush(connection);
}

bool TovGlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!FEnabled || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (key->detail != FKeycode || key->event != X11RootWindow() || (key->state & HotKeyModifiers) != HotKeyModifiers)
        return false;
    if (type == XCB_KEY_PRESS) {
        FLastTimestamp = key->time;
        // Not from inside the filter: the handler opens windows.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT HotKey(); }, Qt::QueuedConnection);
    }
    return true;
}
