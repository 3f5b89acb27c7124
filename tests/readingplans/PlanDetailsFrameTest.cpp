// The plan day list as the user sees it: rows and their texts, check boxes that mark the plan, the menu commands
// and one change notification after a burst of changes.
#include "readingplans/lxFrame_ReadingPlanDetails.h"

#include "readingplans/ReadingPlan.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Shows the day list in a frame of its own and works it as a user would, with the keyboard and the
// menu commands. Each test makes a plan, hands it to Init() and keeps ownership of it, so marks
// made in the list can be read back from the plan directly. Marks reach the plan at once, while
// OnPlanChange follows later from the event loop; tests that count notifications therefore call
// processEvents() first.
class PlanDetailsFrameTest : public TReadingPlanTest
{
protected:
    void SetUp() override
    {
        TReadingPlanTest::SetUp();
        Frame = std::make_unique<TFrameReadingPlanDetails>();
        Frame->resize(600, 400);
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    }
    // The frame goes before the base is taken down. A test may already have destroyed it, in which
    // case the reset does nothing.
    void TearDown() override
    {
        Frame.reset();
        TReadingPlanTest::TearDown();
    }

    QTreeWidget *List() const { return Frame->DetailsList(); }
    QTreeWidgetItem *DayRow(int day) const { return List()->topLevelItem(day); }
    // The check state of every reading row of the day, as the plan holds it.
    static std::vector<bool> Marks(const TReadingPlan &plan, int32_t day)
    {
        std::vector<bool> marks;
        for (int32_t r = 0; r < plan.DayReadingCount(day); ++r)
            marks.push_back(plan.DayReadingComplete(day, r));
        return marks;
    }
    // Finds a command by its exact text and returns null if there is none, so a changed menu text
    // makes the calling test fail.
    QAction *MenuAction(const QString &text) const
    {
        for (QAction *action : Frame->PopupMenu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Space on a row toggles its check box, as a user does with the keyboard.
    void ToggleWithSpace(QTreeWidgetItem *row)
    {
        // Column 0 is the one that carries the check box, so it has to be the current column for
        // the space key to toggle it.
        List()->setCurrentItem(row, 0);
        QTest::keyClick(List(), Qt::Key_Space);
    }

    std::unique_ptr<TFrameReadingPlanDetails> Frame;
};

// Twelve days: Genesis 1-3 on day 1 (three readings), then a chapter of Exodus a day.
std::unique_ptr<TReadingPlan> TwelveDays(TReadingPlanDate start)
{
    // The first day is given as one range over three chapters; the plan splits it into a reading
    // for each chapter. The loop then adds Exodus 1 to 11, five verses each, for twelve days in
    // all.
    std::vector<TVerseRangeList> days{{{V(1, 1, 1), V(1, 3, 24)}}};
    for (int32_t d = 1; d < 12; ++d)
        days.push_back({{V(2, d, 1), V(2, d, 5)}});
    return MakePlan(start, days);
}

} // namespace

TEST_F(PlanDetailsFrameTest, AScheduledPlanShowsDatesReadingsTimesAndCheckBoxes)
{
    auto plan = TwelveDays(TestTodayDate());
    // Marks only the middle of the three readings, so the day row has to show the state in
    // between.
    plan->SetDayReadingComplete(0, 1, true);
    Frame->Init(false, plan.get());
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_FALSE(Frame->ReadOnly());
    ASSERT_EQ(List()->topLevelItemCount(), 12);
    EXPECT_EQ(List()->headerItem()->text(0), u"Day"_qs);
    EXPECT_EQ(List()->headerItem()->text(1), u"Reading"_qs);
    EXPECT_EQ(List()->headerItem()->text(2), u"Time (Approx.)"_qs);
    EXPECT_EQ(List()->columnWidth(0), 120);
    // A day of three chapters: one reference on the day row, three reading rows.
    QTreeWidgetItem *first = DayRow(0);
    EXPECT_EQ(first->text(0), u"3/10/24"_qs);
    EXPECT_EQ(first->text(1), u"Genesis 1-3"_qs);
    // Genesis 1-3 has 80 verses of a second each, shown in whole minutes; the 25 verses of Genesis
    // 2 stay under a minute and are shown in seconds.
    EXPECT_EQ(first->text(2), u"1 min"_qs);
    ASSERT_EQ(first->childCount(), 3);
    EXPECT_EQ(first->child(1)->text(1), u"Genesis 2"_qs);
    EXPECT_EQ(first->child(1)->text(2), u"25s"_qs);
    // The date stands on the day row alone and is not repeated on its readings.
    EXPECT_EQ(first->child(1)->text(0), QString());
    EXPECT_EQ(first->child(1)->foreground(1).color(), QColor(165, 42, 42));
    EXPECT_EQ(first->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(first->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(first->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(DayRow(1)->text(0), u"3/11/24"_qs);
    EXPECT_EQ(DayRow(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(PlanDetailsFrameTest, ATemplateIsReadOnlyEvenWhenAskedOtherwise)
{
    auto plan = TwelveDays(0);
    Frame->Init(false, plan.get());
    // Init() was asked for an editable list, but a plan with start date 0 has no calendar days to
    // mark, so the frame overrules the request.
    EXPECT_TRUE(Frame->ReadOnly());
    EXPECT_EQ(DayRow(0)->text(0), u"1"_qs);
    EXPECT_EQ(DayRow(11)->text(0), u"12"_qs);
    // Checks that no check state is stored at all. checkState() would report Unchecked here too
    // and could not tell a missing box from an empty one.
    EXPECT_FALSE(DayRow(0)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(DayRow(0)->child(0)->data(0, Qt::CheckStateRole).isValid());
    // Without the context menu the commands that mark days are out of reach as well.
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(List()->columnWidth(0), 65);
    // A scheduled plan asked to be read-only is too.
    auto dated = TwelveDays(TestTodayDate());
    // Init() on a frame already in use replaces the earlier plan and its rows. In read-only mode
    // even a dated plan shows day numbers in place of dates.
    Frame->Init(true, dated.get());
    EXPECT_EQ(DayRow(0)->text(0), u"1"_qs);
    EXPECT_FALSE(DayRow(0)->child(0)->data(0, Qt::CheckStateRole).isValid());

    Frame->Clear();
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_FALSE(List()->isEnabled());
    // Clearing lets go of the plan as well as the rows, so the frame keeps no pointer to a plan
    // its owner may delete.
    EXPECT_EQ(Frame->Plan(), nullptr);
}

TEST_F(PlanDetailsFrameTest, CheckingADayMarksAllItsReadingsWithOneNotification)
{
    auto plan = TwelveDays(TestTodayDate());
    Frame->Init(false, plan.get());
    // Attached after Init(), so that only changes made by the test are counted.
    QSignalSpy changes(Frame.get(), &TFrameReadingPlanDetails::OnPlanChange);
    ToggleWithSpace(DayRow(0));
    EXPECT_EQ(Marks(*plan, 0), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(DayRow(0)->checkState(0), Qt::Checked);
    // The marks are already in the plan, but the notification still waits in the event queue. That
    // delay is what lets three changed readings end in a single signal.
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.count(), 1);
    // The signal passes the frame that changed, so one receiver can serve several.
    EXPECT_EQ(changes.at(0).at(0).value<TFrameReadingPlanDetails *>(), Frame.get());

    // One reading unchecked: the day turns partly checked.
    ToggleWithSpace(DayRow(0)->child(2));
    EXPECT_EQ(Marks(*plan, 0), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(DayRow(0)->checkState(0), Qt::PartiallyChecked);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PlanDetailsFrameTest, MarkAllThroughThisPointReadStopsAtTheFocusedRow)
{
    auto plan = TwelveDays(TestTodayDate());
    // Marks days 1, 3, 5 and 7, leaving gaps among the days to be filled. Day 11 lies beyond the
    // chosen row and must come through untouched.
    for (int32_t d = 1; d < 9; d += 2)
        MarkDay(*plan, d);
    plan->SetDayReadingComplete(0, 0, true);
    MarkDay(*plan, 11);
    Frame->Init(false, plan.get());
    QSignalSpy changes(Frame.get(), &TFrameReadingPlanDetails::OnPlanChange);
    // No row is current yet, so there is no point to mark through.
    EXPECT_FALSE(MenuAction(u"Mark all through this point read"_qs)->isEnabled());
    List()->setCurrentItem(DayRow(9));
    QAction *through = MenuAction(u"Mark all through this point read"_qs);
    ASSERT_TRUE(through->isEnabled());
    through->trigger();
    for (int32_t d = 0; d <= 9; ++d)
        EXPECT_TRUE(plan->DayIsCompleted(d)) << d;
    EXPECT_FALSE(plan->DayIsCompleted(10));
    // This day was marked before the command ran; the command neither sets nor clears anything
    // after its row.
    EXPECT_TRUE(plan->DayIsCompleted(11));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    // On a reading row: every reading of the plan through it.
    Frame->Init(false, plan.get());
    List()->setCurrentItem(DayRow(0));
    // Clears the whole plan first, so that the marks checked below can only come from the second
    // command.
    MenuAction(u"Mark all unread"_qs)->trigger();
    List()->setCurrentItem(DayRow(0)->child(1));
    MenuAction(u"Mark all through this point read"_qs)->trigger();
    // The command stops within the day: the readings at 0 and 1 are marked, the last one is not.
    EXPECT_EQ(Marks(*plan, 0), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(plan->DayIsCompleted(1));
}

TEST_F(PlanDetailsFrameTest, MarkAllUnreadAndAllReadNotifyOnce)
{
    auto plan = TwelveDays(TestTodayDate());
    for (int32_t d = 0; d < 12; ++d)
        MarkDay(*plan, d);
    Frame->Init(false, plan.get());
    QSignalSpy changes(Frame.get(), &TFrameReadingPlanDetails::OnPlanChange);
    List()->setCurrentItem(DayRow(4));
    const QList<QAction *> actions = Frame->PopupMenu()->actions();
    // The separator counts as an action too, so the commands sit at positions 0, 2 and 3.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), u"Mark all through this point read"_qs);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), u"Mark all unread"_qs);
    EXPECT_EQ(actions[3]->text(), u"Mark all read"_qs);
    actions[2]->trigger();
    EXPECT_TRUE(plan->NoDaysCompleted());
    EXPECT_EQ(DayRow(0)->checkState(0), Qt::Unchecked);
    // Delivers the first notification before the next command; otherwise the two bursts could run
    // together into one.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    actions[3]->trigger();
    EXPECT_TRUE(plan->AllDaysCompleted());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PlanDetailsFrameTest, APanelDestroyedBeforeTheNotificationNeverReceivesIt)
{
    auto plan = TwelveDays(TestTodayDate());
    Frame->Init(false, plan.get());
    int received = 0;
    QObject watcher;
    QObject::connect(Frame.get(), &TFrameReadingPlanDetails::OnPlanChange, &watcher, [&received] { ++received; });
    ToggleWithSpace(DayRow(3));
    EXPECT_TRUE(plan->DayIsCompleted(3));
    // Destroyed while the notification is still pending. The mark itself is already in the plan,
    // so only the signal is lost.
    Frame.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 0);
}

TEST_F(PlanDetailsFrameTest, ScrollingADayIntoView)
{
    // 200 days are far more than fit into a frame 400 pixels high, so day 150 cannot be in view
    // without scrolling.
    auto plan = MakePlan(TestTodayDate(), std::vector<TVerseRangeList>(200, TVerseRangeList{{1, 5}}));
    Frame->Init(false, plan.get());
    Frame->ScrollDayIntoView(150);
    // visualItemRect() gives viewport coordinates, so the row is in view when its centre lies
    // inside the viewport's own rectangle.
    const QRect row = List()->visualItemRect(DayRow(150));
    EXPECT_TRUE(List()->viewport()->rect().contains(row.center()));
    // The plan ends at day 199. A day beyond it must be accepted without harm, and the test passes
    // if the call returns.
    Frame->ScrollDayIntoView(500);
}
