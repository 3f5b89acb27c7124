// Close words by spelling and phrase suggestions from the Bible text.
#include "engine/search/LX5BibleSuggestions.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearchInternal.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/ujwStrcomp.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

struct TScoredWord
{
    QString Word;
    double Score = 0;
};

// Stems come from the Porter algorithm, which is made for English endings, so outside English a
// loose search relies on similar spelling alone.
TLXBibleSearchOptions PhraseSuggestionOptions(const TLXBibleModule &bible, bool loose)
{
    if (!loose)
        return {};
    if (bible.NonEnglish())
        return {bsoFuzzy};
    return {bsoFuzzy, bsoStemming, bsoPhraseSkipStopWords};
}

// Builds the query from the typed text. "in the be" with partialLastWord and expandWords 2 becomes
// "in the be*" followed by two separate words, each the character with code 1.
QString PhraseSuggestionSearchText(const QString &aText, int expandWords, bool partialLastWord)
{
    QString text = aText;
    // The asterisk has to be added before the extra words, so that it belongs to the last typed
    // word.
    if (partialLastWord)
        text += u'*';
    for (int i = 0; i < expandWords; ++i)
        text += QStringLiteral(" ") + QChar(1);
    return text;
}

// The final comparison by text settles ties between different items of equal count and length, so
// cutting the list afterwards keeps the same items each time.
void SortByCountThenLength(TLXSuggestionList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const TLXSuggestionItem &a, const TLXSuggestionItem &b) {
        if (a.Count != b.Count)
            return a.Count > b.Count;
        if (a.Text.size() != b.Text.size())
            return a.Text.size() < b.Text.size();
        return a.Text < b.Text;
    });
}

} // namespace

void GetCloseWords(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                   int maxCount)
{
    auto list = std::make_unique<TLXSuggestionList>();
    if (!aText.isEmpty()) {
        const QString text = AnsiLowerCase(aText);
        TjwStrComp2k comparator;
        // The typed text is already lower case, so the comparator need not convert; the listed
        // words are compared as they stand.
        comparator.SetConvertUpper(false);
        comparator.SetString1(text);
        std::vector<TScoredWord> candidates;
        const TLXWordListPtr words = bible.WordList();
        for (const QString &word : *words) {
            // An equal word gets the top score without running the comparator.
            double score = 1.0;
            if (word != text) {
                comparator.SetString2(word);
                score = comparator.Match();
            }
            if (score > CloseWordThreshold)
                candidates.push_back({word, score});
        }
        // The second key is needed because std::sort does not keep the order of equal elements.
        std::sort(candidates.begin(), candidates.end(), [](const TScoredWord &a, const TScoredWord &b) {
            if (a.Score != b.Score)
                return a.Score > b.Score;
            return a.Word < b.Word;
        });
        // A negative maxCount is raised to 0 first; converted directly to size_t it would become a
        // huge limit.
        const size_t keep = std::min(candidates.size(), size_t(std::max(maxCount, 0)));
        for (size_t i = 0; i < keep; ++i)
            list->push_back({candidates[i].Word, 0});
    }
    newSuggestionList = std::move(list);
}

void GetPhraseSuggestions(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                          int expandWords, int limitCount, bool loose, bool partialLastWord,
                          const TShouldContinueSearch &shouldContinue)
{
    // Filled by the phrase search below and then used to find the matching passages in each verse
    // text.
    TLXSearchKeysData keys;
    const TVerseList verses =
        GetVersesWithPhrase(bible, PhraseSuggestionSearchText(aText, expandWords, partialLastWord),
                            PhraseSuggestionOptions(bible, loose), keys, TVerseRangeList{}, shouldContinue);
    TMatchedWordList matched(false);
    for (const int32_t verse : verses) {
        // Stopping leaves the loop but not the function, so what was collected so far is still
        // turned into a list.
        if (!SearchMayContinue(shouldContinue, bible))
            break;
        QString text;
        try {
            text = bible.GetVerseText(verse);
        } catch (const EDamagedData &) {
            continue; // a verse that cannot be read suggests nothing
        }
        // The call is made for what it collects in matched. The two marker strings are empty, and
        // the local text is dropped at the end of each round.
        HighlightSearchMatches(text, WordSeparatorChars, keys, QString(), QString(), nullptr, true, false, false, false,
                               &matched, false, false, -1, false);
    }
    auto list = std::make_unique<TLXSuggestionList>();
    const QStringList items = matched.Items();
    list->reserve(size_t(items.size()));
    for (const QString &item : items)
        list->push_back({item, matched.Counter(item)});
    // Without a limit the items stay in the order in which matched returned them.
    if (limitCount > 0) {
        SortByCountThenLength(*list);
        // The size is checked first because resize on a shorter list would pad it with empty
        // suggestions.
        if (list->size() > size_t(limitCount))
            list->resize(size_t(limitCount));
    }
    newSuggestionList = std::move(list);
}

void SearchSuggestions(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                       int expandWords, int maxResults, bool loosePhrase, const TShouldContinueSearch &shouldContinue)
{
    TLXParsedStringLocations locations;
    QStringList words;
    // Operators and term modifiers act as separators here, so just the bare words go on to the
    // suggestions.
    SplitIntoWords(locations, aText, QueryWordSeparatorChars + SearchOperatorChars + TermModifierChars, words, false,
                   false, false);
    // One word with expandWords above 0 fits neither branch, so the caller's list stays as it was.
    if (words.size() == 1 && expandWords <= 0)
        GetCloseWords(bible, words.front(), newSuggestionList, maxResults);
    else if (words.size() >= 2)
        GetPhraseSuggestions(bible, words.join(u' '), newSuggestionList, expandWords, maxResults, loosePhrase, false,
                             shouldContinue);
}
