// The one entry point of Bible searches, the range rules of the public searches, and proximity search.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXSearchExpressionChain.h"
#include "platform/LXErrorReport.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The bounds a range list stands for, and whether the hits must then be masked by the list.
struct TSearchBounds
{
    // Verse numbers are 1-based and both ends are included, so the whole text of a module is 1 to
    // NumberOfVerses().
    int32_t First;
    int32_t Last;
    bool Mask;
};

// A single range becomes the search bounds themselves and needs no mask. Two or more ranges are
// searched as the whole text and cut afterwards: 5-10 and 40-50 give the bounds 1 to
// NumberOfVerses() with Mask set. An empty list means the whole text, unmasked.
TSearchBounds BoundsOf(const TLXBibleModule &bible, const TVerseRangeList &ranges)
{
    if (ranges.size() == 1)
        return {ranges[0].First, ranges[0].Last, false};
    return {1, bible.NumberOfVerses(), ranges.size() >= 2};
}

// Takes the set by value, so masking changes this copy alone. An absent set skips the mask and
// comes out as an empty list.
TVerseList MaskedResult(const TLXBibleModule &bible, TVerseSet set, const TVerseRangeList &ranges, bool mask)
{
    if (set && mask)
        bible.RestrictToVerseRanges(*set, ranges);
    return BooleanArrayToVerseList(set);
}

// Only -1 is replaced; any other number goes to the search unchanged.
int32_t FirstOrDefault(int32_t first)
{
    return first == -1 ? 1 : first;
}

int32_t LastOrDefault(const TLXBibleModule &bible, int32_t last)
{
    return last == -1 ? bible.NumberOfVerses() : last;
}

// Both flags are overwritten on each call, while nodes and counters already in keys stay.
void SetPhraseKeys(TLXSearchKeysData &keys, TLXBibleSearchOptions options)
{
    keys.SearchProperties.IncludeFootnotes = options.Contains(bsoIncludeFootnotes);
    keys.SearchProperties.PhraseSkipStopWords = options.Contains(bsoPhraseSkipStopWords);
}

// The search functions append their nodes to the keys, so a new request has to start from cleared
// ones; otherwise nodes of an earlier search would mix with its own.
void ResetKeys(TLXSearchKeysData &keys)
{
    keys.Clear();
    TSearchProperties &p = keys.SearchProperties;
    p.MatchCount = 0;
    p.IncludeFootnotes = false;
    p.PhraseSkipStopWords = false;
    // The length is the fixed BibleVerseCount, whichever module is searched, and not the module's
    // own number of verses.
    p.VerseMatchCounts.assign(BibleVerseCount, 0);
    p.UnreadVerses.clear();
}

// The window around verse in which a partner may lie, cut as the proximity type asks.
void ProximityWindow(const TLXBibleSearchDataStruct &s, int32_t verse, int32_t &lo, int32_t &hi)
{
    const TLXBibleModule &bible = *s.Bible;
    // Clamped to the module: verse 3 with a distance of 5 gives lo = max(-2, 1) = 1.
    lo = std::max(verse - s.VerseProximity, 1);
    hi = std::min(verse + s.VerseProximity, bible.NumberOfVerses());
    if (s.VerseProximityType == bsptNVersesInChapter) {
        // Each end moves towards verse until it lies in the same chapter, and stops at verse at
        // the latest. With verse 10, a distance of 3 and a chapter starting at 9, lo goes from 7
        // to 9.
        while (lo < verse && !bible.VersesInSameChapter(lo, verse))
            ++lo;
        while (hi > verse && !bible.VersesInSameChapter(hi, verse))
            --hi;
    } else if (s.VerseProximityType == bsptSameChapter) {
        // The whole chapter replaces the window computed above, so VerseProximity has no influence
        // here.
        int32_t book, chapter, inChapter;
        bible.GetReference(verse, book, chapter, inChapter);
        lo = bible.GetVerseNum(book, chapter, 1);
        hi = bible.GetVerseNum(book, chapter, bible.GetMaxVerse(book, chapter));
    }
}

