// The plan designer as the user sees it: the pages in order, the stock plan, custom designs by daily time and by
// calendar days, the preview's summary and warnings, the segment list, the dates of the save page, the template
// list, import and export of template files, and what saving adds to the schedule.
#include "readingplans/lxForm_ReadingPlanDesigner.h"

#include "engine/bible/LX5Bible.h"
#include "readingplans/ReadingPlanDayList.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "tests/readingplans/PlanWindowTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using TPage = TFormReadingPlanDesigner::TPage;
// One unbroken range of running verse numbers: 31102 - 23146 + 1 = 7,957 verses. The expected day
// counts and averages below are worked out from that size.
const TVerseRangeList NewTestament{{23146, 31102}};

// Drives a real, shown designer window by clicking its buttons and setting its widgets, then reads
// back the page, the labels and the schedule. SetUp opens a window on the first page, so a test
// begins there. A test that needs a clean window, or one built after the schedule has changed,
// calls Open() again. Reading times come from VerseTimes and file dialogs and message boxes from
// Answers, so tests set those before the click that uses them.
class PlanDesignerTest : public TPlanWindowTest
{
protected:
    // Open() runs after the base SetUp because the designer is built on what the base prepares. A
    // fatal failure inside Open() also keeps the test body from running.
    void SetUp() override
    {
        TPlanWindowTest::SetUp();
        Open();
    }
    // The window is destroyed first, while everything the base set up still stands; the reverse
    // order would leave a live designer over a fixture already taken down.
    void TearDown() override
    {
        Designer.reset();
        TPlanWindowTest::TearDown();
    }

    // Replaces any earlier window. The new designer is fully constructed before the assignment
    // destroys the old one, so for a moment both exist, and pointers to widgets of the old one are
    // dead afterwards. ASSERT_TRUE returns only from this helper: when a test body calls it, the
    // test carries on after a failure here.
    void Open()
    {
        Designer = std::make_unique<TFormReadingPlanDesigner>();
        Designer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Designer.get()));
    }
    // Uses click(), which does nothing on a disabled button. A step that is not allowed therefore
    // leaves the page as it was, and the page checks after it fail.
    void Next() { Designer->ButtonNext->click(); }
    void Back() { Designer->ButtonPrev->click(); }
    // Fetched anew on each use rather than kept, because Open() replaces the window and its
    // controls.
    TFakePassageSelector *Selector() const { return Controls->LastSelector(); }
    // Design, the daily-time or calendar choice, then the segments added one by one.
    void DesignSegments(const std::vector<TReadingPlanDesignSegment> &segments)
    {
        // Must start on the first page. The first Next leads to the time page and the second to
        // the Scripture page, leaving the time choice at its default of daily minutes. With an
        // empty list it just stops on the Scripture page.
        Designer->RadioDesignPlan->setChecked(true);
        Next();
        Next();
        for (const TReadingPlanDesignSegment &segment : segments) {
            Selector()->UserSetsPassage(segment.VRL);
            // The repeat box counts from zero while TimesToRead counts from one, so 4 times is
            // index 3. A value of 0 would give -1, which selects nothing.
            Designer->ComboRepeat->setCurrentIndex(segment.TimesToRead - 1);
            Designer->ButtonAddSegment->click();
        }
    }
    // Returns the rows as shown, in order. An empty design does not give an empty list, because
    // the hint to add a segment is itself a row.
    QStringList SegmentLines() const
    {
        QStringList lines;
        for (int r = 0; r < Designer->ListSegments->count(); ++r)
            lines << Designer->ListSegments->item(r)->text();
        return lines;
    }
    // Plan dates are whole day numbers, so tests can write ThisDay + 364, while the date edits
    // need a QDate.
    static QDate Date(TReadingPlanDate date) { return ReadingPlanDateToQDate(date); }

    std::unique_ptr<TFormReadingPlanDesigner> Designer;
};

} // namespace

