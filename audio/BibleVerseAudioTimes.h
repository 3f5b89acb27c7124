// Reading-time estimates for verses and verse ranges, and durations in words.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <cstdint>

// Milliseconds a reader takes for the verse (its finish minus its start in our reading-time table), whatever audio
// Bible is linked. Raises EKnownAudioBibleError for a verse outside 1..31,102.
int64_t VerseReadingTimeMS(int32_t globalVerseNum);
// The sum over first..last inclusive; 0 when last is below first.
int64_t VerseRangeReadingTimeMS(int32_t first, int32_t last);
// The sum over every range of the list; 0 for an empty list.
int64_t VerseRangeListReadingTimeMS(const TVerseRangeList &ranges);

// A duration in words: hours and minutes ("1 hour, 2 minutes"), or minutes and seconds ("1 minute, 1 second");
// whole seconds rounded with halves to even; "0 seconds." below half a second.
QString DurationText(int64_t ms);
// DurationText with the units shortened to h, m and s ("1h, 2m", "0s.").
QString ShortDurationText(int64_t ms);
// "Less than a minute" below 60,000 ms, else the duration rounded to whole minutes (halves to even) in words.
QString RoundedReadingTimeText(int64_t ms);
