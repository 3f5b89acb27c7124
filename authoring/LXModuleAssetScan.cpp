// The asset scan of one module's entries and the report built from its lists.
#include "authoring/LXModuleAssetScan.h"

#include "authoring/LXHtmlParse.h"
#include "authoring/LXImageSources.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/SysUtils.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

// --- TReferenceList

int TReferenceList::Compare(const QString &a, const QString &b) const
{
    // This order is what the binary search in Position relies on. In a case-insensitive list, two
    // spellings that compare equal share one item, which keeps the spelling added first.
    if (FCase == Qt::CaseInsensitive)
        return AnsiCompareText(a, b);
    return a.compare(b, Qt::CaseSensitive);
}

// Returns the place of the item or, when it is absent, the place where it must be inserted to keep
// the order. With the items "a" and "c", "b" gives 1 and not found, "c" gives 1 and found.
int TReferenceList::Position(const QString &item, bool &found) const
{
    const auto at = std::lower_bound(FItems.begin(), FItems.end(), item,
                                     [this](const TItem &a, const QString &b) { return Compare(a.Text, b) < 0; });
    found = at != FItems.end() && Compare(at->Text, item) == 0;
    return int(at - FItems.begin());
}

void TReferenceList::Add(const QString &item, int32_t entryIndex)
{
    bool found = false;
    const int at = Position(item, found);
    if (!found)
        FItems.insert(FItems.begin() + at, TItem{item, {}});
    std::vector<int32_t> &entries = FItems[size_t(at)].Entries;
    // Comparing with the last index is enough as long as entries are added one after another, as
    // the scan does. An entry that names the same file twice is then listed once.
    if (entries.empty() || entries.back() != entryIndex)
        entries.push_back(entryIndex);
}

int TReferenceList::IndexOf(const QString &item) const
{
    bool found = false;
    const int at = Position(item, found);
    return found ? at : -1;
}

bool TReferenceList::Remove(const QString &item)
{
    const int at = IndexOf(item);
    if (at < 0)
        return false;
    FItems.erase(FItems.begin() + at);
    return true;
}

// Takes the item out and inserts it again, because the new text may sort elsewhere; its entries
// move with it. The index must be valid. An equal item already in the list is not merged: the
// renamed one is placed before it.
void TReferenceList::Rename(int index, const QString &item)
{
    TItem moved = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    moved.Text = item;
    bool found = false;
    const int at = Position(item, found);
    FItems.insert(FItems.begin() + at, std::move(moved));
}

QStringList TReferenceList::Items() const
{
    QStringList items;
    for (const TItem &item : FItems)
        items.append(item.Text);
    return items;
}

// --- the scan

namespace {

bool StartsWith(const QString &text, const char *prefix)
{
    return QStringView(text).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool IsImageStoreImage(const QString &value)
{
    // The braces may stand as written or percent-encoded.
    return value.contains(QLatin1String("{lximagestorepath}"), Qt::CaseInsensitive) ||
           value.contains(QLatin1String("%7Blximagestorepath%7D"), Qt::CaseInsensitive);
}

void MarkUsed(TLXSortedStringList &unused, const QString &path)
{
    // The listed paths were cleaned by ListAssetFolderFiles, so the path must be cleaned too, or
    // "/m/assets/./a.png" would not meet "/m/assets/a.png".
    unused.Remove(QDir::cleanPath(path));
}

} // namespace

void ListAssetFolderFiles(const QString &folder, TLXSortedStringList &list)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    const QDir dir(path);
    // A module without an asset folder simply has no files.
    if (!dir.exists())
        return;
    const QString clean = QDir::cleanPath(path) + u'/';
    // Only files directly in the folder are listed; subfolders are not entered and hidden files
    // are left out.
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        list.Add(clean + name);
}

