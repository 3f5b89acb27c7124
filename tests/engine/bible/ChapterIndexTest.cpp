// The built-in chapter table and the verse-to-chapter lookups on it.
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/core/LXModuleCommonTypes.h"

#include <gtest/gtest.h>

#include <numeric>

// Entry i holds the last verse of chapter i, both counted through the whole Bible, chapters from 0
// and verses from 1. Entries 0 and 1 are 31 and 56, so the second chapter has 25 verses.
TEST(ChapterIndex, TableHoldsItsAnchorsAndAscends)
{
    const std::pair<int, int> anchors[] = {{0, 31},  {1, 56},      {2, 80},      {3, 106},
                                           {4, 138}, {928, 23145}, {929, 23170}, {1188, 31102}};
    for (const auto &[index, lastVerse] : anchors)
        EXPECT_EQ(ChapterLastVerses[index], lastVerse) << "entry " << index;
    // Equal neighbours would mean a chapter without verses, so the order must be strict.
    for (int i = 1; i < BibleChapterCount; ++i)
        ASSERT_LT(ChapterLastVerses[i - 1], ChapterLastVerses[i]) << "entry " << i;
}

TEST(ChapterIndex, BookBoundariesMatchTheVersification)
{
    EXPECT_EQ(std::accumulate(std::begin(BookChapterCount), std::end(BookChapterCount), 0), BibleChapterCount);
    // The first 39 books are the Old Testament. Their chapter total is the index of Matthew 1, and
    // the entry before it ends Malachi.
    const int oldTestamentChapters = std::accumulate(BookChapterCount, BookChapterCount + 39, 0);
    EXPECT_EQ(ChapterLastVerses[oldTestamentChapters - 1], OldTestamentLastVerse);
    EXPECT_EQ(ChapterLastVerses[oldTestamentChapters - 1] + 1, NewTestamentFirstVerse); // Matthew 1:1
    EXPECT_EQ(ChapterLastVerses[BibleChapterCount - 1], BibleVerseCount);

    EXPECT_EQ(BookChapterCount[0], 50);   // Genesis
    EXPECT_EQ(BookChapterCount[18], 150); // Psalms
    EXPECT_EQ(BookChapterCount[65], 22);  // Revelation
    // The chapters of the 18 books before Psalms add up to the index of Psalm 1, so Psalm 119 is
    // 118 further on. The difference of two neighbouring entries is a chapter's verse count.
    const int psalm1 = std::accumulate(BookChapterCount, BookChapterCount + 18, 0);
    const int psalm119 = psalm1 + 118;
    EXPECT_EQ(ChapterLastVerses[psalm119] - ChapterLastVerses[psalm119 - 1], 176);
    EXPECT_EQ(ChapterLastVerses[psalm1 + 116] - ChapterLastVerses[psalm1 + 115], 2); // Psalm 117
}

TEST(ChapterIndex, VerseToChapterIndex)
{
    // Verses past the end stay on the last chapter and 0 falls on the first. Only the low 16 bits
    // count: 65536 + 32 is looked up as verse 32 and -65536 + 57 as verse 57.
    const std::pair<int, int> cases[] = {{1, 0},        {31, 0},      {32, 1},         {56, 1},         {57, 2},
                                         {23145, 928},  {23146, 929}, {31101, 1188},   {31102, 1188},   {31103, 1188},
                                         {65535, 1188}, {0, 0},       {65536 + 32, 1}, {-65536 + 57, 2}};
    for (const auto &[verse, chapter] : cases)
        EXPECT_EQ(VerseToChapterIndex(verse), chapter) << "verse " << verse;
}

TEST(ChapterIndex, EveryVerseFallsInsideItsChapter)
{
    for (int verse = 1; verse <= BibleVerseCount; ++verse) {
        const int chapter = VerseToChapterIndex(verse);
        ASSERT_GE(ChapterLastVerses[chapter], verse) << "verse " << verse;
        // The first chapter has no entry before it to compare with.
        if (chapter > 0) {
            ASSERT_LT(ChapterLastVerses[chapter - 1], verse) << "verse " << verse;
        }
    }
}

TEST(ChapterIndex, IsLastVerseOfChapter)
{
    // 65536 + 31 is cut to 31 and so ends a chapter, while 0 and 31103, which are no verses, do
    // not.
    const std::pair<int, bool> cases[] = {{31, true},     {56, true},        {31102, true},  {23145, true},
                                          {1, false},     {32, false},       {31101, false}, {0, false},
                                          {31103, false}, {65536 + 31, true}};
    for (const auto &[verse, last] : cases)
        EXPECT_EQ(IsLastVerseOfChapter(verse), last) << "verse " << verse;

    int chapterEnds = 0;
    for (int verse = 1; verse <= BibleVerseCount; ++verse)
        chapterEnds += IsLastVerseOfChapter(verse) ? 1 : 0;
    // One hit per chapter over the whole range also rules out false hits that the table above does
    // not list.
    EXPECT_EQ(chapterEnds, BibleChapterCount);
}
