// The daily reading window: calendar, the day's readings by plan, marking, the status line, the navigation actions
// and the first-use hint.
#include "readingplans/lxForm_ReadingSchedule.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/ReadingPlanWindowSupport.h"
#include "readingplans/ReadingSchedule.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ScheduleManager.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormState.h"
#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Runs the window in which a user picks a day, sees what each active plan asks for on it and ticks
// readings off. A date change, by calendar or navigation action, leads to ReloadList, which fills
// FPlanListDetails and then builds one list row per entry, so a row number serves as the index
// into both. Marks go straight into the plan and to disk, after which the status line, actions and
// main form are refreshed. FLastDateLoaded suppresses needless reloads, and FLoading keeps the
// window's own row edits from being taken for the user's. Dates are day numbers, with 0 meaning no
// such day.
TFormReadingSchedule *FormReadingSchedule = nullptr;

namespace {

// Placement is restored and saved under this one section name, so both sides must keep using the
// same constant.
const QString FormStateSection = QStringLiteral("ReadingScheduleForm");
// Besides being shown, this text identifies the hint: FirstUseHintShowing compares the visible
// tooltip with it.
const QString BalloonText = QStringLiteral("<b>Create a new reading schedule.</b><br>Click here to start a new "
                                           "reading plan.");
const QString YouAreHere = QStringLiteral("\n(You are here.)");

// The values are the list's column numbers. ApplyRowLook loops from the first to the last, and
// CreateLayout sets the column count to 2, so a new column means changing those places too.
enum TReadingListColumn { rlcCaption, rlcTime };
// Design sizes at 96 DPI.
constexpr int CaptionColumnWidth = 178;
constexpr int ReadingTimeColumnWidth = 90;
constexpr int GoToCurrentWidth = 108;
constexpr int FormMinWidth = 300;
constexpr int FormMinHeight = 450;
constexpr int CalendarMargin = 5;
constexpr int StatusPadding = 8;
// The hint waits one second after the window is activated and, if nothing closes it sooner, stays
// for ten.
constexpr int BalloonDelayMs = 1000;
constexpr int BalloonHideMs = 10000;

// The reading list, which knows where a row's check box lies.
class TReadingList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    // Asks the style for the check box rectangle of the caption cell, in viewport coordinates, and
    // tests the point against it. UpdateCursor uses the answer to tell marking from opening.
    bool InCheckBox(QTreeWidgetItem *item, const QPoint &viewportPos) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex index = indexFromItem(item, rlcCaption);
        option.rect = visualRect(index);
        // The style lays out an indicator when the option says there is one, so the flag is set by
        // hand here.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(viewportPos);
    }
};

// Compares addresses without touching the plan, so it can be asked about a pointer whose plan has
// since been removed from the schedule.
bool PlanIsScheduled(const TReadingPlan *plan)
{
    for (int p = 0; p < ReadingSchedule.PlanCount(); ++p)
        if (ReadingSchedule.Plan(p) == plan)
            return true;
    return false;
}

// The row still names a reading of a scheduled plan: the schedule may have changed under the window.
bool RowIsCurrent(const TPlanListItemDetails &row)
{
    // The order matters: the plan is looked up in the schedule before anything is read through its
    // pointer, and the day is checked before its readings are counted. A negative ReadingIndex is
    // not ruled out here, so callers that need a real reading test for it themselves.
    return PlanIsScheduled(row.Plan) && row.DayIndex >= 0 && row.DayIndex < row.Plan->DayCount() &&
           row.ReadingIndex < row.Plan->DayReadingCount(row.DayIndex);
}

QString ReadingCaption(const TVerseRange &range)
{
    // Reading names come from the reference Bible, so without one the load stops with a message
    // instead of showing rows without names.
    if (ReferenceBible == nullptr)
        throw Exception(QStringLiteral("No Bible is available to name the readings."));
    return ReferenceBible->ReadableVerseRefs(range.First, range.Last, true, true, DefaultOmitSingleBookChapterNumber);
}

} // namespace

