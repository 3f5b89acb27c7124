// The schedule manager and the reschedule dialog as the user sees them: the four groups and their rows, the details of
// the selected plan, which commands are enabled and what they say, deactivating, reactivating, rescheduling,
// renaming, deleting, printing and exporting, and marks made in the day list.
#include "readingplans/lxForm_ScheduleManager.h"

#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanPrinting.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "readingplans/lxForm_RescheduleReadingPlan.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "tests/readingplans/PlanWindowTestSupport.h"
#include "tests/support/VerseRefTestBible.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each test fills the schedule through the base fixture, calls Show() and then acts on the real
// window: Select() clicks a row, the actions are triggered directly, and the results are read back
// from the widgets, the plans and the saved copy. Message boxes, prompts and file choices take
// their replies from Answers, which have to be set before the action that asks.
class ScheduleManagerTest : public TPlanWindowTest
{
protected:
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still in place; the base
        // teardown follows.
        Manager.reset();
        TPlanWindowTest::TearDown();
    }

    // Creates the window, so it has to come before any helper that reads Manager. It returns void
    // because the ASSERT macros of GoogleTest need that; a failed ASSERT leaves just this
    // function, not the calling test.
    void Show()
    {
        Manager = std::make_unique<TFormScheduleManager>();
        Manager->show();
        // Select() works with on-screen row positions and real mouse clicks, so the window must be
        // on screen before a test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Manager.get()));
    }
    QTreeWidget *List() const { return Manager->VirtualStringTreePlans; }
    // Each row's cells joined with "|".
    QStringList Rows() const
    {
        // All columns are included, even blank ones, so a heading or placeholder row reads as its
        // caption followed by four separators, as in "Active Plans||||".
        QStringList rows;
        for (int r = 0; r < List()->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < List()->columnCount(); ++c)
                cells << List()->topLevelItem(r)->text(c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Selects the first row of the plan, as a click would.
    void Select(const TReadingPlan *plan, TPlanListKind kind)
    {
        // PlanList() and the tree hold the same rows in the same order, so one index serves both.
        // The kind is compared as well as the plan because a completed plan that is deactivated
        // has a row in two groups.
        for (size_t r = 0; r < Manager->PlanList().size(); ++r)
            if (Manager->PlanList()[r].Plan == plan && Manager->PlanList()[r].Kind == kind) {
                // visualItemRect() gives viewport coordinates, which is why the click is sent to
                // the viewport and not to the tree itself.
                const QRect rect = List()->visualItemRect(List()->topLevelItem(static_cast<int>(r)));
                QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
                // Proves that the click really selected the row, so that later expectations don't
                // run against another selection.
                ASSERT_EQ(Manager->ActiveItem(), static_cast<int>(r));
                return;
            }
        FAIL() << "The plan has no such row.";
    }
    // Takes the title from the plan itself, so the "(completed)" that Rows() shows for a
    // deactivated plan is absent here. Rows without a plan, the headings and placeholders, give
    // their caption.
    QStringList Titles() const
    {
        QStringList titles;
        for (const TPlanListItem &row : Manager->PlanList())
            titles << (row.Plan ? row.Plan->Title() : row.Caption);
        return titles;
    }

    // Null until Show() is called, and owned by the fixture so that TearDown() can choose when the
    // window is destroyed.
    std::unique_ptr<TFormScheduleManager> Manager;
};

} // namespace

