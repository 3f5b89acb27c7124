// The plan designer "Create a Reading Plan": a wizard that adds the stock one-year plan, a plan made from a template
// (the user's or one read from a file), or a custom design of Scripture segments spread over calendar days or a daily
// reading time, to the schedule; a custom design is kept as a template too.
#pragma once

#include "readingplans/ReadingPlan.h"
#include "uikit/ovDlgBase.h"

#include <memory>
#include <utility>
#include <vector>

class IlxPassageSelector;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class TFrameReadingPlanDetails;

enum TPlanState { psNone, psStandardBibleYear, psDesign, psCustom };

// Its passage field comes from PassageControlFactories(). Saves ReadingSchedule (a failed save goes to its
// OnSaveFailure). Main thread only.
class TFormReadingPlanDesigner : public TovDlg_Base
{
    Q_OBJECT

public:
    enum TPage { pgChoose, pgTime, pgScripture, pgPreview, pgSave };

    // Minutes a day by track-bar position.
    static constexpr int MinutesPerDay[] = {5, 10, 15, 20, 30, 45, 60, 90, 120};
    static constexpr double CalendarFlexPercent = 0.24;

    explicit TFormReadingPlanDesigner(QWidget *owner = nullptr);
    ~TFormReadingPlanDesigner() override;

    bool Designing() const { return FPlanState == psDesign; }
    TPlanState PlanState() const { return FPlanState; }
    TPage Page() const;
    // The working plan: built before the preview, saved at the end; exists while the dialog shows.
    TReadingPlan *TemplatePlan() const { return FTemplatePlan.get(); }
    const TReadingPlanDesignSegments &PlanSegments() const { return FPlanSegments; }
    // The segment's line in the segment list.
    static QString SegmentText(const TReadingPlanDesignSegment &segment);

    // --- the bottom row and the pages
    QStackedWidget *PageControl;
    QPushButton *ButtonTemplate;
    QPushButton *ButtonPrev;
    QPushButton *ButtonNext;
    // First page.
    QRadioButton *RadioStandardPlan;
    QRadioButton *RadioTemplatePlan;
    QRadioButton *RadioDesignPlan;
    QLabel *LabelTemplateDescription;
    QComboBox *ComboTemplates;
    // Time page.
    QRadioButton *RadioDailyTime;
    QRadioButton *RadioCalendarDays;
    QSlider *TrackBarMinutes;
    QLabel *LabelMinutes;
    QLabel *LabelFirstDay;
    QLabel *LabelLastDay;
    QDateEdit *DateFirstDay;
    QDateEdit *DateLastDay;
    QLabel *LabelDayCount;
    QPushButton *ButtonPresetLength;
    // Scripture page.
    IlxPassageSelector *PassageSelector;
    QComboBox *ComboRepeat;
    QPushButton *ButtonAddSegment;
    QListWidget *ListSegments;
    // Preview page.
    QLabel *LabelSummary;
    QWidget *PanelWarning;
    QLabel *LabelWarning;
    TFrameReadingPlanDetails *FramePreview;
    // Save page.
    QLineEdit *EditTitle;
    QLabel *LabelScheduleInfo;
    QDateEdit *DatePlanFirst;
    QDateEdit *DatePlanLast;
    QWidget *PanelBehindNote;
    QLabel *LabelSavedNote;

    QAction *ActionNext;
    QAction *ActionPrev;
    QAction *ActionAddSegment;
    QAction *ActionSegmentDelete;
    QAction *ActionSegmentUp;
    QAction *ActionSegmentDown;
    QAction *ActionSaveLoadTemplate;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *CreatePage(const QString &heading);
    void CreateActions();
    void CreateChoosePage();
    void CreateTimePage();
    void CreateScripturePage();
    void CreatePreviewPage();
    void CreateSavePage();
    void CreateBottomRow();

    void ResetForShow();
    void SetPage(TPage page);
    void Next();
    void Prev();
    void UpdateActions();
    void UpdateTemplateButton();
    // Builds the working plan for the plan kind; a failure shows "Error. " and the message and gives False.
    bool BuildWorkingPlan();
    void BuildPlan();
    void FillPreview();
    void PrepareSavePage();
    void SavePlan();
    void RefreshTemplateList();
    void ImportTemplate();
    void ExportTemplate();
    void AddSegment();
    void MoveSegment(int offset);
    void RefreshSegmentList(int selectedRow);
    int SelectedSegment() const;
    void UpdateTimeControls();
    void UpdateDayCount();
    void TimeFirstDayChanged();
    void TimeLastDayChanged();
    void PlanFirstDayChanged();
    void PlanLastDayChanged();
    void UpdateBehindNote();

    TPlanState FPlanState = psNone;
    TReadingPlanDesignSegments FPlanSegments;
    std::unique_ptr<TReadingPlan> FTemplatePlan;
    bool FPlanScheduleChosen = false;
    // The working plan holds a template read from a file.
    bool FImported = false;
    // The plans behind the entries of ComboTemplates, in entry order (none for the "no custom plans" entry).
    std::vector<TReadingPlan *> FTemplateEntries;
};

// Shows the designer modally and, unless it was cancelled, sorts the schedule. Returns the modal result.
int ShowReadingPlanDesigner();
