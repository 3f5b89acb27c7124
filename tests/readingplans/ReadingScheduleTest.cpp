// The reading schedule: its lists and order, the date questions, the status and automatic rescheduling.
#include "readingplans/ReadingSchedule.h"

#include "readingplans/ReadingPlanStream.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"
#include "tests/support/doubles/DialogAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Exercises TReadingSchedule in memory, with no schedule file and no window but the reschedule
// question. AddPlan puts dated plans into Schedule; the tests then mark days read or disable plans
// and check the order, the dates and the status that follow. Dates are offsets from Today, so the
// results do not depend on the day of the run. The schedule owns its plans, so a TReadingPlan
// pointer holds only while its plan stays in the schedule.
class ReadingScheduleTest : public TReadingPlanTest
{
protected:
    // A plan of days one-chapter days of Genesis starting on start, appended to the schedule.
    TReadingPlan *AddPlan(TReadingPlanDate start, int32_t days, const QString &title = QStringLiteral("Plan"))
    {
        std::vector<TVerseRangeList> ranges;
        // Day d reads verses 1 to 5 of chapter d + 1, so 3 days read chapters 1, 2 and 3 with one
        // reading each.
        for (int32_t d = 0; d < days; ++d)
            ranges.push_back({{V(1, d + 1, 1), V(1, d + 1, 5)}});
        // NewPlan copies the days, so the plan from MakePlan may die at the end of this statement.
        // The pointer returned is the schedule's own copy.
        TReadingPlan *plan = Schedule.NewPlan(MakePlan(start, ranges, title).get());
        // The copy comes back with start date 0 whatever the source had, so the date has to be set
        // again here.
        plan->SetStartDate(start);
        return plan;
    }

    TReadingSchedule Schedule;
    // Hides the base fixture's Today, which is a QDate. This one is the day number plans use, so
    // Today + 5 is plain arithmetic. It is taken once, when the fixture is built.
    const TReadingPlanDate Today = TestTodayDate();
};

// Gives the titles in the schedule's own order, so one comparison checks both which plans are
// there and how they are sorted.
QStringList Titles(const TReadingSchedule &schedule)
{
    QStringList titles;
    for (int p = 0; p < schedule.PlanCount(); ++p)
        titles << schedule.Plan(p)->Title();
    return titles;
}

} // namespace