TEST_F(ScheduleManagerTest, AnEmptyScheduleShowsFourHeadingsWithTheirPlaceholders)
{
    Show();
    EXPECT_EQ(Manager->windowTitle(), u"Schedule Manager"_qs);
    EXPECT_EQ(Manager->OKBtn->text(), u"Done"_qs);
    // Every group keeps its heading when it has no plans and gets one placeholder row, which makes
    // eight rows for four groups.
    EXPECT_EQ(Rows(),
              (QStringList{u"Active Plans||||"_qs, u"No Active Plans.||||"_qs, u"Deactivated Plans||||"_qs,
                           u"No Deactivated Plans.||||"_qs, u"Completed Plans||||"_qs, u"No Completed Plans.||||"_qs,
                           u"Templates from Custom Plans||||"_qs, u"No Templates.||||"_qs}));
    EXPECT_EQ(Manager->LabelDescription->text(), u"You do not have any reading plans yet."_qs);
    EXPECT_EQ(Manager->GroupBoxDetails->title(), u"Selected Plan Details"_qs);
    // Heading rows cannot be picked.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->topLevelItem(0)).center());
    // -1 stands for no selection; the click on the heading must leave it so.
    EXPECT_EQ(Manager->ActiveItem(), -1);
    // With no plan to act on and nothing scheduled to print, each of these is off, while creating
    // a new schedule stays possible. The object name in the message tells which action failed.
    for (QAction *action :
         {Manager->ActionReschedulePlan, Manager->ActionDeactivatePlan, Manager->ActionReactivatePlan,
          Manager->ActionRenamePlan, Manager->ActionDeletePlan, Manager->ActionPrintPlan, Manager->ActionExportTemplate,
          Manager->ActionAutoReschedule, Manager->ActionPrintScheduleToday, Manager->ActionPrintScheduleWeek,
          Manager->ActionPrintScheduleMonth})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(Manager->ActionNewSchedule->isEnabled());
    EXPECT_EQ(Manager->ActionPrintPlan->text(), u"Print Selected Plan or Template"_qs);
}

TEST_F(ScheduleManagerTest, PlansAreListedInTheirGroupsWithTheirDatesAndTimes)
{
    // The arguments are title, first day and number of days. ThisDay is 3/10/24, so three days run
    // to 3/12/24.
    AddPlan(u"Active"_qs, ThisDay, 3);
    AddPlan(u"Resting"_qs, ThisDay, 4)->SetDisabled(true);
    TReadingPlan *done = AddPlan(u"Done"_qs, ThisDay - 10, 2);
    done->SetDayIsCompleted(0, true);
    done->SetDayIsCompleted(1, true);
    TReadingPlan *doneAndResting = AddPlan(u"Done and Resting"_qs, ThisDay - 20, 1);
    doneAndResting->SetDayIsCompleted(0, true);
    doneAndResting->SetDisabled(true);
    AddTemplate(u"Pattern"_qs, 5);
    // Every first day takes 177 s, every other day 8 s: averages of 1.07, 0.84, 1.54, 2.95 and 0.70 minutes.
    VerseTimes[V(2, 1, 1)] = 170000;
    Show();
    // The last column is the average rounded to whole minutes and written in seconds: 0.84 gives
    // 60s, 1.54 gives 120s and 2.95 gives 180s. The end date is the start plus the days less one,
    // so "Done" begins on 2/29/24 and ends on 3/1/24. "Done and Resting" is listed twice, with the
    // suffix in the deactivated group only, and a template has no dates.
    EXPECT_EQ(Rows(), (QStringList{u"Active Plans||||"_qs, u"Active|3|3/10/24|3/12/24|60s"_qs,
                                   u"Deactivated Plans||||"_qs, u"Resting|4|3/10/24|3/13/24|60s"_qs,
                                   u"Done and Resting (completed)|1|2/19/24|2/19/24|180s"_qs, u"Completed Plans||||"_qs,
                                   u"Done|2|2/29/24|3/1/24|120s"_qs, u"Done and Resting|1|2/19/24|2/19/24|180s"_qs,
                                   u"Templates from Custom Plans||||"_qs, u"Pattern|5|||60s"_qs}));
    EXPECT_EQ(Manager->RealPlanCount(), 5);
    EXPECT_EQ(Manager->LabelDescription->text(), u"Select a reading plan above to view it here."_qs);
}

