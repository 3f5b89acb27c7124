// The asset scan of a user module: every src and href of every entry sorted into the lists of the maintenance state
// (external images, other references, unused and missing asset files), the integrity check, and the report built
// from those lists.
#pragma once

#include "authoring/LXMaintenanceWorker.h"
#include "platform/LXSortedStringList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TLXBibleModule;
class TLXDictionaryModule;

// A sorted list of references, each with the ascending entry indexes (without repeats) of the entries holding it.
// Equal items (by the list's case rule) are one item.
class TReferenceList
{
public:
    explicit TReferenceList(Qt::CaseSensitivity caseSensitivity) : FCase(caseSensitivity) {}

    // Adds item when missing and appends entryIndex to its entries unless it is their last one already.
    void Add(const QString &item, int32_t entryIndex);
    int IndexOf(const QString &item) const;
    bool Contains(const QString &item) const { return IndexOf(item) >= 0; }
    bool Remove(const QString &item);
    // Replaces the text of item index and sorts the list again (entries keep following their item).
    void Rename(int index, const QString &item);
    void Clear() { FItems.clear(); }

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString &Item(int index) const { return FItems[size_t(index)].Text; }
    const std::vector<int32_t> &Entries(int index) const { return FItems[size_t(index)].Entries; }
    QStringList Items() const;

private:
    struct TItem
    {
        QString Text;
        std::vector<int32_t> Entries;
    };
    int Compare(const QString &a, const QString &b) const;
    int Position(const QString &item, bool &found) const;

    Qt::CaseSensitivity FCase;
    std::vector<TItem> FItems;
};

// What a scan finds; filled anew by each scan.
struct TModuleAssetLists
{
    // Web addresses and local paths of images outside the "{ModuleAssets}" form.
    TReferenceList ExternalImageRefs{Qt::CaseSensitive};
    // Every src and href that is not a module asset.
    TReferenceList NonAssetRefs{Qt::CaseInsensitive};
    // Full paths of the asset folder's files that no entry references.
    TLXSortedStringList UnusedAssetFiles;
    // Full paths of all files of the asset folder.
    TLXSortedStringList AssetFiles;
    // Asset references whose file is missing (the path after the placeholder), and file addresses that are no path.
    TReferenceList MissingAssetRefs{Qt::CaseInsensitive};
    QStringList IntegrityErrors;
    // Some item of NonAssetRefs begins with "file:".
    bool FileRefsSeen = false;
};

// Appends the full path of every ordinary file (not hidden, not a folder) directly in folder, when it exists.
void ListAssetFolderFiles(const QString &folder, TLXSortedStringList &list);

// Sorts one src or href value of entry entryIndex into lists; assetFolder ends in "/".
void ClassifyReference(const QString &value, bool isImage, const QString &assetFolder, int32_t entryIndex,
                       TModuleAssetLists &lists);

// Scans one entry's HTML: old link forms upgraded, then the src of every image and the src and href of every other
// element of the body classified.
void ScanEntry(const QString &text, const QString &assetFolder, const TLXDictionaryModule *module, int32_t entryIndex,
               TModuleAssetLists &lists);

// The entry's name in reports: for a commentary the readable reference of the verse (short book name, chapter
// omitted for one-chapter books), for a book the entry title.
QString ReportEntryName(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entryIndex);

// The entries a scan reads, in ascending order: every entry of a book, the verses with a comment of a commentary.
std::vector<int32_t> EntriesToScan(const TLXDictionaryModule &module);

// After the entries were scanned: FileRefsSeen set when a non-asset reference is a file address, and each such item
// with "%20" in it followed by " (" + the item with blanks + ")".
void FinishNonAssetRefs(TModuleAssetLists &lists);

// Appends each item of source, followed (when it has entries) by " - " and the name of each of its entries and an
// empty line.
void AppendUsageList(QStringList &target, const TReferenceList &source, const TLXDictionaryModule &module,
                     const TLXBibleModule &bible);
void AppendUsageList(QStringList &target, const QStringList &source);

// What the report step puts into the window.
struct TModuleReport
{
    QStringList Lines;
    QString ExternalImagesCaption;
    QString UnusedAssetFilesCaption;
    QString MissingAssetFilesCaption;
    // The items of the three lists of the Assets tab: external images (all checked), the file names of the unused
    // files, the missing references.
    QStringList ExternalImageItems;
    QStringList UnusedFileNames;
    QStringList MissingItems;
    // The unused files whose names localisation made (checked by "Check Only Files Created by Lectrix").
    std::vector<bool> UnusedChecked;
    bool ZipImageWarningVisible = false;
    // The integrity warning: switch to "Validate" and show the message box.
    bool IntegrityFailed = false;
    // Show the message that the localisation had errors (and clear them).
    bool ShowLocalizeErrorsMessage = false;
};

inline constexpr char IntegrityFailedMessage[] = "WARNING: This module has failed a basic file integrity check. See "
                                                 "the report for details. This module may cause instability in "
                                                 "Lectrix.";
inline constexpr char LocalizeErrorsMessage[] =
    "There were errors during the operation.  Click the Validate tab on the left to see the error list.";

// The report of the lists, the localisation errors and the module's entry count.
TModuleReport BuildModuleReport(const TModuleAssetLists &lists, const QStringList &localizeErrors,
                                const TLXDictionaryModule &module, const TLXBibleModule &bible);

// Whether a full path names a file that localisation made: its last segment is eight upper-case hexadecimal digits,
// "_" and at least one more character.
bool IsCreatedAssetFile(const QString &path);

// The texts of the three copy buttons, lines joined with CR LF.
QString ExternalImagesReportText(const TModuleAssetLists &lists, const TLXDictionaryModule &module,
                                 const TLXBibleModule &bible);
QString MissingAssetFilesReportText(const TModuleAssetLists &lists, const QString &assetFolder,
                                    const TLXDictionaryModule &module, const TLXBibleModule &bible);
QString UnusedAssetFilesReportText(const TModuleAssetLists &lists, const TLXDictionaryModule &module);

// The scan worker: lists the asset folder, checks that the module's word list reads, then scans every entry into its
// own lists. A stopped scan ends after its current entry and is not Completed.
class TInitModuleInfoThread : public TMaintenanceWorker
{
    Q_OBJECT

public:
    // module and bible must outlive the worker; assetFolder ends in "/".
    TInitModuleInfoThread(const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &assetFolder,
                          IMaintenanceProgress *progress);

    // The lists found; read once the worker has finished.
    const TModuleAssetLists &Lists() const { return FLists; }
    // The scan ran to its end (its lists are the module's whole report).
    bool Completed() const { return FCompleted; }

protected:
    void Work() override;

private:
    const TLXDictionaryModule &FModule;
    const TLXBibleModule &FBible;
    QString FAssetFolder;
    TModuleAssetLists FLists;
    bool FCompleted = false;
};
