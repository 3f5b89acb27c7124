// "Show in File Manager": the FileManager1 calls on a private bus of the test's own, the folder handler when the
// service is missing, the answer when nothing can show the file, and the hook that tests of windows use.
#include "tests/support/TestSupport.h"
#include "uikit/LXFileManager.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class TFolderCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    void Open(const QUrl &url)
    {
        Urls.append(url);
        Q_EMIT Opened();
    }

Q_SIGNALS:
    void Opened();
};

// Catches what the desktop's handler would open, for one test.
class TFolderHandler
{
public:
    TFolderHandler() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &Catcher, "Open"); }
    ~TFolderHandler() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    TFolderCatcher Catcher;
};

} // namespace

TEST(FileManager, TheHookTakesFoldersAndFilesAndNothingElse)
{
    const TTestFolder folder;
    folder.write(QStringLiteral("a b.png"), QByteArray("x"));
    std::vector<std::pair<TFileManagerShow, QString>> asked;
    const TFileManagerHook old =
        SetFileManagerHook([&](TFileManagerShow show, const QString &path) { asked.emplace_back(show, path); });
    EXPECT_TRUE(ShowInFileManager(folder.path()));
    EXPECT_TRUE(ShowInFileManager(folder.file(QStringLiteral("a b.png"))));
    EXPECT_FALSE(ShowInFileManager(folder.file(QStringLiteral("gone.png"))));
    EXPECT_FALSE(ShowInFileManager(QString()));
    SetFileManagerHook(old);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, TFileManagerShow::Folder);
    EXPECT_EQ(asked[1].first, TFileManagerShow::Item);
    EXPECT_EQ(asked[1].second, folder.file(QStringLiteral("a b.png")));
}

#ifdef QT_DBUS_LIB
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Answers the two calls of org.freedesktop.FileManager1 and records them.
class TFakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList Calls;

public Q_SLOTS:
    void ShowFolders(const QStringList &uris, const QString &)
    {
        Calls << QStringLiteral("ShowFolders ") + uris.join(u' ');
        Q_EMIT Called();
    }
    void ShowItems(const QStringList &uris, const QString &)
    {
        Calls << QStringLiteral("ShowItems ") + uris.join(u' ');
        Q_EMIT Called();
    }

Q_SIGNALS:
    void Called();
};

// A private bus; the fake file manager is registered on it only when a test asks.
class FileManagerBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed";
        FDaemon.start(daemon,
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(FDaemon.waitForStarted());
        ASSERT_TRUE(FDaemon.waitForReadyRead(5000));
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
        ASSERT_FALSE(FAddress.isEmpty());
        SetFileManagerBusForTesting(FAddress);
    }

    void TearDown() override
    {
        SetFileManagerBusForTesting(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("lectrix-file-manager-test"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.terminate();
            FDaemon.waitForFinished(5000);
        }
    }

    void ServeFileManager()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(FAddress, QStringLiteral("fake-file-manager"));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &Fake,
                                       QDBusConnection::ExportAllSlots));
    }

    TFakeFileManager Fake;
    QProcess FDaemon;
    QString FAddress;
};

} // namespace

TEST_F(FileManagerBus, FoldersAndItemsGoToTheService)
{
    ServeFileManager();
    const TTestFolder folder;
    folder.write(QStringLiteral("Bild ä.png"), QByteArray("x"));
    QSignalSpy called(&Fake, &TFakeFileManager::Called);
    ASSERT_TRUE(ShowInFileManager(folder.path()));
    ASSERT_TRUE(called.wait(5000));
    ASSERT_TRUE(ShowInFileManager(folder.file(QStringLiteral("Bild ä.png"))));
    ASSERT_TRUE(called.wait(5000));
    EXPECT_EQ(
        Fake.Calls,
        QStringList({QStringLiteral("ShowFolders ") + QUrl::fromLocalFile(folder.path()).toString(),
                     QStringLiteral("ShowItems ") +
                         QUrl::fromLocalFile(folder.file(QStringLiteral("Bild ä.png"))).toString(QUrl::FullyEncoded)}));
}

TEST_F(FileManagerBus, WithoutTheServiceTheFolderOfTheFileOpens)
{
    const TTestFolder folder;
    folder.write(QStringLiteral("x.png"), QByteArray("x"));
    TFolderHandler handler;
    QSignalSpy opened(&handler.Catcher, &TFolderCatcher::Opened);
    ASSERT_TRUE(ShowInFileManager(folder.file(QStringLiteral("x.png"))));
    // The bus said at once that it has no file manager: the handler was asked right away.
    ASSERT_TRUE(opened.count() == 1 || opened.wait(5000));
    EXPECT_EQ(handler.Catcher.Urls, QList<QUrl>({QUrl::fromLocalFile(folder.path())}));
}

// No file manager on the bus and no handler that opens folders: nothing shows the file, and the caller hears so.
TEST_F(FileManagerBus, WithoutTheServiceOrAHandlerNothingIsShown)
{
    const TTestFolder folder;
    folder.write(QStringLiteral("x.png"), QByteArray("x"));
    QObject noHandler;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &noHandler, "NoSuchMethod");
    const bool shown = ShowInFileManager(folder.file(QStringLiteral("x.png")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Fake.Calls.isEmpty());
}
#endif

#include "FileManagerTest.moc"
