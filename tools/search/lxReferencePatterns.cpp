// The reference patterns: verses by position within a scope.
#include "tools/search/lxReferencePatterns.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "uikit/ovNumericalSuffix.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Picks verses by their position in ranges, books or chapters of a Bible, and writes the texts
// that describe such a choice. FindReferencePattern handles the range patterns itself, sends the
// nth-verse patterns of books and chapters through PatternWalk, and leaves the random choice to
// PatternRandomVerses. Positions count from 1 at the start of the range, book or chapter.
struct TPatternPlace
{
    int32_t Book = 0;
    int32_t Chapter = 0;
};

TPatternPlace PatternPlaceOf(const TLXBibleModule &bible, int32_t verse)
{
    int32_t book = 0, chapter = 0, number = 0;
    bible.GetReference(verse, book, chapter, number);
    return {book, chapter};
}

// PatternWalk asks this before it looks up the place of a verse it has stepped to, so a step past
// the last verse ends the walk.
bool PatternVerseExists(const TLXBibleModule &bible, int32_t verse)
{
    return verse >= 1 && verse <= bible.NumberOfVerses();
}

// From start, every step-th verse while it exists, stays in the book (and with sameChapter the chapter) of base and
// lies in scope.
void PatternWalk(const TLXBibleModule &bible, const TVerseRangeList &scope, int32_t base, int32_t start, int step,
                 bool sameChapter, bool once, TVerseList &verses)
{
    // Taken from base, not start: in a chapter of 2 verses with n = 5, start already lies beyond
    // the chapter, and only the comparison with base rejects it.
    const TPatternPlace origin = PatternPlaceOf(bible, base);
    for (int32_t verse = start; PatternVerseExists(bible, verse); verse += step) {
        const TPatternPlace place = PatternPlaceOf(bible, verse);
        if (place.Book != origin.Book || (sameChapter && place.Chapter != origin.Chapter) ||
            !VerseInRangeList(verse, scope))
            break;
        verses.push_back(uint16_t(verse));
        if (once)
            break;
    }
}

