// Portal settings over the session bus; without Qt D-Bus every setting reads as absent.
#include "uikit/ovDesktopSettings.h"

#ifdef LECTRIX_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace {
#ifdef LECTRIX_HAVE_QTDBUS
// A portal that does not answer must not freeze a window that only wants a colour.
constexpr int PortalTimeoutMs = 500;

QString &TestBusAddress()
{
    static QString address;
    return address;
}

QDBusConnection PortalBus()
{
    if (TestBusAddress().isEmpty()) {
        return QDBusConnection::sessionBus();
    }
    return QDBusConnection::connectToBus(TestBusAddress(), QStringLiteral("lectrix-portal-test"));
}

QVariant UnwrapVariant(QVariant value)
{
    // Read() answers a variant inside a variant; the innermost one carries the setting.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}
#endif
} // namespace

std::optional<QVariant> ReadDesktopPortalSetting(const QString &settingNamespace, const QString &key)
{
#ifdef LECTRIX_HAVE_QTDBUS
    QDBusConnection bus = PortalBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << settingNamespace << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return UnwrapVariant(reply.arguments().constFirst());
#else
    Q_UNUSED(settingNamespace);
    Q_UNUSED(key);
    return std::nullopt;
#endif
}

void SetDesktopPortalBusForTesting(const QString &Address)
{
#ifdef LECTRIX_HAVE_QTDBUS
    if (!TestBusAddress().isEmpty()) {
        QDBusConnection::disconnectFromBus(QStringLiteral("lectrix-portal-test"));
    }
    TestBusAddress() = Address;
#else
    Q_UNUSED(Address);
#endif
}
