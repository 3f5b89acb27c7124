// Conversions between verse lists, verse range lists and verse bit sets.
#include "engine/bible/LXVerseListUtils.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/ovBooleanArray.h"

#include <algorithm>
#include <limits>

namespace {

// Turns verse numbers, inclusive ranges and bit sets into one another. Lists hold 16-bit numbers
// while ranges hold wider ones, so flattening clips to 1..65535. ConsolidateVerseRangeList
// flattens ranges to verses, sorts them, removes duplicates and has GroupVersesIntoRanges rebuild
// ranges cut at book ends. BitsToVerseRanges builds its ranges straight from the bits and cuts
// them at chapter ends instead.
constexpr int32_t LargestListVerse = std::numeric_limits<uint16_t>::max();

// The last verse of the piece starting at start that stays in its book and chapter, at most limit.
int32_t EndOfChapterPiece(const TLXBibleModule &bible, int32_t start, int32_t limit)
{
    int32_t book = 0, chapter = 0, verse = 0;
    bible.GetReference(start, book, chapter, verse);
    // A piece starting below verse 1 ends at 0 at the latest, so the range -2..5 gives -2..0 and
    // the next piece starts at verse 1. Past the module's end the rest stays one piece.
    if (book == 0) // outside the module: every verse on this side of it reads as book 0, chapter 0
        return start < 1 ? std::min(limit, 0) : limit;
    // The piece never ends before start, so the loop in SplitVerseRangesByChapter moves forward
    // each time.
    return std::min(limit, std::max(start, bible.GetVerseNum(book, chapter, 255)));
}

} // namespace

int AppendVerseRanges(const TVerseRangeList &source, TVerseRangeList &dest)
{
    dest.insert(dest.end(), source.begin(), source.end());
    return static_cast<int>(source.size());
}

TVerseRangeList SplitVerseRangesByChapter(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    TVerseRangeList result;
    // The range is a copy, so swapping its ends leaves the caller's list unchanged.
    for (TVerseRange range : ranges) {
        if (range.Last < range.First)
            std::swap(range.First, range.Last);
        int32_t first = range.First;
        while (true) {
            const int32_t last = EndOfChapterPiece(bible, first, range.Last);
            result.push_back({first, last});
            // Leaving before last + 1 is computed also prevents overflow when a range ends at the
            // largest int32.
            if (last >= range.Last)
                break;
            first = last + 1;
        }
    }
    return result;
}

TVerseRangeList MakeVerseRangeList(int32_t first, int32_t last)
{
    return {TVerseRange{first, last}};
}

TVerseRangeList JoinVerseRangeLists(const std::vector<TVerseRangeList> &lists)
{
    TVerseRangeList result;
    for (const TVerseRangeList &list : lists)
        AppendVerseRanges(list, result);
    return result;
}

bool VerseInRangeList(int32_t verse, const TVerseRangeList &ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [verse](const TVerseRange &r) { return r.First <= verse && verse <= r.Last; });
}

