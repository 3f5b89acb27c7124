// The entry editor's source pipeline: base styles, the written document, images made assets, the saved text.
#include "authoring/LXEditorSource.h"

#include "authoring/LXHtmlParse.h"
#include "authoring/LXImageDownloader.h"
#include "authoring/LXImageSources.h"
#include "library/LXDictionaryModule.h"
#include "platform/SysUtils.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlDocument.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Carries an entry's HTML between the design view and the stored text, and brings its images into
// the asset folder. AdjustBaseStyles puts the style block in for the design view;
// DesignSourceToEntryText has it taken out, writes the document and passes it to
// LinkVerseReferences, where text from the code view goes directly. LocalizeDocumentImages hands
// image addresses to LocalizeImageSource, which picks the web or the file helper; an image that
// cannot be brought in keeps its address.
const QString SourceLineBreak = QStringLiteral("\r\n");

QString WithSlash(const QString &folder)
{
    // cleanPath drops a trailing slash except on a root folder, so the test keeps "/" from
    // becoming "//".
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

QString LocalizedWebImage(const QString &src, const QString &assetFolder, ILXImageDownloader &downloader,
                          const std::function<bool()> &stopRequested)
{
    if (!QDir().mkpath(assetFolder))
        return src;
    const QString target = WithSlash(assetFolder) + URLToCacheFileName(src);
    // An existing file is reused without a download, so one address used several times is fetched
    // once.
    if (!QFileInfo::exists(target)) {
        QString error;
        downloader.Download(src, target, stopRequested, error);
    }
    // The presence of the file decides, not what Download reports.
    return QFileInfo::exists(target) ? FilePathToURL(target) : src;
}

QString LocalizedFileImage(const QString &src, const QString &assetFolder)
{
    const QString path = FileAddressToPath(src);
    if (path.isEmpty() || !IsLocalImageFile(path))
        return src;
    // An image directly in the asset folder needs no copy. Both paths are compared in lower case
    // and with a slash at the end, as absolutePath gives none.
    if ((QFileInfo(path).absolutePath() + u'/').toLower() == WithSlash(assetFolder).toLower())
        return src;
    if (!QDir().mkpath(assetFolder))
        return src;
    const QString target = WithSlash(assetFolder) + URLToCacheFileName(src);
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(path, target))
        return src;
    return FilePathToURL(target);
}

} // namespace

void AdjustBaseStyles(QString &source, bool forDesign, const TPropertiesResourceView &props)
{
    if (forDesign) {
        const QString block =
            BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, props.Colors.LinkColor,
                                props.Colors.LinkColor, props.Font.Size, props.Font.FontName, false, false, true);
        if (Trim(source).isEmpty()) {
            source = QStringLiteral("<HTML>") + SourceLineBreak + QStringLiteral("<HEAD>") + SourceLineBreak + block +
                     SourceLineBreak + QStringLiteral("</HEAD>") + SourceLineBreak + QStringLiteral("<BODY>") +
                     SourceLineBreak + QStringLiteral("</BODY>") + SourceLineBreak + QStringLiteral("</HTML>") +
                     SourceLineBreak;
            return;
        }
        const qsizetype head = source.indexOf(QStringLiteral("</HEAD>"), 0, Qt::CaseInsensitive);
        source.insert(head < 0 ? 0 : head, block);
        // The page's own head elements go before everything, so that the parser would put the blank between <html>
        // and <head> into the head, and the saved entry would gain it with every save.
        static const QRegularExpression blankBeforeHead(QStringLiteral("(<html\\b[^>]*>)\\s+(?=<head\\b)"),
                                                        QRegularExpression::CaseInsensitiveOption);
        source.replace(blankBeforeHead, QStringLiteral("\\1"));
        return;
    }
    if (Trim(source).isEmpty())
        return;
    // The dot has to match line breaks, as a style element can span several lines. Before the
    // marker no "<" is allowed, so a match cannot start at an earlier style element of the entry
    // and swallow it together with the base styles.
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
                         QRegularExpression::MultilineOption;
    // Each style element of the base styles is written with one blank after it.
    static const QRegularExpression baseStyles(QStringLiteral("<style[^<]*?internallectrixbasestyles.*?</style> ?"),
                                               options);
    // Only bare tags match: an empty style element with attributes stays.
    static const QRegularExpression emptyElements(
        QStringLiteral("(?:\\s*<style>\\s*</style>)|(?:\\s*<title>\\s*</title>)"), options);
    source.remove(baseStyles);
    source.remove(emptyElements);
}