TFormReadingSchedule::TFormReadingSchedule(QWidget *owner) : TovForm_Base(owner)
{
    // The first window built becomes the global one. A second instance leaves it alone, and the
    // destructor clears it only when it points to the window being destroyed.
    if (FormReadingSchedule == nullptr)
        FormReadingSchedule = this;
    setObjectName(QStringLiteral("FormReadingSchedule"));
    setWindowTitle(QStringLiteral("Reading Schedule"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The program ends with its main window, whether or not this window is showing.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(FormMinWidth, FormMinHeight);
    resize(320, 540);
    // Actions come first because the tool buttons made in CreateLayout take them as their default
    // actions.
    CreateActions();
    CreateLayout();
    TimerBalloon.setSingleShot(true);
    // Single shot with a fixed delay: changeEvent starts the timer on activation, and HideBalloon
    // stops it if the user acts first.
    TimerBalloon.setInterval(BalloonDelayMs);
    connect(&TimerBalloon, &QTimer::timeout, this, [this] { BalloonTimerFired(); });
    MonthCalendar1->setSelectedDate(ReadingPlanDateToQDate(ReadingPlanToday()));
    RegisterToolWindow(this);
}

TFormReadingSchedule::~TFormReadingSchedule()
{
    UnregisterToolWindow(this);
    if (FormReadingSchedule == this)
        FormReadingSchedule = nullptr;
}

void TFormReadingSchedule::CreateActions()
{
    // Builds an action owned by the window and wraps its handler in RunGuarded, so an exception
    // from a handler is dealt with there and does not travel into Qt's event loop.
    const auto action = [this](const char *name, const QString &caption, const QString &hint, int icon,
                               std::function<void()> handler) {
        auto *result = new QAction(PlanWindowIcon(icon), caption, this);
        result->setObjectName(QLatin1String(name));
        result->setToolTip(hint);
        connect(result, &QAction::triggered, this,
                [handler = std::move(handler)] { RunGuarded("reading schedule window", handler); });
        return result;
    };
    // The schedule's searches return 0 when they find no day; the window then stays on the date it
    // shows.
    const auto goTo = [this](TReadingPlanDate date) {
        if (date != 0)
            SetVisibleDate(date);
    };
    ActionCurrentReading =
        action("ActionCurrentReading", QStringLiteral("Go to Current"), QString(), PlanIcons::IconCalendar, [this] {
            // The calendar can be paged to another month while its selection stays put, so the
            // selected day's month is brought back into view as well.
            SetVisibleDate(CurrentDate());
            MonthCalendar1->showSelectedDate();
        });
    ActionFirstUnreadDay = action("ActionFirstUnreadDay", QStringLiteral("Go to Current Reading"), QString(),
                                  PlanIcons::IconCalendar, [goTo] { goTo(ReadingSchedule.FirstUnreadDate()); });
    ActionPrevUnreadDay =
        action("ActionPrevUnreadDay", QStringLiteral("Previous Unread"),
               QStringLiteral("Go to the previous unread scheduled reading."), PlanIcons::IconPrevious,
               [this, goTo] { goTo(ReadingSchedule.PrevUnreadDate(VisibleDate())); });
    ActionNextUnreadDay = action("ActionNextUnreadDay", QStringLiteral("Next Unread"),
                                 QStringLiteral("Go to the next unread scheduled reading."), PlanIcons::IconNext,
                                 [this, goTo] { goTo(ReadingSchedule.NextUnreadDate(VisibleDate())); });
    ActionPlanManager = action("ActionPlanManager", QStringLiteral("Plan Manager"),
                               QStringLiteral("Reschedule, Print, Delete or Rename Plans, etc."),
                               PlanIcons::IconManager, [this] { RunWithWindowClosed([] { ShowScheduleManager(); }); });
    ActionNewSchedule = action("ActionNewSchedule", QStringLiteral("New Plan"),
                               QStringLiteral("Create/Add New Reading Plan to the Schedule"), PlanIcons::IconNewPlan,
                               [this] { RunWithWindowClosed([] { ShowReadingPlanDesigner(); }); });
    ActionAutoReschedule =
        action("ActionAutoReschedule", QStringLiteral("Auto Reschedule"), QString(), PlanIcons::IconReschedule, [this] {
            // A false result means nothing is to be saved or redrawn, so the handler ends here.
            if (!ReadingSchedule.AutoReschedule(this))
                return;
            ReadingSchedule.SaveToFile();
            // The reload is explicit because SetVisibleDate skips it when the date is unchanged,
            // and the same date may hold other readings after rescheduling.
            ReloadList();
            SetVisibleDate(CurrentDate());
            MonthCalendar1->showSelectedDate();
        });
    ActionReadAhead = action("ActionReadAhead", QStringLiteral("Read Ahead"),
                             QStringLiteral("Read Ahead\n(Go to the first unread day in the schedule.)"),
                             PlanIcons::IconNext, [goTo] { goTo(ReadingSchedule.FirstUnreadDate()); });
}

void TFormReadingSchedule::CreateLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGridVisible(false);
    // Fires when the user picks a day. SetVisibleDate blocks this signal and does its own reload,
    // so one date change does not load the list twice.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this,
            [this] { RunGuarded("reading schedule calendar", [this] { CalendarSelectionChanged(); }); });
    auto *calendarBox = new QVBoxLayout;
    const int margin = ScaleForControl(CalendarMargin, this);
    calendarBox->setContentsMargins(margin, margin, margin, margin);
    calendarBox->addWidget(MonthCalendar1);
    layout->addLayout(calendarBox);

    LabelListDate = new QLabel(this);
    LabelListDate->setObjectName(QStringLiteral("LabelListDate"));
    SetBoldFont(LabelListDate, true);
    LabelListDate->setContentsMargins(margin, 0, margin, margin);
    layout->addWidget(LabelListDate);

    auto *list = new TReadingList(this);
    VirtualStringTree1 = list;
    list->setObjectName(QStringLiteral("VirtualStringTree1"));
    list->setColumnCount(2);
    list->setHeaderLabels({QString(), QStringLiteral("Time (Approx.)")});
    // Headings and readings are all top-level items, with no tree nesting, which is what lets a
    // top-level index double as an index into FPlanListDetails.
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(rlcCaption, QHeaderView::Stretch);
    header->setSectionResizeMode(rlcTime, QHeaderView::Interactive);
    list->setColumnWidth(rlcCaption, ScaleForControl(CaptionColumnWidth, this));
    // Never narrower than its header's text.
    list->setColumnWidth(rlcTime,
                         std::max(ScaleForControl(ReadingTimeColumnWidth, this), header->sectionSizeHint(rlcTime)));
    // Without tracking, the viewport would get move events only while a button is held, and the
    // pointing hand in UpdateCursor would not follow the mouse.
    list->viewport()->setMouseTracking(true);
    // Mouse events of a scrolling view arrive at its viewport but key presses at the list itself,
    // so eventFilter is installed on both.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        RunGuarded("reading schedule mark", [&] { ReadingCheckChanged(item, column); });
    });
    connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        // A click on the check box changes the mark before itemClicked is sent.
        // ReadingCheckChanged has then set this flag, so the click marks the reading without also
        // opening it. The next mouse press clears the flag.
        if (FCheckToggledByClick)
            return;
        // ShowFocusedReading works from the current item, so the clicked row has to be current
        // before it is called.
        if (VirtualStringTree1->currentItem() != item)
            VirtualStringTree1->setCurrentItem(item);
        RunGuarded("reading schedule click", [this] { ShowFocusedReading(); });
    });
    layout->addWidget(list, 1);

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto *tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(2);
    const auto button = [toolBar, tools](QAction *action, const char *name, Qt::ToolButtonStyle style) {
        auto *result = new QToolButton(toolBar);
        result->setObjectName(QLatin1String(name));
        result->setDefaultAction(action);
        result->setToolButtonStyle(style);
        result->setAutoRaise(true);
        tools->addWidget(result);
        return result;
    };
    ButtonNewPlan = button(ActionNewSchedule, "ButtonNewPlan", Qt::ToolButtonIconOnly);
    ButtonPlanManager = button(ActionPlanManager, "ButtonPlanManager", Qt::ToolButtonIconOnly);
    ButtonAutoReschedule = button(ActionAutoReschedule, "ButtonAutoReschedule", Qt::ToolButtonIconOnly);
    tools->addStretch(1);
    ButtonReadAhead = button(ActionReadAhead, "ButtonReadAhead", Qt::ToolButtonIconOnly);
    // Read Ahead is offered only while the user is ahead: the button goes with its action.
    connect(ActionReadAhead, &QAction::changed, ButtonReadAhead,
            [this] { ButtonReadAhead->setVisible(ActionReadAhead->isVisible()); });
    ButtonCurrentReading = button(ActionCurrentReading, "ButtonCurrentReading", Qt::ToolButtonTextBesideIcon);
    // The fixed width keeps the button from changing size when its caption switches between normal
    // and bold.
    ButtonCurrentReading->setFixedWidth(ScaleForControl(GoToCurrentWidth, this));
    layout->addWidget(toolBar);

    auto *statusBar = new QWidget(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *status = new QHBoxLayout(statusBar);
    status->setContentsMargins(4, 0, 4, 0);
    status->setSpacing(4);
    StatusGlyph = new QLabel(statusBar);
    StatusGlyph->setObjectName(QStringLiteral("StatusGlyph"));
    StatusText = new QLabel(statusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    status->addWidget(StatusGlyph);
    status->addWidget(StatusText, 1);
    layout->addWidget(statusBar);
    // Sets the status bar's height from StatusText, so it has to come after that label is created.
    FixAlignment();
}

TReadingPlanDate TFormReadingSchedule::VisibleDate() const
{
    return ReadingPlanDateFromQDate(MonthCalendar1->selectedDate());
}

// Moves the calendar with its signals blocked, then reloads if the shown date differs from the
// last one loaded. When the date is the same nothing is reloaded; a caller that needs fresh rows
// calls ReloadList or, like OpenAtSegment, first sets FLastDateLoaded to 0.
void TFormReadingSchedule::SetVisibleDate(TReadingPlanDate value)
{
    const QDate date = ReadingPlanDateToQDate(value);
    if (MonthCalendar1->selectedDate() != date) {
        const QSignalBlocker blocker(MonthCalendar1);
        MonthCalendar1->setSelectedDate(date);
    }
    if (VisibleDate() != FLastDateLoaded)
        ReloadList();
}

// Gives the day the user should be on: the first unread day if it lies in the past, otherwise
// today. With today as 100, a first unread day of 97 gives 97, while 103 gives 100, and so does 0,
// which means nothing is unread.
TReadingPlanDate TFormReadingSchedule::CurrentDate() const
{
    const TReadingPlanDate today = ReadingPlanToday();
    if (ReadingSchedule.PlanCount() == 0)
        return today;
    const TReadingPlanDate first = ReadingSchedule.FirstUnreadDate();
    return first != 0 && first < today ? first : today;
}

void TFormReadingSchedule::CalendarSelectionChanged()
{
    if (VisibleDate() != FLastDateLoaded)
        ReloadList();
}

// Rebuilds the rows for the selected date in two passes: details first, then list items, because
// AddRow's helpers look the details up by row number. The label, status, actions and main form are
// brought up to date afterwards.
void TFormReadingSchedule::ReloadList()
{
    const TReadingPlanDate date = VisibleDate();
    {
        // Creating and filling items sends itemChanged, which ReadingCheckChanged must not take
        // for a user's mark. The rollback restores the flag at the end of this block, even when
        // ReadingCaption throws.
        const QScopedValueRollback loading(FLoading, true);
        FLastDateLoaded = date;
        FPlanListDetails.clear();
        VirtualStringTree1->clear();
        if (ReadingSchedule.DateHasPlan(date)) {
            for (int p = 0; p < ReadingSchedule.PlanCount(); ++p) {
                TReadingPlan *plan = ReadingSchedule.Plan(p);
                // DateDay gives -1 when the plan has no day on this date. Such plans and disabled
                // ones get no heading at all.
                const int32_t day = plan->DateDay(date);
                if (plan->Disabled() || day == -1)
                    continue;
                // A heading is marked by reading index -1 and comes directly before its readings.
                // A plan with three readings on this day takes four rows, with indexes -1, 0, 1
                // and 2; ReadingCheckChanged relies on this order to find the heading again.
                FPlanListDetails.push_back({plan, day, -1, plan->Title()});
                const TVerseRangeList readings = plan->DayReadings(day);
                for (int32_t r = 0; r < static_cast<int32_t>(readings.size()); ++r)
                    FPlanListDetails.push_back({plan, day, r, ReadingCaption(readings[static_cast<size_t>(r)])});
            }
        }
        for (const TPlanListItemDetails &row : FPlanListDetails)
            AddRow(row);
    }
    const bool today = date == ReadingPlanToday();
    const QString day = today ? QStringLiteral("today") : ShortDateText(date);
    if (FPlanListDetails.empty()) {
        VirtualStringTree1->setEnabled(false);
        LabelListDate->setText(QStringLiteral("No scheduled readings for %1.").arg(day));
    } else {
        VirtualStringTree1->setEnabled(true);
        LabelListDate->setText(QStringLiteral("Scheduled readings for %1:").arg(day));
    }
    UpdateStatus();
    UpdateActions();
    // Clearing the list dropped the current row, so the main form is told what is focused now
    // rather than keeping a reading from the previous rows.
    MainFormIntf->UpdateActiveReadingSegment(FocusedRowSegment());
}

// Expects FPlanListDetails to be complete and rows to be added in its order, since the new item's
// index is used to look up its details. It runs under FLoading because setting the check state
// sends itemChanged.
void TFormReadingSchedule::AddRow(const TPlanListItemDetails &row)
{
    auto *item = new QTreeWidgetItem(VirtualStringTree1);
    item->setText(rlcCaption, row.Caption);
    if (row.ReadingIndex < 0) {
        // A heading: no check box, never selected for reading.
        item->setFlags(Qt::ItemIsEnabled);
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(rlcCaption,
                            row.Plan->DayReadingComplete(row.DayIndex, row.ReadingIndex) ? Qt::Checked : Qt::Unchecked);
    }
    const int index = VirtualStringTree1->indexOfTopLevelItem(item);
    ApplyRowLook(index);
    UpdateRowTexts(index);
}

// Sets fonts and colours alone, so it can be run again on existing rows when the palette changes.
// Headings take the tooltip colours; readings are underlined like links.
void TFormReadingSchedule::ApplyRowLook(int row)
{
    QTreeWidgetItem *item = VirtualStringTree1->topLevelItem(row);
    const TPlanListItemDetails &details = FPlanListDetails[static_cast<size_t>(row)];
    // The window's palette, which the list inherits: when the window hears of a palette change, the list has not taken
    // the new palette yet.
    const QPalette palette = this->palette();
    if (details.ReadingIndex < 0) {
        for (int column = rlcCaption; column <= rlcTime; ++column) {
            item->setBackground(column, palette.toolTipBase());
            item->setForeground(column, palette.toolTipText());
        }
        return;
    }
    QFont font = VirtualStringTree1->font();
    font.setUnderline(true);
    item->setFont(rlcCaption, font);
    // Blue is for ordinary light themes. High contrast is tested first, so it wins over the dark
    // theme's link colour when both apply.
    QBrush color(Qt::blue);
    if (HighContrast())
        color = palette.windowText();
    else if (IsDarkTheme())
        // The dark palette's highlight is a selection background for white text, too dark to read on the list.
        color = palette.link();
    item->setForeground(rlcCaption, color);
}

// Fills the time cell with what is still to be read: for a heading the day's unread total, for a
// reading its own time. Completed entries get an empty cell, and so do rows whose plan or day is
// no longer in the schedule.
void TFormReadingSchedule::UpdateRowTexts(int row)
{
    QTreeWidgetItem *item = VirtualStringTree1->topLevelItem(row);
    const TPlanListItemDetails &details = FPlanListDetails[static_cast<size_t>(row)];
    QString time;
    if (RowIsCurrent(details)) {
        const TReadingPlan &plan = *details.Plan;
        if (details.ReadingIndex < 0) {
            if (!plan.DayIsCompleted(details.DayIndex))
                time = PlanRoundedReadingTimeText(plan.DayUnreadReadingTimeTotal(details.DayIndex));
        } else if (!plan.DayReadingComplete(details.DayIndex, details.ReadingIndex)) {
            time = PlanShortDurationText(plan.DayReadingTime(details.DayIndex, details.ReadingIndex));
        }
    }
    item->setText(rlcTime, time);
}

// Picks the message by comparing the first unread day with today. With today as 100, a first
// unread day of 97 means behind, 103 up to date and 100 unread items today. The result goes to the
// status line, the Read Ahead action and the main form.
void TFormReadingSchedule::UpdateStatus()
{
    const TReadingPlanDate first = ReadingSchedule.FirstUnreadDate();
    const TReadingPlanDate today = ReadingPlanToday();
    const TReadingPlanDate shown = VisibleDate();
    QString text;
    int glyph = PlanIcons::InfoNote;
    bool bold = false;
    // No plans and no unread day are tested before the comparisons with today, because a first
    // unread day of 0 is less than today and would otherwise be reported as being behind.
    if (ReadingSchedule.PlanCount() == 0) {
        text = QStringLiteral("You do not have a reading schedule yet.");
    } else if (first == 0) {
        text = QStringLiteral("You do not have any active reading plans.");
        glyph = PlanIcons::InfoCheck;
    } else if (first < today) {
        text = QStringLiteral("You are behind on your reading schedule.");
        glyph = PlanIcons::InfoWarning;
        bold = first == shown + 1;
    } else if (first > today) {
        text = QStringLiteral("You are up to date on your reading schedule.");
        glyph = PlanIcons::InfoCheck;
    } else {
        text = QStringLiteral("You have unread items on today's schedule.");
        bold = first == shown + 1;
    }
    StatusText->setText(text);
    // The glyph is drawn at the height of the text, so the two stay matched when the font changes
    // in size.
    const int height = StatusText->fontMetrics().height();
    StatusGlyph->setPixmap(PlanWindowSmallInfoPixmap(glyph, StatusGlyph, height));
    SetBoldFont(ButtonCurrentReading, bold);
    // Read Ahead offers the first unread day while the user is ahead.
    ActionReadAhead->setVisible(first > today);
    ActionReadAhead->setEnabled(first > today && shown != first);
    MainFormIntf->UpdateScheduleStatus();
}

// Sets what can be done from the shown date, so it has to run after the date, the marks or the
// schedule change. Changing ActionReadAhead's visibility also shows or hides its button through
// the connection made in CreateLayout.
void TFormReadingSchedule::UpdateActions()
{
    const TReadingPlanDate first = ReadingSchedule.FirstUnreadDate();
    const TReadingPlanDate current = CurrentDate();
    const TReadingPlanDate shown = VisibleDate();
    const TReadingScheduleStatus status = ReadingSchedule.Status();

    // With nothing unread the button is off, even when another day than today is shown.
    const bool toCurrent = first != 0 && shown != current;
    ActionCurrentReading->setEnabled(toCurrent);
    if (toCurrent) {
        SetBoldFont(ButtonCurrentReading, status != rssCurrent);
        // The arrow shows which way the jump goes: with day 100 shown and 97 current it points
        // back, with 97 shown and 100 current it points forward.
        ActionCurrentReading->setIcon(PlanWindowIcon(current < shown ? PlanIcons::IconPrevious : PlanIcons::IconNext));
    } else {
        SetBoldFont(ButtonCurrentReading, false);
        ActionCurrentReading->setIcon(PlanWindowIcon(PlanIcons::IconCalendar));
    }
    // CurrentDate is never later than today, so a first unread day beyond it lies in the future
    // and the button leads to today. With today as 100, a first unread day of 103 gives the first
    // text, while 97 or 100 gives the second.
    QString hint = first == 0 || first > current
                       ? QStringLiteral("Go to today's schedule.")
                       : QStringLiteral("Go to the day of the first unread scheduled reading.");
    if (first != 0 && shown == current)
        hint += YouAreHere;
    ActionCurrentReading->setToolTip(hint);

    ActionFirstUnreadDay->setEnabled(first != 0 && shown != first);
    ActionFirstUnreadDay->setToolTip(QStringLiteral("Go to the first unread scheduled reading.") +
                                     (first != 0 && shown == first ? YouAreHere : QString()));
    ActionPrevUnreadDay->setEnabled(ReadingSchedule.PrevUnreadDate(shown) != 0);
    ActionNextUnreadDay->setEnabled(ReadingSchedule.NextUnreadDate(shown) != 0);
    // Saved templates alone are enough to open the manager, even with no plan scheduled.
    ActionPlanManager->setEnabled(ReadingSchedule.PlanCount() > 0 || !ReadingSchedule.Templates().empty());
    ActionNewSchedule->setEnabled(true);

    ActionAutoReschedule->setEnabled(status == rssBehind);
    QString rescheduleHint = QStringLiteral("Automatically Reschedule Plans");
    // Being behind explains what rescheduling does; being current or having unread items today
    // explains why the action is off. For any other status the hint is just the title.
    if (status == rssBehind)
        rescheduleHint += QStringLiteral("\nIf it would be too difficult to catch up to your reading schedule, you can "
                                         "automatically reschedule your active plans so that the first unread day is "
                                         "today.");
    else if (status == rssUnreadToday || status == rssCurrent)
        rescheduleHint += QStringLiteral("\nYou are not behind on your schedule.");
    ActionAutoReschedule->setToolTip(rescheduleHint);

    const TReadingPlanDate today = ReadingPlanToday();
    ActionReadAhead->setVisible(first > today);
    ActionReadAhead->setEnabled(first > today && shown != first);
}

// Refreshes actions and status after a change without rebuilding the rows. Rows that no longer
// match the schedule are caught by RowIsCurrent when they are used.
void TFormReadingSchedule::ChangedExt()
{
    UpdateActions();
    UpdateStatus();
}

// Describes the current row for the main form. No current row, a heading or a row that has left
// the schedule gives an empty segment. A reading already marked still gives its plan and verses,
// but with ValidAndUnread false.
TActiveReadingSegment TFormReadingSchedule::FocusedRowSegment() const
{
    QTreeWidgetItem *item = VirtualStringTree1->currentItem();
    if (item == nullptr)
        return {};
    const int row = VirtualStringTree1->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(FPlanListDetails.size()))
        return {};
    const TPlanListItemDetails &details = FPlanListDetails[static_cast<size_t>(row)];
    if (details.ReadingIndex < 0 || !RowIsCurrent(details))
        return {};
    const TReadingPlan &plan = *details.Plan;
    TActiveReadingSegment segment;
    segment.ValidAndUnread = !plan.DayReadingComplete(details.DayIndex, details.ReadingIndex);
    segment.PlanGUID = plan.GUID();
    segment.PlanTitle = plan.Title();
    // RowIsCurrent has checked the day and the upper bound and the test beside it the lower one,
    // so the index lies within the day's readings.
    segment.VerseRange = plan.DayReadings(details.DayIndex)[static_cast<size_t>(details.ReadingIndex)];
    segment.DayIndex = details.DayIndex;
    segment.ReadingIndex = details.ReadingIndex;
    return segment;
}

