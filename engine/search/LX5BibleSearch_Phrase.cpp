// Phrase search: candidates from the word index, confirmed against verse text in parallel on the search pool.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "platform/LXErrorReport.h"

#include <QHash>
#include <QMutex>
#include <QtConcurrent>

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// Finds the verses that hold a sequence of words. SearchPhrase looks up each word, intersects the
// verse sets and lets the lookups fill node.MatchSequence; ExcludeNonValidMatches then reads the
// surviving verses and clears those whose text does not hold the terms in order. The node is what
// joins the two halves, so it must be complete before the texts are checked. Verses that cannot be
// read stay in the result, and their errors travel in TUnreadVerses lists to the search properties
// and the report functions.
const QChar AnyNonStopWord(1);

bool EntryMatchesWord(const TLXSearchKeyMatchingWords &entry, QStringView word)
{
    // The list must not be empty here; MatchNodeAt turns such entries away before it calls.
    const QString &first = entry.WordList.first();
    if (first == u"*")
        return true;
    // When the stop word list is empty, or the word is in it, the marker does not settle the
    // matter and the binary search below decides.
    if (first == AnyNonStopWord && StopWordList().Count() > 0 && !StopWordList().Contains(word))
        return true;
    return entry.WordExistsBinSearch(word);
}

bool EarlierVerse(const TUnreadVerse &a, const TUnreadVerse &b)
{
    return a.Verse < b.Verse;
}

// Copies the set's items out, so that ExcludeNonValidMatches can clear bits while it walks the
// copy. Items count from 0, verses from 1.
std::vector<int32_t> SetItems(const TBooleanArray &set)
{
    std::vector<int32_t> items;
    set.ForEachSetItem([&items](int32_t item) { items.push_back(item); });
    return items;
}

bool VerseHoldsPhrase(const TLXBibleModule &bible, const TLXSearchKeyNode &node, TLXBibleSearchOptions options,
                      int32_t verse)
{
    const bool skipStopWords = options.Contains(bsoPhraseSkipStopWords);
    // Strong's tokens are asked for in the text only when the phrase needs them.
    const bool withStrongs = node.ContainsStrongsInNode;
    // This branch returns on its own, so footnotes are not looked at when only the words of Christ
    // are searched, even with bsoIncludeFootnotes set.
    if (options.Contains(bsoWordsOfChristOnly)) {
        const QString red =
            ExtractWordsOfChrist(bible.GetVerseText(verse, false, false, true, withStrongs, false, false));
        return !red.isEmpty() && TextMatchesPhraseNode(red, WordSeparatorChars, node, false, false, skipStopWords);
    }
    if (TextMatchesPhraseNode(bible.GetVerseText(verse, false, false, false, withStrongs), WordSeparatorChars, node,
                              false, false, skipStopWords))
        return true;
    // The second, footnote reading is made only after the plain one failed, and only for modules
    // that have footnotes.
    return options.Contains(bsoIncludeFootnotes) && bible.HasFootnotes() &&
           TextMatchesPhraseNode(bible.GetVerseText(verse, false, true, false, withStrongs), WordSeparatorChars, node,
                                 false, false, skipStopWords);
}

} // namespace

// Tells whether Strong's tokens in a text count as words to be matched. If so, MatchNodeAt may not
// pass over them as it does for a plain phrase.
bool NodeHoldsStrongsTerms(const TLXSearchKeyNode &node)
{
    if (node.ContainsStrongsInNode || !node.TranslatedFrom.isEmpty())
        return true;
    for (const TLXSearchKeyMatchingWords &entry : node.MatchSequence)
        if (!entry.WordList.isEmpty() && IsStrongsToken(entry.WordList.first()))
            return true;
    return false;
}

bool IsStopWord(QStringView word)
{
    const TStopWordList &stopWords = StopWordList();
    return stopWords.Count() > 0 && stopWords.Contains(word);
}

bool SearchMayContinue(const TShouldContinueSearch &shouldContinue, const TLXBibleModule &bible)
{
    if (!shouldContinue)
        return true;
    // Starts as true, so a callback that leaves the flag alone lets the search go on.
    bool mayContinue = true;
    shouldContinue(&bible, mayContinue);
    return mayContinue;
}

