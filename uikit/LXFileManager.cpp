// "Show in File Manager" over the FileManager1 D-Bus service, with the desktop's folder handler as the fallback.
#include "uikit/LXFileManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

#ifdef LECTRIX_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#endif

namespace {

TFileManagerHook &Hook()
{
    static TFileManagerHook hook;
    return hook;
}

QString &TestBusAddress()
{
    static QString address;
    return address;
}

// The folder that the desktop's handler opens when the file manager service cannot be reached; False when the desktop
// has no handler to open it with.
bool OpenFolder(TFileManagerShow show, const QString &path)
{
    const QFileInfo info(path);
    const QString folder = show == TFileManagerShow::Folder ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

#ifdef LECTRIX_HAVE_QTDBUS
const QString FileManagerTestConnection = QStringLiteral("lectrix-file-manager-test");

QDBusConnection FileManagerBus()
{
    if (TestBusAddress().isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(TestBusAddress(), FileManagerTestConnection);
}

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// Whether the bus has the service or can start it (the bus answers at once; the file manager is not started here).
bool ServiceReachable(QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.interface();
    if (!daemon)
        return false;
    if (const QDBusReply<bool> registered = daemon->isServiceRegistered(FileManagerService);
        registered.isValid() && registered.value())
        return true;
    const QDBusReply<QStringList> startable = daemon->activatableServiceNames();
    return startable.isValid() && startable.value().contains(FileManagerService);
}

// Asks the service without waiting for it (starting a file manager may take a while); a failed call opens the
// folder instead. False, with nothing done, when the bus has no file manager to ask.
bool CallFileManager(TFileManagerShow show, const QString &path)
{
    QDBusConnection bus = FileManagerBus();
    if (!bus.isConnected() || !ServiceReachable(bus))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        show == TFileManagerShow::Folder ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [show, path](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             OpenFolder(show, path);
                         finished->deleteLater();
                     });
    return true;
}
#else
bool CallFileManager(TFileManagerShow, const QString &)
{
    return false;
}
#endif

} // namespace

bool ShowInFileManager(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const TFileManagerShow show = info.isDir() ? TFileManagerShow::Folder : TFileManagerShow::Item;
    if (Hook()) {
        Hook()(show, info.absoluteFilePath());
        return true;
    }
    return CallFileManager(show, path) || OpenFolder(show, path);
}

TFileManagerHook SetFileManagerHook(TFileManagerHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

void SetFileManagerBusForTesting(const QString &address)
{
    TestBusAddress() = address;
}
