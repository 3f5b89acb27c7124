// The reading schedule's lists, its date questions, the schedule stream and automatic rescheduling.
#include "readingplans/ReadingSchedule.h"

#include "platform/SysUtils.h"
#include "readingplans/ReadingPlanStream.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QGuiApplication>

#include <algorithm>

// Keeps the scheduled plans and the templates in two owning lists, answers date questions by
// scanning the plans, and turns both lists into one stream and back. The date searches skip
// disabled plans and return 0 for no date, a result Status() builds on and AutoReschedule() checks
// before asking anything. Writing leaves out plans without days; reading fills local lists that
// replace the members only once the whole stream has been accepted. Plan pointers handed out stay
// good through sorting, but end when the plan is deleted, the lists are cleared or a load
// succeeds.
TReadingSchedule ReadingSchedule;

namespace {

const QString InvalidScheduleStream = QStringLiteral("Invalid schedule data stream");
const QString ScheduleStreamMagic = QStringLiteral("Lectrix Reading Schedule Data 7.1-a");
const QString DisabledPlansMagic = QStringLiteral("Lectrix Reading Plan 7.2-a Disabled Plans List");
// Both version words are written as they stand and compared for equality on loading, so changing
// either one makes existing schedule files unreadable.
constexpr int32_t ScheduleVersion = 7;
constexpr int64_t ScheduleSecondVersion = 101;
constexpr uint8_t ScheduleMarker = 13;
// The fewest bytes a plan stream can take: the magic, a GUID, two empty strings, the start date, the day count, one
// day without readings and the end mark.
constexpr int64_t MinPlanStreamSize = (1 + 52) + (1 + 76) + 1 + 1 + 4 + 4 + 4 + 8;

// A strict "less than", as std::stable_sort requires: titles that compare equal give false both
// ways and keep their order.
bool TitleBefore(const TReadingPlan &a, const TReadingPlan &b)
{
    return CompareText(a.Title(), b.Title()) < 0;
}

// Expects a count that is not negative, since it is cast to size_t below; LoadFromStream() checks
// this first. If one plan fails to load, the exception frees those already read.
TReadingPlanList ReadPlans(TPlanStreamReader &reader, int32_t count)
{
    // Refuses a damaged count before reserve() asks for the memory. With a minimum of 152 bytes a
    // plan, a count of 1000 needs 152000 bytes left; the product is 64-bit because a large count
    // would overflow 32 bits.
    reader.Need(int64_t{count} * MinPlanStreamSize);
    TReadingPlanList plans;
    plans.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto plan = std::make_unique<TReadingPlan>();
        plan->LoadFromStream(reader);
        plans.push_back(std::move(plan));
    }
    return plans;
}

} // namespace

void TReadingSchedule::Clear()
{
    FPlans.clear();
    FTemplates.clear();
}

// The list owns the plan and the caller only borrows the pointer. Later growth of the vector moves
// the owning pointers, not the plans. The plan goes at the end, whatever its date, until
// DefaultSort() runs.
TReadingPlan *TReadingSchedule::NewPlan(const TReadingPlan *templatePlan)
{
    auto plan = std::make_unique<TReadingPlan>();
    if (templatePlan != nullptr)
        plan->Assign(*templatePlan, true);
    FPlans.push_back(std::move(plan));
    return FPlans.back().get();
}

std::unique_ptr<TReadingPlan> TReadingSchedule::NewTemplate(const TReadingPlan &copyTemplate) const
{
    auto plan = std::make_unique<TReadingPlan>();
    plan->Assign(copyTemplate, true);
    return plan;
}

// Matches by address, not by GUID, so a copy of a plan is not found. After True the caller's
// pointer is dangling.
bool TReadingSchedule::DeletePlanOrTemplate(const TReadingPlan *readingPlan)
{
    for (TReadingPlanList *list : {&FPlans, &FTemplates}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [readingPlan](const auto &plan) { return plan.get() == readingPlan; });
        if (found != list->end()) {
            // Erasing invalidates the iterators, so the search ends here.
            list->erase(found);
            return true;
        }
    }
    return false;
}

