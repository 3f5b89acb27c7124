// The daily reading window as the user sees it: the rows of a day, the labels, marking, the status line, the
// navigation actions and their hints, the calls to the main window, the first-use hint and the window's state.
#include "readingplans/lxForm_ReadingSchedule.h"

#include "platform/RzRegIniFile.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ScheduleManager.h"
#include "tests/readingplans/PlanWindowTestSupport.h"
#include "tests/support/VerseRefTestBible.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Drives the real reading window with clicks, keys and actions and reads back what its widgets
// show. A test usually fills the shared ReadingSchedule with AddPlan and then calls Show, because
// the window chooses its opening date from the plans it finds. What the window tells the main
// window is read from Main->Log, and what it saves is read back through SavedSchedule. Row 0 of
// the list is the first plan's heading, so the first reading is row 1.
class ReadingScheduleWindowTest : public TPlanWindowTest
{
protected:
    // The window goes first, while what the base fixture set up still stands. Left to the member's
    // own destruction, it would outlive the base TearDown.
    void TearDown() override
    {
        Window.reset();
        TPlanWindowTest::TearDown();
    }

    // Makes and shows the window.
    void Show()
    {
        // The assignment builds the new window before it destroys an old one, so a test that shows
        // the window twice resets Window in between.
        Window = std::make_unique<TFormReadingSchedule>();
        Window->show();
        // A failed ASSERT here ends Show only; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    QTreeWidget *List() const { return Window->VirtualStringTree1; }
    // Each row as "caption | time", with "[x]" or "[ ]" before a reading.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < List()->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *item = List()->topLevelItem(r);
            // Only readings can be checked, so this flag tells them from the plan headings, which
            // get no box in the text.
            const bool reading = item->flags().testFlag(Qt::ItemIsUserCheckable);
            const QString box = !reading                             ? QString()
                                : item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ")
                                                                     : QStringLiteral("[ ] ");
            rows << box + item->text(0) + QStringLiteral(" | ") + item->text(1);
        }
        return rows;
    }
    // A click in the middle of the row's caption, away from its check box.
    void ClickRow(int row)
    {
        // The rectangle is in the viewport's coordinates, so the click goes to the viewport and
        // not to the tree widget itself.
        const QRect rect = List()->visualItemRect(List()->topLevelItem(row));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(rect.center().x(), rect.center().y()));
    }
    void ClickCheckBox(int row)
    {
        // Asks the style where it draws the check box instead of assuming a position, so the click
        // lands under any style. HasCheckIndicator tells the style that the row has a box at all.
        QStyleOptionViewItem option;
        option.initFrom(List());
        option.rect = List()->visualItemRect(List()->topLevelItem(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List());
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Lets the first-use hint's timer run out.
    void FireBalloonTimer()
    {
        // Restarting with an interval of 0 saves waiting for the real delay. The loop ends when
        // the timer is no longer active, so it relies on the timer stopping once it has fired.
        Window->TimerBalloon.start(0);
        RunEventsUntil([this] { return !Window->TimerBalloon.isActive(); });
    }
    // Builds the text that the main window's log should hold for a reading, by filling the same
    // record and formatting it with FakeArg. Both day and reading count from 0.
    QString Segment(const TReadingPlan &plan, int32_t day, int32_t reading, bool unread = true) const
    {
        TActiveReadingSegment segment;
        segment.ValidAndUnread = unread;
        segment.PlanGUID = plan.GUID();
        segment.PlanTitle = plan.Title();
        segment.VerseRange = plan.DayReadings(day)[static_cast<size_t>(reading)];
        segment.DayIndex = day;
        segment.ReadingIndex = reading;
        return FakeArg(segment);
    }

    std::unique_ptr<TFormReadingSchedule> Window;
};

} // namespace

