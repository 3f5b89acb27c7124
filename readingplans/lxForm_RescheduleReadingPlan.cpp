// The reschedule dialog.
#include "readingplans/lxForm_RescheduleReadingPlan.h"

#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanWindowSupport.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HelpContextReschedule = 1726;

} // namespace

// The constructor only builds and wires the controls; they show no plan until Init has run. The
// expected sequence is Init, then the modal run, then ApplyTo if the user pressed OK, as
// TFormScheduleManager::ReschedulePlan does it.
TFormRescheduleReadingPlan::TFormRescheduleReadingPlan(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormRescheduleReadingPlan"));
    setWindowTitle(QStringLiteral("Reschedule Plan"));
    SetHelpContext(HelpContextReschedule);
    QWidget *content = ContentLayout()->parentWidget();

    auto *facts = new QGridLayout;
    // The row number is read once, before either widget goes in, so caption and value share a row
    // and each call opens a new one. The label is handed back so that the member can be assigned
    // in the same statement.
    const auto fact = [content, facts](const QString &caption, QLabel *value) {
        const int row = facts->rowCount();
        facts->addWidget(new QLabel(caption, content), row, 0);
        facts->addWidget(value, row, 1);
        return value;
    };
    LabelPlanTitle = fact(QStringLiteral("Plan:"), new QLabel(content));
    SetBoldFont(LabelPlanTitle, true);
    LabelCurrentStart = fact(QStringLiteral("Current Start Date:"), new QLabel(content));
    LabelCurrentEnd = fact(QStringLiteral("Current End Date:"), new QLabel(content));
    LabelDayCount = fact(QStringLiteral("Days in Plan:"), new QLabel(content));
    facts->setColumnStretch(1, 1);
    ContentLayout()->addLayout(facts);

    RadioChooseDates = new QRadioButton(QStringLiteral("I want to choose a new start or end date."), content);
    RadioChooseDates->setObjectName(QStringLiteral("RadioChooseDates"));
    ContentLayout()->addWidget(RadioChooseDates);
    auto *dates = new QGridLayout;
    // An empty first column indents the dates under their radio button; LabelAutoInfo gets the
    // same 20 pixels from its left margin.
    dates->setColumnMinimumWidth(0, 20);
    LabelFirstDay = new QLabel(QStringLiteral("First Day of Plan:"), content);
    LabelLastDay = new QLabel(QStringLiteral("Last Day of Plan:"), content);
    DateFirstDay = new QDateEdit(content);
    DateFirstDay->setObjectName(QStringLiteral("DateFirstDay"));
    DateLastDay = new QDateEdit(content);
    DateLastDay->setObjectName(QStringLiteral("DateLastDay"));
    for (QDateEdit *picker : {DateFirstDay, DateLastDay})
        picker->setCalendarPopup(true);
    dates->addWidget(LabelFirstDay, 0, 1);
    dates->addWidget(DateFirstDay, 0, 2);
    dates->addWidget(LabelLastDay, 1, 1);
    dates->addWidget(DateLastDay, 1, 2);
    dates->setColumnStretch(3, 1);
    ContentLayout()->addLayout(dates);

    RadioAutoReschedule = new QRadioButton(QStringLiteral("Reschedule this plan so that I am not behind."), content);
    RadioAutoReschedule->setObjectName(QStringLiteral("RadioAutoReschedule"));
    ContentLayout()->addWidget(RadioAutoReschedule);
    LabelAutoInfo = new QLabel(content);
    LabelAutoInfo->setObjectName(QStringLiteral("LabelAutoInfo"));
    LabelAutoInfo->setWordWrap(true);
    LabelAutoInfo->setContentsMargins(20, 0, 0, 0);
    ContentLayout()->addWidget(LabelAutoInfo);
    ContentLayout()->addStretch(1);

    auto *choices = new QButtonGroup(this);
    choices->addButton(RadioChooseDates);
    choices->addButton(RadioAutoReschedule);
    RadioChooseDates->setChecked(true);
    // setChecked does not emit clicked, so code that checks a button must call UpdateControls
    // itself, as Init does.
    connect(RadioChooseDates, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    connect(RadioAutoReschedule, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    connect(DateFirstDay, &QDateEdit::dateChanged, this, [this] { FirstDayChanged(); });
    connect(DateLastDay, &QDateEdit::dateChanged, this, [this] { LastDayChanged(); });
    resize(420, 330);
}

void TFormRescheduleReadingPlan::Init(const TReadingPlan &plan)
{
    DayCount = plan.DayCount();
    LabelPlanTitle->setText(plan.Title());
    LabelCurrentStart->setText(ShortDateText(plan.StartDate()));
    LabelCurrentEnd->setText(ShortDateText(plan.EndDate()));
    LabelDayCount->setText(QString::number(DayCount));
    // A stored plan starts within 1900..9999, and its last day must be one the pickers can show.
    const int32_t span = std::max(DayCount, 1) - 1;
    const QDate firstAllowed = ReadingPlanDateToQDate(MinReadingPlanDate);
    const QDate lastAllowed = ReadingPlanDateToQDate(MaxReadingPlanDate);
    {
        // setDateRange may pull the picker's date into the new range and emit dateChanged.
        // Unblocked, FirstDayChanged or LastDayChanged would then move the other picker before its
        // own range is set.
        const QSignalBlocker blockFirst(DateFirstDay);
        const QSignalBlocker blockLast(DateLastDay);
        // Both ranges are cut by the span so that the partner date worked out from either picker
        // is still an allowed one. For a 30-day plan the span is 29: the first day can be at most
        // 29 days before the upper limit, the last day at least 29 days after the lower one.
        DateFirstDay->setDateRange(firstAllowed, lastAllowed.addDays(-span));
        DateLastDay->setDateRange(firstAllowed.addDays(span), lastAllowed);
    }
    SetPickerDateQuietly(DateFirstDay, plan.StartDate());
    SetPickerDateQuietly(DateLastDay, plan.StartDate() + span);

    TReadingPlanDate newEnd = 0;
    int32_t daysBehind = 0;
    // FAutoStartDate is kept for ApplyTo; the new end and the days behind are needed only for the
    // text below.
    FAutoAvailable = plan.GetAutoRescheduleInfo(FAutoStartDate, newEnd, daysBehind);
    // Each arg call fills the lowest marker still open, so the calls must follow the order of the
    // text: days, line break, start, line break, end.
    if (FAutoAvailable)
        LabelAutoInfo->setText(
            QStringLiteral("This will adjust the plan forward by %1 day(s).%2New start date: %3%4New end date: %5")
                .arg(daysBehind)
                .arg(QStringLiteral("\n"))
                .arg(ShortDateText(FAutoStartDate))
                .arg(QStringLiteral("\n"))
                .arg(ShortDateText(newEnd)));
    else
        LabelAutoInfo->setText(QStringLiteral("(You are not behind on this plan, so this option is unavailable.)"));
    // Goes back to the dates on every Init, because the automatic choice may be unavailable for
    // this plan.
    RadioChooseDates->setChecked(true);
    UpdateControls();
}

void TFormRescheduleReadingPlan::ApplyTo(TReadingPlan &plan) const
{
    // Only the start is stored. The picker also wins when no automatic move is available, so
    // FAutoStartDate is used only if GetAutoRescheduleInfo reported one.
    plan.SetStartDate(RadioChooseDates->isChecked() || !FAutoAvailable ? PickerDate(DateFirstDay) : FAutoStartDate);
    // A deactivated plan can be rescheduled too, and this brings it back among the active ones.
    plan.SetDisabled(false);
}

void TFormRescheduleReadingPlan::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    UpdateControls();
}

void TFormRescheduleReadingPlan::UpdateControls()
{
    const bool dates = RadioChooseDates->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(LabelFirstDay), static_cast<QWidget *>(LabelLastDay),
                             static_cast<QWidget *>(DateFirstDay), static_cast<QWidget *>(DateLastDay)})
        control->setEnabled(dates);
    RadioAutoReschedule->setEnabled(FAutoAvailable);
    LabelAutoInfo->setEnabled(FAutoAvailable);
}

void TFormRescheduleReadingPlan::FirstDayChanged()
{
    // Both ends count as plan days, hence the minus 1: 30 days from 1 March end on 30 March.
    SetPickerDateQuietly(DateLastDay, PickerDate(DateFirstDay) + DayCount - 1);
}

void TFormRescheduleReadingPlan::LastDayChanged()
{
    // The inverse of FirstDayChanged: a 30-day plan ending on 30 March starts on 1 March.
    SetPickerDateQuietly(DateFirstDay, PickerDate(DateLastDay) - DayCount + 1);
}