// Takes the shortest way through the wizard: the first page with its default choice, the preview,
// the save page, then saving. No time or Scripture page comes in between for the stock plan.
TEST_F(PlanDesignerTest, TheStockPlanReachesTheSavePageAsBibleInAYearAndSavesOnePlan)
{
    EXPECT_EQ(Designer->windowTitle(), u"Create a Reading Plan"_qs);
    EXPECT_EQ(Designer->ButtonPrev->text(), u"Cancel"_qs);
    EXPECT_EQ(Designer->ButtonTemplate->text(), u"Import Template from File..."_qs);
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    const TReadingPlan &plan = *Designer->TemplatePlan();
    EXPECT_EQ(plan.DayCount(), 365);
    EXPECT_EQ(plan.OriginalDescription(), u"Standard Bible in a Year Plan"_qs);
    // The averages are taken from the plan itself, so this pins down the wording and which figure
    // goes where, not the figures.
    EXPECT_EQ(Designer->LabelSummary->text(),
              u"This plan will take 365 days to complete. On average, you will read about %1 min each day, and "
              u"about %2 verses per day."_qs.arg(plan.GetAverageDailyReadingTimeMinutes())
                  .arg(plan.GetAverageDailyVerseCount()));
    // isHidden() tells whether the widget itself was hidden, whatever its parents do. isVisible()
    // would also be false for a shown panel on a page that is not the current one.
    EXPECT_TRUE(Designer->PanelWarning->isHidden());
    EXPECT_EQ(Designer->FramePreview->DetailsList()->topLevelItemCount(), 365);
    EXPECT_TRUE(Designer->FramePreview->ReadOnly());
    EXPECT_TRUE(Designer->ButtonTemplate->isHidden());
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgSave);
    EXPECT_EQ(Designer->EditTitle->text(), u"Bible in a Year"_qs);
    EXPECT_EQ(Designer->DatePlanFirst->date(), Date(ThisDay));
    // Both ends count: 365 days starting on ThisDay end on ThisDay + 364.
    EXPECT_EQ(Designer->DatePlanLast->date(), Date(ThisDay + 364));
    EXPECT_EQ(Designer->LabelScheduleInfo->text(), u"This plan will take 365 days. You can choose either the beginning "
                                                   u"date or the ending date of the plan."_qs);
    EXPECT_TRUE(Designer->LabelSavedNote->isHidden());
    EXPECT_TRUE(Designer->PanelBehindNote->isHidden());
    EXPECT_EQ(Designer->ButtonNext->text(), u"Save"_qs);
    Next();
    // The window was opened with show() and not run as a modal dialog, so the result is read from
    // the designer itself.
    EXPECT_EQ(Designer->ModalResult(), mrOk);
    ASSERT_EQ(ReadingSchedule.PlanCount(), 1);
    // Only a plan of the user's own design adds a template; the stock plan is scheduled without
    // one.
    EXPECT_TRUE(ReadingSchedule.Templates().empty());
    // The checks from here on use a schedule object separate from ReadingSchedule, so they cover
    // what was saved and not just what is in memory.
    const std::unique_ptr<TReadingSchedule> saved = SavedSchedule();
    ASSERT_EQ(saved->PlanCount(), 1);
    EXPECT_EQ(saved->Plan(0)->Title(), u"Bible in a Year"_qs);
    EXPECT_EQ(saved->Plan(0)->StartDate(), ThisDay);
    EXPECT_EQ(saved->Plan(0)->DayCount(), 365);
}

