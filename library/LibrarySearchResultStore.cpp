// The library search result store: one search over many modules, node by node.
#include "library/LibrarySearchResultStore.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearch.h"
#include "platform/LXErrorReport.h"

#include <QMutex>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>

QStringList &TBigSearchNode::GetMatchedEntryTitlesStringList()
{
    if (!FEntryTitles)
        FEntryTitles = std::make_shared<QStringList>();
    return *FEntryTitles;
}

TSearchResultStore::TSearchResultStore(const QString &searchString) : FSearchString(searchString)
{
}

int TSearchResultStore::AddNode(TLXModuleRef module, int32_t entryCount)
{
    auto node = std::make_unique<TBigSearchNode>();
    node->Module = module;
    node->Matches = std::make_shared<TBooleanArray>(entryCount);
    node->SearchKeysData = std::make_shared<TLXSearchKeysData>();
    FResultNodes.push_back(std::move(node));
    return Count() - 1;
}

void TSearchResultStore::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("Index out of range (%1)").arg(index));
}

void TSearchResultStore::SetNodeError(int index, const QString &message)
{
    GetResultNodePointer(index)->Error = message;
}

int32_t TSearchResultStore::UncheckedCount() const
{
    int32_t count = 0;
    for (const auto &node : FResultNodes)
        count += node->UncheckedCount;
    return count;
}

int32_t TSearchResultStore::UnshownCount() const
{
    int32_t count = 0;
    for (const auto &node : FResultNodes)
        count += node->UnshownCount;
    return count;
}

bool TSearchResultStore::HasFailedNodes() const
{
    return std::any_of(FResultNodes.begin(), FResultNodes.end(),
                       [](const std::unique_ptr<TBigSearchNode> &node) { return !node->Error.isEmpty(); });
}

TBigSearchNode TSearchResultStore::GetResultNode(int index) const
{
    CheckIndex(index);
    return *FResultNodes[static_cast<size_t>(index)];
}

PBigSearchNode TSearchResultStore::GetResultNodePointer(int index)
{
    CheckIndex(index);
    return FResultNodes[static_cast<size_t>(index)].get();
}

void TSearchResultStore::NilModuleInResults(TLXModuleRef module)
{
    for (const auto &node : FResultNodes)
        if (node->Module == module)
            node->Module = {};
}

namespace {

// Releases again the word list that a node's search had to extract, however the search ends.
struct TWordListRelease
{
    const TLXModuleRef &Module;
    bool Manage;
    bool WasExtracted = true;

    ~TWordListRelease()
    {
        if (!Manage || WasExtracted)
            return;
        if (TLXBibleModule *bible = Module.Bible())
            bible->ReclaimWordListMemory();
        else if (const TLXDictionaryModule *library = Module.Library())
            library->ReclaimWordListMemory();
    }
};

// The found entries below entryCount (a Bible's verse - 1) whose text cannot be read (damaged data), ascending, each
// with why; read in blocks on SearchThreadPool. Incomplete when the search is stopped meanwhile (stopped is set then).
TUnreadEntries UnreadEntriesOf(const TLXModuleRef &module, int32_t entryCount, const std::vector<int32_t> &found,
                               const TShouldContinueSearch &shouldContinue, bool &stopped)
{
    constexpr size_t blockEntries = 256;
    TUnreadEntries unread;
    QMutex lock; // guards unread
    std::atomic<bool> halted{false};
    std::vector<size_t> blockStarts;
    for (size_t at = 0; at < found.size(); at += blockEntries)
        blockStarts.push_back(at);
    QtConcurrent::blockingMap(&SearchThreadPool(), blockStarts, [&](size_t start) {
        if (halted.load() || !LibrarySearchMayContinue(shouldContinue)) {
            halted.store(true);
            return;
        }
        for (size_t i = start; i < std::min(start + blockEntries, found.size()); ++i) {
            if (found[i] < 0 || found[i] >= entryCount)
                continue;
            try {
                if (const TLXBibleModule *bible = module.Bible())
                    bible->GetVerseText(found[i] + 1);
                else if (const TLXDictionaryModule *library = module.Library())
                    library->GetEntryText(found[i]);
            } catch (const EDamagedData &e) {
                const QMutexLocker locker(&lock);
                unread.emplace_back(found[i], e.Cause());
            }
        }
    });
    stopped = stopped || halted.load();
    std::sort(unread.begin(), unread.end());
    return unread;
}

// Tells the user of the matches the word index found whose text cannot be shown, as the module's own searches tell.
void ReportUnshownEntries(const TLXModuleRef &module, const TUnreadEntries &unshown)
{
    if (unshown.empty())
        return;
    if (const TLXBibleModule *bible = module.Bible()) {
        TUnreadVerses verses;
        for (const auto &[entry, error] : unshown)
            verses.push_back({entry + 1, error});
        ReportUnreadVerses(*bible, verses, TUnreadVersesLoss::MatchTextNotShown);
    } else if (const TLXDictionaryModule *library = module.Library()) {
        library->ReportUnreadEntries(unshown, TUnreadVersesLoss::MatchTextNotShown);
    }
}

// Counts the unread matches into the node: those the search could not decide (it reported them itself) as not
// checked, the others as not shown; returns the others.
TUnreadEntries CountUnreadMatches(TBigSearchNode &node, const TUnreadEntries &unread)
{
    QSet<int32_t> undecided;
    for (const TUnreadVerse &verse : node.SearchKeysData->SearchProperties.UnreadVerses)
        if (!verse.Found)
            undecided.insert(verse.Verse - 1);
    TUnreadEntries unshown;
    for (const auto &entry : unread)
        if (!undecided.contains(entry.first))
            unshown.push_back(entry);
    node.UncheckedCount = int32_t(unread.size() - unshown.size());
    node.UnshownCount = int32_t(unshown.size());
    return unshown;
}

} // namespace