// The range from verse to its nearest partner of b; none when no partner lies in the window.
std::optional<TVerseRange> ProximityRange(const TLXBibleSearchDataStruct &s, const TBooleanArray &b, int32_t verse)
{
    // A verse that matches both sides is a range of its own, and no neighbour is looked for. Items
    // of the array are 0-based, hence verse - 1.
    if (b.GetItemValue(verse - 1))
        return TVerseRange{verse, verse};
    int32_t lo, hi;
    ProximityWindow(s, verse, lo, hi);
    // 0 means no partner yet, which is unambiguous because verses start at 1. It also ends each
    // loop at its first find, which is the nearest one on that side.
    int32_t earlier = 0, later = 0;
    for (int32_t v = verse - 1; v >= lo && earlier == 0; --v)
        if (b.GetItemValue(v - 1))
            earlier = v;
    for (int32_t v = verse + 1; v <= hi && later == 0; ++v)
        if (b.GetItemValue(v - 1))
            later = v;
    if (earlier == 0 && later == 0)
        return std::nullopt;
    // On equal distance the later partner wins. For verse 10 with partners 8 and 12, 2 >= 2 gives
    // 10-12; with partners 8 and 13, 2 >= 3 fails and the result is 8-10.
    if (earlier == 0 || (later != 0 && verse - earlier >= later - verse))
        return TVerseRange{verse, later};
    return TVerseRange{earlier, verse};
}

// Evaluates both texts as expressions, then looks from each hit of the first for the nearest hit
// of the second. The result holds every verse of the ranges found, including verses in between
// that match neither text.
TVerseList ProximitySearch(TLXBibleSearchDataStruct &s, const TShouldContinueSearch &shouldContinue)
{
    const TLXBibleModule &bible = *s.Bible;
    s.ProximityMatchList.clear();
    TLXSearchKeysData keysA, keysB;
    const TVerseList a = GetVersesMatchingExpression(bible, s.Text, s.Options, keysA, s.Ranges, shouldContinue);
    const TVerseList b =
        GetVersesMatchingExpression(bible, s.TextSecondary, s.Options, keysB, s.Ranges, shouldContinue);
    // Done before the early return below, so that unread verses are passed on even when one side
    // found nothing.
    for (const TLXSearchKeysData *keys : {&keysA, &keysB})
        NoteVerseReadFailures(s.SearchResultKeysData.SearchProperties, keys->SearchProperties.UnreadVerses);
    if (a.empty() || b.empty())
        return {};
    TBooleanArray inB(bible.NumberOfVerses());
    for (const uint16_t v : b)
        inB.SetItemValue(v - 1, true);
    // Overlapping ranges merge here, while ProximityMatchList keeps one entry per hit. Hits 5 and
    // 7 with partner 6 give the entries 5-6 and 6-7, but the verses 5, 6 and 7 once each.
    TBooleanArray covered(bible.NumberOfVerses());
    for (const uint16_t v : a) {
        const std::optional<TVerseRange> range = ProximityRange(s, inB, v);
        if (!range)
            continue;
        s.ProximityMatchList.push_back(*range);
        for (int32_t i = range->First; i <= range->Last; ++i)
            covered.SetItemValue(i - 1, true);
    }
    // The nodes of both sides go into the result's keys, so that hits of either text can be
    // counted and marked later.
    std::vector<TLXSearchKeyNode> &nodes = s.SearchResultKeysData.SearchNodes;
    nodes.insert(nodes.end(), keysA.SearchNodes.begin(), keysA.SearchNodes.end());
    nodes.insert(nodes.end(), keysB.SearchNodes.begin(), keysB.SearchNodes.end());
    return BooleanArrayToVerseList(covered);
}

