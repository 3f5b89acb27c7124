// The rows of the stock one-year plan, made from the chapter table of the fixed versification.
#include "readingplans/StockReadingPlan.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/core/LXModuleCommonTypes.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The fixed days (1-based day numbers) with their ranges.
struct TFixedDay
{
    int Day;
    TStockPlanRow Row;
};

constexpr TFixedDay FixedDays[] = {
    {1, {1, 80, 23146, 23170}},          {2, {81, 160, 23171, 23193}},        {3, {161, 235, 23194, 23210}},
    {182, {13328, 13390, 27284, 27308}}, {364, {23061, 23090, 31055, 31081}}, {365, {23091, 23145, 31082, 31102}},
};

// The first verse of a chapter nearest to verse; of two equally near, the earlier.
int32_t NearestChapterStart(int32_t verse)
{
    // Chapter k starts after the last verse of chapter k-1; the first chapter starts at verse 1.
    const auto *after = std::lower_bound(std::begin(ChapterLastVerses), std::end(ChapterLastVerses), verse);
    int32_t best = 1;
    const auto consider = [&best, verse](int32_t start) {
        if (std::abs(start - verse) < std::abs(best - verse))
            best = start;
    };
    if (after != std::begin(ChapterLastVerses))
        consider(*(after - 1) + 1);
    if (after != std::end(ChapterLastVerses) && after + 1 != std::end(ChapterLastVerses))
        consider(*after + 1);
    return best;
}

// The first verse of each of days days dividing first..last evenly, boundaries moved to chapter starts that lie
// within 30 % of a day's share; one more entry, last + 1, closes the list.
std::vector<int32_t> DivideEvenly(int32_t first, int32_t last, int days)
{
    const int64_t total = int64_t{last} - first + 1;
    std::vector<int32_t> starts{first};
    for (int k = 1; k < days; ++k) {
        // first + k × total / days, halves rounded up.
        const auto boundary = static_cast<int32_t>(first + (2 * k * total + days) / (2 * days));
        const int32_t chapterStart = NearestChapterStart(boundary);
        // |chapterStart - boundary| ≤ 0.3 × total / days, in whole numbers.
        const bool nearEnough = 10 * std::abs(int64_t{chapterStart} - boundary) * days <= 3 * total;
        starts.push_back(nearEnough ? chapterStart : boundary);
    }
    starts.push_back(last + 1);
    return starts;
}

TStockPlanRows ComputeRows()
{
    TStockPlanRows rows{};
    for (const TFixedDay &fixed : FixedDays)
        rows[static_cast<size_t>(fixed.Day - 1)] = fixed.Row;
    // Each stretch between two fixed days, in each testament.
    for (size_t f = 0; f + 1 < std::size(FixedDays); ++f) {
        const TFixedDay &before = FixedDays[f];
        const TFixedDay &after = FixedDays[f + 1];
        const int days = after.Day - before.Day - 1;
        if (days == 0)
            continue;
        const std::vector<int32_t> oldStarts =
            DivideEvenly(before.Row.OldTestamentLast + 1, after.Row.OldTestamentFirst - 1, days);
        const std::vector<int32_t> newStarts =
            DivideEvenly(before.Row.NewTestamentLast + 1, after.Row.NewTestamentFirst - 1, days);
        for (int d = 0; d < days; ++d) {
            const auto i = static_cast<size_t>(d);
            rows[static_cast<size_t>(before.Day + d)] = {oldStarts[i], oldStarts[i + 1] - 1, newStarts[i],
                                                         newStarts[i + 1] - 1};
        }
    }
    return rows;
}

} // namespace

const TStockPlanRows &StockPlanRows()
{
    static const TStockPlanRows rows = ComputeRows();
    return rows;
}
