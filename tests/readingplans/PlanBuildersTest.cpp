// The plan builders: the stock one-year plan, segments spread over days by reading time (on round times of one
// second a verse), daily allotments, and the refusals of impossible designs.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/ovFNV.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/StockReadingPlan.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <algorithm>

namespace {

class PlanBuildersTest : public TReadingPlanTest
{
protected:
    // The plan's days, each as its list of ranges.
    static std::vector<TVerseRangeList> Days(const TReadingPlan &plan)
    {
        std::vector<TVerseRangeList> days;
        for (int32_t d = 0; d < plan.DayCount(); ++d)
            days.push_back(plan.DayReadings(d));
        return days;
    }

    // Runs the action and returns the message of its exception. The marker text for the other
    // outcome makes a missing refusal readable in the failed comparison, and it cannot be mistaken
    // for an empty message.
    static QString MessageOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("(no exception)");
    }
};

TReadingPlanDesignSegment Segment(TVerseRangeList ranges, int32_t timesToRead = 1)
{
    return {std::move(ranges), timesToRead};
}

} // namespace

TEST_F(PlanBuildersTest, StockPlanRowsFixedDaysSpansAndChecksum)
{
    const TStockPlanRows &rows = StockPlanRows();
    // Sample rows from the start, middle and end of the year. Days count from 1 while rows are
    // indexed from 0. Day 2 begins at 81 and 23171, right after day 1's last verses 80 and 23170.
    const struct
    {
        int Day;
        TStockPlanRow Row;
    } fixed[] = {{1, {1, 80, 23146, 23170}},          {2, {81, 160, 23171, 23193}},
                 {3, {161, 235, 23194, 23210}},       {182, {13328, 13390, 27284, 27308}},
                 {364, {23061, 23090, 31055, 31081}}, {365, {23091, 23145, 31082, 31102}}};
    for (const auto &day : fixed)
        EXPECT_EQ(rows[static_cast<size_t>(day.Day - 1)], day.Row) << day.Day;
    int32_t oldNext = 1;
    int32_t newNext = NewTestamentFirstVerse;
    // The minimums start at the largest value and the maximums at zero, so the first row sets all
    // four.
    int32_t oldMin = INT32_MAX, oldMax = 0, newMin = INT32_MAX, newMax = 0;
    uint64_t hash = FNV1a64Init();
    for (const TStockPlanRow &row : rows) {
        // Each testament read in order, without gap or overlap.
        EXPECT_EQ(row.OldTestamentFirst, oldNext);
        EXPECT_EQ(row.NewTestamentFirst, newNext);
        oldNext = row.OldTestamentLast + 1;
        newNext = row.NewTestamentLast + 1;
        // Both ends of a range belong to it, hence the + 1: day 1 has 80 - 1 + 1 = 80 Old and
        // 23170 - 23146 + 1 = 25 New Testament verses.
        oldMin = std::min(oldMin, row.OldTestamentLast - row.OldTestamentFirst + 1);
        oldMax = std::max(oldMax, row.OldTestamentLast - row.OldTestamentFirst + 1);
        newMin = std::min(newMin, row.NewTestamentLast - row.NewTestamentFirst + 1);
        newMax = std::max(newMax, row.NewTestamentLast - row.NewTestamentFirst + 1);
        for (const int32_t value :
             {row.OldTestamentFirst, row.OldTestamentLast, row.NewTestamentFirst, row.NewTestamentLast}) {
            uint8_t bytes[4];
            // A fixed byte order makes the checksum the same on every machine. The values must be
            // fed in this order, row by row, or the result changes.
            WriteLE32(bytes, static_cast<uint32_t>(value));
            FNV1a64Update(bytes, 4, hash);
        }
    }
    // Together with the check on each row, this proves that the rows end exactly at the last verse
    // of each testament.
    EXPECT_EQ(oldNext, OldTestamentLastVerse + 1);
    EXPECT_EQ(newNext, BibleVerseCount + 1);
    // Within the spans a day may hold: 17 to 150 Old and 8 to 38 New Testament verses.
    EXPECT_EQ(oldMin, 28);
    EXPECT_EQ(oldMax, 107);
    EXPECT_EQ(newMin, 10);
    EXPECT_EQ(newMax, 32);
    // Catches a moved day boundary that the checks above would let through. A deliberate change to
    // the rows needs a new value here.
    EXPECT_EQ(hash, 0x00C018CB0DC5F853ull);
}

