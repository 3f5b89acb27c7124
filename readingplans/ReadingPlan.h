// A reading plan: a numbered sequence of days, each a short list of Bible passages with a read mark each. A plan with
// a start date is scheduled (day 0 falls on the start date); one without is a template. Also the design segments
// the builders take and the plan stream.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "readingplans/ReadingPlanDates.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <vector>

class TLXBibleModule;
class TPlanStreamReader;
class TPlanStreamWriter;

// Read mark of each reading of a day.
using TRangesCompleted = std::vector<bool>;

// One day: its readings in reading order, each one verse range, and a read mark per reading (always as many).
struct TReadingPlanDay
{
    TVerseRangeList Ranges;
    TRangesCompleted Completed;
};

// One segment of a designed plan: a passage and how many times (1 to 4) it is read through over the plan.
struct TReadingPlanDesignSegment
{
    TVerseRangeList VRL;
    int32_t TimesToRead = 1;
};
using TReadingPlanDesignSegments = std::vector<TReadingPlanDesignSegment>;

enum TStockReadingPlan { srpBibleInAYearOTandNT };

// The title of a new plan.
inline constexpr char16_t UntitledReadingPlanTitle[] = u"Untitled Reading Plan";

// Used on the main thread only. A day index outside 0..DayCount-1 raises "Invalid day index", a reading index
// outside the day's readings "Invalid reading index".
class TReadingPlan
{
public:
    // Start date 0, title "Untitled Reading Plan", no days, a new GUID.
    TReadingPlan();
    TReadingPlan(const TReadingPlan &) = delete;
    TReadingPlan &operator=(const TReadingPlan &) = delete;

    // --- whole plan
    // Empties title, description and days and sets the start date to 0; GUID and Disabled stay.
    void Clear();
    // Copies title, description and days from source (nothing when source is this plan). With sourceAsTemplate every
    // read mark of the copy is False and the start date stays; otherwise the start date is copied too. GUID and
    // Disabled are never copied.
    void Assign(const TReadingPlan &source, bool sourceAsTemplate);
    // Start date 0 and every reading unread.
    void MakeTemplate();
    void NewGUID();

    // --- the plan stream
    void SaveToStream(TPlanStreamWriter &writer) const;
    // Reads one plan stream from the reader's position and leaves it just behind the end mark. On success the plan
    // holds what was read (GUID included, Disabled unchanged); a failure leaves the plan as it was and raises
    // "Invalid plan stream" (magic, end mark, a negative count, an odd string length, a verse outside 1..31,102, a
    // start date other than 0 outside 1900..9999), "Invalid plan stream (0 days)", a GUID conversion error or
    // EReadError ("Stream read error": the stream ends early, or a count needs more bytes than are left).
    void LoadFromStream(TPlanStreamReader &reader);
    // "File does not exist" for a missing file. A name ending in ".txt" (any case) is read as day-list text with
    // ReferenceBible (LoadFromDayList); any other file as one plan stream from its start.
    void LoadFromFile(const QString &fileName);
    // A name ending in ".txt" (any case) gets the day-list text (SaveTemplateTextFile), any other one plan stream.
    // The file is replaced atomically.
    void SaveToFile(const QString &fileName, const TLXBibleModule &workBible) const;

    // --- builders (ReadingPlanBuilders.cpp); each replaces the day list, new days all unread
    // The stock one-year plan. Raises "Invalid stock reading plan" for another value.
    void InitFromStockPlan(TStockReadingPlan stockPlan);
    // Spreads the segments over daysForPlan days by reading time; flexPercent is a fraction (0.24 is 24 %) of a
    // day's share by which a day may end early or late to end at a chapter or paragraph. Refuses daysForPlan below
    // 1, a segment without verses, a verse outside 1..31,102 and TimesToRead outside 1..4 with a message. An empty
    // segment list gives no days.
    void InitByDayCount(const TReadingPlanDesignSegments &segments, int32_t daysForPlan, double flexPercent);
    // The same with as many days as the whole reading time needs at minutesPerDay (rounded up), flexibility 0.12.
    // Refuses minutesPerDay below 1 with a message.
    void InitByDailyAllotment(const TReadingPlanDesignSegments &segments, int32_t minutesPerDay);
    // One day per element, each split at chapter ends against workBible.
    void InitByDayReadings(const std::vector<TVerseRangeList> &dailyReadings, const TLXBibleModule &workBible);
    // One day per line holding a reference (ReadingPlanDayList.cpp); gives the plan a new GUID and the description
    // "Imported from text file.". Lines with text but no reference raise one exception listing "No verses
    // recognized on line %d" (1-based) for at most six of them, then "Too many errors."; a text without any day
    // raises "No daily readings recognized in text file.".
    void LoadFromDayList(const QStringList &days, const TLXBibleModule &workBible);
    // One line per day: the day's readings as readable references of workBible (ReadingPlanDayList.cpp).
    void SaveTemplateTextFile(const QString &fileName, const TLXBibleModule &workBible) const;

