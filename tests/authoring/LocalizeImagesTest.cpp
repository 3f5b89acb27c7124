// Image localisation on a fixture module, with web images served by a loopback server.
#include "authoring/LXImageDownloader.h"
#include "authoring/LXImageSources.h"
#include "authoring/LXLocalizeImages.h"
#include "authoring/LXModuleAssetScan.h"
#include "engine/bible/LX5Bible.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "tests/authoring/AuthoringTestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace {

// Answers each path in its own way on 127.0.0.1 and counts the requests per path.
class TImageServer : public QObject
{
public:
    // The bigSize filler bytes are sent after a real PNG for big.png, so the body passes as an
    // image by its start and type but exceeds a size limit set below bigSize.
    explicit TImageServer(qint64 bigSize)
    {
        FBig = QByteArray(bigSize, 'x');
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                // Qt makes a pending socket a child of the QTcpServer; here it moves to this
                // object and lives as long as it does. No socket is deleted earlier, so a pointer
                // used as a key in FBuffered is not reused for another connection.
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            }
        });
        // No port is given, so the system picks a free one. Url reads it back, which is why
        // addresses can only be built once the server has been constructed.
        FServer.listen(QHostAddress::LocalHost);
    }

    QString Url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(FServer.serverPort()).arg(path);
    }
    // A path that was never asked for counts as 0, because value() returns a default without
    // adding a key.
    int Requests(const QString &path) const { return FRequests.value(path); }

private:
    void Answer(QTcpSocket *socket)
    {
        // A request may arrive in pieces, each with its own readyRead, so the bytes gather per
        // socket until the blank line that ends the headers is there.
        FBuffered[socket] += socket->readAll();
        const QByteArray request = FBuffered[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        // The second word of the request line is the target: "GET /img.png HTTP/1.1" gives
        // "/img.png", and mid(1) leaves "img.png", the form that Url and Requests take.
        const QString path = QString::fromLatin1(request.split(' ').value(1)).mid(1);
        // Counted before the path is looked at, so requests that fail or get no answer are
        // included.
        FRequests[path] += 1;
        const QByteArray png = PngBytes();
        if (path == u"img.png")
            Send(socket, "200 OK", "image/png", png);
        else if (path == u"missing.png")
            Send(socket, "404 Not Found", "text/html", "<html>gone</html>");
        else if (path == u"page.png")
            Send(socket, "200 OK", "text/html", "<html><body>an error page</body></html>");
        else if (path == u"big.png")
            Send(socket, "200 OK", "image/png", png + FBig);
        else if (path == u"truncated.png") {
            // The header promises the whole PNG but only its first 10 bytes follow, so the client
            // can tell from the length that the body was cut short.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png.left(10));
            socket->disconnectFromHost();
        }
        // "silent.png" gets no answer at all.
    }

    // The length matches the body, and "Connection: close" keeps the client from sending a second
    // request on the same socket, whose buffer still holds the first one.
    static void Send(QTcpSocket *socket, const QByteArray &status, const QByteArray &type, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closing waits until the bytes already written have gone out, so the answer is not cut
        // off.
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    QMap<QString, int> FRequests;
    QMap<QTcpSocket *, QByteArray> FBuffered;
    QByteArray FBig;
};

class LocalizeImages : public TAuthoringTest
{
protected:
    // Runs a worker while this thread serves the loopback server.
    static void RunServing(QThread &worker)
    {
        // The server's sockets belong to this thread and are served by its event loop. Calling
        // only wait() here would block that loop, and the worker's downloads would get no answer.
        QEventLoop loop;
        // The signal is emitted in the worker's thread and the loop lives in this one, so quit is
        // queued. A worker that ends before exec() is entered therefore still ends the loop.
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker.start();
        loop.exec();
        // The finished signal comes shortly before the thread has really ended, so this wait is
        // needed before results are read or the worker is destroyed.
        worker.wait();
    }

    TModuleAssetLists Scan(const TLXDictionaryModule &module, const QString &assets)
    {
        TRecordingProgress progress;
        TInitModuleInfoThread scan(module, KJV(), assets, &progress);
        scan.start();
        scan.wait();
        return scan.Lists();
    }

    // Pairs each external address with the entries that use it, which selects everything the scan
    // found for localising.
    static std::vector<TLocalizeItem> AllItems(const TModuleAssetLists &lists)
    {
        std::vector<TLocalizeItem> items;
        for (int i = 0; i < lists.ExternalImageRefs.Count(); ++i)
            items.push_back({lists.ExternalImageRefs.Item(i), lists.ExternalImageRefs.Entries(i)});
        return items;
    }
};

} // namespace