namespace {

// The words of a text: a list of strings, or views of the text's words.
template <typename TWords> int WordCount(const TWords &words)
{
    return int(words.size());
}

template <typename TWords> QStringView WordAt(const TWords &words, int at)
{
    return words[size_t(at)];
}

template <typename TWords>
bool AttachmentMatches(const TWords &words, int at, const QStringList &terms, int &firstStrongs, int &lastStrongs)
{
    const int wordCount = WordCount(words);
    // Ordinary words between the matched word and the next Strong's run are passed over. With
    // words w0 w1 S1 S2 and at = 0, start becomes 2 and end 3.
    int start = at + 1;
    while (start < wordCount && !IsStrongsToken(WordAt(words, start)))
        ++start;
    // Without a run after the word nothing matches, not even a negated term.
    if (start >= wordCount)
        return false;
    int end = start;
    while (end + 1 < wordCount && IsStrongsToken(WordAt(words, end + 1)))
        ++end;
    bool any = false, negate = false, quoted = false;
    // Markers count only ahead of the first number, in whatever order they come; t is left at the
    // first term that is no marker.
    int t = 0;
    for (; t < terms.size(); ++t) {
        if (terms[t] == u"*")
            any = true;
        else if (terms[t] == u"!")
            negate = true;
        else if (terms[t] == u"\"")
            quoted = true;
        else
            break;
    }
    // A run cannot be both anything at all and not something, so this pair matches nothing.
    if (any && negate)
        return false;
    if (any) {
        firstStrongs = start;
        lastStrongs = end;
        return true;
    }
    QStringList numbers;
    // Drops the closing quote, which stands after the numbers and so was not taken by the marker
    // loop.
    for (; t < terms.size(); ++t)
        if (terms[t] != u"\"")
            numbers.append(terms[t]);
    if (numbers.isEmpty())
        return false;
    bool result;
    // Quoted numbers must equal the whole run, in order and in length. For a run at 2 to 3 the
    // length is 3 - 2 + 1 = 2, so one or three numbers count as a mismatch; a mismatch gives
    // false, or true when negated.
    if (quoted) {
        result = negate;
        if (numbers.size() == end - start + 1) {
            result = !negate;
            for (int i = 0; i < numbers.size(); ++i)
                if (numbers[i] != WordAt(words, start + i)) {
                    result = negate;
                    break;
                }
        }
    } else {
        bool found = false;
        for (int i = start; i <= end && !found; ++i)
            found = numbers.contains(WordAt(words, i));
        // Unquoted, one number found in the run is enough; negated, none of them may be there.
        result = found != negate;
    }
    // The positions are written only on success, so after a failure the caller still has the
    // values it set before.
    if (result) {
        firstStrongs = start;
        lastStrongs = end;
    }
    return result;
}

} // namespace

bool StrongsAttachmentMatches(const QStringList &words, int at, const QStringList &terms, int &firstStrongs,
                              int &lastStrongs)
{
    return AttachmentMatches(words, at, terms, firstStrongs, lastStrongs);
}