TEST_F(ReadingScheduleWindowTest, ADayWithoutReadingsDisablesTheListAndNamesTheDay)
{
    // Begins in five days, so today and tomorrow are empty, and with nothing overdue the window
    // opens on today.
    AddPlan(u"Later"_qs, ThisDay + 5, 3);
    Show();
    EXPECT_EQ(Window->windowTitle(), u"Reading Schedule"_qs);
    EXPECT_EQ(Window->VisibleDate(), ThisDay);
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(Window->LabelListDate->text(), u"No scheduled readings for today."_qs);
    Window->SetVisibleDate(ThisDay + 1);
    EXPECT_EQ(Window->LabelListDate->text(), u"No scheduled readings for 3/11/24."_qs);
    Window->SetVisibleDate(ThisDay + 5);
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_EQ(Window->LabelListDate->text(), u"Scheduled readings for 3/15/24:"_qs);
}

TEST_F(ReadingScheduleWindowTest, ReadingsAreGroupedUnderTheirPlansAndADisabledPlanGivesNoRows)
{
    // Started yesterday, so today is its day index 1, with chapter 2 of Exodus and of Matthew.
    TReadingPlan *first = AddPlan(u"First"_qs, ThisDay - 1, 5);
    AddPlan(u"Switched Off"_qs, ThisDay, 5)->SetDisabled(true);
    AddPlan(u"Second"_qs, ThisDay, 5);
    // Without this the plan would be behind and the window would open on yesterday.
    first->SetDayIsCompleted(0, true);
    first->SetDayReadingComplete(1, 1, true);
    // Set before the window is shown, so that its times include it. Exodus 2:1-5 then takes 61 + 4
    // = 65 seconds and its heading rounds to 1 min; the second plan's 5 + 3 = 8 seconds round to 0
    // min.
    VerseTimes[V(2, 2, 1)] = 61000;
    Show();
    EXPECT_EQ(Window->LabelListDate->text(), u"Scheduled readings for today:"_qs);
    // First is on its second day, Second on its first; a read reading has no time, the heading the unread time.
    EXPECT_EQ(Rows(), (QStringList{u"First | 1 min"_qs, u"[ ] Exodus 2:1-5 | 65s"_qs, u"[x] Matthew 2:1-3 | "_qs,
                                   u"Second | 0 min"_qs, u"[ ] Exodus 1:1-5 | 5s"_qs, u"[ ] Matthew 1:1-3 | 3s"_qs}));
    // One entry for each row in the same order, headings included, where the reading index is -1.
    // An edit to the rows has to keep the two in step.
    const std::vector<TPlanListItemDetails> &details = Window->PlanListDetails();
    ASSERT_EQ(details.size(), 6u);
    EXPECT_EQ(details[0], (TPlanListItemDetails{first, 1, -1, {}}));
    EXPECT_EQ(details[2], (TPlanListItemDetails{first, 1, 1, {}}));
    // Headings can be neither checked nor selected.
    EXPECT_FALSE(List()->topLevelItem(0)->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(List()->topLevelItem(0)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(List()->topLevelItem(1)->font(0).underline());
}

TEST_F(ReadingScheduleWindowTest, CheckingTheLastReadingsOfADayClearsItsTimesSavesAndMovesTheStatusOn)
{
    // Two readings a day, started yesterday: rows 1 and 2 are yesterday's Exodus and Matthew.
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay - 1, 5);
    Show();
    // Behind: the window opens on the oldest unread day.
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 1);
    EXPECT_EQ(Window->StatusText->text(), u"You are behind on your reading schedule."_qs);
    ClickCheckBox(1);
    ClickCheckBox(2);
    // The day counts as read once its last reading is checked; nobody marks the day itself.
    EXPECT_TRUE(plan->DayIsCompleted(0));
    // A finished day's heading has no time at all rather than "0 min". The list also stays on
    // yesterday, although the status has moved on to today.
    EXPECT_EQ(Rows(), (QStringList{u"Plan | "_qs, u"[x] Exodus 1:1-5 | "_qs, u"[x] Matthew 1:1-3 | "_qs}));
    EXPECT_EQ(Window->StatusText->text(), u"You have unread items on today's schedule."_qs);
    // Read back from what was saved, so the clicks alone must have caused the save.
    EXPECT_TRUE(SavedSchedule()->Plan(0)->DayIsCompleted(0));
    // Two clicks need at least two updates; more are allowed.
    EXPECT_GE(Main->Log.Count(u"UpdateScheduleStatus"_qs), 2);
    // Clicking a box marks the reading without showing it in the Bible panel.
    EXPECT_EQ(Main->Log.Count(u"SetActiveScheduleReadingSegment"_qs), 0);
    // Unchecking brings the time back.
    ClickCheckBox(2);
    // Three verses at one second each.
    EXPECT_EQ(Rows().value(2), u"[ ] Matthew 1:1-3 | 3s"_qs);
    EXPECT_FALSE(SavedSchedule()->Plan(0)->DayReadingComplete(0, 1));
}

