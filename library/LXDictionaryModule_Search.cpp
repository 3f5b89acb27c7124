// Searching one library module: words with modifiers in the word index, boolean expressions, and phrases whose
// candidate entries are confirmed against their text in parallel.
#include "library/LXDictionaryModule.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/search/LXSearchExpressionChain.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"

#include <QHash>
#include <QMutex>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// Similar spelling needs at least this strcmp95 score.
constexpr double FuzzyThreshold = 0.93;

// The ways a query word is compared with an index word. KindOfWord picks one from the position of
// the wildcards, and KindMatches carries it out.
enum class TWordMatchKind { Exact, StartsWith, EndsWith, Contains, Pattern };

// Also strips the stars that chose the kind: "lov*" becomes StartsWith with "lov", "*ness"
// EndsWith with "ness", "*ov*" Contains with "ov". A Pattern such as "l*ve" keeps its wildcards
// for MatchesWildcard.
TWordMatchKind KindOfWord(QString &word, bool subString)
{
    TWordMatchKind kind = TWordMatchKind::Exact;
    // An inner star is looked for first, since a word can have one at its end as well: "*a*b" has
    // "a*" between its first and last characters and is a Pattern, not EndsWith. "**" is too short
    // for this test and becomes Contains with an empty word, which each index word satisfies.
    if (word.contains(u'?') || (word.size() >= 3 && QStringView(word).mid(1, word.size() - 2).contains(u'*'))) {
        kind = TWordMatchKind::Pattern;
    } else if (word.size() >= 2 && word.startsWith(u'*') && word.endsWith(u'*')) {
        kind = TWordMatchKind::Contains;
        word = word.mid(1, word.size() - 2);
    } else if (word.startsWith(u'*')) {
        kind = TWordMatchKind::EndsWith;
        word.remove(0, 1);
    } else if (word.endsWith(u'*')) {
        kind = TWordMatchKind::StartsWith;
        word.chop(1);
    }
    if (subString) {
        // Contains needs a literal: the stars of a pattern go too.
        word.remove(u'*');
        kind = TWordMatchKind::Contains;
    }
    return kind;
}

// The plain string comparisons respect letter case. MatchTableWords therefore lower-cases both
// sides beforehand when the query ignores case.
bool KindMatches(TWordMatchKind kind, QStringView indexWord, const QString &word)
{
    switch (kind) {
    case TWordMatchKind::Exact:
        return indexWord == word;
    case TWordMatchKind::StartsWith:
        return indexWord.startsWith(word);
    case TWordMatchKind::EndsWith:
        return indexWord.endsWith(word);
    case TWordMatchKind::Contains:
        return indexWord.contains(word);
    case TWordMatchKind::Pattern:
        return MatchesWildcard(indexWord, word);
    }
    return false;
}

// A word of a query with its modifiers read: '~' asks for similar spelling, '=' for the same stem, '_' for the same
// case; the options can ask for each too.
struct TWordQuery
{
    bool Fuzzy;
    bool Stem;
    bool CaseSensitive;
    QString Word;
};

// A modifier counts wherever it stands in the word and is then removed throughout: "lo~ve=" asks
// for similar spelling and the same stem of "love". A literal underscore can therefore not be
// searched for. A text of modifiers alone leaves Word empty, which WordEntries answers with no
// entries.
TWordQuery ReadWordQuery(const QString &text, TLXResourceSearchOptions options)
{
    TWordQuery query{options.Contains(rsoFuzzy) || text.contains(u'~'),
                     options.Contains(rsoStemming) || text.contains(u'='),
                     options.Contains(rsoCaseSensitive) || text.contains(u'_'), text};
    query.Word.remove(u'~').remove(u'=').remove(u'_');
    return query;
}

// Lists the undecided entries in the keys, numbered as a library-wide search numbers them (entry + 1), each once.
void NoteUndecidedEntries(TLXSearchKeysData &keys, const TUnreadEntries &undecided)
{
    TUnreadVerses &list = keys.SearchProperties.UnreadVerses;
    for (const auto &[entry, error] : undecided)
        list.push_back({entry + 1, error});
    // Two phrases of one expression can fail on the same entry: entry 4 is then listed twice as 5.
    // The stable sort brings the two together in the order they were added, so the first message
    // is the one that stays.
    std::stable_sort(list.begin(), list.end(),
                     [](const TUnreadVerse &a, const TUnreadVerse &b) { return a.Verse < b.Verse; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const TUnreadVerse &a, const TUnreadVerse &b) { return a.Verse == b.Verse; }),
               list.end());
}

} // namespace