TEST_F(PlanBuildersTest, StockPlanDaysSplitAtChapterEndsAndReadEveryVerseOnce)
{
    TReadingPlan plan;
    plan.InitFromStockPlan(srpBibleInAYearOTandNT);
    ASSERT_EQ(plan.DayCount(), 365);
    // Genesis 1, 2 and 3, then Matthew 1.
    EXPECT_EQ(plan.DayReadings(0), (TVerseRangeList{{1, 31}, {32, 56}, {57, 80}, {23146, 23170}}));
    // Verses are numbered from 1, so there is one extra element, and the count below starts after
    // the unused index 0.
    std::vector<int> reads(BibleVerseCount + 1, 0);
    for (int32_t d = 0; d < plan.DayCount(); ++d)
        for (const TVerseRange &range : plan.DayReadings(d)) {
            EXPECT_TRUE(EnglishTestBible().VersesInSameChapter(range.First, range.Last)) << d;
            for (int32_t v = range.First; v <= range.Last; ++v)
                ++reads[static_cast<size_t>(v)];
        }
    // Exactly one read per verse rules out both a skipped verse and one given to two days.
    EXPECT_TRUE(std::all_of(reads.begin() + 1, reads.end(), [](int count) { return count == 1; }));
    EXPECT_TRUE(plan.PlanCoversFullBible());
    EXPECT_TRUE(plan.NoDaysCompleted());
    EXPECT_EQ(MessageOf([&plan] { plan.InitFromStockPlan(static_cast<TStockReadingPlan>(1)); }),
              u"Invalid stock reading plan"_qs);
}

TEST_F(PlanBuildersTest, WithoutFlexibilityDaysEndWhereTheTargetsFall)
{
    // Genesis 1-2, 56 seconds over 4 days: targets at 14, 28 and 42 seconds; a day ends before the verse that would
    // reach its target.
    TReadingPlan plan;
    // Verse 14 would bring the first day to 14 seconds, so that day stops at verse 13. The third
    // target, 42, allows 41 verses: all 31 of chapter 1 and 10 of chapter 2. The days then hold
    // 13, 14, 14 and 15 verses, and the third is split at the chapter end.
    plan.InitByDayCount({Segment({{V(1, 1, 1), V(1, 2, 25)}})}, 4, 0);
    EXPECT_EQ(Days(plan), (std::vector<TVerseRangeList>{{{V(1, 1, 1), V(1, 1, 13)}},
                                                        {{V(1, 1, 14), V(1, 1, 27)}},
                                                        {{V(1, 1, 28), V(1, 1, 31)}, {V(1, 2, 1), V(1, 2, 10)}},
                                                        {{V(1, 2, 11), V(1, 2, 25)}}}));
}

TEST_F(PlanBuildersTest, FlexibilityMovesABoundaryToAChapterStart)
{
    // One day's share is 28 seconds and the tolerance 24 % of it, 6.72 s: the chapter end 4 verses ahead is taken,
    // the one 27 verses back is not.
    TReadingPlan plan;
    plan.InitByDayCount({Segment({{V(1, 1, 1), V(1, 2, 25)}})}, 2, 0.24);
    // Without the tolerance the first day would end at verse 27. Moving to the chapter end makes
    // days of 31 and 25 verses.
    EXPECT_EQ(Days(plan), (std::vector<TVerseRangeList>{{{V(1, 1, 1), V(1, 1, 31)}}, {{V(1, 2, 1), V(1, 2, 25)}}}));
}

