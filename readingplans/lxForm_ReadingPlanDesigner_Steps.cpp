// The plan designer's steps: next and back, building the working plan, the preview, saving, the template list, import
// and export, the segment list and the dates.
#include "audio/BibleVerseAudioTimes.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/ReadingPlanWindowSupport.h"
#include "readingplans/ReadingSchedule.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Used for the Scripture page as well as the time page; see SetPage.
constexpr int HelpContextTime = 1728;
constexpr int HelpContextOther = 1727;
// An average below this brings up the warning: 4 verses a day do, 5 do not.
constexpr int LowVerseCount = 5;
// Lies above the slider's top choice of 120 minutes, so a plan built for 120 may average slightly
// more without a warning.
constexpr int64_t HardPaceMinutes = 130;
// Counts the closing dots too.
constexpr int ImportMessageMax = 300;

// Throws when no reference Bible is loaded, so whatever formats references or exports a template
// through it can fail that way.
const TLXBibleModule &WorkBible()
{
    if (ReferenceBible == nullptr)
        throw Exception(QStringLiteral("No Bible is available to read the references."));
    return *ReferenceBible;
}

// The hourglass for the life of the guard.
struct TWaitCursor
{
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor
    // provides it on exceptions too.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

TFormReadingPlanDesigner::TPage TFormReadingPlanDesigner::Page() const
{
    // Holds because the constructor creates the pages in the order of TPage.
    return static_cast<TPage>(PageControl->currentIndex());
}

// Also supplies the lines of a custom design's original description in BuildPlan. Throws without a
// reference Bible.
QString TFormReadingPlanDesigner::SegmentText(const TReadingPlanDesignSegment &segment)
{
    QString text = WorkBible().ReadableVerseRefs(segment.VRL, true, true, false, DefaultOmitSingleBookChapterNumber);
    // A single reading adds nothing; a segment read twice ends in ", 2 times."
    if (segment.TimesToRead >= 2)
        text += QStringLiteral(", %1 times.").arg(segment.TimesToRead);
    return text;
}

// Brings the wizard back to its first page with a new, empty working plan. SetPage comes last,
// because it works out the state of the actions from what is set before it.
void TFormReadingPlanDesigner::ResetForShow()
{
    FTemplatePlan = std::make_unique<TReadingPlan>();
    FPlanScheduleChosen = false;
    // Cleared before the list is refreshed; otherwise the new, empty plan would be offered as an
    // imported template.
    FImported = false;
    RefreshTemplateList();
    FPlanState = psNone;
    FPlanSegments.clear();
    RefreshSegmentList(-1);
    const TReadingPlanDate today = ReadingPlanToday();
    SetPickerDateQuietly(DateFirstDay, today);
    // Both ends count, so six days after today makes a week of seven days.
    SetPickerDateQuietly(DateLastDay, today + 6);
    UpdateDayCount();
    RadioDailyTime->setChecked(true);
    // Called directly because setChecked emits no signal when the button is already checked.
    UpdateTimeControls();
    PassageSelector->Clear();
    ComboRepeat->setCurrentIndex(0);
    SetPage(pgChoose);
}

void TFormReadingPlanDesigner::SetPage(TPage page)
{
    PageControl->setCurrentIndex(page);
    SetHelpContext(page == pgTime || page == pgScripture ? HelpContextTime : HelpContextOther);
    // Has to follow the page change, because UpdateActions asks Page() which rules apply.
    UpdateActions();
}

// Only a custom design passes through the time and Scripture pages; the other two kinds are built
// at once and go straight to the preview. An exception from here ends up in the RunGuarded call
// around the action.
void TFormReadingPlanDesigner::Next()
{
    switch (Page()) {
    case pgChoose:
        if (RadioStandardPlan->isChecked())
            FPlanState = psStandardBibleYear;
        else if (RadioDesignPlan->isChecked())
            FPlanState = psDesign;
        else if (RadioTemplatePlan->isChecked())
            FPlanState = psCustom;
        else
            throw Exception(QStringLiteral("Invalid plan state selection"));
        // The template list keeps the user's choice of template.
        if (FPlanState != psCustom)
            RefreshTemplateList();
        if (Designing())
            SetPage(pgTime);
        else if (BuildWorkingPlan())
            SetPage(pgPreview);
        break;
    case pgTime:
        SetPage(pgScripture);
        break;
    case pgScripture:
        // Built anew each time the user leaves this page, so changes made after going back take
        // effect. When the build fails, the page stays.
        if (BuildWorkingPlan())
            SetPage(pgPreview);
        break;
    case pgPreview:
        // Comes before the page change, because it may fill in the title on which UpdateActions
        // bases the Save button.
        PrepareSavePage();
        SetPage(pgSave);
        break;
    case pgSave:
        // Ends the dialog. Without a modal loop this closes the window, and hideEvent drops the
        // working plan, so nothing after this may use FTemplatePlan.
        SavePlan();
        break;
    }
    UpdateTemplateButton();
}

void TFormReadingPlanDesigner::Prev()
{
    switch (Page()) {
    case pgChoose:
        // On the first page the button reads Cancel and leaves the wizard.
        SetModalResult(mrCancel);
        if (!IsModalRunning())
            close();
        return;
    case pgTime:
        SetPage(pgChoose);
        // No kind is chosen any more; Next sets it again from the radio buttons.
        FPlanState = psNone;
        break;
    case pgScripture:
        SetPage(pgTime);
        break;
    case pgPreview:
        // Mirrors Next: only a custom design came to the preview by way of the Scripture page.
        SetPage(Designing() ? pgScripture : pgChoose);
        break;
    case pgSave:
        SetPage(pgPreview);
        break;
    }
    UpdateTemplateButton();
}

// Works out the actions from the page and the current entries alone, so it can be called after any
// change, in any order and more than once.
void TFormReadingPlanDesigner::UpdateActions()
{
    const TPage page = Page();
    ActionNext->setText(page == pgSave ? QStringLiteral("Save") : QStringLiteral("Next >"));
    // The Scripture page needs at least one segment and the save page a title that is more than
    // spaces; the other pages let the user go on.
    ActionNext->setEnabled(page == pgScripture ? !FPlanSegments.empty()
                           : page == pgSave    ? !EditTitle->text().trimmed().isEmpty()
                                               : true);
    ActionPrev->setText(page == pgChoose ? QStringLiteral("Cancel") : QStringLiteral("< Back"));
    ActionAddSegment->setEnabled(page == pgScripture && !PassageSelector->Passage().empty());
    // This is -1 when nothing is selected, which disables all three segment actions below.
    const int selected = SelectedSegment();
    const int count = static_cast<int>(FPlanSegments.size());
    ActionSegmentDelete->setEnabled(selected >= 0);
    ActionSegmentUp->setEnabled(selected > 0 && count >= 2);
    // With three segments, row 0 can only move down, row 1 both ways and row 2 only up.
    ActionSegmentDown->setEnabled(selected >= 0 && selected < count - 1 && count >= 2);
    UpdateTemplateButton();
}

void TFormReadingPlanDesigner::UpdateTemplateButton()
{
    const TPage page = Page();
    if (page == pgChoose) {
        ActionSaveLoadTemplate->setText(QStringLiteral("Import Template from File..."));
        ActionSaveLoadTemplate->setToolTip(QString());
        ActionSaveLoadTemplate->setVisible(true);
        ActionSaveLoadTemplate->setEnabled(true);
    } else if (page == pgSave && Designing()) {
        ActionSaveLoadTemplate->setText(QStringLiteral("Export as Template File..."));
        ActionSaveLoadTemplate->setToolTip(
            QStringLiteral("You can save this plan as a template to share with other Lectrix users."));
        ActionSaveLoadTemplate->setVisible(true);
        // The title becomes both the plan's title and the suggested file name, so the export needs
        // one.
        ActionSaveLoadTemplate->setEnabled(!EditTitle->text().trimmed().isEmpty());
    } else {
        ActionSaveLoadTemplate->setVisible(false);
        ActionSaveLoadTemplate->setEnabled(false);
    }
}

// Next moves on to the preview only when this gives True. The preview is filled outside the try
// block, so an exception from there is not reported as a build error but goes on to the caller.
bool TFormReadingPlanDesigner::BuildWorkingPlan()
{
    try {
        // Lives inside the try block, so the normal cursor is back before the error message
        // appears.
        const TWaitCursor wait;
        BuildPlan();
    } catch (const Exception &e) {
        ShowPlanMessage(this, QMessageBox::Warning, QStringLiteral("Error. ") + e.Message());
        return false;
    }
    FillPreview();
    return true;
}

// Refills the existing working plan object instead of making a new one. Each valid kind returns
// from its own case; whatever cannot be built throws, for BuildWorkingPlan to report.
void TFormReadingPlanDesigner::BuildPlan()
{
    TReadingPlan &plan = *FTemplatePlan;
    switch (FPlanState) {
    case psStandardBibleYear:
        // The plan may still hold the result of an earlier build, when the user went back and
        // chose again.
        plan.Clear();
        plan.InitFromStockPlan(srpBibleInAYearOTandNT);
        plan.SetOriginalDescription(QStringLiteral("Standard Bible in a Year Plan"));
        return;
    case psDesign: {
        plan.Clear();
        QStringList texts;
        for (const TReadingPlanDesignSegment &segment : FPlanSegments)
            texts.append(SegmentText(segment));
        // One line for each segment, in reading order.
        plan.SetOriginalDescription(texts.join(u'\n'));
        if (RadioDailyTime->isChecked())
            plan.InitByDailyAllotment(FPlanSegments, MinutesPerDay[TrackBarMinutes->value()]);
        else if (RadioCalendarDays->isChecked())
            plan.InitByDayCount(FPlanSegments, PickerDate(DateLastDay) - PickerDate(DateFirstDay) + 1,
                                CalendarFlexPercent);
        else
            throw Exception(QStringLiteral("Invalid custom plan time"));
        return;
    }
    case psCustom: {
        // The index is -1 when the list has no current entry; the range check below turns that
        // into a null plan.
        const int entry = ComboTemplates->currentIndex();
        const TReadingPlan *chosen =
            entry >= 0 && entry < static_cast<int>(FTemplateEntries.size()) ? FTemplateEntries[entry] : nullptr;
        // An imported template is the working plan itself.
        if (chosen != nullptr && chosen != FTemplatePlan.get())
            plan.Assign(*chosen, true);
        // Null also stands for the "no custom plans" entry. A plan of zero days has nothing to
        // schedule and is refused as well.
        if (chosen == nullptr || plan.DayCount() == 0)
            throw Exception(QStringLiteral("Invalid plan template (0 days)"));
        return;
    }
    case psNone:
        break;
    }
    // Reached with psNone, when no kind of plan has been chosen.
    throw Exception(QStringLiteral("Invalid plan state"));
}

void TFormReadingPlanDesigner::FillPreview()
{
    const TReadingPlan &plan = *FTemplatePlan;
    // At least one minute, so a very short plan is not described as taking no time.
    const int64_t minutes = std::max<int64_t>(1, plan.GetAverageDailyReadingTimeMinutes());
    const int64_t verses = plan.GetAverageDailyVerseCount();
    // The text function takes milliseconds: 10 minutes are passed as 600000.
    QString time = PlanRoundedReadingTimeText(minutes * 60000);
    // The text lands in the middle of a sentence, hence the small first letter. The test keeps
    // index 0 within the string.
    if (!time.isEmpty())
        time[0] = time[0].toLower();
    LabelSummary->setText(QStringLiteral("This plan will take %1 days to complete. On average, you will read about %2 "
                                         "each day, and about %3 verses per day.")
                              .arg(plan.DayCount())
                              .arg(time)
                              .arg(verses));
    QString warning;
    // Only one warning is shown, and the low verse count comes before the hard pace.
    if (verses < LowVerseCount)
        warning = QStringLiteral("This plan may not be useful due to the low daily verse count.");
    else if (minutes > HardPaceMinutes)
        warning = QStringLiteral("It will be very difficult to keep pace with this plan.");
    LabelWarning->setText(warning);
    PanelWarning->setVisible(!warning.isEmpty());
    // The frame receives a plain pointer, so it must be cleared before the working plan is
    // replaced or destroyed.
    FramePreview->Init(true, FTemplatePlan.get());
}

// Prepares the title and dates for a plan whose length is now known. It runs on each step from the
// preview to the save page, so it keeps a title and a start date that the user has already set.
void TFormReadingPlanDesigner::PrepareSavePage()
{
    LabelSavedNote->setVisible(Designing());
    if (EditTitle->text().isEmpty()) {
        if (FPlanState == psStandardBibleYear)
            EditTitle->setText(QStringLiteral("Bible in a Year"));
        else if (FPlanState == psCustom)
            EditTitle->setText(FTemplatePlan->Title());
    }
    // At least 1, so that the offsets of dayCount - 1 below never turn negative.
    const int32_t dayCount = std::max(1, FTemplatePlan->DayCount());
    // A stored plan starts within 1900..9999, and its last day must be one the pickers can show.
    const QDate lastAllowed = ReadingPlanDateToQDate(MaxReadingPlanDate);
    const QDate firstAllowed = ReadingPlanDateToQDate(MinReadingPlanDate);
    {
        // Changing the range can move a picker's date and emit dateChanged; the handler would then
        // mark the schedule as chosen by the user.
        const QSignalBlocker blockFirst(DatePlanFirst);
        const QSignalBlocker blockLast(DatePlanLast);
        // Leaves room for the whole plan: one of 365 days can start no later than 364 days before
        // the last allowed date.
        DatePlanFirst->setDateRange(firstAllowed, lastAllowed.addDays(-(dayCount - 1)));
        DatePlanLast->setDateRange(firstAllowed.addDays(dayCount - 1), lastAllowed);
    }
    // A date the user picked earlier stays; otherwise the plan starts today.
    if (!FPlanScheduleChosen)
        SetPickerDateQuietly(DatePlanFirst, ReadingPlanToday());
    // Worked out again even for a kept start date, since the plan may have been rebuilt with
    // another length.
    SetPickerDateQuietly(DatePlanLast, PickerDate(DatePlanFirst) + dayCount - 1);
    UpdateBehindNote();
    LabelScheduleInfo->setText(
        QStringLiteral("This plan will take %1 days. You can choose either the beginning date or the ending date of "
                       "the plan.")
            .arg(dayCount));
}

void TFormReadingPlanDesigner::SavePlan()
{
    const QString title = EditTitle->text().trimmed();
    if (Designing()) {
        // A custom design is stored twice: as a template to start again from, and below as the
        // scheduled plan.
        std::unique_ptr<TReadingPlan> templatePlan = ReadingSchedule.NewTemplate(*FTemplatePlan);
        templatePlan->SetTitle(title);
        ReadingSchedule.Templates().push_back(std::move(templatePlan));
    }
    TReadingPlan *plan = ReadingSchedule.NewPlan(FTemplatePlan.get());
    plan->SetTitle(title);
    plan->SetStartDate(PickerDate(DatePlanFirst));
    // Saved once, after the template and the titled, dated plan are both in the schedule.
    ReadingSchedule.SaveToFile();
    SetModalResult(mrOk);
    if (!IsModalRunning())
        close();
}

// Rebuilds the combo box and FTemplateEntries together; index n of one must describe index n of
// the other, because BuildPlan looks up the plan by the combo box's index.
void TFormReadingPlanDesigner::RefreshTemplateList()
{
    FTemplateEntries.clear();
    ComboTemplates->clear();
    const bool any = FImported || !ReadingSchedule.Templates().empty();
    for (QWidget *control : {static_cast<QWidget *>(RadioTemplatePlan), static_cast<QWidget *>(ComboTemplates),
                             static_cast<QWidget *>(LabelTemplateDescription)})
        control->setEnabled(any);
    if (!any) {
        // A disabled choice must not stay checked, or Next would go for a template that does not
        // exist.
        if (RadioTemplatePlan->isChecked())
            RadioStandardPlan->setChecked(true);
        ComboTemplates->addItem(QStringLiteral("No custom plans have been created."));
        // Keeps the two lists equally long; BuildPlan refuses the null entry.
        FTemplateEntries.push_back(nullptr);
    } else {
        if (FImported) {
            ComboTemplates->addItem(QStringLiteral("Imported Template"));
            // Put first, so that the index 0 set at the end selects the imported template.
            FTemplateEntries.push_back(FTemplatePlan.get());
        }
        for (const auto &templatePlan : ReadingSchedule.Templates()) {
            ComboTemplates->addItem(templatePlan->Title());
            FTemplateEntries.push_back(templatePlan.get());
        }
    }
    ComboTemplates->setCurrentIndex(0);
}

void TFormReadingPlanDesigner::ImportTemplate()
{
    const QString fileName = ChooseTemplateFileToOpen(this);
    if (fileName.isEmpty())
        return;
    // Read into a plan of its own, so that a file that fails leaves the wizard as it was.
    auto imported = std::make_unique<TReadingPlan>();
    QString coverage;
    try {
        imported->LoadFromFile(fileName);
        imported->MakeTemplate();
        imported->NewGUID();
        // Only a day list in text form gets the coverage report; with other template files the
        // wizard goes on without a message.
        if (IsDayListTextFileName(fileName))
            coverage = imported->PlanCoversFullBible()
                           ? QStringLiteral("The plan covers the entire Bible.")
                           : QStringLiteral("The plan covers the following verse ranges: ") +
                                 WorkBible().ReadableVerseRefs(imported->GetPlanCoverage(), false, true, false,
                                                               DefaultOmitSingleBookChapterNumber);
    } catch (const Exception &e) {
        ShowPlanMessage(this, QMessageBox::Warning,
                        QStringLiteral("There was an error loading the template file. \n") + e.Message());
        return;
    }
    // The order counts: the assignment below destroys the old working plan, which the preview may
    // still be showing.
    FramePreview->Clear();
    FTemplatePlan = std::move(imported);
    FImported = true;
    // Replaces any entry that pointed to the old working plan, and enables the template choice
    // that is checked below.
    RefreshTemplateList();
    if (!coverage.isEmpty()) {
        QString text = QStringLiteral("Template successfully imported from text file.\n\n") + coverage;
        // A text of 350 characters is cut to 297 plus three dots, 300 in all.
        if (text.size() > ImportMessageMax)
            text = text.left(ImportMessageMax - 3) + QStringLiteral("...");
        ShowPlanMessage(this, QMessageBox::Information, text);
    }
    // Replaces a title already in the field; PrepareSavePage then leaves this one alone unless it
    // is empty.
    EditTitle->setText(FTemplatePlan->Title());
    // Checked before Next is called, because Next reads the radio buttons to set the plan kind.
    RadioTemplatePlan->setChecked(true);
    Next();
}

void TFormReadingPlanDesigner::ExportTemplate()
{
    const QString title = EditTitle->text().trimmed();
    const QString fileName = ChooseTemplateFileToSave(this, title + QStringLiteral(".lxplan"));
    if (fileName.isEmpty())
        return;
    // Set only after a file has been chosen, so cancelling the file dialog leaves the working plan
    // unchanged.
    FTemplatePlan->SetTitle(title);
    try {
        // WorkBible can throw as well, and is then reported as a failed save. The wizard stays
        // open either way.
        FTemplatePlan->SaveToFile(fileName, WorkBible());
    } catch (const Exception &e) {
        ShowPlanMessage(this, QMessageBox::Warning,
                        QStringLiteral("There was an error saving the template file. ") + e.Message());
    }
}

void TFormReadingPlanDesigner::AddSegment()
{
    const TVerseRangeList passage = PassageSelector->Passage();
    if (passage.empty())
        return;
    // Index 0, "Read Once", becomes one reading. The passage is a local copy, so clearing the
    // selector afterwards does not affect it.
    FPlanSegments.push_back({passage, ComboRepeat->currentIndex() + 1});
    PassageSelector->Clear();
    // Selects the new segment, ready to be moved.
    RefreshSegmentList(static_cast<int>(FPlanSegments.size()) - 1);
}

void TFormReadingPlanDesigner::MoveSegment(int offset)
{
    const int row = SelectedSegment();
    const int target = row + offset;
    // The row needs its own test: with nothing selected, row -1 and offset 1 would give the valid
    // target 0.
    if (row < 0 || target < 0 || target >= static_cast<int>(FPlanSegments.size()))
        return;
    std::swap(FPlanSegments[static_cast<size_t>(row)], FPlanSegments[static_cast<size_t>(target)]);
    // The selection follows the moved segment, so repeated presses carry it further.
    RefreshSegmentList(target);
}

void TFormReadingPlanDesigner::RefreshSegmentList(int selectedRow)
{
    {
        // Clearing and filling would emit currentRowChanged while the rows do not yet match the
        // segments; the single UpdateActions at the end replaces those calls.
        const QSignalBlocker blocker(ListSegments);
        ListSegments->clear();
        if (FPlanSegments.empty()) {
            // A hint, not a segment. SelectedSegment therefore looks at FPlanSegments before it
            // trusts a row number.
            ListSegments->addItem(QStringLiteral("Add a Scripture segment to this plan above."));
            ListSegments->setEnabled(false);
        } else {
            for (const TReadingPlanDesignSegment &segment : FPlanSegments)
                ListSegments->addItem(SegmentText(segment));
            ListSegments->setEnabled(true);
            // A row of -1 leaves the list without a current row.
            ListSegments->setCurrentRow(selectedRow);
        }
    }
    UpdateActions();
}

int TFormReadingPlanDesigner::SelectedSegment() const
{
    if (FPlanSegments.empty())
        return -1;
    const int row = ListSegments->currentRow();
    // The current row can exist without being selected, so both are required.
    return row >= 0 && row < static_cast<int>(FPlanSegments.size()) && ListSegments->item(row)->isSelected() ? row : -1;
}

// Enables one group of controls and disables the other, then renews the minutes text. The disabled
// group keeps its values for when the user switches back.
void TFormReadingPlanDesigner::UpdateTimeControls()
{
    const bool daily = RadioDailyTime->isChecked();
    TrackBarMinutes->setEnabled(daily);
    LabelMinutes->setEnabled(daily);
    for (QWidget *control : {static_cast<QWidget *>(LabelFirstDay), static_cast<QWidget *>(LabelLastDay),
                             static_cast<QWidget *>(DateFirstDay), static_cast<QWidget *>(DateLastDay),
                             static_cast<QWidget *>(LabelDayCount), static_cast<QWidget *>(ButtonPresetLength)})
        control->setEnabled(!daily);
    LabelMinutes->setText(DurationText(int64_t{MinutesPerDay[TrackBarMinutes->value()]} * 60000) +
                          QStringLiteral(" a day"));
}

void TFormReadingPlanDesigner::UpdateDayCount()
{
    // Widened before subtracting, so the arithmetic is done in 64 bits. The same date in both
    // pickers gives 1 day.
    const int64_t days = int64_t{PickerDate(DateLastDay)} - PickerDate(DateFirstDay) + 1;
    LabelDayCount->setText(QLocale().toString(days) + QStringLiteral(" Days"));
}

void TFormReadingPlanDesigner::TimeFirstDayChanged()
{
    // A first day moved past the last one pulls the last day along, leaving a plan of one day.
    if (PickerDate(DateLastDay) < PickerDate(DateFirstDay))
        SetPickerDateQuietly(DateLastDay, PickerDate(DateFirstDay));
    UpdateDayCount();
}

void TFormReadingPlanDesigner::TimeLastDayChanged()
{
    // The mirror case: the day just edited wins and the other gives way.
    if (PickerDate(DateFirstDay) > PickerDate(DateLastDay))
        SetPickerDateQuietly(DateFirstDay, PickerDate(DateLastDay));
    UpdateDayCount();
}

void TFormReadingPlanDesigner::PlanFirstDayChanged()
{
    // There is no working plan before the first show or after hiding.
    if (!FTemplatePlan)
        return;
    SetPickerDateQuietly(DatePlanLast, PickerDate(DatePlanFirst) + FTemplatePlan->DayCount() - 1);
    // Tells PrepareSavePage to keep this date instead of going back to today.
    FPlanScheduleChosen = true;
    UpdateBehindNote();
}

void TFormReadingPlanDesigner::PlanLastDayChanged()
{
    if (!FTemplatePlan)
        return;
    // The inverse of PlanFirstDayChanged: a plan of 30 days that ends on the 30th starts on the
    // 1st.
    SetPickerDateQuietly(DatePlanFirst, PickerDate(DatePlanLast) - FTemplatePlan->DayCount() + 1);
    FPlanScheduleChosen = true;
    UpdateBehindNote();
}

void TFormReadingPlanDesigner::UpdateBehindNote()
{
    // A plan that starts today is not behind yet, so only earlier dates show the note.
    PanelBehindNote->setVisible(PickerDate(DatePlanFirst) < ReadingPlanToday());
}

int ShowReadingPlanDesigner()
{
    // A local object, so each call starts with a new wizard and destroys it on return.
    TFormReadingPlanDesigner designer(PlanWindowOwner());
    const int result = designer.ShowModal();
    if (result != mrCancel)
        ReadingSchedule.DefaultSort();
    return result;
}