bool LibrarySearchMayContinue(const TShouldContinueSearch &shouldContinue)
{
    if (!shouldContinue)
        return true;
    // The answer starts as true, so a callback that does not touch it lets the search go on.
    bool proceed = true;
    shouldContinue(nullptr, proceed);
    return proceed;
}

// Gives the entry numbers in ascending order: bits 0 and 2 set give 0, 2. A missing set and a set
// without bits both give an empty list, so the difference between them ends here.
TEntryIndexArray EntryBitsToIndexArray(const TEntrySet &bits)
{
    TEntryIndexArray entries;
    if (!bits)
        return entries;
    for (int32_t i = 0; i < bits->Count(); ++i)
        if (bits->GetItemValue(i))
            entries.push_back(i);
    return entries;
}

// One search over one module: its options, entry range, stop callback and stop state.
struct TLXDictionaryModule::TSearch
{
    const TLXDictionaryModule &Module;
    TLXResourceSearchOptions Options;
    int32_t FirstEntry;
    int32_t LastEntry;
    const TShouldContinueSearch &ShouldContinue;
    // Atomic because the pool tasks of ConfirmPhrase read and set it at the same time. It is not
    // reset within a search, so once one phrase is stopped, the confirming of later ones stops
    // too.
    std::atomic<bool> Stopped{false};
    // The candidates of the phrases whose text could not be read: kept, but not decided.
    TUnreadEntries Undecided;

    // A negative first means the start and a negative last means the end, and last is cut to the
    // module. With 100 entries, -1 to -1 becomes 0 to 99, and 10 to 500 becomes 10 to 99. A first
    // beyond last leaves a range that matches nothing.
    TSearch(const TLXDictionaryModule &aModule, TLXResourceSearchOptions aOptions, int32_t first, int32_t last,
            const TShouldContinueSearch &shouldContinue)
        : Module(aModule), Options(aOptions), FirstEntry(first < 0 ? 0 : first),
          LastEntry(last < 0 ? aModule.EntryCount() - 1 : std::min(last, aModule.EntryCount() - 1)),
          ShouldContinue(shouldContinue)
    {
    }

    // Sized to the whole module and not to the range, so bit i is entry i in each set and the sets
    // can be combined directly.
    TBooleanArray Empty() const { return TBooleanArray(Module.EntryCount()); }

    void ClearOutsideRange(TBooleanArray &set) const
    {
        for (int32_t i = 0; i < set.Count(); ++i)
            if (i < FirstEntry || i > LastEntry)
                set.SetItemValue(i, false);
    }

    // Sets the entries of index word item that lie in the range.
    void SetEntriesTrue(TBooleanArray &result, int64_t item) const
    {
        // An entry number outside the module raises an error, because it would otherwise address a
        // bit that does not exist. One inside the module but outside the search range is simply
        // passed over.
        for (const int32_t entry : Module.WordEntries(item)) {
            if (entry < 0 || entry >= result.Count())
                throw EResourceSearchError(
                    QStringLiteral("SetEntriesTrue for module %1 caused exception: entry %2 is outside the module")
                        .arg(Module.Title())
                        .arg(entry));
            if (entry >= FirstEntry && entry <= LastEntry)
                result.SetItemValue(entry, true);
        }
    }

    TBooleanArray WordEntries(const QString &text, TLXSearchKeyMatchingWords &term) const;
    void MatchTableWords(const TLXResourceWordTable &table, const TWordQuery &query, QString word, TWordMatchKind kind,
                         TBooleanArray &result, TLXSearchKeyMatchingWords &term) const;
    TEntrySet GetBoolArrayEntriesWithPhrase(const QString &text, TLXSearchKeyNode &node);
    void ConfirmPhrase(const TLXSearchKeyNode &node, TBooleanArray &candidates);
    bool EntryHoldsPhrase(const TLXSearchKeyNode &node, int32_t entry) const;
    TEntrySet EvaluateEntryExpression(const QString &expression, TLXSearchKeysData &keys);
    TBooleanArray EvaluateEntryExpressionOrEmpty(const QString &expression, TLXSearchKeysData &keys)
    {
        // Operators need a set on each side, so an operand without an answer is turned into one
        // that holds no entries.
        TEntrySet set = EvaluateEntryExpression(expression, keys);
        return set ? std::move(*set) : Empty();
    }
    TOperatorChainEvaluator ChainEvaluator();
};