    // --- printing (ReadingPlanPrinting.cpp): the plan as HTML handed to the main window's printing
    void PrintPlan(bool asTemplate) const;

    // --- properties
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    const QString &OriginalDescription() const { return FOriginalDescription; }
    void SetOriginalDescription(const QString &value) { FOriginalDescription = value; }
    bool Disabled() const { return FDisabled; }
    void SetDisabled(bool value) { FDisabled = value; }
    const QUuid &GUID() const { return FPlanGUID; }
    TReadingPlanDate StartDate() const { return FStartDate; }
    void SetStartDate(TReadingPlanDate value) { FStartDate = value; }
    bool ValidStartDate() const { return FStartDate != 0; }
    bool ValidPlan() const { return ValidStartDate() && !FPlanDays.empty(); }
    // StartDate + DayCount - 1 for a valid plan, else 0.
    TReadingPlanDate EndDate() const;
    // Sets the start date so that the plan ends on value; "Can't set end date with no days defined in plan" without
    // days.
    void SetEndDate(TReadingPlanDate value);

    // --- days
    int32_t DayCount() const { return static_cast<int32_t>(FPlanDays.size()); }
    int32_t DayReadingCount(int32_t dayIndex) const;
    TVerseRangeList DayReadings(int32_t dayIndex) const;
    bool DayReadingComplete(int32_t dayIndex, int32_t readingIndex) const;
    void SetDayReadingComplete(int32_t dayIndex, int32_t readingIndex, bool value);
    // Every reading read (True for a day without readings); the setter marks every reading of the day.
    bool DayIsCompleted(int32_t dayIndex) const;
    void SetDayIsCompleted(int32_t dayIndex, bool value);
    // Not completed, and at least one reading read.
    bool DayIsPartiallyCompleted(int32_t dayIndex) const;
    // Estimated reading times in milliseconds (ReadingPlanTimes.h).
    int64_t DayReadingTime(int32_t dayIndex, int32_t readingIndex) const;
    int64_t DayReadingTimeTotal(int32_t dayIndex) const;
    int64_t DayUnreadReadingTimeTotal(int32_t dayIndex) const;

    // --- dates
    // StartDate + dayIndex for a valid plan, else 0.
    TReadingPlanDate DayDate(int32_t dayIndex) const;
    // The day index of a date within a valid plan, else -1.
    int32_t DateDay(TReadingPlanDate date) const;
    bool DateInPlan(TReadingPlanDate date) const { return DateDay(date) != -1; }

    // --- progress
    bool NoDaysCompleted() const;
    // True for a plan without days.
    bool AllDaysCompleted() const;
    // The first day not completed; DayCount when all are.
    int32_t FirstUnreadPlanDay() const;
    // The first day after fromDayIndex (-1 starts at day 0) that is not completed, else -1. "Invalid day index" for
    // fromDayIndex below -1 or at or past DayCount.
    int32_t NextUnreadPlanDay(int32_t fromDayIndex) const;
    // The last day before fromDayIndex (DayCount starts at the last day) that is not completed, else -1. "Invalid
    // day index" for fromDayIndex below 0 or past DayCount.
    int32_t PrevUnreadPlanDay(int32_t fromDayIndex) const;
    // Days from the first unread day's date to today when that date is earlier; 0 otherwise, for a completed plan
    // and for a plan that is not valid.
    int32_t DaysBehindToday() const;
    // True when the plan is behind: the new start and end dates move it forward by the days behind, so that its
    // first unread day falls on today. Otherwise False with the current dates.
    bool GetAutoRescheduleInfo(TReadingPlanDate &newStartDate, TReadingPlanDate &newEndDate, int32_t &daysBehind) const;
    // The mean of the days' reading times in whole minutes (halves to even); 0 without days.
    int64_t GetAverageDailyReadingTimeMinutes() const;
    // The mean number of verses a day (every range counted, repeats too), rounded halves to even; 0 without days.
    int64_t GetAverageDailyVerseCount() const;
    // The runs of verses that some reading covers, ascending; a run may cross chapter and book ends.
    TVerseRangeList GetPlanCoverage() const;
    bool PlanCoversFullBible() const;

private:
    const TReadingPlanDay &Day(int32_t dayIndex) const;
    TReadingPlanDay &Day(int32_t dayIndex);
    // A new unread day of the ranges split at chapter ends against bible.
    static TReadingPlanDay MakeDay(const TVerseRangeList &ranges, const TLXBibleModule &bible);

    TReadingPlanDate FStartDate = 0;
    std::vector<TReadingPlanDay> FPlanDays;
    QString FTitle;
    QString FOriginalDescription;
    QUuid FPlanGUID;
    bool FDisabled = false;
};

// The magic text that starts every plan stream.
inline constexpr char16_t ReadingPlanStreamMagic[] = u"Lectrix Reading Plan 7.1-a";