// Follows a custom design through all its pages and checks at each one which controls are locked
// until the user has given enough.
TEST_F(PlanDesignerTest, TheNewTestamentAtTenMinutesADayTakesTheDaysItsReadingTimeNeeds)
{
    Designer->RadioDesignPlan->setChecked(true);
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgTime);
    EXPECT_TRUE(Designer->RadioDailyTime->isChecked());
    EXPECT_EQ(Designer->LabelMinutes->text(), u"10 minutes a day"_qs);
    // The calendar dates stay locked while the daily time is the chosen measure; the two choices
    // exclude each other.
    EXPECT_FALSE(Designer->DateFirstDay->isEnabled());
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgScripture);
    // Without a segment there is nothing to plan, so Next stays locked. The add button in turn
    // waits for a passage.
    EXPECT_FALSE(Designer->ButtonNext->isEnabled());
    EXPECT_FALSE(Designer->ButtonAddSegment->isEnabled());
    EXPECT_EQ(Selector()->placeholderText(), u"Type, or click the down arrow."_qs);
    EXPECT_EQ(Selector()->Options.MenuKinds,
              (TlxPassageMenuKinds{pmkEntireBible, pmkOldTestament, pmkNewTestament, pmkBook, pmkPresets}));
    Selector()->UserSetsPassage(NewTestament);
    EXPECT_TRUE(Designer->ButtonAddSegment->isEnabled());
    // Bold type draws the eye to a passage that has been picked but not yet added. Adding it
    // empties the selector and ends the bold type.
    EXPECT_TRUE(Designer->ButtonAddSegment->font().bold());
    Designer->ButtonAddSegment->click();
    EXPECT_TRUE(Selector()->Passage().empty());
    EXPECT_FALSE(Designer->ButtonAddSegment->font().bold());
    EXPECT_EQ(SegmentLines(), QStringList{u"Matthew - Revelation"_qs});
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    // 7,957 verses of a second each: 13.3 ten-minute days, rounded up.
    EXPECT_EQ(Designer->TemplatePlan()->DayCount(), 14);
    // 7,957 seconds are about 132.6 minutes; over 14 days that is about 9.5 a day, which the
    // summary shows as 9 and not as 10.
    EXPECT_TRUE(Designer->LabelSummary->text().startsWith(u"This plan will take 14 days to complete. On average, you "
                                                          u"will read about 9 min each day"_qs));
    Next();
    // A design has no title of its own, unlike the stock plan, and both saving and exporting stay
    // locked until one is typed.
    EXPECT_TRUE(Designer->EditTitle->text().isEmpty());
    EXPECT_FALSE(Designer->ButtonNext->isEnabled());
    EXPECT_FALSE(Designer->LabelSavedNote->isHidden());
    EXPECT_EQ(Designer->ButtonTemplate->text(), u"Export as Template File..."_qs);
    EXPECT_FALSE(Designer->ButtonTemplate->isEnabled());
    // Typed with blanks at both ends on purpose: the saved titles checked below must come out
    // trimmed.
    QTest::keyClicks(Designer->EditTitle, u"  New Testament  "_qs);
    EXPECT_TRUE(Designer->ButtonNext->isEnabled());
    EXPECT_TRUE(Designer->ButtonTemplate->isEnabled());
    Next();
    // A design is kept as a template as well as scheduled.
    const std::unique_ptr<TReadingSchedule> saved = SavedSchedule();
    ASSERT_EQ(saved->PlanCount(), 1);
    ASSERT_EQ(saved->Templates().size(), 1u);
    const TReadingPlan &plan = *saved->Plan(0);
    const TReadingPlan &templatePlan = *saved->Templates()[0];
    EXPECT_EQ(plan.Title(), u"New Testament"_qs);
    EXPECT_EQ(templatePlan.Title(), u"New Testament"_qs);
    // A start date of 0 marks a template, which has days but no place in the calendar. The
    // scheduled copy gets the first day from the save page.
    EXPECT_EQ(templatePlan.StartDate(), 0);
    EXPECT_EQ(plan.StartDate(), ThisDay);
    EXPECT_EQ(templatePlan.DayCount(), plan.DayCount());
    // Days count from zero, so 13 is the last of the 14 days, the one that would differ if the two
    // plans had been cut differently.
    EXPECT_EQ(templatePlan.DayReadings(13), plan.DayReadings(13));
    EXPECT_EQ(plan.OriginalDescription(), u"Matthew - Revelation"_qs);
    // The two are separate plans with the same content, so each needs an identity of its own.
    EXPECT_NE(plan.GUID(), templatePlan.GUID());
}

