// The schedule manager: its rows, the details of the selected plan and its commands.
#include "readingplans/lxForm_ScheduleManager.h"

#include "contracts/lxIntf_MainForm.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/ReadingPlanWindowSupport.h"
#include "readingplans/ReadingSchedule.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "readingplans/lxForm_RescheduleReadingPlan.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovScaleUtils.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These values are the column numbers of the tree. They also index the widths array and must match
// the order of the header labels in CreateLayout. Loops over a whole row run from plcTitle to
// plcAverage, so a column added outside these two would be skipped.
enum TPlanListColumn { plcTitle, plcDays, plcStart, plcEnd, plcAverage };
constexpr int HelpContextManager = 1726;
// Item data role under which FillList stores the row's TPlanListKind, so that the delegate can
// tell headings from other rows without access to FPlanList.
constexpr int KindRole = Qt::UserRole;
// Design sizes at 96 DPI.
constexpr int TitleColumnWidth = 297;
constexpr int DaysColumnWidth = 50;
constexpr int DateColumnWidth = 90;
constexpr int AverageColumnWidth = 85;
constexpr int RowIndent = 15;
// Offsets from today to the last day of a range, not lengths: today + 6 closes a range of seven
// dates when both ends are counted.
constexpr int WeekDays = 6;
constexpr int MonthDays = 30;

// Plan and placeholder rows stand indented under their group heading.
class TPlanRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!Indented(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The row's background and selection take the indent too.
        QStyleOptionViewItem background = option;
        // The option passed in does not yet carry the item's own data; initStyleOption adds it,
        // including the background brush that the panel primitive paints.
        initStyleOption(&background, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
        // Only the left edge moves. The right edge stays on the column border, so a long title is
        // still cut off there and does not run into the next column.
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(Indent(widget), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The indent is added to the wanted width because paint takes it away from the space for
        // the text.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (Indented(index))
            size.rwidth() += Indent(option.widget);
        return size;
    }

private:
    // Placeholders such as "No Templates." are indented as well, since their kind is
    // pkDisabledHeading and not pkHeading. Only the title column shifts; days, dates and times
    // stay lined up with their headers.
    static bool Indented(const QModelIndex &index)
    {
        return index.column() == plcTitle && index.data(KindRole).toInt() != pkHeading;
    }
    static int Indent(const QWidget *widget) { return ScaleForControl(RowIndent, widget); }
};

// Headings and placeholders carry a null Plan, so this one test covers both "nothing selected" and
// "selected, but not a plan or template".
bool IsPlanRow(const TPlanListItem *row)
{
    return row != nullptr && row->Plan != nullptr;
}

} // namespace

TFormScheduleManager::TFormScheduleManager(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormScheduleManager"));
    setWindowTitle(QStringLiteral("Schedule Manager"));
    SetHelpContext(HelpContextManager);
    OKBtn->setText(QStringLiteral("Done"));
    CancelBtn->hide();
    // Done is the only way out: Escape presses it.
    SetCancelButton(OKBtn);
    // The actions and menus have to exist first, because CreateLayout hands them to the tool
    // buttons and to Plan Options. The list stays empty until showEvent fills it.
    CreateActions();
    CreateLayout();
    resize(ScaleForControl(720, this), ScaleForControl(600, this));
}

TFormScheduleManager::~TFormScheduleManager() = default;