void TReadingSchedule::DefaultSort()
{
    std::stable_sort(FPlans.begin(), FPlans.end(), [](const auto &a, const auto &b) {
        if (a->StartDate() != b->StartDate())
            return a->StartDate() < b->StartDate();
        // The comparison is reversed to put longer plans first: of two plans starting on the same
        // date, one of 365 days comes before one of 30.
        if (a->DayCount() != b->DayCount())
            return a->DayCount() > b->DayCount();
        return TitleBefore(*a, *b);
    });
    std::stable_sort(FTemplates.begin(), FTemplates.end(),
                     [](const auto &a, const auto &b) { return TitleBefore(*a, *b); });
}

// An index is good only until the list is sorted, loaded or loses a plan; keep the GUID to find a
// plan again later.
TReadingPlan *TReadingSchedule::Plan(int index) const
{
    if (index < 0 || index >= PlanCount())
        throw Exception(QStringLiteral("Invalid plan index"));
    return FPlans[static_cast<size_t>(index)].get();
}

TReadingPlan *TReadingSchedule::GetPlanByGUID(const QUuid &guid) const
{
    for (const auto &plan : FPlans)
        if (plan->GUID() == guid)
            return plan.get();
    return nullptr;
}

bool TReadingSchedule::ContainsTemplate(const QUuid &guid) const
{
    return std::any_of(FTemplates.begin(), FTemplates.end(),
                       [&guid](const auto &plan) { return plan->GUID() == guid; });
}

int TReadingSchedule::DisabledPlanCount() const
{
    return static_cast<int>(
        std::count_if(FPlans.begin(), FPlans.end(), [](const auto &plan) { return plan->Disabled(); }));
}

bool TReadingSchedule::DateHasPlan(TReadingPlanDate date) const
{
    return std::any_of(FPlans.begin(), FPlans.end(),
                       [date](const auto &plan) { return !plan->Disabled() && plan->DateInPlan(date); });
}

bool TReadingSchedule::DateHasUnread(TReadingPlanDate date) const
{
    return std::any_of(FPlans.begin(), FPlans.end(), [date](const auto &plan) {
        const int32_t day = plan->DateDay(date);
        // The test for -1 must come before DayIsCompleted(), because -1 means the date is not in
        // the plan and is no day number.
        return !plan->Disabled() && day != -1 && !plan->DayIsCompleted(day);
    });
}

bool TReadingSchedule::GetScheduleInDateRange(TReadingPlanDate firstDay, TReadingPlanDate lastDay) const
{
    if (FPlans.empty())
        return false;
    // The larger bound makes a reversed range cover one day: from 10 to 7 only 10 is looked at.
    // The 64-bit counter can step past the last date without overflowing.
    for (int64_t date = firstDay; date <= std::max(firstDay, lastDay); ++date)
        if (DateHasPlan(static_cast<TReadingPlanDate>(date)))
            return true;
    return false;
}

TReadingPlanDate TReadingSchedule::FirstUnreadDate() const
{
    TReadingPlanDate first = 0;
    for (const auto &plan : FPlans) {
        if (plan->Disabled() || !plan->ValidPlan())
            continue;
        const int32_t day = plan->FirstUnreadPlanDay();
        // A day at or past DayCount() means that nothing is left unread, so the plan offers no
        // date.
        if (day >= plan->DayCount())
            continue;
        const TReadingPlanDate date = plan->DayDate(day);
        // Since 0 stands for "nothing found yet", the first candidate is taken without comparing;
        // otherwise no real date would be less than 0.
        if (first == 0 || date < first)
            first = date;
    }
    return first;
}

TReadingPlanDate TReadingSchedule::NextUnreadDate(TReadingPlanDate fromDate) const
{
    TReadingPlanDate next = 0;
    for (const auto &plan : FPlans) {
        if (plan->Disabled() || !plan->ValidPlan() || plan->EndDate() <= fromDate)
            continue;
        // For a plan that has not begun by fromDate, -1 starts the search before its first day, so
        // that this day can be found too.
        const int32_t from = fromDate < plan->StartDate() ? -1 : plan->DateDay(fromDate);
        const int32_t day = plan->NextUnreadPlanDay(from);
        if (day == -1)
            continue;
        const TReadingPlanDate date = plan->DayDate(day);
        // The earliest candidate of the plans wins: from 120 and 115 the result is 115.
        if (next == 0 || date < next)
            next = date;
    }
    return next;
}

