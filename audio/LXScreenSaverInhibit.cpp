// The screen-saver inhibition over the session bus.
#include "audio/LXScreenSaverInhibit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <optional>

namespace {

std::optional<uint32_t> heldCookie;

QDBusMessage ScreenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

void InhibitScreenSaver(bool inhibit)
{
    if (inhibit == heldCookie.has_value())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        heldCookie.reset();
        return;
    }
    // A short, blocking call without an event loop of its own: nothing else runs on the main thread meanwhile.
    constexpr int timeoutMS = 500;
    if (inhibit) {
        QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Playing audio");
        const QDBusReply<uint32_t> reply = bus.call(call, QDBus::Block, timeoutMS);
        if (reply.isValid())
            heldCookie = reply.value();
        return;
    }
    QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
    call << *heldCookie;
    heldCookie.reset();
    bus.call(call, QDBus::NoBlock);
}
