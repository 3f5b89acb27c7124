// The plan builders: the stock one-year plan, Scripture segments spread over days by reading time, and one day per
// list of ranges.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "platform/SysUtils.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/StockReadingPlan.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t MaxTimesToRead = 4;
// The flexibility of plans made from a daily reading time.
constexpr double DailyAllotmentFlex = 0.12;
constexpr int64_t MillisecondsPerMinute = 60000;

const TLXBibleModule &RecognisingBible()
{
    if (ReferenceBible == nullptr)
        throw Exception(QStringLiteral("No Bible is available to divide the readings."));
    return *ReferenceBible;
}

// numerator / denominator (denominator > 0, numerator >= 0) rounded to the nearest integer, halves to even.
int64_t DivideRounded(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    const int64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

void CheckSegments(const TReadingPlanDesignSegments &segments)
{
    for (const TReadingPlanDesignSegment &segment : segments) {
        if (segment.TimesToRead < 1 || segment.TimesToRead > MaxTimesToRead)
            throw Exception(
                QStringLiteral("A Scripture segment can be read 1 to 4 times, not %1.").arg(segment.TimesToRead));
        bool hasVerse = false;
        for (const TVerseRange &range : segment.VRL) {
            if (range.Last < range.First)
                continue;
            if (range.First < 1 || range.Last > BibleVerseCount)
                throw Exception(QStringLiteral("A Scripture segment of the plan holds a verse that is not in the "
                                               "Bible."));
            hasVerse = true;
        }
        if (!hasVerse)
            throw Exception(QStringLiteral("A Scripture segment of the plan holds no verses."));
    }
}

// One segment cut into days. Positions index the verse sequence; a day starts at a position.
class TSegmentSplit
{
public:
    TSegmentSplit(const TReadingPlanDesignSegment &segment, const TLXBibleModule &bible) : FBible(bible)
    {
        for (int32_t pass = 0; pass < segment.TimesToRead; ++pass)
            for (const TVerseRange &range : segment.VRL)
                for (int32_t verse = range.First; verse <= range.Last; ++verse)
                    FVerses.push_back(verse);
        FCumulative.reserve(FVerses.size() + 1);
        FCumulative.push_back(0);
        for (const int32_t verse : FVerses)
            FCumulative.push_back(FCumulative.back() + PlanVerseReadingTimeMS(verse));
    }

    // The verses of each of at most days days, as ranges within one chapter each.
    std::vector<TVerseRangeList> Portions(int32_t days, int64_t tolerance)
    {
        FTolerance = tolerance;
        std::vector<int64_t> starts = DayStarts(days);
        if (days > 1 && starts.size() >= 3)
            AdjustBoundaries(starts);
        std::vector<TVerseRangeList> portions;
        for (size_t d = 0; d + 1 < starts.size(); ++d) {
            TVerseList verses;
            for (int64_t p = starts[d]; p < starts[d + 1]; ++p)
                verses.push_back(static_cast<uint16_t>(FVerses[static_cast<size_t>(p)]));
            portions.push_back(GroupVersesIntoRanges(verses, FBible, false));
        }
        return portions;
    }

private:
    struct TSearchResult
    {
        int64_t Position;
        int64_t Time;
    };

    int64_t Count() const { return static_cast<int64_t>(FVerses.size()); }
    int32_t VerseAt(int64_t position) const { return FVerses[static_cast<size_t>(position)]; }
    int64_t TimeAt(int64_t position) const
    {
        const auto p = static_cast<size_t>(position);
        return FCumulative[p + 1] - FCumulative[p];
    }

    // Each day ends before the verse whose end would reach the day's share of the cumulative time; every day gets a
    // verse, the last one takes what is left. The list ends with the verse count.
    std::vector<int64_t> DayStarts(int32_t days) const
    {
        const int64_t total = FCumulative.back();
        std::vector<int64_t> starts;
        int64_t position = 0;
        int64_t day = 0;
        do {
            starts.push_back(position);
            ++position;
            ++day;
            const int64_t target = DivideRounded(total * day, days);
            while (position < Count() && FCumulative[static_cast<size_t>(position + 1)] < target)
                ++position;
        } while (position < Count() && static_cast<int64_t>(starts.size()) < days);
        starts.push_back(Count());
        return starts;
    }

    // The boundary at position cuts a chapter: the verse there follows the one before it in the same chapter.
    bool MidChapter(int64_t position) const
    {
        const int32_t verse = VerseAt(position);
        const int32_t before = VerseAt(position - 1);
        return verse == before + 1 && FBible.VersesInSameChapter(verse, before);
    }

    // Moves from a boundary one verse at a time while the time moved stays within the tolerance (plus allowance),
    // the boundary cuts a chapter (and, in paragraph mode, no paragraph starts there) and the neighbouring boundary
    // is not reached. The time counted is always that of the verse at the position being left.
    TSearchResult Search(int64_t position, int64_t step, int64_t allowance, int64_t neighbour, bool paragraphMode) const
    {
        int64_t time = 0;
        while (time <= FTolerance + allowance && position + step != neighbour && MidChapter(position) &&
               !(paragraphMode && ParagraphMap[static_cast<size_t>(VerseAt(position) - 1)] != 0)) {
            time += TimeAt(position);
            position += step;
        }
        return {position, time};
    }

    // Moves the inner boundaries towards chapter (or paragraph) starts; a move carries three quarters of its time
    // into the next boundary's allowance in the same direction.
    void AdjustBoundaries(std::vector<int64_t> &starts) const
    {
        int64_t carry = 0;
        for (size_t i = 1; i + 1 < starts.size(); ++i) {
            const int64_t backAllowance = carry < 0 ? -carry : 0;
            const int64_t forwardAllowance = carry > 0 ? carry : 0;
            TSearchResult back = Search(starts[i], -1, backAllowance, starts[i - 1], false);
            TSearchResult forward = Search(starts[i], 1, forwardAllowance, starts[i + 1], false);
            if (back.Time > FTolerance && forward.Time > FTolerance) {
                back = Search(starts[i], -1, backAllowance, starts[i - 1], true);
                forward = Search(starts[i], 1, forwardAllowance, starts[i + 1], true);
            }
            if (back.Time < FTolerance && back.Time < forward.Time) {
                starts[i] = back.Position;
                carry = -Round(0.75 * static_cast<double>(back.Time));
            } else if (forward.Time < FTolerance) {
                starts[i] = forward.Position;
                carry = Round(0.75 * static_cast<double>(forward.Time));
            }
        }
    }

    const TLXBibleModule &FBible;
    std::vector<int32_t> FVerses;
    std::vector<int64_t> FCumulative;
    int64_t FTolerance = 0;
};

} // namespace