TVerseList SortedUniqueVerses(const TVerseList &verses)
{
    // The search looks for a neighbour pair whose left value is greater or equal. Finding none
    // proves strictly ascending order without duplicates, and the sort is spared; 3, 5, 5 is
    // caught by its equal pair.
    if (verses.size() < 2 || std::adjacent_find(verses.begin(), verses.end(), std::greater_equal<>()) == verses.end())
        return verses;
    TVerseList result = verses;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

TVerseRangeList VerseListToRangeList(const TVerseList &verses)
{
    TVerseRangeList result;
    for (uint16_t verse : verses) {
        // Only a verse directly after the last one extends a range, so 3, 4, 5, 9, 4 gives 3..5,
        // 9..9 and 4..4.
        if (!result.empty() && verse == result.back().Last + 1)
            result.back().Last = verse;
        else
            result.push_back({verse, verse});
    }
    return result;
}

TVerseRangeList GroupVersesIntoRanges(const TVerseList &verses, const TLXBibleModule &bible, bool byBook)
{
    TVerseRangeList result;
    TLXBibleVerseData previous;
    for (uint16_t verse : verses) {
        const TLXBibleVerseData record = bible.VerseRecord(verse);
        const bool sameGroup = record.Book == previous.Book && (byBook || record.Chapter == previous.Chapter);
        // The test for an empty result comes first because previous holds no real verse on the
        // first pass.
        if (!result.empty() && verse == result.back().Last + 1 && sameGroup)
            result.back().Last = verse;
        else
            result.push_back({verse, verse});
        previous = record;
    }
    return result;
}

TVerseRangeList ConsolidateVerseRangeList(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    if (ranges.size() == 1 && ranges.front().First <= ranges.front().Last)
        return ranges;
    // Sorting and removing duplicates must precede the grouping, which joins only direct
    // successors. Ranges 5..7 and 6..9 flatten to 5, 6, 7, 6, 7, 8, 9 and come back as 5..9 if
    // they lie in one book.
    TVerseList verses = VerseRangeListToVerseList(ranges);
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return GroupVersesIntoRanges(verses, bible, true);
}

QString ReadableVerseListRefs(const TVerseList &verses, const TLXBibleModule &bible, bool byBook)
{
    return bible.ReadableVerseRefs(GroupVersesIntoRanges(verses, bible, byBook), false, false, !byBook,
                                   DefaultOmitSingleBookChapterNumber);
}

TVerseList BitsToVerseList(const TBooleanArray &bits)
{
    TVerseList result;
    // The highest index read is 65534, so i + 1 still fits 16 bits.
    const int32_t count = std::min(bits.Count(), LargestListVerse);
    for (int32_t i = 0; i < count; ++i) {
        if (bits.GetItemValue(i))
            result.push_back(static_cast<uint16_t>(i + 1));
    }
    return result;
}

TVerseRangeList BitsToVerseRanges(const TBooleanArray &bits, bool &moreBits, int maxCount)
{
    // A smaller set than the Bible is read only as far as it goes.
    const int32_t end = std::min(bits.Count(), BibleVerseCount);
    const size_t limit = maxCount > 0 ? static_cast<size_t>(maxCount) : std::numeric_limits<size_t>::max();
    TVerseRangeList result;
    moreBits = false;
    int32_t p = 0;
    while (p < end && result.size() < limit) {
        while (p < end && !bits.GetItemValue(p))
            ++p;
        if (p >= end)
            break;
        TVerseRange range{p + 1, p + 1};
        // Bit i is verse i + 1, so range.Last, a verse number, is also the index of the next
        // verse's bit. With bits 0 to 2 set and no chapter end among them, the range grows from
        // 1..1 to 1..3 and stops at clear bit 3.
        while (range.Last < end && bits.GetItemValue(range.Last) && !IsLastVerseOfChapter(range.Last))
            ++range.Last;
        result.push_back(range);
        p = range.Last;
    }
    // This finds work only when maxCount stopped the loop above; otherwise p has already reached
    // end.
    for (; p < end && !moreBits; ++p)
        moreBits = bits.GetItemValue(p);
    return result;
}

TVerseList VerseRangeListToVerseList(const TVerseRangeList &ranges)
{
    TVerseList result;
    for (const TVerseRange &range : ranges) {
        const int32_t first = std::max(range.First, 1);
        const int32_t last = std::min(range.Last, LargestListVerse);
        for (int32_t verse = first; verse <= last; ++verse)
            result.push_back(static_cast<uint16_t>(verse));
    }
    return result;
}

bool VerseRangeListsEqual(const TVerseRangeList &a, const TVerseRangeList &b)
{
    // Order and cutting count: 1..3 differs from 1..2 followed by 3..3, though both cover the same
    // verses.
    return a == b;
}

bool VerseRangeListIsWholeBible(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    const TVerseRangeList consolidated = ConsolidateVerseRangeList(ranges, bible);
    return consolidated.size() == 1 && consolidated.front().First == 1 &&
           consolidated.front().Last == bible.NumberOfVerses();
}

int CountVersesInRangeList(const TVerseRangeList &ranges)
{
    // Merging sorted intervals gives the count of a bit set without allocating one per largest number.
    std::vector<TVerseRange> sorted;
    for (const TVerseRange &range : ranges) {
        if (range.Last >= range.First && range.Last >= 1)
            sorted.push_back({std::max(range.First, 1), range.Last});
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const TVerseRange &a, const TVerseRange &b) { return a.First < b.First; });
    int64_t count = 0;
    // The highest verse counted so far. For 1..5, 3..8 and 4..6 the steps add 5, then 3 for 6..8,
    // then nothing, giving 8. Sorting by first verse makes this single number enough.
    int64_t coveredTo = 0;
    for (const TVerseRange &range : sorted) {
        // The 64-bit sum keeps coveredTo + 1 from overflowing after a range that ends at the
        // largest int32.
        const int64_t from = std::max<int64_t>(range.First, coveredTo + 1);
        if (range.Last >= from)
            count += range.Last - from + 1;
        coveredTo = std::max<int64_t>(coveredTo, range.Last);
    }
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}
