// Conversions between verse lists, verse range lists and verse bit sets.
#include "engine/bible/LXVerseListUtils.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/ovBooleanArray.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int32_t LargestListVerse = std::numeric_limits<uint16_t>::max();

// The last verse of the piece starting at Verse that stays in Verse's book and chapter, at most Limit.
int32_t EndOfChapterPiece(const TLXBibleModule &Bible, int32_t Verse, int32_t Limit)
{
    int32_t book = 0, chapter = 0, verse = 0;
    Bible.GetReference(Verse, book, chapter, verse);
    if (book == 0) // outside the module: every verse on this side of it reads as book 0, chapter 0
        return Verse < 1 ? std::min(Limit, 0) : Limit;
    return std::min(Limit, std::max(Verse, Bible.GetVerseNum(book, chapter, 255)));
}

} // namespace

int AppendVerseRanges(const TVerseRangeList &Source, TVerseRangeList &Dest)
{
    Dest.insert(Dest.end(), Source.begin(), Source.end());
    return static_cast<int>(Source.size());
}

TVerseRangeList SplitVerseRangesByChapter(const TVerseRangeList &Ranges, const TLXBibleModule &Bible)
{
    TVerseRangeList result;
    for (TVerseRange range : Ranges) {
        if (range.Last < range.First)
            std::swap(range.First, range.Last);
        int32_t first = range.First;
        while (true) {
            const int32_t last = EndOfChapterPiece(Bible, first, range.Last);
            result.push_back({first, last});
            if (last >= range.Last)
                break;
            first = last + 1;
        }
    }
    return result;
}

TVerseRangeList MakeVerseRangeList(int32_t First, int32_t Last)
{
    return {TVerseRange{First, Last}};
}

TVerseRangeList JoinVerseRangeLists(const std::vector<TVerseRangeList> &Lists)
{
    TVerseRangeList result;
    for (const TVerseRangeList &list : Lists)
        AppendVerseRanges(list, result);
    return result;
}

bool VerseInRangeList(int32_t Verse, const TVerseRangeList &Ranges)
{
    return std::any_of(Ranges.begin(), Ranges.end(),
                       [Verse](const TVerseRange &r) { return r.First <= Verse && Verse <= r.Last; });
}

TVerseList SortedUniqueVerses(const TVerseList &Verses)
{
    if (Verses.size() < 2 || std::adjacent_find(Verses.begin(), Verses.end(), std::greater_equal<>()) == Verses.end())
        return Verses;
    TVerseList result = Verses;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

TVerseRangeList VerseListToRangeList(const TVerseList &Verses)
{
    TVerseRangeList result;
    for (uint16_t verse : Verses) {
        if (!result.empty() && verse == result.back().Last + 1)
            result.back().Last = verse;
        else
            result.push_back({verse, verse});
    }
    return result;
}

TVerseRangeList GroupVersesIntoRanges(const TVerseList &Verses, const TLXBibleModule &Bible, bool ByBook)
{
    TVerseRangeList result;
    TLXBibleVerseData previous;
    for (uint16_t verse : Verses) {
        const TLXBibleVerseData record = Bible.VerseRecord(verse);
        const bool sameGroup = record.Book == previous.Book && (ByBook || record.Chapter == previous.Chapter);
        if (!result.empty() && verse == result.back().Last + 1 && sameGroup)
            result.back().Last = verse;
        else
            result.push_back({verse, verse});
        previous = record;
    }
    return result;
}

TVerseRangeList ConsolidateVerseRangeList(const TVerseRangeList &Ranges, const TLXBibleModule &Bible)
{
    if (Ranges.size() == 1 && Ranges.front().First <= Ranges.front().Last)
        return Ranges;
    TVerseList verses = VerseRangeListToVerseList(Ranges);
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return GroupVersesIntoRanges(verses, Bible, true);
}

QString ReadableVerseListRefs(const TVerseList &Verses, const TLXBibleModule &Bible, bool ByBook)
{
    return Bible.ReadableVerseRefs(GroupVersesIntoRanges(Verses, Bible, ByBook), false, false, !ByBook,
                                   DefaultOmitSingleBookChapterNumber);
}

TVerseList BitsToVerseList(const TBooleanArray &Bits)
{
    TVerseList result;
    const int32_t count = std::min(Bits.Count(), LargestListVerse);
    for (int32_t i = 0; i < count; ++i) {
        if (Bits.GetItemValue(i))
            result.push_back(static_cast<uint16_t>(i + 1));
    }
    return result;
}

TVerseRangeList BitsToVerseRanges(const TBooleanArray &Bits, bool &MoreBits, int MaxCount)
{
    // A smaller set than the Bible is read only as far as it goes.
    const int32_t end = std::min(Bits.Count(), BibleVerseCount);
    const size_t limit = MaxCount > 0 ? static_cast<size_t>(MaxCount) : std::numeric_limits<size_t>::max();
    TVerseRangeList result;
    MoreBits = false;
    int32_t p = 0;
    while (p < end && result.size() < limit) {
        while (p < end && !Bits.GetItemValue(p))
            ++p;
        if (p >= end)
            break;
        TVerseRange range{p + 1, p + 1};
        while (range.Last < end && Bits.GetItemValue(range.Last) && !IsLastVerseOfChapter(range.Last))
            ++range.Last;
        result.push_back(range);
        p = range.Last;
    }
    for (; p < end && !MoreBits; ++p)
        MoreBits = Bits.GetItemValue(p);
    return result;
}

TVerseList VerseRangeListToVerseList(const TVerseRangeList &Ranges)
{
    TVerseList result;
    for (const TVerseRange &range : Ranges) {
        const int32_t first = std::max(range.First, 1);
        const int32_t last = std::min(range.Last, LargestListVerse);
        for (int32_t verse = first; verse <= last; ++verse)
            result.push_back(static_cast<uint16_t>(verse));
    }
    return result;
}

bool VerseRangeListsEqual(const TVerseRangeList &A, const TVerseRangeList &B)
{
    return A == B;
}

bool VerseRangeListIsWholeBible(const TVerseRangeList &Ranges, const TLXBibleModule &Bible)
{
    const TVerseRangeList consolidated = ConsolidateVerseRangeList(Ranges, Bible);
    return consolidated.size() == 1 && consolidated.front().First == 1 &&
           consolidated.front().Last == Bible.NumberOfVerses();
}

int CountVersesInRangeList(const TVerseRangeList &Ranges)
{
    // Merging sorted intervals gives the count of a bit set without allocating one per largest number.
    std::vector<TVerseRange> ranges;
    for (const TVerseRange &range : Ranges) {
        if (range.Last >= range.First && range.Last >= 1)
            ranges.push_back({std::max(range.First, 1), range.Last});
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const TVerseRange &a, const TVerseRange &b) { return a.First < b.First; });
    int64_t count = 0;
    int64_t coveredTo = 0;
    for (const TVerseRange &range : ranges) {
        const int64_t from = std::max<int64_t>(range.First, coveredTo + 1);
        if (range.Last >= from)
            count += range.Last - from + 1;
        coveredTo = std::max<int64_t>(coveredTo, range.Last);
    }
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}
