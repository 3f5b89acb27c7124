// The reading-time functions of the reading plans and the sums over ranges.
#include "readingplans/ReadingPlanTimes.h"

#include "platform/Exception.h"

#include <algorithm>
#include <utility>

namespace {

TReadingTimeFunctions &Functions()
{
    static TReadingTimeFunctions functions;
    return functions;
}

[[noreturn]] void NotAvailable()
{
    throw Exception(QStringLiteral("Reading times are not available."));
}

} // namespace

TReadingTimeFunctions SetReadingTimeFunctions(TReadingTimeFunctions functions)
{
    return std::exchange(Functions(), std::move(functions));
}

int64_t PlanVerseReadingTimeMS(int32_t verse)
{
    const TVerseReadingTimeFunction &function = Functions().VerseReadingTimeMS;
    if (!function)
        NotAvailable();
    return function(verse);
}

int64_t PlanVerseRangeReadingTimeMS(int32_t first, int32_t last)
{
    const TVerseReadingTimeFunction &function = Functions().VerseReadingTimeMS;
    if (last < first)
        return 0;
    if (!function)
        NotAvailable();
    // Numbers outside the Bible have no text to read; leaving them out also bounds the loop.
    int64_t total = 0;
    for (int32_t verse = std::max(first, 1); verse <= std::min(last, BibleVerseCount); ++verse)
        total += function(verse);
    return total;
}

int64_t PlanVerseRangeListReadingTimeMS(const TVerseRangeList &ranges)
{
    int64_t total = 0;
    for (const TVerseRange &range : ranges)
        total += PlanVerseRangeReadingTimeMS(range.First, range.Last);
    return total;
}

QString PlanRoundedReadingTimeText(int64_t milliseconds)
{
    const TDurationTextFunction &function = Functions().RoundedReadingTimeText;
    if (!function)
        NotAvailable();
    return function(milliseconds);
}

QString PlanShortDurationText(int64_t milliseconds)
{
    const TDurationTextFunction &function = Functions().ShortDurationText;
    if (!function)
        NotAvailable();
    return function(milliseconds);
}
