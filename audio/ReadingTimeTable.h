// Our reading-time table: per chapter and verse how long a reader takes, estimated from the KJV text, in the layout
// of the known recordings' tables. It gives the reading-time estimates and the typical verse positions the player
// uses for audio Bibles without verse timing.
#pragma once

#include "audio/LXAudioVerseTimingTypes.h"

#include <array>
#include <cstdint>

// Letters of the KJV text of each verse (global verse number minus 1); written by the module maker's
// make-reading-times from the KJV export.
extern const uint16_t KJVVerseLetterCounts[BibleVerseCount];

// The estimate: a chapter starts after a lead-in (recordings announce the chapter, some with music); each verse
// takes a pause plus a time per letter; the file ends a tail after the last verse. Tuned so that Genesis 1 (3,167
// letters) takes 300 s and Genesis 1:1 (44 letters) about 4 s; the whole Bible comes to about 85 hours.
struct TReadingTimeModel
{
    static constexpr int32_t ChapterLeadInMS = 10000;
    static constexpr int32_t VersePauseMS = 300;
    static constexpr int32_t MicrosecondsPerLetter = 87685;
    static constexpr int32_t TailMS = 3000;
};

// The tables, built once from the letter counts on first use (any thread).
const TChapterTimingInfoArray &ReadingTimeChapters();
const TVerseTimingArray &ReadingTimeVerses();
// Each verse's start as a fraction of its chapter's duration; ascending within a chapter, between 0 and 1.
const std::array<float, BibleVerseCount> &ReadingTimeVerseFractions();
