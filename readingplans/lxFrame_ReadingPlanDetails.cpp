// The plan day list: rows of days and readings, their texts, check boxes with automatic three-state days, the mark
// commands and the one coalesced change notification.
#include "readingplans/lxFrame_ReadingPlanDetails.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanTimes.h"

#include <QCoreApplication>

#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the column positions set up in the constructor. A row's check box lives in colDay
// too, so ItemChanged looks at that column alone.
enum TColumn { colDay, colReading, colTime };
// Design widths at 96 DPI.
constexpr int DayColumnWidth = 75;
// Read-only rows show a bare day number without a check box, so they need less room than the dates
// and boxes of the checked list.
constexpr int ReadOnlyDayColumnWidth = 65;
constexpr int CheckedDayColumnWidth = 120;
constexpr int ReadingColumnWidth = 281;
constexpr int TimeColumnWidth = 130;
constexpr int RowPadding = 4;
// The dark red-brown of reading rows.
const QColor ReadingRowColor(165, 42, 42);

// Rows as high as the text of "|" plus the padding, scaled with the panel.
class TRowHeightDelegate : public QStyledItemDelegate
{
public:
    TRowHeightDelegate(TovDPIAwareFrame_Base *frame, QObject *parent) : QStyledItemDelegate(parent), FFrame(frame) {}

    // The base hint is a minimum, so taller content is never cut. The padding grows with the
    // panel: 4 at 96 DPI becomes 6 at 144. With uniform row heights the tree applies one measured
    // height to all rows, so the hint must not depend on the row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.boundingRect(QStringLiteral("|")).height() +
                                                   MulDiv(RowPadding, FFrame->CurrentPixelsPerInch(), 96)));
        return size;
    }

private:
    // Not owned. It is asked for its DPI at each measurement, so a later scale change is picked up
    // without replacing the delegate.
    TovDPIAwareFrame_Base *FFrame;
};

// The tree has exactly two levels: days at the top, their readings as children.
bool IsDayRow(const QTreeWidgetItem *item)
{
    return item->parent() == nullptr;
}

} // namespace

TFrameReadingPlanDetails::TFrameReadingPlanDetails(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), VirtualStringTreeDetails(new QTreeWidget(this)), FPopupMenu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(VirtualStringTreeDetails);
    VirtualStringTreeDetails->setObjectName(QStringLiteral("VirtualStringTreeDetails"));
    VirtualStringTreeDetails->setColumnCount(3);
    VirtualStringTreeDetails->setHeaderLabels(
        {QStringLiteral("Day"), QStringLiteral("Reading"), QStringLiteral("Time (Approx.)")});
    VirtualStringTreeDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualStringTreeDetails->setUniformRowHeights(true);
    // The tree does not take ownership of a delegate, hence the tree as its parent.
    VirtualStringTreeDetails->setItemDelegate(new TRowHeightDelegate(this, VirtualStringTreeDetails));
    QHeaderView *header = VirtualStringTreeDetails->header();
    header->setStretchLastSection(false);
    // This overload sets every section, so it has to come before the call that makes the reading
    // column stretch.
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The reading column takes up what the panel gains or loses in width.
    header->setSectionResizeMode(colReading, QHeaderView::Stretch);
    const int ppi = CurrentPixelsPerInch();
    VirtualStringTreeDetails->setColumnWidth(colDay, MulDiv(DayColumnWidth, ppi, 96));
    VirtualStringTreeDetails->setColumnWidth(colReading, MulDiv(ReadingColumnWidth, ppi, 96));
    VirtualStringTreeDetails->setColumnWidth(colTime, MulDiv(TimeColumnWidth, ppi, 96));
    VirtualStringTreeDetails->setEnabled(false);

    ActionMarkThroughRead = FPopupMenu->addAction(QStringLiteral("Mark all through this point read"));
    FPopupMenu->addSeparator();
    ActionMarkAllUnread = FPopupMenu->addAction(QStringLiteral("Mark all unread"));
    ActionMarkAllRead = FPopupMenu->addAction(QStringLiteral("Mark all read"));
    connect(ActionMarkThroughRead, &QAction::triggered, this,
            [this] { RunMarkCommand([this] { MarkThroughFocusedRow(); }); });
    connect(ActionMarkAllUnread, &QAction::triggered, this,
            [this] { RunMarkCommand([this] { SetReadingRows(Qt::Unchecked); }); });
    connect(ActionMarkAllRead, &QAction::triggered, this,
            [this] { RunMarkCommand([this] { SetReadingRows(Qt::Checked); }); });
    // Emitted only under Qt::CustomContextMenu, which Init sets for editable plans alone. The
    // position is in viewport coordinates, so it is mapped from the viewport and not from the
    // tree.
    connect(VirtualStringTreeDetails, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateMenuActions();
        FPopupMenu->popup(VirtualStringTreeDetails->viewport()->mapToGlobal(pos));
    });
    // Emitted for changes made by code as well as by the user, and for texts and colours as well
    // as check marks; ItemChanged filters them.
    connect(VirtualStringTreeDetails, &QTreeWidget::itemChanged, this, &TFrameReadingPlanDetails::ItemChanged);
    connect(VirtualStringTreeDetails, &QTreeWidget::currentItemChanged, this, [this] { UpdateMenuActions(); });
    UpdateMenuActions();
}

