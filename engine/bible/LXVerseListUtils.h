// Conversions between verse lists, verse range lists and verse bit sets.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <vector>

class TLXBibleModule;
class TBooleanArray;

// Appends source to dest in order; returns the number appended.
int AppendVerseRanges(const TVerseRangeList &source, TVerseRangeList &dest);
// Each range (reversed ones swapped) cut into pieces that each lie in one chapter of one book.
TVerseRangeList SplitVerseRangesByChapter(const TVerseRangeList &ranges, const TLXBibleModule &bible);
// The single range [first, last], not reordered.
TVerseRangeList MakeVerseRangeList(int32_t first, int32_t last);
TVerseRangeList JoinVerseRangeLists(const std::vector<TVerseRangeList> &lists);
bool VerseInRangeList(int32_t verse, const TVerseRangeList &ranges);
// The list itself when it has fewer than two items or is strictly ascending, else its distinct values ascending.
TVerseList SortedUniqueVerses(const TVerseList &verses);
// Ranges of the runs of consecutive numbers, in list order; book and chapter ends are not considered.
TVerseRangeList VerseListToRangeList(const TVerseList &verses);
// Sorted, disjoint ranges cut at book ends; a list of one forward range is returned as it is.
TVerseRangeList ConsolidateVerseRangeList(const TVerseRangeList &ranges, const TLXBibleModule &bible);
// Readable references (short names) of the verses grouped by book or by chapter.
QString ReadableVerseListRefs(const TVerseList &verses, const TLXBibleModule &bible, bool byBook);
// Ranges of consecutive verses staying in one book (byBook) or in one chapter.
TVerseRangeList GroupVersesIntoRanges(const TVerseList &verses, const TLXBibleModule &bible, bool byBook);
// Verses of the set bits (bit i is verse i+1), ascending; only bits of 16-bit verse numbers are read.
TVerseList BitsToVerseList(const TBooleanArray &bits);
// Ranges of the set bits among the 31,102 verses, never crossing a chapter end; at most maxCount ranges
// (no limit for maxCount <= 0). moreBits tells whether set bits remain after the last range returned.
TVerseRangeList BitsToVerseRanges(const TBooleanArray &bits, bool &moreBits, int maxCount);
// Every verse of every range in order; reversed ranges give nothing, duplicates stay. Numbers outside 1..65535
// have no 16-bit verse number and are left out rather than wrapped onto other verses.
TVerseList VerseRangeListToVerseList(const TVerseRangeList &ranges);
bool VerseRangeListsEqual(const TVerseRangeList &a, const TVerseRangeList &b);
// The consolidated list is exactly the range 1..NumberOfVerses.
bool VerseRangeListIsWholeBible(const TVerseRangeList &ranges, const TLXBibleModule &bible);
// Distinct verses (numbers >= 1) covered by the ranges; overlaps count once, reversed ranges give nothing.
int CountVersesInRangeList(const TVerseRangeList &ranges);
