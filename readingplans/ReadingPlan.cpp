// The reading plan: days, read marks, dates, progress, coverage, the plan stream and plan files.
#include "readingplans/ReadingPlan.h"

#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "platform/LXAtomicFile.h"
#include "platform/SysUtils.h"
#include "readingplans/ReadingPlanDayList.h"
#include "readingplans/ReadingPlanStream.h"
#include "readingplans/ReadingPlanTimes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString InvalidPlanStream = QStringLiteral("Invalid plan stream");

// The bytes of one reading in the stream: two verse numbers and the read mark.
constexpr int64_t ReadingRecordSize = 9;

// Decides the format by file name for both LoadFromFile and SaveToFile, so a plan saved under a
// name is read back by the matching route. The content is not examined.
bool IsDayListFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// Text that does not parse as a GUID raises EConvertError with the text in it, unlike the other
// format errors here, which raise InvalidPlanStream.
QUuid ReadGUID(TPlanStreamReader &reader)
{
    const QString text = reader.ReadString(InvalidPlanStream);
    QUuid guid;
    if (!TryStringToGUID(text, guid))
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return guid;
}

// Both bounds are inclusive: 1 and BibleVerseCount pass, 0 and BibleVerseCount + 1 raise.
int32_t ReadVerse(TPlanStreamReader &reader)
{
    const int32_t verse = reader.ReadInt32();
    if (verse < 1 || verse > BibleVerseCount)
        throw Exception(InvalidPlanStream);
    return verse;
}

TReadingPlanDay ReadDay(TPlanStreamReader &reader)
{
    const int32_t ranges = reader.ReadInt32();
    if (ranges < 0)
        throw Exception(InvalidPlanStream);
    // Must come before the reserves, so that a damaged count fails here rather than asking for a
    // huge allocation. The product is taken in 64 bits: a count of 300,000,000 needs 2,700,000,000
    // bytes, which no longer fits 32 bits.
    reader.Need(int64_t{ranges} * ReadingRecordSize);
    TReadingPlanDay day;
    day.Ranges.reserve(static_cast<size_t>(ranges));
    day.Completed.reserve(static_cast<size_t>(ranges));
    for (int32_t r = 0; r < ranges; ++r) {
        const int32_t first = ReadVerse(reader);
        const int32_t last = ReadVerse(reader);
        day.Ranges.push_back({first, last});
        // SaveToStream writes 1 for read and 2 for unread. A byte other than 1 loads as unread and
        // raises nothing.
        day.Completed.push_back(reader.ReadByte() == 1);
    }
    return day;
}

} // namespace

TReadingPlan::TReadingPlan() : FTitle(QString::fromUtf16(UntitledReadingPlanTitle)), FPlanGUID(QUuid::createUuid())
{
}

void TReadingPlan::Clear()
{
    FTitle.clear();
    FOriginalDescription.clear();
    FPlanDays.clear();
    FStartDate = 0;
}

void TReadingPlan::Assign(const TReadingPlan &source, bool sourceAsTemplate)
{
    // Without this return, assigning a plan to itself as a template would wipe its own read marks.
    if (&source == this)
        return;
    FTitle = source.FTitle;
    FOriginalDescription = source.FOriginalDescription;
    FPlanDays = source.FPlanDays;
    if (sourceAsTemplate) {
        // The marks are overwritten in place, not removed, so each day still has as many marks as
        // ranges.
        for (TReadingPlanDay &day : FPlanDays)
            std::fill(day.Completed.begin(), day.Completed.end(), false);
    } else {
        FStartDate = source.FStartDate;
    }
}

void TReadingPlan::MakeTemplate()
{
    FStartDate = 0;
    for (TReadingPlanDay &day : FPlanDays)
        std::fill(day.Completed.begin(), day.Completed.end(), false);
}

void TReadingPlan::NewGUID()
{
    FPlanGUID = QUuid::createUuid();
}