// Tries the cheapest way first: the lone star, then the scan of the stored list for one plain
// word, then the full table. The words that matched go into term, and entries outside the range
// are left out in each case.
TBooleanArray TLXDictionaryModule::TSearch::WordEntries(const QString &text, TLXSearchKeyMatchingWords &term) const
{
    TBooleanArray result = Empty();
    if (text.isEmpty())
        return result;
    const TWordQuery query = ReadWordQuery(text, Options);
    if (query.Word.isEmpty())
        return result;
    // The star takes the whole range without looking at the words of any entry, but a module
    // without a word table still gives nothing. The term records the star itself, not the words of
    // the index.
    if (query.Word == u"*") {
        if (!Module.WordTable())
            return result;
        for (int32_t i = FirstEntry; i <= LastEntry; ++i)
            result.SetItemValue(i, true);
        term.AddWord(query.Word);
        return result;
    }
    // KindOfWord changes the word it is given, so it works on a copy and the query keeps its own.
    QString word = query.Word;
    const TWordMatchKind kind = KindOfWord(word, Options.Contains(rsoSubString));
    // One plain word needs no table: while none is built, it is found straight in the stored list.
    if (kind == TWordMatchKind::Exact && !query.Fuzzy && !query.Stem)
        if (const std::optional<TStoredWordScan> scan =
                Module.ScanWordListFor(query.CaseSensitive ? word : AnsiLowerCase(word), query.CaseSensitive)) {
            // A scan that ran but matched nothing is a full answer and returns the empty set. Only
            // a missing scan goes on to the table below.
            for (const TStoredWordMatch &match : scan->Matches) {
                SetEntriesTrue(result, match.Item);
                term.AddWord(match.Word);
            }
            return result;
        }
    const TLXResourceWordTablePtr table = Module.WordTable();
    if (table)
        MatchTableWords(*table, query, word, kind, result, term);
    return result;
}

// Sets the entries of the table's words that match word, read with the query's modifiers as of kind.
void TLXDictionaryModule::TSearch::MatchTableWords(const TLXResourceWordTable &table, const TWordQuery &query,
                                                   QString word, TWordMatchKind kind, TBooleanArray &result,
                                                   TLXSearchKeyMatchingWords &term) const
{
    const bool caseSensitive = query.CaseSensitive;
    TjwStrComp2k comparator;
    // The comparator receives the query word once, ahead of the loop and before lower-casing. It
    // is told to convert to upper case itself when the query ignores case.
    if (query.Fuzzy) {
        comparator.SetConvertUpper(!caseSensitive);
        comparator.SetString1(word);
    }
    if (!caseSensitive)
        word = AnsiLowerCase(word);
    // The stem is taken from the word as it stands now, lower-cased unless case matters, so that
    // it can be compared with the index words read in the same form.
    const QString stemmed = query.Stem ? PorterStem(word) : QString();
    TLXResourceWordTable::TLowerCaseReader lowerCase(table);
    for (qsizetype i = 0; i < table.Count(); ++i) {
        const QStringView indexWord = caseSensitive ? table.Word(i) : lowerCase.Word(i);
        if (indexWord.isEmpty())
            continue;
        // The three tests run one after another, and the costlier stem and similarity tests are
        // tried only on words that have not matched yet.
        bool match = KindMatches(kind, indexWord, word);
        // Comparing first letters spares most words the stemming. For "=walking" the stem is
        // "walk": the index word "walk" equals it directly, "walked" matches through its own stem,
        // and "talked" is dropped at its first letter.
        if (!match && query.Stem && !stemmed.isEmpty() && stemmed[0] == indexWord[0]) {
            const QString stored = indexWord.toString();
            match =
                (caseSensitive ? AnsiSameText(stored, stemmed) : stored == stemmed) || PorterStem(stored) == stemmed;
        }
        if (!match && query.Fuzzy) {
            comparator.SetString2(indexWord.toString());
            match = comparator.Match() >= FuzzyThreshold;
        }
        if (!match)
            continue;
        SetEntriesTrue(result, i);
        // The word is recorded in the table's own spelling, not in the lower-cased form it was
        // compared in.
        term.AddWord(table.Word(i).toString());
    }
}

