// Character-string and regular-expression searches that read the verse text of every searched verse.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

namespace {

// The verse text both searches look at; empty when the verse is to be skipped.
QString SearchableVerseText(const TLXBibleModule &bible, int32_t verse, TLXBibleSearchOptions options,
                            bool stripPScripts)
{
    if (!bible.HasVerse(verse))
        return {};
    const bool redOnly = options.Contains(bsoWordsOfChristOnly);
    QString text = bible.GetVerseText(verse, false, false, redOnly, false, bible.ShowStrongs(), stripPScripts);
    if (redOnly)
        text = ExtractWordsOfChrist(text);
    text = Trim(text);
    text.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    if (!options.Contains(bsoKeepBrackets))
        text.remove(u'[').remove(u']');
    return text;
}

void SetStringSearchKeys(TLXSearchKeysData &keys, TLXBibleSearchOptions options, bool stripPScripts)
{
    keys.SearchProperties.IncludeFootnotes = false;
    keys.SearchProperties.PhraseSkipStopWords = false;
    TStringSearchProperties &s = keys.SearchProperties.StringSearch;
    s.CaseSensitive = options.Contains(bsoCaseSensitive);
    s.KeepBrackets = options.Contains(bsoKeepBrackets);
    s.RedWordsOnly = options.Contains(bsoWordsOfChristOnly);
    s.StripPScripts = stripPScripts;
}

TVerseRangeList ClampedRange(const TLXBibleModule &bible, int32_t firstVerse, int32_t lastVerse)
{
    if (lastVerse <= 0 || lastVerse > bible.NumberOfVerses())
        lastVerse = bible.NumberOfVerses();
    return {TVerseRange{std::max(firstVerse, 1), lastVerse}};
}

void CountHit(TLXSearchKeysData &keys, TBooleanArray &found, int32_t verse, int32_t count)
{
    found.SetItemValue(verse - 1, true);
    if (verse - 1 < int32_t(keys.SearchProperties.VerseMatchCounts.size()))
        keys.SearchProperties.VerseMatchCounts[size_t(verse - 1)] = count;
    keys.SearchProperties.MatchCount += count;
}

int32_t CountOccurrences(const QString &text, const QString &wanted)
{
    int32_t count = 0;
    for (qsizetype at = text.indexOf(wanted); at >= 0; at = text.indexOf(wanted, at + wanted.size()))
        ++count;
    return count;
}

// Calls search for every verse of every range until shouldContinue stops it.
template <typename TSearchVerse>
TVerseList SearchRanges(const TLXBibleModule &bible, const TVerseRangeList &ranges,
                        const TShouldContinueSearch &shouldContinue, TSearchVerse search)
{
    TBooleanArray found(bible.NumberOfVerses());
    for (const TVerseRange &range : ranges)
        for (int32_t v = std::max(range.First, 1); v <= std::min(range.Last, bible.NumberOfVerses()); ++v) {
            if (!SearchMayContinue(shouldContinue, bible))
                return BooleanArrayToVerseList(found);
            search(v, found);
        }
    return BooleanArrayToVerseList(found);
}

int32_t CountRegExMatches(TPerlRegEx &regEx, const QString &text, bool caseSensitive,
                          TMatchStringCounts *matchStringList)
{
    regEx.SetSubject(text.toUtf8());
    int32_t count = 0;
    for (bool found = regEx.Match(); found; found = regEx.MatchAgain()) {
        ++count;
        if (matchStringList != nullptr) {
            const QString matched = QString::fromUtf8(regEx.MatchedText());
            ++(*matchStringList)[caseSensitive ? matched : AnsiLowerCase(matched)];
        }
    }
    if (regEx.LimitReached())
        throw EBibleSearchError(
            QStringLiteral("The regular expression needs too much work to search this text. Please simplify it."));
    return count;
}

} // namespace

TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              const TVerseRangeList &verseRangeList,
                                              const TShouldContinueSearch &shouldContinue)
{
    const bool caseSensitive = searchOptions.Contains(bsoCaseSensitive);
    const QString wanted = caseSensitive ? characterString : AnsiLowerCase(characterString);
    SetStringSearchKeys(searchKeysData, searchOptions, false);
    searchKeysData.SearchProperties.StringSearch.CharacterString = wanted;
    if (wanted.isEmpty())
        return {};
    return SearchRanges(bible, verseRangeList, shouldContinue, [&](int32_t v, TBooleanArray &found) {
        const QString text = SearchableVerseText(bible, v, searchOptions, false);
        const int32_t count = CountOccurrences(caseSensitive ? text : AnsiLowerCase(text), wanted);
        if (count > 0)
            CountHit(searchKeysData, found, v, count);
    });
}

TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              int32_t firstVerse, int32_t lastVerse,
                                              const TShouldContinueSearch &shouldContinue)
{
    return GetVersesContainingCharacterString(bible, characterString, searchOptions, searchKeysData,
                                              ClampedRange(bible, firstVerse, lastVerse), shouldContinue);
}

TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  const TVerseRangeList &verseRangeList, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue)
{
    const bool caseSensitive = searchOptions.Contains(bsoCaseSensitive);
    const bool stripPScripts = searchOptions.Contains(bsoRegExRemovePScripts);
    SetStringSearchKeys(searchKeysData, searchOptions, stripPScripts);
    searchKeysData.SearchProperties.StringSearch.RegEx = regEx;
    TPerlRegEx pattern(regEx.toUtf8(), !caseSensitive);
    return SearchRanges(bible, verseRangeList, shouldContinue, [&](int32_t v, TBooleanArray &found) {
        const QString text = SearchableVerseText(bible, v, searchOptions, stripPScripts);
        if (text.isEmpty())
            return;
        const int32_t count = CountRegExMatches(pattern, text, caseSensitive, matchStringList);
        if (count > 0)
            CountHit(searchKeysData, found, v, count);
    });
}

TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  int32_t firstVerse, int32_t lastVerse, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue)
{
    return GetVersesMatchingRegEx(bible, regEx, searchOptions, searchKeysData,
                                  ClampedRange(bible, firstVerse, lastVerse), matchStringList, shouldContinue);
}