void TSearchResultStore::ExecuteSearch(int searchResultsIndex, const TShouldContinueSearch &onShouldContinueSearch,
                                       bool manageMemory)
{
    if (!LibrarySearchMayContinue(onShouldContinueSearch))
        return;
    TBigSearchNode &node = *GetResultNodePointer(searchResultsIndex);
    TLXSearchKeysData &keys = *node.SearchKeysData;
    TWordListRelease release{node.Module, manageMemory};
    bool stopped = false;
    std::vector<int32_t> found;
    if (TLXBibleModule *bible = node.Module.Bible()) {
        bible->ForceWordListExtraction(release.WasExtracted);
        // A Bible search stopped part-way holds part of its hits: the continue check below drops them.
        const TVerseList verses =
            EvaluateString
                ? GetVersesMatchingExpression(*bible, FSearchString, BibleSearchOptions, keys, -1, -1,
                                              onShouldContinueSearch)
                : GetVersesWithPhrase(*bible, FSearchString, BibleSearchOptions, keys, -1, -1, onShouldContinueSearch);
        for (const uint16_t verse : verses)
            found.push_back(static_cast<int32_t>(verse) - 1);
    } else if (const TLXDictionaryModule *library = node.Module.Library()) {
        // A library module's search builds the word table only when its query needs it: a plain word is read
        // straight from the stored list.
        release.WasExtracted = library->WordTableBuilt();
        found = EvaluateString ? library->GetEntriesMatchingExpression(FSearchString, ResourceSearchOptions, keys,
                                                                       onShouldContinueSearch, -1, -1, &stopped)
                               : library->GetEntriesWithPhrase(FSearchString, ResourceSearchOptions, keys,
                                                               onShouldContinueSearch, -1, -1, &stopped);
    }

    const TUnreadEntries unread =
        stopped ? TUnreadEntries()
                : UnreadEntriesOf(node.Module, node.Matches->Count(), found, onShouldContinueSearch, stopped);
    int32_t matches = 0;
    // A search cut short stores nothing: a part of a module's hits would read as all of them.
    if (!stopped && LibrarySearchMayContinue(onShouldContinueSearch)) {
        ReportUnshownEntries(node.Module, CountUnreadMatches(node, unread));
        const TLXDictionaryModule *book = node.Module.Commentary() ? nullptr : node.Module.Library();
        const bool editableBook = book && !book->IsReadOnly();
        for (const int32_t bit : found) {
            if (bit < 0 || bit >= node.Matches->Count())
                continue;
            node.Matches->SetItemValue(bit, true);
            ++matches;
            if (editableBook)
                node.GetMatchedEntryTitlesStringList().append(book->EntryTitles().value(bit));
        }
    }
    FResultCount.fetch_add(matches);
}