namespace {

// MatchPhraseNodeAt with strongsWords = skipStrongsTokens && NodeHoldsStrongsTerms(node) worked out by the caller,
// once for every start a text is tried at.
template <typename TWords>
bool MatchNodeAt(const TWords &words, int at, bool skipStrongsTokens, bool strongsWords, const TLXSearchKeyNode &node,
                 bool skipStopWords, int termIndex, int &firstStrongs, int &lastStrongs, int &lastWord)
{
    // -1 stands for no Strong's run; it remains when the node has no TranslatedFrom terms or they
    // do not match.
    firstStrongs = -1;
    lastStrongs = -1;
    // Passing over words and going on to the next term are loops, so long runs cost no stack.
    for (;; ++termIndex, ++at) {
        while (true) {
            // Tested again after each word passed over, since that may run off the end of the
            // text. A node without terms also ends here.
            if (at >= WordCount(words) || termIndex >= node.Count())
                return false;
            const TLXSearchKeyMatchingWords &entry = node.MatchSequence[size_t(termIndex)];
            if (entry.WordList.isEmpty())
                return false;
            const QStringView w = WordAt(words, at);
            if (EntryMatchesWord(entry, w))
                break;
            // Reached only when the word does not fit the term, so a stop word that is itself a
            // term still matches. Stop words are passed over only after the first term: with "of"
            // and "the" as stop words, the terms "king land" match "king of the land" from word 0,
            // and lastWord becomes 3.
            if ((skipStopWords && termIndex > 0 && IsStopWord(w)) ||
                (skipStrongsTokens && !strongsWords && IsStrongsToken(w))) {
                ++at;
                continue;
            }
            return false;
        }
        if (termIndex == node.Count() - 1) {
            lastWord = at;
            if (node.TranslatedFrom.isEmpty())
                return true;
            return AttachmentMatches(words, at, node.TranslatedFrom, firstStrongs, lastStrongs);
        }
    }
}

} // namespace

bool MatchPhraseNodeAt(const QStringList &words, int at, bool skipStrongsTokens, const TLXSearchKeyNode &node,
                       bool skipStopWords, int termIndex, int &firstStrongs, int &lastStrongs, int &lastWord)
{
    return MatchNodeAt(words, at, skipStrongsTokens, skipStrongsTokens && NodeHoldsStrongsTerms(node), node,
                       skipStopWords, termIndex, firstStrongs, lastStrongs, lastWord);
}

bool TextMatchesPhraseNode(const QString &text, const TCharSet &separators, const TLXSearchKeyNode &node,
                           bool skipStrongs, bool htmlMode, bool skipStopWords)
{
    if (node.Count() == 0)
        return false;
    // Views of the words: a verse is checked without a string made for each of its words.
    const std::vector<TLXWordSpan> spans = FindWordSpans(text, separators, skipStrongs, htmlMode);
    // The views point into text and hold no copy, so they must not outlive it.
    std::vector<QStringView> words;
    words.reserve(spans.size());
    for (const TLXWordSpan &span : spans)
        words.push_back(QStringView(text).sliced(span.Start, span.Length));
    int firstStrongs, lastStrongs, lastWord;
    const bool strongsWords = !skipStrongs && NodeHoldsStrongsTerms(node);
    // Begins at the last place with room for all terms: 10 words and 3 terms give start 7. Fewer
    // words than terms give a negative start, and the loop does not run.
    for (int start = int(words.size()) - node.Count(); start >= 0; --start)
        if (MatchNodeAt(words, start, !skipStrongs, strongsWords, node, skipStopWords, 0, firstStrongs, lastStrongs,
                        lastWord))
            return true;
    return false;
}