void TFormReadingSchedule::ShowFocusedReading()
{
    // FInitialized is set at the end of OpenAtSegment, so no reading is sent to the main form
    // before the window has opened on a day.
    if (FInitialized)
        MainFormIntf->SetActiveScheduleReadingSegment(FocusedRowSegment());
}

// Carries a user's tick from the list into the plan, saves it and refreshes what depends on it.
// Time cell updates made here send itemChanged again, but for the time column, which the first
// test turns away.
void TFormReadingSchedule::ReadingCheckChanged(QTreeWidgetItem *item, int column)
{
    if (FLoading || column != rlcCaption)
        return;
    const int row = VirtualStringTree1->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(FPlanListDetails.size()))
        return;
    const TPlanListItemDetails &details = FPlanListDetails[static_cast<size_t>(row)];
    if (details.ReadingIndex < 0 || !RowIsCurrent(details))
        return;
    const bool read = item->checkState(rlcCaption) == Qt::Checked;
    // itemChanged also reports changes other than the check mark. If the plan already agrees with
    // the box there is nothing to store, and the file is not written.
    if (details.Plan->DayReadingComplete(details.DayIndex, details.ReadingIndex) == read)
        return;
    FCheckToggledByClick = true;
    details.Plan->SetDayReadingComplete(details.DayIndex, details.ReadingIndex, read);
    // Saved with each mark, so progress does not depend on how the window or program is later
    // closed.
    ReadingSchedule.SaveToFile();
    UpdateStatus();
    // The time cells of the reading and of its plan's heading follow the marks.
    UpdateRowTexts(row);
    // Walks up to the nearest heading, which belongs to the same plan because a plan's readings
    // directly follow their heading.
    for (int heading = row - 1; heading >= 0; --heading)
        if (FPlanListDetails[static_cast<size_t>(heading)].ReadingIndex < 0) {
            UpdateRowTexts(heading);
            break;
        }
    // A box can be ticked on a row other than the selected one; the main form hears about it only
    // when its own active reading is the one that changed.
    if (item == VirtualStringTree1->currentItem() && item->isSelected())
        MainFormIntf->UpdateActiveReadingSegment(FocusedRowSegment());
    UpdateActions();
}

