// Close words by spelling and phrase suggestions from the Bible text.
#include "engine/search/LX5BibleSuggestions.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/ujwStrcomp.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

struct TScoredWord
{
    QString Word;
    double Score = 0;
};

TLXBibleSearchOptions PhraseSuggestionOptions(TLXBibleModule &Bible, bool Loose)
{
    if (!Loose)
        return {};
    if (Bible.NonEnglish())
        return {bsoFuzzy};
    return {bsoFuzzy, bsoStemming, bsoPhraseSkipStopWords};
}

QString PhraseSuggestionSearchText(const QString &aText, int ExpandWords, bool PartialLastWord)
{
    QString Text = aText;
    if (PartialLastWord)
        Text += u'*';
    for (int I = 0; I < ExpandWords; ++I)
        Text += QStringLiteral(" ") + QChar(1);
    return Text;
}

void SortByCountThenLength(TLXSuggestionList &List)
{
    std::stable_sort(List.begin(), List.end(), [](const TLXSuggestionItem &A, const TLXSuggestionItem &B) {
        if (A.Count != B.Count)
            return A.Count > B.Count;
        if (A.Text.size() != B.Text.size())
            return A.Text.size() < B.Text.size();
        return A.Text < B.Text;
    });
}

} // namespace

void GetCloseWords(TLXBibleModule &Bible, const QString &aText, TLXSuggestionListPtr &NewSuggestionList, int MaxCount)
{
    auto List = std::make_unique<TLXSuggestionList>();
    if (!aText.isEmpty()) {
        const QString Text = AnsiLowerCase(aText);
        TjwStrComp2k Comparator;
        Comparator.SetConvertUpper(false);
        Comparator.SetString1(Text);
        std::vector<TScoredWord> Candidates;
        const TLXWordListPtr Words = Bible.WordList();
        for (const QString &Word : *Words) {
            double Score = 1.0;
            if (Word != Text) {
                Comparator.SetString2(Word);
                Score = Comparator.Match();
            }
            if (Score > CloseWordThreshold)
                Candidates.push_back({Word, Score});
        }
        std::sort(Candidates.begin(), Candidates.end(), [](const TScoredWord &A, const TScoredWord &B) {
            if (A.Score != B.Score)
                return A.Score > B.Score;
            return A.Word < B.Word;
        });
        const size_t Keep = std::min(Candidates.size(), size_t(std::max(MaxCount, 0)));
        for (size_t I = 0; I < Keep; ++I)
            List->push_back({Candidates[I].Word, 0});
    }
    NewSuggestionList = std::move(List);
}

void GetPhraseSuggestions(TLXBibleModule &Bible, const QString &aText, TLXSuggestionListPtr &NewSuggestionList,
                          int ExpandWords, int LimitCount, bool Loose, bool PartialLastWord,
                          const TShouldContinueSearch &ShouldContinue)
{
    TLXSearchKeysData Keys;
    const TVerseList Verses =
        GetVersesWithPhrase(Bible, PhraseSuggestionSearchText(aText, ExpandWords, PartialLastWord),
                            PhraseSuggestionOptions(Bible, Loose), Keys, TVerseRangeList{}, ShouldContinue);
    TMatchedWordList Matched(false);
    for (const int32_t Verse : Verses) {
        if (!SearchMayContinue(ShouldContinue, Bible))
            break;
        QString Text = Bible.GetVerseText(Verse);
        HighlightSearchMatches(Text, WordSeparatorChars, Keys, QString(), QString(), nullptr, true, false, false, false,
                               &Matched, false, false, -1, false);
    }
    auto List = std::make_unique<TLXSuggestionList>();
    const QStringList Items = Matched.Items();
    List->reserve(size_t(Items.size()));
    for (const QString &Item : Items)
        List->push_back({Item, Matched.Counter(Item)});
    if (LimitCount > 0) {
        SortByCountThenLength(*List);
        if (List->size() > size_t(LimitCount))
            List->resize(size_t(LimitCount));
    }
    NewSuggestionList = std::move(List);
}

void SearchSuggestions(TLXBibleModule &Bible, const QString &aText, TLXSuggestionListPtr &NewSuggestionList,
                       int ExpandWords, int MaxResults, bool LoosePhrase, const TShouldContinueSearch &ShouldContinue)
{
    TLXParsedStringLocations Locations;
    QStringList Words;
    SplitIntoWords(Locations, aText, QueryWordSeparatorChars + SearchOperatorChars + TermModifierChars, Words, false,
                   false, false);
    if (Words.size() == 1 && ExpandWords <= 0)
        GetCloseWords(Bible, Words.front(), NewSuggestionList, MaxResults);
    else if (Words.size() >= 2)
        GetPhraseSuggestions(Bible, Words.join(u' '), NewSuggestionList, ExpandWords, MaxResults, LoosePhrase, false,
                             ShouldContinue);
}