TReadingPlanDate TReadingSchedule::PrevUnreadDate(TReadingPlanDate fromDate) const
{
    TReadingPlanDate previous = 0;
    for (const auto &plan : FPlans) {
        if (plan->Disabled() || !plan->ValidPlan() || plan->StartDate() >= fromDate)
            continue;
        // The mirror of NextUnreadDate(): for a plan that ended before fromDate, DayCount() is one
        // past the last day, so the last day is searched as well.
        const int32_t from = plan->EndDate() < fromDate ? plan->DayCount() : plan->DateDay(fromDate);
        const int32_t day = plan->PrevUnreadPlanDay(from);
        if (day == -1)
            continue;
        const TReadingPlanDate date = plan->DayDate(day);
        if (previous == 0 || date > previous)
            previous = date;
    }
    return previous;
}

TReadingScheduleStatus TReadingSchedule::Status() const
{
    if (FPlans.empty())
        return rssNone;
    const TReadingPlanDate first = FirstUnreadDate();
    // Must come before the comparison with today: 0 is less than today's date and would be
    // reported as behind when everything is read or disabled.
    if (first == 0)
        return rssNone;
    const TReadingPlanDate today = ReadingPlanToday();
    if (first < today)
        return rssBehind;
    return first == today ? rssUnreadToday : rssCurrent;
}

// The order of the fields is the format, and LoadFromStream() reads them in the same order; a
// change here needs the same change there.
void TReadingSchedule::SaveToStream(TPlanStreamWriter &writer) const
{
    // A plan without days holds nothing to read, and the reader refuses it: written, it would make the whole file
    // unreadable, so it is left out.
    const auto stored = [](const TReadingPlanList &list) {
        std::vector<const TReadingPlan *> plans;
        for (const auto &plan : list)
            if (plan->DayCount() > 0)
                plans.push_back(plan.get());
        return plans;
    };
    // The counts and the plans written below both come from these filtered lists. With three
    // templates, one of them without days, the count is 2 and two templates follow.
    const std::vector<const TReadingPlan *> templates = stored(FTemplates);
    const std::vector<const TReadingPlan *> plans = stored(FPlans);
    writer.WriteString(ScheduleStreamMagic);
    writer.WriteInt32(ScheduleVersion);
    writer.WriteInt64(ScheduleSecondVersion);
    writer.WriteByte(ScheduleMarker);
    writer.WriteInt32(static_cast<int32_t>(templates.size()));
    writer.WriteInt32(static_cast<int32_t>(plans.size()));
    for (const TReadingPlan *plan : templates)
        plan->SaveToStream(writer);
    for (const TReadingPlan *plan : plans)
        plan->SaveToStream(writer);
    writer.WriteInt64(PlanStreamEndMark);
    writer.WriteString(DisabledPlansMagic);
    // Counted over the stored plans, like the loop below, so a disabled plan without days is
    // neither counted nor listed.
    const auto disabled = std::count_if(plans.begin(), plans.end(), [](const auto *plan) { return plan->Disabled(); });
    writer.WriteInt32(static_cast<int32_t>(disabled));
    for (const TReadingPlan *plan : plans)
        if (plan->Disabled())
            writer.WriteString(GUIDToString(plan->GUID()));
    writer.WriteInt64(PlanStreamEndMark);
}

