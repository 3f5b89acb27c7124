// Reading-time estimates, our reading-time table and the duration texts.
#include "audio/BibleVerseAudioTimes.h"
#include "audio/LXAudioVerseTiming.h"
#include "audio/ReadingTimeTable.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "modulemaker/ReadingTimeLetters.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Checks the duration texts at their rounding edges, the reading times worked out from the timing
// tables, and the letter counts compiled into the program. The text tests are tables of
// milliseconds against the words expected. The reading-time tests mostly hold the functions
// against ReadingTimeChapters and ReadingTimeVerses themselves, so they prove that the two agree,
// while a few loose bounds show that the estimates are plausible. The last test counts the letters
// of the default KJV again and compares both the numbers and the generated source.
TEST(DurationText, WordsForDurations)
{
    // The time is rounded to whole seconds before it is split, and halves go to the even second:
    // 1500 and 2500 both give 2, 3500 gives 4, and 119500 becomes 120 seconds, so "2 minutes".
    // From an hour up the seconds are dropped, not rounded: 3659000 is 1 hour and 59 seconds and
    // reads "1 hour". Only the zero text ends in a full stop.
    const std::pair<int64_t, const char *> cases[] = {
        {3725000, "1 hour, 2 minutes"},
        {7200000, "2 hours"},
        {61000, "1 minute, 1 second"},
        {45000, "45 seconds"},
        {120000, "2 minutes"},
        {0, "0 seconds."},
        {500, "0 seconds."},
        {1500, "2 seconds"},
        {2500, "2 seconds"},
        {3500, "4 seconds"},
        {1000, "1 second"},
        {3600000, "1 hour"},
        {3659000, "1 hour"},
        {3660000, "1 hour, 1 minute"},
        {7320000, "2 hours, 2 minutes"},
        {60000, "1 minute"},
        {119500, "2 minutes"},
        {59500, "1 minute"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(DurationText(ms), QString::fromLatin1(text)) << ms;
}

TEST(DurationText, ShortForm)
{
    // The same split as the long form: 3725000 is 1 h 2 min 5 s and loses its seconds. Zero keeps
    // its full stop here too.
    const std::pair<int64_t, const char *> cases[] = {
        {3725000, "1h, 2m"}, {0, "0s."}, {61000, "1m, 1s"}, {7200000, "2h"}, {45000, "45s"}, {3600000, "1h"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(ShortDurationText(ms), QString::fromLatin1(text)) << ms;
}

TEST(DurationText, RoundedReadingTime)
{
    // Nothing below 60000 is rounded up to a minute. Above that, halves go to the even minute:
    // 90000 is 1.5 and gives 2, 150000 is 2.5 and also gives 2, 210000 is 3.5 and gives 4.
    const std::pair<int64_t, const char *> cases[] = {
        {0, "Less than a minute"}, {59999, "Less than a minute"}, {60000, "1 minute"},   {89999, "1 minute"},
        {90000, "2 minutes"},      {150000, "2 minutes"},         {210000, "4 minutes"}, {3725000, "1 hour, 2 minutes"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(RoundedReadingTimeText(ms), QString::fromLatin1(text)) << ms;
}

TEST(ReadingTimes, EveryVerseTakesTime)
{
    // Verse numbers start at 1, so the last one is BibleVerseCount itself. ASSERT ends the test at
    // the first bad verse instead of reporting thousands.
    for (int32_t verse = 1; verse <= BibleVerseCount; ++verse)
        ASSERT_GT(VerseReadingTimeMS(verse), 0) << verse;
}

TEST(ReadingTimes, GenesisOneTakesAboutFiveMinutes)
{
    const int32_t genesis1 = ReadingTimeChapters()[0].Duration;
    // Five minutes, give or take thirty seconds; the next line allows verse 1 three to five
    // seconds.
    EXPECT_NEAR(genesis1, 300000, 30000);
    EXPECT_NEAR(VerseReadingTimeMS(1), 4000, 1000);
    // The verses fill the chapter but its lead-in and tail, each one millisecond short of the next verse's start.
    const TChapterTimingInfo chapter = ReadingTimeChapters()[0];
    // The sum telescopes: thirty verses each end one millisecond before the next start and the
    // last runs to LastVerseEndPos. That leaves the end minus the first start minus 30, which is
    // what + 1 and - 31 come to.
    EXPECT_EQ(VerseRangeReadingTimeMS(1, 31), chapter.LastVerseEndPos + 1 - ReadingTimeVerses()[0] - 31);
}

TEST(ReadingTimes, RangesAndLists)
{
    // A range that ends before it starts is empty and takes no time; it does not throw.
    EXPECT_EQ(VerseRangeReadingTimeMS(10, 9), 0);
    EXPECT_EQ(VerseRangeReadingTimeMS(500, 500), VerseReadingTimeMS(500));
    EXPECT_EQ(VerseRangeReadingTimeMS(1, 3), VerseReadingTimeMS(1) + VerseReadingTimeMS(2) + VerseReadingTimeMS(3));
    EXPECT_EQ(VerseRangeListReadingTimeMS({}), 0);
    // The middle range is reversed and must add nothing, and the last is the single final verse,
    // so the total is verses 1 to 3 plus that verse.
    const TVerseRangeList list = {{1, 3}, {30, 29}, {BibleVerseCount, BibleVerseCount}};
    EXPECT_EQ(VerseRangeListReadingTimeMS(list), VerseRangeReadingTimeMS(1, 3) + VerseReadingTimeMS(BibleVerseCount));
    // Verse numbers outside 1 to BibleVerseCount must throw. In the range below only the end is
    // out of bounds, so checking the start alone would not be enough.
    EXPECT_THROW(VerseReadingTimeMS(0), EKnownAudioBibleError);
    EXPECT_THROW(VerseRangeReadingTimeMS(BibleVerseCount, BibleVerseCount + 1), EKnownAudioBibleError);
}

TEST(ReadingTimes, ChapterEdgesFollowTheTimingRules)
{
    // Genesis 1:31 is the last verse of its chapter: it ends at the chapter's last-verse end.
    int32_t start = 0, finish = 0;
    GetVerseTimingIn(ReadingTimeChapters(), ReadingTimeVerses(), 31, start, finish);
    EXPECT_EQ(finish, ReadingTimeChapters()[0].LastVerseEndPos);
    // The chapter runs on after its last verse ends, so Duration must not be taken for the end of
    // that verse.
    EXPECT_LT(finish, ReadingTimeChapters()[0].Duration);
    GetVerseTimingIn(ReadingTimeChapters(), ReadingTimeVerses(), 30, start, finish);
    // The verse table counts from 0, so index 30 is the start of verse 31, and verse 30 ends one
    // millisecond before it.
    EXPECT_EQ(finish, ReadingTimeVerses()[30] - 1);
}

TEST(ReadingTimes, VerseFractionsAscendWithinEachChapter)
{
    const auto &fractions = ReadingTimeVerseFractions();
    // ChapterLastVerses holds verse numbers counted from 1, which makes each one the exclusive end
    // of its chapter in an array counted from 0 and also the start of the next. Genesis 1 covers
    // indexes 0 to 30, then first becomes 31.
    int32_t first = 0;
    for (int32_t chapter = 0; chapter < BibleChapterCount; ++chapter) {
        for (int32_t verse = first; verse < ChapterLastVerses[chapter]; ++verse) {
            ASSERT_GT(fractions[size_t(verse)], 0.0f) << verse + 1;
            ASSERT_LT(fractions[size_t(verse)], 1.0f) << verse + 1;
            // A chapter's first verse has no earlier one to compare with, as the fractions start
            // again in each chapter.
            if (verse > first) {
                ASSERT_GT(fractions[size_t(verse)], fractions[size_t(verse - 1)]) << verse + 1;
            }
        }
        first = ChapterLastVerses[chapter];
    }
    // A fraction is the verse's start divided by the duration of its chapter.
    EXPECT_FLOAT_EQ(fractions[0], float(ReadingTimeVerses()[0]) / float(ReadingTimeChapters()[0].Duration));
}

// The letter counts compiled in are those of the default library's KJV; regenerate them with
// build/bin/make-reading-times audio/ReadingTimeLetters.cpp when this fails.
class ReadingTimeLetters : public TDefaultKJVTest
{
};

TEST_F(ReadingTimeLetters, CompiledCountsMatchTheDefaultKJV)
{
    const std::vector<uint16_t> counts = VerseLetterCounts(*Module);
    // The size must be right before std::equal runs, because that call reads as many compiled
    // counts as this vector has.
    ASSERT_EQ(counts.size(), size_t(BibleVerseCount));
    // Only letters count: the spaces and the full stop are left out of the 44.
    EXPECT_EQ(counts[0], 44) << "In the beginning God created the heaven and the earth.";
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), KJVVerseLetterCounts));
    // Comparing the whole generated text also catches a change in the generator's layout that
    // leaves the numbers as they were.
    const QByteArray source = ReadingTimeLettersSource(counts);
    EXPECT_TRUE(source == ReadFile(QStringLiteral(LECTRIX_SOURCE_DIR "/audio/ReadingTimeLetters.cpp")))
        << "audio/ReadingTimeLetters.cpp is stale: run build/bin/make-reading-times audio/ReadingTimeLetters.cpp";
}
