// Looking up one query term in a module's word index with its modifiers, and counting the verses of a word.
#include "engine/search/LX5BibleSearch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"
#include "platform/SysUtils.h"

#include <QMutex>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Similar spelling needs at least this strcmp95 score.
constexpr double FuzzyThreshold = 0.93;

enum class TTermMatchKind { Exact, StartsWith, EndsWith, Contains, Wildcard };

struct TPreparedTerm
{
    QString Text;
    TTermMatchKind Kind = TTermMatchKind::Exact;
    bool Fuzzy = false;
    bool Stem = false;
    bool CaseSensitive = false;
    bool HebConsonants = false;
    QString StemText;
    std::unique_ptr<TjwStrComp2k> Comparator;
};

TTermMatchKind KindOfTerm(QString &T, bool SubString)
{
    TTermMatchKind Kind = TTermMatchKind::Exact;
    if (T.contains(u'?') || (T.size() >= 3 && QStringView(T).mid(1, T.size() - 2).contains(u'*')))
        Kind = TTermMatchKind::Wildcard;
    else if (T.size() >= 2 && T.startsWith(u'*') && T.endsWith(u'*'))
        Kind = TTermMatchKind::Contains;
    else if (T.startsWith(u'*'))
        Kind = TTermMatchKind::EndsWith;
    else if (T.endsWith(u'*'))
        Kind = TTermMatchKind::StartsWith;
    if (Kind != TTermMatchKind::Wildcard)
        T.remove(u'*');
    if (SubString) {
        T.remove(u'*');
        Kind = TTermMatchKind::Contains;
    }
    return Kind;
}

bool KindMatches(const TPreparedTerm &T, QStringView W)
{
    switch (T.Kind) {
    case TTermMatchKind::Exact:
        return W == T.Text;
    case TTermMatchKind::StartsWith:
        return W.startsWith(T.Text);
    case TTermMatchKind::EndsWith:
        return W.endsWith(T.Text);
    case TTermMatchKind::Contains:
        return W.contains(T.Text);
    case TTermMatchKind::Wildcard:
        return MatchesWildcard(W, T.Text);
    }
    return false;
}

void SetVersesInBounds(TBooleanArray &Result, const TVerseList &Verses, int32_t FirstVerse, int32_t LastVerse)
{
    for (const uint16_t V : Verses)
        if (V >= FirstVerse && V <= LastVerse && V <= Result.Count())
            Result.SetItemValue(V - 1, true);
}

void SetAllInBounds(TBooleanArray &Result, int32_t FirstVerse, int32_t LastVerse)
{
    for (int32_t V = std::max(FirstVerse, 1); V <= std::min(LastVerse, Result.Count()); ++V)
        Result.SetItemValue(V - 1, true);
}

QString WithoutHyphens(const QString &S)
{
    QString R = S;
    R.remove(u'-');
    return R;
}

// Whether the stored word w (already folded like the term) matches; HyphenFree tells whether the word without its
// hyphens is a matching word of its own.
bool EntryMatches(TPreparedTerm &T, const QString &W, bool &HyphenFree)
{
    bool M = KindMatches(T, W);
    HyphenFree = false;
    const bool WordHyphen = W.contains(u'-');
    const bool TermHyphen = T.Text.contains(u'-');
    if (WordHyphen && !TermHyphen) {
        if (!M) {
            M = KindMatches(T, WithoutHyphens(W));
            HyphenFree = M;
        }
    } else {
        HyphenFree = TermHyphen && WordHyphen && M;
    }
    if (!M && T.Stem && !T.StemText.isEmpty() && !W.isEmpty() && T.StemText[0] == W[0])
        M = SameText(T.StemText, W) || PorterStem(W) == T.StemText;
    if (!M && T.Fuzzy) {
        T.Comparator->SetString2(W);
        M = T.Comparator->Match() >= FuzzyThreshold;
    }
    return M;
}

// Lower-cased copies of the module's shared word lists, made once per list: folding every stored word again on
// each lookup would cost more than the lookup itself. An entry lives as long as its list.
std::shared_ptr<const QStringList> FoldedWordList(const TLXWordListPtr &List)
{
    static QMutex Lock;
    static std::vector<std::pair<std::weak_ptr<const QStringList>, std::shared_ptr<const QStringList>>> Cache;
    QMutexLocker Locker(&Lock);
    std::erase_if(Cache, [](const auto &Entry) { return Entry.first.expired(); });
    for (const auto &[Source, Folded] : Cache)
        if (Source.lock() == List)
            return Folded;
    auto Folded = std::make_shared<QStringList>();
    Folded->reserve(List->size());
    for (const QString &Word : *List)
        Folded->append(AnsiLowerCase(Word));
    Cache.emplace_back(List, Folded);
    return Folded;
}

