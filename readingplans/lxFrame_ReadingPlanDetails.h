// The plan day list: one plan shown day by day (its date or number, its readings, their reading times) with check
// boxes to mark readings and whole days read, for a scheduled plan that is not shown read-only.
#pragma once

#include "uikit/ovDPIAwareFrameBase.h"

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TReadingPlan;

// The list ("VirtualStringTreeDetails") has a top-level row per day (row index = day index) and under it a row per
// reading (row index = reading index). Read-only: no check boxes and no menu.
class TFrameReadingPlanDetails : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameReadingPlanDetails(QWidget *owner = nullptr);

    // Shows the plan (not owned; it must outlive the panel or be cleared first). The panel is read-only when
    // readOnly is set or the plan is not a valid scheduled plan (templates are always read-only).
    void Init(bool readOnly, TReadingPlan *plan);
    // Drops the plan, empties and disables the list.
    void Clear();
    // Scrolls the day's row to the middle of the list; nothing for an index out of range.
    void ScrollDayIntoView(int32_t dayIndex);

    TReadingPlan *Plan() const { return FPlan; }
    bool ReadOnly() const { return FReadOnly; }
    QTreeWidget *DetailsList() const { return VirtualStringTreeDetails; }
    // The context menu: "Mark all through this point read", a separator, "Mark all unread", "Mark all read".
    QMenu *PopupMenu() const { return FPopupMenu; }

Q_SIGNALS:
    // The marks changed: raised once after a burst of changes, by a queued call that a destroyed panel never
    // receives.
    void OnPlanChange(TFrameReadingPlanDetails *sender);

protected:
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;

private:
    void Reload();
    void AddDayRow(int32_t dayIndex);
    QString DayReferences(int32_t dayIndex) const;
    void ApplyReadingColours();
    void ItemChanged(QTreeWidgetItem *item, int column);
    void RequestPlanChange();
    void UpdateMenuActions();
    // Runs a command that sets many marks with the change notifications held back, then requests one.
    void RunMarkCommand(const std::function<void()> &command);
    void SetReadingRows(Qt::CheckState state);
    void MarkThroughFocusedRow();

    TReadingPlan *FPlan = nullptr;
    bool FReadOnly = true;
    bool FIgnoreCheckChangeNotify = false;
    // The rows are being built: their check states are the plan's, not the user's.
    bool FLoading = false;
    bool FNotifyPending = false;
    QTreeWidget *VirtualStringTreeDetails;
    QMenu *FPopupMenu;
    QAction *ActionMarkThroughRead;
    QAction *ActionMarkAllUnread;
    QAction *ActionMarkAllRead;
};
