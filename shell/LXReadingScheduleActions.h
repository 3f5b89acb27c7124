// The main window's side of the reading schedule, the devotionals and the passage tools: their actions, the schedule
// button's status icon and hint with its timer, the scheduled reading the Bible panel shows, marking readings done,
// the schedule file at start-up and what the user is told when it cannot be saved.
#pragma once

#include "contracts/ActiveReadingSegment.h"
#include "readingplans/ReadingSchedule.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAction;
class TDlgDevotionPick;
class TFormReadingSchedule;
class TMain;

// The icons of the schedule button (global icon set) and its hint, by status.
int ScheduleStatusImageIndex(TReadingScheduleStatus status);
QString ScheduleStatusHint(TReadingScheduleStatus status);

// A child of the main window, made with it (its actions exist before the menus are built). It owns the schedule's
// save-failure handler and the held schedule file from the start-up until it is destroyed. Main thread only.
class TLXReadingScheduleActions : public QObject
{
    Q_OBJECT

public:
    explicit TLXReadingScheduleActions(TMain &main);
    ~TLXReadingScheduleActions() override;

    // The start-up's schedule file in the data-file folder; the message for the user, empty when all went well.
    QString OpenScheduleFile();

    // --- ILXMain's schedule members
    void UpdateScheduleStatus();
    const TActiveReadingSegment &ActiveSegment() const { return FActiveSegment; }
    void SetActiveSegment(const TActiveReadingSegment &value);
    void UpdateActiveSegment(const TActiveReadingSegment &value);
    void ClearReadFromSchedule();
    void MarkScheduleItemRead(const TActiveReadingSegment &readingSegment);

    // The schedule's OnSaveFailure.
    void ScheduleSaveFailed(TReadingSchedule &schedule);
    // A save failed without leaving a whole new file beside the old one: the schedule goes to the desktop.
    void RescueUnsavedSchedule(TReadingSchedule &schedule, const QString &folder);

    // The devotional reading of a day (month 1-12, day 1-31), morning or evening.
    void OpenDevotional(int month, int day, bool morning);
    // The day picker; made on first use.
    TDlgDevotionPick *DevotionPick();

    // The daily reading window (the program block's, else one made here on first use).
    TFormReadingSchedule *ScheduleWindow();
    // The one-shot status timer, for tests.
    QTimer &StatusTimer() { return FStatusTimer; }

private:
    void CreateActions();
    QAction *NewAction(const char *name, const QString &caption, const QString &hint);
    void DesignReadingPlan();
    void ManageSchedule();
    void OpenTodaysDevotional(bool morning);
    void PickDevotional();
    void OpenWordTrees();
    void OpenPassageCloud();
    void OpenPassageStats();
    void GoToSegmentStart(const TActiveReadingSegment &value);
    bool BibleShowsChapterOf(int verse) const;
    void ShowMessage(const QString &text);

    TMain &FMain;
    TActiveReadingSegment FActiveSegment;
    QTimer FStatusTimer;
    QAction *FScheduleAction = nullptr;
    TDlgDevotionPick *FDevotionPick = nullptr;
    // The daily reading window made here when the program block made none.
    QPointer<TFormReadingSchedule> FOwnScheduleWindow;
};
