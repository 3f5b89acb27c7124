// The reading-time functions of the reading plans and the sums over ranges.
#include "readingplans/ReadingPlanTimes.h"

#include "audio/BibleVerseAudioTimes.h"

#include <algorithm>
#include <utility>

namespace {

TReadingTimeFunctions &Functions()
{
    // Starts with its three members empty, so the audio Bible's functions apply until a test sets
    // others.
    static TReadingTimeFunctions functions;
    return functions;
}

} // namespace

TReadingTimeFunctions SetReadingTimeFunctions(TReadingTimeFunctions functions)
{
    return std::exchange(Functions(), std::move(functions));
}

int64_t PlanVerseReadingTimeMS(int32_t verse)
{
    const TVerseReadingTimeFunction &function = Functions().VerseReadingTimeMS;
    // The name called here is the audio Bible's free function, not the member of the same name.
    // Each member falls back by itself, so a test may replace just one of them.
    return function ? function(verse) : VerseReadingTimeMS(verse);
}

int64_t PlanVerseRangeReadingTimeMS(int32_t first, int32_t last)
{
    // Numbers outside the Bible have no text to read; leaving them out also bounds the loop.
    int64_t total = 0;
    // Limits the range to real verses: 0 to 3 adds up verses 1, 2 and 3. When last is before
    // first, the loop does not run and the sum is 0.
    for (int32_t verse = std::max(first, 1); verse <= std::min(last, BibleVerseCount); ++verse)
        total += PlanVerseReadingTimeMS(verse);
    return total;
}

int64_t PlanVerseRangeListReadingTimeMS(const TVerseRangeList &ranges)
{
    int64_t total = 0;
    // Ranges are summed independently, so a verse that lies in two of them counts twice.
    for (const TVerseRange &range : ranges)
        total += PlanVerseRangeReadingTimeMS(range.First, range.Last);
    return total;
}

QString PlanRoundedReadingTimeText(int64_t milliseconds)
{
    const TDurationTextFunction &function = Functions().RoundedReadingTimeText;
    return function ? function(milliseconds) : RoundedReadingTimeText(milliseconds);
}

QString PlanShortDurationText(int64_t milliseconds)
{
    const TDurationTextFunction &function = Functions().ShortDurationText;
    return function ? function(milliseconds) : ShortDurationText(milliseconds);
}
