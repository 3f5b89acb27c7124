// Held input dropped through a filter of the X events, with a property change of our own as the mark of the end.
#include "uikit/ovHeldInput.h"

#include "uikit/ovX11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char *const MarkAtomName = "_LECTRIX_HELD_INPUT_END";

// The major opcode of the X Input extension (its events come as generic events), or 0.
uint8_t XInputOpcode()
{
    static const uint8_t opcode = [] {
        xcb_connection_t *connection = X11Connection();
        if (!connection)
            return uint8_t(0);
        const char name[] = "XInputExtension";
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, uint16_t(std::strlen(name)), name), nullptr);
        const uint8_t found = reply && reply->present ? reply->major_opcode : uint8_t(0);
        std::free(reply);
        return found;
    }();
    return opcode;
}

// X Input 2 events that a user's hand makes: key and button presses and releases, motion, touches, and their raw forms.
bool IsXInputUserEvent(uint16_t type)
{
    return (type >= 2 && type <= 6) || (type >= 13 && type <= 20) || (type >= 22 && type <= 24);
}

bool IsUserInput(const xcb_generic_event_t *event)
{
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        return true;
    case XCB_GE_GENERIC: {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        return XInputOpcode() != 0 && generic->extension == XInputOpcode() && IsXInputUserEvent(generic->event_type);
    }
    default:
        return false;
    }
}

} // namespace

TovHeldInputDrop::TovHeldInputDrop(QObject *parent) : QObject(parent)
{
    if (X11Connection())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

TovHeldInputDrop::~TovHeldInputDrop()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TovHeldInputDrop::Begin()
{
    FBegun = X11Connection() != nullptr;
}

void TovHeldInputDrop::End(uintptr_t window)
{
    if (!std::exchange(FBegun, false))
        return;
    xcb_connection_t *connection = X11Connection();
    const uint32_t atom = X11Atom(MarkAtomName);
    if (!connection || window == 0 || atom == XCB_ATOM_NONE)
        return;
    // The server reports the change after every event it made before: input given until now comes in before the mark.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, uint32_t(window), atom, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
    ++FMarksPending;
}

bool TovHeldInputDrop::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!Dropping() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (FMarksPending > 0 && change->atom == X11Atom(MarkAtomName))
            --FMarksPending;
        return false;
    }
    return IsUserInput(event);
}