TEST_F(ReadingScheduleWindowTest, StatusLineAndGlyphFollowTheSchedule)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TPlanWindowTest &)> Setup;
        QString Text;
        // The number of the small icon expected beside the text. Two states may share one, and 0
        // belongs to the behind case alone, which the check of ActionAutoReschedule below uses.
        int Glyph;
    };
    // Each Setup fills an empty schedule. "all read" and "no plans" both leave nothing to read,
    // yet have different texts, and "ahead" differs from "today" only by starting one day later.
    const std::vector<TCase> cases = {
        {"no plans", [](TPlanWindowTest &) {}, u"You do not have a reading schedule yet."_qs, 3},
        {"all read",
         [](TPlanWindowTest &) {
             TReadingPlan *plan = ReadingSchedule.NewPlan(MakePlan(0, ExodusAndMatthewDays(1)).get());
             plan->SetStartDate(ThisDay);
             plan->SetDayIsCompleted(0, true);
         },
         u"You do not have any active reading plans."_qs, 2},
        {"behind",
         [](TPlanWindowTest &) {
             ReadingSchedule.NewPlan(MakePlan(0, ExodusAndMatthewDays(3)).get())->SetStartDate(ThisDay - 2);
         },
         u"You are behind on your reading schedule."_qs, 0},
        {"ahead",
         [](TPlanWindowTest &) {
             ReadingSchedule.NewPlan(MakePlan(0, ExodusAndMatthewDays(3)).get())->SetStartDate(ThisDay + 1);
         },
         u"You are up to date on your reading schedule."_qs, 2},
        {"today",
         [](TPlanWindowTest &) {
             ReadingSchedule.NewPlan(MakePlan(0, ExodusAndMatthewDays(3)).get())->SetStartDate(ThisDay);
         },
         u"You have unread items on today's schedule."_qs, 3},
    };
    for (const TCase &c : cases) {
        // Drops the plans of the case before, so that each case stands alone.
        ReadingSchedule.Clear();
        c.Setup(*this);
        Show();
        EXPECT_EQ(Window->StatusText->text(), c.Text) << c.Name;
        const QPixmap glyph = Window->StatusGlyph->pixmap();
        // The expected icon is drawn at the size and pixel ratio of the pixmap shown, so the
        // images can be compared on a screen of any scale.
        EXPECT_EQ(glyph.toImage(),
                  SmallInfoIconImage(c.Glyph, glyph.deviceIndependentSize().toSize(), glyph.devicePixelRatio()))
            << c.Name;
        EXPECT_EQ(Window->ActionAutoReschedule->isEnabled(), c.Glyph == 0) << c.Name;
        // The window has to go before the next pass clears the schedule and shows a new one.
        Window.reset();
    }
}

