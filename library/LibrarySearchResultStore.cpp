// The library search result store: one search over many modules, node by node.
#include "library/LibrarySearchResultStore.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"

#include <algorithm>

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

    int32_t matches = 0;
    // A search cut short stores nothing: a part of a module's hits would read as all of them.
    if (!stopped && LibrarySearchMayContinue(onShouldContinueSearch)) {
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