TEST_F(PlanBuildersTest, AParagraphStartStopsTheSearchWhenNoChapterEndIsNear)
{
    // Psalm 119 over two days with a tolerance of 4.4 s: no chapter end within reach, so the boundary goes to the
    // paragraph that starts at verse 86.
    ParagraphMap[static_cast<size_t>(V(19, 119, 86) - 1)] = 1;
    // The map is indexed by verse number minus one and has to be marked before the plan is built,
    // as the search reads it then.
    TReadingPlan plan;
    // The 176 verses give a share of 88 seconds, and 5 % of that is 4.4. Verse 86 lies within this
    // reach, so the days get 85 and 91 verses.
    plan.InitByDayCount({Segment({{V(19, 119, 1), V(19, 119, 176)}})}, 2, 0.05);
    EXPECT_EQ(Days(plan),
              (std::vector<TVerseRangeList>{{{V(19, 119, 1), V(19, 119, 85)}}, {{V(19, 119, 86), V(19, 119, 176)}}}));
}

TEST_F(PlanBuildersTest, TheSecondPassBeginsOnTheDayTheFirstEnds)
{
    TReadingPlan plan;
    // Two passes of 31 verses make 62 seconds, with targets at 20.67 and 41.33. Day 1 takes 20
    // verses; day 2 runs up to the 41st, which is the remaining 11 of the first pass and 10 of the
    // second.
    plan.InitByDayCount({Segment({{V(1, 1, 1), V(1, 1, 31)}}, 2)}, 3, 0);
    EXPECT_EQ(Days(plan), (std::vector<TVerseRangeList>{{{V(1, 1, 1), V(1, 1, 20)}},
                                                        {{V(1, 1, 21), V(1, 1, 31)}, {V(1, 1, 1), V(1, 1, 10)}},
                                                        {{V(1, 1, 11), V(1, 1, 31)}}}));
    // The two pieces stay separate and in reading order, though the second starts at an earlier
    // verse than the first.
    EXPECT_EQ(plan.DayReadingCount(1), 2);
}

TEST_F(PlanBuildersTest, MoreDaysThanVersesGivesOneVerseADay)
{
    TReadingPlan plan;
    plan.InitByDayCount({Segment({{V(31, 1, 1), V(31, 1, 21)}})}, 30, 0.24);
    // Thirty days were asked for, but the 21 verses fill only 21. The plan becomes shorter rather
    // than holding empty days.
    ASSERT_EQ(plan.DayCount(), 21);
    for (int32_t d = 0; d < 21; ++d)
        EXPECT_EQ(plan.DayReadings(d), (TVerseRangeList{{V(31, 1, d + 1), V(31, 1, d + 1)}}));
}

TEST_F(PlanBuildersTest, TwoSegmentsGiveEachDayItsOldThenItsNewTestamentPortion)
{
    TReadingPlan plan;
    // Each segment is spread over all 365 days on its own. A single segment with both ranges would
    // instead reach the New Testament only late in the year.
    plan.InitByDayCount({Segment({{1, OldTestamentLastVerse}}), Segment({{NewTestamentFirstVerse, BibleVerseCount}})},
                        365, 0.24);
    ASSERT_EQ(plan.DayCount(), 365);
    for (int32_t d = 0; d < plan.DayCount(); ++d) {
        const TVerseRangeList readings = plan.DayReadings(d);
        // The first reading must lie wholly in the Old Testament and the last wholly in the New,
        // so no day lacks either portion.
        EXPECT_LE(readings.front().Last, OldTestamentLastVerse) << d;
        EXPECT_GE(readings.back().First, NewTestamentFirstVerse) << d;
        EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end(),
                                   [](const TVerseRange &a, const TVerseRange &b) { return a.First < b.First; }));
    }
    EXPECT_TRUE(plan.PlanCoversFullBible());
    // 31102 verses over 365 days are 85.2 a day, reported as 85.
    EXPECT_EQ(plan.GetAverageDailyVerseCount(), 85);
}

