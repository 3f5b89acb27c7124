// Reads settings of the desktop (colour scheme, high contrast) through the desktop portal, where there is one.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The value of a portal setting (org.freedesktop.portal.Settings), or nothing when there is no session bus,
// no portal, no such setting, or Qt was built without D-Bus. Blocks for at most a short timeout.
std::optional<QVariant> ReadDesktopPortalSetting(const QString &settingNamespace, const QString &key);
// Reads the portal on the bus at Address instead of the session bus, so tests can supply their own portal;
// an empty address goes back to the session bus.
void SetDesktopPortalBusForTesting(const QString &Address);
