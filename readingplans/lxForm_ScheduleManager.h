// The schedule manager "Schedule Manager": every plan and template of the schedule in four groups, the selected plan
// day by day with its marks, and the commands to reschedule, deactivate, reactivate, rename, delete, print and export
// plans, print the coming days, catch up automatically and start the plan designer. Every change is saved at once.
#pragma once

#include "uikit/ovDlgBase.h"

#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TFrameReadingPlanDetails;
class TReadingPlan;

enum TPlanListKind { pkHeading, pkDisabledHeading, pkActivePlan, pkDisabledPlan, pkCompletedPlan, pkTemplate };

// One row of the plan list: a group heading, the placeholder line of an empty group, or a plan or template.
struct TPlanListItem
{
    QString Caption;
    TReadingPlan *Plan = nullptr;
    TPlanListKind Kind = pkHeading;
};

// Works on ReadingSchedule; a failed save goes to its OnSaveFailure. Main thread only.
class TFormScheduleManager : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormScheduleManager(QWidget *owner = nullptr);
    ~TFormScheduleManager() override;

    // The rows, row index = position.
    const std::vector<TPlanListItem> &PlanList() const { return FPlanList; }
    // The selected row, -1 for none.
    int ActiveItem() const { return FActiveItem; }
    // Plans plus templates.
    int RealPlanCount() const { return FRealPlanCount; }

    QToolButton *ButtonAutoReschedule;
    QToolButton *ButtonNewPlan;
    QToolButton *ButtonPrint;
    // Columns "Title", "Days", "Start", "End", "Average Time".
    QTreeWidget *VirtualStringTreePlans;
    QGroupBox *GroupBoxDetails;
    QLabel *LabelDescription;
    TFrameReadingPlanDetails *FrameReadingPlanDetails1;
    QLabel *ImageWarning;
    QLabel *ImageInfo;
    QPushButton *ButtonPlanOptions;
    // Shared by the plan list and "Plan Options".
    QMenu *PopupMenuPlan;
    QMenu *PopupMenuPrint;

    QAction *ActionReschedulePlan;
    QAction *ActionDeactivatePlan;
    QAction *ActionReactivatePlan;
    QAction *ActionRenamePlan;
    QAction *ActionDeletePlan;
    QAction *ActionPrintPlan;
    QAction *ActionExportTemplate;
    QAction *ActionNewSchedule;
    QAction *ActionAutoReschedule;
    QAction *ActionPrintScheduleToday;
    QAction *ActionPrintScheduleWeek;
    QAction *ActionPrintScheduleMonth;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void CreateActions();
    void CreateLayout();
    void BuildRows();
    void FillList();
    void FocusChanged();
    void UpdateDetails();
    void UpdateWarningIcon();
    void UpdateActions();
    void UpdateRowFonts();
    void Refresh();
    void ChangeSteps();
    const TPlanListItem *ActiveRow() const;
    // The plan or template of the selected row, else null.
    TReadingPlan *ActivePlan() const;
    bool Confirm(const QString &text);

    void ReschedulePlan();
    void DeactivatePlan();
    void ReactivatePlan();
    void RenamePlan();
    void DeletePlan();
    void ExportTemplate();
    void NewSchedule();

    std::vector<TPlanListItem> FPlanList;
    int FActiveItem = -1;
    int FRealPlanCount = 0;
    // The day list caused the refresh: it keeps its rows and position.
    bool FIgnoreUpdateDetails = false;
};

// Shows the manager modally; returns the modal result.
int ShowScheduleManager();