TEST_F(ReadingScheduleWindowTest, AheadReadAheadGoesToTomorrowAndGoToCurrentBackToToday)
{
    // The first unread day is tomorrow, so the user is up to date: the window opens on today and
    // offers to read ahead.
    AddPlan(u"Plan"_qs, ThisDay + 1, 3);
    Show();
    EXPECT_EQ(Window->VisibleDate(), ThisDay);
    EXPECT_TRUE(Window->ActionReadAhead->isVisible());
    EXPECT_TRUE(Window->ButtonReadAhead->isVisible());
    EXPECT_TRUE(Window->ActionReadAhead->isEnabled());
    // Already on the current day, so there is nowhere to go, and the hint says so.
    EXPECT_FALSE(Window->ActionCurrentReading->isEnabled());
    EXPECT_EQ(Window->ActionCurrentReading->toolTip(), u"Go to today's schedule.\n(You are here.)"_qs);
    Window->ButtonReadAhead->click();
    EXPECT_EQ(Window->VisibleDate(), ThisDay + 1);
    // Tomorrow is the first unread day, so reading ahead has reached its goal.
    EXPECT_FALSE(Window->ActionReadAhead->isEnabled());
    EXPECT_TRUE(Window->ActionCurrentReading->isEnabled());
    EXPECT_EQ(Window->ActionCurrentReading->toolTip(), u"Go to today's schedule."_qs);
    EXPECT_EQ(IconImage(Window->ActionCurrentReading->icon()), GlobalIconImage(108));
    // Up to date: the button is not bold.
    EXPECT_FALSE(Window->ButtonCurrentReading->font().bold());
    EXPECT_EQ(Window->ActionFirstUnreadDay->toolTip(),
              u"Go to the first unread scheduled reading.\n(You are here.)"_qs);
    Window->ButtonCurrentReading->click();
    EXPECT_EQ(Window->VisibleDate(), ThisDay);
    // The icon depends on where the window stands: 102 on the current day, 108 on another day.
    EXPECT_EQ(IconImage(Window->ActionCurrentReading->icon()), GlobalIconImage(102));
}

TEST_F(ReadingScheduleWindowTest, BehindGoToCurrentLandsOnTheOldestUnreadDayNotOnToday)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay - 3, 10);
    // Day index 0 was ThisDay - 3, so the oldest unread day is now ThisDay - 2.
    plan->SetDayIsCompleted(0, true);
    Show();
    // While behind, the current date is the oldest unread day and not the clock's day; "go to
    // current" uses it too.
    EXPECT_EQ(Window->CurrentDate(), ThisDay - 2);
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 2);
    EXPECT_FALSE(Window->ActionReadAhead->isVisible());
    // Hidden, not only disabled, while the user is behind.
    EXPECT_TRUE(Window->ButtonReadAhead->isHidden());
    EXPECT_TRUE(Window->ActionAutoReschedule->isEnabled());
    EXPECT_TRUE(Window->ActionAutoReschedule->toolTip().startsWith(
        u"Automatically Reschedule Plans\nIf it would be too difficult to catch up"_qs));
    EXPECT_TRUE(Window->ActionPrevUnreadDay->isEnabled() == false);
    // The next unread day after ThisDay - 2 is ThisDay - 1, and going there leaves an unread day
    // before it, so the way back opens.
    Window->ActionNextUnreadDay->trigger();
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 1);
    EXPECT_TRUE(Window->ActionPrevUnreadDay->isEnabled());
    // Moves away from the current date, which enables the action. Being behind as well makes its
    // button bold.
    Window->SetVisibleDate(ThisDay + 2);
    EXPECT_TRUE(Window->ActionCurrentReading->isEnabled());
    EXPECT_TRUE(Window->ButtonCurrentReading->font().bold());
    EXPECT_EQ(IconImage(Window->ActionCurrentReading->icon()), GlobalIconImage(108));
    EXPECT_EQ(Window->ActionCurrentReading->toolTip(), u"Go to the day of the first unread scheduled reading."_qs);
    Window->ActionCurrentReading->trigger();
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 2);
    Window->ActionPrevUnreadDay->trigger();
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 2) << "day 1 is read, nothing is before";
}