TVerseList RegExSearch(TLXBibleSearchDataStruct &s, const TShouldContinueSearch &shouldContinue)
{
    TMatchStringCounts matched;
    TVerseList result =
        GetVersesMatchingRegEx(*s.Bible, s.Text, s.Options, s.SearchResultKeysData, s.Ranges, &matched, shouldContinue);
    // The matched strings and their counts are collected in a local container first and then
    // replace whatever the keys held.
    TRegexMatchStringInfoArray &info = s.SearchResultKeysData.SearchProperties.StringSearch.RegExMatchStringInfo;
    info.clear();
    for (const auto &[matchedText, matchCount] : matched)
        info.push_back({matchedText, matchCount});
    return result;
}

// Refuses an expression too deep or too long to search before any of it is searched.
void CheckExpressionLimits(const TLXBibleModule &bible, const QString &expression)
{
    // Strong's operators count as operators only when the module has Strong's numbers.
    const TCharSet operators =
        bible.StrongsAvailable() ? SearchOperatorChars + StrongsOperatorChars : SearchOperatorChars;
    const QString refusal = SearchExpressionLimitMessage(expression, operators);
    if (!refusal.isEmpty())
        throw EBibleSearchError(refusal);
}

// The order of the tests decides when several options are set: proximity, character string,
// regular expression, then Evaluate, with a plain phrase as the last resort. Proximity therefore
// evaluates its texts as expressions whatever Evaluate says.
TVerseList Dispatch(TLXBibleSearchDataStruct &s, const TShouldContinueSearch &shouldContinue)
{
    if (s.Options.Contains(bsoProximity))
        return ProximitySearch(s, shouldContinue);
    if (s.Options.Contains(bsoCharacterString))
        return GetVersesContainingCharacterString(*s.Bible, s.Text, s.Options, s.SearchResultKeysData, s.Ranges,
                                                  shouldContinue);
    if (s.Options.Contains(bsoRegEx))
        return RegExSearch(s, shouldContinue);
    if (s.Evaluate)
        return GetVersesMatchingExpression(*s.Bible, s.Text, s.Options, s.SearchResultKeysData, s.Ranges,
                                           shouldContinue);
    return GetVersesWithPhrase(*s.Bible, s.Text, s.Options, s.SearchResultKeysData, s.Ranges, shouldContinue);
}

} // namespace

TVerseList BooleanArrayToVerseList(const TVerseSet &set)
{
    TVerseList verses;
    // Items are 0-based and verses 1-based: item 0 is verse 1. An absent set gives an empty list.
    if (set)
        set->ForEachSetItem([&verses](int32_t item) { verses.push_back(uint16_t(item + 1)); });
    return verses;
}

TVerseList GetVersesWithPhrase(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList,
                               const TShouldContinueSearch &shouldContinue)
{
    const TSearchBounds b = BoundsOf(bible, verseRangeList);
    SetPhraseKeys(searchKeysData, searchOptions);
    // The new node must exist before back() is taken, as the search writes its keys into it.
    searchKeysData.GrowNodes();
    TVerseSet set = SearchPhrase(bible, text, searchOptions, b.First, b.Last, {}, searchKeysData.SearchNodes.back(),
                                 searchKeysData.SearchProperties, shouldContinue);
    return MaskedResult(bible, std::move(set), verseRangeList, b.Mask);
}

TVerseList GetVersesWithPhrase(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse,
                               const TShouldContinueSearch &shouldContinue)
{
    // One continuous range needs no mask, so the bounds go straight to the search.
    SetPhraseKeys(searchKeysData, searchOptions);
    searchKeysData.GrowNodes();
    return BooleanArrayToVerseList(SearchPhrase(bible, text, searchOptions, FirstOrDefault(firstVerse),
                                                LastOrDefault(bible, lastVerse), {}, searchKeysData.SearchNodes.back(),
                                                searchKeysData.SearchProperties, shouldContinue));
}

