// Verse lists, range lists and bit sets: the conversions that need no Bible module.
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/core/ovBooleanArray.h"

#include <gtest/gtest.h>

// Covers the conversions between verse lists, range lists and bit sets whose calls take no Bible
// module. Lists hold verse numbers from 1, ranges hold inclusive First and Last bounds, and bit
// sets hold verse n at item n - 1. The first tests treat ranges as bare numbers, while the bit set
// tests expect cuts at chapter ends and a flag that tells whether a limit dropped ranges.
TEST(VerseListUtils, SortedUniqueVerses)
{
    const struct
    {
        TVerseList In, Out;
    } cases[] = {{{5, 3, 5, 4}, {3, 4, 5}}, {{1, 2, 2}, {1, 2}}, {{1, 2, 3}, {1, 2, 3}}, {{}, {}}, {{7}, {7}},
                 {{9, 1}, {1, 9}}};
    for (const auto &c : cases)
        EXPECT_EQ(SortedUniqueVerses(c.In), c.Out);
}

TEST(VerseListUtils, RangeListsFromAndToVerseLists)
{
    // Without a module 31 and 32 form one range although a chapter ends between them; 40 before 39
    // does not join, since only rising neighbours do.
    EXPECT_EQ(VerseListToRangeList({1, 2, 3, 5, 31, 32, 40, 39}),
              (TVerseRangeList{{1, 3}, {5, 5}, {31, 32}, {40, 40}, {39, 39}}));
    EXPECT_TRUE(VerseListToRangeList({}).empty());
    // The reversed range adds no verse, and 4 appears twice because overlaps are not removed.
    EXPECT_EQ(VerseRangeListToVerseList({{3, 5}, {9, 8}, {4, 4}}), (TVerseList{3, 4, 5, 4}));
    // Numbers without a 16-bit verse number are left out instead of wrapping onto other verses.
    EXPECT_EQ(VerseRangeListToVerseList({{65534, 65537}, {-1, 1}}), (TVerseList{65534, 65535, 1}));
}

TEST(VerseListUtils, ListsAppendJoinCompareAndContain)
{
    TVerseRangeList dest{{1, 2}};
    // The result is the number of ranges added, not the new length of dest.
    EXPECT_EQ(AppendVerseRanges({{5, 6}, {3, 3}}, dest), 2);
    EXPECT_EQ(AppendVerseRanges({}, dest), 0);
    EXPECT_EQ(dest, (TVerseRangeList{{1, 2}, {5, 6}, {3, 3}}));
    // Bounds are stored as given, even when reversed.
    EXPECT_EQ(MakeVerseRangeList(9, 4), (TVerseRangeList{{9, 4}}));
    EXPECT_EQ(JoinVerseRangeLists({{{1, 1}}, {}, {{4, 5}, {2, 2}}}), (TVerseRangeList{{1, 1}, {4, 5}, {2, 2}}));
    EXPECT_TRUE(VerseRangeListsEqual({{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}));
    EXPECT_FALSE(VerseRangeListsEqual({{1, 2}, {3, 4}}, {{1, 2}}));
    EXPECT_FALSE(VerseRangeListsEqual({{1, 2}}, {{1, 3}}));
    EXPECT_TRUE(VerseInRangeList(5, {{1, 2}, {4, 6}}));
    EXPECT_FALSE(VerseInRangeList(3, {{1, 2}, {4, 6}}));
    EXPECT_FALSE(VerseInRangeList(5, {{6, 4}}));
}

TEST(VerseListUtils, CountsDistinctVersesOfRanges)
{
    const struct
    {
        TVerseRangeList Ranges;
        int Count;
    } cases[] = {{{{1, 10}, {5, 12}}, 12},
                 {{}, 0},
                 {{{9, 3}}, 0},
                 {{{5, 5}, {5, 5}}, 1},
                 {{{1, 31102}, {100, 200}}, 31102},
                 {{{-5, 2}, {0, 0}}, 2},
                 {{{20, 30}, {1, 3}, {25, 40}}, 24},
                 {{{2000000000, 2000000009}}, 10}};
    // Overlaps count once: 20-30 and 25-40 give 21 verses, and 1-3 makes 24. Numbers below 1 do
    // not count, so -5 to 2 gives 2, while numbers above 31102 do.
    for (const auto &c : cases)
        EXPECT_EQ(CountVersesInRangeList(c.Ranges), c.Count);
}

TEST(VerseListUtils, BitsToVersesAndChapterRanges)
{
    TBooleanArray bits(BibleVerseCount);
    for (int verse : {1, 2, 3, 31, 32, 33, 31102})
        bits.SetItemValue(verse - 1, true);
    EXPECT_EQ(BitsToVerseList(bits), (TVerseList{1, 2, 3, 31, 32, 33, 31102}));
    // Starts as true so that the call has to clear it.
    bool more = true;
    // A limit of 0 means no limit. Verses 31 and 32 fall into separate ranges because Genesis 1
    // ends at 31.
    EXPECT_EQ(BitsToVerseRanges(bits, more, 0), (TVerseRangeList{{1, 3}, {31, 31}, {32, 33}, {31102, 31102}}));
    EXPECT_FALSE(more);
    EXPECT_EQ(BitsToVerseRanges(bits, more, 2), (TVerseRangeList{{1, 3}, {31, 31}}));
    EXPECT_TRUE(more);
    // Exactly four ranges exist, so a limit of 4 drops nothing and the flag stays false.
    EXPECT_EQ(BitsToVerseRanges(bits, more, 4).size(), 4u);
    EXPECT_FALSE(more);
}

TEST(VerseListUtils, AllBitsGiveOneRangePerChapter)
{
    TBooleanArray bits(BibleVerseCount);
    // This also sets the spare bits behind verse 31102, which must not produce a range.
    bits.FlipAll();
    bool more = false;
    const TVerseRangeList chapters = BitsToVerseRanges(bits, more, 0);
    ASSERT_EQ(chapters.size(), 1189u);
    EXPECT_FALSE(more);
    for (size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].Last, ChapterLastVerses[i]);
        // Each chapter begins one past the end of the chapter before it, so the ranges leave no
        // gap.
        EXPECT_EQ(chapters[i].First, i == 0 ? 1 : ChapterLastVerses[i - 1] + 1);
    }
    const TVerseRangeList first = BitsToVerseRanges(bits, more, 10);
    EXPECT_EQ(first, TVerseRangeList(chapters.begin(), chapters.begin() + 10));
    EXPECT_TRUE(more);
    // The flag is still true from the limited call, so an empty set must reset it.
    EXPECT_TRUE(BitsToVerseRanges(TBooleanArray(0), more, 0).empty());
    EXPECT_FALSE(more);
}
