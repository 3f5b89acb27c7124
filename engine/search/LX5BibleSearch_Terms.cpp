// Looking up one query term in a module's word index with its modifiers, and counting the verses of a word.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXPreparedWordList.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"
#include "platform/SysUtils.h"

#include <QMultiHash>
#include <QMutex>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Similar spelling needs at least this strcmp95 score.
constexpr double FuzzyThreshold = 0.93;

// How a term's text is compared with a stored word. KindOfTerm derives it from where the asterisks
// stand, and KindMatches carries it out.
enum class TTermMatchKind { Exact, StartsWith, EndsWith, Contains, Wildcard };

// One query term made ready for comparing with many words. Text, StemText and the comparator are
// prepared once in LookupInList. Comparator is set exactly when Fuzzy is, and EntryMatches relies
// on that.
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

// Works out the kind from the asterisks and changes t as well: unless the kind is Wildcard, the
// asterisks are removed, so the caller goes on with the bare text. "lov*" becomes StartsWith with
// "lov", "*ing" becomes EndsWith with "ing".
TTermMatchKind KindOfTerm(QString &t, bool subString)
{
    TTermMatchKind kind = TTermMatchKind::Exact;
    // An asterisk makes a wildcard when it stands inside the term, so the first and last
    // characters are left out of the check. For "a*b" the middle is "*", giving Wildcard; for
    // "*ab*" it is "ab", which falls through to Contains.
    if (t.contains(u'?') || (t.size() >= 3 && QStringView(t).mid(1, t.size() - 2).contains(u'*')))
        kind = TTermMatchKind::Wildcard;
    else if (t.size() >= 2 && t.startsWith(u'*') && t.endsWith(u'*'))
        kind = TTermMatchKind::Contains;
    else if (t.startsWith(u'*'))
        kind = TTermMatchKind::EndsWith;
    else if (t.endsWith(u'*'))
        kind = TTermMatchKind::StartsWith;
    // Here the kind already expresses the asterisks. A wildcard pattern keeps them because
    // MatchesWildcard has to see them.
    if (kind != TTermMatchKind::Wildcard)
        t.remove(u'*');
    // The substring option overrides whatever was found above, wildcards included: "a*b" is then
    // looked for as "ab" anywhere in a word.
    if (subString) {
        t.remove(u'*');
        kind = TTermMatchKind::Contains;
    }
    return kind;
}

// Compares code units as they are, without folding anything itself. The caller must bring w and
// t.Text to the same case and the same Hebrew form first.
bool KindMatches(const TPreparedTerm &t, QStringView w)
{
    switch (t.Kind) {
    case TTermMatchKind::Exact:
        return w == t.Text;
    case TTermMatchKind::StartsWith:
        return w.startsWith(t.Text);
    case TTermMatchKind::EndsWith:
        return w.endsWith(t.Text);
    case TTermMatchKind::Contains:
        return w.contains(t.Text);
    case TTermMatchKind::Wildcard:
        return MatchesWildcard(w, t.Text);
    }
    return false;
}

// A run item comes from the file: 0 or a number past the module's verses (a damaged index) is passed over.
void SetVersesInBounds(TBooleanArray &result, const TVerseList &verses, int32_t firstVerse, int32_t lastVerse)
{
    // Bit writes below go straight to the words of the array without a range check, so both ends
    // are clamped to 1..Count here.
    const int32_t first = std::max(firstVerse, 1);
    const int32_t last = std::min(lastVerse, result.Count());
    // An empty range must leave now: last - first would be negative and turn into a huge unsigned
    // span that lets nearly any number through.
    if (first > last)
        return;
    // One unsigned comparison tells whether v lies in first..last; the bits are set straight in their words.
    const auto span = uint32_t(last - first);
    uint32_t *bits = result.GetBitsArray();
    for (const uint16_t v : verses) {
        // A number below first wraps to a very large value and fails the same test as one above
        // last. With the range 5..10 the span is 5: verse 3 gives 4294967294 and is dropped, verse
        // 7 gives 2 and is kept.
        const auto item = uint32_t(int32_t(v) - first);
        if (item <= span) {
            // Back to the 0-based bit number, which is the verse number less one. With first 5,
            // verse 40 gives item 35 and bit 39, which is bit 7 of word 1.
            const uint32_t at = item + uint32_t(first - 1);
            bits[at / 32] |= uint32_t{1} << (at % 32);
        }
    }
}

