// The dialog "Reschedule Plan": a new first or last day for a plan, or the move that ends being behind on it.
#pragma once

#include "readingplans/ReadingPlanDates.h"
#include "uikit/ovDlgBase.h"

#include <cstdint>

class QDateEdit;
class QLabel;
class QRadioButton;
class TReadingPlan;

// Main thread only.
class TFormRescheduleReadingPlan : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormRescheduleReadingPlan(QWidget *owner = nullptr);

    // The plan's day count; the pickers keep first and last day this far apart.
    int32_t DayCount = 0;

    // Fills the dialog from the plan: DayCount, the title, the current dates, the pickers and the automatic choice.
    void Init(const TReadingPlan &plan);
    // After OK: the plan starts on the chosen first day, or moves forward by the days behind, and is enabled.
    void ApplyTo(TReadingPlan &plan) const;

    QLabel *LabelPlanTitle;
    QLabel *LabelCurrentStart;
    QLabel *LabelCurrentEnd;
    QLabel *LabelDayCount;
    QRadioButton *RadioChooseDates;
    QRadioButton *RadioAutoReschedule;
    QLabel *LabelFirstDay;
    QLabel *LabelLastDay;
    QDateEdit *DateFirstDay;
    QDateEdit *DateLastDay;
    QLabel *LabelAutoInfo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateControls();
    void FirstDayChanged();
    void LastDayChanged();

    bool FAutoAvailable = false;
    TReadingPlanDate FAutoStartDate = 0;
};
