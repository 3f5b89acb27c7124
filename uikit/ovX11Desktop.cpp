// Other programs' windows on X11, through Qt's own xcb connection: EWMH properties, activation requests and XTest.
#include "uikit/ovX11Desktop.h"

#include "uikit/ovX11Connection.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// An xcb reply, freed with free().
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
// Deduces T, so callers can wrap an xcb call in place. A null reply becomes an empty pointer,
// which they test for failure.
template <class T> TReply<T> Reply(T *reply)
{
    return TReply<T>(reply, &std::free);
}

// The value of a property as bytes; empty when the window has none of that type (or any type with XCB_ATOM_ANY).
QByteArray PropertyBytes(xcb_connection_t *connection, TovX11Window window, xcb_atom_t property, xcb_atom_t type)
{
    // The limit of 4096 counts 32-bit units, so a value is cut after 16384 bytes. When the
    // property has another type, the server names that type but sends no value, and the result is
    // empty through a length of 0.
    auto reply = Reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
}

// Reads the first 32-bit item of the property. A missing, wrongly typed or too short value gives
// 0, the same as no window.
TovX11Window WindowProperty(xcb_connection_t *connection, TovX11Window window, xcb_atom_t property)
{
    const QByteArray bytes = PropertyBytes(connection, window, property, XCB_ATOM_WINDOW);
    if (bytes.size() < int(sizeof(uint32_t)))
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

// Waits for the window manager to report the window active: a property change of _NET_ACTIVE_WINDOW on the root.
class TActivationWait : public QObject, public QAbstractNativeEventFilter
{
public:
    // Listens from construction on and must live on the heap, since it ends with deleteLater. The
    // timer and the property event both lead to Finish, and whichever comes first decides the
    // result.
    TActivationWait(TovX11Window window, QObject *context, std::function<void(bool)> done, int timeoutMs)
        : FWindow(window), FContext(context), FDone(std::move(done))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        FTimer.setSingleShot(true);
        connect(&FTimer, &QTimer::timeout, this, [this] { Finish(false); });
        FTimer.start(timeoutMs);
    }
    ~TActivationWait() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // The filter stays installed between Finish and the deferred deletion, so late events are
        // turned away here.
        if (FFinished || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit of response_type marks events sent by another client; masking it leaves the
        // plain event code.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // The event says that the property changed, not to what, so the active window is read
        // again. A change to some other window leaves the wait running until the time-out.
        if (property->atom == X11Atom("_NET_ACTIVE_WINDOW") && X11ActiveWindow() == FWindow)
            // Not from inside the filter: done may open or close windows.
            QMetaObject::invokeMethod(
                this, [this] { Finish(true); }, Qt::QueuedConnection);
        // Even a matching event is passed on, because Qt handles property changes of its own.
        return false;
    }

    // Checks once more right away: the window may already be the active one.
    void CheckNow()
    {
        // Queued like the filter's call, so done cannot run before X11ActivateWindow has returned.
        if (X11ActiveWindow() == FWindow)
            QMetaObject::invokeMethod(
                this, [this] { Finish(true); }, Qt::QueuedConnection);
    }

private:
    // Several property changes can queue several calls, and the timer may fire as well; the flag
    // lets the first one through and keeps done to a single call.
    void Finish(bool activated)
    {
        if (FFinished)
            return;
        FFinished = true;
        FTimer.stop();
        // FContext turns null when the context is destroyed. Then done is dropped, but the wait
        // still deletes itself.
        if (FContext && FDone)
            FDone(activated);
        deleteLater();
    }

    TovX11Window FWindow;
    QPointer<QObject> FContext;
    std::function<void(bool)> FDone;
    QTimer FTimer;
    bool FFinished = false;
};

bool XTestPresent(xcb_connection_t *connection)
{
    // This data belongs to the connection's cache, so unlike a reply it must not be freed.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_test_id);
    return extension && extension->present;
}

// Puts one key event in the output buffer; the caller flushes. In XTest the time is a delay, and
// XCB_CURRENT_TIME, being 0, means none.
void FakeKey(xcb_connection_t *connection, uint8_t type, uint8_t keycode)
{
    xcb_test_fake_input(connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

} // namespace

bool X11DesktopAvailable()
{
    return X11Connection() != nullptr;
}

std::optional<bool> X11CapsLockOn()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return std::nullopt;
    // The pointer query carries the state of the modifiers, Caps Lock's lock among them, whichever window has focus.
    const auto reply =
        Reply(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11RootWindow()), nullptr));
    if (!reply)
        return std::nullopt;
    return (reply->mask & XCB_MOD_MASK_LOCK) != 0;
}