// The verse warning wins when both apply. In the last case 4 verses of 40 minutes each make 160
// minutes in one day, too much reading and too few verses, and only the verse warning appears.
TEST_F(PlanDesignerTest, ThePreviewWarnsOfFewVersesBeforeItWarnsOfThePace)
{
    struct TCase
    {
        const char *Name;
        TVerseRangeList Passage;
        // Reading time given to each verse of the passage, in milliseconds: 40 * 60000 is 40
        // minutes a verse.
        int64_t VerseMs;
        int32_t Days;
        QString Warning;
    };
    // The cases lie well to either side of the limits. The first gives 56 verses over 5 days,
    // about 11 a day, and no warning; the second 31 verses over 30 days, about one a day; the
    // third 7,957 seconds, over two hours, in a single day.
    const std::vector<TCase> cases = {
        {"enough of both", {{V(1, 1, 1), V(1, 2, 25)}}, 1000, 5, QString()},
        {"few verses",
         {{V(1, 1, 1), V(1, 1, 31)}},
         1000,
         30,
         u"This plan may not be useful due to the low daily verse count."_qs},
        {"hard pace", NewTestament, 1000, 1, u"It will be very difficult to keep pace with this plan."_qs},
        {"both",
         {{V(1, 1, 1), V(1, 1, 4)}},
         40 * 60000,
         1,
         u"This plan may not be useful due to the low daily verse count."_qs},
    };
    for (const TCase &c : cases) {
        // Walks only the first range, which is enough because each case has exactly one. The times
        // must be in place before the wizard works out the plan.
        for (int32_t verse = c.Passage.front().First; verse <= c.Passage.front().Last; ++verse)
            VerseTimes[verse] = c.VerseMs;
        // Passes through to the Scripture page without adding anything, then steps back to switch
        // the time page to calendar days.
        DesignSegments({});
        Back();
        Designer->RadioCalendarDays->setChecked(true);
        // Both ends count, so the last day is Days - 1 after the first; for one day the two dates
        // are the same.
        Designer->DateLastDay->setDate(Designer->DateFirstDay->date().addDays(c.Days - 1));
        Next();
        Selector()->UserSetsPassage(c.Passage);
        Designer->ButtonAddSegment->click();
        Next();
        EXPECT_EQ(Designer->LabelWarning->text(), c.Warning) << c.Name;
        EXPECT_EQ(Designer->PanelWarning->isHidden(), c.Warning.isEmpty()) << c.Name;
        // The next case starts with no verse times set and with a new window on its first page.
        VerseTimes.clear();
        Open();
    }
}

TEST_F(PlanDesignerTest, BackResetsThePlanKindFromTheTimePageAndLeavesAStockPreviewForTheFirstPage)
{
    Designer->RadioDesignPlan->setChecked(true);
    Next();
    // The plan kind is settled on leaving the first page, and going back there clears it to
    // psNone, so a different kind can be chosen afterwards.
    EXPECT_EQ(Designer->PlanState(), psDesign);
    EXPECT_EQ(Designer->HelpContext(), 1728);
    Back();
    EXPECT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgChoose);
    EXPECT_EQ(Designer->PlanState(), psNone);
    EXPECT_EQ(Designer->HelpContext(), 1727);
    Designer->RadioStandardPlan->setChecked(true);
    Next();
    EXPECT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    // Back follows the way the user came: a stock preview returns straight to the first page,
    // without the time and Scripture pages of a design.
    Back();
    EXPECT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgChoose);
    // On the first page the same button cancels the wizard and closes the window.
    Back();
    EXPECT_EQ(Designer->ModalResult(), mrCancel);
    EXPECT_FALSE(Designer->isVisible());
}

// The length of the plan is fixed at 365 days, so setting either date moves the other to keep them
// 364 days apart.
TEST_F(PlanDesignerTest, TheSavePageKeepsFirstAndLastDayApartAndNotesAStartInThePast)
{
    Next();
    Next();
    Designer->DatePlanFirst->setDate(Date(ThisDay - 10));
    // -10 + 364 = 354.
    EXPECT_EQ(Designer->DatePlanLast->date(), Date(ThisDay + 354));
    EXPECT_FALSE(Designer->PanelBehindNote->isHidden());
    Designer->DatePlanLast->setDate(Date(ThisDay + 400));
    // 400 - 364 = 36. The start is now in the future, so the note about being behind goes away
    // again.
    EXPECT_EQ(Designer->DatePlanFirst->date(), Date(ThisDay + 36));
    EXPECT_TRUE(Designer->PanelBehindNote->isHidden());
    // A chosen date survives going back and forth.
    Back();
    Next();
    EXPECT_EQ(Designer->DatePlanFirst->date(), Date(ThisDay + 36));
    // A plan cannot be started where the schedule file could not keep it.
    Designer->DatePlanFirst->setDate(QDate(1800, 1, 1));
    EXPECT_EQ(Designer->DatePlanFirst->date(), QDate(1900, 1, 1));
    // The limit at the far end applies to the last day, so the latest possible start lies 364 days
    // before it.
    Designer->DatePlanLast->setDate(QDate(9999, 12, 31));
    EXPECT_EQ(Designer->DatePlanFirst->date(), QDate(9999, 12, 31).addDays(-364));
    Next();
    EXPECT_EQ(SavedSchedule()->Plan(0)->StartDate(), ReadingPlanDateFromQDate(QDate(9999, 12, 31).addDays(-364)));
}

