// The table of known recordings (15 rows, one per TKnownAudioBible value) and the lookups over it.
#pragma once

#include "audio/LXAudioVerseTimingTypes.h"
#include "platform/Exception.h"

#include <memory>
#include <vector>

// A timing request the table cannot answer (no timing for that recording, a verse outside the Bible), or a bad
// row given to the initialiser.
LX_DECLARE_EXCEPTION(EKnownAudioBibleError, Exception);

// What the initialiser is given for one known recording. Two rows may share one verse table (two editions of
// one recording).
struct TKnownAudioBibleRow
{
    TKnownAudioBible KnownAudioBible = kabNone;
    std::shared_ptr<const TChapterTimingInfoArray> Chapters;
    std::shared_ptr<const TVerseTimingArray> Verses;
    QString PublicID;
};

// Fills the table once, before any lookup: rows 1 to 14 get the given recordings, the others stay without data
// ("Unknown", not valid). The program passes no rows; tests and demos pass their own recordings. A lookup that
// comes first fills the table with no rows. Raises EKnownAudioBibleError when the table is filled already, or for a
// row outside 1..14, a row given twice, or a row without both tables. Any thread; the table never changes after.
void InitializeKnownAudioBibles(std::vector<TKnownAudioBibleRow> rows);

// The entry of a chapter table for the chapter that holds the verse. Raises EKnownAudioBibleError for a verse
// outside 1..31,102.
TChapterTimingInfo GetChapterTimingInfo(const TChapterTimingInfoArray &chapters, int32_t globalVerseNum);
// Start and finish of a verse within its chapter: finish is one before the next verse's start, or the chapter's
// LastVerseEndPos for the last verse of a chapter. Raises EKnownAudioBibleError for a verse outside the Bible.
void GetVerseTimingIn(const TChapterTimingInfoArray &chapters, const TVerseTimingArray &verses, int32_t globalVerseNum,
                      int32_t &startOffsetMS, int32_t &finishOffsetMS);

// Lookups over the table; every one may run on any thread without a lock.
class TKnownAudioBibles
{
public:
    TKnownAudioBibles() = delete;

    // Raises "Can't get information for unknown audio Bible." for a recording without data.
    static TChapterTimingInfo GetChapterDuration(TKnownAudioBible knownAudioBible, int32_t globalVerseNum);
    // Raises "Can't get timing for unknown audio Bible." for a recording without data.
    static int32_t GetVerseStartOffsetMS(TKnownAudioBible knownAudioBible, int32_t globalVerseNum);
    static void GetVerseTiming(TKnownAudioBible knownAudioBible, int32_t globalVerseNum, int32_t &startOffsetMS,
                               int32_t &finishOffsetMS);
    // The row's display name: "Unknown" for a row without data, "[error]" for an ordinal outside 0..14.
    static QString GetPublicID(TKnownAudioBible knownAudioBible);
    // True when the recording's row has its tables (false for kabNone, empty rows and ordinals outside the table).
    static bool HasTiming(TKnownAudioBible knownAudioBible);
    // The row itself; a row without data for an ordinal outside 0..14.
    static const TAudioBibleData &Data(TKnownAudioBible knownAudioBible);
};