void TFormScheduleManager::CreateActions()
{
    // Makes one command: an action owned by the window whose trigger runs the handler inside
    // RunGuarded. With an empty hint no tooltip is set, and Qt falls back to the caption.
    const auto action = [this](const char *name, const QString &caption, const QString &hint,
                               std::function<void()> handler) {
        auto *result = new QAction(caption, this);
        result->setObjectName(QLatin1String(name));
        if (!hint.isEmpty())
            result->setToolTip(hint);
        connect(result, &QAction::triggered, this,
                [handler = std::move(handler)] { RunGuarded("schedule manager", handler); });
        return result;
    };
    ActionReschedulePlan =
        action("ActionReschedulePlan", QStringLiteral("Reschedule This Plan..."),
               QStringLiteral("Change the start or end date of the plan."), [this] { ReschedulePlan(); });
    ActionDeactivatePlan =
        action("ActionDeactivatePlan", QStringLiteral("Deactivate Plan..."),
               QStringLiteral("Deactivate this plan. This removes it from the daily reading schedule but does not "
                              "delete it. You can reactivate or reschedule the plan later."),
               [this] { DeactivatePlan(); });
    ActionReactivatePlan = action("ActionReactivatePlan", QStringLiteral("Reactivate Plan"),
                                  QStringLiteral("Reactivate the plan and restore it to the daily reading schedule."),
                                  [this] { ReactivatePlan(); });
    ActionRenamePlan = action("ActionRenamePlan", QStringLiteral("Rename Plan..."),
                              QStringLiteral("Rename the selected plan or template"), [this] { RenamePlan(); });
    ActionDeletePlan = action("ActionDeletePlan", QStringLiteral("Delete Plan..."),
                              QStringLiteral("Delete the selected plan or template"), [this] { DeletePlan(); });
    ActionPrintPlan = action("ActionPrintPlan", QStringLiteral("Print Selected Plan or Template"), QString(), [this] {
        // The row is looked up when the command runs, so the action follows the selection and
        // needs no update when the list is rebuilt. Templates and plans share the command; the
        // flag tells PrintPlan which one it gets.
        const TPlanListItem *row = ActiveRow();
        if (IsPlanRow(row))
            row->Plan->PrintPlan(row->Kind == pkTemplate);
    });
    ActionExportTemplate = action("ActionExportTemplate", QStringLiteral("Save as a Template to File..."),
                                  QStringLiteral("Save an empty plan template to a file that can be shared."),
                                  [this] { ExportTemplate(); });
    ActionNewSchedule =
        action("ActionNewSchedule", QStringLiteral("New Plan"),
               QStringLiteral("Create/Add New Reading Plan to the Schedule"), [this] { NewSchedule(); });
    ActionNewSchedule->setIcon(PlanWindowIcon(PlanIcons::IconNewPlan));
    ActionAutoReschedule =
        action("ActionAutoReschedule", QStringLiteral("Auto Rescedule Plans..."),
               QStringLiteral("If you have fallen behind, you can automatically reschedule plans so that the first "
                              "unread day will be today."),
               [this] {
                   if (ReadingSchedule.AutoReschedule(this))
                       Refresh();
               });
    ActionAutoReschedule->setIcon(PlanWindowIcon(PlanIcons::IconReschedule));
    // Prints from today to today + days, so 0 means today alone. The date is read at the click,
    // which keeps it right in a window left open past midnight. UpdateActions tests the same
    // ranges; change both together.
    const auto printDays = [](int days) {
        const TReadingPlanDate today = ReadingPlanToday();
        ReadingSchedule.PrintSchedule(today, today + days);
    };
    ActionPrintScheduleToday = action("ActionPrintScheduleToday", QStringLiteral("Print Schedule for Today"), QString(),
                                      [printDays] { printDays(0); });
    ActionPrintScheduleWeek = action("ActionPrintScheduleWeek", QStringLiteral("Print Schedule for One Week"),
                                     QString(), [printDays] { printDays(WeekDays); });
    ActionPrintScheduleMonth = action("ActionPrintScheduleMonth", QStringLiteral("Print Schedule for One Month"),
                                      QString(), [printDays] { printDays(MonthDays); });

    PopupMenuPlan = new QMenu(this);
    PopupMenuPlan->setObjectName(QStringLiteral("PopupMenuPlan"));
    PopupMenuPlan->addActions({ActionReschedulePlan, ActionDeactivatePlan, ActionReactivatePlan, ActionRenamePlan,
                               ActionDeletePlan, ActionPrintPlan});
    PopupMenuPlan->addSeparator();
    PopupMenuPlan->addAction(ActionExportTemplate);
    PopupMenuPrint = new QMenu(this);
    PopupMenuPrint->setObjectName(QStringLiteral("PopupMenuPrint"));
    PopupMenuPrint->addActions({ActionPrintScheduleToday, ActionPrintScheduleWeek, ActionPrintScheduleMonth});
    PopupMenuPrint->addSeparator();
    PopupMenuPrint->addAction(ActionPrintPlan);
    // Recomputed at each opening, because the schedule's status and today's date can change while
    // the selection stays the same.
    for (QMenu *menu : {PopupMenuPlan, PopupMenuPrint})
        connect(menu, &QMenu::aboutToShow, this,
                [this] { RunGuarded("schedule manager menu", [this] { UpdateActions(); }); });
}