// Returns false when the search was stopped. The candidates are then only those confirmed before
// the stop, and those that could not be read.
bool ExcludeNonValidMatches(const TLXBibleModule &bible, const TLXSearchKeyNode &node, TLXBibleSearchOptions options,
                            TBooleanArray &candidates, const TShouldContinueSearch &shouldContinue,
                            TSearchProperties *readFailures)
{
    const std::vector<int32_t> items = SetItems(candidates);
    if (items.empty())
        return true;
    QMutex lock; // guards candidates and unread
    std::atomic<bool> stopped{false};
    TUnreadVerses unread;
    const auto clear = [&](int32_t item) {
        QMutexLocker locker(&lock);
        candidates.SetItemValue(item, false);
    };
    // A verse that cannot be read keeps its bit: it may hold the phrase, and the report names it.
    const auto unreadable = [&](int32_t item, const QString &message) {
        QMutexLocker locker(&lock);
        unread.push_back({item + 1, message});
    };
    const auto check = [&](int32_t item) {
        // A verse is kept only when its text was read and holds the phrase; stopped or failed checks confirm nothing.
        if (stopped.load() || !SearchMayContinue(shouldContinue, bible)) {
            stopped.store(true);
            clear(item);
            return;
        }
        // Errors are caught per verse, so one unreadable verse does not end the check of the
        // others in its block.
        try {
            if (!VerseHoldsPhrase(bible, node, options, item + 1))
                clear(item);
        } catch (const Exception &e) {
            unreadable(item, ReadFailureCause(e));
        } catch (const std::exception &e) {
            unreadable(item, QString::fromUtf8(e.what()));
        } catch (...) {
            unreadable(item, QStringLiteral("The text of verse %1 could not be read.").arg(item + 1));
        }
    };
    // A task checks a block of verses: waking a thread for each verse costs more than checking it, and a few
    // blocks' worth is checked sooner on the calling thread alone.
    constexpr size_t blockVerses = 32;
    constexpr size_t checkedHere = 2 * blockVerses;
    if (items.size() <= checkedHere) {
        for (const int32_t item : items)
            check(item);
    } else {
        // 70 candidates give blocks starting at 0, 32 and 64, the last holding 6 verses.
        std::vector<size_t> blockStarts;
        for (size_t at = 0; at < items.size(); at += blockVerses)
            blockStarts.push_back(at);
        // Returns only when every block is done, so the locals captured by reference stay alive
        // and unread can be used below without the lock.
        QtConcurrent::blockingMap(&SearchThreadPool(), blockStarts, [&](size_t start) {
            for (size_t i = start; i < std::min(start + blockVerses, items.size()); ++i)
                check(items[i]);
        });
    }
    if (!unread.empty()) {
        // Blocks finish in no fixed order, so the failures are put in verse order here.
        std::sort(unread.begin(), unread.end(), EarlierVerse);
        if (readFailures != nullptr)
            NoteVerseReadFailures(*readFailures, unread);
        ReportUnreadVerses(bible, unread);
    }
    return !stopped.load();
}

void NoteVerseReadFailures(TSearchProperties &to, const TUnreadVerses &unread)
{
    if (unread.empty())
        return;
    TUnreadVerses &list = to.UnreadVerses;
    list.insert(list.end(), unread.begin(), unread.end());
    // The sort must be stable: unique keeps the first entry of a verse, which is then the one
    // noted earlier, and a later message for the same verse is dropped.
    std::stable_sort(list.begin(), list.end(), EarlierVerse);
    list.erase(std::unique(list.begin(), list.end(),
                           [](const TUnreadVerse &a, const TUnreadVerse &b) { return a.Verse == b.Verse; }),
               list.end());
}

void ReportUnreadVerses(const TLXBibleModule &bible, const TUnreadVerses &unread, TUnreadVersesLoss loss)
{
    QStringList refs;
    QHash<QString, QString> errors;
    for (const TUnreadVerse &verse : unread) {
        refs.append(bible.ReadableVerseRef(verse.Verse, false, false));
        // Keyed by reference so that the message can quote the error of the first verse in
        // newRefs.
        errors.insert(refs.back(), verse.Error);
    }
    ReportUnreadParts(loss == TUnreadVersesLoss::TextNotShown ? "verse list" : "Bible search", bible.FileName(), refs,
                      [&bible, &errors, loss](const QStringList &newRefs) {
                          return UnreadPartsMessage(QStringLiteral("The Bible module \"%1\"").arg(bible.Title()),
                                                    bible.FileName(), newRefs, UnreadPartsLoss(loss, newRefs.size()),
                                                    errors.value(newRefs.front()));
                      });
}

QString UnreadPartsLoss(TUnreadVersesLoss loss, qsizetype count)
{
    switch (loss) {
    // Leaves the switch for the sentence at the end of the function.
    case TUnreadVersesLoss::SearchUnchecked:
        break;
    case TUnreadVersesLoss::TextNotShown:
        return QStringLiteral("so the list shows a note in place of the text");
    case TUnreadVersesLoss::MatchTextNotShown:
        return count == 1 ? QStringLiteral("so the search lists it as a match but cannot show its text")
                          : QStringLiteral("so the search lists them as matches but cannot show their text");
    }
    return QStringLiteral("so a search could not look for the words there");
}

