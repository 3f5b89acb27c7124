// The devotional day picker.
#include "shell/lxDlg_DevotionPick.h"

#include "contracts/lxIntf_MainForm.h"
#include "readingplans/ReadingPlanDates.h"
#include "shell/LXDevotions.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormState.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>

namespace {

// Lets the user pick a month, a day and morning or evening from three lists. The day list hangs on
// the month: choosing a month refills it from the devotional index. Execute starts from today if
// no month is chosen, restores and saves the form state around the modal run, and turns the rows
// into numbers only after OK.
const QString PickStateSection = QStringLiteral("DlgDevotionalPick");
constexpr int PickHelpContext = 1440;
// Design sizes at 96 DPI.
constexpr int MonthListWidth = 110;
constexpr int DayListWidth = 50;
constexpr int TimeListWidth = 80;
constexpr int ListHeight = 220;

QListWidget *NewList(const char *name, int width, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumSize(width, ListHeight);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

TDlgDevotionPick::TDlgDevotionPick(const QStringList &devotionIndex, QWidget *owner)
    : TovDlg_Base(owner), FDevotionIndex(devotionIndex)
{
    setObjectName(QStringLiteral("DlgDevotionPick"));
    setWindowTitle(QStringLiteral("Select Devotional"));
    SetHelpContext(PickHelpContext);
    auto *row = new QHBoxLayout;
    ListBoxMonth = NewList("ListBoxMonth", MonthListWidth, this);
    ListBoxDay = NewList("ListBoxDay", DayListWidth, this);
    ListBoxAMPM = NewList("ListBoxAMPM", TimeListWidth, this);
    // The names of the months stay English, as every other text of the program.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int month = 1; month <= 12; ++month)
        ListBoxMonth->addItem(english.standaloneMonthName(month, QLocale::LongFormat));
    ListBoxAMPM->addItems({QStringLiteral("Morning"), QStringLiteral("Evening")});
    row->addWidget(ListBoxMonth);
    row->addWidget(ListBoxDay);
    row->addWidget(ListBoxAMPM);
    ContentLayout()->addLayout(row);
    // A click on another month also changes the current row, so the days are filled twice with the
    // same result; a click on the current month refills them and goes back to day 1.
    connect(ListBoxMonth, &QListWidget::itemClicked, this, &TDlgDevotionPick::FillDays);
    // The keyboard moves the month as a click does.
    connect(ListBoxMonth, &QListWidget::currentRowChanged, this, [this](int) { FillDays(); });
}

void TDlgDevotionPick::ChooseToday()
{
    const QDate today = ReadingPlanDateToQDate(ReadingPlanToday());
    // Rows count from 0, so March is row 2.
    ListBoxMonth->setCurrentRow(today.month() - 1);
    FillDays();
    // If the index holds fewer days than today's number, say 30 on the 31st, the first day chosen
    // by FillDays stays.
    if (today.day() <= ListBoxDay->count())
        ListBoxDay->setCurrentRow(today.day() - 1);
    ListBoxAMPM->setCurrentRow(0);
}

void TDlgDevotionPick::FillDays()
{
    // Keeps the list's signals quiet while it is emptied and refilled; they resume when the method
    // returns.
    const QSignalBlocker blocker(ListBoxDay);
    ListBoxDay->clear();
    // With no month chosen the row is -1 and the month 0, which leaves the day list empty.
    const int month = ListBoxMonth->currentRow() + 1;
    if (month < 1)
        return;
    // The days are listed from 1 without gaps, which lets Execute read the day as row + 1.
    const int days = DevotionDaysInMonth(FDevotionIndex, month);
    for (int day = 1; day <= days; ++day)
        ListBoxDay->addItem(QString::number(day));
    if (days > 0)
        ListBoxDay->setCurrentRow(0);
}

bool TDlgDevotionPick::Execute(int &month, int &day, bool &morning)
{
    if (ListBoxMonth->currentRow() < 0)
        ChooseToday();
    TRzRegIniFile *store = MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
    // Without a restored state the dialog is centred on its parent's window: a centre of (500,
    // 400) and a dialog of 300 by 200 give the position (351, 301).
    if (!TovFormState::Restore(this, store, PickStateSection) && parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    const int result = ovShowModal(*this);
    // Saved after Cancel as well as after OK.
    TovFormState::Save(this, store, PickStateSection);
    // Even OK gives false when no day is chosen, as in a month without days; the output arguments
    // are then left unchanged.
    if (result != mrOk || ListBoxMonth->currentRow() < 0 || ListBoxDay->currentRow() < 0)
        return false;
    month = ListBoxMonth->currentRow() + 1;
    day = ListBoxDay->currentRow() + 1;
    // Only the second row is evening, so no chosen row counts as morning.
    morning = ListBoxAMPM->currentRow() != 1;
    return true;
}

void TDlgDevotionPick::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    ListBoxMonth->setFocus();
}