// Gathers the verses of scope into one sorted list and draws n different positions from it. The
// result is in verse order. It is empty when n is below 1 or above the number of verses: 5 asked
// of a scope of 3 gives none, not 3.
TVerseList PatternRandomVerses(const TVerseRangeList &scope, int n, const std::function<int(int bound)> &random)
{
    TVerseList all;
    for (const TVerseRange &range : scope)
        for (int32_t verse = std::max(range.First, 1); verse <= range.Last; ++verse)
            all.push_back(uint16_t(verse));
    std::sort(all.begin(), all.end());
    // Overlapping ranges would otherwise list a verse twice, which would make it likelier to be
    // drawn and let it be chosen twice.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const int count = int(all.size());
    if (n <= 0 || count < n)
        return {};
    std::vector<bool> taken(size_t(count), false);
    TVerseList chosen;
    for (int i = 0; i < n; ++i) {
        int position = random ? random(count) : QRandomGenerator::global()->bounded(count);
        // A supplied random function may return any number; the clamp keeps the index inside taken
        // and all.
        position = std::clamp(position, 0, count - 1);
        // A position already taken moves on to the next free one, wrapping at the end: with 5
        // verses and only position 4 taken, a draw of 4 becomes 0. The loop ends because fewer
        // than n positions are taken here and n is at most count.
        while (taken[size_t(position)])
            position = (position + 1) % count;
        taken[size_t(position)] = true;
        chosen.push_back(all[size_t(position)]);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

QString PatternOrdinal(int n)
{
    return QString::number(n) + OrdinalSuffix(n);
}

} // namespace

// values.N serves the nth-verse and random patterns, values.Chapter and values.Verse only
// rpChapterVerseOfEachBook. When random is unset, the global generator draws.
TVerseList FindReferencePattern(TReferencePattern pattern, const TLXBibleModule &bible, const TVerseRangeList &scope,
                                const TReferencePatternValues &values, const std::function<int(int bound)> &random)
{
    // An N below 1 counts as 1. With a step of 0 the loops below would never advance.
    const int n = std::max(values.N, 1);
    TVerseList verses;
    switch (pattern) {
    case rpEveryNthVerse:
    case rpNthVerse:
        for (const TVerseRange &range : scope) {
            // The count starts anew in each range: 10 to 20 with n = 3 gives 12, 15 and 18, and a
            // range shorter than n gives nothing.
            for (int32_t verse = range.First + n - 1; verse <= range.Last; verse += n) {
                verses.push_back(uint16_t(verse));
                if (pattern == rpNthVerse)
                    break;
            }
        }
        break;
    case rpNthVerseOfEachBook:
    case rpEveryNthVerseOfEachBook:
        for (int32_t book = 1; book <= bible.NumberOfBooks(); ++book) {
            const int32_t first = bible.GetBookFirstVerse(book);
            // The count runs on across chapter ends, since sameChapter is false; only the end of
            // the book restarts it.
            PatternWalk(bible, scope, first, first + n - 1, n, false, pattern == rpNthVerseOfEachBook, verses);
        }
        break;
    case rpNthVerseOfEachChapter:
    case rpEveryNthVerseOfEachChapter:
        for (int32_t book = 1; book <= bible.NumberOfBooks(); ++book)
            for (int32_t chapter = 1; chapter <= bible.GetMaxChapter(book); ++chapter) {
                const int32_t first = bible.GetVerseNum(book, chapter, 1);
                // Here the walk also stops at the chapter's end: every 10th verse of a chapter of
                // 31 gives 10, 20 and 30.
                PatternWalk(bible, scope, first, first + n - 1, n, true, pattern == rpNthVerseOfEachChapter, verses);
            }
        break;
    case rpChapterVerseOfEachBook:
        for (int32_t book = 1; book <= bible.NumberOfBooks(); ++book) {
            // The chapter is checked before GetMaxVerse is asked about it. Books without that
            // chapter or verse are passed over, so 3:16 yields nothing for a book of one chapter.
            if (values.Chapter < 1 || values.Verse < 1 || values.Chapter > bible.GetMaxChapter(book) ||
                values.Verse > bible.GetMaxVerse(book, values.Chapter))
                continue;
            const int32_t verse = bible.GetVerseNum(book, values.Chapter, values.Verse);
            if (VerseInRangeList(verse, scope))
                verses.push_back(uint16_t(verse));
        }
        break;
    case rpLastVerseOfEachChapter:
        // The verse number 255 is higher than any chapter has; this case relies on GetVerseNum to
        // bring it down to the chapter's last verse.
        for (int32_t book = 1; book <= std::min(bible.NumberOfBooks(), BibleBookCount); ++book)
            for (int32_t chapter = 1; chapter <= bible.GetMaxChapter(book); ++chapter)
                if (const int32_t verse = bible.GetVerseNum(book, chapter, 255); VerseInRangeList(verse, scope))
                    verses.push_back(uint16_t(verse));
        break;
    case rpLastVerseOfEachBook:
        // Passing 255 as the chapter too relies on the same lowering, first to the last chapter
        // and then to its last verse.
        for (int32_t book = 1; book <= std::min(bible.NumberOfBooks(), BibleBookCount); ++book)
            if (const int32_t verse = bible.GetVerseNum(book, 255, 255); VerseInRangeList(verse, scope))
                verses.push_back(uint16_t(verse));
        break;
    case rpRandomVerses:
        verses = PatternRandomVerses(scope, n, random);
        break;
    }
    return verses;
}

QString ReferencePatternDescription(TReferencePattern pattern, const TReferencePatternValues &values,
                                    const QString &scopeText)
{
    const QString nth = PatternOrdinal(values.N);
    switch (pattern) {
    case rpEveryNthVerse:
        // Both texts go into one arg call, so a percent sign followed by a digit in scopeText is
        // not taken for a placeholder, as it could be with chained calls.
        return QStringLiteral("Every %1 verse of %2.").arg(nth, scopeText);
    case rpNthVerse:
        return QStringLiteral("%1 verse of %2.").arg(nth, scopeText);
    case rpNthVerseOfEachBook:
        return QStringLiteral("%1 verse of each book in %2.").arg(nth, scopeText);
    case rpEveryNthVerseOfEachBook:
        return QStringLiteral("Every %1 verse of each book in %2.").arg(nth, scopeText);
    case rpNthVerseOfEachChapter:
        return QStringLiteral("%1 verse of each chapter of %2.").arg(nth, scopeText);
    case rpEveryNthVerseOfEachChapter:
        return QStringLiteral("Every %1 verse of each chapter in %2.").arg(nth, scopeText);
    case rpChapterVerseOfEachBook:
        return QStringLiteral("%1:%2 of each book in %3.")
            .arg(QString::number(values.Chapter), QString::number(values.Verse), scopeText);
    case rpLastVerseOfEachChapter:
        return QStringLiteral("Last verse of each chapter in %1.").arg(scopeText);
    case rpLastVerseOfEachBook:
        return QStringLiteral("Last verse of each book in %1.").arg(scopeText);
    case rpRandomVerses:
        return QStringLiteral("%1 random verse(s) from %2.").arg(QString::number(values.N), scopeText);
    }
    return QString();
}

QString ReferencePatternScopeText(const TLXBibleModule &bible, const TVerseRangeList &scope)
{
    return bible.ReadableVerseRefs(scope, true, true, true, true);
}

// Only a single range with exactly these bounds gets a fixed name. The whole Bible given as two
// ranges is written out as references.
QString ReferencePatternScopeCaption(const TLXBibleModule &bible, const TVerseRangeList &scope)
{
    if (scope.size() == 1) {
        const TVerseRange &range = scope.front();
        if (range.First == 1 && range.Last == BibleVerseCount)
            return QStringLiteral("Entire Bible");
        if (range.First == 1 && range.Last == OldTestamentLastVerse)
            return QStringLiteral("Old Testament");
        if (range.First == NewTestamentFirstVerse && range.Last == BibleVerseCount)
            return QStringLiteral("New Testament");
    }
    return ReferencePatternScopeText(bible, scope);
}

// Counts different verses, so overlaps count once: 1 to 10 together with 5 to 15 makes 15, not 21.
int ScopeVerseCount(const TVerseRangeList &scope)
{
    return int(SortedUniqueVerses(VerseRangeListToVerseList(scope)).size());
}