void SetAllInBounds(TBooleanArray &result, int32_t firstVerse, int32_t lastVerse)
{
    for (int32_t v = std::max(firstVerse, 1); v <= std::min(lastVerse, result.Count()); ++v)
        result.SetItemValue(v - 1, true);
}

// Whether the stored word w (already folded like the term) matches; hyphenFree tells whether the word without its
// hyphens is a matching word of its own.
bool EntryMatches(TPreparedTerm &t, const QString &w, bool &hyphenFree)
{
    bool m = KindMatches(t, w);
    hyphenFree = false;
    const bool wordHyphen = w.contains(u'-');
    const bool termHyphen = t.Text.contains(u'-');
    // A term typed without a hyphen also finds the hyphenated word: "bethel" matches "beth-el"
    // once the hyphen is taken out. If the word already matched as it stands, as "beth*" does,
    // hyphenFree stays false.
    if (wordHyphen && !termHyphen) {
        if (!m) {
            m = KindMatches(t, WithoutHyphens(w));
            hyphenFree = m;
        }
    } else {
        // When both sides have a hyphen and match, the joined spelling is reported too, so
        // "beth-el" also yields "bethel" as a matching word.
        hyphenFree = termHyphen && wordHyphen && m;
    }
    // Comparing the first letters is a cheap filter that spares most words the stemming. It also
    // means that a word whose first letter differs from that of the term's stem is not matched by
    // stem.
    if (!m && t.Stem && !t.StemText.isEmpty() && !w.isEmpty() && t.StemText[0] == w[0])
        m = SameText(t.StemText, w) || PorterStem(w) == t.StemText;
    // Similar spelling comes last, so the comparator runs just for words the other tests rejected.
    // Its first string is already the term; storing w as the second changes the comparator, which
    // is why t is not const.
    if (!m && t.Fuzzy) {
        t.Comparator->SetString2(w);
        m = t.Comparator->Match() >= FuzzyThreshold;
    }
    return m;
}

// The items of an exact term t (folded like the index) with whether each matched only without its hyphens, as
// EntryMatches decides for an exact term without similar spelling or stems.
std::vector<std::pair<int32_t, bool>> ExactMatches(const TPreparedTerm &t, const TLXExactWordIndex &index)
{
    std::vector<std::pair<int32_t, bool>> matches;
    const bool termHyphen = t.Text.contains(u'-');
    // Equal keys stand next to each other in a QMultiHash, so the walk starts at the first item of
    // the key and ends at the first different key.
    for (auto it = index.ByText.constFind(t.Text); it != index.ByText.cend() && it.key() == t.Text; ++it)
        matches.emplace_back(it.value(), termHyphen);
    // A term with a hyphen cannot equal a text without hyphens, so the second index is asked just
    // for terms that have none.
    if (!termHyphen)
        for (auto it = index.ByTextWithoutHyphens.constFind(t.Text);
             it != index.ByTextWithoutHyphens.cend() && it.key() == t.Text; ++it)
            matches.emplace_back(it.value(), true);
    return matches;
}