void TReadingSchedule::LoadFromStream(TPlanStreamReader &reader)
{
    if (reader.ReadString(InvalidScheduleStream) != ScheduleStreamMagic)
        throw Exception(InvalidScheduleStream);
    if (reader.ReadInt32() != ScheduleVersion)
        throw Exception(QStringLiteral("Invalid schedule data stream (Int32)"));
    if (reader.ReadInt64() != ScheduleSecondVersion)
        throw Exception(QStringLiteral("Invalid schedule data stream (Int64)"));
    if (reader.ReadByte() != ScheduleMarker)
        throw Exception(QStringLiteral("Invalid schedule data stream (Byte)"));
    const int32_t templateCount = reader.ReadInt32();
    const int32_t planCount = reader.ReadInt32();
    // Checked before ReadPlans(), which casts the counts to an unsigned size.
    if (templateCount < 0 || planCount < 0)
        throw Exception(InvalidScheduleStream);
    TReadingPlanList templates = ReadPlans(reader, templateCount);
    TReadingPlanList plans = ReadPlans(reader, planCount);
    if (reader.ReadInt64() != PlanStreamEndMark)
        throw Exception(InvalidScheduleStream);
    // Files written before plans could be deactivated end here; their plans are all enabled.
    if (reader.Left() > 0) {
        if (reader.ReadString(InvalidScheduleStream) != DisabledPlansMagic)
            throw Exception(QStringLiteral("Invalid schedule data stream. STREAMHEADER_DISABLEDPLANS mismatch"));
        const int32_t disabledCount = reader.ReadInt32();
        if (disabledCount < 0)
            throw Exception(InvalidScheduleStream);
        // Every GUID text takes at least its length byte.
        reader.Need(disabledCount);
        for (int32_t i = 0; i < disabledCount; ++i) {
            const QString text = reader.ReadString(InvalidScheduleStream);
            QUuid guid;
            if (!TryStringToGUID(text, guid))
                throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
            const auto found =
                std::find_if(plans.begin(), plans.end(), [&guid](const auto &plan) { return plan->GUID() == guid; });
            // A GUID that matches no plan is ignored rather than refused, and one listed twice has
            // no further effect.
            if (found != plans.end())
                (*found)->SetDisabled(true);
        }
        if (reader.ReadInt64() != PlanStreamEndMark)
            throw Exception(
                QStringLiteral("Invalid schedule data stream. Footer mismatch after STREAMHEADER_DISABLEDPLANS"));
    }
    // The checks that can refuse the stream are behind us, so the old lists may go. Pointers to
    // the former plans are dangling from here on.
    FTemplates = std::move(templates);
    FPlans = std::move(plans);
    DefaultSort();
}

// SaveToFile() builds the whole image with this before it touches the file, so a failure while
// serializing cannot leave a partly written schedule.
QByteArray TReadingSchedule::StreamImage() const
{
    TPlanStreamWriter writer;
    SaveToStream(writer);
    return writer.Bytes();
}

// Works in two passes: the first collects the plans and describes the move, the second changes
// them once the user has agreed.
bool TReadingSchedule::AutoReschedule(QWidget *owner)
{
    if (Status() != rssBehind)
        return false;
    std::vector<TReadingPlan *> noted;
    QStringList lines;
    for (const auto &plan : FPlans) {
        TReadingPlanDate newStart = 0;
        TReadingPlanDate newEnd = 0;
        int32_t daysBehind = 0;
        // The call also fills in the new end date and the days behind that the message shows.
        if (plan->Disabled() || !plan->GetAutoRescheduleInfo(newStart, newEnd, daysBehind))
            continue;
        noted.push_back(plan.get());
        lines.append(QStringLiteral("%1 will be adjusted by %2 day(s) (new ending date: %3)")
                         .arg(plan->Title())
                         .arg(daysBehind)
                         .arg(ShortDateText(newEnd)));
    }
    if (noted.empty())
        return false;
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("If it would be too difficult to catch up to your schedule, plans can be "
                                  "automatically rescheduled so that you are no longer behind.\n\n") +
                   lines.join(u'\n') + QStringLiteral("\n\nAre you sure you want to reschedule these plans?");
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::Yes;
    // The plans' titles are the user's text.
    request.TextFormat = Qt::PlainText;
    if (ovMessageBox(owner, request) != QMessageBox::Yes)
        return false;
    // The figures are worked out again because the day may have changed while the question was
    // open. The dates set can then differ from those shown, and a plan for which the call now
    // returns false is left alone.
    for (TReadingPlan *plan : noted) {
        TReadingPlanDate newStart = 0;
        TReadingPlanDate newEnd = 0;
        int32_t daysBehind = 0;
        if (plan->GetAutoRescheduleInfo(newStart, newEnd, daysBehind))
            plan->SetStartDate(newStart);
    }
    return true;
}