TEST_F(PlanDesignerTest, CalendarDaysCountBothEndsAndFollowThePresets)
{
    Designer->RadioDesignPlan->setChecked(true);
    Next();
    Designer->RadioCalendarDays->setChecked(true);
    // Choosing calendar days unlocks the dates and locks the slider, the reverse of the default
    // state.
    EXPECT_TRUE(Designer->DateFirstDay->isEnabled());
    EXPECT_FALSE(Designer->TrackBarMinutes->isEnabled());
    EXPECT_EQ(Designer->DateFirstDay->date(), Date(ThisDay));
    EXPECT_EQ(Designer->LabelDayCount->text(), u"7 Days"_qs);
    const QList<QAction *> presets = Designer->ButtonPresetLength->menu()->actions();
    ASSERT_EQ(presets.size(), 6);
    // The second preset is 30 days: the first day stays and the last moves to ThisDay + 29.
    presets[1]->trigger();
    EXPECT_EQ(Designer->DateLastDay->date(), Date(ThisDay + 29));
    EXPECT_EQ(Designer->LabelDayCount->text(), u"30 Days"_qs);
    Designer->DateLastDay->setDate(Date(ThisDay + 1199));
    EXPECT_EQ(Designer->LabelDayCount->text(), u"1,200 Days"_qs);
    // A first day after the last pulls the last along, and the other way round.
    Designer->DateFirstDay->setDate(Date(ThisDay + 1300));
    EXPECT_EQ(Designer->DateLastDay->date(), Date(ThisDay + 1300));
    Designer->DateLastDay->setDate(Date(ThisDay + 5));
    EXPECT_EQ(Designer->DateFirstDay->date(), Date(ThisDay + 5));
    EXPECT_EQ(Designer->LabelDayCount->text(), u"1 Days"_qs);
    // The slider value is a step and not a number of minutes: step 8 stands for 2 hours. The label
    // follows it even though the slider is locked in calendar mode.
    Designer->TrackBarMinutes->setValue(8);
    EXPECT_EQ(Designer->LabelMinutes->text(), u"2 hours a day"_qs);
}

TEST_F(PlanDesignerTest, SegmentsAreListedMovedAndDeleted)
{
    DesignSegments({{{{V(1, 1, 1), V(1, 50, 26)}}, 1}, {NewTestament, 2}, {{{V(19, 1, 1), V(19, 150, 6)}}, 4}});
    EXPECT_EQ(SegmentLines(),
              (QStringList{u"Genesis"_qs, u"Matthew - Revelation, 2 times."_qs, u"Psalms, 4 times."_qs}));
    // A newly added segment becomes the current row, so the move commands apply to it at once.
    // Being last, it cannot go down.
    EXPECT_EQ(Designer->ListSegments->currentRow(), 2);
    EXPECT_FALSE(Designer->ActionSegmentDown->isEnabled());
    EXPECT_TRUE(Designer->ActionSegmentUp->isEnabled());
    Designer->ActionSegmentUp->trigger();
    EXPECT_EQ(SegmentLines(),
              (QStringList{u"Genesis"_qs, u"Psalms, 4 times."_qs, u"Matthew - Revelation, 2 times."_qs}));
    // The selection travels with the moved segment, so that repeated moves keep carrying the same
    // one.
    EXPECT_EQ(Designer->ListSegments->currentRow(), 1);
    Designer->ListSegments->setCurrentRow(0);
    EXPECT_FALSE(Designer->ActionSegmentUp->isEnabled());
    Designer->ActionSegmentDown->trigger();
    EXPECT_EQ(Designer->ListSegments->currentRow(), 1);
    // Selects the first row before each deletion, so the loop does not depend on where the
    // selection lands after a row is removed.
    for (int i = 0; i < 3; ++i) {
        Designer->ListSegments->setCurrentRow(0);
        Designer->ActionSegmentDelete->trigger();
    }
    // An empty design shows a hint as its only row. The list is disabled with it, so the hint
    // cannot be picked, moved or deleted like a segment.
    EXPECT_EQ(SegmentLines(), QStringList{u"Add a Scripture segment to this plan above."_qs});
    EXPECT_FALSE(Designer->ListSegments->isEnabled());
    EXPECT_FALSE(Designer->ActionSegmentDelete->isEnabled());
    EXPECT_FALSE(Designer->ButtonNext->isEnabled());
}