TovX11Window X11ActiveWindow()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return 0;
    return WindowProperty(connection, X11RootWindow(), X11Atom("_NET_ACTIVE_WINDOW"));
}

bool X11WindowExists(TovX11Window window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || window == 0)
        return false;
    // For a window that is gone the server answers with an error and the reply is null. The answer
    // holds for the moment of asking; the window may close right after.
    return Reply(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr)) !=
           nullptr;
}

QString X11WindowTitle(TovX11Window window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || window == 0)
        return {};
    const QByteArray utf8 = PropertyBytes(connection, window, X11Atom("_NET_WM_NAME"), X11Atom("UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    // The fallback is read as Latin-1, the encoding of the STRING type. A WM_NAME stored in
    // another type gives an empty title.
    return QString::fromLatin1(PropertyBytes(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

std::optional<QRect> X11WindowRect(TovX11Window window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || window == 0)
        return std::nullopt;
    auto geometry = Reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // xcb_get_geometry gives a position relative to the parent, which is the frame once a window
    // manager has reparented the window. Translating the window's 0,0 to the root gives the place
    // on the screen.
    auto origin = Reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, X11RootWindow(), 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    QRect rect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // The frame the window manager drew around it: left, right, top, bottom.
    const QByteArray extents = PropertyBytes(connection, window, X11Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() >= int(4 * sizeof(uint32_t))) {
        uint32_t sides[4];
        std::memcpy(sides, extents.constData(), sizeof sides);
        // The property's order is left, right, top, bottom, while adjust takes left, top, right,
        // bottom, hence the indices 0, 2, 1, 3. A window of 800 by 600 at 100,200 with extents 4,
        // 4, 30, 4 becomes 808 by 634 at 96,170.
        rect.adjust(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
    }
    return rect;
}

void X11ActivateWindow(TovX11Window window, uint32_t timestamp, QObject *context, std::function<void(bool)> done,
                       int timeoutMs)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || !X11WindowExists(window)) {
        // Failure is reported through the event loop too, so a caller sees one order of events
        // whether or not a request was made.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    // The root's property changes reach this client too (Qt selects others on the root already: keep them).
    const xcb_window_t root = X11RootWindow();
    // Setting an event mask replaces this client's whole mask on the root, so the present one is
    // read first and extended. If it cannot be read, it is left alone and the wait relies on what
    // is already selected, CheckNow and the time-out.
    if (auto attributes =
            Reply(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr))) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    }
    // Created before the request is sent, so that a quick answer from the window manager is not
    // missed.
    auto *wait = new TActivationWait(window, context, std::move(done), timeoutMs);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = X11Atom("_NET_ACTIVE_WINDOW");
    // Source 2: a pager, which window managers obey without their focus-stealing rules.
    message.data.data32[0] = 2;
    message.data.data32[1] = timestamp;
    message.data.data32[2] = X11ActiveWindow();
    // Sent to the root with the substructure masks, where a window manager listens for such
    // requests.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    // A window that is already active may bring no property change, so waiting for one alone could
    // end in a time-out.
    wait->CheckNow();
}

bool X11SendKeys(uint32_t keysym, std::initializer_list<uint32_t> modifierKeysyms)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || !XTestPresent(connection))
        return false;
    const uint8_t key = X11KeycodeOf(keysym);
    std::vector<uint8_t> modifiers;
    for (uint32_t modifier : modifierKeysyms)
        modifiers.push_back(X11KeycodeOf(modifier));
    // All keycodes are looked up before the first press, so a keysym without a key sends nothing
    // and leaves no modifier held down.
    if (key == 0 || std::find(modifiers.begin(), modifiers.end(), 0) != modifiers.end())
        return false;
    for (uint8_t modifier : modifiers)
        FakeKey(connection, XCB_KEY_PRESS, modifier);
    FakeKey(connection, XCB_KEY_PRESS, key);
    FakeKey(connection, XCB_KEY_RELEASE, key);
    // Modifiers are released in reverse order around the key: for the paste keystroke that is
    // Control down, V down, V up, Control up.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        FakeKey(connection, XCB_KEY_RELEASE, *it);
    xcb_flush(connection);
    // True means the events were sent, not that a window acted on them.
    return true;
}

bool X11SendPasteKeystroke()
{
    // XK_v and XK_Control_L.
    return X11SendKeys(0x0076, {0xffe3});
}
