// Reading times of the reading plans: one per-verse estimate and the texts of durations, the audio Bible's unless a
// test sets functions of its own (with round numbers).
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

// The estimated reading time of one global verse (1..31,102) in milliseconds.
using TVerseReadingTimeFunction = std::function<int64_t(int32_t verse)>;
// A duration in milliseconds as text.
using TDurationTextFunction = std::function<QString(int64_t milliseconds)>;

// An empty member stands for the audio Bible's function of the same name.
struct TReadingTimeFunctions
{
    TVerseReadingTimeFunction VerseReadingTimeMS;
    // "Less than a minute" below a minute, else the duration rounded to whole minutes in words.
    TDurationTextFunction RoundedReadingTimeText;
    // The duration in words with the units shortened to h, m and s.
    TDurationTextFunction ShortDurationText;
};

// Replaces the functions and returns the ones it replaces. Main thread.
TReadingTimeFunctions SetReadingTimeFunctions(TReadingTimeFunctions functions);

// The estimates and texts through the functions set.
int64_t PlanVerseReadingTimeMS(int32_t verse);
// The sum over first to last (verses outside 1..31,102 count nothing); 0 when last is before first.
int64_t PlanVerseRangeReadingTimeMS(int32_t first, int32_t last);
int64_t PlanVerseRangeListReadingTimeMS(const TVerseRangeList &ranges);
QString PlanRoundedReadingTimeText(int64_t milliseconds);
QString PlanShortDurationText(int64_t milliseconds);
