// The module-compiler text and HTML exports of a user module.
#include "authoring/LXModuleExport.h"

#include "authoring/LXImageSources.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXUserModuleFiles.h"
#include "library/ModuleBuildProcs.h"
#include "platform/CodePage1252.h"
#include "platform/LXAtomicFile.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlDocument.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Turns a user module into either compiler text or one HTML document, built wholly in memory and
// written to disk at the end. Both routes first check the module, then walk the same ascending
// entry list, call the progress callback before reading each entry and once more after the last,
// and hand the finished text to the atomic writer. A false return from the callback sets stopped,
// which the writing functions test before touching the file. The worker at the end picks the route
// and turns those callbacks into progress display and stop requests.
const QString ExportLineBreak = QStringLiteral("\r\n");

void CheckExportable(const TLXDictionaryModule &module)
{
    // A module passes only when it is writable and the hash computed over its header with the
    // user-module start value equals the stored one. Both exports call this before building
    // anything, so a refused module produces no partial result.
    if (module.IsReadOnly() || module.ComputeHeaderHash(LXModuleHashStartUserModule) != module.StoredHeaderHash())
        throw Exception(QStringLiteral("Invalid module for export."));
}

// The entries exported, ascending: the verses with a comment, or every entry of a book.
std::vector<int32_t> ExportedEntries(const TLXDictionaryModule &module)
{
    std::vector<int32_t> entries;
    // The cast gives null for a book, and the loop then takes every index without asking
    // DoesEntryExist.
    const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(&module);
    for (int32_t i = 0; i < module.EntryCount(); ++i)
        if (commentary == nullptr || commentary->DoesEntryExist(i))
            entries.push_back(i);
    return entries;
}

// Supplies the total for the progress bar. It should agree with the length of ExportedEntries,
// because the bar advances once per exported entry.
int ExportedEntryCount(const TLXDictionaryModule &module)
{
    if (const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(&module))
        return commentary->RealEntryCount();
    return module.EntryCount();
}

QString EntryTitle(const TLXDictionaryModule &module, int32_t entry)
{
    // The title list may be shorter than the entry count; an entry beyond its end gets an empty
    // name, since at() must not be called with an index out of range.
    return entry < module.EntryTitles().size() ? module.EntryTitles().at(entry) : QString();
}

QString BrelmEntryName(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entry)
{
    // Entries count from 0 and verses from 1, so entry 0 is named as verse 1. HTMLEntryName makes
    // the same shift.
    if (module.IsCommentary())
        return CommentaryVerseTitle(bible, entry + 1);
    return EntryTitle(module, entry);
}

QString HTMLEntryName(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entry)
{
    if (module.IsCommentary())
        return bible.ReadableVerseRef(entry + 1, true, DefaultOmitSingleBookChapterNumber);
    return EntryTitle(module, entry);
}

QString BrelmPreparedEntry(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entry,
                           bool scripRefTags)
{
    // The second of the six flags is false here and true in HTMLPreparedEntry; the other arguments
    // are alike.
    const QString html =
        PrepareEntryHTML(module.GetEntryText(entry), &module, &bible, false, false, false, false, false, false);
    return scripRefTags ? VRLTagsToScripRef(html) : StripVRLTags(html);
}

QString ModuleAssetFolder(const TLXDictionaryModule &module)
{
    // A module without an asset path still gets a folder name, placed beside the module file, so
    // placeholders can be turned into URLs. Nothing here checks that this folder exists.
    const QString existing = module.AssetPath();
    if (!existing.isEmpty())
        return existing;
    return QFileInfo(module.FileName()).absolutePath() + u'/' + AssetFolderName(module.ShortTitle());
}

// A placeholder path as a file: URL of its folder; empty for a path that leaves the folder.
QString PlaceholderFileURL(const QString &folder, const QString &rest)
{
    // Percent escapes are decoded before the folder check, so the check sees the real path:
    // "my%20map.png" is looked up as "my map.png", and an encoded ".." is judged as "..".
    const QString file = AssetFileForRest(folder, QUrl::fromPercentEncoding(rest.toUtf8()));
    return file.isEmpty() ? QString() : FilePathToURL(file);
}