void ReportUnreadHits(const TLXBibleModule &bible, const TUnreadVerses &unread)
{
    TUnreadVerses unchecked;
    TUnreadVerses unshown;
    // Found separates matches whose text cannot be shown from verses the search could not check,
    // because each group is reported with a different consequence.
    for (const TUnreadVerse &verse : unread)
        (verse.Found ? unshown : unchecked).push_back(verse);
    ReportUnreadVerses(bible, unchecked, TUnreadVersesLoss::SearchUnchecked);
    ReportUnreadVerses(bible, unshown, TUnreadVersesLoss::MatchTextNotShown);
}

int CountUnreadHits(const TUnreadVerses &unread, bool found)
{
    return int(std::count_if(unread.begin(), unread.end(),
                             [found](const TUnreadVerse &verse) { return verse.Found == found; }));
}

void ReportSearchTakenOver(TLXBibleSearchDataStruct &searchData)
{
    // Set even when there is no Bible; only the report of the failures gathered so far needs one.
    searchData.ReportReadFailures = true;
    if (searchData.Bible)
        ReportUnreadHits(*searchData.Bible, searchData.SearchResultKeysData.SearchProperties.UnreadVerses);
}

TVerseSet SearchPhrase(const TLXBibleModule &bible, const QString &phrase, TLXBibleSearchOptions options,
                       int32_t firstVerse, int32_t lastVerse, const QStringList &strongsTerms, TLXSearchKeyNode &node,
                       TSearchProperties &readFailures, const TShouldContinueSearch &shouldContinue)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, phrase, QueryWordSeparatorChars, words, false, false, false);
    // No value means the phrase had no words to look for, unlike an empty set, which means that
    // nothing matched.
    if (words.isEmpty())
        return std::nullopt;
    // Must be set before the texts are checked, since VerseHoldsPhrase reads it to choose the form
    // of the text.
    node.ContainsStrongsInNode =
        !strongsTerms.isEmpty() || std::any_of(words.begin(), words.end(), [](auto &w) { return IsStrongsToken(w); });
    // A single word has no order to confirm, so the index answer is final. Words of Christ and
    // attached Strong's terms can be judged only from the text and take the long way.
    if (words.size() == 1 && !options.Contains(bsoWordsOfChristOnly) && strongsTerms.isEmpty()) {
        node.GrowSequence();
        return LookupSearchTerm(bible, words.first(), options, firstVerse, lastVerse, node.MatchSequence.back());
    }
    TVerseSet result;
    for (const QString &word : words) {
        if (!SearchMayContinue(shouldContinue, bible))
            return TBooleanArray(bible.NumberOfVerses()); // nothing confirmed yet
        node.GrowSequence();
        const TBooleanArray set =
            LookupSearchTerm(bible, word, options, firstVerse, lastVerse, node.MatchSequence.back());
        if (result)
            result->AndMask(&set);
        else
            result = set;
    }
    if (!strongsTerms.isEmpty()) {
        node.TranslatedFrom = strongsTerms;
        // Only plain numbers can narrow the candidates through the index. A negated term, for one,
        // wants words without the number, so verses lacking it must stay in; terms with markers
        // are left to the text check.
        const bool numbersOnly = std::none_of(strongsTerms.begin(), strongsTerms.end(),
                                              [](const QString &t) { return t == u"*" || t == u"!" || t == u"\""; });
        if (numbersOnly) {
            TBooleanArray tagged(bible.NumberOfVerses());
            TLXSearchKeyMatchingWords unused;
            for (const QString &term : strongsTerms) {
                const TBooleanArray set = LookupSearchTerm(bible, term, {}, firstVerse, lastVerse, unused);
                // The sets are united, not intersected, because AttachmentMatches accepts a word
                // that carries just one of the numbers.
                tagged.OrMask(&set);
            }
            result->AndMask(&tagged);
        }
    }
    // The return value is not needed: after a stop, the result already leaves out the verses not
    // yet checked.
    ExcludeNonValidMatches(bible, node, options, *result, shouldContinue, &readFailures);
    return result;
}
