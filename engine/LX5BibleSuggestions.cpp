// Close words by spelling and phrase suggestions from the Bible text.
#include "engine/LX5BibleSuggestions.h"

#include "engine/LX5Bible.h"
#include "engine/LX5BibleSearch.h"
#include "engine/LXParseWords.h"
#include "engine/ujwStrcomp.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <map>

namespace {

// A word of the Bible's word list with its likeness to the typed word, kept together so that
// GetCloseWords can sort by score before it drops the score from the result.
struct TScoredWord
{
    QString Word;
    // 1.0 is given to the typed word itself without a comparison.
    double Score = 0;
};

// A strict search uses the default options. A loose one is fuzzy, and stemming and stop-word
// skipping are added unless the Bible is non-English.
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
    // The star has to come before the expansion words so that it attaches to the last typed word:
    // "in the beg" becomes "in the beg*".
    if (PartialLastWord)
        Text += u'*';
    // Each expansion adds a blank and a one-character word U+0001, so the phrase gets ExpandWords
    // more words; zero or a negative number adds none.
    for (int I = 0; I < ExpandWords; ++I)
        Text += QStringLiteral(" ") + QChar(1);
    return Text;
}

// Counts, per lower-cased word sequence, the matches of the key nodes in one plain verse text. Matches of one
// node are taken from the end of the text backwards and never overlap.
void CollectMatchedSequences(const QString &Text, const TLXSearchKeysData &Keys, std::map<QString, int32_t> &Counts)
{
    const QStringList Words = SplitIntoWords(Text, true);
    for (const TLXSearchKeyNode &Node : Keys.SearchNodes) {
        // A node with a count of 0 would leave Start unchanged after a match, and the loop below
        // would not end.
        if (Node.Count() == 0 || Node.MatchSequence.front().Count() == 0)
            continue;
        // The last position where the node's words still fit. With 10 words and a 3-word node this
        // is 7; a text shorter than the node gives a negative start and no pass.
        int Start = int(Words.size()) - Node.Count();
        while (Start >= 0) {
            int FirstStrongs = -1, LastStrongs = -1, LastWord = -1;
            if (!MatchPhraseNodeAt(Words, Start, false, Node, Keys.SearchProperties.PhraseSkipStopWords, 0,
                                   FirstStrongs, LastStrongs, LastWord)) {
                --Start;
                continue;
            }
            // The end comes from LastWord as the match reports it, not from the node's length.
            // Lower-casing makes "In the" and "in the" share one count.
            ++Counts[AnsiLowerCase(Words.mid(Start, LastWord - Start + 1).join(u' '))];
            // After a match at 7 a 3-word node goes on at 4, while a miss only moves from 7 to 6.
            Start -= Node.Count();
        }
    }
}

// Higher counts come first, then shorter texts, then alphabetical order. Counts of 5, 3 and 3 with
// lengths 9, 12 and 7 come out as 5, then 3 with length 7, then 3 with length 12.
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

// Scores every word of the Bible's list against the lower-cased text and keeps the best MaxCount.
// An empty text still replaces the caller's list, with an empty one.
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
        // Equal scores fall back to alphabetical order, so the cut below picks the same words each
        // time.
        std::sort(Candidates.begin(), Candidates.end(), [](const TScoredWord &A, const TScoredWord &B) {
            if (A.Score != B.Score)
                return A.Score > B.Score;
            return A.Word < B.Word;
        });
        // A negative MaxCount is raised to 0 first, because converted directly to size_t it would
        // become huge and keep every candidate.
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
    std::map<QString, int32_t> Counts;
    for (const int32_t Verse : Verses) {
        // Asked before each verse; when the search is told to stop, the sequences counted so far
        // are still delivered.
        if (!SearchMayContinue(ShouldContinue, Bible))
            break;
        CollectMatchedSequences(Bible.GetVerseText(Verse), Keys, Counts);
    }
    auto List = std::make_unique<TLXSuggestionList>();
    List->reserve(Counts.size());
    for (const auto &[Text, Count] : Counts)
        List->push_back({Text, Count});
    // Without a positive limit the list stays complete and in the map's text order; only a limited
    // list is ranked, which must happen before the cut.
    if (LimitCount > 0) {
        SortByCountThenLength(*List);
        if (List->size() > size_t(LimitCount))
            List->resize(size_t(LimitCount));
    }
    NewSuggestionList = std::move(List);
}

// One word without expansion looks for close spellings, two or more words look for phrases. In the
// remaining cases, no word or one word with expansion, NewSuggestionList keeps what the caller
// passed in.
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
