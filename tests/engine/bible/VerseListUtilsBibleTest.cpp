// Verse-list conversions that read book and chapter boundaries from a Bible module.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

// Checks the conversions that need a Bible module to know where chapters and books end. Verses are
// plain numbers counted from 1 to 31102, and the expected results follow from the boundaries of
// EnglishTestBible: Genesis 1 ends at 31, Genesis 2 at 56 and Genesis at 1533. Each test calls the
// free functions with that module and compares range lists whole or by size, so the order of the
// ranges matters as well as their bounds.
TEST(VerseListUtilsBible, GroupsVersesByBookOrByChapter)
{
    const TLXBibleModule &bible = EnglishTestBible();
    const TVerseList chapterEnd{31, 32};
    EXPECT_EQ(GroupVersesIntoRanges(chapterEnd, bible, true), (TVerseRangeList{{31, 32}}));
    // With false a run also breaks at chapter ends: 31 is Gen 1:31 and 32 is Gen 2:1.
    EXPECT_EQ(GroupVersesIntoRanges(chapterEnd, bible, false), (TVerseRangeList{{31, 31}, {32, 32}}));
    const TVerseList bookEnd{1533, 1534};
    // 1533 closes Genesis and 1534 opens Exodus, so both modes must cut here.
    EXPECT_EQ(GroupVersesIntoRanges(bookEnd, bible, true).size(), 2u);
    EXPECT_EQ(GroupVersesIntoRanges(bookEnd, bible, false).size(), 2u);
    EXPECT_TRUE(GroupVersesIntoRanges({}, bible, true).empty());
    // Only a number one above the last extends a range; the input is not sorted, so 8 and 7 stay
    // apart.
    EXPECT_EQ(GroupVersesIntoRanges({5, 6, 8, 7}, bible, true), (TVerseRangeList{{5, 6}, {8, 8}, {7, 7}}));
}

TEST(VerseListUtilsBible, SplitsRangesAtChapterEnds)
{
    const TLXBibleModule &bible = EnglishTestBible();
    EXPECT_EQ(SplitVerseRangesByChapter({{30, 57}}, bible), (TVerseRangeList{{30, 31}, {32, 56}, {57, 57}}));
    // Reversed bounds are swapped here, and the result keeps the order of the input ranges instead
    // of sorting.
    EXPECT_EQ(SplitVerseRangesByChapter({{57, 30}, {3, 3}}, bible),
              (TVerseRangeList{{30, 31}, {32, 56}, {57, 57}, {3, 3}}));
    EXPECT_EQ(SplitVerseRangesByChapter({{1, 31102}}, bible).size(), 1189u);
    // Numbers past the module stay one piece instead of being walked verse by verse.
    EXPECT_EQ(SplitVerseRangesByChapter({{31101, 2000000000}}, bible),
              (TVerseRangeList{{31101, 31102}, {31103, 2000000000}}));
}

TEST(VerseListUtilsBible, ConsolidatesIntoSortedDisjointRanges)
{
    const TLXBibleModule &bible = EnglishTestBible();
    const struct
    {
        TVerseRangeList In, Out;
    } cases[] = {
        {{{1, 3}, {2, 5}}, {{1, 5}}},
        {{{5, 1}}, {}},
        {{{4, 9}}, {{4, 9}}},
        {{{40, 45}, {1, 2}, {3, 3}}, {{1, 3}, {40, 45}}},
        {{{1530, 1540}, {1, 1}}, {{1, 1}, {1530, 1533}, {1534, 1540}}},
        {{}, {}},
    };
    // A reversed range such as 5 to 1 vanishes, touching ranges such as 1-2 and 3 merge, and a
    // range over a book end is cut at 1533.
    for (const auto &c : cases)
        EXPECT_EQ(ConsolidateVerseRangeList(c.In, bible), c.Out);
}

TEST(VerseListUtilsBible, WholeBibleOnlyAsTheSingleFullRange)
{
    const TLXBibleModule &bible = EnglishTestBible();
    EXPECT_TRUE(VerseRangeListIsWholeBible({{1, 31102}}, bible));
    // Both ranges together cover all verses, yet the answer is no, because only one range is
    // accepted.
    EXPECT_FALSE(VerseRangeListIsWholeBible({{1, 23145}, {23146, 31102}}, bible));
    EXPECT_FALSE(VerseRangeListIsWholeBible({{1, 31101}}, bible));
    EXPECT_FALSE(VerseRangeListIsWholeBible({}, bible));
}

TEST(VerseListUtilsBible, ReadableVerseListsByBookOrChapter)
{
    const TLXBibleModule &bible = EnglishTestBible();
    const TVerseList verses{1, 2, 3, 31, 32, 33, static_cast<uint16_t>(V(65, 1, 3))};
    // In book mode a range may cross a chapter end, giving 31-2:2 for verses 31 to 33. Jude has
    // one chapter, so its reference shows no chapter number.
    EXPECT_EQ(ReadableVerseListRefs(verses, bible, true).toStdString(), "Gen 1:1-3,31-2:2; Jude 3");
    EXPECT_EQ(ReadableVerseListRefs(verses, bible, false).toStdString(), "Gen 1:1-3,31; Gen 2:1-2; Jude 3");
    EXPECT_EQ(ReadableVerseListRefs({}, bible, true), QString());
}
