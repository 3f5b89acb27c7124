// The rebuild of a user module: every entry brought back to the editor's form, optionally cleaned of styles, its verse
// references recognised anew, and a new module file built from all entries that replaces the old one.
#pragma once

#include "authoring/LXMaintenanceWorker.h"
#include "library/HTMLStyleRemover.h"
#include "library/ModuleBuildProcs.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TLXBibleModule;
class TLXDictionaryModule;
class TVerseLinkRegex;

// One entry's text as the rebuild stores it again: verse tags and verse links removed into the editor's notation,
// styles removed when styleClean, references tagged anew; empty stays empty.
QString RebuildEntryText(const QString &text, const QString &assetFolder, bool styleClean,
                         THTMLCleanOptions cleanOptions, TVerseLinkRegex &parser);

// "User module rebuilt <date and time>." in the user's short date and time format.
QString RebuildAuthorDetail(const QDateTime &now);

// The rebuild worker. The entry pass can be stopped (nothing is written then); the saving phase cannot be cancelled
// from the window, and a stop requested before the replacement begins discards the new image.
class TRebuildModuleThread : public TMaintenanceWorker
{
    Q_OBJECT

public:
    // parser is made on the main thread (CreateHTMLVerseParser reads the settings) and used only by the worker.
    TRebuildModuleThread(bool styleClean, THTMLCleanOptions cleanOptions, TLXDictionaryModule &module,
                         const TLXBibleModule &bible, const QString &assetFolder,
                         std::unique_ptr<TVerseLinkRegex> parser, IMaintenanceProgress *progress);
    ~TRebuildModuleThread() override;

    // The module file was replaced by the rebuilt one.
    bool Replaced() const { return FReplaced; }
    // The moment written into the author detail; the current time unless set before start.
    QDateTime Now = QDateTime::currentDateTime();

protected:
    void Work() override;

private:
    TLXBuildEntryList CollectEntries();

    bool FStyleClean;
    THTMLCleanOptions FCleanOptions;
    TLXDictionaryModule &FModule;
    const TLXBibleModule &FBible;
    QString FAssetFolder;
    std::unique_ptr<TVerseLinkRegex> FParser;
    bool FReplaced = false;
};