// The order and width of the fields are the file format: LoadFromStream reads them back in the
// same sequence, so a change here needs the same change there and in ReadDay.
void TReadingPlan::SaveToStream(TPlanStreamWriter &writer) const
{
    writer.WriteString(QString::fromUtf16(ReadingPlanStreamMagic));
    writer.WriteString(GUIDToString(FPlanGUID));
    writer.WriteString(FTitle);
    writer.WriteString(FOriginalDescription);
    writer.WriteInt32(FStartDate);
    writer.WriteInt32(DayCount());
    int64_t readings = 0;
    for (const TReadingPlanDay &day : FPlanDays)
        readings += static_cast<int64_t>(day.Ranges.size());
    // Room for what is still to be written: 4 bytes per day for its reading count, 9 per reading
    // (two verse numbers and the mark) and 8 for the end mark. For 365 days with 1,460 readings
    // that is 1,460 + 13,140 + 8 = 14,608 bytes.
    writer.Reserve(4 * int64_t{DayCount()} + 9 * readings + 8);
    for (const TReadingPlanDay &day : FPlanDays) {
        writer.WriteInt32(static_cast<int32_t>(day.Ranges.size()));
        for (size_t r = 0; r < day.Ranges.size(); ++r) {
            writer.WriteInt32(day.Ranges[r].First);
            writer.WriteInt32(day.Ranges[r].Last);
            writer.WriteByte(day.Completed[r] ? 1 : 2);
        }
    }
    writer.WriteInt64(PlanStreamEndMark);
}

// Parses into local variables and touches the members after the last check, which is what keeps
// the plan unchanged when a read or a check raises.
void TReadingPlan::LoadFromStream(TPlanStreamReader &reader)
{
    if (reader.ReadString(InvalidPlanStream) != QString::fromUtf16(ReadingPlanStreamMagic))
        throw Exception(InvalidPlanStream);
    const QUuid guid = ReadGUID(reader);
    QString title = reader.ReadString(InvalidPlanStream);
    QString description = reader.ReadString(InvalidPlanStream);
    const int32_t startDate = reader.ReadInt32();
    // 0 is let through because it marks a template; other values must lie within the supported
    // dates.
    if (startDate != 0 && (startDate < MinReadingPlanDate || startDate > MaxReadingPlanDate))
        throw Exception(InvalidPlanStream);
    const int32_t dayCount = reader.ReadInt32();
    if (dayCount < 0)
        throw Exception(InvalidPlanStream);
    // Every day holds at least its reading count.
    reader.Need(int64_t{dayCount} * 4);
    std::vector<TReadingPlanDay> days;
    days.reserve(static_cast<size_t>(dayCount));
    for (int32_t d = 0; d < dayCount; ++d)
        days.push_back(ReadDay(reader));
    // Checked before the test for no days, so a stream with a day count of 0 must still be well
    // formed to get the "(0 days)" message.
    if (reader.ReadInt64() != PlanStreamEndMark)
        throw Exception(InvalidPlanStream);
    if (days.empty())
        throw Exception(QStringLiteral("Invalid plan stream (0 days)"));
    // Nothing from here on reads or validates, so the members change together. A step that can
    // raise belongs above this line.
    FPlanGUID = guid;
    FTitle = std::move(title);
    FOriginalDescription = std::move(description);
    FStartDate = startDate;
    FPlanDays = std::move(days);
}