// A word is searched as a phrase here, with an empty callback, so the search cannot be stopped by
// the caller.
TVerseList GetVersesWithWord(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList)
{
    return GetVersesWithPhrase(bible, text, searchOptions, searchKeysData, verseRangeList, {});
}

TVerseList GetVersesWithWord(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse)
{
    SetPhraseKeys(searchKeysData, searchOptions);
    searchKeysData.GrowNodes();
    TLXSearchKeyNode &node = searchKeysData.SearchNodes.back();
    // The lookup fills one entry of the node's match sequence, so node and entry are both added
    // before the call.
    node.GrowSequence();
    return BooleanArrayToVerseList(LookupSearchTerm(bible, text, searchOptions, FirstOrDefault(firstVerse),
                                                    LastOrDefault(bible, lastVerse), node.MatchSequence.back()));
}

TVerseList GetVersesMatchingExpression(const TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       const TVerseRangeList &verseRangeList,
                                       const TShouldContinueSearch &shouldContinue)
{
    // Throws before searchKeysData is touched, so a refused expression leaves the keys as they
    // were.
    CheckExpressionLimits(bible, expression);
    const TSearchBounds b = BoundsOf(bible, verseRangeList);
    SetPhraseKeys(searchKeysData, searchOptions);
    // The added parentheses make the whole expression one group for the evaluator. The limits
    // above were checked on the text without them.
    TVerseSet set = EvaluateExpression(bible, u'(' + expression + u')', searchOptions, b.First, b.Last, searchKeysData,
                                       {}, shouldContinue);
    return MaskedResult(bible, std::move(set), verseRangeList, b.Mask);
}

TVerseList GetVersesMatchingExpression(const TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       int32_t firstVerse, int32_t lastVerse,
                                       const TShouldContinueSearch &shouldContinue)
{
    CheckExpressionLimits(bible, expression);
    SetPhraseKeys(searchKeysData, searchOptions);
    return BooleanArrayToVerseList(EvaluateExpression(bible, u'(' + expression + u')', searchOptions,
                                                      FirstOrDefault(firstVerse), LastOrDefault(bible, lastVerse),
                                                      searchKeysData, {}, shouldContinue));
}

TVerseList RunBibleSearch(TLXBibleSearchDataStruct &searchData, const TShouldContinueSearch &shouldContinue)
{
    // Cleared before the first return, so a request without a Bible does not keep the answer of an
    // earlier run. Its keys, however, stay as they were.
    searchData.Stopped = false;
    if (searchData.Bible == nullptr)
        return {};
    // The default is written back into the request, so the caller finds the range 1 to
    // NumberOfVerses() there afterwards.
    if (searchData.Ranges.empty())
        searchData.Ranges = {TVerseRange{1, searchData.Bible->NumberOfVerses()}};
    ResetKeys(searchData.SearchResultKeysData);
    // Has to be a named object: it lives until the function returns and so spans the whole search,
    // where a temporary would end on this line.
    const TQuietUnreadParts quiet(!searchData.ReportReadFailures);
    // Private copies: the request shares no string storage with the caller while it runs.
    searchData.Text = QString(searchData.Text.constData(), searchData.Text.size());
    searchData.TextSecondary = QString(searchData.TextSecondary.constData(), searchData.TextSecondary.size());
    // Remember a stop, whichever thread saw it, so the caller learns that the result is incomplete.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // Stays empty when the caller gave no callback; Stopped is then false at the end.
    TShouldContinueSearch watch;
    if (shouldContinue)
        watch = [shouldContinue, stopped](const TLXBibleModule *sender, bool &mayContinue) {
            // The caller's function answers first, and its answer is passed on unchanged. The flag
            // is only ever set, so a later call that allows continuing cannot undo a stop.
            shouldContinue(sender, mayContinue);
            if (!mayContinue)
                stopped->store(true);
        };
    // An exception from here, such as a refused expression, leaves Stopped false and the keys
    // reset.
    TVerseList result = Dispatch(searchData, watch);
    searchData.Stopped = stopped->load();
    return result;
}