void TFormScheduleManager::CreateLayout()
{
    QWidget *content = ContentLayout()->parentWidget();
    auto *tools = new QHBoxLayout;
    const auto toolButton = [content, tools](const char *name) {
        auto *button = new QToolButton(content);
        button->setObjectName(QLatin1String(name));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        tools->addWidget(button);
        return button;
    };
    ButtonAutoReschedule = toolButton("ButtonAutoReschedule");
    ButtonAutoReschedule->setDefaultAction(ActionAutoReschedule);
    ButtonNewPlan = toolButton("ButtonNewPlan");
    ButtonNewPlan->setDefaultAction(ActionNewSchedule);
    ButtonPrint = toolButton("ButtonPrint");
    ButtonPrint->setText(QStringLiteral("Print"));
    ButtonPrint->setIcon(PlanWindowIcon(PlanIcons::IconPrint));
    // This button has no default action; with InstantPopup a press opens the menu directly.
    ButtonPrint->setMenu(PopupMenuPrint);
    ButtonPrint->setPopupMode(QToolButton::InstantPopup);
    tools->addStretch(1);
    ContentLayout()->addLayout(tools);

    auto *plans = new QGroupBox(QStringLiteral("Plans and Templates"), content);
    auto *plansLayout = new QVBoxLayout(plans);
    VirtualStringTreePlans = new QTreeWidget(plans);
    VirtualStringTreePlans->setObjectName(QStringLiteral("VirtualStringTreePlans"));
    VirtualStringTreePlans->setColumnCount(5);
    VirtualStringTreePlans->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Days"), QStringLiteral("Start"),
                                             QStringLiteral("End"), QStringLiteral("Average Time")});
    VirtualStringTreePlans->setRootIsDecorated(false);
    // The tree is used as a flat list. Headings, placeholders and plans are all top-level items,
    // so an item's top-level index equals its index in FPlanList; the visible indent is painted by
    // the delegate.
    VirtualStringTreePlans->setIndentation(0);
    VirtualStringTreePlans->setUniformRowHeights(true);
    VirtualStringTreePlans->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualStringTreePlans->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of its delegate, so the tree is passed as the parent that
    // will delete it.
    VirtualStringTreePlans->setItemDelegate(new TPlanRowDelegate(VirtualStringTreePlans));
    VirtualStringTreePlans->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *header = VirtualStringTreePlans->header();
    // With the last section not stretched, the title column alone takes up the spare width and the
    // others keep their set widths.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(plcTitle, QHeaderView::Stretch);
    const int widths[] = {TitleColumnWidth, DaysColumnWidth, DateColumnWidth, DateColumnWidth, AverageColumnWidth};
    for (int column = plcTitle; column <= plcAverage; ++column)
        VirtualStringTreePlans->setColumnWidth(column, ScaleForControl(widths[column], this));
    // The selection's one entry point: a click, the keyboard and the setCurrentItem call in
    // Refresh all reach FocusChanged through this signal. BuildRows and FillList do not; they set
    // FActiveItem themselves.
    connect(VirtualStringTreePlans, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded("schedule manager selection", [this] { FocusChanged(); }); });
    connect(VirtualStringTreePlans, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        RunGuarded("schedule manager menu", [this] { UpdateActions(); });
        PopupMenuPlan->popup(VirtualStringTreePlans->viewport()->mapToGlobal(pos));
    });
    plansLayout->addWidget(VirtualStringTreePlans);
    ContentLayout()->addWidget(plans, 1);

    GroupBoxDetails = new QGroupBox(QStringLiteral("Selected Plan Details"), content);
    GroupBoxDetails->setObjectName(QStringLiteral("GroupBoxDetails"));
    auto *details = new QVBoxLayout(GroupBoxDetails);
    auto *descriptionRow = new QHBoxLayout;
    LabelDescription = new QLabel(GroupBoxDetails);
    LabelDescription->setObjectName(QStringLiteral("LabelDescription"));
    LabelDescription->setWordWrap(true);
    descriptionRow->addWidget(LabelDescription, 1);
    ImageWarning = PlanWindowIconLabel(PlanIcons::InfoWarning, GroupBoxDetails);
    ImageWarning->setObjectName(QStringLiteral("ImageWarning"));
    ImageInfo = PlanWindowIconLabel(PlanIcons::InfoHelp, GroupBoxDetails);
    ImageInfo->setObjectName(QStringLiteral("ImageInfo"));
    descriptionRow->addWidget(ImageWarning);
    descriptionRow->addWidget(ImageInfo);
    ButtonPlanOptions = new QPushButton(QStringLiteral("Plan Options"), GroupBoxDetails);
    ButtonPlanOptions->setObjectName(QStringLiteral("ButtonPlanOptions"));
    ButtonPlanOptions->setMenu(PopupMenuPlan);
    descriptionRow->addWidget(ButtonPlanOptions);
    details->addLayout(descriptionRow);
    FrameReadingPlanDetails1 = new TFrameReadingPlanDetails(GroupBoxDetails);
    FrameReadingPlanDetails1->setObjectName(QStringLiteral("FrameReadingPlanDetails1"));
    details->addWidget(FrameReadingPlanDetails1, 1);
    // A reading marked in the details can finish a plan or reopen it, which moves it to another
    // group, so the whole list is refreshed and saved.
    connect(FrameReadingPlanDetails1, &TFrameReadingPlanDetails::OnPlanChange, this, [this] {
        RunGuarded("schedule manager marks", [this] {
            // The change came from the day list itself. Without the flag, Refresh would Init that
            // list again and scroll it to the first unread day while the user is working in it.
            // The rollback clears the flag even if Refresh throws.
            const QScopedValueRollback ignore(FIgnoreUpdateDetails, true);
            Refresh();
        });
    });
    ContentLayout()->addWidget(GroupBoxDetails, 2);
}