// Sorts one reference into the lists. A file address with the asset placeholder either strikes its
// file off the unused ones or counts as missing. Any other file address is a non-asset reference
// and, for an image, an external image as well. Of the remaining addresses, relative image sources
// in their "about:" form and "#" anchors are dropped, the others are non-asset references, and web
// images also become external images.
void ClassifyReference(const QString &value, bool isImage, const QString &assetFolder, int32_t entryIndex,
                       TModuleAssetLists &lists)
{
    if (!isImage && IsLink(value))
        return;
    if (isImage && IsImageStoreImage(value))
        return;
    if (Trim(value).isEmpty())
        return;
    QString address = value;
    if (StartsWith(address, "about:{moduleassets}") || StartsWith(address, "about:%7Bmoduleassets%7D"))
        address = QStringLiteral("file:///") + address.mid(6);
    if (!StartsWith(address, "file:")) {
        if (!StartsWith(address, "about") && !address.startsWith(u'#'))
            lists.NonAssetRefs.Add(address, entryIndex);
        if (isImage && StartsWith(address, "http"))
            lists.ExternalImageRefs.Add(address, entryIndex);
        return;
    }
    const QString path = FileAddressToPath(address);
    // A file address that names a host, or has no usable path, cannot be checked on the disk, so
    // it is listed both as missing and as a non-asset reference.
    if (path.isEmpty()) {
        lists.MissingAssetRefs.Add(address, entryIndex);
        lists.NonAssetRefs.Add(address, entryIndex);
        return;
    }
    QString rest;
    if (!SplitModuleAssetsPath(path, rest)) {
        lists.NonAssetRefs.Add(address, entryIndex);
        if (isImage)
            lists.ExternalImageRefs.Add(path, entryIndex);
        // An entry may name a file of the asset folder by its full path, and that file is in use
        // as well.
        MarkUsed(lists.UnusedAssetFiles, path);
        return;
    }
    // A path that climbs out of the asset folder is never looked at on the disk.
    const QString file = AssetFileForRest(assetFolder, rest);
    // An empty file means that the rest leads out of the folder. It is then reported like a file
    // that does not exist, under the part after the placeholder.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        MarkUsed(lists.UnusedAssetFiles, file);
    else
        lists.MissingAssetRefs.Add(rest, entryIndex);
}

void ScanEntry(const QString &text, const QString &assetFolder, const TLXDictionaryModule *module, int32_t entryIndex,
               TModuleAssetLists &lists)
{
    QString html = text;
    // ReplaceImageSources performs the same upgrade, so the scan and the rewrite read the same
    // form of the text. The upgraded copy is not saved.
    UpgradeLegacyLinks(html, module);
    ForEachBodyElement(html, [&](const QString &tag, const std::vector<THtmlAttribute> &attributes) {
        for (const THtmlAttribute &attribute : attributes) {
            if (tag == u"img") {
                if (attribute.Name == u"src") {
                    ClassifyReference(ResolveImageSource(attribute.Value), true, assetFolder, entryIndex, lists);
                    // Leaves only the visit of this element; the walk goes on with the next one.
                    // An img has one source that counts, and its other attributes are not looked
                    // at.
                    return;
                }
            } else if (attribute.Name == u"src" || attribute.Name == u"href")
                ClassifyReference(attribute.Value, false, assetFolder, entryIndex, lists);
        }
    });
}

QString ReportEntryName(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entryIndex)
{
    // Entry indexes start at 0 and verse numbers at 1, so entry 0 is asked for as verse 1.
    if (module.IsCommentary())
        return bible.ReadableVerseRef(entryIndex + 1, false, DefaultOmitSingleBookChapterNumber);
    // An index outside the titles gives an empty name.
    return entryIndex >= 0 && entryIndex < module.EntryTitles().size() ? module.EntryTitles().at(entryIndex)
                                                                       : QString();
}

std::vector<int32_t> EntriesToScan(const TLXDictionaryModule &module)
{
    std::vector<int32_t> entries;
    const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(&module);
    for (int32_t i = 0; i < module.EntryCount(); ++i)
        if (commentary == nullptr || commentary->DoesEntryExist(i))
            entries.push_back(i);
    return entries;
}

