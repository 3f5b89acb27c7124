// Printouts of plans and of the schedule: golden HTML with escaped titles, the days of a date range that have
// readings, and the hand-over to the main window's printing.
#include "readingplans/ReadingPlanPrinting.h"
#include "readingplans/ReadingSchedule.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"
#include "tests/support/doubles/FakeMain.h"

namespace {

// Compares the HTML from PlanPrintHtml and SchedulePrintHtml with golden files, then checks that
// PrintPlan and PrintSchedule pass the same HTML to the main window. Plans come mostly from
// TwoDays, where a start date of 0 makes a template. The hand-over test compares with freshly made
// HTML, so the content itself is pinned by the golden files alone.
class PrintingTest : public TReadingPlanTest
{
protected:
    // The title holds &, < and > so that a missing escape shows. The first day is one range over
    // two chapters, the second has ranges from two books.
    std::unique_ptr<TReadingPlan> TwoDays(TReadingPlanDate start)
    {
        return MakePlan(start,
                        {{{V(1, 1, 1), V(1, 2, 25)}}, {{V(65, 1, 1), V(65, 1, 25)}, {V(40, 5, 3), V(40, 5, 12)}}},
                        u"Mine & <yours>"_qs);
    }
};

} // namespace

TEST_F(PrintingTest, ATemplateByDayNumbersWithEmptyBoxes)
{
    auto plan = TwoDays(0);
    EXPECT_TRUE(MatchesGolden(u"template.html"_qs, PlanPrintHtml(*plan, true)));
    // A dated plan printed as a template looks the same, marks or not.
    auto dated = TwoDays(TestTodayDate());
    dated->SetDayIsCompleted(0, true);
    EXPECT_EQ(PlanPrintHtml(*dated, true), PlanPrintHtml(*plan, true));
    EXPECT_EQ(PlanPrintHtml(*plan, false), PlanPrintHtml(*plan, true));
}

TEST_F(PrintingTest, AHalfReadPlanByDatesWithItsMarks)
{
    auto plan = TwoDays(TestTodayDate());
    plan->SetDayIsCompleted(0, true);
    plan->SetDayReadingComplete(1, 1, true);
    EXPECT_TRUE(MatchesGolden(u"half-read.html"_qs, PlanPrintHtml(*plan, false)));
}

TEST_F(PrintingTest, AWeekWithTwoReadingDaysLeavesOutTheDisabledPlan)
{
    TReadingSchedule schedule;
    const TReadingPlanDate today = TestTodayDate();
    // TwoDays falls on today + 2 and today + 3 and the psalm on today + 3 too, so the week holds
    // two days with readings.
    schedule.NewPlan(TwoDays(0).get())->SetStartDate(today + 2);
    TReadingPlan *other = schedule.NewPlan(MakePlan(0, {{{V(19, 23, 1), V(19, 23, 6)}}}, u"Psalm"_qs).get());
    other->SetStartDate(today + 3);
    other->SetDayReadingComplete(0, 0, true);
    TReadingPlan *disabled = schedule.NewPlan(MakePlan(0, {{{1, 5}}, {{6, 10}}}, u"Disabled"_qs).get());
    // Its days, today and tomorrow, lie inside the printed range, so nothing but the disabled flag
    // can keep them out.
    disabled->SetStartDate(today);
    disabled->SetDisabled(true);
    const QString html = SchedulePrintHtml(schedule, today, today + 6);
    EXPECT_TRUE(MatchesGolden(u"week.html"_qs, html));
    EXPECT_FALSE(html.contains(u"Disabled"_qs));
    // The enabled plans end on today + 3, so this range has no readings and gives an empty string.
    EXPECT_EQ(SchedulePrintHtml(schedule, today + 5, today + 6), QString());
    EXPECT_EQ(SchedulePrintHtml(TReadingSchedule(), today, today + 30), QString());
}

TEST_F(PrintingTest, PrintsGoThroughTheMainWindow)
{
    TFakeMain main;
    TReadingSchedule schedule;
    TReadingPlan *plan = schedule.NewPlan(TwoDays(0).get());
    plan->SetStartDate(TestTodayDate());
    plan->PrintPlan(true);
    EXPECT_EQ(main.Log.LastArgs(u"PrintHtml"_qs), (QStringList{PlanPrintHtml(*plan, true), u"Reading Plan"_qs}));
    schedule.PrintSchedule(TestTodayDate(), TestTodayDate());
    EXPECT_EQ(main.Log.LastArgs(u"PrintHtml"_qs),
              (QStringList{SchedulePrintHtml(schedule, TestTodayDate(), TestTodayDate()), u"Reading Schedule"_qs}));
    // A range without readings prints nothing.
    main.Log.Clear();
    // The plan reads today and tomorrow; the range starts on the day after its last one.
    schedule.PrintSchedule(TestTodayDate() + 2, TestTodayDate() + 8);
    EXPECT_EQ(main.Log.Count(u"PrintHtml"_qs), 0);
}