// Rebuilds FPlanList from ReadingSchedule, which keeps ownership of the plans. Pointers obtained
// from ActiveRow are invalid afterwards, and the tree does not match the list until FillList has
// run, so the two calls belong together.
void TFormScheduleManager::BuildRows()
{
    FPlanList.clear();
    FActiveItem = -1;
    // Appends one group: the heading, then the plans the test accepts in schedule order, or the
    // placeholder text if there are none. A heading is therefore never left without a row below
    // it.
    const auto group = [this](const QString &heading, const QString &none, TPlanListKind kind, auto wanted) {
        FPlanList.push_back({heading, nullptr, pkHeading});
        bool any = false;
        for (int p = 0; p < ReadingSchedule.PlanCount(); ++p) {
            TReadingPlan *plan = ReadingSchedule.Plan(p);
            if (wanted(*plan)) {
                FPlanList.push_back({QString(), plan, kind});
                any = true;
            }
        }
        if (!any)
            FPlanList.push_back({none, nullptr, pkDisabledHeading});
    };
    group(QStringLiteral("Active Plans"), QStringLiteral("No Active Plans."), pkActivePlan,
          [](const TReadingPlan &plan) { return !plan.AllDaysCompleted() && !plan.Disabled(); });
    // The groups overlap. A plan that is both deactivated and completed passes this test and the
    // next one and gets two rows; a search from the top finds the one in this group.
    group(QStringLiteral("Deactivated Plans"), QStringLiteral("No Deactivated Plans."), pkDisabledPlan,
          [](const TReadingPlan &plan) { return plan.Disabled(); });
    group(QStringLiteral("Completed Plans"), QStringLiteral("No Completed Plans."), pkCompletedPlan,
          [](const TReadingPlan &plan) { return plan.AllDaysCompleted(); });
    // Templates come from a separate container and need no test, so this group is written out
    // instead of going through the lambda.
    FPlanList.push_back({QStringLiteral("Templates from Custom Plans"), nullptr, pkHeading});
    for (const auto &templatePlan : ReadingSchedule.Templates())
        FPlanList.push_back({QString(), templatePlan.get(), pkTemplate});
    if (ReadingSchedule.Templates().empty())
        FPlanList.push_back({QStringLiteral("No Templates."), nullptr, pkDisabledHeading});
    // Counts plans and templates, not rows, so a plan listed twice counts once. UpdateDetails uses
    // it to choose between "select a plan" and "no plans yet".
    FRealPlanCount = ReadingSchedule.PlanCount() + static_cast<int>(ReadingSchedule.Templates().size());
}