TEST_F(ScheduleManagerTest, TheSelectedRowNamesItsCommandsAndShowsItsDetails)
{
    // The plan began three days ago with nothing marked, so three days are missed. Today's reading
    // does not count yet, hence "3 days behind" and not 4.
    TReadingPlan *plan = AddPlan(u"Behind & Co"_qs, ThisDay - 3, 10);
    plan->SetOriginalDescription(u"Exodus and Matthew"_qs);
    TReadingPlan *pattern = AddTemplate(u"Pattern"_qs, 5);
    Show();
    Select(plan, pkActivePlan);
    EXPECT_EQ(Manager->GroupBoxDetails->title(), u"Plan Details: Behind & Co"_qs);
    EXPECT_EQ(Manager->LabelDescription->text(), u"You may mark readings or days complete here. Changes are saved "
                                                 u"immediately.  Right-click for more options."_qs);
    EXPECT_EQ(Manager->FrameReadingPlanDetails1->Plan(), plan);
    EXPECT_FALSE(Manager->FrameReadingPlanDetails1->ReadOnly());
    EXPECT_FALSE(Manager->ImageInfo->isHidden());
    EXPECT_EQ(Manager->ImageInfo->toolTip(), u"Exodus and Matthew"_qs);
    EXPECT_FALSE(Manager->ImageWarning->isHidden());
    EXPECT_EQ(Manager->ImageWarning->toolTip(), u"You are 3 days behind on this plan."_qs);
    EXPECT_TRUE(List()->topLevelItem(Manager->ActiveItem())->font(0).bold());
    EXPECT_EQ(Manager->ActionReschedulePlan->text(), u"Reschedule This Plan..."_qs);
    EXPECT_EQ(Manager->ActionRenamePlan->text(), u"Rename Plan..."_qs);
    EXPECT_EQ(Manager->ActionDeletePlan->text(), u"Delete Plan..."_qs);
    // Qt reads a single ampersand in an action's text as a shortcut marker, so the title's "&" has
    // to be doubled to show as itself.
    EXPECT_EQ(Manager->ActionPrintPlan->text(), u"Print Plan \"Behind && Co\""_qs);
    EXPECT_EQ(Manager->ActionExportTemplate->text(), u"Save as a Template to File..."_qs);
    EXPECT_TRUE(Manager->ActionDeactivatePlan->isEnabled());
    EXPECT_FALSE(Manager->ActionReactivatePlan->isEnabled());
    EXPECT_TRUE(Manager->ActionAutoReschedule->isEnabled());

    // Moving from a plan to a template must undo what the plan turned on: the icons, the bold row
    // and the editable day list.
    Select(pattern, pkTemplate);
    EXPECT_EQ(Manager->GroupBoxDetails->title(), u"Template Details: Pattern"_qs);
    EXPECT_EQ(Manager->LabelDescription->text(), u"This is a template from a custom reading plan."_qs);
    EXPECT_TRUE(Manager->FrameReadingPlanDetails1->ReadOnly());
    EXPECT_TRUE(Manager->ImageInfo->isHidden());
    EXPECT_TRUE(Manager->ImageWarning->isHidden());
    // Row 0 is the "Active Plans" heading, so row 1 is the plan that was selected before.
    EXPECT_FALSE(List()->topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(Manager->ActionReschedulePlan->isEnabled());
    EXPECT_FALSE(Manager->ActionDeactivatePlan->isEnabled());
    EXPECT_EQ(Manager->ActionRenamePlan->text(), u"Rename Template..."_qs);
    EXPECT_EQ(Manager->ActionDeletePlan->text(), u"Delete Template..."_qs);
    EXPECT_EQ(Manager->ActionPrintPlan->text(), u"Print Template \"Pattern\""_qs);
    EXPECT_EQ(Manager->ActionExportTemplate->text(), u"Save Template to File..."_qs);
}

TEST_F(ScheduleManagerTest, DeactivatingACompletedPlanListsItInBothGroups)
{
    TReadingPlan *plan = AddPlan(u"Finished"_qs, ThisDay - 5, 2);
    plan->SetDayIsCompleted(0, true);
    plan->SetDayIsCompleted(1, true);
    Show();
    Select(plan, pkCompletedPlan);
    // The refusal comes first, to show that the plan is untouched until the question is answered
    // with Yes.
    Answers->Buttons = {QMessageBox::No};
    Manager->ActionDeactivatePlan->trigger();
    EXPECT_FALSE(plan->Disabled());
    Answers->Buttons = {QMessageBox::Yes};
    Manager->ActionDeactivatePlan->trigger();
    // The texts of both questions are kept in order, so index 1 is the one that was answered with
    // Yes.
    EXPECT_EQ(Answers->Texts().value(1),
              u"Deactivate the plan: \nFinished\n\nThis removes the plan from the daily reading schedule, but does "
              u"not delete the plan. Your progress in the plan is saved, and you can reactivate or reschedule the "
              u"plan later."_qs);
    EXPECT_TRUE(plan->Disabled());
    EXPECT_EQ(Titles(), (QStringList{u"Active Plans"_qs, u"No Active Plans."_qs, u"Deactivated Plans"_qs,
                                     u"Finished"_qs, u"Completed Plans"_qs, u"Finished"_qs,
                                     u"Templates from Custom Plans"_qs, u"No Templates."_qs}));
    // Rows 0 to 2 are the active heading, its placeholder and the deactivated heading, so index 3
    // is the deactivated entry, the one that carries the suffix.
    EXPECT_EQ(Rows()[3].section(u'|', 0, 0), u"Finished (completed)"_qs);
    // The selection is dropped even though the plan still has a row under the completed plans, so
    // the plan must be selected again before the next command.
    EXPECT_EQ(Manager->ActiveItem(), -1);
    EXPECT_TRUE(SavedSchedule()->Plan(0)->Disabled());
    EXPECT_GE(Main->Log.Count(u"UpdateScheduleStatus"_qs), 1);
    // Reactivating asks nothing.
    Select(plan, pkDisabledPlan);
    Manager->ActionReactivatePlan->trigger();
    EXPECT_FALSE(plan->Disabled());
    // Still the two boxes from deactivating, so reactivating added none.
    EXPECT_EQ(Answers->MessageBoxes.size(), 2u);
}

TEST_F(ScheduleManagerTest, ReschedulingADeactivatedPlanReactivatesItOnItsNewFirstDay)
{
    // Thirty days before 3/10/24 is 2/9/24, since February 2024 has 29 days; the dialog must show
    // that date as the current start.
    TReadingPlan *plan = AddPlan(u"Resting"_qs, ThisDay - 30, 10);
    plan->SetDisabled(true);
    Show();
    Select(plan, pkDisabledPlan);
    EXPECT_EQ(Manager->ActionReschedulePlan->text(), u"Reschedule and Activate This Plan..."_qs);
    WhenModal<TFormRescheduleReadingPlan>([](TFormRescheduleReadingPlan &dialog) {
        EXPECT_EQ(dialog.LabelPlanTitle->text(), u"Resting"_qs);
        EXPECT_EQ(dialog.LabelCurrentStart->text(), u"2/9/24"_qs);
        EXPECT_EQ(dialog.LabelDayCount->text(), u"10"_qs);
        dialog.DateFirstDay->setDate(ReadingPlanDateToQDate(ThisDay + 1));
        dialog.OKBtn->click();
    });
    // The handler has to be registered before this call, because the trigger does not return until
    // the modal dialog is closed, and it is the handler that closes it.
    Manager->ActionReschedulePlan->trigger();
    EXPECT_FALSE(plan->Disabled());
    EXPECT_EQ(plan->StartDate(), ThisDay + 1);
    // The plan has moved from the deactivated to the active group, and the selection has followed
    // it to its new row.
    EXPECT_EQ(Manager->PlanList()[static_cast<size_t>(Manager->ActiveItem())].Kind, pkActivePlan);
    EXPECT_EQ(Manager->PlanList()[static_cast<size_t>(Manager->ActiveItem())].Plan, plan);
    EXPECT_EQ(SavedSchedule()->Plan(0)->StartDate(), ThisDay + 1);
    // Cancel changes nothing.
    WhenModal<TFormRescheduleReadingPlan>([](TFormRescheduleReadingPlan &dialog) {
        dialog.DateFirstDay->setDate(ReadingPlanDateToQDate(ThisDay + 50));
        dialog.CancelBtn->click();
    });
    Manager->ActionReschedulePlan->trigger();
    EXPECT_EQ(plan->StartDate(), ThisDay + 1);
}

TEST_F(ScheduleManagerTest, TheRescheduleDialogOffersTheCatchUpOnlyToAPlanThatIsBehind)
{
    // A plan that starts today has missed nothing, so the dialog opens on choosing dates and the
    // catch-up is off.
    TReadingPlan *onTime = AddPlan(u"On Time"_qs, ThisDay, 10);
    TFormRescheduleReadingPlan dialog;
    dialog.Init(*onTime);
    dialog.show();
    EXPECT_TRUE(dialog.RadioChooseDates->isChecked());
    EXPECT_FALSE(dialog.RadioAutoReschedule->isEnabled());
    EXPECT_FALSE(dialog.LabelAutoInfo->isEnabled());
    EXPECT_EQ(dialog.LabelAutoInfo->text(), u"(You are not behind on this plan, so this option is unavailable.)"_qs);
    dialog.DateLastDay->setDate(ReadingPlanDateToQDate(ThisDay + 20));
    // Setting the last day moves the first so that the length stays at 10 days: day 20 less 9 is
    // day 11.
    EXPECT_EQ(dialog.DateFirstDay->date(), ReadingPlanDateToQDate(ThisDay + 11));

    TReadingPlan *behind = AddPlan(u"Behind"_qs, ThisDay - 4, 10);
    // The same dialog is set up again for another plan, so Init() must replace the state left by
    // the first one, here by turning the catch-up back on.
    dialog.Init(*behind);
    EXPECT_TRUE(dialog.RadioAutoReschedule->isEnabled());
    // Four missed days move the start from ThisDay - 4 to ThisDay, 3/10/24, and ten days from
    // there end on 3/19/24.
    EXPECT_EQ(dialog.LabelAutoInfo->text(),
              u"This will adjust the plan forward by 4 day(s).\nNew start date: 3/10/24\nNew end date: 3/19/24"_qs);
    QTest::mouseClick(dialog.RadioAutoReschedule, Qt::LeftButton);
    EXPECT_TRUE(dialog.RadioAutoReschedule->isChecked());
    EXPECT_FALSE(dialog.DateFirstDay->isEnabled());
    EXPECT_FALSE(dialog.LabelFirstDay->isEnabled());
    // Deactivated just before applying, to show that ApplyTo() also reactivates the plan when the
    // catch-up is chosen.
    behind->SetDisabled(true);
    dialog.ApplyTo(*behind);
    EXPECT_EQ(behind->StartDate(), ThisDay);
    EXPECT_EQ(behind->EndDate(), ThisDay + 9);
    EXPECT_FALSE(behind->Disabled());
    QTest::mouseClick(dialog.RadioChooseDates, Qt::LeftButton);
    EXPECT_TRUE(dialog.DateFirstDay->isEnabled());
}

TEST_F(ScheduleManagerTest, ABlankOrSameTitleChangesNothingAndANewTitleResortsAndKeepsTheSelection)
{
    AddPlan(u"Alpha"_qs, ThisDay, 3);
    TReadingPlan *beta = AddPlan(u"Beta"_qs, ThisDay, 3);
    Show();
    Select(beta, pkActivePlan);
    // One answer for each of the three triggers below: blank, unchanged, and a new title whose
    // outer spaces must be trimmed.
    Answers->PromptTexts = {u"   "_qs, u"Beta"_qs, u" Aardvark "_qs};
    for (int i = 0; i < 3; ++i)
        Manager->ActionRenamePlan->trigger();
    ASSERT_EQ(Answers->Prompts.size(), 3u);
    EXPECT_EQ(Answers->Prompts[0].Caption, u"Rename Plan"_qs);
    EXPECT_EQ(Answers->Prompts[0].Prompt, u"Enter a new name for the plan \"Beta.\""_qs);
    EXPECT_EQ(Answers->Prompts[0].Value, u"Beta"_qs);
    EXPECT_EQ(Answers->Prompts[1].Value, u"Beta"_qs) << "the blank answer changed nothing";
    EXPECT_EQ(beta->Title(), u"Aardvark"_qs);
    // Both plans start on the same day, so the title decides their order. The renamed plan goes
    // from row 2 to row 1, and the selection has to go with it.
    EXPECT_EQ(Titles().mid(0, 3), (QStringList{u"Active Plans"_qs, u"Aardvark"_qs, u"Alpha"_qs}));
    EXPECT_EQ(Manager->ActiveItem(), 1);
    EXPECT_EQ(Manager->GroupBoxDetails->title(), u"Plan Details: Aardvark"_qs);
    // The saved schedule is in the new order too, with the renamed plan first.
    EXPECT_EQ(SavedSchedule()->Plan(0)->Title(), u"Aardvark"_qs);
}

TEST_F(ScheduleManagerTest, DeletingAsksWithWhatIsLostAndRemovesThePlanOrTemplate)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay, 3);
    TReadingPlan *pattern = AddTemplate(u"Pattern"_qs, 3);
    Show();
    Select(plan, pkActivePlan);
    Answers->Buttons = {QMessageBox::No};
    Manager->ActionDeletePlan->trigger();
    // The template exists as well, but PlanCount() leaves templates out.
    EXPECT_EQ(ReadingSchedule.PlanCount(), 1);
    EXPECT_EQ(Answers->Texts().value(0), u"Delete the plan:\nPlan\n\nThis plan has not yet been completed.\n\nAre you "
                                         u"sure you want to delete it? This cannot be undone!"_qs);
    Answers->Buttons = {QMessageBox::Yes};
    Manager->ActionDeletePlan->trigger();
    EXPECT_EQ(ReadingSchedule.PlanCount(), 0);
    // The details frame must let go of the plan once it is deleted, or it would go on pointing at
    // a plan that is no longer in the schedule.
    EXPECT_EQ(Manager->FrameReadingPlanDetails1->Plan(), nullptr);
    Select(pattern, pkTemplate);
    Answers->Buttons = {QMessageBox::Yes};
    Manager->ActionDeletePlan->trigger();
    // Index 2 is the third question, after the plan's No and Yes. A template has no progress, so
    // its text leaves out the sentence about completion.
    EXPECT_EQ(Answers->Texts().value(2),
              u"Delete the template:\nPattern\n\nAre you sure you want to delete it? This cannot be undone!"_qs);
    EXPECT_TRUE(ReadingSchedule.Templates().empty());
    EXPECT_EQ(SavedSchedule()->PlanCount(), 0);
    EXPECT_EQ(Manager->LabelDescription->text(), u"You do not have any reading plans yet."_qs);
}

