// The URL grammar of the "lectrix" scheme: page URLs, and asset URLs with their registry of served folders.
#include "render/text/LXUrlScheme.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

// The folders that asset URLs may name, each under a key made from its name.
struct TAssetFolders
{
    // Guards both maps.
    QMutex Lock;
    // Both maps are filled together and nothing is removed, so a folder keeps its key, and its
    // URLs stay valid, while the program runs.
    QHash<QString, QString> FolderOfKey;
    QHash<QString, QString> KeyOfFolder;
};

TAssetFolders &AssetFolders()
{
    // Created on first use; C++ makes this initialization thread-safe, and the lock covers later
    // access.
    static TAssetFolders folders;
    return folders;
}

QString AbsoluteFolder(const QString &folder)
{
    // Cleaning gives "a/../b" and "b" the same key. Symbolic links are not resolved here.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString KeyForFolder(const QString &cleanFolder)
{
    TAssetFolders &folders = AssetFolders();
    // Held across lookup and insertion, so two threads asking for the same folder cannot register
    // two keys.
    QMutexLocker locker(&folders.Lock);
    if (auto found = folders.KeyOfFolder.constFind(cleanFolder); found != folders.KeyOfFolder.constEnd())
        return *found;
    // The root folder "/" has no file name, hence the fallback.
    QString base = QFileInfo(cleanFolder).fileName();
    if (base.isEmpty())
        base = QStringLiteral("folder");
    QString key = base;
    // Folders of the same name get numbered keys: "/a/img" becomes "img", "/b/img" then "img~2".
    for (int n = 2; folders.FolderOfKey.contains(key); ++n)
        key = base + u'~' + QString::number(n);
    folders.FolderOfKey.insert(key, cleanFolder);
    folders.KeyOfFolder.insert(cleanFolder, key);
    return key;
}

QString FolderForKey(const QString &key)
{
    TAssetFolders &folders = AssetFolders();
    QMutexLocker locker(&folders.Lock);
    // An unknown key gives an empty string, which SplitAssetURL treats as failure.
    return folders.FolderOfKey.value(key);
}

QString EncodeSegment(const QString &segment)
{
    // Also encodes "/", so a segment stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

bool IsLectrixURLWithHost(const QUrl &url, const char *host)
{
    return url.scheme().compare(QLatin1String(LectrixScheme), Qt::CaseInsensitive) == 0 &&
           url.host().compare(QLatin1String(host), Qt::CaseInsensitive) == 0;
}

// The decoded segments of the URL's path, empty segments dropped.
QStringList PathSegments(const QUrl &url)
{
    QStringList segments;
    // Split while still encoded, so an encoded slash does not divide a segment at this stage.
    const QString path = url.path(QUrl::FullyEncoded);
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(part.toLatin1()));
    return segments;
}

} // namespace

QString PageURL(uint32_t viewId, uint64_t generation)
{
    return QStringLiteral("%1%2/%3/%4")
        .arg(QLatin1String(LectrixLinkPrefix), QLatin1String(LectrixPageHost))
        .arg(viewId)
        .arg(generation);
}

bool ParsePageURL(const QUrl &url, uint32_t &viewId, uint64_t &generation)
{
    if (!url.isValid() || !IsLectrixURLWithHost(url, LectrixPageHost) || url.hasQuery() || !url.userInfo().isEmpty() ||
        url.port() != -1)
        return false;
    // Empty parts are kept here, so "/3/7/" yields four parts and is refused.
    const QStringList parts = url.path(QUrl::FullyEncoded).split(u'/');
    // "/VIEW/GENERATION": an empty first part, then exactly two numbers.
    if (parts.size() != 3 || !parts[0].isEmpty())
        return false;
    bool viewOk = false;
    bool generationOk = false;
    const uint32_t view = parts[1].toUInt(&viewOk);
    const uint64_t gen = parts[2].toULongLong(&generationOk);
    // The number conversions accept a leading "+", which PageURL does not write.
    if (!viewOk || !generationOk || parts[1].startsWith(u'+') || parts[2].startsWith(u'+'))
        return false;
    // The outputs are written only on success, so a caller's values survive a failed parse.
    viewId = view;
    generation = gen;
    return true;
}

bool IsReservedLectrixURL(const QUrl &url)
{
    return IsLectrixURLWithHost(url, LectrixPageHost) || IsLectrixURLWithHost(url, LectrixAssetHost);
}

bool NormalizeAssetRelativePath(const QString &relativePath, QString &normalized)
{
    if (relativePath.isEmpty() || relativePath.startsWith(u'/') || relativePath.contains(u'\\') ||
        relativePath.contains(QChar(0)))
        return false;
    QStringList kept;
    // Empty and "." segments vanish, so "a//./b" becomes "a/b", while ".." is refused rather than
    // resolved. A path with nothing left, such as "./", fails too.
    for (const QString &segment : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..")
            return false;
        kept.append(segment);
    }
    if (kept.isEmpty())
        return false;
    normalized = kept.join(u'/');
    return true;
}

QString AssetURL(const QString &folder, const QString &relativePath)
{
    QString normalized;
    // The path is checked before KeyForFolder runs, so a refused path registers no folder.
    if (folder.isEmpty() || !NormalizeAssetRelativePath(relativePath, normalized))
        return {};
    QString url = QLatin1String(LectrixLinkPrefix) + QLatin1String(LectrixAssetHost) + u'/' +
                  EncodeSegment(KeyForFolder(AbsoluteFolder(folder)));
    for (const QString &segment : normalized.split(u'/'))
        url += u'/' + EncodeSegment(segment);
    return url;
}

bool SplitAssetURL(const QUrl &url, QString &folder, QString &relativePath)
{
    if (!url.isValid() || !IsLectrixURLWithHost(url, LectrixAssetHost) || url.hasQuery() || !url.userInfo().isEmpty() ||
        url.port() != -1)
        return false;
    QStringList segments = PathSegments(url);
    if (segments.size() < 2)
        return false;
    const QString found = FolderForKey(segments.takeFirst());
    QString relative;
    // Normalizing after decoding means that an encoded ".." or slash is judged like a plain one.
    if (found.isEmpty() || !NormalizeAssetRelativePath(segments.join(u'/'), relative))
        return false;
    folder = found;
    relativePath = relative;
    return true;
}

QString AssetURLToFilePath(const QUrl &url)
{
    QString folder;
    QString relative;
    if (!SplitAssetURL(url, folder, relative))
        return {};
    // Canonical paths have symbolic links resolved and are empty when the target does not exist.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(folder + u'/' + relative).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty() || !QFileInfo(canonicalFile).isFile())
        return {};
    // The closing slash keeps "/a/img" from matching "/a/img2/x.png"; the root already ends in
    // one.
    const QString inside = canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    if (!canonicalFile.startsWith(inside))
        return {};
    return canonicalFile;
}