// Makes one top-level item for each entry of FPlanList, in the same order; FocusChanged and
// UpdateRowFonts rely on that match. It ends with nothing selected, so the caller either restores
// a selection or calls UpdateDetails to empty the details.
void TFormScheduleManager::FillList()
{
    // Clearing and filling can change the current item. Blocked, so that FocusChanged does not run
    // against a half-built tree.
    const QSignalBlocker blocker(VirtualStringTreePlans);
    VirtualStringTreePlans->clear();
    const QPalette palette = VirtualStringTreePlans->palette();
    for (const TPlanListItem &row : FPlanList) {
        auto *item = new QTreeWidgetItem(VirtualStringTreePlans);
        for (int column = plcTitle; column <= plcAverage; ++column)
            item->setData(column, KindRole, row.Kind);
        if (row.Plan == nullptr) {
            // Headings and placeholders are never selected for a command.
            item->setFlags(Qt::NoItemFlags);
            item->setText(plcTitle, row.Caption);
            if (row.Kind == pkHeading)
                for (int column = plcTitle; column <= plcAverage; ++column) {
                    item->setBackground(column, palette.toolTipBase());
                    item->setForeground(column, palette.toolTipText());
                }
            continue;
        }
        const TReadingPlan &plan = *row.Plan;
        QString title = plan.Title();
        // Only the row among the deactivated plans gets the suffix; the same plan's other row
        // stands under "Completed Plans", where the heading says it already.
        if (row.Kind == pkDisabledPlan && plan.AllDaysCompleted())
            title += QStringLiteral(" (completed)");
        item->setText(plcTitle, title);
        item->setText(plcDays, QString::number(plan.DayCount()));
        // Templates leave both date columns blank but still show their day count and average time.
        if (row.Kind != pkTemplate) {
            item->setText(plcStart, ShortDateText(plan.StartDate()));
            item->setText(plcEnd, ShortDateText(plan.EndDate()));
        }
        // Minutes are turned into milliseconds: an average of 15 is passed on as 900000.
        item->setText(plcAverage, PlanShortDurationText(plan.GetAverageDailyReadingTimeMinutes() * 60000));
    }
    FActiveItem = -1;
}

// Null when nothing is selected (FActiveItem is -1) or the index lies outside the list. The result
// points into FPlanList and lasts only until the next BuildRows, so commands copy the Plan pointer
// before they refresh anything.
const TPlanListItem *TFormScheduleManager::ActiveRow() const
{
    if (FActiveItem < 0 || FActiveItem >= static_cast<int>(FPlanList.size()))
        return nullptr;
    return &FPlanList[static_cast<size_t>(FActiveItem)];
}

// Null both without a selection and on a heading or placeholder, so callers need only one check.
TReadingPlan *TFormScheduleManager::ActivePlan() const
{
    const TPlanListItem *row = ActiveRow();
    return row != nullptr ? row->Plan : nullptr;
}

// Turns the tree's current item into FActiveItem and reloads the details only when the row
// differs. FillList leaves FActiveItem at -1, so selecting a row after a rebuild counts as a
// change even if it has the same number as before.
void TFormScheduleManager::FocusChanged()
{
    QTreeWidgetItem *current = VirtualStringTreePlans->currentItem();
    const int row = current != nullptr ? VirtualStringTreePlans->indexOfTopLevelItem(current) : -1;
    UpdateRowFonts();
    if (row == FActiveItem)
        return;
    FActiveItem = row;
    UpdateDetails();
    UpdateActions();
}

// Shows the current plan row in bold and the others in normal weight. Items that already have the
// right weight are skipped, so moving the selection changes just the row left and the row entered.
// FPlanList is indexed by tree row, so both must be in step here.
void TFormScheduleManager::UpdateRowFonts()
{
    QTreeWidgetItem *current = VirtualStringTreePlans->currentItem();
    for (int row = 0; row < VirtualStringTreePlans->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = VirtualStringTreePlans->topLevelItem(row);
        const bool bold = item == current && FPlanList[static_cast<size_t>(row)].Plan != nullptr;
        if (item->font(plcTitle).bold() == bold)
            continue;
        QFont font = VirtualStringTreePlans->font();
        font.setBold(bold);
        for (int column = plcTitle; column <= plcAverage; ++column)
            item->setFont(column, font);
    }
}

// Fills the lower group box for the selected row in one of three ways: emptied with a hint when no
// plan is selected, a template, or a plan whose readings can be marked.
void TFormScheduleManager::UpdateDetails()
{
    const TPlanListItem *row = ActiveRow();
    if (!IsPlanRow(row)) {
        ImageInfo->hide();
        FrameReadingPlanDetails1->Clear();
        GroupBoxDetails->setTitle(QStringLiteral("Selected Plan Details"));
        LabelDescription->setText(FRealPlanCount > 0 ? QStringLiteral("Select a reading plan above to view it here.")
                                                     : QStringLiteral("You do not have any reading plans yet."));
        UpdateWarningIcon();
        return;
    }
    TReadingPlan *plan = row->Plan;
    if (row->Kind == pkTemplate) {
        GroupBoxDetails->setTitle(QStringLiteral("Template Details: ") + plan->Title());
        FrameReadingPlanDetails1->Init(true, plan);
        LabelDescription->setText(QStringLiteral("This is a template from a custom reading plan."));
    } else {
        GroupBoxDetails->setTitle(QStringLiteral("Plan Details: ") + plan->Title());
        // While a mark made in the day list is being processed, the frame keeps its content and
        // scroll position; the title, description and icons are still brought up to date.
        if (!FIgnoreUpdateDetails) {
            FrameReadingPlanDetails1->Init(false, plan);
            FrameReadingPlanDetails1->ScrollDayIntoView(plan->FirstUnreadPlanDay());
        }
        LabelDescription->setText(QStringLiteral("You may mark readings or days complete here. Changes are saved "
                                                 "immediately.  Right-click for more options."));
    }
    // The plan's own description appears only as the tooltip of this icon, so an empty one hides
    // the icon.
    ImageInfo->setVisible(!plan->OriginalDescription().isEmpty());
    ImageInfo->setToolTip(plan->OriginalDescription());
    UpdateWarningIcon();
}

