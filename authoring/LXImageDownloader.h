// The downloader of web images for localisation: http and https only, bounded in time and size, accepting only an
// HTTP success that decodes as an image, written under a temporary name and renamed into place.
#pragma once

#include <QString>

#include <functional>

// Decodes as an image (the whole picture is read).
bool IsDecodableImage(const QByteArray &bytes);
// A regular file (also through a symbolic link) that decodes as an image.
bool IsLocalImageFile(const QString &path);

// Downloads one address into a file. Blocking: call it on a worker thread (it runs a local event loop there).
class ILXImageDownloader
{
public:
    virtual ~ILXImageDownloader() = default;
    // True when the whole image now lies in targetFile, which must not exist before (an existing file is never
    // replaced). stopRequested, when given, is asked now and then and ends the download early.
    virtual bool Download(const QString &url, const QString &targetFile, const std::function<bool()> &stopRequested,
                          QString &errorText) = 0;
};

struct TImageDownloadLimits
{
    // The whole download, from the request to the last byte.
    int TimeoutMs = 30000;
    qint64 MaxBytes = 20 * 1024 * 1024;
};

// The downloader on QNetworkAccessManager, one manager per call on the calling thread.
class TNetworkImageDownloader : public ILXImageDownloader
{
public:
    explicit TNetworkImageDownloader(TImageDownloadLimits limits = {}) : FLimits(limits) {}
    bool Download(const QString &url, const QString &targetFile, const std::function<bool()> &stopRequested,
                  QString &errorText) override;

private:
    TImageDownloadLimits FLimits;
};
