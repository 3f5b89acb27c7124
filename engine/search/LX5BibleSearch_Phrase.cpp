// Phrase search: candidates from the word index, confirmed against verse text in parallel on the search pool.
#include "engine/search/LX5BibleSearch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"

#include <QMutex>
#include <QtConcurrent>

#include <atomic>

namespace {

const QChar AnyNonStopWord(1);

bool IsStopWord(const QString &Word)
{
    const TStopWordList &StopWords = StopWordList();
    return StopWords.Count() > 0 && StopWords.Contains(Word);
}

// Whether some entry of the phrase stands for Strong's numbers; then Strong's tokens of the text are words too.
bool NodeHoldsStrongsNumbers(const TLXSearchKeyNode &Node)
{
    for (const TLXSearchKeyMatchingWords &Entry : Node.MatchSequence)
        if (!Entry.WordList.isEmpty() && IsStrongsToken(Entry.WordList.first()))
            return true;
    return false;
}

bool EntryMatchesWord(const TLXSearchKeyMatchingWords &Entry, const QString &Word)
{
    const QString &First = Entry.WordList.first();
    if (First == u"*")
        return true;
    if (First == AnyNonStopWord && StopWordList().Count() > 0 && !StopWordList().Contains(Word))
        return true;
    return Entry.WordExistsBinSearch(Word);
}

std::vector<int32_t> SetItems(const TBooleanArray &Set)
{
    std::vector<int32_t> Items;
    for (int32_t I = 0; I < Set.Count(); ++I)
        if (Set.GetItemValue(I))
            Items.push_back(I);
    return Items;
}

bool VerseHoldsPhrase(TLXBibleModule &Bible, const TLXSearchKeyNode &Node, TLXBibleSearchOptions Options, int32_t Verse)
{
    const bool SkipStopWords = Options.Contains(bsoPhraseSkipStopWords);
    const bool WithStrongs = Node.ContainsStrongsInNode;
    if (Options.Contains(bsoWordsOfChristOnly)) {
        const QString Red =
            ExtractWordsOfChrist(Bible.GetVerseText(Verse, false, false, true, WithStrongs, false, false));
        return !Red.isEmpty() && TextMatchesPhraseNode(Red, WordSeparatorChars, Node, false, false, SkipStopWords);
    }
    if (TextMatchesPhraseNode(Bible.GetVerseText(Verse, false, false, false, WithStrongs), WordSeparatorChars, Node,
                              false, false, SkipStopWords))
        return true;
    return Options.Contains(bsoIncludeFootnotes) && Bible.HasFootnotes() &&
           TextMatchesPhraseNode(Bible.GetVerseText(Verse, false, true, false, WithStrongs), WordSeparatorChars, Node,
                                 false, false, SkipStopWords);
}

} // namespace

bool SearchMayContinue(const TShouldContinueSearch &ShouldContinue, TLXBibleModule &Bible)
{
    if (!ShouldContinue)
        return true;
    bool Continue = true;
    ShouldContinue(&Bible, Continue);
    return Continue;
}

bool StrongsAttachmentMatches(const QStringList &Words, int At, const QStringList &Terms, int &FirstStrongs,
                              int &LastStrongs)
{
    int Start = At + 1;
    while (Start < Words.size() && !IsStrongsToken(Words[Start]))
        ++Start;
    if (Start >= Words.size())
        return false;
    int End = Start;
    while (End + 1 < Words.size() && IsStrongsToken(Words[End + 1]))
        ++End;
    bool Any = false, Negate = false, Quoted = false;
    int T = 0;
    for (; T < Terms.size(); ++T) {
        if (Terms[T] == u"*")
            Any = true;
        else if (Terms[T] == u"!")
            Negate = true;
        else if (Terms[T] == u"\"")
            Quoted = true;
        else
            break;
    }
    if (Any && Negate)
        return false;
    if (Any) {
        FirstStrongs = Start;
        LastStrongs = End;
        return true;
    }
    QStringList Numbers;
    for (; T < Terms.size(); ++T)
        if (Terms[T] != u"\"")
            Numbers.append(Terms[T]);
    if (Numbers.isEmpty())
        return false;
    bool Result;
    if (Quoted) {
        Result = Negate;
        if (Numbers.size() == End - Start + 1) {
            Result = !Negate;
            for (int I = 0; I < Numbers.size(); ++I)
                if (Numbers[I] != Words[Start + I]) {
                    Result = Negate;
                    break;
                }
        }
    } else {
        bool Found = false;
        for (int I = Start; I <= End && !Found; ++I)
            Found = Numbers.contains(Words[I]);
        Result = Found != Negate;
    }
    if (Result) {
        FirstStrongs = Start;
        LastStrongs = End;
    }
    return Result;
}