// No selected plan counts as 0 days behind, which hides the icon and clears its tooltip. Refresh
// calls this as well, since marking a reading can change the number for the same row.
void TFormScheduleManager::UpdateWarningIcon()
{
    const TReadingPlan *plan = ActivePlan();
    const int32_t behind = plan != nullptr ? plan->DaysBehindToday() : 0;
    ImageWarning->setVisible(behind > 0);
    ImageWarning->setToolTip(behind > 0 ? QStringLiteral("You are %1 days behind on this plan.").arg(behind)
                                        : QString());
}

// Derives enabled states and captions from the kind of the selected row. These states are part of
// the commands' protection: DeactivatePlan and ReactivatePlan check only that there is a plan, not
// its kind, so a wrong state here would let them run on a template.
void TFormScheduleManager::UpdateActions()
{
    const TPlanListItem *row = ActiveRow();
    // Without a selection the kind falls back to pkHeading, which matches none of the kind tests
    // below and so turns those commands off.
    const TPlanListKind kind = row != nullptr ? row->Kind : pkHeading;
    const bool withPlan = IsPlanRow(row);
    const bool isTemplate = kind == pkTemplate;

    // Completed plans can be deactivated but not rescheduled. A deactivated plan gets the longer
    // caption because TFormRescheduleReadingPlan::ApplyTo also enables it.
    ActionReschedulePlan->setEnabled(kind == pkActivePlan || kind == pkDisabledPlan);
    ActionReschedulePlan->setText(kind == pkDisabledPlan ? QStringLiteral("Reschedule and Activate This Plan...")
                                                         : QStringLiteral("Reschedule This Plan..."));
    ActionDeactivatePlan->setEnabled(kind == pkActivePlan || kind == pkCompletedPlan);
    ActionReactivatePlan->setEnabled(kind == pkDisabledPlan);
    ActionRenamePlan->setEnabled(withPlan);
    ActionRenamePlan->setText(isTemplate ? QStringLiteral("Rename Template...") : QStringLiteral("Rename Plan..."));
    ActionDeletePlan->setEnabled(withPlan);
    ActionDeletePlan->setText(isTemplate ? QStringLiteral("Delete Template...") : QStringLiteral("Delete Plan..."));
    ActionPrintPlan->setEnabled(withPlan);
    if (!withPlan)
        ActionPrintPlan->setText(QStringLiteral("Print Selected Plan or Template"));
    else
        // "&&" keeps an ampersand of the title out of the mnemonics.
        ActionPrintPlan->setText((isTemplate ? QStringLiteral("Print Template \"") : QStringLiteral("Print Plan \"")) +
                                 QString(row->Plan->Title()).replace(u'&', QStringLiteral("&&")) + u'"');
    ActionExportTemplate->setEnabled(row != nullptr);
    ActionExportTemplate->setText(isTemplate ? QStringLiteral("Save Template to File...")
                                             : QStringLiteral("Save as a Template to File..."));
    ActionNewSchedule->setEnabled(true);
    // Depends on the status of the whole schedule, not on the selected plan.
    ActionAutoReschedule->setEnabled(ReadingSchedule.Status() == rssBehind);
    const TReadingPlanDate today = ReadingPlanToday();
    ActionPrintScheduleToday->setEnabled(ReadingSchedule.GetScheduleInDateRange(today, today));
    ActionPrintScheduleWeek->setEnabled(ReadingSchedule.GetScheduleInDateRange(today, today + WeekDays));
    ActionPrintScheduleMonth->setEnabled(ReadingSchedule.GetScheduleInDateRange(today, today + MonthDays));
}

