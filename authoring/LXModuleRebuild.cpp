// The rebuild worker of user modules.
#include "authoring/LXModuleRebuild.h"

#include "engine/bible/LX5BibleFormat.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXVerseTags.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Rebuilds a user module in a worker. Work refuses a read-only module or a missing parser, then
// CollectEntries turns the stored entries into titles and lines, passing their text through
// RebuildEntryText, and BuildResourceModule makes a complete new image in memory. Only then does
// ReplaceModuleDataFile touch the module, so a stop before that point leaves it as it was. The
// worker holds references to the module and the Bible, so both must outlive it.
QStringList EntryLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // CR LF is tried first, so a Windows line break is not counted as two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

QString BuildName(const TLXDictionaryModule &module, const TLXBibleModule &bible, int32_t entry)
{
    // Commentary entries count from 0 and verses from 1, so entry 0 gets the title of verse 1. A
    // book entry beyond the title list gets an empty title.
    if (module.IsCommentary())
        return CommentaryVerseTitle(bible, entry + 1);
    return entry < module.EntryTitles().size() ? module.EntryTitles().at(entry) : QString();
}

} // namespace

QString RebuildEntryText(const QString &text, const QString &assetFolder, bool styleClean,
                         THTMLCleanOptions cleanOptions, TVerseLinkRegex &parser)
{
    if (text.isEmpty())
        return text;
    // The old tags go before the references are marked again; otherwise new tags would be added to
    // text that still carries the last build's.
    QString html = StripVRLTagsForEditor(text, false, assetFolder);
    if (styleClean)
        html = RemoveHTMLStyles(html, cleanOptions);
    return MarkVerseRefsInHTML(html, parser);
}

QString RebuildAuthorDetail(const QDateTime &now)
{
    return QStringLiteral("User module rebuilt ") + QLocale().toString(now, QLocale::ShortFormat) + u'.';
}

TRebuildModuleThread::TRebuildModuleThread(bool styleClean, THTMLCleanOptions cleanOptions, TLXDictionaryModule &module,
                                           const TLXBibleModule &bible, const QString &assetFolder,
                                           std::unique_ptr<TVerseLinkRegex> parser, IMaintenanceProgress *progress)
    : TMaintenanceWorker(progress), FStyleClean(styleClean), FCleanOptions(cleanOptions), FModule(module),
      FBible(bible), FAssetFolder(assetFolder), FParser(std::move(parser))
{
}

// Defined here because the header only declares TVerseLinkRegex, and the unique_ptr needs the
// complete type to delete it.
TRebuildModuleThread::~TRebuildModuleThread() = default;

TLXBuildEntryList TRebuildModuleThread::CollectEntries()
{
    TLXBuildEntryList entries;
    const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(&FModule);
    for (int32_t entry = 0; entry < FModule.EntryCount() && !StopRequested(); ++entry) {
        // Verses without an entry are left out of a commentary. A book keeps all its entries, even
        // empty ones.
        if (commentary != nullptr && !commentary->DoesEntryExist(entry))
            continue;
        Progress().SetPosition(entry);
        TLXBuildEntry built;
        built.Title = BuildName(FModule, FBible, entry);
        built.Lines = EntryLines(
            RebuildEntryText(FModule.GetEntryText(entry), FAssetFolder, FStyleClean, FCleanOptions, *FParser));
        entries.push_back(std::move(built));
    }
    return entries;
}

void TRebuildModuleThread::Work()
{
    if (FModule.IsReadOnly())
        throw Exception(QStringLiteral("Module is read only"));
    if (FParser == nullptr)
        throw Exception(QStringLiteral("No reference Bible for verse recognition."));
    Progress().SetCancellable(true);
    // Positions count from 0, so ten entries give an upper bound of 9; the max keeps an empty
    // module at 0 instead of -1.
    Progress().BeginStep(QStringLiteral("Rebuilding Entries..."), std::max(FModule.EntryCount() - 1, 0));
    const TLXBuildEntryList entries = CollectEntries();
    // A stop leaves the list cut short, and a module built from it would lose the remaining
    // entries.
    if (StopRequested())
        return;
    Progress().SetCancellable(false);
    Progress().BeginMarqueeStep(QStringLiteral("Saving Module Data (This may take a few moments)..."));
    QByteArray stream;
    BuildResourceModule(nullptr, {}, FModule.IsCommentary(), entries, FModule.Title(), FModule.ShortTitle(),
                        FModule.InternalID(), RebuildAuthorDetail(Now), true, LXModuleHashStartUserModule, stream,
                        FBible, nullptr, 5, false, false);
    if (StopRequested())
        return;
    FModule.ReplaceModuleDataFile(stream);
    // Set only after the replacement has returned, so Replaced stays false after a stop or an
    // exception.
    FReplaced = true;
}