// Call it once, after the last entry has been scanned. It changes item texts, so a later Add of
// the same address would open a second item, and a second run would lengthen the renamed items
// again.
void FinishNonAssetRefs(TModuleAssetLists &lists)
{
    TReferenceList &refs = lists.NonAssetRefs;
    QStringList fileItems;
    for (const QString &item : refs.Items())
        if (StartsWith(item, "file:"))
            fileItems.append(item);
    lists.FileRefsSeen = !fileItems.isEmpty();
    for (const QString &item : fileItems) {
        const QString spaced = QString(item).replace(QStringLiteral("%20"), QStringLiteral(" "));
        if (spaced != item)
            refs.Rename(refs.IndexOf(item), item + QStringLiteral(" (") + spaced + u')');
    }
}

// --- the report

namespace {

const QString Rule = QStringLiteral("==========");

void AppendSection(QStringList &lines, const QString &heading)
{
    // Five lines: an empty one, the rule, an empty one, the heading and another empty one.
    lines << QString() << Rule << QString() << heading << QString();
}

int EntryCountForReport(const TLXDictionaryModule &module)
{
    if (const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(&module))
        return commentary->RealEntryCount();
    return module.EntryCount();
}

QString Joined(const QStringList &lines)
{
    // The line break stands between the lines, with none after the last.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void AppendUsageList(QStringList &target, const TReferenceList &source, const TLXDictionaryModule &module,
                     const TLXBibleModule &bible)
{
    // Each item is followed by its entries, one per line behind " - ", and an empty line that
    // closes the group. An item without entries gets no empty line, so several of them stand
    // directly below each other.
    for (int i = 0; i < source.Count(); ++i) {
        target.append(source.Item(i));
        if (source.Entries(i).empty())
            continue;
        for (int32_t entry : source.Entries(i))
            target.append(QStringLiteral(" - ") + ReportEntryName(module, bible, entry));
        target.append(QString());
    }
}

void AppendUsageList(QStringList &target, const QStringList &source)
{
    target.append(source);
}

bool IsCreatedAssetFile(const QString &path)
{
    // The name must begin with eight upper-case hexadecimal digits and "_":
    // "/m/assets/0A1B2C3D_map.png" matches, "/m/assets/map.png" does not. Since no separator may
    // follow before the end, only the last part of the path counts, not a folder name.
    static const QRegularExpression created(QStringLiteral("[/\\\\][0-9A-F]{8}_[^/\\\\]+$"));
    return created.match(path).hasMatch();
}

// Fills the text lines and the separate fields from the same lists in one go. FinishNonAssetRefs
// should have run before, as the note on file: references depends on its FileRefsSeen. The lists
// are only read, so the report can be built again, for example with new localisation errors.
TModuleReport BuildModuleReport(const TModuleAssetLists &lists, const QStringList &localizeErrors,
                                const TLXDictionaryModule &module, const TLXBibleModule &bible)
{
    TModuleReport report;
    QStringList &lines = report.Lines;
    // Both values are filled in by a single arg call, so a "%2" inside a short title is not taken
    // for a place marker.
    lines << QStringLiteral("Module: [%1] %2").arg(module.ShortTitle(), module.Title());
    if (!localizeErrors.isEmpty()) {
        AppendSection(lines, QStringLiteral("There were errors during the Convert Checked Items to Module Assets "
                                            "process:"));
        lines << localizeErrors;
    }
    lines << QString() << Rule << QString();
    if (lists.IntegrityErrors.isEmpty())
        lines << QStringLiteral("Module file integrity check passed. (Good!)") << QString();
    else
        lines << QStringLiteral("!!! WARNING! There were errors reading the module file.") << QString()
              << QStringLiteral("This module file has been damaged and will cause Lectrix to be unstable.")
              << QStringLiteral("You should replace the module file with a backup. If you do not have a backup,")
              << QStringLiteral("you can try exporting the module for Brelm, and you may be able to salvage some")
              << QStringLiteral("of the module content with Brelm.") << QString() << lists.IntegrityErrors;

    // The caption is set even for an empty list, as "External Images (0)", while the section
    // appears only when there is something to list.
    report.ExternalImagesCaption = QStringLiteral("External Images (%1)").arg(lists.ExternalImageRefs.Count());
    if (!lists.ExternalImageRefs.IsEmpty()) {
        AppendSection(lines, report.ExternalImagesCaption);
        AppendUsageList(lines, lists.ExternalImageRefs, module, bible);
    }
    report.ExternalImageItems = lists.ExternalImageRefs.Items();
    report.ZipImageWarningVisible = !lists.ExternalImageRefs.IsEmpty() || !lists.MissingAssetRefs.IsEmpty();

    report.UnusedAssetFilesCaption = QStringLiteral("Unused Asset Files (%1)").arg(lists.UnusedAssetFiles.Count());
    if (!lists.UnusedAssetFiles.IsEmpty()) {
        AppendSection(lines, report.UnusedAssetFilesCaption);
        AppendUsageList(lines, lists.UnusedAssetFiles.Items());
    }
    for (const QString &path : lists.UnusedAssetFiles.Items()) {
        // The name and its check mark are appended together, so both lists share one index. A file
        // whose name has the form tested by IsCreatedAssetFile starts out checked.
        report.UnusedFileNames.append(QFileInfo(path).fileName());
        report.UnusedChecked.push_back(IsCreatedAssetFile(path));
    }

    report.MissingAssetFilesCaption = QStringLiteral("Missing Asset Files (%1)").arg(lists.MissingAssetRefs.Count());
    if (!lists.MissingAssetRefs.IsEmpty()) {
        AppendSection(lines, report.MissingAssetFilesCaption);
        AppendUsageList(lines, lists.MissingAssetRefs, module, bible);
    }
    report.MissingItems = lists.MissingAssetRefs.Items();

    if (!lists.NonAssetRefs.IsEmpty()) {
        lines << QString() << Rule << QString()
              << QStringLiteral("Complete non-Asset SRC and HREF list (includes links to WWW pages):");
        // Without any file: reference the explanation would refer to nothing in the list.
        if (lists.FileRefsSeen)
            lines << QString()
                  << QStringLiteral("(Note. file: references are sometimes badly formed href or src attributes.")
                  << QStringLiteral("If you have <a> or <img> elements with incorrectly formed URLs or")
                  << QStringLiteral("URLs with unspecified protocols, they will appear as file: links to")
                  << QStringLiteral("the HTML engine. However, just because a file link is listed here")
                  << QStringLiteral("does not mean there is an error. This list is for informational purposes")
                  << QStringLiteral("only and is not an error report.)");
        lines << QString();
        AppendUsageList(lines, lists.NonAssetRefs, module, bible);
    }
    lines << QString() << Rule << QString() << QStringLiteral("Number of entries: %1").arg(EntryCountForReport(module));
    if (lists.MissingAssetRefs.IsEmpty())
        lines << QString() << QStringLiteral("There are no missing asset files to report. (Good!)");
    if (lists.ExternalImageRefs.IsEmpty())
        lines << QString() << QStringLiteral("There are no external image links to report. (Good!)");
    else
        lines << QString() << QStringLiteral("There are images in this module which are not \"owned\" by the module.")
              << QStringLiteral("They are listed on the Asset tab under External Images.")
              << QStringLiteral("Consider converting these to module assets.");
    report.IntegrityFailed = !lists.IntegrityErrors.isEmpty();
    // A damaged module takes precedence: the flag for the localisation errors stays off, though
    // their section is still among the lines.
    report.ShowLocalizeErrorsMessage = !report.IntegrityFailed && !localizeErrors.isEmpty();
    return report;
}

QString ExternalImagesReportText(const TModuleAssetLists &lists, const TLXDictionaryModule &module,
                                 const TLXBibleModule &bible)
{
    QStringList lines;
    lines << QStringLiteral("The following external images are referenced in the module [%1] (%2). The titles of each "
                            "entry that references the image are listed after each file name.")
                 .arg(module.ShortTitle(), module.Title())
          << QString();
    if (lists.ExternalImageRefs.IsEmpty())
        lines << QStringLiteral("No external images. (Good!)");
    else
        AppendUsageList(lines, lists.ExternalImageRefs, module, bible);
    return Joined(lines);
}

QString MissingAssetFilesReportText(const TModuleAssetLists &lists, const QString &assetFolder,
                                    const TLXDictionaryModule &module, const TLXBibleModule &bible)
{
    QStringList lines;
    lines << QStringLiteral("The following file names are referenced in the module [%1] (%2) but the files do not "
                            "exist in the assets folder (%3). The titles of each entry that reference the file are "
                            "listed after each file name.")
                 .arg(module.ShortTitle(), module.Title(), assetFolder)
          << QString();
    if (lists.MissingAssetRefs.IsEmpty())
        lines << QStringLiteral("No files. (Good!)");
    else
        AppendUsageList(lines, lists.MissingAssetRefs, module, bible);
    return Joined(lines);
}

QString UnusedAssetFilesReportText(const TModuleAssetLists &lists, const TLXDictionaryModule &module)
{
    QString text = QStringLiteral("The following files appear in the module assets folder for [%1] (%2) but do not "
                                  "appear to be referenced from any entries in the module.%3")
                       .arg(module.ShortTitle(), module.Title(), QStringLiteral("\r\n"));
    // Here each path ends with its own line break, unlike the texts built with Joined.
    if (lists.UnusedAssetFiles.IsEmpty())
        return text + QStringLiteral("No files.");
    for (const QString &path : lists.UnusedAssetFiles.Items())
        text += path + QStringLiteral("\r\n");
    return text;
}

// --- the scan worker

TInitModuleInfoThread::TInitModuleInfoThread(const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                             const QString &assetFolder, IMaintenanceProgress *progress)
    : TMaintenanceWorker(progress), FModule(module), FBible(bible), FAssetFolder(assetFolder)
{
}

void TInitModuleInfoThread::Work()
{
    if (StopRequested())
        return;
    Progress().BeginStep(QStringLiteral("Collecting Module Data. This may take a moment..."),
                         std::max(FModule.EntryCount() - 1, 0));
    // Every file of the folder starts out as unused, and the scan strikes off those it finds
    // referenced. What remains at the end is the result.
    ListAssetFolderFiles(FAssetFolder, FLists.UnusedAssetFiles);
    // Copied before the first entry is scanned, while the list is still complete.
    FLists.AssetFiles = FLists.UnusedAssetFiles;
    try {
        // Called for the errors it may raise; its result is not needed. When it fails, no entry is
        // read, yet the run counts as completed, because the integrity error is itself the finding
        // to report.
        FModule.IndexedWordList();
    } catch (const Exception &e) {
        FLists.IntegrityErrors.append(QStringLiteral("Critical non-entry check error. ") + e.Message());
        FCompleted = true;
        return;
    }
    for (int32_t entry : EntriesToScan(FModule)) {
        // A stop returns without setting FCompleted. The unused files are then not final, since
        // the entries left unread might still refer to some of them.
        if (StopRequested())
            return;
        Progress().SetPosition(entry);
        QString text;
        try {
            text = FModule.GetEntryText(entry);
        } catch (const Exception &e) {
            // One unreadable entry does not end the scan. It gets its line under its report name,
            // text stays empty, and the loop moves on to the next entry.
            FLists.IntegrityErrors.append(ReportEntryName(FModule, FBible, entry) + QStringLiteral(": ") + e.Message());
        }
        if (!text.isEmpty())
            ScanEntry(text, FAssetFolder, &FModule, entry, FLists);
    }
    // Comes after the loop because Add must find the addresses under their unchanged texts until
    // the last entry is done.
    FinishNonAssetRefs(FLists);
    FCompleted = true;
}