// The lookup; prepared, when given, holds the folded copy and the exact indexes of wordList.
TBooleanArray LookupInList(const TLXBibleModule &bible, const QString &term, const QStringList *wordList,
                           const TLXPreparedWordList *prepared, const TIndexRecords &indexRecords,
                           TLXBibleSearchOptions options, int32_t firstVerse, int32_t lastVerse,
                           TLXSearchKeyMatchingWords &matchingWords)
{
    TBooleanArray result(bible.NumberOfVerses());
    if (wordList == nullptr || term.isEmpty())
        return result;
    TPreparedTerm t;
    // A modifier character anywhere in the term switches its option on for this term alone, in
    // addition to the options of the whole search. "Lord_" is searched as "Lord" with case
    // respected.
    t.Fuzzy = options.Contains(bsoFuzzy) || term.contains(u'~');
    t.Stem = options.Contains(bsoStemming) || term.contains(u'=');
    t.CaseSensitive = options.Contains(bsoCaseSensitive) || term.contains(u'_');
    t.HebConsonants = options.Contains(bsoHebConsonantSearch);
    t.Text = term;
    t.Text.remove(u'~').remove(u'=').remove(u'_');
    // A term made of modifiers alone, such as "~=", matches nothing.
    if (t.Text.isEmpty())
        return result;
    // The two any-word marks set all verses in bounds without walking the list, and the mark
    // itself is recorded as the matching word. This must come before KindOfTerm, which would strip
    // "*" down to an empty text.
    if (t.Text == u"*" || t.Text == QString(QChar(1))) {
        SetAllInBounds(result, firstVerse, lastVerse);
        matchingWords.AddWord(t.Text);
        return result;
    }
    // Done before the steps below so that the comparator, the folding and the stem work on the
    // text without its outer asterisks.
    t.Kind = KindOfTerm(t.Text, options.Contains(bsoSubString));
    // The term is set once as the first string; EntryMatches then changes the second string word
    // by word. The comparator gets the text before it is lower-cased and is told itself whether to
    // ignore case.
    if (t.Fuzzy) {
        t.Comparator = std::make_unique<TjwStrComp2k>();
        t.Comparator->SetConvertUpper(!t.CaseSensitive);
        t.Comparator->SetString1(t.Text);
    }
    if (!t.CaseSensitive)
        t.Text = AnsiLowerCase(t.Text);
    if (t.Stem)
        t.StemText = PorterStem(t.Text);
    // The points are removed from the stored words in the loop below as well, so both sides are
    // compared in the same form.
    if (t.HebConsonants)
        t.Text = StripHebrewPoints(t.Text);
    // Records one match. The word is added as the list spells it, not folded, and it is added even
    // when none of its verses lies in bounds. A hyphen-free match adds the joined spelling as
    // well.
    const auto addMatch = [&](int32_t j, bool hyphenFree) {
        const QString &stored = (*wordList)[j];
        SetVersesInBounds(result, indexRecords(j), firstVerse, lastVerse);
        if (hyphenFree)
            matchingWords.AddWord(WithoutHyphens(stored));
        matchingWords.AddWord(stored);
    };
    // A plain exact term can be answered from the hash indexes instead of comparing each word. The
    // order of the hits does not matter: verses are set as bits and AddWord keeps its list sorted.
    if (prepared != nullptr && t.Kind == TTermMatchKind::Exact && !t.Fuzzy && !t.Stem && !t.HebConsonants) {
        for (const auto &[j, hyphenFree] :
             ExactMatches(t, t.CaseSensitive ? prepared->StoredIndex : prepared->FoldedIndex))
            addMatch(j, hyphenFree);
        return result;
    }
    const QStringList *folded = prepared != nullptr ? prepared->Folded.get() : nullptr;
    for (int32_t j = 0; j < wordList->size(); ++j) {
        const QString &stored = (*wordList)[j];
        // Empty entries are passed over but keep their place, because j is also the item number
        // given to indexRecords.
        if (stored.isEmpty())
            continue;
        // The word is folded the way the term was: left alone when case counts, else taken from
        // the ready folded list, else lower-cased on the spot. Folded must therefore run parallel
        // to wordList.
        QString w = t.CaseSensitive ? stored : folded != nullptr ? (*folded)[j] : AnsiLowerCase(stored);
        if (t.HebConsonants)
            w = StripHebrewPoints(w);
        bool hyphenFree = false;
        if (EntryMatches(t, w, hyphenFree))
            addMatch(j, hyphenFree);
    }
    return result;
}

