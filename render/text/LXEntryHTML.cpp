// Module entry HTML: preparation for display and plain text, legacy link rewriting, the editor form, asset paths,
// plain text through our own innerText, and the small entry helpers.
#include "render/text/LXEntryHTML.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/ovFNV.h"
#include "engine/refs/VerseRefStringParser.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/PerlRegEx.h"
#include "library/LXModules.h"
#include "library/LXUserModuleFiles.h"
#include "platform/SysUtils.h"
#include "render/text/LXHtmlDocument.h"
#include "render/text/LXHtmlSanitize.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"
#include "settings/LXSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Counted in characters of the HTML source, so the plain text made from it is usually shorter.
constexpr qsizetype PreviewSourceLimit = 30000;

// Every match of the pattern in Text replaced by what Replace returns for it (nothing: the match stays). One pass;
// the search goes on after each match. True when anything changed.
bool ReplaceMatches(QByteArray &text, TPerlRegEx &regex,
                    const std::function<std::optional<QByteArray>(const TPerlRegEx &)> &replace)
{
    // The text is searched as it was on entry and the result is built in "out", so the match
    // offsets stay valid while replacements of other lengths are written.
    regex.SetSubject(text);
    QByteArray out;
    qsizetype from = 0;
    bool changed = false;
    for (bool found = regex.Match(); found; found = regex.MatchAgain()) {
        const std::optional<QByteArray> replacement = replace(regex);
        // "from" is not moved for a match that stays, so its text goes out together with the next
        // piece that is copied.
        if (!replacement)
            continue;
        // Copies the text between the last replaced match and this one. With "a1b2" and a
        // replacement for "2" only, this writes "a1b" before the replacement is added.
        out += text.mid(from, regex.MatchedOffset() - from);
        out += *replacement;
        from = regex.MatchedOffset() + regex.MatchedLength();
        changed = true;
    }
    regex.ClearSubject();
    if (changed) {
        out += text.mid(from);
        text = out;
    }
    return changed;
}

