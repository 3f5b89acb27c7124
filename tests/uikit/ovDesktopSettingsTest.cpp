// Desktop settings read over D-Bus from a portal that the test runs on a private bus of its own.
#include "uikit/ovDesktopSettings.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <gtest/gtest.h>

#ifdef QT_DBUS_LIB
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

// Answers Settings.Read from a table, each value wrapped in a second variant as real portals do.
class TFakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QMap<QString, QVariant> Values;

public Q_SLOTS:
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        const auto found = Values.constFind(settingNamespace + QLatin1Char('/') + key);
        if (found == Values.constEnd()) {
            return QDBusVariant(QVariant());
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }
};

// A private bus with the fake portal served from a thread of its own (the reader blocks the main thread).
class DesktopPortal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        FDaemon.start(daemon,
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(FDaemon.waitForStarted());
        ASSERT_TRUE(FDaemon.waitForReadyRead(5000));
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
        ASSERT_FALSE(FAddress.isEmpty());

        FPortal = new TFakePortal;
        FPortal->Values[QStringLiteral("org.freedesktop.appearance/color-scheme")] = QVariant(1u);
        FPortal->Values[QStringLiteral("org.freedesktop.appearance/contrast")] = QVariant(1u);
        FPortal->moveToThread(&FThread);
        FThread.start();
        bool registered = false;
        QMetaObject::invokeMethod(
            FPortal,
            [this, &registered] {
                QDBusConnection bus = QDBusConnection::connectToBus(FAddress, QStringLiteral("fake-portal"));
                registered = bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                             bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), FPortal,
                                                QDBusConnection::ExportAllSlots);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
        SetDesktopPortalBusForTesting(FAddress);
    }

    void TearDown() override
    {
        SetDesktopPortalBusForTesting(QString());
        if (FPortal != nullptr) {
            QMetaObject::invokeMethod(
                FPortal,
                [this] {
                    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
                    delete FPortal;
                },
                Qt::BlockingQueuedConnection);
            FThread.quit();
            FThread.wait();
        }
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.terminate();
            FDaemon.waitForFinished(5000);
        }
    }

    void SetValue(const QString &name, const QVariant &value)
    {
        QMetaObject::invokeMethod(
            FPortal, [this, name, value] { FPortal->Values[name] = value; }, Qt::BlockingQueuedConnection);
    }

    QProcess FDaemon;
    QString FAddress;
    QThread FThread;
    TFakePortal *FPortal = nullptr;
};

} // namespace

TEST_F(DesktopPortal, ColourSchemeComesFromThePortal)
{
    const std::optional<QVariant> value =
        ReadDesktopPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toUInt(), 1u);

    bool dark = false;
    bool known = false;
    TovStyleSupport::GetWindowsAppDarkMode(dark, known);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(known);
    EXPECT_TRUE(TovStyleSupport::IsWindowsAppDarkMode());

    SetValue(QStringLiteral("org.freedesktop.appearance/color-scheme"), QVariant(2u));
    TovStyleSupport::GetWindowsAppDarkMode(dark, known);
    EXPECT_FALSE(dark);
    EXPECT_TRUE(known);
}

TEST_F(DesktopPortal, HighContrastFromEitherSetting)
{
    EXPECT_TRUE(IsHighContrast());
    SetValue(QStringLiteral("org.freedesktop.appearance/contrast"), QVariant(0u));
    EXPECT_FALSE(IsHighContrast());
    SetValue(QStringLiteral("org.gnome.desktop.a11y.interface/high-contrast"), QVariant(true));
    EXPECT_TRUE(IsHighContrast());
}

TEST_F(DesktopPortal, WindowsReadHighContrastOncePerBurstOfChanges)
{
    QCoreApplication::processEvents(); // ends any burst an earlier test began
    HighContrastMayHaveChanged();
    EXPECT_TRUE(CurrentHighContrast());
    SetValue(QStringLiteral("org.freedesktop.appearance/contrast"), QVariant(0u));
    EXPECT_TRUE(CurrentHighContrast()) << "read again without a change event";
    HighContrastMayHaveChanged();
    EXPECT_TRUE(CurrentHighContrast()) << "the burst that read it already is still going on";
    QCoreApplication::processEvents();
    HighContrastMayHaveChanged();
    EXPECT_FALSE(CurrentHighContrast());
}

TEST_F(DesktopPortal, WithoutThePortalNothingIsKnown)
{
    // The same bus with the fake portal gone: nobody answers for the portal's name.
    QMetaObject::invokeMethod(
        FPortal, [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal")); },
        Qt::BlockingQueuedConnection);
    SetDesktopPortalBusForTesting(FAddress);
    EXPECT_FALSE(
        ReadDesktopPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")));
    bool dark = true;
    bool known = true;
    TovStyleSupport::GetWindowsAppDarkMode(dark, known);
    EXPECT_FALSE(dark);
    EXPECT_FALSE(known);
    EXPECT_FALSE(IsHighContrast());
}

#include "ovDesktopSettingsTest.moc"
#endif