bool MatchPhraseNodeAt(const QStringList &Words, int At, bool SkipStrongsTokens, const TLXSearchKeyNode &Node,
                       bool SkipStopWords, int TermIndex, int &FirstStrongs, int &LastStrongs, int &LastWord)
{
    FirstStrongs = -1;
    LastStrongs = -1;
    const bool StrongsWords = SkipStrongsTokens && NodeHoldsStrongsNumbers(Node);
    // Passing over words is a loop, so long runs of skipped words cost no stack.
    while (true) {
        if (At >= Words.size() || TermIndex >= Node.Count())
            return false;
        const TLXSearchKeyMatchingWords &Entry = Node.MatchSequence[size_t(TermIndex)];
        if (Entry.WordList.isEmpty())
            return false;
        const QString &W = Words[At];
        if (EntryMatchesWord(Entry, W))
            break;
        if ((SkipStopWords && TermIndex > 0 && IsStopWord(W)) ||
            (SkipStrongsTokens && !StrongsWords && IsStrongsToken(W))) {
            ++At;
            continue;
        }
        return false;
    }
    if (TermIndex == Node.Count() - 1) {
        LastWord = At;
        if (Node.TranslatedFrom.isEmpty())
            return true;
        return StrongsAttachmentMatches(Words, At, Node.TranslatedFrom, FirstStrongs, LastStrongs);
    }
    return MatchPhraseNodeAt(Words, At + 1, SkipStrongsTokens, Node, SkipStopWords, TermIndex + 1, FirstStrongs,
                             LastStrongs, LastWord);
}

bool TextMatchesPhraseNode(const QString &Text, const TCharSet &Separators, const TLXSearchKeyNode &Node,
                           bool SkipStrongs, bool HTMLMode, bool SkipStopWords)
{
    if (Node.Count() == 0)
        return false;
    TLXParsedStringLocations Locations;
    QStringList Words;
    SplitIntoWords(Locations, Text, Separators, Words, SkipStrongs, HTMLMode, false);
    int FirstStrongs, LastStrongs, LastWord;
    for (int Start = int(Words.size()) - Node.Count(); Start >= 0; --Start)
        if (MatchPhraseNodeAt(Words, Start, !SkipStrongs, Node, SkipStopWords, 0, FirstStrongs, LastStrongs, LastWord))
            return true;
    return false;
}

bool ExcludeNonValidMatches(TLXBibleModule &Bible, const TLXSearchKeyNode &Node, TLXBibleSearchOptions Options,
                            TBooleanArray &Candidates, const TShouldContinueSearch &ShouldContinue)
{
    const std::vector<int32_t> Items = SetItems(Candidates);
    if (Items.empty())
        return true;
    QMutex CandidatesLock;
    std::atomic<bool> Stopped{false};
    const auto Clear = [&](int32_t Item) {
        QMutexLocker Lock(&CandidatesLock);
        Candidates.SetItemValue(Item, false);
    };
    QtConcurrent::blockingMap(&SearchThreadPool(), Items, [&](int32_t Item) {
        // A verse is kept only when its text was read and holds the phrase; stopped or failed tasks confirm nothing.
        if (Stopped.load() || !SearchMayContinue(ShouldContinue, Bible)) {
            Stopped.store(true);
            Clear(Item);
            return;
        }
        try {
            if (!VerseHoldsPhrase(Bible, Node, Options, Item + 1))
                Clear(Item);
        } catch (const std::exception &E) {
            qWarning("Phrase search: verse %d could not be checked: %s", Item + 1, E.what());
            Clear(Item);
        } catch (...) {
            qWarning("Phrase search: verse %d could not be checked", Item + 1);
            Clear(Item);
        }
    });
    return !Stopped.load();
}

TVerseSet SearchPhrase(TLXBibleModule &Bible, const QString &Phrase, TLXBibleSearchOptions Options, int32_t FirstVerse,
                       int32_t LastVerse, const QStringList &StrongsTerms, TLXSearchKeyNode &Node,
                       const TShouldContinueSearch &ShouldContinue)
{
    TLXParsedStringLocations Locations;
    QStringList Words;
    SplitIntoWords(Locations, Phrase, QueryWordSeparatorChars, Words, false, false, false);
    if (Words.isEmpty())
        return std::nullopt;
    Node.ContainsStrongsInNode =
        !StrongsTerms.isEmpty() || std::any_of(Words.begin(), Words.end(), [](auto &W) { return IsStrongsToken(W); });
    if (Words.size() == 1 && !Options.Contains(bsoWordsOfChristOnly) && StrongsTerms.isEmpty()) {
        Node.GrowSequence();
        return LookupSearchTerm(Bible, Words.first(), Options, FirstVerse, LastVerse, Node.MatchSequence.back());
    }
    TVerseSet Result;
    for (const QString &Word : Words) {
        if (!SearchMayContinue(ShouldContinue, Bible))
            return TBooleanArray(Bible.NumberOfVerses()); // nothing confirmed yet
        Node.GrowSequence();
        const TBooleanArray Set =
            LookupSearchTerm(Bible, Word, Options, FirstVerse, LastVerse, Node.MatchSequence.back());
        if (Result)
            Result->AndMask(&Set);
        else
            Result = Set;
    }
    if (!StrongsTerms.isEmpty()) {
        Node.TranslatedFrom = StrongsTerms;
        const bool NumbersOnly = std::none_of(StrongsTerms.begin(), StrongsTerms.end(),
                                              [](const QString &T) { return T == u"*" || T == u"!" || T == u"\""; });
        if (NumbersOnly) {
            TBooleanArray Tagged(Bible.NumberOfVerses());
            TLXSearchKeyMatchingWords Unused;
            for (const QString &Term : StrongsTerms) {
                const TBooleanArray Set = LookupSearchTerm(Bible, Term, {}, FirstVerse, LastVerse, Unused);
                Tagged.OrMask(&Set);
            }
            Result->AndMask(&Tagged);
        }
    }
    ExcludeNonValidMatches(Bible, Node, Options, *Result, ShouldContinue);
    return Result;
}