// Keeps the pointer without taking ownership, so the plan must stay alive until the next Init or
// Clear. A plan that fails ValidPlan is still listed, but read-only. FReadOnly has to be settled
// before Reload, because the rows are built differently for it.
void TFrameReadingPlanDetails::Init(bool readOnly, TReadingPlan *plan)
{
    FPlan = plan;
    FReadOnly = readOnly || plan == nullptr || !plan->ValidPlan();
    VirtualStringTreeDetails->setContextMenuPolicy(FReadOnly ? Qt::NoContextMenu : Qt::CustomContextMenu);
    Reload();
}

// Drops the plan before the rows go, so handlers running meanwhile find nothing to write to. A
// change notification already queued is still delivered afterwards.
void TFrameReadingPlanDetails::Clear()
{
    FPlan = nullptr;
    FReadOnly = true;
    VirtualStringTreeDetails->setContextMenuPolicy(Qt::NoContextMenu);
    VirtualStringTreeDetails->clear();
    VirtualStringTreeDetails->setEnabled(false);
    UpdateMenuActions();
}

// Takes a zero-based day. An index outside the list yields no item and nothing happens.
void TFrameReadingPlanDetails::ScrollDayIntoView(int32_t dayIndex)
{
    if (QTreeWidgetItem *item = VirtualStringTreeDetails->topLevelItem(dayIndex))
        VirtualStringTreeDetails->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// Rebuilds every row from the plan, so the current row, expansion and scroll position are lost.
// FLoading stays set throughout, which keeps the check states being filled in from being written
// back as user marks.
void TFrameReadingPlanDetails::Reload()
{
    const QScopedValueRollback loading(FLoading, true);
    VirtualStringTreeDetails->clear();
    VirtualStringTreeDetails->setEnabled(true);
    if (FPlan != nullptr)
        for (int32_t day = 0; day < FPlan->DayCount(); ++day)
            AddDayRow(day);
    // The design width, or wider when the locale's short dates need more beside the expand button and check box.
    const int designWidth =
        MulDiv(FReadOnly ? ReadOnlyDayColumnWidth : CheckedDayColumnWidth, CurrentPixelsPerInch(), 96);
    // Measured only now that the rows exist, then raised to the design width: at 96 DPI a checked
    // list whose dates need 100 pixels gets 120, one needing 140 keeps 140.
    VirtualStringTreeDetails->resizeColumnToContents(colDay);
    VirtualStringTreeDetails->setColumnWidth(colDay,
                                             std::max(designWidth, VirtualStringTreeDetails->columnWidth(colDay)));
    ApplyReadingColours();
    UpdateMenuActions();
}

QString TFrameReadingPlanDetails::DayReferences(int32_t dayIndex) const
{
    // The readings joined into ranges that may cross chapters within a book: three chapters read as one reference.
    const TVerseRangeList withinBooks =
        GroupVersesIntoRanges(VerseRangeListToVerseList(FPlan->DayReadings(dayIndex)), *ReferenceBible, true);
    return ReferenceBible->ReadableVerseRefs(withinBooks, true, true, false, DefaultOmitSingleBookChapterNumber);
}

// Appends the day at the end, so days must be added in ascending order from 0. ItemChanged turns
// row positions back into plan indices: the top-level position is the day and the child position
// the reading. Sorting, filtering or inserting other rows would put marks on the wrong readings.
void TFrameReadingPlanDetails::AddDayRow(int32_t dayIndex)
{
    auto *dayRow = new QTreeWidgetItem(VirtualStringTreeDetails);
    dayRow->setText(colDay, FReadOnly ? QString::number(dayIndex + 1) : ShortDateText(FPlan->DayDate(dayIndex)));
    dayRow->setText(colReading, DayReferences(dayIndex));
    dayRow->setText(colTime, PlanRoundedReadingTimeText(FPlan->DayReadingTimeTotal(dayIndex)));
    const TVerseRangeList readings = FPlan->DayReadings(dayIndex);
    for (int32_t r = 0; r < static_cast<int32_t>(readings.size()); ++r) {
        const TVerseRange &range = readings[static_cast<size_t>(r)];
        auto *readingRow = new QTreeWidgetItem(dayRow);
        readingRow->setText(colReading,
                            ReferenceBible->ReadableVerseRefs(range, true, true, DefaultOmitSingleBookChapterNumber));
        readingRow->setText(colTime, PlanShortDurationText(FPlan->DayReadingTime(dayIndex, r)));
        // The plan's stored marks decide the boxes. With one of three readings complete, the day
        // above shows the partial state; with all three, it is checked.
        if (!FReadOnly) {
            readingRow->setFlags(readingRow->flags() | Qt::ItemIsUserCheckable);
            readingRow->setCheckState(colDay, FPlan->DayReadingComplete(dayIndex, r) ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (FReadOnly)
        return;
    // A day's box follows its readings; a day without readings is complete. Its own state is set only when it has
    // no readings, since setting it would set every reading's.
    dayRow->setFlags(dayRow->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    if (readings.empty())
        dayRow->setCheckState(colDay, Qt::Checked);
}

// Colours the reading rows only. In high contrast an empty value removes the brush, so the
// palette's text colour returns. Each setData raises itemChanged, so callers hold FLoading.
void TFrameReadingPlanDetails::ApplyReadingColours()
{
    for (int d = 0; d < VirtualStringTreeDetails->topLevelItemCount(); ++d) {
        QTreeWidgetItem *dayRow = VirtualStringTreeDetails->topLevelItem(d);
        for (int r = 0; r < dayRow->childCount(); ++r)
            for (int column = colDay; column <= colTime; ++column)
                dayRow->child(r)->setData(column, Qt::ForegroundRole,
                                          HighContrast() ? QVariant() : QVariant(QBrush(ReadingRowColor)));
    }
}

// Writes one changed reading box to the plan. Day rows are skipped because Qt passes a day's tick
// on to its children, and each child arrives here itself: ticking a day with three unread readings
// gives three writes and one notification.
void TFrameReadingPlanDetails::ItemChanged(QTreeWidgetItem *item, int column)
{
    if (FLoading || FReadOnly || FPlan == nullptr || column != colDay || IsDayRow(item))
        return;
    const int32_t day = VirtualStringTreeDetails->indexOfTopLevelItem(item->parent());
    const int32_t reading = item->parent()->indexOfChild(item);
    const bool read = item->checkState(colDay) == Qt::Checked;
    // A change that leaves the mark as the plan has it, such as a new text or colour, must neither
    // write nor notify.
    if (FPlan->DayReadingComplete(day, reading) == read)
        return;
    FPlan->SetDayReadingComplete(day, reading, read);
    RequestPlanChange();
}

// Does nothing while a mark command runs, since RunMarkCommand asks once at its end, or while a
// notification is already queued.
void TFrameReadingPlanDetails::RequestPlanChange()
{
    if (FIgnoreCheckChangeNotify || FNotifyPending)
        return;
    FNotifyPending = true;
    // Queued on the panel itself: a burst of changes gives one notification after it, and a panel destroyed in
    // between never receives it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the signal, so a change made by a receiver can queue a further
            // notification.
            FNotifyPending = false;
            if (!QCoreApplication::closingDown())
                Q_EMIT OnPlanChange(this);
        },
        Qt::QueuedConnection);
}

// All three commands need a current row, even the two that act on the whole plan.
void TFrameReadingPlanDetails::UpdateMenuActions()
{
    const bool enabled = !FReadOnly && FPlan != nullptr && VirtualStringTreeDetails->currentItem() != nullptr;
    for (QAction *action : {ActionMarkThroughRead, ActionMarkAllUnread, ActionMarkAllRead})
        action->setEnabled(enabled);
}

// ItemChanged still writes each mark during the command; only the notification is held back. The
// inner block must end before RequestPlanChange, which would otherwise return at once. The request
// follows even when no mark changed.
void TFrameReadingPlanDetails::RunMarkCommand(const std::function<void()> &command)
{
    if (FReadOnly || FPlan == nullptr)
        return;
    {
        const QScopedValueRollback ignore(FIgnoreCheckChangeNotify, true);
        command();
    }
    RequestPlanChange();
}

// Sets the readings and lets the day boxes follow. Days without readings are untouched and stay
// checked.
void TFrameReadingPlanDetails::SetReadingRows(Qt::CheckState state)
{
    for (int d = 0; d < VirtualStringTreeDetails->topLevelItemCount(); ++d) {
        QTreeWidgetItem *dayRow = VirtualStringTreeDetails->topLevelItem(d);
        for (int r = 0; r < dayRow->childCount(); ++r)
            dayRow->child(r)->setCheckState(colDay, state);
    }
}

// Only adds marks; readings after the focused row keep theirs. With the second reading of day 3
// focused, days 1 and 2 are marked whole and day 3 through its second reading. With day 3 itself
// focused, all its readings are included.
void TFrameReadingPlanDetails::MarkThroughFocusedRow()
{
    QTreeWidgetItem *focused = VirtualStringTreeDetails->currentItem();
    if (focused == nullptr)
        return;
    if (IsDayRow(focused)) {
        // Whole days from the first through the focused one; their readings follow.
        const int last = VirtualStringTreeDetails->indexOfTopLevelItem(focused);
        for (int d = 0; d <= last; ++d) {
            QTreeWidgetItem *dayRow = VirtualStringTreeDetails->topLevelItem(d);
            if (dayRow->childCount() > 0)
                dayRow->setCheckState(colDay, Qt::Checked);
        }
        return;
    }
    // Every reading of the plan in order, through the focused one.
    for (int d = 0; d < VirtualStringTreeDetails->topLevelItemCount(); ++d) {
        QTreeWidgetItem *dayRow = VirtualStringTreeDetails->topLevelItem(d);
        // The comparison comes after the marking, so the focused reading is marked too before the
        // loop ends.
        for (int r = 0; r < dayRow->childCount(); ++r) {
            dayRow->child(r)->setCheckState(colDay, Qt::Checked);
            if (dayRow->child(r) == focused)
                return;
        }
    }
}

// Forces a new layout, since the delegate's heights depend on the font and DPI in force when they
// are measured.
void TFrameReadingPlanDetails::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // Row heights follow the new font and padding.
    VirtualStringTreeDetails->doItemsLayout();
}

// Recolouring also raises itemChanged for the check box column; FLoading keeps it from being
// handled as a mark.
void TFrameReadingPlanDetails::HighContrastChanged()
{
    const QScopedValueRollback loading(FLoading, true);
    ApplyReadingColours();
}