bool IsEmptyEntryDocument(const QString &html)
{
    return DocumentShowsNothing(html);
}

QString LinkVerseReferences(const QString &text, TVerseLinkRegex &parser, const TLXDictionaryModule &module)
{
    QString linked = MarkVerseRefsInHTML(text, parser);
    MakeAssetPathsRelative(module, linked);
    return Trim(linked);
}

QString DesignSourceToEntryText(const QString &designSource, TVerseLinkRegex &parser, const TLXDictionaryModule &module)
{
    // Cleaned before writing, so that the writer also drops the white space the style block stood in.
    QString text = designSource;
    // Cleaning does not read the properties, so a default record will do.
    AdjustBaseStyles(text, false, TPropertiesResourceView());
    text = WriteHTMLDocument(text, EditorSourceWriterOptions());
    // Tested on the written text, so that a document of bare html, head and body tags is stored as
    // an empty string.
    if (IsEmptyEntryDocument(text))
        return {};
    return LinkVerseReferences(text, parser, module);
}

QString CodeSourceToEntryText(const QString &codeSource, TVerseLinkRegex &parser, const TLXDictionaryModule &module)
{
    // Text of blanks alone passes this test and is trimmed later by LinkVerseReferences.
    if (codeSource.isEmpty())
        return {};
    return LinkVerseReferences(codeSource, parser, module);
}

QString WithStoredLineBreaks(const QString &text, const QString &stored)
{
    const QString crlf = QStringLiteral("\r\n");
    QString lf = text;
    lf.replace(crlf, QStringLiteral("\n"));
    // Returning the stored text itself keeps an unedited entry exactly as it was, mixed line
    // breaks included. The replacement works on a copy because it changes the string in place.
    if (Trim(lf) == Trim(QString(stored).replace(crlf, QStringLiteral("\n"))))
        return stored;
    // The stored text's line breaks: the most used of CR LF and LF alone.
    const qsizetype crlfs = stored.count(crlf);
    // The LF inside each CR LF is counted too and has to be taken off: two CR LF and one LF alone
    // give 3 - 2 = 1, so CR LF wins by 2 to 1.
    const qsizetype lfs = stored.count(u'\n') - crlfs;
    if (crlfs > lfs && !text.contains(crlf))
        return lf.replace(u'\n', crlf);
    if (lfs > crlfs)
        return lf;
    // Reached on a tie, such as a stored text of one line (0 and 0), or when CR LF leads and the
    // new text already holds some.
    return text;
}

QString LocalizeImageSource(const QString &src, const QString &assetFolder, ILXImageDownloader &downloader,
                            const std::function<bool()> &stopRequested)
{
    const QString trimmed = Trim(src);
    // The trimmed address is used for the test and the helpers; an address of another kind goes
    // back with its blanks.
    if (QStringView(trimmed).startsWith(u"http:", Qt::CaseInsensitive) ||
        QStringView(trimmed).startsWith(u"https:", Qt::CaseInsensitive))
        return LocalizedWebImage(trimmed, assetFolder, downloader, stopRequested);
    if (QStringView(trimmed).startsWith(u"file:", Qt::CaseInsensitive))
        return LocalizedFileImage(trimmed, assetFolder);
    return src;
}

QString LocalizeDocumentImages(const QString &html, const QString &assetFolder, ILXImageDownloader &downloader,
                               const std::function<bool()> &stopRequested)
{
    // Group 2 is the opening quote and group 3 the value, which runs to the next quote of the same
    // kind, so an apostrophe may stand inside double quotes. A src without quotes, or with ">" in
    // its value, is not matched and stays as it is.
    static const QRegularExpression imageSource(
        QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*([\"']))((?:(?!\\2)[^>])*)\\2"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = imageSource.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The address is decoded before use, since a query written with "&amp;" has to reach the
        // downloader with a plain "&"; the new address is encoded again below.
        const QString value = DecodeAttributeText(match.captured(3), match.captured(2).at(0));
        const QString localized = LocalizeImageSource(value, assetFolder, downloader, stopRequested);
        // from stays where it is, so the unchanged image is copied with the next stretch of text.
        if (localized == value)
            continue;
        out += QStringView(html).mid(from, match.capturedStart(3) - from);
        out += EncodeAttributeText(localized);
        from = match.capturedEnd(3);
    }
    out += QStringView(html).mid(from);
    return out;
}