// The lookup; Folded, when given, holds the lower-cased items of WordList.
TBooleanArray LookupInList(TLXBibleModule &Bible, const QString &Term, const QStringList *WordList,
                           const QStringList *Folded, const TIndexRecords &IndexRecords, TLXBibleSearchOptions Options,
                           int32_t FirstVerse, int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords)
{
    TBooleanArray Result(Bible.NumberOfVerses());
    if (WordList == nullptr || Term.isEmpty())
        return Result;
    TPreparedTerm T;
    T.Fuzzy = Options.Contains(bsoFuzzy) || Term.contains(u'~');
    T.Stem = Options.Contains(bsoStemming) || Term.contains(u'=');
    T.CaseSensitive = Options.Contains(bsoCaseSensitive) || Term.contains(u'_');
    T.HebConsonants = Options.Contains(bsoHebConsonantSearch);
    T.Text = Term;
    T.Text.remove(u'~').remove(u'=').remove(u'_');
    if (T.Text.isEmpty())
        return Result;
    if (T.Text == u"*" || T.Text == QString(QChar(1))) {
        SetAllInBounds(Result, FirstVerse, LastVerse);
        MatchingWords.AddWord(T.Text);
        return Result;
    }
    T.Kind = KindOfTerm(T.Text, Options.Contains(bsoSubString));
    if (T.Fuzzy) {
        T.Comparator = std::make_unique<TjwStrComp2k>();
        T.Comparator->SetConvertUpper(!T.CaseSensitive);
        T.Comparator->SetString1(T.Text);
    }
    if (!T.CaseSensitive)
        T.Text = AnsiLowerCase(T.Text);
    if (T.Stem)
        T.StemText = PorterStem(T.Text);
    if (T.HebConsonants)
        T.Text = StripHebrewPoints(T.Text);
    for (int32_t J = 0; J < WordList->size(); ++J) {
        const QString &Stored = (*WordList)[J];
        if (Stored.isEmpty())
            continue;
        QString W = T.CaseSensitive ? Stored : Folded != nullptr ? (*Folded)[J] : AnsiLowerCase(Stored);
        if (T.HebConsonants)
            W = StripHebrewPoints(W);
        bool HyphenFree = false;
        if (!EntryMatches(T, W, HyphenFree))
            continue;
        SetVersesInBounds(Result, IndexRecords(J), FirstVerse, LastVerse);
        if (HyphenFree)
            MatchingWords.AddWord(WithoutHyphens(Stored));
        MatchingWords.AddWord(Stored);
    }
    return Result;
}

// The lookup in a shared list of the module, with its folded copy when case is ignored.
TBooleanArray LookupInSharedList(TLXBibleModule &Bible, const QString &Term, const TLXWordListPtr &WordList,
                                 const TIndexRecords &IndexRecords, TLXBibleSearchOptions Options, int32_t FirstVerse,
                                 int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords)
{
    const bool CaseSensitive = Options.Contains(bsoCaseSensitive) || Term.contains(u'_');
    const std::shared_ptr<const QStringList> Folded = WordList && !CaseSensitive ? FoldedWordList(WordList) : nullptr;
    return LookupInList(Bible, Term, WordList.get(), Folded.get(), IndexRecords, Options, FirstVerse, LastVerse,
                        MatchingWords);
}

} // namespace

TBooleanArray LookupTermInWordList(TLXBibleModule &Bible, const QString &Term, const QStringList *WordList,
                                   const TIndexRecords &IndexRecords, TLXBibleSearchOptions Options, int32_t FirstVerse,
                                   int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords)
{
    return LookupInList(Bible, Term, WordList, nullptr, IndexRecords, Options, FirstVerse, LastVerse, MatchingWords);
}

TBooleanArray LookupSearchTerm(TLXBibleModule &Bible, const QString &Term, TLXBibleSearchOptions Options,
                               int32_t FirstVerse, int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords)
{
    if (Bible.StrongsAvailable() && IsStrongsToken(Term)) {
        const TLXWordListPtr Numbers = Bible.IndexedStrongsNumbersList();
        return LookupInSharedList(
            Bible, Term, Numbers, [&Bible](int32_t Item) { return Bible.StrongsNumberVerses(Item); }, {}, FirstVerse,
            LastVerse, MatchingWords);
    }
    const TLXWordListPtr Words = Bible.CaseSenstiveWordList();
    TBooleanArray Result = LookupInSharedList(
        Bible, Term, Words, [&Bible](int32_t Item) { return Bible.WordVerses(Item); }, Options, FirstVerse, LastVerse,
        MatchingWords);
    if (Bible.HasFootnotes() && Options.Contains(bsoIncludeFootnotes)) {
        const TLXWordListPtr Notes = Bible.IndexedFootnotesWordList();
        if (Notes) {
            const TBooleanArray InNotes = LookupInSharedList(
                Bible, Term, Notes, [&Bible](int32_t Item) { return Bible.FootnoteWordVerses(Item); }, Options,
                FirstVerse, LastVerse, MatchingWords);
            Result.OrMask(&InNotes);
        }
    }
    return Result;
}

int32_t CountWordVerses(TLXBibleModule &Bible, const QString &Word, const QStringList *WordList,
                        const TIndexRecords &IndexRecords, bool MatchCase)
{
    if (WordList == nullptr)
        throw EBibleSearchError(QStringLiteral("IndexList nil (%1, %2)").arg(Bible.Title(), Word));
    const QString Wanted = MatchCase ? Word : AnsiLowerCase(Word);
    TBooleanArray Verses(Bible.NumberOfVerses());
    for (int32_t J = 0; J < WordList->size(); ++J) {
        const QString &Stored = (*WordList)[J];
        if (Stored.isEmpty() || (MatchCase ? Stored : AnsiLowerCase(Stored)) != Wanted)
            continue;
        SetVersesInBounds(Verses, IndexRecords(J), 1, Bible.NumberOfVerses());
    }
    return Verses.CountSet();
}

int32_t GetVerseCountForWord(TLXBibleModule &Bible, const QString &Text, bool MatchCase)
{
    const TLXWordListPtr Words = Bible.CaseSenstiveWordList();
    return CountWordVerses(
        Bible, Text, Words.get(), [&Bible](int32_t Item) { return Bible.WordVerses(Item); }, MatchCase);
}
