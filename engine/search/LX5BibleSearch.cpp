// The one entry point of Bible searches, the range rules of the public searches, and proximity search.
#include "engine/search/LX5BibleSearch.h"

#include "engine/bible/LX5Bible.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The bounds a range list stands for, and whether the hits must then be masked by the list.
struct TSearchBounds
{
    int32_t First;
    int32_t Last;
    bool Mask;
};

TSearchBounds BoundsOf(const TLXBibleModule &Bible, const TVerseRangeList &Ranges)
{
    if (Ranges.size() == 1)
        return {Ranges[0].First, Ranges[0].Last, false};
    return {1, Bible.NumberOfVerses(), Ranges.size() >= 2};
}

TVerseList MaskedResult(TLXBibleModule &Bible, TVerseSet Set, const TVerseRangeList &Ranges, bool Mask)
{
    if (Set && Mask)
        Bible.RestrictToVerseRanges(*Set, Ranges);
    return BooleanArrayToVerseList(Set);
}

int32_t FirstOrDefault(int32_t First)
{
    return First == -1 ? 1 : First;
}

int32_t LastOrDefault(const TLXBibleModule &Bible, int32_t Last)
{
    return Last == -1 ? Bible.NumberOfVerses() : Last;
}

void SetPhraseKeys(TLXSearchKeysData &Keys, TLXBibleSearchOptions Options)
{
    Keys.SearchProperties.IncludeFootnotes = Options.Contains(bsoIncludeFootnotes);
    Keys.SearchProperties.PhraseSkipStopWords = Options.Contains(bsoPhraseSkipStopWords);
}

void ResetKeys(TLXSearchKeysData &Keys)
{
    Keys.Clear();
    TSearchProperties &P = Keys.SearchProperties;
    P.MatchCount = 0;
    P.IncludeFootnotes = false;
    P.PhraseSkipStopWords = false;
    P.VerseMatchCounts.assign(BibleVerseCount, 0);
}

// The window around Verse in which a partner may lie, cut as the proximity type asks.
void ProximityWindow(const TLXBibleSearchDataStruct &S, int32_t Verse, int32_t &Lo, int32_t &Hi)
{
    TLXBibleModule &Bible = *S.Bible;
    Lo = std::max(Verse - S.VerseProximity, 1);
    Hi = std::min(Verse + S.VerseProximity, Bible.NumberOfVerses());
    if (S.VerseProximityType == bsptNVersesInChapter) {
        while (Lo < Verse && !Bible.VersesInSameChapter(Lo, Verse))
            ++Lo;
        while (Hi > Verse && !Bible.VersesInSameChapter(Hi, Verse))
            --Hi;
    } else if (S.VerseProximityType == bsptSameChapter) {
        int32_t Book, Chapter, InChapter;
        Bible.GetReference(Verse, Book, Chapter, InChapter);
        Lo = Bible.GetVerseNum(Book, Chapter, 1);
        Hi = Bible.GetVerseNum(Book, Chapter, Bible.GetMaxVerse(Book, Chapter));
    }
}

// The range from Verse to its nearest partner of B; none when no partner lies in the window.
std::optional<TVerseRange> ProximityRange(const TLXBibleSearchDataStruct &S, const TBooleanArray &B, int32_t Verse)
{
    if (B.GetItemValue(Verse - 1))
        return TVerseRange{Verse, Verse};
    int32_t Lo, Hi;
    ProximityWindow(S, Verse, Lo, Hi);
    int32_t Earlier = 0, Later = 0;
    for (int32_t V = Verse - 1; V >= Lo && Earlier == 0; --V)
        if (B.GetItemValue(V - 1))
            Earlier = V;
    for (int32_t V = Verse + 1; V <= Hi && Later == 0; ++V)
        if (B.GetItemValue(V - 1))
            Later = V;
    if (Earlier == 0 && Later == 0)
        return std::nullopt;
    if (Earlier == 0 || (Later != 0 && Verse - Earlier >= Later - Verse))
        return TVerseRange{Verse, Later};
    return TVerseRange{Earlier, Verse};
}