void TReadingPlan::LoadFromFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("File does not exist"));
    if (IsDayListFile(fileName)) {
        // Day-list text holds readable references that need a Bible to be recognized; the plan
        // stream stores verse numbers and loads without one.
        if (ReferenceBible == nullptr)
            throw Exception(QStringLiteral("No Bible is available to recognize the references."));
        LoadFromDayList(ReadDayListTextFile(fileName), *ReferenceBible);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(fileName + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    // Loading stops just behind the end mark, so bytes after it in the file are not looked at.
    TPlanStreamReader reader(bytes);
    LoadFromStream(reader);
}

void TReadingPlan::SaveToFile(const QString &fileName, const TLXBibleModule &workBible) const
{
    if (IsDayListFile(fileName)) {
        SaveTemplateTextFile(fileName, workBible);
        return;
    }
    // The whole stream is built in memory first, so a failure while building it happens before the
    // file is touched. workBible plays no part in this format.
    TPlanStreamWriter writer;
    SaveToStream(writer);
    TLXAtomicFile::WriteFile(fileName, writer.Bytes());
}

TReadingPlanDate TReadingPlan::EndDate() const
{
    // Both ends count as plan days, hence the minus 1: a start date of 45000 with 365 days ends on
    // 45364.
    return ValidPlan() ? FStartDate + DayCount() - 1 : 0;
}

void TReadingPlan::SetEndDate(TReadingPlanDate value)
{
    if (FPlanDays.empty())
        throw Exception(QStringLiteral("Can't set end date with no days defined in plan"));
    // The reverse of EndDate: an end date of 45364 with 365 days gives 45000. Only the start date
    // moves; days and read marks stay.
    FStartDate = value - DayCount() + 1;
}

// The one bounds check for day indexes that the per-day methods rely on; go through it rather than
// indexing FPlanDays directly.
const TReadingPlanDay &TReadingPlan::Day(int32_t dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= DayCount())
        throw Exception(QStringLiteral("Invalid day index"));
    return FPlanDays[static_cast<size_t>(dayIndex)];
}

TReadingPlanDay &TReadingPlan::Day(int32_t dayIndex)
{
    // Reuses the check of the const overload. Casting const away is valid because this overload is
    // called on a plan that is not const.
    return const_cast<TReadingPlanDay &>(std::as_const(*this).Day(dayIndex));
}

TReadingPlanDay TReadingPlan::MakeDay(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    TReadingPlanDay day;
    day.Ranges = SplitVerseRangesByChapter(ranges, bible);
    // Sized from the split ranges, not from the ranges passed in, because splitting can add
    // readings. With 31 verses in the first chapter, the single range 1 to 34 becomes 1 to 31 and
    // 32 to 34 and needs two marks.
    day.Completed.assign(day.Ranges.size(), false);
    return day;
}

int32_t TReadingPlan::DayReadingCount(int32_t dayIndex) const
{
    return static_cast<int32_t>(Day(dayIndex).Ranges.size());
}

TVerseRangeList TReadingPlan::DayReadings(int32_t dayIndex) const
{
    return Day(dayIndex).Ranges;
}

namespace {

// Tests against Ranges, yet callers also index Completed after it; that holds as long as both have
// the same length. In a day without readings each index raises.
void CheckReading(const TReadingPlanDay &day, int32_t readingIndex)
{
    if (readingIndex < 0 || static_cast<size_t>(readingIndex) >= day.Ranges.size())
        throw Exception(QStringLiteral("Invalid reading index"));
}

} // namespace

bool TReadingPlan::DayReadingComplete(int32_t dayIndex, int32_t readingIndex) const
{
    const TReadingPlanDay &day = Day(dayIndex);
    CheckReading(day, readingIndex);
    return day.Completed[static_cast<size_t>(readingIndex)];
}

void TReadingPlan::SetDayReadingComplete(int32_t dayIndex, int32_t readingIndex, bool value)
{
    TReadingPlanDay &day = Day(dayIndex);
    CheckReading(day, readingIndex);
    day.Completed[static_cast<size_t>(readingIndex)] = value;
}

bool TReadingPlan::DayIsCompleted(int32_t dayIndex) const
{
    const TRangesCompleted &completed = Day(dayIndex).Completed;
    // all_of is true for an empty list, so the searches for unread days pass over a day without
    // readings.
    return std::all_of(completed.begin(), completed.end(), [](bool read) { return read; });
}

void TReadingPlan::SetDayIsCompleted(int32_t dayIndex, bool value)
{
    TRangesCompleted &completed = Day(dayIndex).Completed;
    std::fill(completed.begin(), completed.end(), value);
}

bool TReadingPlan::DayIsPartiallyCompleted(int32_t dayIndex) const
{
    const TRangesCompleted &completed = Day(dayIndex).Completed;
    // A day without readings counts as completed and so is not partially completed.
    return !DayIsCompleted(dayIndex) && std::any_of(completed.begin(), completed.end(), [](bool read) { return read; });
}