TEST_F(ReadingScheduleTest, NewPlansAndTemplatesCopyTheDaysUnread)
{
    // The ranges are running verse numbers: 1 to 31 is Genesis 1 and 32 to 56 is Genesis 2, so
    // each day is a single reading.
    auto source = MakePlan(Today - 3, {{{1, 31}}, {{32, 56}}}, u"Source"_qs);
    // Without a read day in the source, an unread copy would prove nothing.
    MarkDay(*source, 0);
    TReadingPlan *plan = Schedule.NewPlan(source.get());
    EXPECT_EQ(Schedule.PlanCount(), 1);
    EXPECT_EQ(plan->Title(), u"Source"_qs);
    // The title is carried over, but the start date and the GUID are not: the copy is a plan of
    // its own.
    EXPECT_EQ(plan->StartDate(), 0);
    EXPECT_NE(plan->GUID(), source->GUID());
    EXPECT_TRUE(plan->NoDaysCompleted());
    EXPECT_EQ(Schedule.GetPlanByGUID(plan->GUID()), plan);

    // Unlike NewPlan, NewTemplate hands ownership to the caller and leaves Templates alone; the
    // template joins the list only by the push_back below.
    std::unique_ptr<TReadingPlan> copy = Schedule.NewTemplate(*source);
    EXPECT_TRUE(Schedule.Templates().empty());
    EXPECT_EQ(copy->DayCount(), 2);
    EXPECT_TRUE(copy->NoDaysCompleted());
    // The GUID and the raw pointer are taken before the move, which leaves copy null.
    const QUuid templateGuid = copy->GUID();
    TReadingPlan *templatePlan = copy.get();
    Schedule.Templates().push_back(std::move(copy));
    EXPECT_TRUE(Schedule.ContainsTemplate(templateGuid));
    // Templates are not plans.
    EXPECT_EQ(Schedule.GetPlanByGUID(templateGuid), nullptr);

    EXPECT_TRUE(Schedule.DeletePlanOrTemplate(templatePlan));
    EXPECT_FALSE(Schedule.ContainsTemplate(templateGuid));
    // The source was copied but never added, so it is in neither list. The call returns false and
    // the plan stays with its unique_ptr.
    EXPECT_FALSE(Schedule.DeletePlanOrTemplate(source.get()));
    EXPECT_TRUE(Schedule.DeletePlanOrTemplate(plan));
    EXPECT_EQ(Schedule.PlanCount(), 0);
    try {
        // The last plan has just been deleted, so even index 0 is out of range.
        Schedule.Plan(0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Invalid plan index"_qs);
    }
}

TEST_F(ReadingScheduleTest, DefaultSortByStartThenLengthThenTitle)
{
    // Added out of order on purpose. The four plans starting Today have 2, 5, 3 and 3 days, and
    // the longer goes first; the two of 3 days fall to the title. Case is ignored there: by
    // character code "Beta" would come before "alpha".
    AddPlan(Today + 1, 3, u"Later"_qs);
    AddPlan(Today, 2, u"Short"_qs);
    AddPlan(Today, 5, u"Long"_qs);
    AddPlan(Today, 3, u"Beta"_qs);
    AddPlan(Today, 3, u"alpha"_qs);
    AddPlan(Today - 1, 1, u"Earlier"_qs);
    // These templates have neither a start date nor days set, so the title alone decides: A, b, c.
    for (const QString &title : {u"b"_qs, u"A"_qs, u"c"_qs}) {
        auto plan = std::make_unique<TReadingPlan>();
        plan->SetTitle(title);
        Schedule.Templates().push_back(std::move(plan));
    }
    Schedule.DefaultSort();
    EXPECT_EQ(Titles(Schedule),
              (QStringList{u"Earlier"_qs, u"Long"_qs, u"alpha"_qs, u"Beta"_qs, u"Short"_qs, u"Later"_qs}));
    EXPECT_EQ(Schedule.Templates()[0]->Title(), u"A"_qs);
    EXPECT_EQ(Schedule.Templates()[2]->Title(), u"c"_qs);
}

TEST_F(ReadingScheduleTest, StreamRoundTripSortsAndKeepsMarksAndDisabledPlans)
{
    // The later plan is added first, so the order after reading shows that the round trip sorts.
    AddPlan(Today + 5, 2, u"Second"_qs);
    TReadingPlan *first = AddPlan(Today, 3, u"First"_qs);
    MarkDay(*first, 1);
    first->SetDisabled(true);
    Schedule.Templates().push_back(MakePlan(0, {{{1, 31}}}, u"Template"_qs));
    TReadingSchedule read;
    // The bytes are kept in a variable that outlives the reader working on them.
    const QByteArray image = Schedule.StreamImage();
    TPlanStreamReader reader(image);
    read.LoadFromStream(reader);
    EXPECT_EQ(Titles(read), (QStringList{u"First"_qs, u"Second"_qs}));
    EXPECT_TRUE(read.Plan(0)->Disabled());
    EXPECT_FALSE(read.Plan(1)->Disabled());
    EXPECT_EQ(read.Plan(0)->GUID(), first->GUID());
    EXPECT_TRUE(read.Plan(0)->DayIsCompleted(1));
    EXPECT_FALSE(read.Plan(0)->DayIsCompleted(0));
    EXPECT_EQ(read.DisabledPlanCount(), 1);
    // An ASSERT, because the lines below index the first template.
    ASSERT_EQ(read.Templates().size(), 1u);
    EXPECT_EQ(read.Templates()[0]->Title(), u"Template"_qs);
    EXPECT_EQ(read.Templates()[0]->StartDate(), 0);
}

TEST_F(ReadingScheduleTest, StatusFollowsTheEarliestUnreadReading)
{
    EXPECT_EQ(Schedule.Status(), rssNone);
    // The three days fall on yesterday, today and tomorrow. Marking them one by one moves the
    // first unread date along, and the status with it: behind, unread today, current.
    TReadingPlan *plan = AddPlan(Today - 1, 3);
    EXPECT_EQ(Schedule.FirstUnreadDate(), Today - 1);
    EXPECT_EQ(Schedule.Status(), rssBehind);
    MarkDay(*plan, 0);
    EXPECT_EQ(Schedule.Status(), rssUnreadToday);
    MarkDay(*plan, 1);
    EXPECT_EQ(Schedule.Status(), rssCurrent);
    MarkDay(*plan, 2);
    // With everything read there is no first unread date. The answer is 0, and the status is the
    // same as for an empty schedule.
    EXPECT_EQ(Schedule.FirstUnreadDate(), 0);
    EXPECT_EQ(Schedule.Status(), rssNone);

    // The finished plan is still in the schedule and does not hide the new one that is behind.
    TReadingPlan *behind = AddPlan(Today - 1, 3);
    EXPECT_EQ(Schedule.Status(), rssBehind);
    behind->SetDisabled(true);
    EXPECT_EQ(Schedule.Status(), rssNone);
    // A template-like plan without a start date takes no part.
    Schedule.NewPlan(MakePlan(0, {{{1, 5}}}).get());
    EXPECT_EQ(Schedule.Status(), rssNone);
}

TEST_F(ReadingScheduleTest, DatesWithPlansAndUnreadDays)
{
    // Covers Today to Today + 2; the disabled plan would cover Today + 10 to Today + 12.
    TReadingPlan *plan = AddPlan(Today, 3);
    TReadingPlan *disabled = AddPlan(Today + 10, 3);
    disabled->SetDisabled(true);
    MarkDay(*plan, 1);
    // A day already read still has a plan; only the question about unread readings turns false.
    EXPECT_TRUE(Schedule.DateHasPlan(Today + 1));
    EXPECT_FALSE(Schedule.DateHasUnread(Today + 1));
    EXPECT_TRUE(Schedule.DateHasUnread(Today + 2));
    EXPECT_FALSE(Schedule.DateHasPlan(Today + 3));
    EXPECT_FALSE(Schedule.DateHasPlan(Today + 10));
    // The last day of the range counts: here it is the only day that the plan covers.
    EXPECT_TRUE(Schedule.GetScheduleInDateRange(Today - 6, Today));
    // Only the disabled plan has days in this range, and it does not count.
    EXPECT_FALSE(Schedule.GetScheduleInDateRange(Today + 3, Today + 12));
    // A last day before the first tests the first alone.
    EXPECT_TRUE(Schedule.GetScheduleInDateRange(Today + 2, Today - 100));
    EXPECT_FALSE(Schedule.GetScheduleInDateRange(Today - 1, Today - 100));
    EXPECT_FALSE(TReadingSchedule().GetScheduleInDateRange(Today, Today + 6));
}

TEST_F(ReadingScheduleTest, NextAndPreviousUnreadDates)
{
    TReadingPlan *early = AddPlan(Today, 4);
    TReadingPlan *late = AddPlan(Today + 10, 3);
    // This leaves Today, Today + 2 and Today + 3 unread in the early plan, and Today + 10 to Today
    // + 12 in the late one.
    MarkDay(*early, 1);
    // From before every plan: the first unread day of the earliest plan.
    EXPECT_EQ(Schedule.NextUnreadDate(Today - 5), Today);
    // The search starts after the given date, and Today + 1 is read, so it lands on Today + 2.
    EXPECT_EQ(Schedule.NextUnreadDate(Today), Today + 2);
    // From a plan's last day: not that same day, but the next plan's.
    EXPECT_EQ(Schedule.NextUnreadDate(Today + 3), Today + 10);
    EXPECT_EQ(Schedule.NextUnreadDate(Today + 12), 0);
    // From after a plan's end: that plan's last unread day.
    EXPECT_EQ(Schedule.PrevUnreadDate(Today + 8), Today + 3);
    EXPECT_EQ(Schedule.PrevUnreadDate(Today + 3), Today + 2);
    // Steps over the read day Today + 1.
    EXPECT_EQ(Schedule.PrevUnreadDate(Today + 2), Today);
    EXPECT_EQ(Schedule.PrevUnreadDate(Today), 0);
    EXPECT_EQ(Schedule.PrevUnreadDate(Today + 20), Today + 12);
    // With the late plan disabled, both searches see the early plan alone.
    late->SetDisabled(true);
    EXPECT_EQ(Schedule.PrevUnreadDate(Today + 20), Today + 3);
    EXPECT_EQ(Schedule.NextUnreadDate(Today + 3), 0);
}

TEST_F(ReadingScheduleTest, AutoRescheduleMovesThePlansBehindOnYes)
{
    // Nothing is read, so the plan is 3 days behind and moves by 3. It then starts on 10 March and
    // its tenth day is 19 March. The plan that is 5 days behind moves by 5 and ends on the same
    // date.
    TReadingPlan *three = AddPlan(Today - 3, 10, u"Three"_qs);
    TReadingPlan *five = AddPlan(Today - 5, 10, u"Five"_qs);
    TReadingPlan *off = AddPlan(Today - 7, 10, u"Off"_qs);
    off->SetDisabled(true);
    TReadingPlan *ahead = AddPlan(Today + 1, 10, u"Ahead"_qs);
    // While this object lives, it answers message boxes from Buttons and records them in
    // MessageBoxes.
    TDialogAnswers answers;
    answers.Buttons = {QMessageBox::Yes};
    EXPECT_TRUE(Schedule.AutoReschedule(nullptr));
    ASSERT_EQ(answers.MessageBoxes.size(), 1u);
    EXPECT_EQ(answers.MessageBoxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(answers.MessageBoxes[0].Text,
              u"If it would be too difficult to catch up to your schedule, plans can be automatically rescheduled so "
              "that you are no longer behind.\n\n"
              "Three will be adjusted by 3 day(s) (new ending date: 3/19/24)\n"
              "Five will be adjusted by 5 day(s) (new ending date: 3/19/24)\n\n"
              "Are you sure you want to reschedule these plans?"_qs);
    for (TReadingPlan *plan : {three, five})
        EXPECT_EQ(plan->DayDate(plan->FirstUnreadPlanDay()), Today) << plan->Title().toStdString();
    // Seven days behind but disabled, so it is neither named in the question nor moved.
    EXPECT_EQ(off->StartDate(), Today - 7);
    EXPECT_EQ(ahead->StartDate(), Today + 1);
}

// A title of 20,000 characters pasted into the plan designer: the question still fits the screen with its buttons on
// it, whether the title has blanks or is one long word, and the whole text is under "Show Details...".
TEST_F(ReadingScheduleTest, AutoRescheduleQuestionWithALongTitleFitsTheScreen)
{
    // The phrase has 37 characters, and 541 copies give 20,017, just enough to cut to 20,000.
    const QString pasted = QStringLiteral("Read the Psalms and Proverbs slowly. ").repeated(541).left(20000);
    for (const QString &title : {pasted, QString(20000, u'x')}) {
        // A schedule for each title, so the second question does not name the first plan too.
        TReadingSchedule schedule;
        TReadingPlan *plan = schedule.NewPlan(MakePlan(Today - 3, {{{1, 31}}, {{32, 56}}, {{57, 80}}}, title).get());
        plan->SetStartDate(Today - 3);
        bool checked = false;
        // AutoReschedule does not return while its box is open. The timer is set beforehand and
        // fires in the box's own event loop, where the box is the active modal widget.
        QTimer::singleShot(0, qApp, [&checked, &title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, not the test; checked then stays false and
            // is tested at the end.
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().width() << "x" << box->frameGeometry().height();
            // Button positions are relative to the box, so they are mapped to global coordinates
            // before being compared with the screen.
            for (QAbstractButton *button : box->buttons())
                EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    << button->text().toStdString();
            EXPECT_TRUE(box->text().contains(u'…'));
            EXPECT_TRUE(box->detailedText().contains(title));
            checked = true;
            // Closes the box. Without an answer AutoReschedule would go on waiting.
            box->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(schedule.AutoReschedule(nullptr));
        EXPECT_TRUE(checked);
        EXPECT_EQ(plan->StartDate(), Today - 3);
    }
}

TEST_F(ReadingScheduleTest, AutoRescheduleChangesNothingOnNoOrWhenNotBehind)
{
    TReadingPlan *three = AddPlan(Today - 3, 10, u"Three"_qs);
    TReadingPlan *five = AddPlan(Today - 5, 10, u"Five"_qs);
    {
        // The inner block ends this set of answers before the second one below is made.
        TDialogAnswers answers;
        answers.Buttons = {QMessageBox::No};
        EXPECT_FALSE(Schedule.AutoReschedule(nullptr));
        EXPECT_EQ(answers.MessageBoxes.size(), 1u);
    }
    EXPECT_EQ(three->StartDate(), Today - 3);
    EXPECT_EQ(five->StartDate(), Today - 5);

    // Not behind: nothing is asked.
    three->SetStartDate(Today);
    five->SetStartDate(Today);
    // No answer is prepared, since no box may appear.
    TDialogAnswers answers;
    EXPECT_FALSE(Schedule.AutoReschedule(nullptr));
    EXPECT_TRUE(answers.MessageBoxes.empty());
    // Behind only in a disabled plan: the status is not behind.
    five->SetStartDate(Today - 5);
    five->SetDisabled(true);
    EXPECT_FALSE(Schedule.AutoReschedule(nullptr));
    EXPECT_TRUE(answers.MessageBoxes.empty());
}