// The same over a QString: converted once to UTF-8 and back only when something changed.
bool ReplaceMatches(QString &text, TPerlRegEx &regex,
                    const std::function<std::optional<QByteArray>(const TPerlRegEx &)> &replace)
{
    // The match offsets count UTF-8 bytes, not characters of the QString, so the replacing is done
    // on the bytes.
    QByteArray bytes = text.toUtf8();
    if (!ReplaceMatches(bytes, regex, replace))
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

// Writes the value in double quotes whichever quotes the source had, with the escaping done before
// the quotes are put around it.
QByteArray QuotedValue(const QString &value)
{
    return '"' + EscapeHTMLText(value).toUtf8() + '"';
}

// Only the body is encoded; the prefix goes in front as it is. The result has no quotes, so the
// callers add them.
QByteArray LectrixLink(const QString &body)
{
    return QByteArray(LectrixLinkPrefix) + LinkEncode(body).toUtf8();
}

// The lock of UpgradeLegacyLinks and its shared reference parser.
struct TUpgradeState
{
    QRecursiveMutex Lock;
    // Guarded by Lock; built for Bible.
    std::shared_ptr<IVerseRefStringParser> Parser;
    // Kept to notice that ReferenceBible has been changed to another module since the parser was
    // built.
    const TLXBibleModule *Bible = nullptr;
};

TUpgradeState &UpgradeState()
{
    static TUpgradeState state;
    return state;
}

// The first verse of a reference text, or 0. Call under the upgrade lock.
int32_t FirstVerseOf(const QString &text)
{
    TUpgradeState &state = UpgradeState();
    if (ReferenceBible == nullptr)
        return 0;
    // The parser is kept from call to call and is built again only when the reference Bible is a
    // different object, so a run of links doesn't pay for a new parser each.
    if (!state.Parser || state.Bible != ReferenceBible) {
        state.Parser = NewVerseRefStringParser(*ReferenceBible, false);
        state.Bible = ReferenceBible;
    }
    const TVerseRangeList ranges = state.Parser->ParseString(text, false, true);
    // Only the start of the first range is used: a text that names several verses links to the
    // first of them.
    return ranges.empty() ? 0 : ranges.front().First;
}

void UpgradeEntryNumberLinks(QString &html, const TLXDictionaryModule *module)
{
    // A cheap search of the text, so that HTML without such links doesn't cost a pattern and a
    // pass. The other upgrade steps begin in the same way.
    if (module == nullptr || !html.contains(QStringLiteral("cen:"), Qt::CaseInsensitive))
        return;
    TPerlRegEx regex(QByteArrayLiteral(R"re((<a\s[^>]*?href\s*=\s*)"?cen:\$([0-9a-f]+)"?)re"), true);
    const bool commentary = module->IsCommentary();
    ReplaceMatches(html, regex, [&](const TPerlRegEx &match) -> std::optional<QByteArray> {
        bool ok = false;
        // The number after "$" is hexadecimal and counts entries from 0: "cen:$1f" is entry 31. A
        // number that doesn't fit or lies outside the module leaves the link as it was.
        const qlonglong entry = match.GroupText(2).toLongLong(&ok, 16);
        if (!ok || entry < 0 || entry >= module->EntryCount())
            return std::nullopt;
        const auto index = static_cast<int32_t>(entry);
        if (commentary && ReferenceBible == nullptr)
            return std::nullopt;
        // A commentary's entries are numbered by verse from 0, so entry 31 stands for verse 32 and
        // is written as a verse reference. Entries of other modules are named by their title.
        const QString target =
            commentary ? LinkVerseRefs(index + 1, *ReferenceBible) : module->EntryTitles().value(index);
        const QString kind = commentary ? QStringLiteral("cmty+") : QStringLiteral("book+");
        return match.Group(1) + '"' + LectrixLink(kind + module->ShortTitle() + u'/' + target) + '"';
    });
}

void UpgradeStrongsSearchLinks(QString &html)
{
    if (StrongsLinkedBible == nullptr || !html.contains(QStringLiteral("stgsrch:"), Qt::CaseInsensitive))
        return;
    // The lookahead demands a letter g or h and a digit but doesn't take them into the match. Only
    // the old scheme is replaced, and the code and the closing quote stay where they are.
    TPerlRegEx regex(QByteArrayLiteral(R"((<a\s[^>]*?href\s*=\s*"?)stgsrch:(?=[gh]\d))"), true);
    // The same for each match, so it is built once before the replacing starts.
    const QByteArray prefix =
        QByteArray(LectrixLinkPrefix) + "search+" + LinkEncode(StrongsLinkedBible->ShortTitle()).toUtf8() + '/';
    ReplaceMatches(html, regex,
                   [&](const TPerlRegEx &match) -> std::optional<QByteArray> { return match.Group(1) + prefix; });
}

void UpgradeLexiconLinks(QString &html)
{
    if (!html.contains(QStringLiteral("g:"), Qt::CaseInsensitive) &&
        !html.contains(QStringLiteral("h:"), Qt::CaseInsensitive))
        return;
    // The number must be followed by a quote, a blank or ">", so a longer value that merely begins
    // like a code is not changed. "g:25" becomes "strongs/g25" behind the link prefix, with the
    // letter's case kept.
    TPerlRegEx regex(QByteArrayLiteral(R"((<a\s[^>]*?href\s*=\s*["']?)([gh]):(\d+)(?=["'\s>]))"), true);
    ReplaceMatches(html, regex, [](const TPerlRegEx &match) -> std::optional<QByteArray> {
        return match.Group(1) + LectrixLinkPrefix + "strongs/" + match.Group(2) + match.Group(3);
    });
}

