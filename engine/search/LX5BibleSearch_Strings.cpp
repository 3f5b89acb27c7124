// Character-string and regular-expression searches that read the verse text of every searched verse.
#include "engine/search/LX5BibleSearch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

namespace {

// The verse text both searches look at; empty when the verse is to be skipped.
QString SearchableVerseText(TLXBibleModule &Bible, int32_t Verse, TLXBibleSearchOptions Options, bool StripPScripts)
{
    if (!Bible.HasVerse(Verse))
        return {};
    const bool RedOnly = Options.Contains(bsoWordsOfChristOnly);
    QString Text = Bible.GetVerseText(Verse, false, false, RedOnly, false, Bible.ShowStrongs(), StripPScripts);
    if (RedOnly)
        Text = ExtractWordsOfChrist(Text);
    Text = Trim(Text);
    Text.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    if (!Options.Contains(bsoKeepBrackets))
        Text.remove(u'[').remove(u']');
    return Text;
}

void SetStringSearchKeys(TLXSearchKeysData &Keys, TLXBibleSearchOptions Options, bool StripPScripts)
{
    Keys.SearchProperties.IncludeFootnotes = false;
    Keys.SearchProperties.PhraseSkipStopWords = false;
    TStringSearchProperties &S = Keys.SearchProperties.StringSearch;
    S.CaseSensitive = Options.Contains(bsoCaseSensitive);
    S.KeepBrackets = Options.Contains(bsoKeepBrackets);
    S.RedWordsOnly = Options.Contains(bsoWordsOfChristOnly);
    S.StripPScripts = StripPScripts;
}

TVerseRangeList ClampedRange(const TLXBibleModule &Bible, int32_t FirstVerse, int32_t LastVerse)
{
    if (LastVerse <= 0 || LastVerse > Bible.NumberOfVerses())
        LastVerse = Bible.NumberOfVerses();
    return {TVerseRange{std::max(FirstVerse, 1), LastVerse}};
}

void CountHit(TLXSearchKeysData &Keys, TBooleanArray &Found, int32_t Verse, int32_t Count)
{
    Found.SetItemValue(Verse - 1, true);
    if (Verse - 1 < int32_t(Keys.SearchProperties.VerseMatchCounts.size()))
        Keys.SearchProperties.VerseMatchCounts[size_t(Verse - 1)] = Count;
    Keys.SearchProperties.MatchCount += Count;
}

int32_t CountOccurrences(const QString &Text, const QString &Wanted)
{
    int32_t Count = 0;
    for (qsizetype At = Text.indexOf(Wanted); At >= 0; At = Text.indexOf(Wanted, At + Wanted.size()))
        ++Count;
    return Count;
}

// Calls Search for every verse of every range until ShouldContinue stops it.
template <typename TSearchVerse>
TVerseList SearchRanges(TLXBibleModule &Bible, const TVerseRangeList &Ranges,
                        const TShouldContinueSearch &ShouldContinue, TSearchVerse Search)
{
    TBooleanArray Found(Bible.NumberOfVerses());
    for (const TVerseRange &Range : Ranges)
        for (int32_t V = std::max(Range.First, 1); V <= std::min(Range.Last, Bible.NumberOfVerses()); ++V) {
            if (!SearchMayContinue(ShouldContinue, Bible))
                return BooleanArrayToVerseList(Found);
            Search(V, Found);
        }
    return BooleanArrayToVerseList(Found);
}

int32_t CountRegExMatches(TPerlRegEx &RegEx, const QString &Text, bool CaseSensitive,
                          TMatchStringCounts *MatchStringList)
{
    RegEx.SetSubject(Text.toUtf8());
    int32_t Count = 0;
    for (bool Found = RegEx.Match(); Found; Found = RegEx.MatchAgain()) {
        ++Count;
        if (MatchStringList != nullptr) {
            const QString Matched = QString::fromUtf8(RegEx.MatchedText());
            ++(*MatchStringList)[CaseSensitive ? Matched : AnsiLowerCase(Matched)];
        }
    }
    if (RegEx.LimitReached())
        throw EBibleSearchError(
            QStringLiteral("The regular expression needs too much work to search this text. Please simplify it."));
    return Count;
}

} // namespace

TVerseList GetVersesContainingCharacterString(TLXBibleModule &Bible, const QString &CharacterString,
                                              TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                              const TVerseRangeList &VerseRangeList,
                                              const TShouldContinueSearch &ShouldContinue)
{
    const bool CaseSensitive = SearchOptions.Contains(bsoCaseSensitive);
    const QString Wanted = CaseSensitive ? CharacterString : AnsiLowerCase(CharacterString);
    SetStringSearchKeys(SearchKeysData, SearchOptions, false);
    SearchKeysData.SearchProperties.StringSearch.CharacterString = Wanted;
    if (Wanted.isEmpty())
        return {};
    return SearchRanges(Bible, VerseRangeList, ShouldContinue, [&](int32_t V, TBooleanArray &Found) {
        const QString Text = SearchableVerseText(Bible, V, SearchOptions, false);
        const int32_t Count = CountOccurrences(CaseSensitive ? Text : AnsiLowerCase(Text), Wanted);
        if (Count > 0)
            CountHit(SearchKeysData, Found, V, Count);
    });
}

TVerseList GetVersesContainingCharacterString(TLXBibleModule &Bible, const QString &CharacterString,
                                              TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                              int32_t FirstVerse, int32_t LastVerse,
                                              const TShouldContinueSearch &ShouldContinue)
{
    return GetVersesContainingCharacterString(Bible, CharacterString, SearchOptions, SearchKeysData,
                                              ClampedRange(Bible, FirstVerse, LastVerse), ShouldContinue);
}

TVerseList GetVersesMatchingRegEx(TLXBibleModule &Bible, const QString &RegEx, TLXBibleSearchOptions SearchOptions,
                                  TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList,
                                  TMatchStringCounts *MatchStringList, const TShouldContinueSearch &ShouldContinue)
{
    const bool CaseSensitive = SearchOptions.Contains(bsoCaseSensitive);
    const bool StripPScripts = SearchOptions.Contains(bsoRegExRemovePScripts);
    SetStringSearchKeys(SearchKeysData, SearchOptions, StripPScripts);
    SearchKeysData.SearchProperties.StringSearch.RegEx = RegEx;
    TPerlRegEx Pattern(RegEx.toUtf8(), !CaseSensitive);
    return SearchRanges(Bible, VerseRangeList, ShouldContinue, [&](int32_t V, TBooleanArray &Found) {
        const QString Text = SearchableVerseText(Bible, V, SearchOptions, StripPScripts);
        if (Text.isEmpty())
            return;
        const int32_t Count = CountRegExMatches(Pattern, Text, CaseSensitive, MatchStringList);
        if (Count > 0)
            CountHit(SearchKeysData, Found, V, Count);
    });
}

TVerseList GetVersesMatchingRegEx(TLXBibleModule &Bible, const QString &RegEx, TLXBibleSearchOptions SearchOptions,
                                  TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse,
                                  TMatchStringCounts *MatchStringList, const TShouldContinueSearch &ShouldContinue)
{
    return GetVersesMatchingRegEx(Bible, RegEx, SearchOptions, SearchKeysData,
                                  ClampedRange(Bible, FirstVerse, LastVerse), MatchStringList, ShouldContinue);
}