// The refresh that keeps the selection, for changes after which the selected plan still exists,
// such as a rename, new dates or a mark. It sorts, saves, rebuilds the rows and selects the plan
// again. ChangeSteps is the counterpart that drops the selection.
void TFormScheduleManager::Refresh()
{
    // Must be read before BuildRows, which resets FActiveItem. The plan is remembered by pointer
    // because sorting or a change of group can give it another row number.
    TReadingPlan *selected = ActivePlan();
    // Sorting comes first so that the saved file and the rebuilt rows both get the new order.
    ReadingSchedule.DefaultSort();
    ReadingSchedule.SaveToFile();
    BuildRows();
    FillList();
    int found = -1;
    // The first match ends the search, so a plan listed under both "Deactivated Plans" and
    // "Completed Plans" is selected again in the deactivated group.
    for (size_t row = 0; selected != nullptr && row < FPlanList.size(); ++row)
        if (FPlanList[row].Plan == selected) {
            found = static_cast<int>(row);
            break;
        }
    if (found >= 0) {
        QTreeWidgetItem *item = VirtualStringTreePlans->topLevelItem(found);
        VirtualStringTreePlans->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        // This emits currentItemChanged, and FocusChanged then loads the details. If the plan was
        // not found no such signal comes, hence the direct UpdateDetails in the other branch.
        VirtualStringTreePlans->setCurrentItem(item);
    } else {
        UpdateDetails();
    }
    // Repaints the day list, which was not loaded again if FIgnoreUpdateDetails is set.
    FrameReadingPlanDetails1->update();
    UpdateWarningIcon();
    UpdateActions();
    MainFormIntf->UpdateScheduleStatus();
}

// Rebuilds everything with no selection, and without sorting. The order matters after a deletion,
// when FPlanList still holds the pointer to the freed plan until BuildRows: the selection, the
// tree and the details are emptied first, so nothing that runs during the save or the status
// update can reach that plan through ActivePlan.
void TFormScheduleManager::ChangeSteps()
{
    FActiveItem = -1;
    {
        const QSignalBlocker blocker(VirtualStringTreePlans);
        VirtualStringTreePlans->clear();
    }
    FrameReadingPlanDetails1->Clear();
    ReadingSchedule.SaveToFile();
    MainFormIntf->UpdateScheduleStatus();
    BuildRows();
    FillList();
    UpdateDetails();
    UpdateActions();
}

// Asks a yes/no question and returns true only for Yes, so any other way of leaving the box counts
// as a refusal.
bool TFormScheduleManager::Confirm(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default, so pressing Enter by reflex neither deletes nor deactivates anything.
    request.DefaultButton = QMessageBox::No;
    // The text contains plan titles; as plain text, a title with angle brackets is shown as typed
    // and not read as markup.
    request.TextFormat = Qt::PlainText;
    return ovMessageBox(this, request) == QMessageBox::Yes;
}

void TFormScheduleManager::ReschedulePlan()
{
    TReadingPlan *plan = ActivePlan();
    // ActiveRow is not checked again, because a non-null ActivePlan already proves that a row
    // exists.
    if (plan == nullptr || ActiveRow()->Kind == pkTemplate)
        return;
    TFormRescheduleReadingPlan dialog(this);
    dialog.Init(*plan);
    // On Cancel the plan is unchanged, since Init only reads it and ApplyTo alone writes to it.
    if (dialog.ShowModal() != mrOk)
        return;
    dialog.ApplyTo(*plan);
    // A deactivated plan moves to another group here; Refresh finds it by pointer and keeps it
    // selected.
    Refresh();
}

void TFormScheduleManager::DeactivatePlan()
{
    TReadingPlan *plan = ActivePlan();
    // The null test must stand before Confirm, because the question is built from the plan's
    // title.
    if (plan == nullptr ||
        !Confirm(QStringLiteral("Deactivate the plan: \n") + plan->Title() +
                 QStringLiteral("\n\nThis removes the plan from the daily reading schedule, but does not delete the "
                                "plan. Your progress in the plan is saved, and you can reactivate or reschedule the "
                                "plan later.")))
        return;
    plan->SetDisabled(true);
    ChangeSteps();
}

void TFormScheduleManager::ReactivatePlan()
{
    TReadingPlan *plan = ActivePlan();
    if (plan == nullptr)
        return;
    // No question is asked, as DeactivatePlan can undo this. A plan that is also completed loses
    // its row among the deactivated ones and remains under "Completed Plans".
    plan->SetDisabled(false);
    ChangeSteps();
}