TEST_F(PlanBuildersTest, DailyAllotmentRoundsTheDayCountUp)
{
    // 600 verses of one second: exactly ten minutes, ten days of one minute; one millisecond more needs an eleventh.
    const TReadingPlanDesignSegments segments{Segment({{1, 600}})};
    TReadingPlan plan;
    plan.InitByDailyAllotment(segments, 1);
    EXPECT_EQ(plan.DayCount(), 10);
    // Any verse among the 600 would do: the total becomes 600001 ms, just over ten days of 60000
    // ms.
    VerseTimes[300] = 1001;
    plan.InitByDailyAllotment(segments, 1);
    EXPECT_EQ(plan.DayCount(), 11);
    // Read twice, the time doubles.
    plan.InitByDailyAllotment({Segment({{1, 600}}, 2)}, 2);
    // The longer verse counts twice as well: 1200002 ms at 120000 ms a day is just over ten days,
    // so again eleven.
    EXPECT_EQ(plan.DayCount(), 11);
    plan.InitByDailyAllotment({}, 10);
    // A design without segments is accepted and clears the eleven days held before, unlike a
    // segment without verses, which is refused.
    EXPECT_EQ(plan.DayCount(), 0);
}

TEST_F(PlanBuildersTest, ImpossibleDesignsAreRefused)
{
    TReadingPlan plan;
    const TReadingPlanDesignSegments genesis{Segment({{1, 1533}})};
    const struct
    {
        const char *Name;
        // The builders capture plan and genesis by reference, so both have to be declared before
        // this table and outlive it.
        std::function<void()> Build;
        QString Message;
    } cases[] = {
        {"no days", [&] { plan.InitByDayCount(genesis, 0, 0.24); }, u"A plan must take at least one day."_qs},
        {"negative days", [&] { plan.InitByDayCount(genesis, -5, 0.24); }, u"A plan must take at least one day."_qs},
        {"no minutes", [&] { plan.InitByDailyAllotment(genesis, 0); },
         u"A plan must take at least one minute a day."_qs},
        {"empty segment", [&] { plan.InitByDayCount({Segment({})}, 10, 0.24); },
         u"A Scripture segment of the plan holds no verses."_qs},
        {"reversed range only",
         [&] {
             // A range whose first verse comes after its last counts as holding nothing, so it
             // gets the same message as an empty segment.
             plan.InitByDailyAllotment({Segment({{50, 40}})}, 10);
         },
         u"A Scripture segment of the plan holds no verses."_qs},
        {"verse past the Bible",
         [&] {
             // The last verse is 31102, so this range goes one too far. It is refused as a whole,
             // not cut to fit.
             plan.InitByDayCount({Segment({{31000, 31103}})}, 10, 0.24);
         },
         u"A Scripture segment of the plan holds a verse that is not in the Bible."_qs},
        {"read no times",
         [&] {
             // Zero and, in the next case, five are the nearest values outside the permitted 1 to
             // 4, and the message repeats the value given.
             plan.InitByDayCount({Segment({{1, 10}}, 0)}, 10, 0.24);
         },
         u"A Scripture segment can be read 1 to 4 times, not 0."_qs},
        {"read five times",
         [&] {
             plan.InitByDailyAllotment({Segment({{1, 10}}, 5)}, 10);
         },
         u"A Scripture segment can be read 1 to 4 times, not 5."_qs},
    };
    // All cases build into the same plan object, so each refusal must also come when earlier
    // builds have failed on it.
    for (const auto &testCase : cases)
        EXPECT_EQ(MessageOf(testCase.Build), testCase.Message) << testCase.Name;
}