int64_t TReadingPlan::DayReadingTime(int32_t dayIndex, int32_t readingIndex) const
{
    const TReadingPlanDay &day = Day(dayIndex);
    CheckReading(day, readingIndex);
    const TVerseRange &range = day.Ranges[static_cast<size_t>(readingIndex)];
    return PlanVerseRangeReadingTimeMS(range.First, range.Last);
}

int64_t TReadingPlan::DayReadingTimeTotal(int32_t dayIndex) const
{
    return PlanVerseRangeListReadingTimeMS(Day(dayIndex).Ranges);
}

int64_t TReadingPlan::DayUnreadReadingTimeTotal(int32_t dayIndex) const
{
    const TReadingPlanDay &day = Day(dayIndex);
    int64_t total = 0;
    // One index walks ranges and marks side by side, which depends on their equal length.
    for (size_t r = 0; r < day.Ranges.size(); ++r)
        if (!day.Completed[r])
            total += PlanVerseRangeReadingTimeMS(day.Ranges[r].First, day.Ranges[r].Last);
    return total;
}

TReadingPlanDate TReadingPlan::DayDate(int32_t dayIndex) const
{
    // Called for its index check alone: a bad index raises even for a template, where the result
    // would otherwise be 0.
    Day(dayIndex);
    return ValidPlan() ? FStartDate + dayIndex : 0;
}

int32_t TReadingPlan::DateDay(TReadingPlanDate date) const
{
    if (!ValidPlan())
        return -1;
    // The difference is taken in 64 bits so that a far-off date cannot overflow. With start date
    // 45000 and 10 days, 45003 gives 3, while 44999 and 45010 give -1.
    const int64_t index = int64_t{date} - FStartDate;
    return index >= 0 && index < DayCount() ? static_cast<int32_t>(index) : -1;
}

// Stricter than the name: a single reading marked read makes this false, even when its day is not
// completed.
bool TReadingPlan::NoDaysCompleted() const
{
    return std::none_of(FPlanDays.begin(), FPlanDays.end(), [](const TReadingPlanDay &day) {
        return std::any_of(day.Completed.begin(), day.Completed.end(), [](bool read) { return read; });
    });
}

bool TReadingPlan::AllDaysCompleted() const
{
    // FirstUnreadPlanDay returns DayCount when it finds no unread day.
    return FirstUnreadPlanDay() == DayCount();
}

int32_t TReadingPlan::FirstUnreadPlanDay() const
{
    for (int32_t d = 0; d < DayCount(); ++d)
        if (!DayIsCompleted(d))
            return d;
    return DayCount();
}

int32_t TReadingPlan::NextUnreadPlanDay(int32_t fromDayIndex) const
{
    // -1 is accepted even without days and then gives -1, while 0 raises because there is no day 0
    // to start from.
    if (fromDayIndex < -1 || fromDayIndex >= DayCount())
        throw Exception(QStringLiteral("Invalid day index"));
    for (int32_t d = fromDayIndex + 1; d < DayCount(); ++d)
        if (!DayIsCompleted(d))
            return d;
    return -1;
}

int32_t TReadingPlan::PrevUnreadPlanDay(int32_t fromDayIndex) const
{
    // The limits mirror NextUnreadPlanDay: DayCount is allowed so that the search can include the
    // last day. Without days, 0 is accepted and gives -1.
    if (fromDayIndex < 0 || fromDayIndex > DayCount())
        throw Exception(QStringLiteral("Invalid day index"));
    for (int32_t d = fromDayIndex - 1; d >= 0; --d)
        if (!DayIsCompleted(d))
            return d;
    return -1;
}

