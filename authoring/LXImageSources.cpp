// The resolution of image src values shared by the asset scan and the rewrite of localised images.
#include "authoring/LXImageSources.h"

#include "authoring/LXHtmlParse.h"
#include "platform/SysUtils.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXUrlScheme.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Turns src values into comparable keys and local paths, and rewrites the sources that a map
// knows. ImageSourceKey chains ResolveImageSource and FileAddressToPath, and ReplaceImageSources
// looks up the same key, so different spellings of one address can meet in the map. Asset paths go
// through SplitModuleAssetsPath first and AssetFileForRest second.
bool HasScheme(const QString &value)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    return scheme.match(value).hasMatch();
}

bool IsDrivePath(const QString &value)
{
    return value.size() >= 3 && value.at(0).isLetter() && value.at(0).unicode() < 128 && value.at(1) == u':' &&
           (value.at(2) == u'\\' || value.at(2) == u'/');
}

} // namespace

QString ResolveImageSource(const QString &value)
{
    const QString trimmed = Trim(value);
    if (trimmed.isEmpty())
        return trimmed;
    if (IsDrivePath(trimmed))
        return QStringLiteral("file:///") + QString(trimmed).replace(u'\\', u'/');
    if (HasScheme(trimmed)) {
        const qsizetype colon = trimmed.indexOf(u':');
        return trimmed.left(colon).toLower() + trimmed.mid(colon);
    }
    return QStringLiteral("about:") + trimmed;
}

QString FileAddressToPath(const QString &url)
{
    if (!QStringView(url).startsWith(u"file:", Qt::CaseInsensitive))
        return {};
    QString rest = url.mid(5);
    rest.replace(u'\\', u'/');
    if (rest.startsWith(QStringLiteral("//"))) {
        const qsizetype hostEnd = rest.indexOf(u'/', 2);
        const QString host = rest.mid(2, hostEnd < 0 ? -1 : hostEnd - 2);
        if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
            return {};
        rest = hostEnd < 0 ? QString() : rest.mid(hostEnd);
    }
    if (!rest.startsWith(u'/'))
        return {};
    while (rest.startsWith(QStringLiteral("//")))
        rest.remove(0, 1);
    // A query or fragment is no part of a file's name.
    const qsizetype cut = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        rest.truncate(cut);
    // Decoded only after the cut, so an escaped "%23" survives as a "#" in the file name.
    const QString path = QUrl::fromPercentEncoding(rest.toUtf8());
    // An escaped "%00" turns into a NUL only through the decoding.
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    return path;
}

QString ImageSourceKey(const QString &value)
{
    const QString resolved = ResolveImageSource(value);
    if (QStringView(resolved).startsWith(u"http", Qt::CaseInsensitive))
        return resolved;
    // A relative value arrives here as "about:..." and so gets an empty key.
    return FileAddressToPath(resolved);
}

bool SplitModuleAssetsPath(const QString &path, QString &rest)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{moduleassets\\}[/\\\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = placeholder.match(path);
    if (!match.hasMatch())
        return false;
    rest = path.mid(match.capturedEnd());
    return true;
}

QString AssetFileForRest(const QString &assetFolder, const QString &rest)
{
    QString normalized;
    if (!NormalizeAssetRelativePath(QString(rest).replace(u'\\', u'/'), normalized))
        return {};
    QString folder = assetFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + normalized;
}

bool ReplaceImageSources(QString &text, const TLXDictionaryModule *module, const QHash<QString, QString> &map)
{
    // The work is done on a copy, so text stays untouched when no source matches.
    QString upgraded = text;
    UpgradeLegacyLinks(upgraded, module);
    // The closing quote must be the opening one, so single-quoted values are rewritten too.
    static const QRegularExpression srcValue(QStringLiteral("(src\\s*=\\s*([\"']))((?:(?!\\2)[^>])+)\\2"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    bool changed = false;
    for (auto it = srcValue.globalMatch(upgraded); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QChar quote = match.captured(2).at(0);
        // The key is built from the decoded value: "a&amp;b.png" in the HTML is looked up as
        // "a&b.png".
        const auto found = map.constFind(ImageSourceKey(DecodeAttributeText(match.captured(3), quote)));
        if (found == map.constEnd())
            continue;
        // Only the value between the quotes is exchanged. Matches that were skipped are copied
        // along with this stretch, because from still points behind the last replaced value.
        out += QStringView(upgraded).mid(from, match.capturedStart(3) - from);
        out += EncodeAttributeText(found.value());
        from = match.capturedEnd(3);
        changed = true;
    }
    if (!changed)
        return false;
    out += QStringView(upgraded).mid(from);
    text = out;
    return true;
}
