// The daily reading window "Reading Schedule": a month calendar, the readings scheduled on the chosen day grouped by
// plan with check boxes to mark them read, and a status line that says whether the user is behind. A reading the user
// picks goes to the main Bible panel as the active scheduled reading.
#pragma once

#include "contracts/ActiveReadingSegment.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "readingplans/ReadingPlanDates.h"
#include "uikit/ovFormBase.h"

#include <QTimer>

#include <cstdint>
#include <vector>

class QAction;
class QCalendarWidget;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TReadingPlan;

// One row of the reading list: a plan's heading row (ReadingIndex -1) or one reading of the plan's day.
struct TPlanListItemDetails
{
    TReadingPlan *Plan = nullptr;
    int32_t DayIndex = 0;
    int32_t ReadingIndex = -1;
    QString Caption;

    // The same plan, day and reading; the caption is not compared.
    friend bool operator==(const TPlanListItemDetails &a, const TPlanListItemDetails &b)
    {
        return a.Plan == b.Plan && a.DayIndex == b.DayIndex && a.ReadingIndex == b.ReadingIndex;
    }
};

// Reads and changes ReadingSchedule and saves it after every change (a failed save goes to its OnSaveFailure). Reaches
// the main window through MainFormIntf. Made once at program start; registered as a tool window for its life. Main
// thread only.
class TFormReadingSchedule : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    // The first window made becomes FormReadingSchedule.
    explicit TFormReadingSchedule(QWidget *owner = nullptr);
    ~TFormReadingSchedule() override;

    // After a reading was marked read from the Bible panel: a hidden window is shown (on the current date); a showing
    // one opens the segment's day, selects its row and focuses the list.
    void ReInit(const TActiveReadingSegment &activeReadingSegment);
    // After the schedule was changed elsewhere (the schedule manager): actions, then status.
    void ChangedExt();
    // The calendar's day. Setting it moves the calendar and reloads the list when the day differs from the one shown.
    TReadingPlanDate VisibleDate() const;
    void SetVisibleDate(TReadingPlanDate value);
    // Today, or the first unread date when that is earlier.
    TReadingPlanDate CurrentDate() const;

    // The list's rows, row index = position.
    const std::vector<TPlanListItemDetails> &PlanListDetails() const { return FPlanListDetails; }
    bool Initialized() const { return FInitialized; }
    // The first-use hint (a hint window pointing at New Plan) is showing.
    bool FirstUseHintShowing() const;
    // The day of the list shown; 0 forces the next load.
    TReadingPlanDate LastDateLoaded() const { return FLastDateLoaded; }

    // --- IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes) override {}
    void NotifyGlobalZoomChanged(int) override {}
    // Both keep the window's position and size when it is showing.
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // --- controls
    QCalendarWidget *MonthCalendar1;
    QLabel *LabelListDate;
    // Columns: the caption (unnamed) and "Time (Approx.)".
    QTreeWidget *VirtualStringTree1;
    QLabel *StatusGlyph;
    QLabel *StatusText;
    QToolButton *ButtonNewPlan;
    QToolButton *ButtonPlanManager;
    QToolButton *ButtonAutoReschedule;
    QToolButton *ButtonReadAhead;
    QToolButton *ButtonCurrentReading;
    // Fires once, a second after the window was activated, for the first-use hint.
    QTimer TimerBalloon;

    QAction *ActionCurrentReading;
    QAction *ActionFirstUnreadDay;
    QAction *ActionPrevUnreadDay;
    QAction *ActionNextUnreadDay;
    QAction *ActionPlanManager;
    QAction *ActionNewSchedule;
    QAction *ActionAutoReschedule;
    QAction *ActionReadAhead;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FixAlignment() override;

private:
    void CreateActions();
    void CreateLayout();
    void ReloadList();
    void AddRow(const TPlanListItemDetails &row);
    void UpdateRowTexts(int row);
    void ApplyRowLook(int row);
    void UpdateStatus();
    void UpdateActions();
    void OpenAtSegment(const TActiveReadingSegment *segment);
    TActiveReadingSegment FocusedRowSegment() const;
    void ShowFocusedReading();
    void ReadingCheckChanged(QTreeWidgetItem *item, int column);
    void CalendarSelectionChanged();
    void UpdateCursor(const QPoint &viewportPos);
    void BalloonTimerFired();
    void HideBalloon();
    // Runs a modal window of the schedule with this window closed meanwhile.
    void RunWithWindowClosed(void (*run)());
    void SaveFormState();

    bool FInitialized = false;
    bool FStateRestored = false;
    TReadingPlanDate FLastDateLoaded = 0;
    std::vector<TPlanListItemDetails> FPlanListDetails;
    // A check box changed between the press and the click of the mouse: the click was on the box.
    bool FCheckToggledByClick = false;
    // The rows are being built.
    bool FLoading = false;
};

// The daily reading window of the program; null until it is made.
extern TFormReadingSchedule *FormReadingSchedule;