TEST_F(ReadingScheduleWindowTest, ARowClickShowsTheReadingAndAHeadingClickSendsTheEmptyRecord)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay, 3);
    Show();
    // The reload told the Bible panel that no reading is picked.
    EXPECT_EQ(Main->Log.LastArgs(u"UpdateActiveReadingSegment"_qs), QStringList{FakeArg(TActiveReadingSegment())});
    // Row 2 is the second reading, hence reading index 1 of day 0.
    ClickRow(2);
    EXPECT_EQ(Main->Log.LastArgs(u"SetActiveScheduleReadingSegment"_qs), QStringList{Segment(*plan, 0, 1)});
    ClickRow(0);
    EXPECT_EQ(Main->Log.LastArgs(u"SetActiveScheduleReadingSegment"_qs), QStringList{FakeArg(TActiveReadingSegment())});
    // Enter on the focused reading shows it too.
    List()->setCurrentItem(List()->topLevelItem(1));
    // Cleared so that the count at the end covers only what follows: one call from Enter and none
    // from Space.
    Main->Log.Clear();
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(Main->Log.LastArgs(u"SetActiveScheduleReadingSegment"_qs), QStringList{Segment(*plan, 0, 0)});
    // Marking the selected reading read tells the Bible panel without moving it.
    QTest::keyClick(List(), Qt::Key_Space);
    // Sent by UpdateActiveReadingSegment and with ValidAndUnread false, as the reading has just
    // been marked read.
    EXPECT_EQ(Main->Log.LastArgs(u"UpdateActiveReadingSegment"_qs), QStringList{Segment(*plan, 0, 0, false)});
    EXPECT_EQ(Main->Log.Count(u"SetActiveScheduleReadingSegment"_qs), 1);
}

TEST_F(ReadingScheduleWindowTest, ReInitOpensTheSegmentsDayAndSelectsItsRow)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay - 1, 5);
    TActiveReadingSegment segment;
    segment.ValidAndUnread = true;
    segment.PlanGUID = plan->GUID();
    segment.PlanTitle = plan->Title();
    // The plan starts at ThisDay - 1, so day index 3 falls on ThisDay + 2.
    segment.DayIndex = 3;
    segment.ReadingIndex = 1;
    // A hidden window is only shown, on the current date.
    Window = std::make_unique<TFormReadingSchedule>();
    // The window is not visible yet, so this call shows it and does not follow the segment. The
    // same call on the visible window below goes to the segment's day.
    Window->ReInit(segment);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    EXPECT_EQ(Window->VisibleDate(), ThisDay - 1);
    Window->ReInit(segment);
    EXPECT_EQ(Window->VisibleDate(), ThisDay + 2);
    // Reading index 1 stands in row 2, below the heading and the first reading.
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(2));
    // A segment that no longer fits the schedule opens the current date.
    for (const auto &stale : {std::pair{QUuid::createUuid(), 1}, std::pair{plan->GUID(), 99}}) {
        // The first pair names an unknown plan with a day that would be valid; the second names
        // the real plan with day 99 of 5. Either mismatch is enough to reject the segment.
        segment.PlanGUID = stale.first;
        segment.DayIndex = stale.second;
        Window->ReInit(segment);
        EXPECT_EQ(Window->VisibleDate(), ThisDay - 1);
    }
}

TEST_F(ReadingScheduleWindowTest, HidingTheWindowDropsTheScheduledReadingAndKeepsItsPlace)
{
    Show();
    // Keeps the top left corner and changes the size alone, to values that no default is likely to
    // match.
    Window->setGeometry(QRect(Window->geometry().topLeft(), QSize(333, 555)));
    // Writes the window's place to the preferences, where the integers below are read with a
    // default of 0, so a missing entry fails.
    Window->NotifyAppClosing();
    TRzRegIniFile *prefs = Main->GetRzRegIniFilePrefs();
    EXPECT_EQ(prefs->ReadInteger(u"ReadingScheduleForm"_qs, u"Width"_qs, 0), 333);
    EXPECT_EQ(prefs->ReadInteger(u"ReadingScheduleForm"_qs, u"Height"_qs, 0), 555);
    Window->hide();
    EXPECT_EQ(Main->Log.Count(u"ClearReadFromSchedule"_qs), 1);
    // A tool window for its life.
    const auto listed = [](IlxToolWindow *window) {
        const std::vector<IlxToolWindow *> windows = ToolWindowList();
        return std::count(windows.begin(), windows.end(), window);
    };
    EXPECT_EQ(listed(Window.get()), 1);
    EXPECT_EQ(FormReadingSchedule, Window.get());
    // Taken before the window is destroyed and used afterwards only as a value to look for in the
    // list; it is not followed.
    IlxToolWindow *gone = Window.get();
    Window.reset();
    EXPECT_EQ(listed(gone), 0);
    EXPECT_EQ(FormReadingSchedule, nullptr);
    // A new window takes its size from the stored preferences.
    Show();
    EXPECT_EQ(Window->size(), QSize(333, 555));
}