// "{ModuleAssets}" and "{lximagestorepath}" in src and href values as file: URLs (the program's own asset URLs mean
// nothing outside it).
QString PlaceholdersToFileURLs(const QString &html, const QString &assetFolder, const QString &imageStore)
{
    // Quick way out for entries without placeholders. The words are tested without their braces
    // because the braces may be written as %7B and %7D.
    if (!html.contains(QStringLiteral("ModuleAssets"), Qt::CaseInsensitive) &&
        !html.contains(QStringLiteral("lximagestorepath"), Qt::CaseInsensitive))
        return html;
    // Group 1 keeps the attribute name, equals sign and spacing as written; group 2 holds a
    // double-quoted value, group 3 a single-quoted one.
    static const QRegularExpression attribute(QStringLiteral("\\b((?:src|href)\\s*=\\s*)(?:\"([^\"]*)\"|'([^']*)')"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression placeholder(
        QStringLiteral("^(?:file:/*)?(?:\\{(ModuleAssets|lximagestorepath)\\}|%7B(ModuleAssets|lximagestorepath)%7D)"
                       "[/\\\\]?(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // An unmatched group starts at -1, while an empty double-quoted value still has a start,
        // so the position tells the quote style where the text could not.
        const bool doubleQuoted = match.capturedStart(2) >= 0;
        const QRegularExpressionMatch found = placeholder.match(doubleQuoted ? match.captured(2) : match.captured(3));
        // Skipping leaves "from" where it is, so the untouched attribute is copied along with the
        // text before the next replacement or with the tail.
        if (!found.hasMatch())
            continue;
        const QString kind = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
        const bool assets = kind.compare(u"ModuleAssets", Qt::CaseInsensitive) == 0;
        const QString folder = assets ? assetFolder : imageStore;
        if (folder.isEmpty())
            continue;
        out += QStringView(html).mid(from, match.capturedStart(0) - from);
        // The new value is always double-quoted, even if the source used single quotes. A path
        // that leaves its folder becomes an empty value.
        out += match.captured(1) + u'"' + EscapeHTMLText(PlaceholderFileURL(folder, found.captured(3))) + u'"';
        from = match.capturedEnd(0);
    }
    out += QStringView(html).mid(from);
    return out;
}

QString HTMLPreparedEntry(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entry,
                          const QString &assetFolder, const QString &imageStore)
{
    QString html =
        PrepareEntryHTML(module.GetEntryText(entry), &module, &bible, false, true, false, false, false, false);
    html = PlaceholdersToFileURLs(html, assetFolder, imageStore);
    return VRLTagsToScripRef(html);
}

// Every line break of text as CR LF, and one after the last line.
QString WithCRLF(const QString &text)
{
    // The pair must come first in the pattern, or one CR LF would count as two breaks. "a\r\nb\nc"
    // becomes "a\r\nb\r\nc\r\n".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString out = text;
    out.replace(breaks, ExportLineBreak);
    if (!out.endsWith(ExportLineBreak))
        out += ExportLineBreak;
    return out;
}

QByteArray Utf8WithBOM(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

QStringList ExportModuleBrelmLines(const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                   const QString &version, bool scripRefTags, const TExportProgress &progress,
                                   bool &stopped)
{
    CheckExportable(module);
    stopped = false;
    QStringList lines;
    lines << QStringLiteral("; User module export from Lectrix %1").arg(version) << QLatin1String(BrelmCompilerLine)
          << QStringLiteral("; TITLE: %1").arg(module.Title())
          << QStringLiteral("; ABBREVIATION: %1").arg(module.ShortTitle()) << QString();
    bool damaged = false;
    for (int32_t entry : ExportedEntries(module)) {
        if (!progress(false)) {
            stopped = true;
            return {};
        }
        lines << QStringLiteral("$$ ") + BrelmEntryName(module, bible, entry);
        // One unreadable entry does not end this export: its name line stays, and two lines with
        // the failure and its message take the place of the text. The HTML export has no such
        // catch, so there the exception ends the export.
        try {
            lines << BrelmPreparedEntry(module, bible, entry, scripRefTags);
        } catch (const Exception &e) {
            lines << QStringLiteral("EXPORT FAILED TO READ ENTRY FROM MODULE.") << e.Message();
            damaged = true;
        }
    }
    if (!progress(true)) {
        stopped = true;
        return {};
    }
    // Damage is known only after the loop, so the warning is put in front afterwards. This has to
    // precede the encoding line: inserting at index 2 then gives the third line with or without a
    // warning, whereas a later prepend would push it to fourth.
    if (damaged)
        lines.prepend(QStringLiteral("; WARNING: The module from which this text was exported was damaged. Some "
                                     "entries could not be read."));
    if (StringListHasNonASCII(lines))
        lines.insert(2, QStringLiteral("; ENCODING: UTF-8"));
    return lines;
}

bool ExportModuleBrelmText(const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &fileName,
                           const QString &version, bool scripRefTags, const TExportProgress &progress)
{
    bool stopped = false;
    const QStringList lines = ExportModuleBrelmLines(module, bible, version, scripRefTags, progress, stopped);
    if (stopped)
        return false;
    QString text;
    for (const QString &line : lines)
        text += line + ExportLineBreak;
    // Repeats the test that decided on the encoding line. That line is itself ASCII and cannot
    // change the answer, so the declared encoding and the written bytes agree.
    const QByteArray bytes = StringListHasNonASCII(lines) ? Utf8WithBOM(text) : CP1252Encode(text);
    TLXAtomicFile::WriteFile(fileName, bytes);
    return true;
}

QString ExportModuleHTMLDocument(const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                 const TExportProgress &progress, bool &stopped)
{
    CheckExportable(module);
    stopped = false;
    const QString title = EscapeHTMLText(module.Title());
    // One arg call fills both %1 places, and a "%1" inside the title itself is not expanded again.
    QString document =
        QStringLiteral("<html><head><title>%1</title><style type=\"text/css\">.ModuleEntryTitle {border-bottom-width: "
                       "medium; border-bottom-style: solid; border-bottom-color: #000;}</style></head><body>"
                       "\n<h2 class=\"ModuleEntryTitle\">%1</h2><p></p>")
            .arg(title);
    const QString assetFolder = ModuleAssetFolder(module);
    const QString imageStore = ImageStoreFolder();
    for (int32_t entry : ExportedEntries(module)) {
        if (!progress(false)) {
            stopped = true;
            return {};
        }
        document += u'\n' + QStringLiteral("<h1 class=\"ModuleEntryTitle\">%1</h1> <p></p>")
                                .arg(EscapeHTMLText(HTMLEntryName(module, bible, entry)));
        // Each entry is normalized by itself, together with its closing empty paragraph, before
        // being appended, so an element left open in one entry cannot swallow the following ones.
        document += u'\n' + NormalizeBodyFragment(HTMLPreparedEntry(module, bible, entry, assetFolder, imageStore) +
                                                  QStringLiteral("<p></p>"));
    }
    if (!progress(true)) {
        stopped = true;
        return {};
    }
    return document + QStringLiteral("\n</body></html>");
}

bool ExportModuleHTML(const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &fileName,
                      const TExportProgress &progress)
{
    bool stopped = false;
    const QString document = ExportModuleHTMLDocument(module, bible, progress, stopped);
    if (stopped)
        return false;
    // The document is assembled with bare line feeds and may carry other breaks from the entries;
    // all are unified here, just before encoding.
    TLXAtomicFile::WriteFile(fileName, Utf8WithBOM(WithCRLF(document)));
    return true;
}

// --- the worker

TExportModuleThread::TExportModuleThread(TExportModuleType exportType, bool scripRefTags, const QString &fileName,
                                         const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                         const QString &version, IMaintenanceProgress *progress)
    : TMaintenanceWorker(progress), FExportType(exportType), FScripRefTags(scripRefTags), FFileName(fileName),
      FModule(module), FBible(bible), FVersion(version)
{
}

// The first entry sets position 1 and the last sets the total given to BeginStep. The final call
// also counts but switches to the marquee, so the position never passes that total.
bool TExportModuleThread::Step(bool final)
{
    ++FProgressStep;
    if (final)
        Progress().BeginMarqueeStep(QStringLiteral("Writing file..."));
    else
        Progress().SetPosition(FProgressStep);
    return !StopRequested();
}

// FWritten stays false when the export is stopped or throws, since it is assigned only from a
// returned result; exceptions are not caught here.
void TExportModuleThread::Work()
{
    Progress().SetCancellable(false);
    Progress().BeginStep(QStringLiteral("Exporting entries..."), ExportedEntryCount(FModule));
    const TExportProgress step = [this](bool final) { return Step(final); };
    if (FExportType == TExportModuleType::emBrelm)
        FWritten = ExportModuleBrelmText(FModule, FBible, FFileName, FVersion, FScripRefTags, step);
    else
        FWritten = ExportModuleHTML(FModule, FBible, FFileName, step);
}