TEST_F(LocalizeImages, CheckedImagesBecomeAssetsOrLogTheirFailure)
{
    REQUIRE_KJV();
    TImageServer server(4000);
    QDir(Folder.path()).mkpath(QStringLiteral("outside"));
    const QString local = Folder.write(QStringLiteral("outside/local.png"), PngBytes());
    const QString assets = Folder.file(QStringLiteral("UCMT-Assets/"));
    // The server has no answer for this path. The image can only be resolved through the file
    // placed under its cache name further down.
    const QString reused = server.Url(QStringLiteral("reused.png"));
    QString failing;
    for (const char *path : {"missing.png", "page.png", "truncated.png", "big.png", "silent.png"})
        failing += QStringLiteral("<img src=\"%1\">").arg(server.Url(QLatin1String(path)));
    // The first image appears in both entries, once in double and once in single quotes. All five
    // arguments go into one arg() call, which substitutes them in a single pass, so a percent sign
    // inside an address is not taken for a marker.
    TLXCommentaryModule *module = UserCommentary(
        {Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<p><img src=\"%1\"></p>").arg(server.Url("img.png"))),
         Entry(QStringLiteral("Gen 1:2"),
               QStringLiteral("<img src='%1'>%2<img src=\"%3\"><img src=\"file://%4inside.png\"><img src=\"%5\">")
                   .arg(server.Url("img.png"), failing, FilePathToURL(local), assets, reused))});
    MakeAssetFolder(*module);
    Folder.write(QStringLiteral("UCMT-Assets/inside.png"), PngBytes());
    Folder.write(QStringLiteral("UCMT-Assets/") + URLToCacheFileName(reused), PngBytes());

    TImageDownloadLimits limits;
    // The server keeps silent.png's connection open without a word, so only this timeout ends that
    // download.
    limits.TimeoutMs = 3000;
    // The limit lies below the 4000 filler bytes of big.png, while img.png has to fit under it.
    limits.MaxBytes = 2000;
    TNetworkImageDownloader downloader(limits);
    TRecordingProgress progress;
    TLocalizeImagesThread worker(AllItems(Scan(*module, assets)), *module, KJV(), assets, downloader, &progress);
    RunServing(worker);

    // Five images fail to download, yet that is logged per image and does not count as a failure
    // of the worker.
    ASSERT_FALSE(worker.Failed()) << worker.ErrorMessage().toStdString();
    EXPECT_TRUE(worker.Saved());
    EXPECT_EQ(server.Requests(QStringLiteral("img.png")), 1);
    EXPECT_EQ(server.Requests(QStringLiteral("reused.png")), 0);
    QStringList expectedErrors;
    // Listed alphabetically because the worker's errors are sorted before the comparison; prefix
    // and server address are the same, so the file name decides.
    for (const char *path : {"big.png", "missing.png", "page.png", "silent.png", "truncated.png"})
        expectedErrors << QStringLiteral("Failed to download: ") + server.Url(QLatin1String(path));
    QStringList errors = worker.LocalizeErrors();
    errors.sort();
    EXPECT_EQ(errors, expectedErrors);

    const QString downloaded = URLToCacheFileName(server.Url(QStringLiteral("img.png")));
    const QString copied = URLToCacheFileName(FilePathToURL(local));
    EXPECT_TRUE(QFileInfo(assets + downloaded).isFile());
    EXPECT_TRUE(QFileInfo(assets + copied).isFile());
    // The four are inside.png, the reused file, the download and the local copy. A partial file
    // left by truncated.png or big.png would raise the number.
    EXPECT_EQ(QDir(assets).entryList(QDir::Files).size(), 4);
    const QString first = module->GetEntryText(0);
    const QString second = module->GetEntryText(1);
    // The rewritten address keeps the quote character of its tag, double here and single in the
    // second entry.
    EXPECT_TRUE(first.contains(QStringLiteral("src=\"file:///{ModuleAssets}/") + downloaded + u'"'));
    EXPECT_TRUE(second.contains(QStringLiteral("src='file:///{ModuleAssets}/") + downloaded + u'\''));
    EXPECT_TRUE(second.contains(QStringLiteral("file:///{ModuleAssets}/") + copied));
    EXPECT_TRUE(second.contains(QStringLiteral("src=\"file:///{ModuleAssets}/inside.png\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("file:///{ModuleAssets}/") + URLToCacheFileName(reused)));
    // A failed image keeps its web address in the text, so a later run can find it again.
    EXPECT_TRUE(second.contains(server.Url(QStringLiteral("silent.png"))));

    // Scanned again, only the failed images are external, and the new files are in use.
    const TModuleAssetLists after = Scan(*module, assets);
    EXPECT_EQ(after.ExternalImageRefs.Count(), 5);
    EXPECT_TRUE(after.UnusedAssetFiles.IsEmpty());
    EXPECT_TRUE(after.MissingAssetRefs.IsEmpty());
}

TEST_F(LocalizeImages, AnAssetFolderThatCannotBeMadeStopsBeforeAnything)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module =
        UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">"))});
    // A regular file stands where a parent folder would be needed, so creating the asset folder
    // below it must fail.
    const QString blocker = Folder.write(QStringLiteral("blocker"), QByteArray("a file, not a folder"));
    TNetworkImageDownloader downloader;
    TRecordingProgress progress;
    TLocalizeImagesThread worker({{QStringLiteral("http://127.0.0.1:9/x.png"), {0}}}, *module, KJV(),
                                 blocker + QStringLiteral("/UCMT-Assets/"), downloader, &progress);
    RunServing(worker);
    // The whole list is compared, so a download error following the folder message would fail the
    // test.
    EXPECT_EQ(worker.LocalizeErrors(),
              QStringList({QStringLiteral("Unable to create folder ") + blocker + QStringLiteral("/UCMT-Assets/")}));
    EXPECT_FALSE(worker.Saved());
}

TEST(ImageDownloader, OnlyWebAddressesAreFetchedAndNothingIsReplaced)
{
    const TTestFolder folder;
    TNetworkImageDownloader downloader;
    QString error;
    EXPECT_FALSE(downloader.Download(QStringLiteral("file:///etc/hostname"), folder.file("a.png"), {}, error));
    EXPECT_EQ(error, QStringLiteral("Only http and https addresses are downloaded."));
    const QString existing = folder.write(QStringLiteral("b.png"), QByteArray("kept"));
    // The target already exists; the call must fail and leave the old bytes as they were.
    EXPECT_FALSE(downloader.Download(QStringLiteral("http://127.0.0.1:9/b.png"), existing, {}, error));
    EXPECT_EQ(ReadFile(existing), QByteArray("kept"));
}