TEST_F(ReadingScheduleWindowTest, TheFirstUseHintPointsAtNewPlanOnlyWhileNothingIsUnread)
{
    // The schedule is empty here, so nothing is unread and the hint may come.
    Show();
    FireBalloonTimer();
    EXPECT_TRUE(Window->FirstUseHintShowing());
    // Resizing the window takes the hint away.
    Window->resize(Window->width() + 10, Window->height());
    EXPECT_FALSE(Window->FirstUseHintShowing());
    AddPlan(u"Plan"_qs, ThisDay, 2);
    // The plan was added while the window was open, so whether anything is unread is decided when
    // the timer fires and not when the window is made.
    FireBalloonTimer();
    EXPECT_FALSE(Window->FirstUseHintShowing());
}

TEST_F(ReadingScheduleWindowTest, ThePlanManagerNeedsAPlanOrATemplate)
{
    Show();
    EXPECT_FALSE(Window->ActionPlanManager->isEnabled());
    EXPECT_TRUE(Window->ActionNewSchedule->isEnabled());
    Window.reset();
    // A template alone is enough for the manager, though the schedule still has no plan.
    AddTemplate(u"Template"_qs, 2);
    Show();
    EXPECT_TRUE(Window->ActionPlanManager->isEnabled());
}

TEST_F(ReadingScheduleWindowTest, TheManagerAndTheDesignerRunWithTheWindowClosed)
{
    AddPlan(u"Plan"_qs, ThisDay, 3);
    Show();
    // Starts as true, so the check for false below also proves that the dialog really opened and
    // the lambda ran.
    bool shownMeanwhile = true;
    // Has to be set up before the click, which does not return until the dialog is closed.
    WhenModal<TFormScheduleManager>([&](TFormScheduleManager &manager) {
        shownMeanwhile = Window->isVisible();
        manager.OKBtn->click();
    });
    Window->ButtonPlanManager->click();
    EXPECT_FALSE(shownMeanwhile);
    EXPECT_TRUE(Window->isVisible());
    shownMeanwhile = true;
    WhenModal<TFormReadingPlanDesigner>([&](TFormReadingPlanDesigner &designer) {
        shownMeanwhile = Window->isVisible();
        // Leaves the designer without making a plan, which is why the plan count is still 1 at the
        // end.
        designer.ButtonPrev->click();
    });
    Window->ButtonNewPlan->click();
    EXPECT_FALSE(shownMeanwhile);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(ReadingSchedule.PlanCount(), 1);
}

TEST_F(ReadingScheduleWindowTest, AutoRescheduleMovesThePlansOnYesAndSaves)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay - 3, 10);
    Show();
    // The answer is taken by the next question, so each click gets its own.
    Answers->Buttons = {QMessageBox::No};
    Window->ButtonAutoReschedule->click();
    EXPECT_EQ(plan->StartDate(), ThisDay - 3);
    Answers->Buttons = {QMessageBox::Yes};
    Window->ButtonAutoReschedule->click();
    // With nothing read, the first day was 3 days overdue; moving the plan by 3 puts it on today.
    EXPECT_EQ(plan->StartDate(), ThisDay);
    EXPECT_EQ(SavedSchedule()->Plan(0)->StartDate(), ThisDay);
    // The window stood on ThisDay - 3, the oldest unread day, and follows the plan to its new
    // first day.
    EXPECT_EQ(Window->VisibleDate(), ThisDay);
    EXPECT_EQ(Window->StatusText->text(), u"You have unread items on today's schedule."_qs);
    EXPECT_FALSE(Window->ActionAutoReschedule->isEnabled());
}