TVerseList ProximitySearch(TLXBibleSearchDataStruct &S, const TShouldContinueSearch &ShouldContinue)
{
    TLXBibleModule &Bible = *S.Bible;
    S.ProximityMatchList.clear();
    TLXSearchKeysData KeysA, KeysB;
    const TVerseList A = GetVersesMatchingExpression(Bible, S.Text, S.Options, KeysA, S.Ranges, ShouldContinue);
    const TVerseList B =
        GetVersesMatchingExpression(Bible, S.TextSecondary, S.Options, KeysB, S.Ranges, ShouldContinue);
    if (A.empty() || B.empty())
        return {};
    TBooleanArray InB(Bible.NumberOfVerses());
    for (const uint16_t V : B)
        InB.SetItemValue(V - 1, true);
    TBooleanArray Covered(Bible.NumberOfVerses());
    for (const uint16_t V : A) {
        const std::optional<TVerseRange> Range = ProximityRange(S, InB, V);
        if (!Range)
            continue;
        S.ProximityMatchList.push_back(*Range);
        for (int32_t I = Range->First; I <= Range->Last; ++I)
            Covered.SetItemValue(I - 1, true);
    }
    std::vector<TLXSearchKeyNode> &Nodes = S.SearchResultKeysData.SearchNodes;
    Nodes.insert(Nodes.end(), KeysA.SearchNodes.begin(), KeysA.SearchNodes.end());
    Nodes.insert(Nodes.end(), KeysB.SearchNodes.begin(), KeysB.SearchNodes.end());
    return BooleanArrayToVerseList(Covered);
}

TVerseList RegExSearch(TLXBibleSearchDataStruct &S, const TShouldContinueSearch &ShouldContinue)
{
    TMatchStringCounts Matched;
    TVerseList Result =
        GetVersesMatchingRegEx(*S.Bible, S.Text, S.Options, S.SearchResultKeysData, S.Ranges, &Matched, ShouldContinue);
    TRegexMatchStringInfoArray &Info = S.SearchResultKeysData.SearchProperties.StringSearch.RegExMatchStringInfo;
    Info.clear();
    for (const auto &[Text, Count] : Matched)
        Info.push_back({Text, Count});
    return Result;
}

TVerseList Dispatch(TLXBibleSearchDataStruct &S, const TShouldContinueSearch &ShouldContinue)
{
    if (S.Options.Contains(bsoProximity))
        return ProximitySearch(S, ShouldContinue);
    if (S.Options.Contains(bsoCharacterString))
        return GetVersesContainingCharacterString(*S.Bible, S.Text, S.Options, S.SearchResultKeysData, S.Ranges,
                                                  ShouldContinue);
    if (S.Options.Contains(bsoRegEx))
        return RegExSearch(S, ShouldContinue);
    if (S.Evaluate)
        return GetVersesMatchingExpression(*S.Bible, S.Text, S.Options, S.SearchResultKeysData, S.Ranges,
                                           ShouldContinue);
    return GetVersesWithPhrase(*S.Bible, S.Text, S.Options, S.SearchResultKeysData, S.Ranges, ShouldContinue);
}

} // namespace

TVerseList BooleanArrayToVerseList(const TVerseSet &Set)
{
    TVerseList Verses;
    if (!Set)
        return Verses;
    for (int32_t I = 0; I < Set->Count(); ++I)
        if (Set->GetItemValue(I))
            Verses.push_back(uint16_t(I + 1));
    return Verses;
}

TVerseList GetVersesWithPhrase(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                               TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList,
                               const TShouldContinueSearch &ShouldContinue)
{
    const TSearchBounds B = BoundsOf(Bible, VerseRangeList);
    SetPhraseKeys(SearchKeysData, SearchOptions);
    SearchKeysData.GrowNodes();
    TVerseSet Set = SearchPhrase(Bible, Text, SearchOptions, B.First, B.Last, {}, SearchKeysData.SearchNodes.back(),
                                 ShouldContinue);
    return MaskedResult(Bible, std::move(Set), VerseRangeList, B.Mask);
}