TEST_F(PlanDesignerTest, TheTemplateListOffersTheUsersTemplatesOrSaysThereAreNone)
{
    EXPECT_FALSE(Designer->RadioTemplatePlan->isEnabled());
    EXPECT_FALSE(Designer->ComboTemplates->isEnabled());
    // With no templates the box holds this sentence as an item, so a count of one does not mean
    // there is a template.
    EXPECT_EQ(Designer->ComboTemplates->itemText(0), u"No custom plans have been created."_qs);
    AddTemplate(u"Alpha"_qs, 3);
    TReadingPlan *beta = AddTemplate(u"Beta"_qs, 5);
    beta->SetOriginalDescription(u"Exodus and Matthew"_qs);
    // The window from SetUp was built before the templates existed; a new one is needed to see
    // them offered.
    Open();
    ASSERT_TRUE(Designer->RadioTemplatePlan->isEnabled());
    EXPECT_EQ(Designer->ComboTemplates->count(), 2);
    EXPECT_EQ(Designer->ComboTemplates->itemText(1), u"Beta"_qs);
    Designer->RadioTemplatePlan->setChecked(true);
    Designer->ComboTemplates->setCurrentIndex(1);
    Next();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    EXPECT_EQ(Designer->TemplatePlan()->DayCount(), 5);
    Next();
    EXPECT_EQ(Designer->EditTitle->text(), u"Beta"_qs);
    Next();
    ASSERT_EQ(ReadingSchedule.PlanCount(), 1);
    // The new plan takes over the template's description as well as its days.
    EXPECT_EQ(ReadingSchedule.Plan(0)->OriginalDescription(), u"Exodus and Matthew"_qs);
    EXPECT_EQ(ReadingSchedule.Templates().size(), 2u) << "no new template for a plan made from one";
}

TEST_F(PlanDesignerTest, ImportingADayListReportsItsCoverageAndGoesToThePreview)
{
    // Each line with text is one day and the blank line is skipped, which gives five days. The
    // extension is in capitals to show that the file type is recognised in either case.
    const QString gospels =
        Folder.write(u"gospels.TXT"_qs, "Matthew 1-14\r\nMatthew 15-28\r\n\r\nMark\r\nLuke\r\nJohn\r\n");
    Answers->Files = {gospels};
    Designer->ButtonTemplate->click();
    EXPECT_EQ(Answers->FileDialogTitles, QStringList{u"Load Plan Template"_qs});
    // The coverage joins ranges that touch: five days in four books come out as the single range
    // Matt-John.
    EXPECT_EQ(Answers->Texts(), QStringList{u"Template successfully imported from text file.\n\nThe plan covers the "
                                            u"following verse ranges: Matt-John"_qs});
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    EXPECT_EQ(Designer->PlanState(), psCustom);
    EXPECT_EQ(Designer->ComboTemplates->itemText(0), u"Imported Template"_qs);
    EXPECT_EQ(Designer->TemplatePlan()->DayCount(), 5);
    EXPECT_EQ(Designer->EditTitle->text(), u"Untitled Reading Plan"_qs);

    // Long coverage texts are cut.
    Open();
    // Takes every second book, 33 in all, one verse from each. No two ranges touch, so none can be
    // joined and the coverage text grows past the limit.
    QByteArray spread;
    for (int book = 1; book <= 66; book += 2)
        spread += EnglishTestBible().GetLongBookTitle(book).toLatin1() + " 1:1\r\n";
    Answers->Files = {Folder.write(u"spread.txt"_qs, spread)};
    // Drops the message of the first import, so that the count below covers the second one alone.
    Answers->MessageBoxes.clear();
    Designer->ButtonTemplate->click();
    ASSERT_EQ(Answers->Texts().size(), 1);
    // The 300 characters are the whole message, with its opening words and the closing dots
    // included.
    EXPECT_EQ(Answers->Texts()[0].size(), 300);
    EXPECT_TRUE(Answers->Texts()[0].endsWith(u"..."_qs));
}

TEST_F(PlanDesignerTest, AFileThatCannotBeImportedLeavesTheWizardAsItWas)
{
    Answers->Files = {Folder.write(u"broken.lxplan"_qs, "not a plan")};
    Designer->ButtonTemplate->click();
    ASSERT_EQ(Answers->Texts().size(), 1);
    EXPECT_TRUE(Answers->Texts()[0].startsWith(u"There was an error loading the template file. \n"_qs));
    EXPECT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgChoose);
    EXPECT_FALSE(Designer->RadioTemplatePlan->isEnabled());
    // The designer still holds a plan object, but one without days: nothing of the broken file got
    // in.
    EXPECT_EQ(Designer->TemplatePlan()->DayCount(), 0);
    // A cancelled dialog does nothing.
    Designer->ButtonTemplate->click();
    // Still the one message from the failed import; cancelling adds none.
    EXPECT_EQ(Answers->Texts().size(), 1);
}