void TReadingPlan::InitFromStockPlan(TStockReadingPlan stockPlan)
{
    if (stockPlan != srpBibleInAYearOTandNT)
        throw Exception(QStringLiteral("Invalid stock reading plan"));
    const TLXBibleModule &bible = RecognisingBible();
    FPlanDays.clear();
    FPlanDays.reserve(StockPlanDayCount);
    for (const TStockPlanRow &row : StockPlanRows())
        FPlanDays.push_back(MakeDay(
            {{row.OldTestamentFirst, row.OldTestamentLast}, {row.NewTestamentFirst, row.NewTestamentLast}}, bible));
}

void TReadingPlan::InitByDayReadings(const std::vector<TVerseRangeList> &dailyReadings, const TLXBibleModule &workBible)
{
    FPlanDays.clear();
    FPlanDays.reserve(dailyReadings.size());
    for (const TVerseRangeList &ranges : dailyReadings)
        FPlanDays.push_back(MakeDay(ranges, workBible));
}

void TReadingPlan::InitByDayCount(const TReadingPlanDesignSegments &segments, int32_t daysForPlan, double flexPercent)
{
    if (daysForPlan < 1)
        throw Exception(QStringLiteral("A plan must take at least one day."));
    CheckSegments(segments);
    const TLXBibleModule &bible = RecognisingBible();
    std::vector<std::vector<TVerseRangeList>> portions;
    size_t dayCount = 0;
    for (const TReadingPlanDesignSegment &segment : segments) {
        const int64_t total = PlanVerseRangeListReadingTimeMS(segment.VRL);
        const int64_t tolerance = Round(static_cast<double>(total) / daysForPlan * flexPercent);
        TSegmentSplit split(segment, bible);
        portions.push_back(split.Portions(daysForPlan, tolerance));
        dayCount = std::max(dayCount, portions.back().size());
    }
    FPlanDays.clear();
    FPlanDays.reserve(dayCount);
    for (size_t d = 0; d < dayCount; ++d) {
        std::vector<TVerseRangeList> parts;
        for (const std::vector<TVerseRangeList> &segmentPortions : portions)
            if (d < segmentPortions.size())
                parts.push_back(segmentPortions[d]);
        FPlanDays.push_back(MakeDay(JoinVerseRangeLists(parts), bible));
    }
}

void TReadingPlan::InitByDailyAllotment(const TReadingPlanDesignSegments &segments, int32_t minutesPerDay)
{
    if (minutesPerDay < 1)
        throw Exception(QStringLiteral("A plan must take at least one minute a day."));
    CheckSegments(segments);
    if (segments.empty()) {
        FPlanDays.clear();
        return;
    }
    int64_t total = 0;
    for (const TReadingPlanDesignSegment &segment : segments)
        total += PlanVerseRangeListReadingTimeMS(segment.VRL) * segment.TimesToRead;
    const int64_t perDay = int64_t{minutesPerDay} * MillisecondsPerMinute;
    // Rounded up: an exact multiple of the daily time is not.
    const int64_t days = (total + perDay - 1) / perDay;
    InitByDayCount(segments, static_cast<int32_t>(std::min<int64_t>(days, INT32_MAX)), DailyAllotmentFlex);
}