bool TLXDictionaryModule::TSearch::EntryHoldsPhrase(const TLXSearchKeyNode &node, int32_t entry) const
{
    const bool skipStopWords = Options.Contains(rsoPhraseSkipStopWords);
    // A pool task reads under the search's hold of the module state (see the search entry points). Candidates come
    // from the word index, so they have text: a commentary's own answer for a verse without one never applies.
    if (TextMatchesPhraseNode(Module.ReadEntryText(entry), ModuleWordSeparators, node, false, true, skipStopWords))
        return true;
    // The title is tried only when the text does not hold the phrase, so the phrase has to lie
    // wholly in one or the other. The size test covers entries beyond the end of the title list.
    return !Module.IsCommentary() && entry < Module.FEntryTitles.size() &&
           TextMatchesPhraseNode(Module.FEntryTitles[entry], ModuleWordSeparators, node, false, false, skipStopWords);
}

// Clears the candidates whose text does not hold the phrase, one entry per pool task. A stopped search clears the
// entries not yet confirmed. An entry that cannot be read keeps its bit, and the entries are handed to the program's
// error reporter.
void TLXDictionaryModule::TSearch::ConfirmPhrase(const TLXSearchKeyNode &node, TBooleanArray &candidates)
{
    // The list is fixed before the tasks start, so clearing bits does not disturb the walk over
    // the candidates.
    const TEntryIndexArray items = EntryBitsToIndexArray(candidates);
    QMutex candidatesLock; // guards candidates and unread
    TUnreadEntries unread;
    const auto clear = [&](int32_t entry) {
        const QMutexLocker lock(&candidatesLock);
        candidates.SetItemValue(entry, false);
    };
    const auto unreadable = [&](int32_t entry, const QString &message) {
        const QMutexLocker lock(&candidatesLock);
        unread.emplace_back(entry, message);
    };
    // The call returns only when the last task is done, which is why the lambdas may refer to
    // local variables and why unread can be used below without the lock.
    QtConcurrent::blockingMap(&SearchThreadPool(), items, [&](int32_t entry) {
        // Each task asks the callback itself, so the callback is called from pool threads,
        // possibly several at once. After the first refusal the flag answers for the tasks that
        // start later; they still run, but only to clear their own bit.
        if (Stopped.load() || !LibrarySearchMayContinue(ShouldContinue)) {
            Stopped.store(true);
            clear(entry);
            return;
        }
        // Failures are caught inside the task, so one unreadable entry does not end the map for
        // the others.
        try {
            if (!EntryHoldsPhrase(node, entry))
                clear(entry);
        } catch (const Exception &e) {
            unreadable(entry, ReadFailureCause(e));
        } catch (const std::exception &e) {
            unreadable(entry, QString::fromUtf8(e.what()));
        } catch (...) {
            unreadable(entry, QStringLiteral("The text of entry %1 could not be read.").arg(entry + 1));
        }
    });
    if (!unread.empty()) {
        // Tasks finish in no fixed order; sorting makes the report follow the entry numbers.
        std::sort(unread.begin(), unread.end());
        Module.ReportUnreadEntries(unread);
        // Added to what earlier phrases of the same expression left, and merged later by
        // NoteUndecidedEntries.
        Undecided.insert(Undecided.end(), unread.begin(), unread.end());
    }
}

void TLXDictionaryModule::ReportUnreadEntries(const TUnreadEntries &unread, TUnreadVersesLoss loss) const
{
    QStringList names;
    // The callback below is handed names and not entry numbers, so the errors are kept by name.
    // The message quotes the cause of the first name it is given.
    QHash<QString, QString> errors;
    for (const auto &[entry, error] : unread) {
        names.append(EntryName(entry));
        errors.insert(names.back(), error);
    }
    const QString subject = QStringLiteral("The module \"%1\"").arg(Title());
    ReportUnreadParts("library search", FileName(), names, [&](const QStringList &newNames) {
        return UnreadPartsMessage(subject, FileName(), newNames, UnreadPartsLoss(loss, newNames.size()),
                                  errors.value(newNames.front()));
    });
}

