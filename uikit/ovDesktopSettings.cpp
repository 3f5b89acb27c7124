// Portal settings over the session bus, read once and then followed through the change signal; without Qt D-Bus
// every setting reads as absent.
#include "uikit/ovDesktopSettings.h"

#ifdef LECTRIX_HAVE_QTDBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#endif

namespace {

// Caches desktop settings in one process-wide object, so that callers read from memory instead of
// the bus. The first Value call triggers Load, which subscribes to the portal's change signal and
// then fetches the watched namespaces in one blocking call. Later changes pass through the
// receiver's slot to ApplyChange, which updates the cache and then emits SettingChanged. Switching
// to a test bus drops the old subscription before loading again.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString PortalTestConnection = QStringLiteral("lectrix-portal-test");

// The namespaces whose settings the library reads.
const QStringList WatchedNamespaces = {QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("org.gnome.desktop.a11y.interface")};

QString CacheKey(const QString &settingNamespace, const QString &key)
{
    // The separator keeps pairs distinct: "a" with "bc" and "ab" with "c" would otherwise both
    // give "abc".
    return settingNamespace + QLatin1Char('\n') + key;
}

#ifdef LECTRIX_HAVE_QTDBUS
using TNamespaceValues = QMap<QString, QVariantMap>;

QVariant UnwrapVariant(QVariant value)
{
    // Values arrive as variants, some wrapped once more; the innermost one carries the setting.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QDBusConnection PortalBus(const QString &testAddress)
{
    if (testAddress.isEmpty())
        return QDBusConnection::sessionBus();
    // Qt returns the existing connection when the name is already in use, so Load and Unsubscribe
    // work on the same one.
    return QDBusConnection::connectToBus(testAddress, PortalTestConnection);
}

// Receives the portal's change signal, whose value argument is a D-Bus variant.
class TPortalSignalReceiver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    // Connected by its signature text in Load and Unsubscribe; a change to the parameters must be
    // made in both SLOT strings too.
    void Changed(const QString &settingNamespace, const QString &key, const QDBusVariant &value)
    {
        TovDesktopSettings::Instance().ApplyChange(settingNamespace, key, UnwrapVariant(value.variant()));
    }
};

QObject *NewSignalReceiver(QObject *parent)
{
    return new TPortalSignalReceiver(parent);
}
#else
QObject *NewSignalReceiver(QObject *parent)
{
    // Without D-Bus nothing connects to the receiver, so a plain object is enough to fill
    // FReceiver.
    return new QObject(parent);
}
#endif

} // namespace

TovDesktopSettings::TovDesktopSettings() : FReceiver(NewSignalReceiver(this))
{
}

TovDesktopSettings &TovDesktopSettings::Instance()
{
    static TovDesktopSettings *instance = new TovDesktopSettings; // lives as long as the process
    return *instance;
}

std::optional<QVariant> TovDesktopSettings::Value(const QString &settingNamespace, const QString &key)
{
    EnsureLoaded();
    const auto found = FValues.constFind(CacheKey(settingNamespace, key));
    if (found == FValues.constEnd())
        return std::nullopt;
    return *found;
}

void TovDesktopSettings::EnsureLoaded()
{
    if (FLoaded)
        return;
    // Set before loading and kept even when the load fails; otherwise each later Value call could
    // wait for the timeout again.
    FLoaded = true;
    Load();
}

void TovDesktopSettings::UseBusForTesting(const QString &address)
{
    // Must come before the address changes, because it finds the old connection through
    // FTestBusAddress.
    Unsubscribe();
    FTestBusAddress = address;
    FLoaded = true;
    Load();
}

void TovDesktopSettings::Unsubscribe()
{
#ifdef LECTRIX_HAVE_QTDBUS
    // Before the first load nothing is subscribed, and going on would open a bus connection just
    // to disconnect from it.
    if (!FLoaded)
        return;
    QDBusConnection bus = PortalBus(FTestBusAddress);
    bus.disconnect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), FReceiver,
                   SLOT(Changed(QString, QString, QDBusVariant)));
    // Frees the connection name; otherwise the next connectToBus would return the old connection
    // and ignore a new address. The session bus is shared within the process and stays open.
    if (!FTestBusAddress.isEmpty())
        QDBusConnection::disconnectFromBus(PortalTestConnection);
#endif
}

void TovDesktopSettings::Load()
{
    // Emptied before anything can fail, so values from a previous bus don't outlive a failed read.
    FValues.clear();
#ifdef LECTRIX_HAVE_QTDBUS
    // qdbus_cast needs this registration to unpack the reply's map of namespaces to key and value
    // maps.
    qDBusRegisterMetaType<TNamespaceValues>();
    // The slot's argument type must be known by name before the signal can be connected to it.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection bus = PortalBus(FTestBusAddress);
    if (!bus.isConnected())
        return;
    // Subscribed first, so that no change between the read and the subscription is lost.
    bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), FReceiver,
                SLOT(Changed(QString, QString, QDBusVariant)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("ReadAll"));
    call << WatchedNamespaces;
    // No events are processed during the wait, so a change signalled meanwhile reaches ApplyChange
    // after the loop below and replaces the value read here.
    const QDBusMessage reply = bus.call(call, QDBus::Block, DesktopSettingsStartupTimeoutMs);
    // A timeout also ends here as an error reply. The cache stays empty, but the subscription
    // remains and later changes still fill it.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const auto all = qdbus_cast<TNamespaceValues>(reply.arguments().constFirst());
    for (auto space = all.constBegin(); space != all.constEnd(); ++space) {
        for (auto value = space->constBegin(); value != space->constEnd(); ++value)
            FValues.insert(CacheKey(space.key(), value.key()), UnwrapVariant(value.value()));
    }
#endif
}

void TovDesktopSettings::ApplyChange(const QString &settingNamespace, const QString &key, const QVariant &value)
{
    // The signal is not filtered by namespace when connected, so changes to other settings arrive
    // here too.
    if (!WatchedNamespaces.contains(settingNamespace))
        return;
    // Stored before the signal goes out, so a handler that calls Value gets the new setting. The
    // signal is emitted even when the value equals the cached one.
    FValues.insert(CacheKey(settingNamespace, key), value);
    Q_EMIT SettingChanged(settingNamespace, key);
}

std::optional<QVariant> ReadDesktopPortalSetting(const QString &settingNamespace, const QString &key)
{
    return TovDesktopSettings::Instance().Value(settingNamespace, key);
}

void SetDesktopPortalBusForTesting(const QString &address)
{
    TovDesktopSettings::Instance().UseBusForTesting(address);
}

#ifdef LECTRIX_HAVE_QTDBUS
#include "ovDesktopSettings.moc"
#endif
