// Desktop settings read over D-Bus from a portal that the test runs on a private bus of its own.
#include "uikit/ovDesktopSettings.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <gtest/gtest.h>

#ifdef QT_DBUS_LIB
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

using TNamespaceValues = QMap<QString, QVariantMap>;

// Answers Settings.ReadAll from a table ("namespace/key" to value) and announces changes as real portals do.
class TFakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QMap<QString, QVariant> Values;
    int ReadAllCalls = 0;

    void Change(const QString &name, const QVariant &value)
    {
        Values[name] = value;
        Q_EMIT SettingChanged(name.section(QLatin1Char('/'), 0, 0), name.section(QLatin1Char('/'), 1),
                              QDBusVariant(value));
    }

public Q_SLOTS:
    TNamespaceValues ReadAll(const QStringList &namespaces)
    {
        ++ReadAllCalls;
        TNamespaceValues all;
        for (auto value = Values.constBegin(); value != Values.constEnd(); ++value) {
            const QString space = value.key().section(QLatin1Char('/'), 0, 0);
            if (namespaces.contains(space))
                all[space][value.key().section(QLatin1Char('/'), 1)] = QVariant::fromValue(QDBusVariant(*value));
        }
        return all;
    }

Q_SIGNALS:
    void SettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);
};

// A private bus with the fake portal served from a thread of its own (the reader blocks the main thread).
class DesktopPortal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // scripts/install-deps installs it: without it these tests would prove nothing.
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed";
        FDaemon.start(daemon,
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(FDaemon.waitForStarted());
        ASSERT_TRUE(FDaemon.waitForReadyRead(5000));
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
        ASSERT_FALSE(FAddress.isEmpty());

        qDBusRegisterMetaType<TNamespaceValues>();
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
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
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

    // Changes a value in the portal, which announces it, and waits until the settings have taken it.
    void ChangeValue(const QString &name, const QVariant &value)
    {
        QSignalSpy changes(&TovDesktopSettings::Instance(), &TovDesktopSettings::SettingChanged);
        QMetaObject::invokeMethod(
            FPortal, [this, name, value] { FPortal->Change(name, value); }, Qt::BlockingQueuedConnection);
        ASSERT_TRUE(changes.wait(5000)) << qPrintable(name);
    }

    int ReadAllCalls()
    {
        int calls = 0;
        QMetaObject::invokeMethod(
            FPortal, [this, &calls] { calls = FPortal->ReadAllCalls; }, Qt::BlockingQueuedConnection);
        return calls;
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

    ChangeValue(QStringLiteral("org.freedesktop.appearance/color-scheme"), QVariant(2u));
    TovStyleSupport::GetWindowsAppDarkMode(dark, known);
    EXPECT_FALSE(dark);
    EXPECT_TRUE(known);
}

TEST_F(DesktopPortal, HighContrastFromEitherSetting)
{
    EXPECT_TRUE(IsHighContrast());
    ChangeValue(QStringLiteral("org.freedesktop.appearance/contrast"), QVariant(0u));
    EXPECT_FALSE(IsHighContrast());
    ChangeValue(QStringLiteral("org.gnome.desktop.a11y.interface/high-contrast"), QVariant(true));
    EXPECT_TRUE(IsHighContrast());
}

TEST_F(DesktopPortal, ReadOnceThenFollowedThroughTheChangeSignal)
{
    EXPECT_EQ(ReadAllCalls(), 1);
    for (int i = 0; i < 5; ++i) {
        IsHighContrast();
        TovStyleSupport::IsWindowsAppDarkMode();
    }
    EXPECT_EQ(ReadAllCalls(), 1) << "no call after the first one asks the bus";
    ChangeValue(QStringLiteral("org.freedesktop.appearance/contrast"), QVariant(0u));
    EXPECT_FALSE(IsHighContrast());
    EXPECT_EQ(ReadAllCalls(), 1);
}

TEST_F(DesktopPortal, WindowsAndFramesHearOfAHighContrastChange)
{
    struct TForm : TovForm_Base
    {
        int Changes = 0;
        void HighContrastChanged() override { ++Changes; }
    } form;
    struct TFrame : TovDPIAwareFrame_Base
    {
        using TovDPIAwareFrame_Base::TovDPIAwareFrame_Base;
        int Changes = 0;
        void HighContrastChanged() override { ++Changes; }
    } *frame = new TFrame(&form);
    EXPECT_TRUE(form.HighContrast());
    ChangeValue(QStringLiteral("org.freedesktop.appearance/contrast"), QVariant(0u));
    EXPECT_FALSE(form.HighContrast());
    EXPECT_FALSE(frame->HighContrast());
    EXPECT_EQ(form.Changes, 1);
    EXPECT_EQ(frame->Changes, 1);
    ChangeValue(QStringLiteral("org.freedesktop.appearance/color-scheme"), QVariant(0u));
    EXPECT_EQ(form.Changes, 1) << "another setting leaves the contrast alone";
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