// Opens on the segment's day and selects its row if the segment is unread and its plan and day
// still exist; otherwise, or with a null segment, it goes to CurrentDate.
void TFormReadingSchedule::OpenAtSegment(const TActiveReadingSegment *segment)
{
    // No date equals 0, so SetVisibleDate reloads even if the calendar already stands on the
    // wanted day. This picks up schedule changes made while the window was hidden.
    FLastDateLoaded = 0;
    TReadingPlan *plan =
        segment != nullptr && segment->ValidAndUnread ? ReadingSchedule.GetPlanByGUID(segment->PlanGUID) : nullptr;
    if (plan != nullptr && plan->ValidPlan() && segment->DayIndex >= 0 && segment->DayIndex < plan->DayCount()) {
        SetVisibleDate(plan->DayDate(segment->DayIndex));
        const TPlanListItemDetails wanted{plan, segment->DayIndex, segment->ReadingIndex, QString()};
        for (size_t row = 0; row < FPlanListDetails.size(); ++row)
            if (FPlanListDetails[row] == wanted) {
                VirtualStringTree1->setCurrentItem(VirtualStringTree1->topLevelItem(static_cast<int>(row)));
                break;
            }
    } else {
        SetVisibleDate(CurrentDate());
    }
    FInitialized = true;
    UpdateStatus();
    UpdateActions();
}