void TFormScheduleManager::RenamePlan()
{
    const TPlanListItem *row = ActiveRow();
    if (!IsPlanRow(row))
        return;
    const bool isTemplate = row->Kind == pkTemplate;
    // Plan and kind are copied out of the row, so nothing after the prompt depends on the pointer
    // into FPlanList.
    TReadingPlan *plan = row->Plan;
    TovTextPromptRequest request;
    request.Caption = isTemplate ? QStringLiteral("Rename Template") : QStringLiteral("Rename Plan");
    request.Prompt = (isTemplate ? QStringLiteral("Enter a new name for the template \"")
                                 : QStringLiteral("Enter a new name for the plan \"")) +
                     plan->Title() + QStringLiteral(".\"");
    request.Value = plan->Title();
    QString value = plan->Title();
    if (!ovTextPrompt(this, request, value))
        return;
    // Surrounding blanks are dropped before the comparison: " Psalms " becomes "Psalms". An empty
    // or unchanged name ends the command without a sort or a save.
    value = value.trimmed();
    if (value.isEmpty() || value == plan->Title())
        return;
    plan->SetTitle(value);
    Refresh();
}

// Serves plans and templates alike; the kind only selects the wording, and for a plan the question
// also says whether it has been completed.
void TFormScheduleManager::DeletePlan()
{
    const TPlanListItem *row = ActiveRow();
    if (!IsPlanRow(row))
        return;
    TReadingPlan *plan = row->Plan;
    QString text;
    if (row->Kind == pkTemplate)
        text = QStringLiteral("Delete the template:\n") + plan->Title();
    else
        text = QStringLiteral("Delete the plan:\n") + plan->Title() +
               (plan->AllDaysCompleted() ? QStringLiteral("\n\nThis plan has been completed.")
                                         : QStringLiteral("\n\nThis plan has not yet been completed."));
    if (!Confirm(text + QStringLiteral("\n\nAre you sure you want to delete it? This cannot be undone!")))
        return;
    // The day list shows the plan that is about to be freed.
    FrameReadingPlanDetails1->Clear();
    // From here on the local pointer and the entry in FPlanList are dangling. ChangeSteps has to
    // follow directly, and Refresh would not do, because it starts from the selected plan.
    ReadingSchedule.DeletePlanOrTemplate(plan);
    ChangeSteps();
}

// Works for a plan as well as for a template. The suggested file name is the title with the
// .lxplan extension, and an empty name means that the user cancelled.
void TFormScheduleManager::ExportTemplate()
{
    TReadingPlan *plan = ActivePlan();
    if (plan == nullptr)
        return;
    const QString fileName = ChooseTemplateFileToSave(this, plan->Title() + QStringLiteral(".lxplan"));
    if (fileName.isEmpty())
        return;
    try {
        // Thrown into the handler just below, so a missing Bible and a failed write are reported
        // in the same warning box.
        if (ReferenceBible == nullptr)
            throw Exception(QStringLiteral("No Bible is available to write the references."));
        plan->SaveToFile(fileName, *ReferenceBible);
    } catch (const Exception &e) {
        ShowPlanMessage(this, QMessageBox::Warning,
                        QStringLiteral("There was an error saving the template file. ") + e.Message());
    }
}

void TFormScheduleManager::NewSchedule()
{
    if (ShowReadingPlanDesigner() == mrCancel)
        return;
    // The rows are rebuilt without a selection after the designer closes, so the details are
    // emptied to match.
    FrameReadingPlanDetails1->Clear();
    BuildRows();
    FillList();
    UpdateDetails();
    UpdateActions();
}

void TFormScheduleManager::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Rebuilding then would throw away the selection.
    if (event->spontaneous())
        return;
    RunGuarded("schedule manager show", [this] {
        BuildRows();
        FillList();
        UpdateDetails();
        UpdateActions();
    });
}

void TFormScheduleManager::hideEvent(QHideEvent *event)
{
    TovDlg_Base::hideEvent(event);
    // Being minimized is not being closed; the daily reading window is told only when the program
    // itself hides this one.
    if (event->spontaneous())
        return;
    // The daily reading window follows what changed here.
    if (FormReadingSchedule != nullptr)
        RunGuarded("schedule manager close", [] { FormReadingSchedule->ChangedExt(); });
}

int ShowScheduleManager()
{
    // The window exists for one modal run only, so each opening starts with fresh rows and no
    // selection, and no pointer to a plan outlives it.
    TFormScheduleManager manager(PlanWindowOwner());
    return manager.ShowModal();
}
