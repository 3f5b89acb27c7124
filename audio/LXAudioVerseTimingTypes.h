// The known recordings and the layout of their timing tables: chapter lengths and verse starts in milliseconds.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <array>
#include <cstdint>

// The recording a linked audio Bible holds; its ordinal is what the audio link record stores. kabNone: no known
// timing. A stored ordinal outside 0..14 is kept as it is (the type holds any 32-bit value) and has no timing.
enum TKnownAudioBible : int32_t {
    kabNone = 0,
    kabRecording1,
    kabRecording2,
    kabRecording3,
    kabRecording4,
    kabRecording5,
    kabRecording6,
    kabRecording7,
    kabRecording8,
    kabRecording9,
    kabRecording10,
    kabRecording11,
    kabRecording12,
    kabRecording13,
    kabRecording14
};
constexpr int32_t KnownAudioBibleCount = 15;

struct TChapterTimingInfo
{
    // Length of the chapter's audio file.
    int32_t Duration = 0;
    // Where the chapter's last verse ends.
    int32_t LastVerseEndPos = 0;

    friend bool operator==(const TChapterTimingInfo &, const TChapterTimingInfo &) = default;
};

// One record per chapter, indexed by the 0-based chapter index (Genesis 1 is 0, Revelation 22 is 1,188).
using TChapterTimingInfoArray = std::array<TChapterTimingInfo, BibleChapterCount>;
// Per verse (global verse number minus 1) the millisecond at which it starts in its chapter's file; ascending
// within a chapter.
using TVerseTimingArray = std::array<int32_t, BibleVerseCount>;
using PChapterTimingInfoArray = const TChapterTimingInfoArray *;
using PVerseTimingArray = const TVerseTimingArray *;

// One row of the table of known recordings.
struct TAudioBibleData
{
    PChapterTimingInfoArray Chapters = nullptr;
    PVerseTimingArray Verses = nullptr;
    QString PublicID;
    bool Valid = false;
};
