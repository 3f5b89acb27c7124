// The devotional index lookups and the schedule button's icon and hint by status.
#include "shell/LXDevotions.h"
#include "shell/LXReadingScheduleActions.h"

#include <gtest/gtest.h>

namespace {

// Sorted as the start-up sorts it (without regard to case); one short line and one line of a bad verse.
QStringList FixtureIndex()
{
    // The field after AM or PM is the verse number in hexadecimal: 5E6D is 24173 and 797E is
    // 31102.
    QStringList index{"01/01/AM/0001 a", "01/01/PM/5E6D b", "01/02/AM/797E c", "01/02/PM/797f d",
                      "02/01/AM/0010 e", "02/01/PM/0011 f", "02/02/AM/0000 g", "02/02/PM/ZZZZ h",
                      "02/03/AM/0012",   "02/03/PM/0013",   "02/29",           "12/31/AM/0014 i"};
    index.sort(Qt::CaseInsensitive);
    return index;
}

struct TVerseCase
{
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores.
    const char *Name;
    int Month;
    int Day;
    bool Morning;
    int Verse;
};

class DevotionVerseTest : public ::testing::TestWithParam<TVerseCase>
{
};

TEST_P(DevotionVerseTest, ReadsTheLineOfTheKey)
{
    const TVerseCase &c = GetParam();
    EXPECT_EQ(DevotionVerse(FixtureIndex(), DevotionKey(c.Month, c.Day, c.Morning)), c.Verse);
}

// Zero is the one answer for every kind of missing reading. 797E, which is 31102, is still
// accepted, while 797f is 31103 and gives 0, as do 0000, ZZZZ, a line without a verse and a day
// that is not listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevotionVerseTest,
    ::testing::Values(
        TVerseCase{"morning_of_1_January", 1, 1, true, 1}, TVerseCase{"evening_of_1_January", 1, 1, false, 0x5E6D},
        TVerseCase{"last_verse_of_the_Bible", 1, 2, true, 31102}, TVerseCase{"past_the_last_verse", 1, 2, false, 0},
        TVerseCase{"verse_zero", 2, 2, true, 0}, TVerseCase{"not_hexadecimal", 2, 2, false, 0},
        TVerseCase{"a_short_line_is_no_reading", 2, 29, true, 0}, TVerseCase{"a_day_the_index_lacks", 3, 1, true, 0},
        TVerseCase{"the_last_line", 12, 31, true, 0x14}, TVerseCase{"after_the_last_line", 12, 31, false, 0}),
    [](const ::testing::TestParamInfo<TVerseCase> &param) { return std::string(param.param.Name); });

TEST(Devotions, KeysAreTwoDigitMonthAndDay)
{
    EXPECT_EQ(DevotionKey(12, 13, true), QStringLiteral("12/13/AM"));
    EXPECT_EQ(DevotionKey(1, 2, false), QStringLiteral("01/02/PM"));
}

TEST(Devotions, DaysOfAMonthArePairsOfLines)
{
    const QStringList index = FixtureIndex();
    // Four lines for January make two days. In February the lines count even where their verse
    // cannot be used, so 2 February is a day like the others.
    EXPECT_EQ(DevotionDaysInMonth(index, 1), 2);
    // The short line of 29 February counts for nothing.
    EXPECT_EQ(DevotionDaysInMonth(index, 2), 3);
    EXPECT_EQ(DevotionDaysInMonth(index, 3), 0);
    // December has a morning line only, and this single line still counts as one day.
    EXPECT_EQ(DevotionDaysInMonth(index, 12), 1);
    // An empty index, as when nothing was loaded, gives zero from both functions.
    EXPECT_EQ(DevotionDaysInMonth({}, 1), 0);
    EXPECT_EQ(DevotionVerse({}, DevotionKey(1, 1, true)), 0);
}

TEST(ScheduleStatus, IconAndHintPerStatus)
{
    EXPECT_EQ(ScheduleStatusImageIndex(rssBehind), 107);
    EXPECT_EQ(ScheduleStatusImageIndex(rssNone), 102);
    EXPECT_EQ(ScheduleStatusImageIndex(rssUnreadToday), 105);
    EXPECT_EQ(ScheduleStatusImageIndex(rssCurrent), 103);
    // Without a schedule the hint is the bare caption; the other statuses add a second line after
    // a carriage return and line feed.
    EXPECT_EQ(ScheduleStatusHint(rssNone), QStringLiteral("Open Reading Schedule"));
    EXPECT_EQ(ScheduleStatusHint(rssBehind),
              QStringLiteral("Open Reading Schedule\r\nYou are behind on your reading schedule."));
    EXPECT_EQ(ScheduleStatusHint(rssUnreadToday),
              QStringLiteral("Open Reading Schedule\r\nYou have unread items in today's schedule."));
    EXPECT_EQ(ScheduleStatusHint(rssCurrent),
              QStringLiteral("Open Reading Schedule\r\nYou are up to date on your reading schedule."));
}

} // namespace
