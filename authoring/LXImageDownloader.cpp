// Web images fetched with QNetworkAccessManager within bounds.
#include "authoring/LXImageDownloader.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <memory>

// Brings a web image into memory, makes sure it decodes, and only then gives it its final name.
// Download checks the scheme and the target first, so a refused request causes no network traffic.
// Fetch then runs an event loop of its own until the reply finishes or one of its handlers aborts
// it, and WriteNewFile stores the bytes. Failures travel as text: an empty Error in TFetched means
// that the bytes are complete.
bool IsDecodableImage(const QByteArray &bytes)
{
    QImage image;
    return !bytes.isEmpty() && image.loadFromData(bytes) && !image.isNull();
}

bool IsLocalImageFile(const QString &path)
{
    const QFileInfo info(path);
    // A folder, a device or a missing file is turned away before a reader opens it.
    if (!info.isFile())
        return false;
    QImageReader reader(path);
    return !reader.read().isNull();
}

namespace {

// The bytes of one request, or an error text.
struct TFetched
{
    QByteArray Bytes;
    QString Error;
};

TFetched Fetch(const QUrl &url, const TImageDownloadLimits &limits, const std::function<bool()> &stopRequested)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects from http to https are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    TFetched fetched;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer stopPoll;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        // The text is set before abort(), which makes the reply finish and so ends the loop. Fetch
        // looks at this text first, so the caller reads it and not the reply's own "cancelled"
        // message.
        fetched.Error = QStringLiteral("The server did not answer in time.");
        reply->abort();
    });
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (stopRequested && stopRequested()) {
            fetched.Error = QStringLiteral("Stopped.");
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        fetched.Bytes += reply->readAll();
        // Checked as data arrives, so a huge answer is cut off early. With the default limit,
        // 20971520 bytes still pass and one more does not.
        if (fetched.Bytes.size() > limits.MaxBytes) {
            fetched.Error = QStringLiteral("The image is too large.");
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(limits.TimeoutMs);
    stopPoll.start(100);
    // A reply that has already finished will not emit finished again to end the loop.
    if (!reply->isFinished())
        loop.exec();
    if (!fetched.Error.isEmpty())
        return fetched;
    // Takes what readyRead has not delivered, which is why the size is tested once more below.
    fetched.Bytes += reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        fetched.Error = reply->errorString();
        return fetched;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        fetched.Error = QStringLiteral("The server answered %1.").arg(status);
    else if (fetched.Bytes.size() > limits.MaxBytes)
        fetched.Error = QStringLiteral("The image is too large.");
    return fetched;
}

// The bytes written beside the target under a temporary name, then renamed to it (never over an existing file).
bool WriteNewFile(const QString &targetFile, const QByteArray &bytes, QString &errorText)
{
    const QFileInfo target(targetFile);
    // Made in the target's own folder, so the rename stays within one file system.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/download-XXXXXX.part"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        errorText = file.errorString();
        return false;
    }
    if (!file.rename(targetFile)) {
        errorText = file.errorString();
        return false;
    }
    // The object still owns the file after the rename and would delete it on destruction. On the
    // failed paths above, that same cleanup removes the partial file.
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool TNetworkImageDownloader::Download(const QString &url, const QString &targetFile,
                                       const std::function<bool()> &stopRequested, QString &errorText)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http" && scheme != u"https")) {
        errorText = QStringLiteral("Only http and https addresses are downloaded.");
        return false;
    }
    if (QFileInfo::exists(targetFile)) {
        errorText = QStringLiteral("The file exists already.");
        return false;
    }
    const TFetched fetched = Fetch(address, FLimits, stopRequested);
    if (!fetched.Error.isEmpty()) {
        errorText = fetched.Error;
        return false;
    }
    if (!IsDecodableImage(fetched.Bytes)) {
        errorText = QStringLiteral("The answer is not an image.");
        return false;
    }
    return WriteNewFile(targetFile, fetched.Bytes, errorText);
}