void UpgradePrefixedLinks(QString &html)
{
    if (!html.contains(QStringLiteral(":"), Qt::CaseInsensitive) ||
        (!html.contains(QStringLiteral("lxcmt:"), Qt::CaseInsensitive) &&
         !html.contains(QStringLiteral("lxbook:"), Qt::CaseInsensitive) &&
         !html.contains(QStringLiteral("lximage:"), Qt::CaseInsensitive)))
        return;
    // An abbreviation is optional and ends at "|": "lxbook:ABC|Grace" gives the abbreviation "ABC"
    // and the target "Grace", while "lxbook:Grace" gives the target alone.
    TPerlRegEx regex(
        QByteArrayLiteral(R"re((<a\s[^>]*?href\s*=\s*)"?(lxcmt|lxbook|lximage):(?:([^\s>|"]+)\|)?([^"\r\n>]*)"?)re"),
        true);
    ReplaceMatches(html, regex, [](const TPerlRegEx &match) -> std::optional<QByteArray> {
        // The pattern ignores letter case, so the name is brought to lower case before it is
        // compared.
        const QString kindName = match.GroupText(2).toLower();
        const QString kind = kindName == u"lxcmt"    ? QStringLiteral("cmty")
                             : kindName == u"lxbook" ? QStringLiteral("book")
                                                     : QStringLiteral("image");
        const QString abbreviation = match.GroupText(3);
        // Decoded first because LectrixLink encodes the finished value again; without this an
        // already encoded target would be encoded twice.
        QString target = LinkDecode(match.GroupText(4));
        // A commentary target that can be read as a reference is written in the link form of its
        // first verse; otherwise its text is kept. A verse above 0 is returned only when
        // ReferenceBible is set, so it may be dereferenced here.
        if (kind == u"cmty")
            if (const int32_t verse = FirstVerseOf(target); verse > 0)
                target = LinkVerseRefs(verse, *ReferenceBible);
        // "lxbook:ABC|Grace" ends as "book+ABC/Grace", and without an abbreviation as
        // "book/Grace".
        const QString value =
            abbreviation.isEmpty() ? kind + u'/' + target : kind + u'+' + abbreviation + u'/' + target;
        return match.Group(1) + '"' + LectrixLink(value) + '"';
    });
}

void UpgradeVerseLinks(QString &html)
{
    if (ReferenceBible == nullptr || !html.contains(QStringLiteral("vr"), Qt::CaseInsensitive))
        return;
    // Here href must be the first attribute of the link. The optional "l" makes one pattern serve
    // both "vr:" and "vrl:".
    TPerlRegEx regex(QByteArrayLiteral(R"re((<a\s+href\s*=\s*)"?(vrl?):([^"'\s>]*)"?)re"), true);
    ReplaceMatches(html, regex, [](const TPerlRegEx &match) -> std::optional<QByteArray> {
        const TVerseRangeList ranges = DecodeVRLList(match.GroupText(3));
        // A list that yields no verses leaves the link unchanged rather than pointing it at
        // nothing.
        if (ranges.empty())
            return std::nullopt;
        const QString kind = match.GroupText(2).compare(u"vrl", Qt::CaseInsensitive) == 0 ? QStringLiteral("verselist/")
                                                                                          : QStringLiteral("bible/");
        return match.Group(1) + '"' + LectrixLink(kind + LinkVerseRefs(ranges, *ReferenceBible)) + '"';
    });
}

// Removes every "#" inside vrl elements (the editor's hash marks), in one pass.
QString RemoveHashesInVRLTags(const QString &html)
{
    if (!html.contains(u'#'))
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (qsizetype open = html.indexOf(QStringLiteral("<vrl:")); open >= 0;
         open = html.indexOf(QStringLiteral("<vrl:"), from)) {
        // Looks for "</vrl" without the ">". An element that never closes runs to the end of the
        // text, so its hash marks go as well.
        qsizetype close = html.indexOf(QStringLiteral("</vrl"), open);
        if (close < 0)
            close = html.size();
        out += QStringView(html).mid(from, open - from);
        // Starts at the opening tag, so marks in its list are removed too: "<vrl:1#>a#b</vrl> #2"
        // becomes "<vrl:1>ab</vrl> #2", and the mark outside the element stays.
        for (qsizetype i = open; i < close; ++i)
            if (html[i] != u'#')
                out += html[i];
        // The closing tag is not copied here; it goes out with the next piece or with the rest of
        // the text.
        from = close;
    }
    out += QStringView(html).mid(from);
    return out;
}

QString LegacyFontTags(QString html)
{
    // The tags are compared in lower case only. Most entries have none of them and are returned
    // without a replacement pass.
    if (!html.contains(QStringLiteral("<lx")))
        return html;
    html.replace(QStringLiteral("<lxgreek>"), QStringLiteral("<font face=\"%1\">").arg(EscapeHTMLText(GreekFontName)));
    html.replace(QStringLiteral("<lxhebrew>"),
                 QStringLiteral("<font face=\"%1\">").arg(EscapeHTMLText(HebrewFontName)));
    html.replace(QStringLiteral("</lxgreek>"), QStringLiteral("</font>"));
    html.replace(QStringLiteral("</lxhebrew>"), QStringLiteral("</font>"));
    return html;
}

// The cleaned relative path when it stays inside Folder, also after symbolic links are followed.
std::optional<QString> InsideFolder(const QString &folder, const QString &relativePath)
{
    QString normalized;
    if (!NormalizeAssetRelativePath(relativePath, normalized))
        return std::nullopt;
    const QFileInfo file(folder + u'/' + normalized);
    // A path with no file behind it passes on its cleaned form alone. isSymLink is asked as well
    // because exists() is false for a link whose target is missing; such a link has an empty
    // canonical path and is refused below.
    if (file.exists() || file.isSymLink()) {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        const QString canonicalFile = file.canonicalFilePath();
        // The slash matters: without it the folder "/data/abc" would also accept a file in
        // "/data/abcd".
        if (canonicalFolder.isEmpty() || canonicalFile.isEmpty() || !canonicalFile.startsWith(canonicalFolder + u'/'))
            return std::nullopt;
    }
    return normalized;
}

QString CleanFolder(const QString &folder)
{
    // Backslashes are turned round first so that cleanPath sees each separator. A lone "/" keeps
    // its slash, since the root would otherwise become an empty path.
    QString clean = QDir::cleanPath(QString(folder).replace(u'\\', u'/'));
    if (clean.endsWith(u'/') && clean.size() > 1)
        clean.chop(1);
    return clean;
}

// An attribute (name, value) with a placeholder in its value, resolved; nothing when it is left as it is.
std::optional<QString> ResolvedValue(const QString &name, const QString &value, const QString &assetFolder)
{
    // Three results are possible: nothing leaves the attribute as it was, an empty string blanks a
    // value whose path is refused, and any other text replaces the value.
    const bool src = name.compare(u"src", Qt::CaseInsensitive) == 0;
    static const QString store1 = QStringLiteral("{lximagestorepath}");
    static const QString store2 = QStringLiteral("%7Blximagestorepath%7D");
    for (const QString &placeholder : {store1, store2}) {
        const qsizetype at = value.indexOf(placeholder, 0, Qt::CaseInsensitive);
        // The image store placeholder is resolved for src only; in another attribute it is passed
        // over and the value goes on to the test for module assets.
        if (at < 0 || !src)
            continue;
        const QString folder = ImageStoreFolder();
        if (folder.isEmpty())
            return std::nullopt;
        const QString before = value.left(at);
        // Nothing but a "file:" beginning may stand before the placeholder; with any other text
        // there the value is blanked.
        if (!before.isEmpty() && !QStringView(before).startsWith(u"file:", Qt::CaseInsensitive))
            return QString();
        QString rest = value.mid(at + placeholder.size());
        rest.replace(u'\\', u'/');
        rest.replace(QStringLiteral("%20"), QStringLiteral(" "));
        // The rest has to be relative to the store folder, so the slashes left between the
        // placeholder and the path are taken off.
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        const std::optional<QString> inside = InsideFolder(CleanFolder(folder), rest);
        return inside ? AssetURL(CleanFolder(folder), *inside) : QString();
    }
    // Anchored at both ends, so the placeholder must begin the value apart from an optional
    // "file:" with any number of slashes. It is recognised with plain or with percent-encoded
    // braces.
    static const QByteArray assetsPattern =
        QByteArrayLiteral(R"(^(?:file:/*)?(?:\{ModuleAssets\}|%7BModuleAssets%7D)/(.*)$)");
    TPerlRegEx regex(assetsPattern, true);
    const QByteArray bytes = value.toUtf8();
    regex.SetSubject(bytes);
    if (!regex.Match())
        return std::nullopt;
    if (assetFolder.isEmpty())
        return std::nullopt;
    const QString folder = CleanFolder(assetFolder);
    const QString rest = regex.GroupText(1);
    // The path is decoded before it is checked, so that an encoded ".." or slash is judged by what
    // it means.
    const std::optional<QString> inside = InsideFolder(folder, QUrl::fromPercentEncoding(rest.toUtf8()));
    if (!inside)
        return QString();
    // Images get an asset URL built from the checked path. Other attributes get a file URL that
    // keeps the path in the encoding it was written in.
    if (src)
        return AssetURL(folder, *inside);
    return QStringLiteral("file://") + folder + u'/' + rest;
}

void ResolveAttributes(QString &html, const QString &assetFolder)
{
    if (!html.contains(QStringLiteral("ModuleAssets"), Qt::CaseInsensitive) &&
        !html.contains(QStringLiteral("lximagestorepath"), Qt::CaseInsensitive))
        return;
    TPerlRegEx regex(QByteArrayLiteral(R"re(\b(src|href)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"), true);
    ReplaceMatches(html, regex, [&](const TPerlRegEx &match) -> std::optional<QByteArray> {
        const QString name = match.GroupText(1);
        // The value is in group 2 for double quotes and in group 3 for single ones. The offset is
        // asked, not the text, because an empty value in double quotes is also an empty string.
        const QString value = match.GroupOffset(2) >= 0 ? match.GroupText(2) : match.GroupText(3);
        const std::optional<QString> resolved = ResolvedValue(name, value, assetFolder);
        if (!resolved)
            return std::nullopt;
        // The attribute is written again from its parts: "src = 'x'" loses the blanks around "="
        // and comes out with double quotes.
        return match.Group(1) + '=' + QuotedValue(*resolved);
    });
}

void CompleteSchemelessLinks(QString &html)
{
    // Group 2 takes whatever stands before the kind: nothing, slashes, or the scheme with any
    // number of slashes. The word boundary at the end keeps a longer word such as "bookmark" from
    // being read as "book".
    TPerlRegEx regex(
        QByteArrayLiteral(R"((href\s*=\s*["']?)((?:lectrix:)?[/\\]*)(bible|activeverselist|verselist|strongs|book|)"
                          R"(cmty|commentary|image|search|tskrefs|tree|esi)\b)"),
        true);
    ReplaceMatches(html, regex, [](const TPerlRegEx &match) -> std::optional<QByteArray> {
        // The link already has the complete prefix, so it is left alone and running this twice
        // changes nothing more.
        if (match.Group(2).toLower() == LectrixLinkPrefix)
            return std::nullopt;
        return match.Group(1) + LectrixLinkPrefix + match.Group(3);
    });
}

// Prepares markup for plain text, where words separated only by tags would otherwise run together:
// "one<b>two</b>three" becomes "one <b>two</b> three". "(*UCP)" makes "\w" go by Unicode
// properties, so letters outside ASCII count too.
QString SpacingFixes(QString html)
{
    TPerlRegEx beforeTag(QByteArrayLiteral(R"((*UCP)(\w)(<[a-z]))"), true);
    ReplaceMatches(html, beforeTag,
                   [](const TPerlRegEx &m) -> std::optional<QByteArray> { return m.Group(1) + ' ' + m.Group(2); });
    TPerlRegEx afterTag(QByteArrayLiteral(R"((*UCP)(</[a-z][^>]*>)(\w))"), true);
    ReplaceMatches(html, afterTag,
                   [](const TPerlRegEx &m) -> std::optional<QByteArray> { return m.Group(1) + ' ' + m.Group(2); });
    TPerlRegEx image(QByteArrayLiteral(R"(<img\b[^>]*>)"), true);
    ReplaceMatches(html, image,
                   [](const TPerlRegEx &) -> std::optional<QByteArray> { return QByteArrayLiteral(" [Image] "); });
    // The closing cell tag is replaced, not added to: the HTML parser closes a cell by itself at
    // the next cell or row, and the blank keeps the texts of neighbouring cells apart.
    html.replace(QStringLiteral("</td>"), QStringLiteral("&nbsp;"), Qt::CaseInsensitive);
    return html;
}

struct TImageStore
{
    // Guards Folder.
    QMutex Lock;
    QString Folder;
};

TImageStore &ImageStore()
{
    static TImageStore store;
    return store;
}

} // namespace

void SetImageStoreFolder(const QString &folder)
{
    TImageStore &store = ImageStore();
    QMutexLocker locker(&store.Lock);
    store.Folder = folder;
}

// Returns a copy made while the lock is held, so the caller can use it while another thread sets a
// new folder.
QString ImageStoreFolder()
{
    TImageStore &store = ImageStore();
    QMutexLocker locker(&store.Lock);
    return store.Folder;
}

// Works on a copy of the source in a fixed order: shorten, upgrade links, treat the verse tags,
// then either finish the HTML or turn it into plain text. Cancelling is looked at between the long
// steps, and plain text then comes back as "Canceled".
QString PrepareEntryHTML(const QString &source, const TLXDictionaryModule *module, const TLXBibleModule *bible,
                         bool plainText, bool expandVRL, bool resolveAssets, bool collapseSpaces, bool truncate,
                         bool useBodyText, const TLXCancelCounter *cancelCounter)
{
    QString result = source;
    // Done before anything else, so that a preview of a very long entry doesn't pay for link
    // upgrades and verse expansion of text it won't show. HTML output is never shortened.
    if (plainText && truncate && result.size() > PreviewSourceLimit)
        result.truncate(SafeCutLength(result, PreviewSourceLimit, true));
    UpgradeLegacyLinks(result, module);
    // The caller's Bible has precedence over the reference Bible. When neither is there, the verse
    // tags stay as they are even if expansion was asked for.
    const TLXBibleModule *expandBible = bible != nullptr ? bible : ReferenceBible;
    if (!expandVRL)
        result = RemoveHashesInVRLTags(result);
    else if (expandBible != nullptr)
        result = ExpandVRLTags(result, *expandBible, cancelCounter);
    if (IsCancelled(cancelCounter))
        return plainText ? QStringLiteral("Canceled") : result;
    if (!plainText) {
        result = LegacyFontTags(result);
        if (resolveAssets && module != nullptr)
            ResolveImageAndAssetPaths(result, module->AssetPath());
        // Comes after the font tags and the asset paths, so it works on the tags and addresses
        // those steps have written.
        result = RemoveActiveContent(result);
    }
    if (collapseSpaces)
        result = CollapseWhitespace(result);
    if (IsCancelled(cancelCounter))
        return plainText ? QStringLiteral("Canceled") : result;
    if (!plainText)
        return result;
    // The body-text way takes no cancel counter, so once it has begun it runs to its end.
    return useBodyText ? HTMLBodyToPlainText(result) : PlainTextFromHTML(result, cancelCounter);
}

// Changes the text in place, one pass for each old link form. A null module skips only the entry
// number links. The lock is held for the whole run because the prefixed links use the shared
// reference parser.
void UpgradeLegacyLinks(QString &html, const TLXDictionaryModule *module)
{
    TUpgradeState &state = UpgradeState();
    QMutexLocker locker(&state.Lock);
    UpgradeEntryNumberLinks(html, module);
    UpgradeStrongsSearchLinks(html);
    UpgradeLexiconLinks(html);
    UpgradePrefixedLinks(html);
    UpgradeVerseLinks(html);
}

// Completes the prefix of short links and rewrites the lexicon links. Neither step uses the shared
// reference parser, so the upgrade lock is not needed here.
void CanonicalizeLinksInHTML(QString &html, const QString &assetFolder, bool resolveAssets)
{
    CompleteSchemelessLinks(html);
    UpgradeLexiconLinks(html);
    if (resolveAssets)
        ResolveAttributes(html, assetFolder);
}

// Drops the verse tags but keeps their text: "<vrl:1A>John</vrl>" becomes "John". The other
// conversions run afterwards on the shortened text.
QString StripVRLTagsForEditor(const QString &html, bool canonicalize, const QString &assetFolder)
{
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (qsizetype open = html.indexOf(QStringLiteral("<vrl:")); open >= 0;
         open = html.indexOf(QStringLiteral("<vrl:"), from)) {
        const qsizetype close = html.indexOf(QStringLiteral("</vrl>"), open);
        const qsizetype end = html.indexOf(u'>', open);
        // An element without its end, or whose opening tag doesn't close before "</vrl>", stops
        // the loop. From there on the text is copied unchanged.
        if (close < 0 || end < 0 || end > close)
            break;
        out += QStringView(html).mid(from, open - from);
        out += QStringView(html).mid(end + 1, close - end - 1);
        // 6 is the length of "</vrl>", so the closing tag is skipped as well.
        from = close + 6;
    }
    out += QStringView(html).mid(from);
    VerseLinksToHashRefs(out);
    out.replace(QLatin1String(EditorNoParseMarker), QStringLiteral("/"), Qt::CaseInsensitive);
    if (canonicalize)
        CanonicalizeLinksInHTML(out, assetFolder, true);
    return out;
}

// Goes over the text twice, for file URLs and for asset URLs, and brings both to the placeholder
// form that ResolvedValue reads. Returns true when either pass changed something.
bool MakeAssetPathsRelative(const TLXDictionaryModule &module, QString &html)
{
    QString folderName = AssetFolderName(module.ShortTitle());
    // The last character goes because the pattern below brings its own slash, and
    // QFileInfo::fileName, used further down, gives a name without one.
    folderName.chop(1);
    QString literal = folderName;
    // The name is placed between "\Q" and "\E", where everything is literal except "\E" itself. A
    // "\E" in the name is therefore written as the end of the quoting, an escaped backslash with
    // an E, and a new "\Q".
    literal.replace(QStringLiteral("\\E"), QStringLiteral("\\E\\\\E\\Q"));
    TPerlRegEx fileURLs(QByteArrayLiteral(R"((["'])(file:/{2,3})(?:[^"']*?/)?\Q)") + literal.toUtf8() +
                            QByteArrayLiteral(R"(\E/([^"']*)\1)"),
                        true);
    bool changed = ReplaceMatches(html, fileURLs, [](const TPerlRegEx &m) -> std::optional<QByteArray> {
        return m.Group(1) + m.Group(2) + "{ModuleAssets}/" + m.Group(3) + m.Group(1);
    });
    TPerlRegEx assetURLs(QByteArrayLiteral(R"((["'])(lectrix://asset/[^"']*)\1)"), true);
    // "|=" evaluates its right side in any case, so this pass also runs when the first one has
    // already changed the text; "||" would skip it.
    changed |= ReplaceMatches(html, assetURLs, [&](const TPerlRegEx &m) -> std::optional<QByteArray> {
        QString folder;
        QString relative;
        // An asset URL is changed only when the last part of its folder is this module's asset
        // folder, so links to another module's assets stay complete.
        if (!SplitAssetURL(QUrl(m.GroupText(2)), folder, relative) ||
            QFileInfo(folder).fileName().compare(folderName, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return m.Group(1) + "{ModuleAssets}/" + relative.toUtf8() + m.Group(1);
    });
    return changed;
}

void ResolveImageAndAssetPaths(QString &html, const QString &assetFolder)
{
    ResolveAttributes(html, assetFolder);
}

// Spaces the markup, makes sure there is a body and reads the body's inner text. Blank input gives
// an empty string without parsing.
QString PlainTextFromHTML(const QString &html, const TLXCancelCounter *cancelCounter)
{
    QString text = Trim(html);
    if (text.isEmpty())
        return {};
    text = SpacingFixes(text);
    if (IsCancelled(cancelCounter))
        return QStringLiteral("Canceled");
    // A fragment gets a page around it, because the text is taken from the body element.
    if (!text.contains(QStringLiteral("<body")) && !text.contains(QStringLiteral("<BODY")))
        text = QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
    QString inner;
    const bool hasBody = HTMLBodyInnerText(text, inner);
    if (IsCancelled(cancelCounter))
        return QStringLiteral("Canceled");
    // A page in which no body was found gives this fixed message as its text, so a caller sees it
    // as ordinary content.
    return hasBody ? Trim(inner) : QStringLiteral("PlainTextFromHTML Error");
}

// Looks at UTF-16 units and stops at the first one above 127. Characters outside the basic plane
// are found too, since both of their surrogates are above it.
bool StringListHasNonASCII(const QStringList &list)
{
    for (const QString &line : list)
        for (QChar c : line)
            if (c.unicode() > 127)
                return true;
    return false;
}

QString URLToCacheFileName(const QString &url)
{
    QString text = url;
    text.remove(QStringLiteral("https://"));
    text.remove(QStringLiteral("http://"));
    text.remove(QStringLiteral("file://"));
    text.remove(QStringLiteral("file:"));
    // The hash covers the whole address without its scheme, so files of the same name in different
    // folders get different names, while "http" and "https" forms of one address share one. It is
    // padded to 8 digits: 1F becomes "0000001F".
    const QString hash = QStringLiteral("%1").arg(FNV1a32String(text), 8, 16, QChar(u'0')).toUpper();
    QString name = text.mid(text.lastIndexOf(u'/') + 1);
    QString safe;
    bool inRun = false;
    for (QChar c : name) {
        // A run of these characters gives a single underscore: "a?*b.png" becomes "a_b.png".
        const bool unsafe = QStringView(u"\\/:\"*?<>|%\r\n").contains(c);
        if (unsafe && !inRun)
            safe += u'_';
        else if (!unsafe)
            safe += c;
        inRun = unsafe;
    }
    // A long name is shortened from the front, because the file extension is at its end.
    if (safe.size() > 30)
        safe = safe.right(31);
    return hash + u'_' + safe;
}

QString EncodedBibleLink(int32_t firstVerse, int32_t lastVerse, const TLXBibleModule &bible, bool withAbbreviation)
{
    QString refs = bible.ReadableVerseRefs(firstVerse, lastVerse, false, false, false);
    // The order matters: the dots of the reference are removed before the colon becomes a dot, or
    // that dot would be lost too. "1 John 3:16" turns into "1John3.16".
    refs.remove(u'.');
    refs.remove(u' ');
    refs.replace(u':', u'.');
    if (withAbbreviation)
        return LinkEncode(QLatin1String(LectrixLinkPrefix) + QStringLiteral("bible+") + bible.ShortTitle() + u'/' +
                          refs);
    return LinkEncode(QLatin1String(LectrixLinkPrefix) + QStringLiteral("bible/") + refs);
}

// The two lexicons are recognised by the address of the module object and come first, since they
// link by Strong's number instead of by title. Entries count from 0 and the numbers from 1, so
// entry 0 of the Greek lexicon is "G1".
QString ModuleEntryLink(const TLXDictionaryModule &module, int32_t entryIndex)
{
    const QString prefix = QLatin1String(LectrixLinkPrefix);
    if (&module == GreekLexicon)
        return LinkEncode(prefix + QStringLiteral("strongs/G%1").arg(entryIndex + 1));
    if (&module == HebrewLexicon)
        return LinkEncode(prefix + QStringLiteral("strongs/H%1").arg(entryIndex + 1));
    if (module.IsCommentary()) {
        // Without a reference Bible the part after the slash stays empty, and the link names only
        // the commentary.
        const QString refs = ReferenceBible != nullptr ? LinkVerseRefs(entryIndex + 1, *ReferenceBible) : QString();
        return LinkEncode(prefix + QStringLiteral("cmty+") + module.ShortTitle() + u'/' + refs);
    }
    return LinkEncode(prefix + QStringLiteral("book+") + module.ShortTitle() + u'/' +
                      module.EntryTitles().value(entryIndex));
}