// Gives no set at all when the text holds no words, which differs from a set without entries:
// EvaluateEntryExpression skips the former but lets the latter empty an AND.
TEntrySet TLXDictionaryModule::TSearch::GetBoolArrayEntriesWithPhrase(const QString &text, TLXSearchKeyNode &node)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, QueryWordSeparatorChars, words, false, false, false);
    if (words.isEmpty())
        return std::nullopt;
    // For a single word the index alone decides, so no entry text is read and nothing can be left
    // undecided.
    if (words.size() == 1) {
        node.GrowSequence();
        return WordEntries(words.first(), node.MatchSequence.back());
    }
    TEntrySet result;
    // Each word gets its own place in the node's sequence, in query order. Entries must hold them
    // all: words found in 2, 5, 9 and in 5, 9, 11 leave 5 and 9 as candidates.
    for (const QString &word : words) {
        node.GrowSequence();
        const TBooleanArray set = WordEntries(word, node.MatchSequence.back());
        if (result)
            result->AndMask(&set);
        else
            result = set;
    }
    // The index tells which words an entry has but not where they stand, so the text decides. The
    // node must be filled by now, because the matching reads the words from it.
    ConfirmPhrase(node, *result);
    return result;
}

// Gives the shared operator evaluation its access to this search. The functions hold a pointer to
// the search, so the evaluator must not outlive it.
TOperatorChainEvaluator TLXDictionaryModule::TSearch::ChainEvaluator()
{
    TOperatorChainEvaluator e;
    e.EvaluateOrEmpty = [this](const QString &text, TLXSearchKeysData &keys) {
        return EvaluateEntryExpressionOrEmpty(text, keys);
    };
    // An exclusion's result is cut back to the search range, which the word lookups already keep
    // to by themselves.
    e.FinishExclusion = [this](TBooleanArray &result, TLXSearchKeysData &, const TLXSearchKeysData &) {
        ClearOutsideRange(result);
    };
    e.Stopped = [this] { return !LibrarySearchMayContinue(ShouldContinue); };
    return e;
}

// Works by recursion: a quoted text or a single token goes to the phrase lookup, a row of tokens
// without an operator is combined here, and an operator chain comes back through the evaluator's
// functions. Each lookup adds its own node to the keys.
TEntrySet TLXDictionaryModule::TSearch::EvaluateEntryExpression(const QString &expression, TLXSearchKeysData &keys)
{
    if (expression.isEmpty())
        return std::nullopt;
    // The size test keeps a lone quotation mark from serving as both the opening and the closing
    // one.
    if (expression.size() >= 2 && expression.startsWith(u'"') && expression.endsWith(u'"')) {
        keys.GrowNodes();
        return GetBoolArrayEntriesWithPhrase(expression.mid(1, expression.size() - 2), keys.SearchNodes.back());
    }
    const QStringList tokens = SplitSearchExpression(expression, SearchOperatorChars);
    if (tokens.isEmpty())
        return Empty();
    if (tokens.size() == 1) {
        // An operator with nothing beside it matches no entries. It returns a real empty set, so
        // it is not skipped as a token without words would be.
        if (SearchOperatorChars.Contains(tokens.first()[0]))
            return Empty();
        keys.GrowNodes();
        return GetBoolArrayEntriesWithPhrase(tokens.first(), keys.SearchNodes.back());
    }
    const TOperatorChain chain = SplitOperatorChain(tokens, u"^|&!", false);
    if (chain.Operator.isNull()) {
        TEntrySet result;
        for (const QString &token : tokens) {
            const TEntrySet next = EvaluateEntryExpression(token, keys);
            // A token without words has no say; counted as an empty set, it would wipe out the AND
            // of the others.
            if (!next)
                continue;
            // The first answer starts the set and later ones are combined with it: 1, 3 with 3, 4
            // gives 3 by AND and 1, 3, 4 by OR. If no token answers, the result stays without a
            // set.
            if (!result)
                result = next;
            else if (Options.Contains(rsoDefaultOR))
                result->OrMask(&*next);
            else
                result->AndMask(&*next);
        }
        return result;
    }
    return EvaluateOperatorChain(chain, keys, ChainEvaluator());
}