void TFormReadingSchedule::ReInit(const TActiveReadingSegment &activeReadingSegment)
{
    // A hidden window is simply shown: showEvent then opens it at the current day. The segment is
    // applied when the window is already visible.
    if (!isVisible()) {
        show();
        return;
    }
    OpenAtSegment(&activeReadingSegment);
    VirtualStringTree1->setFocus();
}

// Closing runs hideEvent, which saves the placement and clears the main form's reading, and
// showing runs showEvent, which reloads the list. Plans changed by the dialog in between therefore
// appear on return. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture anything.
void TFormReadingSchedule::RunWithWindowClosed(void (*run)())
{
    HideBalloon();
    close();
    run();
    show();
}

bool TFormReadingSchedule::FirstUseHintShowing() const
{
    // Qt shares one tooltip across the application, so the text is compared as well; another
    // widget's tooltip does not count as the hint.
    return QToolTip::isVisible() && QToolTip::text() == BalloonText;
}

void TFormReadingSchedule::BalloonTimerFired()
{
    // The window may have been hidden during the delay, and a user with unread readings has no
    // need of a hint about creating a first plan.
    if (!isVisible() || ReadingSchedule.FirstUnreadDate() != 0)
        return;
    // The middle of the button's lower edge, so the hint hangs below the button it talks about.
    const QPoint below(ButtonNewPlan->width() / 2, ButtonNewPlan->height());
    QToolTip::showText(ButtonNewPlan->mapToGlobal(below), BalloonText, ButtonNewPlan, QRect(), BalloonHideMs);
}