// The lookup in a shared list of the module, with its folded copy when case is ignored.
TBooleanArray LookupInSharedList(const TLXBibleModule &bible, const QString &term, const TLXWordListPtr &wordList,
                                 const TIndexRecords &indexRecords, TLXBibleSearchOptions options, int32_t firstVerse,
                                 int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords)
{
    // This local pointer keeps the prepared list alive while LookupInList works with the raw
    // pointer. A null word list goes through as null and gives an empty result.
    const std::shared_ptr<const TLXPreparedWordList> prepared = wordList ? PreparedWordList(wordList) : nullptr;
    return LookupInList(bible, term, wordList.get(), prepared.get(), indexRecords, options, firstVerse, lastVerse,
                        matchingWords);
}

} // namespace

QString WithoutHyphens(const QString &s)
{
    QString r = s;
    r.remove(u'-');
    return r;
}

// Passes no prepared list, so even an exact term walks the whole list and folds each word as it
// goes.
TBooleanArray LookupTermInWordList(const TLXBibleModule &bible, const QString &term, const QStringList *wordList,
                                   const TIndexRecords &indexRecords, TLXBibleSearchOptions options, int32_t firstVerse,
                                   int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords)
{
    return LookupInList(bible, term, wordList, nullptr, indexRecords, options, firstVerse, lastVerse, matchingWords);
}

// Sends a Strong's number to the numbers list and other terms to the word list, with the footnote
// words added on request. The result has one bit per verse of the module.
TBooleanArray LookupSearchTerm(const TLXBibleModule &bible, const QString &term, TLXBibleSearchOptions options,
                               int32_t firstVerse, int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords)
{
    if (bible.StrongsAvailable() && IsStrongsToken(term)) {
        // The search options are not passed on for numbers; modifiers written in the term itself
        // still apply. Footnotes are not looked at on this path.
        const TLXWordListPtr numbers = bible.IndexedStrongsNumbersList();
        return LookupInSharedList(
            bible, term, numbers, [&bible](int32_t item) { return bible.StrongsNumberVerses(item); }, {}, firstVerse,
            lastVerse, matchingWords);
    }
    const TLXWordListPtr words = bible.CaseSenstiveWordList();
    TBooleanArray result = LookupInSharedList(
        bible, term, words, [&bible](int32_t item) { return bible.WordVerses(item); }, options, firstVerse, lastVerse,
        matchingWords);
    // Verses found in the text or in the notes are joined, and both lookups add to the same
    // matchingWords.
    if (bible.HasFootnotes() && options.Contains(bsoIncludeFootnotes)) {
        const TLXWordListPtr notes = bible.IndexedFootnotesWordList();
        if (notes) {
            const TBooleanArray inNotes = LookupInSharedList(
                bible, term, notes, [&bible](int32_t item) { return bible.FootnoteWordVerses(item); }, options,
                firstVerse, lastVerse, matchingWords);
            result.OrMask(&inNotes);
        }
    }
    return result;
}

// Counts verses, not occurrences, by collecting them as bits first. With matchCase off, "Lord" in
// verses 1 and 2 and "LORD" in verses 2 and 3 give 3, not 4. Modifiers, wildcards and hyphens get
// no special handling here.
int32_t CountWordVerses(const TLXBibleModule &bible, const QString &word, const QStringList *wordList,
                        const TIndexRecords &indexRecords, bool matchCase)
{
    // Unlike the term lookup, which returns an empty result, a missing list is an error here.
    if (wordList == nullptr)
        throw EBibleSearchError(QStringLiteral("IndexList nil (%1, %2)").arg(bible.Title(), word));
    const QString wanted = matchCase ? word : AnsiLowerCase(word);
    TBooleanArray verses(bible.NumberOfVerses());
    for (int32_t j = 0; j < wordList->size(); ++j) {
        const QString &stored = (*wordList)[j];
        if (stored.isEmpty() || (matchCase ? stored : AnsiLowerCase(stored)) != wanted)
            continue;
        SetVersesInBounds(verses, indexRecords(j), 1, bible.NumberOfVerses());
    }
    return verses.CountSet();
}

int32_t GetVerseCountForWord(const TLXBibleModule &bible, const QString &text, bool matchCase)
{
    const TLXWordListPtr words = bible.CaseSenstiveWordList();
    return CountWordVerses(
        bible, text, words.get(), [&bible](int32_t item) { return bible.WordVerses(item); }, matchCase);
}
