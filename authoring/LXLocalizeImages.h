// Image localisation: checked external images made module assets (web images downloaded, local files copied into the
// asset folder) and every entry that shows one rewritten to the "{ModuleAssets}" form.
#pragma once

#include "authoring/LXMaintenanceWorker.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class ILXImageDownloader;
class TLXBibleModule;
class TLXDictionaryModule;

// One checked item of the external images: its text as the scan listed it and the entries that show it.
struct TLocalizeItem
{
    QString Text;
    std::vector<int32_t> Entries;
};

// The localisation worker. Its two passes: each item made an asset (or its error line), then each entry that shows a
// localised image rewritten and saved. Every failure becomes a line of LocalizeErrors; the run itself always ends
// normally. Stopping ends it between items or entries.
class TLocalizeImagesThread : public TMaintenanceWorker
{
    Q_OBJECT

public:
    // module, bible and downloader must outlive the worker; assetFolder ends in "/".
    TLocalizeImagesThread(std::vector<TLocalizeItem> items, TLXDictionaryModule &module, const TLXBibleModule &bible,
                          const QString &assetFolder, ILXImageDownloader &downloader, IMaintenanceProgress *progress);

    const QStringList &LocalizeErrors() const { return FLocalizeErrors; }
    // An entry was saved (open panels should reload the module).
    bool Saved() const { return FSaved; }
    // Each localised item's text and its new address.
    const QHash<QString, QString> &Map() const { return FMap; }

protected:
    void Work() override;

private:
    void LocalizeItem(const TLocalizeItem &item);
    void LocalizeWebImage(const TLocalizeItem &item);
    void LocalizeLocalFile(const TLocalizeItem &item);
    void Localized(const TLocalizeItem &item, const QString &address);
    void RewriteEntries();

    std::vector<TLocalizeItem> FItems;
    TLXDictionaryModule &FModule;
    const TLXBibleModule &FBible;
    QString FAssetFolder;
    ILXImageDownloader &FDownloader;
    QHash<QString, QString> FMap;
    std::vector<int32_t> FProcessEntries;
    QStringList FLocalizeErrors;
    bool FSaved = false;
};
