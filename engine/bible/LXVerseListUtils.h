// Conversions between verse lists, verse range lists and verse bit sets.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <vector>

class TLXBibleModule;
class TBooleanArray;

// Appends Source to Dest in order; returns the number appended.
int AppendVerseRanges(const TVerseRangeList &Source, TVerseRangeList &Dest);
// Each range (reversed ones swapped) cut into pieces that each lie in one chapter of one book.
TVerseRangeList SplitVerseRangesByChapter(const TVerseRangeList &Ranges, const TLXBibleModule &Bible);
// The single range [First, Last], not reordered.
TVerseRangeList MakeVerseRangeList(int32_t First, int32_t Last);
TVerseRangeList JoinVerseRangeLists(const std::vector<TVerseRangeList> &Lists);
bool VerseInRangeList(int32_t Verse, const TVerseRangeList &Ranges);
// The list itself when it has fewer than two items or is strictly ascending, else its distinct values ascending.
TVerseList SortedUniqueVerses(const TVerseList &Verses);
// Ranges of the runs of consecutive numbers, in list order; book and chapter ends are not considered.
TVerseRangeList VerseListToRangeList(const TVerseList &Verses);
// Sorted, disjoint ranges cut at book ends; a list of one forward range is returned as it is.
TVerseRangeList ConsolidateVerseRangeList(const TVerseRangeList &Ranges, const TLXBibleModule &Bible);
// Readable references (short names) of the verses grouped by book or by chapter.
QString ReadableVerseListRefs(const TVerseList &Verses, const TLXBibleModule &Bible, bool ByBook);
// Ranges of consecutive verses staying in one book (ByBook) or in one chapter.
TVerseRangeList GroupVersesIntoRanges(const TVerseList &Verses, const TLXBibleModule &Bible, bool ByBook);
// Verses of the set bits (bit i is verse i+1), ascending; only bits of 16-bit verse numbers are read.
TVerseList BitsToVerseList(const TBooleanArray &Bits);
// Ranges of the set bits among the 31,102 verses, never crossing a chapter end; at most MaxCount ranges
// (no limit for MaxCount <= 0). MoreBits tells whether set bits remain after the last range returned.
TVerseRangeList BitsToVerseRanges(const TBooleanArray &Bits, bool &MoreBits, int MaxCount);
// Every verse of every range in order; reversed ranges give nothing, duplicates stay. Numbers outside 1..65535
// have no 16-bit verse number and are left out rather than wrapped onto other verses.
TVerseList VerseRangeListToVerseList(const TVerseRangeList &Ranges);
bool VerseRangeListsEqual(const TVerseRangeList &A, const TVerseRangeList &B);
// The consolidated list is exactly the range 1..NumberOfVerses.
bool VerseRangeListIsWholeBible(const TVerseRangeList &Ranges, const TLXBibleModule &Bible);
// Distinct verses (numbers >= 1) covered by the ranges; overlaps count once, reversed ranges give nothing.
int CountVersesInRangeList(const TVerseRangeList &Ranges);