TVerseList GetVersesWithPhrase(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                               TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse,
                               const TShouldContinueSearch &ShouldContinue)
{
    SetPhraseKeys(SearchKeysData, SearchOptions);
    SearchKeysData.GrowNodes();
    return BooleanArrayToVerseList(SearchPhrase(Bible, Text, SearchOptions, FirstOrDefault(FirstVerse),
                                                LastOrDefault(Bible, LastVerse), {}, SearchKeysData.SearchNodes.back(),
                                                ShouldContinue));
}

TVerseList GetVersesWithWord(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                             TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList)
{
    return GetVersesWithPhrase(Bible, Text, SearchOptions, SearchKeysData, VerseRangeList, {});
}

TVerseList GetVersesWithWord(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                             TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse)
{
    SetPhraseKeys(SearchKeysData, SearchOptions);
    SearchKeysData.GrowNodes();
    TLXSearchKeyNode &Node = SearchKeysData.SearchNodes.back();
    Node.GrowSequence();
    return BooleanArrayToVerseList(LookupSearchTerm(Bible, Text, SearchOptions, FirstOrDefault(FirstVerse),
                                                    LastOrDefault(Bible, LastVerse), Node.MatchSequence.back()));
}

TVerseList GetVersesMatchingExpression(TLXBibleModule &Bible, const QString &Expression,
                                       TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                       const TVerseRangeList &VerseRangeList,
                                       const TShouldContinueSearch &ShouldContinue)
{
    const TSearchBounds B = BoundsOf(Bible, VerseRangeList);
    SetPhraseKeys(SearchKeysData, SearchOptions);
    TVerseSet Set = EvaluateExpression(Bible, u'(' + Expression + u')', SearchOptions, B.First, B.Last, SearchKeysData,
                                       {}, ShouldContinue);
    return MaskedResult(Bible, std::move(Set), VerseRangeList, B.Mask);
}

TVerseList GetVersesMatchingExpression(TLXBibleModule &Bible, const QString &Expression,
                                       TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                       int32_t FirstVerse, int32_t LastVerse,
                                       const TShouldContinueSearch &ShouldContinue)
{
    SetPhraseKeys(SearchKeysData, SearchOptions);
    return BooleanArrayToVerseList(EvaluateExpression(Bible, u'(' + Expression + u')', SearchOptions,
                                                      FirstOrDefault(FirstVerse), LastOrDefault(Bible, LastVerse),
                                                      SearchKeysData, {}, ShouldContinue));
}

TVerseList RunBibleSearch(TLXBibleSearchDataStruct &SearchData, const TShouldContinueSearch &ShouldContinue)
{
    SearchData.Stopped = false;
    if (SearchData.Bible == nullptr)
        return {};
    if (SearchData.Ranges.empty())
        SearchData.Ranges = {TVerseRange{1, SearchData.Bible->NumberOfVerses()}};
    ResetKeys(SearchData.SearchResultKeysData);
    // Private copies: the request shares no string storage with the caller while it runs.
    SearchData.Text = QString(SearchData.Text.constData(), SearchData.Text.size());
    SearchData.TextSecondary = QString(SearchData.TextSecondary.constData(), SearchData.TextSecondary.size());
    // Remember a stop, whichever thread saw it, so the caller learns that the result is incomplete.
    auto Stopped = std::make_shared<std::atomic<bool>>(false);
    TShouldContinueSearch Watch;
    if (ShouldContinue)
        Watch = [ShouldContinue, Stopped](TLXBibleModule *Sender, bool &Continue) {
            ShouldContinue(Sender, Continue);
            if (!Continue)
                Stopped->store(true);
        };
    TVerseList Result = Dispatch(SearchData, Watch);
    SearchData.Stopped = Stopped->load();
    return Result;
}
