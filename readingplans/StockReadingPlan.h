// The stock one-year plan: 365 days, each an Old Testament and a New Testament range, together the whole Bible once.
#pragma once

#include <array>
#include <cstdint>

// One day of the stock plan: its Old Testament and its New Testament range (global verse numbers, inclusive).
struct TStockPlanRow
{
    int32_t OldTestamentFirst = 0;
    int32_t OldTestamentLast = 0;
    int32_t NewTestamentFirst = 0;
    int32_t NewTestamentLast = 0;

    friend bool operator==(const TStockPlanRow &, const TStockPlanRow &) = default;
};

constexpr int StockPlanDayCount = 365;
using TStockPlanRows = std::array<TStockPlanRow, StockPlanDayCount>;

// The rows, computed once from the chapter table. Days 1, 2, 3, 182, 364 and 365 are fixed; between them each
// testament is divided evenly by verse count, and each inner boundary moves to the nearest chapter start when one lies
// within 30 % of a day's share of verses. Any thread.
const TStockPlanRows &StockPlanRows();