TEST_F(ScheduleManagerTest, MarksInTheDayListAreSavedAndRefreshTheRowsWithoutReloadingTheDayList)
{
    // Days 0 and 1 are overdue and day 2 is today's, so marking the first two is just enough to
    // clear the warning.
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay - 2, 10);
    Show();
    Select(plan, pkActivePlan);
    EXPECT_FALSE(Manager->ImageWarning->isHidden());
    QTreeWidget *days = Manager->FrameReadingPlanDetails1->DetailsList();
    // The pointer is kept to be compared later: a reload of the day list would put new items in
    // place of this one.
    QTreeWidgetItem *firstDay = days->topLevelItem(0);
    QSignalSpy changes(Manager->FrameReadingPlanDetails1, &TFrameReadingPlanDetails::OnPlanChange);
    firstDay->setCheckState(0, Qt::Checked);
    days->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Two marks made in a row are reported by a single signal, sent once events run. One signal
    // per mark, sent at once, would already have brought the count to 2, and this condition would
    // never hold.
    RunEventsUntil([&] { return changes.count() == 1; });
    EXPECT_TRUE(plan->DayIsCompleted(1));
    EXPECT_TRUE(SavedSchedule()->Plan(0)->DayIsCompleted(1));
    // The same rows, the plan still selected, and the warning gone.
    EXPECT_EQ(days->topLevelItem(0), firstDay);
    EXPECT_EQ(Manager->PlanList()[static_cast<size_t>(Manager->ActiveItem())].Plan, plan);
    EXPECT_TRUE(Manager->ImageWarning->isHidden());
    EXPECT_GE(Main->Log.Count(u"UpdateScheduleStatus"_qs), 1);
}

