// "Show in File Manager" over the FileManager1 D-Bus service, with the desktop's folder handler as the fallback.
#include "uikit/LXFileManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

#ifdef LECTRIX_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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

// The folder that the desktop's handler opens when the file manager service cannot be reached.
void OpenFolder(TFileManagerShow show, const QString &path)
{
    const QFileInfo info(path);
    const QString folder = show == TFileManagerShow::Folder ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

#ifdef LECTRIX_HAVE_QTDBUS
const QString FileManagerTestConnection = QStringLiteral("lectrix-file-manager-test");

QDBusConnection FileManagerBus()
{
    if (TestBusAddress().isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(TestBusAddress(), FileManagerTestConnection);
}

// Asks the service without waiting for it (starting a file manager may take a while); a failed call opens the
// folder instead.
bool CallFileManager(TFileManagerShow show, const QString &path)
{
    QDBusConnection bus = FileManagerBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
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
    if (!CallFileManager(show, path))
        OpenFolder(show, path);
    return true;
}

TFileManagerHook SetFileManagerHook(TFileManagerHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

void SetFileManagerBusForTesting(const QString &address)
{
    TestBusAddress() = address;
}
