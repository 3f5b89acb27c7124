// The reading schedule: the one store of the user's scheduled plans and templates, the date questions of the daily
// reading window, the schedule stream and the schedule file "Schedule.lx7schedule".
#pragma once

#include "platform/LXAtomicFile.h"
#include "readingplans/ReadingPlan.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Where the user stands: behind (the earliest unread scheduled reading is before today), none (no plans, or nothing
// unread in an enabled plan), unread today, or current (ahead).
enum TReadingScheduleStatus { rssBehind, rssNone, rssUnreadToday, rssCurrent };

using TReadingPlanList = std::vector<std::unique_ptr<TReadingPlan>>;

// Main thread only. "Enabled" plans are those not Disabled; dates compare as whole days.
//
// The file is held with an exclusive flock from the first load or save while the program runs. A save writes the
// whole stream to a new file beside it (GUID + "_new-Schedule.lx7schedule", locked and synced), renames it over the
// old one and syncs the folder, so a crash or a full disk leaves the old file whole; the new file's descriptor, still
// locked, is kept as the held file.
class TReadingSchedule
{
public:
    TReadingSchedule() = default;
    TReadingSchedule(const TReadingSchedule &) = delete;
    TReadingSchedule &operator=(const TReadingSchedule &) = delete;

    // --- the lists
    // Removes every plan and template.
    void Clear();
    // A new plan appended to the plans; with a template it gets the template's title, description and days, all
    // unread (its own GUID, start date 0 until the caller sets it).
    TReadingPlan *NewPlan(const TReadingPlan *templatePlan = nullptr);
    // A new plan with copyTemplate's title, description and unread days, in no list: the caller appends it to
    // Templates().
    std::unique_ptr<TReadingPlan> NewTemplate(const TReadingPlan &copyTemplate) const;
    // Removes the plan from the plans, else from the templates, and frees it; False when it is in neither.
    bool DeletePlanOrTemplate(const TReadingPlan *readingPlan);
    // Plans by start date, then more days first, then title (a-z folded to A-Z, code unit by code unit); templates
    // by title.
    void DefaultSort();
    // "Invalid plan index" outside 0..PlanCount-1.
    TReadingPlan *Plan(int index) const;
    int PlanCount() const { return static_cast<int>(FPlans.size()); }
    TReadingPlanList &Templates() { return FTemplates; }
    const TReadingPlanList &Templates() const { return FTemplates; }
    // The first plan (not template) with the GUID, else null.
    TReadingPlan *GetPlanByGUID(const QUuid &guid) const;
    bool ContainsTemplate(const QUuid &guid) const;
    int DisabledPlanCount() const;

    // --- dates
    // Some enabled plan has the date in plan.
    bool DateHasPlan(TReadingPlanDate date) const;
    // Some enabled plan has the date in plan and that day is not completed.
    bool DateHasUnread(TReadingPlanDate date) const;
    // False without plans; else some day from firstDay to lastDay has a plan (only firstDay when lastDay is
    // earlier).
    bool GetScheduleInDateRange(TReadingPlanDate firstDay, TReadingPlanDate lastDay) const;
    // The earliest date of a first unread day among the enabled valid plans; 0 when none.
    TReadingPlanDate FirstUnreadDate() const;
    // The earliest unread day after fromDate, the latest before it; 0 when none.
    TReadingPlanDate NextUnreadDate(TReadingPlanDate fromDate) const;
    TReadingPlanDate PrevUnreadDate(TReadingPlanDate fromDate) const;
    TReadingScheduleStatus Status() const;

    // --- the schedule stream
    void SaveToStream(TPlanStreamWriter &writer) const;
    // Reads the whole schedule stream and, on success, replaces the lists with what it read (sorted). A failure
    // leaves the schedule as it was and raises "Invalid schedule data stream" (magic, end mark, a negative count or
    // an odd string length), "... (Int32)", "... (Int64)" or "... (Byte)" for the version words and the marker, the
    // two messages of the disabled-plans list, a plan stream's message or EReadError.
    void LoadFromStream(TPlanStreamReader &reader);
    // The whole stream in memory.
    QByteArray StreamImage() const;