TEST_F(ScheduleManagerTest, PrintsGoToTheMainWindowAndTheWeekNeedsAReadingInIt)
{
    // Ten days ahead lies beyond the week but within the month, which runs from ThisDay to ThisDay
    // + 30, so of the three schedule prints only the month is enabled.
    TReadingPlan *later = AddPlan(u"Later"_qs, ThisDay + 10, 3);
    TReadingPlan *pattern = AddTemplate(u"Pattern"_qs, 2);
    Show();
    EXPECT_FALSE(Manager->ActionPrintScheduleToday->isEnabled());
    EXPECT_FALSE(Manager->ActionPrintScheduleWeek->isEnabled());
    EXPECT_TRUE(Manager->ActionPrintScheduleMonth->isEnabled());
    Manager->ActionPrintScheduleMonth->trigger();
    EXPECT_EQ(Main->Log.LastArgs(u"PrintHtml"_qs),
              (QStringList{SchedulePrintHtml(ReadingSchedule, ThisDay, ThisDay + 30), u"Reading Schedule"_qs}));
    Select(pattern, pkTemplate);
    Manager->ActionPrintPlan->trigger();
    // The second argument is true for a template and false for a plan, as in the print of the
    // later plan below.
    EXPECT_EQ(Main->Log.LastArgs(u"PrintHtml"_qs), (QStringList{PlanPrintHtml(*pattern, true), u"Reading Plan"_qs}));
    Select(later, pkActivePlan);
    Manager->ActionPrintPlan->trigger();
    EXPECT_EQ(Main->Log.LastArgs(u"PrintHtml"_qs), (QStringList{PlanPrintHtml(*later, false), u"Reading Plan"_qs}));
    later->SetStartDate(ThisDay + 6);
    // The start date was changed on the plan directly, without the manager knowing. The signal is
    // emitted by hand, as opening the print menu would do, so that the commands are worked out
    // again; a start six days ahead now falls within the week.
    Manager->PopupMenuPrint->aboutToShow();
    EXPECT_TRUE(Manager->ActionPrintScheduleWeek->isEnabled());
}