void TFormReadingSchedule::HideBalloon()
{
    // The timer is stopped before the visibility test, so a hint that is still waiting is
    // cancelled too.
    TimerBalloon.stop();
    if (!FirstUseHintShowing())
        return;
    // QToolTip::hideText only starts a fade-out; the hint window is closed at once instead.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("QTipLabel"))
            window->close();
}

void TFormReadingSchedule::UpdateCursor(const QPoint &viewportPos)
{
    QWidget *viewport = VirtualStringTree1->viewport();
    QTreeWidgetItem *item = VirtualStringTree1->itemAt(viewportPos);
    const int row = item ? VirtualStringTree1->indexOfTopLevelItem(item) : -1;
    const bool reading = row >= 0 && row < static_cast<int>(FPlanListDetails.size()) &&
                         FPlanListDetails[static_cast<size_t>(row)].ReadingIndex >= 0;
    // The hand promises that a click opens the reading, so it is left off over the check box,
    // where a click marks it. The cast holds because CreateLayout creates the list as a
    // TReadingList.
    if (reading && !static_cast<TReadingList *>(VirtualStringTree1)->InCheckBox(item, viewportPos))
        viewport->setCursor(Qt::PointingHandCursor);
    else
        viewport->unsetCursor();
}

bool TFormReadingSchedule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == VirtualStringTree1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Each press starts a new click, so a mark set by an earlier click, or by the
            // keyboard, must not stop this one from opening its reading.
            FCheckToggledByClick = false;
            HideBalloon();
            break;
        case QEvent::MouseMove:
            UpdateCursor(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Leave:
            VirtualStringTree1->viewport()->unsetCursor();
            break;
        default:
            break;
        }
    } else if (watched == VirtualStringTree1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter opens the focused reading as a click does. Returning true keeps the key from
            // reaching the list as well.
            RunGuarded("reading schedule key", [this] { ShowFocusedReading(); });
            return true;
        }
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TFormReadingSchedule::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // need no new placement. The saved placement is applied on the first real show; after that the
    // window keeps the position it has.
    if (!event->spontaneous() && !FStateRestored) {
        FStateRestored = true;
        PlaceToolWindow(*this, MainFormIntf->GetRzRegIniFilePrefs(), FormStateSection);
    }
    TovForm_Base::showEvent(event);
    if (event->spontaneous())
        return;
    // A real show starts from the current day with freshly loaded rows, whatever was shown before.
    RunGuarded("reading schedule show", [this] {
        OpenAtSegment(nullptr);
        PostFixAlignment();
        MonthCalendar1->showSelectedDate();
        UpdateActions();
    });
}