int32_t TReadingPlan::DaysBehindToday() const
{
    // The completed case must leave here: FirstUnreadPlanDay would return DayCount, and DayDate
    // would raise "Invalid day index" for it.
    if (!ValidPlan() || AllDaysCompleted())
        return 0;
    const TReadingPlanDate firstUnread = DayDate(FirstUnreadPlanDay());
    const TReadingPlanDate today = ReadingPlanToday();
    // If the first unread day falls on 45003 and today is 45007, the plan is 4 days behind. Later
    // days do not matter, even when they are already read.
    return firstUnread < today ? today - firstUnread : 0;
}

bool TReadingPlan::GetAutoRescheduleInfo(TReadingPlanDate &newStartDate, TReadingPlanDate &newEndDate,
                                         int32_t &daysBehind) const
{
    // The three results are set before the early return, so they hold usable values when the
    // answer is False. The plan itself is not changed; applying the new dates is up to the caller.
    daysBehind = DaysBehindToday();
    newStartDate = StartDate();
    newEndDate = EndDate();
    if (daysBehind <= 0)
        return false;
    newStartDate += daysBehind;
    newEndDate += daysBehind;
    return true;
}

int64_t TReadingPlan::GetAverageDailyReadingTimeMinutes() const
{
    if (FPlanDays.empty())
        return 0;
    int64_t total = 0;
    for (int32_t d = 0; d < DayCount(); ++d)
        total += DayReadingTimeTotal(d);
    // Rounded once, after the division, not per day. Two days totalling 300,000 ms average 150,000
    // ms, or 2.5 minutes, which gives 2.
    return Round(static_cast<double>(total) / DayCount() / 60000.0);
}

int64_t TReadingPlan::GetAverageDailyVerseCount() const
{
    if (FPlanDays.empty())
        return 0;
    int64_t verses = 0;
    // A range that ends before it starts holds no verses and is skipped; without the test, 10 to 8
    // would add -1 to the sum.
    for (const TReadingPlanDay &day : FPlanDays)
        for (const TVerseRange &range : day.Ranges)
            if (range.Last >= range.First)
                verses += int64_t{range.Last} - range.First + 1;
    return Round(static_cast<double>(verses) / DayCount());
}

TVerseRangeList TReadingPlan::GetPlanCoverage() const
{
    // Counts of ranges opening at each verse and closing after it, so the work is one pass over the readings and
    // one over the verses, however many readings overlap.
    std::vector<int64_t> opened(BibleVerseCount + 1, 0);
    for (const TReadingPlanDay &day : FPlanDays)
        for (const TVerseRange &range : day.Ranges) {
            // Clamping keeps the indexes below inside the array; a range that is reversed or lies
            // wholly outside the Bible ends up with first > last and is dropped.
            const int32_t first = std::max(range.First, 1);
            const int32_t last = std::min(range.Last, BibleVerseCount);
            if (first > last)
                continue;
            // Slot v - 1 belongs to verse v, so the closing entry at slot last takes effect one
            // verse after the range. Ranges 1 to 5 and 4 to 8 put +1 in slots 0 and 3 and -1 in
            // slots 5 and 8: the running sum is 2 at verses 4 and 5, 1 at verse 8 and 0 at verse
            // 9, giving one run 1 to 8.
            ++opened[static_cast<size_t>(first - 1)];
            --opened[static_cast<size_t>(last)];
        }
    TVerseRangeList runs;
    int64_t open = 0;
    for (int32_t v = 1; v <= BibleVerseCount; ++v) {
        open += opened[static_cast<size_t>(v - 1)];
        if (open == 0)
            continue;
        // Extends the run when the previous verse was covered too, so readings that merely touch,
        // such as 1 to 5 and 6 to 10, form one run.
        if (!runs.empty() && runs.back().Last == v - 1)
            runs.back().Last = v;
        else
            runs.push_back({v, v});
    }
    return runs;
}

bool TReadingPlan::PlanCoversFullBible() const
{
    const TVerseRangeList coverage = GetPlanCoverage();
    // Touching readings are merged in the coverage, so a full Bible is exactly one run, whatever
    // the order or overlap of the readings; one uncovered verse shortens or splits it.
    return coverage.size() == 1 && coverage.front() == TVerseRange{1, BibleVerseCount};
}