TEST_F(ScheduleManagerTest, ExportWritesTheSelectedPlanToTheChosenFile)
{
    TReadingPlan *plan = AddPlan(u"Plan"_qs, ThisDay, 3);
    Show();
    Select(plan, pkActivePlan);
    const QString file = Folder.file(u"plan.lxplan"_qs);
    Answers->Files = {file};
    Manager->ActionExportTemplate->trigger();
    EXPECT_EQ(Answers->FileDialogTitles, QStringList{u"Export Reading Plan Template"_qs});
    // The file is read back into a fresh plan to check its content. Days count from 0, so day 2 is
    // the last of the three.
    TReadingPlan exported;
    exported.LoadFromFile(file);
    EXPECT_EQ(exported.Title(), u"Plan"_qs);
    EXPECT_EQ(exported.DayReadings(2), plan->DayReadings(2));
    EXPECT_EQ(Main->Log.LastArgs(u"SaveOpenDialogInitialDirFromFilename"_qs),
              (QStringList{file, u"_LastReadingPlanTemplateDirectory"_qs}));
    // A file that cannot be written is reported.
    Answers->Files = {Folder.file(u"missing/folder/plan.lxplan"_qs)};
    Manager->ActionExportTemplate->trigger();
    // Exactly one message in total, so the successful export before it showed none.
    ASSERT_EQ(Answers->Texts().size(), 1);
    EXPECT_TRUE(Answers->Texts()[0].startsWith(u"There was an error saving the template file. "_qs));
}

TEST_F(ScheduleManagerTest, ClosingTheManagerBringsTheDailyWindowUpToDate)
{
    TFormReadingSchedule window;
    AddPlan(u"Plan"_qs, ThisDay, 3);
    // The plan was added after the window was built, so the window still reflects an empty
    // schedule. What changes below therefore comes from closing the manager.
    EXPECT_FALSE(window.ActionPlanManager->isEnabled());
    // Escape presses Done, the manager's only button.
    WhenModal<TFormScheduleManager>([](TFormScheduleManager &manager) { QTest::keyClick(&manager, Qt::Key_Escape); });
    // This call creates its own manager and returns only when that is closed, so the handler that
    // presses Escape had to be in place first. The fixture's Manager stays null in this test.
    EXPECT_EQ(ShowScheduleManager(), mrOk);
    EXPECT_TRUE(window.ActionPlanManager->isEnabled());
    EXPECT_EQ(window.StatusText->text(), u"You have unread items on today's schedule."_qs);
}
