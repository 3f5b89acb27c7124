// The two passes of image localisation.
#include "authoring/LXLocalizeImages.h"

#include "authoring/LXImageDownloader.h"
#include "authoring/LXImageSources.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Makes assets of the listed images and then points the entries at them. Work sends each item
// through LocalizeItem to the web or the local branch; both report a success through Localized,
// which fills FMap and FProcessEntries. RewriteEntries reads these two afterwards, so no entry is
// touched before the pass over the items has ended. Failures collect in FLocalizeErrors.
TLocalizeImagesThread::TLocalizeImagesThread(std::vector<TLocalizeItem> items, TLXDictionaryModule &module,
                                             const TLXBibleModule &bible, const QString &assetFolder,
                                             ILXImageDownloader &downloader, IMaintenanceProgress *progress)
    : TMaintenanceWorker(progress), FItems(std::move(items)), FModule(module), FBible(bible), FAssetFolder(assetFolder),
      FDownloader(downloader)
{
    if (!FAssetFolder.endsWith(u'/'))
        FAssetFolder += u'/';
}

void TLocalizeImagesThread::Localized(const TLocalizeItem &item, const QString &address)
{
    // The item's text serves as the key, so it must equal what ImageSourceKey gives for the src in
    // the entry: the web address or the decoded local path.
    FMap.insert(item.Text, address);
    FProcessEntries.insert(FProcessEntries.end(), item.Entries.begin(), item.Entries.end());
}

void TLocalizeImagesThread::LocalizeWebImage(const TLocalizeItem &item)
{
    const QString target = FAssetFolder + URLToCacheFileName(item.Text);
    // A file already under this name is taken as the image, without a new download.
    if (!QFileInfo::exists(target)) {
        QString error;
        FDownloader.Download(
            item.Text, target, [this] { return StopRequested(); }, error);
    }
    // The presence of the file decides, not the result of Download.
    if (QFileInfo::exists(target))
        Localized(item, QLatin1String(ModuleAssetsSrcPrefix) + QFileInfo(target).fileName());
    else
        FLocalizeErrors.append(QStringLiteral("Failed to download: ") + item.Text);
}

void TLocalizeImagesThread::LocalizeLocalFile(const TLocalizeItem &item)
{
    const QFileInfo source(item.Text);
    // cleanPath drops the trailing "/", so it is added again for the comparison. With the asset
    // folder "/m/assets/", "/m/assets/a.png" is inside, while "/m/assets/sub/a.png" counts as
    // outside and is copied up.
    const bool outside = (source.absolutePath() + u'/').toLower() != QDir::cleanPath(FAssetFolder).toLower() + u'/';
    QString target;
    if (outside) {
        target = FAssetFolder + URLToCacheFileName(FilePathToURL(item.Text));
        // Only a regular file that is an image is copied: a module's src may name any file of the machine.
        if (!QFileInfo::exists(target)) {
            if (!source.exists())
                FLocalizeErrors.append(QStringLiteral("File does not exist: ") + item.Text);
            else if (!IsLocalImageFile(item.Text) || !QFile::copy(item.Text, target))
                FLocalizeErrors.append(QStringLiteral("Failed to copy file to assets folder: ") + item.Text);
        }
    } else {
        // Nothing is copied for a file already in the folder; only its address changes.
        target = FAssetFolder + source.fileName();
        if (!QFileInfo::exists(target))
            FLocalizeErrors.append(QStringLiteral("File does not exist: ") + item.Text);
    }
    // Without a target the item stays out of the map, and its entries keep their old source.
    if (QFileInfo::exists(target))
        Localized(item, QLatin1String(ModuleAssetsSrcPrefix) + URLEscape(QFileInfo(target).fileName()));
}

void TLocalizeImagesThread::LocalizeItem(const TLocalizeItem &item)
{
    try {
        if (QStringView(item.Text).startsWith(u"http", Qt::CaseInsensitive))
            LocalizeWebImage(item);
        else
            LocalizeLocalFile(item);
    } catch (const Exception &e) {
        // Caught per item, so the remaining items still get their turn.
        FLocalizeErrors.append(e.Message());
    }
}

void TLocalizeImagesThread::RewriteEntries()
{
    // An entry that shows several localised images was appended once for each. Sorting and
    // removing the repeats means that it is loaded and saved once, with all its sources replaced
    // together, and that the progress only moves forward.
    std::sort(FProcessEntries.begin(), FProcessEntries.end());
    FProcessEntries.erase(std::unique(FProcessEntries.begin(), FProcessEntries.end()), FProcessEntries.end());
    // Positions are entry indexes, so the maximum is the last index of the module and not the
    // number of entries to rewrite.
    Progress().BeginStep(QStringLiteral("Replacing Image URLs..."), std::max(FModule.EntryCount() - 1, 0));
    for (int32_t entry : FProcessEntries) {
        if (StopRequested())
            return;
        Progress().SetPosition(entry);
        try {
            QString text = FModule.GetEntryText(entry);
            if (ReplaceImageSources(text, &FModule, FMap)) {
                FModule.SaveEntry(text, entry, &FBible);
                FSaved = true;
            }
        } catch (const Exception &e) {
            // A failed write of the module will fail for every entry: one line, and the pass ends.
            FLocalizeErrors.append(e.Message());
            return;
        }
    }
}

void TLocalizeImagesThread::Work()
{
    if (StopRequested())
        return;
    Progress().SetCancellable(false);
    Progress().BeginStep(QStringLiteral("Localizing images..."), std::max(int(FItems.size()) - 1, 0));
    if (FItems.empty())
        return;
    if (!QDir().mkpath(FAssetFolder)) {
        FLocalizeErrors.append(QStringLiteral("Unable to create folder ") + FAssetFolder);
        return;
    }
    for (size_t i = 0; i < FItems.size() && !StopRequested(); ++i) {
        Progress().SetPosition(int(i));
        LocalizeItem(FItems[i]);
    }
    // After a stop in the first pass, files already stored remain, but no entry refers to them
    // yet.
    if (!StopRequested() && !FMap.isEmpty())
        RewriteEntries();
}