TEST_F(PlanDesignerTest, AnExportedTemplateImportsAsTheSameDays)
{
    DesignSegments({{{{V(1, 1, 1), V(1, 3, 24)}}, 1}});
    // Going back keeps the segment already added. The switch to calendar days uses their default
    // span, and three Nexts then lead over the Scripture page and the preview to the save page.
    Back();
    Designer->RadioCalendarDays->setChecked(true);
    Next();
    Next();
    Next();
    Designer->EditTitle->setText(u"Creation "_qs);
    const QString file = Folder.file(u"creation.lxplan"_qs);
    Answers->Files = {file};
    Designer->ButtonTemplate->click();
    EXPECT_EQ(Answers->FileDialogTitles, QStringList{u"Export Reading Plan Template"_qs});
    // Copies the readings out, because Open() below destroys the window and the plan it holds.
    const std::vector<TVerseRangeList> days = [&] {
        std::vector<TVerseRangeList> result;
        for (int32_t d = 0; d < Designer->TemplatePlan()->DayCount(); ++d)
            result.push_back(Designer->TemplatePlan()->DayReadings(d));
        return result;
    }();
    Open();
    Answers->Files = {file};
    Designer->ButtonTemplate->click();
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    EXPECT_EQ(Designer->EditTitle->text(), u"Creation"_qs);
    // Stops the test if the lengths differ; the loop below would otherwise index past the copied
    // days.
    ASSERT_EQ(Designer->TemplatePlan()->DayCount(), static_cast<int32_t>(days.size()));
    for (int32_t d = 0; d < Designer->TemplatePlan()->DayCount(); ++d)
        EXPECT_EQ(Designer->TemplatePlan()->DayReadings(d), days[static_cast<size_t>(d)]);
    // The save page had dates when the file was written, but an exported template carries none.
    EXPECT_EQ(Designer->TemplatePlan()->StartDate(), 0);
}

TEST_F(PlanDesignerTest, ShowReadingPlanDesignerSortsTheScheduleUnlessCancelled)
{
    AddPlan(u"Late"_qs, ThisDay + 10, 3);
    // The clicks must be arranged before the call, because ShowReadingPlanDesigner() does not
    // return until its window has closed.
    WhenModal<TFormReadingPlanDesigner>([](TFormReadingPlanDesigner &designer) { designer.ButtonPrev->click(); });
    EXPECT_EQ(ShowReadingPlanDesigner(), mrCancel);
    EXPECT_EQ(ReadingSchedule.PlanCount(), 1);
    WhenModal<TFormReadingPlanDesigner>([](TFormReadingPlanDesigner &designer) {
        designer.ButtonNext->click();
        designer.ButtonNext->click();
        designer.ButtonNext->click();
    });
    EXPECT_EQ(ShowReadingPlanDesigner(), mrOk);
    ASSERT_EQ(ReadingSchedule.PlanCount(), 2);
    // Added last but starting before the plan named Late, the new plan comes first, which shows
    // that the schedule was sorted.
    EXPECT_EQ(ReadingSchedule.Plan(0)->Title(), u"Bible in a Year"_qs);
}

TEST_F(PlanDesignerTest, EnterGoesToTheNextStepAndEscapeLeavesWithCancelFromAnyStep)
{
    // The focus starts on the first step's choice, not on a button of the strip, and Next is the default button.
    QWidget *focused = Designer->focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused, Designer->RadioStandardPlan);
    EXPECT_TRUE(Designer->ButtonNext->isDefault());
    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_EQ(Designer->Page(), TFormReadingPlanDesigner::pgPreview);
    // keyClick needs a real widget; if nothing on the new page holds the focus, the window itself
    // takes the key.
    QTest::keyClick(Designer->focusWidget() ? Designer->focusWidget() : Designer.get(), Qt::Key_Escape);
    EXPECT_EQ(Designer->ModalResult(), mrCancel);
    EXPECT_FALSE(Designer->isVisible());
    EXPECT_EQ(ReadingSchedule.PlanCount(), 0);
}
