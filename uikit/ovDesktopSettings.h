// Settings of the desktop (colour scheme, high contrast) from the desktop portal, where there is one.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// The portal's settings that the library reads: fetched once, within DesktopSettingsStartupTimeoutMs, on first
// use (at start-up, so a dark desktop starts dark), then kept up to date from the portal's SettingChanged signal.
// No call after the first waits on the bus. Main thread only.
class TovDesktopSettings : public QObject
{
    Q_OBJECT

public:
    static TovDesktopSettings &Instance();

    // The value of a setting (org.freedesktop.portal.Settings), or nothing when there is no session bus, no
    // portal, no such setting, or Qt was built without D-Bus.
    std::optional<QVariant> Value(const QString &settingNamespace, const QString &key);

    // Reads from the portal on the bus at address instead of the session bus (an empty address goes back to the
    // session bus); the settings are fetched again at once.
    void UseBusForTesting(const QString &address);

    // Takes a value the portal reported, when its namespace is watched, and raises SettingChanged.
    void ApplyChange(const QString &settingNamespace, const QString &key, const QVariant &value);

Q_SIGNALS:
    // The portal reported a new value of a setting of a watched namespace.
    void SettingChanged(const QString &settingNamespace, const QString &key);

private:
    TovDesktopSettings();
    void EnsureLoaded();
    void Load();
    void Unsubscribe();

    QObject *FReceiver; // takes the portal's change signal (owned as a child)
    bool FLoaded = false;
    QString FTestBusAddress;
    QHash<QString, QVariant> FValues; // keyed by namespace + '\n' + key
};

// How long the first read may take at most: a portal that does not answer must not hold up the start.
constexpr int DesktopSettingsStartupTimeoutMs = 200;

// TovDesktopSettings::Instance().Value(…).
std::optional<QVariant> ReadDesktopPortalSetting(const QString &settingNamespace, const QString &key);
// TovDesktopSettings::Instance().UseBusForTesting(address).
void SetDesktopPortalBusForTesting(const QString &address);
