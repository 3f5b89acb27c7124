// One library-wide search: its text and options, and one result node per searched module with the verses or
// entries that matched.
#pragma once

#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXModules.h"
#include "library/LXResourceSearchTypes.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

// One searched module. Copies share the matches, keys and titles, as a copied record of pointers would.
struct TBigSearchNode
{
    // Titles of the matched entries of an editable user book, in result order; made on first use.
    std::shared_ptr<QStringList> FEntryTitles;
    // A Bible, commentary or book; none after NilModuleInResults.
    TLXModuleRef Module;
    // Bit v-1 for global verse v of a Bible; bit e for entry e of a book or commentary (e = verse - 1).
    std::shared_ptr<TBooleanArray> Matches;
    // The keys the search found, for marking hits.
    std::shared_ptr<TLXSearchKeysData> SearchKeysData;
    // Why the module could not be searched (its search raised this message); empty when it was searched.
    QString Error;
    // Of the matches whose text cannot be read (a damaged module file): how many the search could not check (it had to
    // read them to decide, as for a phrase), and how many it found by the word index, whose text cannot be shown.
    int32_t UncheckedCount = 0;
    int32_t UnshownCount = 0;

    QStringList &GetMatchedEntryTitlesStringList();
    bool HasMatchedEntryTitlesByStringList() const { return FEntryTitles != nullptr; }
};
using PBigSearchNode = TBigSearchNode *;

// Made on the main thread, searched node by node on a search thread (ExecuteSearch, which the caller runs under
// UserModulesLock held for reading), read by the main thread afterwards. ResultCount may be read meanwhile.
class TSearchResultStore
{
public:
    explicit TSearchResultStore(const QString &searchString);
    TSearchResultStore(const TSearchResultStore &) = delete;
    TSearchResultStore &operator=(const TSearchResultStore &) = delete;

    // Appends a node for module (none allowed) with entryCount bits and new, empty keys; returns its index.
    int AddNode(TLXModuleRef module, int32_t entryCount);
    // Searches node searchResultsIndex with the store's text and options: a Bible by expression or as one phrase over
    // the whole Bible, a commentary or book by its entry search; both stop when onShouldContinueSearch says so.
    // Results are stored, and their number added to ResultCount, only when onShouldContinueSearch still says continue
    // afterwards and the search was not stopped. Every match's text is read: those that cannot be read (a damaged
    // module file) stay matches. Those the search could not decide (its keys' UnreadVerses) are counted in the node's
    // UncheckedCount, as the search reported them; the others in its UnshownCount, reported as matches whose text
    // cannot be shown (ReportUnreadVerses, ReportUnreadEntries). With manageMemory a word list that the search had to
    // extract is released again.
    void ExecuteSearch(int searchResultsIndex, const TShouldContinueSearch &onShouldContinueSearch, bool manageMemory);
    // Raise "Index out of range (%d)".
    TBigSearchNode GetResultNode(int index) const;
    PBigSearchNode GetResultNodePointer(int index);
    // Notes why node index could not be searched; written by the search thread, read once the run has ended.
    void SetNodeError(int index, const QString &message);
    // Whether some node could not be searched.
    bool HasFailedNodes() const;
    // Drops module from every node that refers to it.
    void NilModuleInResults(TLXModuleRef module);

    int Count() const { return static_cast<int>(FResultNodes.size()); }
    const QString &SearchString() const { return FSearchString; }
    // Matches found so far over all nodes; added atomically by the search thread.
    int32_t ResultCount() const { return FResultCount.load(); }
    // The matches over all nodes that could not be checked (UncheckedCount) and those whose text cannot be shown
    // (UnshownCount), once the run has ended.
    int32_t UncheckedCount() const;
    int32_t UnshownCount() const;

    TLXBibleSearchOptions BibleSearchOptions;
    TLXResourceSearchOptions ResourceSearchOptions;
    // True: the text is a boolean expression; false: it is searched as words or a phrase.
    bool EvaluateString = false;

private:
    void CheckIndex(int index) const;

    QString FSearchString;
    std::vector<std::unique_ptr<TBigSearchNode>> FResultNodes;
    std::atomic<int32_t> FResultCount{0};
};