    // --- the file (ReadingScheduleFile.cpp)
    const QString &FileName() const { return FFileName; }
    // Another name closes the held file.
    void SetFileName(const QString &value);
    const QString &BackupFileName() const { return FBackupFileName; }
    // Why the last save failed, for OnSaveFailure; empty after a save that went well.
    const QString &SaveError() const { return FSaveError; }
    // Called with the schedule instead of raising when a save fails; a failure propagates while it is unset.
    std::function<void(TReadingSchedule &)> OnSaveFailure;
    bool FileOpen() const { return FFileHandle.IsOpen(); }
    // Opens and locks the file unless one is held; nothing when it does not exist. Raises "No file name
    // specified." without a name, "Folder \"%s\" does not exist and cannot be created." when its folder is missing
    // and cannot be made, "The schedule file %s is in use by another program." when another holds it, and EOSError
    // when it cannot be opened.
    void SetFileHandle();
    void CloseFile();
    // Replaces the schedule with the file's (SetFileHandle first); a missing file gives an empty schedule. A damaged
    // file raises the stream's message and leaves the schedule as it was; the file is then not written to until it
    // has been set aside (SetAsideRejectedFile, or the next save does it first).
    void LoadFromFile();
    // Sets the file the last load rejected aside (FileName + ".corrupt", numbered so an older one stays) and returns
    // the new name; empty when there was nothing to set aside. Raises EOSError when the rename fails.
    QString SetAsideRejectedFile();
    // Takes the file other holds (its name and lock) together with other's plans and templates; other is left without
    // a file and empty. For a move of the file: other loads the new file first (LoadFromFile), so a file that cannot
    // be read leaves this schedule as it was. Never raises.
    void TakeFileAndSchedule(TReadingSchedule &other);
    // Takes fileName, already held (locked) through handle and holding this schedule's stream, as the file; the file
    // held before is closed. Never raises.
    void TakeFile(const QString &fileName, TLXFileHandle handle);
    // Writes the whole schedule. A failure goes to OnSaveFailure when it is set, else to the caller; the file and the
    // schedule in memory stay as they were. BackupFileName names the whole new file only after a failed rename, and
    // is empty otherwise.
    void SaveToFile();

    // --- rescheduling and printing
    // When the status is behind, asks (Yes, No; the question over the window owner) whether to move the enabled plans
    // that are behind so that their first unread day is today; True when they were moved. Does not save.
    bool AutoReschedule(QWidget *owner);
    // The readings of every day from firstDay to lastDay, handed to the main window's printing
    // (ReadingPlanPrinting.cpp); nothing when no day of the range has readings.
    void PrintSchedule(TReadingPlanDate firstDay, TReadingPlanDate lastDay) const;

private:
    void WriteFile(const QByteArray &image);

    TReadingPlanList FPlans;
    TReadingPlanList FTemplates;
    QString FFileName;
    QString FBackupFileName;
    QString FSaveError;
    TLXFileHandle FFileHandle;
    // The last load rejected the file that is still under FFileName.
    bool FRejectedFile = false;
};

// The schedule of the program: empty until the main window gives it its file at start-up; lives until the program
// ends.
extern TReadingSchedule ReadingSchedule;

// The name of the schedule file in the folder of the setting HighlightPath.
inline constexpr char ScheduleFileName[] = "Schedule.lx7schedule";

// The start-up of the schedule file in folder (ending with a separator): FileName is set; when the file exists its
// read-only attribute is removed, it is opened and locked and loaded. Returns the message for the user, empty when
// all went well: when the file cannot be opened (FileName is then emptied and the schedule cleared, so nothing is
// saved), or when it is damaged (the schedule is cleared and the file set aside under a name the message gives).
QString OpenReadingScheduleFile(TReadingSchedule &schedule, const QString &folder);