// Gives the raw set for one word over the module, with bits outside the range left clear. The
// state is held for reading throughout, and a module in the middle of a change is turned away by
// the check before the index is used.
TBooleanArray TLXDictionaryModule::GetBoolArrayEntriesWithWord(const QString &word, TLXResourceSearchOptions options,
                                                               int32_t firstEntry, int32_t lastEntry,
                                                               TLXSearchKeyMatchingWords &term) const
{
    const TStateReader read(*this);
    CheckNotModifying();
    const TSearch search(*this, options, firstEntry, lastEntry, {});
    return search.WordEntries(word, term);
}

// Reads the text as one word with its modifiers and does not split it. The keys gain one node with
// a single place, which receives the index words that matched.
TEntryIndexArray TLXDictionaryModule::GetEntriesWithWord(const QString &text, TLXResourceSearchOptions searchOptions,
                                                         TLXSearchKeysData &searchKeysData, int32_t firstEntry,
                                                         int32_t lastEntry) const
{
    const TStateReader read(*this);
    CheckNotModifying();
    searchKeysData.GrowNodes();
    TLXSearchKeyNode &node = searchKeysData.SearchNodes.back();
    node.GrowSequence();
    const TSearch search(*this, searchOptions, firstEntry, lastEntry, {});
    return EntryBitsToIndexArray(search.WordEntries(text, node.MatchSequence.back()));
}

// Splits the text into words but reads no quotation marks or operators as syntax, unlike
// GetEntriesMatchingExpression. A stopped search still returns the entries confirmed up to then.
TEntryIndexArray TLXDictionaryModule::GetEntriesWithPhrase(const QString &text, TLXResourceSearchOptions searchOptions,
                                                           TLXSearchKeysData &searchKeysData,
                                                           const TShouldContinueSearch &shouldContinueSearchProc,
                                                           int32_t firstEntry, int32_t lastEntry, bool *stopped) const
{
    // Held for the whole search, pool tasks included: they read without taking it themselves, so a replacement that
    // waits for it cannot hold them up while the search waits for them.
    const TStateReader read(*this);
    CheckNotModifying();
    searchKeysData.GrowNodes();
    TSearch search(*this, searchOptions, firstEntry, lastEntry, shouldContinueSearchProc);
    const TEntrySet result = search.GetBoolArrayEntriesWithPhrase(text, searchKeysData.SearchNodes.back());
    if (stopped)
        *stopped = search.Stopped.load();
    // The entries noted here are also in the returned list, since an unreadable candidate keeps
    // its bit; the keys let the caller tell them from confirmed ones.
    NoteUndecidedEntries(searchKeysData, search.Undecided);
    return EntryBitsToIndexArray(result);
}

TEntryIndexArray TLXDictionaryModule::GetEntriesMatchingExpression(
    const QString &expression, TLXResourceSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
    const TShouldContinueSearch &shouldContinueSearchProc, int32_t firstEntry, int32_t lastEntry, bool *stopped) const
{
    // Held for the whole search, as in GetEntriesWithPhrase.
    const TStateReader read(*this);
    CheckNotModifying();
    // The check precedes the evaluation, so an expression beyond the limits is refused before any
    // recursion starts. An empty message means it is accepted.
    const QString refusal = SearchExpressionLimitMessage(expression, SearchOperatorChars);
    if (!refusal.isEmpty())
        throw EResourceSearchError(refusal);
    TSearch search(*this, searchOptions, firstEntry, lastEntry, shouldContinueSearchProc);
    // The added brackets keep an expression that merely begins and ends with a quotation mark from
    // being taken for one phrase: "a b" "c d", each pair in its own quotes, would otherwise pass
    // the quoted-text test as a whole.
    const TEntrySet result = search.EvaluateEntryExpression(u'(' + expression + u')', searchKeysData);
    if (stopped)
        *stopped = search.Stopped.load();
    NoteUndecidedEntries(searchKeysData, search.Undecided);
    return EntryBitsToIndexArray(result);
}