void TFormReadingSchedule::hideEvent(QHideEvent *event)
{
    TovForm_Base::hideEvent(event);
    // Minimising is spontaneous too: the window is still in use, so its active reading in the main
    // form is kept.
    if (event->spontaneous())
        return;
    HideBalloon();
    // At shut-down the window may hide after the main window is gone.
    if (MainFormIntf == nullptr)
        return;
    // Saving and clearing both go through the main form, so they have to follow the null test
    // above.
    SaveFormState();
    MainFormIntf->ClearReadFromSchedule();
}

void TFormReadingSchedule::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Each activation restarts the delay for the hint. The actions are refreshed too,
            // because the schedule, or today's date, may have moved on while another window was
            // active.
            TimerBalloon.start();
            RunGuarded("reading schedule activation", [this] { UpdateActions(); });
        } else {
            HideBalloon();
        }
    } else if (event->type() == QEvent::PaletteChange && !FPlanListDetails.empty()) {
        // New fonts and colours send itemChanged for the caption column, so the flag is raised
        // here just as during a load.
        const QScopedValueRollback loading(FLoading, true);
        for (int row = 0; row < static_cast<int>(FPlanListDetails.size()); ++row)
            ApplyRowLook(row);
    }
}

void TFormReadingSchedule::resizeEvent(QResizeEvent *event)
{
    TovForm_Base::resizeEvent(event);
    // The hint is placed at a fixed screen position below its button, so it would be left behind
    // when the window is resized or moved.
    HideBalloon();
}

void TFormReadingSchedule::moveEvent(QMoveEvent *event)
{
    TovForm_Base::moveEvent(event);
    HideBalloon();
}

void TFormReadingSchedule::mousePressEvent(QMouseEvent *event)
{
    HideBalloon();
    TovForm_Base::mousePressEvent(event);
}

void TFormReadingSchedule::FixAlignment()
{
    // The height follows the current font plus scaled padding, so it has to be worked out again
    // when the font or scaling changes.
    if (QWidget *statusBar = StatusText->parentWidget())
        statusBar->setFixedHeight(StatusText->fontMetrics().height() + ScaleForControl(StatusPadding, this));
}

void TFormReadingSchedule::NotifyAppClosing()
{
    // A hidden window stored its placement in hideEvent, so only a visible one has anything new to
    // save.
    if (isVisible())
        SaveFormState();
}

void TFormReadingSchedule::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}

void TFormReadingSchedule::SaveFormState()
{
    TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), FormStateSection);
}
