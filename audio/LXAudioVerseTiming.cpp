// The table of known recordings: filled once by the initialiser (or empty at the first lookup), then only read.
#include "audio/LXAudioVerseTiming.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"

#include <mutex>

namespace {

// Tells where a verse starts and ends in its chapter's audio file, from one table shared by the
// whole process. The table is filled under a once-flag, either by the initialiser or by an empty
// fill at the first lookup that needs a row. Lookups reach their row through Data; those that
// return times also require a valid row and a verse number in range before they index the arrays.
struct TKnownAudioBibleTable
{
    std::array<TAudioBibleData, KnownAudioBibleCount> Rows;
    // Keeps the rows' tables alive for the whole run.
    std::vector<TKnownAudioBibleRow> Owned;
};

// Both ways of filling go through this flag; call_once also makes the finished rows visible to the
// calling thread, which is why readers need no lock.
std::once_flag tableFilled;
TKnownAudioBibleTable table;
// Answers every lookup outside the table.
const TAudioBibleData noData{nullptr, nullptr, QStringLiteral("[error]"), false};

// Runs before the once-flag is used, so a rejected list leaves the table unfilled and a later call
// can still fill it.
void CheckRows(const std::vector<TKnownAudioBibleRow> &rows)
{
    // Indexed by the ordinal itself: slot 0 stays unused and 14 is the last of the 15 slots.
    std::array<bool, KnownAudioBibleCount> seen{};
    for (const TKnownAudioBibleRow &row : rows) {
        const int32_t ordinal = row.KnownAudioBible;
        if (ordinal < kabRecording1 || ordinal > kabRecording14)
            throw EKnownAudioBibleError(
                QStringLiteral("A known recording needs an ordinal from 1 to 14, not %1.").arg(ordinal));
        if (seen[size_t(ordinal)])
            throw EKnownAudioBibleError(QStringLiteral("Known recording %1 is given twice.").arg(ordinal));
        if (!row.Chapters || !row.Verses)
            throw EKnownAudioBibleError(QStringLiteral("Known recording %1 lacks a timing table.").arg(ordinal));
        seen[size_t(ordinal)] = true;
    }
}

void FillTable(std::vector<TKnownAudioBibleRow> rows)
{
    for (TAudioBibleData &row : table.Rows)
        row = TAudioBibleData{nullptr, nullptr, QStringLiteral("Unknown"), false};
    for (const TKnownAudioBibleRow &row : rows)
        table.Rows[size_t(row.KnownAudioBible)] =
            TAudioBibleData{row.Chapters.get(), row.Verses.get(), row.PublicID, true};
    // The table rows hold raw pointers from get(). Moving the vector keeps the shared owners, so
    // those addresses stay valid.
    table.Owned = std::move(rows);
}

const TKnownAudioBibleTable &Table()
{
    std::call_once(tableFilled, [] { FillTable({}); });
    return table;
}

void CheckVerse(int32_t globalVerseNum)
{
    if (globalVerseNum < 1 || globalVerseNum > BibleVerseCount)
        throw EKnownAudioBibleError(QStringLiteral("Verse number out of range (%1).").arg(globalVerseNum));
}

const TAudioBibleData &TimedRow(TKnownAudioBible knownAudioBible, const char *message)
{
    const TAudioBibleData &row = TKnownAudioBibles::Data(knownAudioBible);
    if (!row.Valid)
        throw EKnownAudioBibleError(QString::fromLatin1(message));
    return row;
}

} // namespace

void InitializeKnownAudioBibles(std::vector<TKnownAudioBibleRow> rows)
{
    CheckRows(rows);
    // call_once skips the lambda when the table is already filled, and only this flag tells the
    // caller that its rows were not taken.
    bool filledHere = false;
    std::call_once(tableFilled, [&] {
        FillTable(std::move(rows));
        filledHere = true;
    });
    if (!filledHere)
        throw EKnownAudioBibleError(QStringLiteral("The table of known recordings is filled already."));
}

TChapterTimingInfo GetChapterTimingInfo(const TChapterTimingInfoArray &chapters, int32_t globalVerseNum)
{
    CheckVerse(globalVerseNum);
    return chapters[size_t(VerseToChapterIndex(globalVerseNum))];
}

void GetVerseTimingIn(const TChapterTimingInfoArray &chapters, const TVerseTimingArray &verses, int32_t globalVerseNum,
                      int32_t &startOffsetMS, int32_t &finishOffsetMS)
{
    CheckVerse(globalVerseNum);
    startOffsetMS = verses[size_t(globalVerseNum - 1)];
    // The entry after a chapter's last verse belongs to another file, and after verse 31,102 there
    // is none. With starts 0, 4000 and 9000 and a LastVerseEndPos of 12500, the verses run 0 to
    // 3999, 4000 to 8999 and 9000 to 12500.
    if (IsLastVerseOfChapter(globalVerseNum))
        finishOffsetMS = chapters[size_t(VerseToChapterIndex(globalVerseNum))].LastVerseEndPos;
    else
        finishOffsetMS = verses[size_t(globalVerseNum)] - 1;
}

TChapterTimingInfo TKnownAudioBibles::GetChapterDuration(TKnownAudioBible knownAudioBible, int32_t globalVerseNum)
{
    const TAudioBibleData &row = TimedRow(knownAudioBible, "Can't get information for unknown audio Bible.");
    return GetChapterTimingInfo(*row.Chapters, globalVerseNum);
}

int32_t TKnownAudioBibles::GetVerseStartOffsetMS(TKnownAudioBible knownAudioBible, int32_t globalVerseNum)
{
    const TAudioBibleData &row = TimedRow(knownAudioBible, "Can't get timing for unknown audio Bible.");
    CheckVerse(globalVerseNum);
    return (*row.Verses)[size_t(globalVerseNum - 1)];
}

void TKnownAudioBibles::GetVerseTiming(TKnownAudioBible knownAudioBible, int32_t globalVerseNum, int32_t &startOffsetMS,
                                       int32_t &finishOffsetMS)
{
    const TAudioBibleData &row = TimedRow(knownAudioBible, "Can't get timing for unknown audio Bible.");
    GetVerseTimingIn(*row.Chapters, *row.Verses, globalVerseNum, startOffsetMS, finishOffsetMS);
}

QString TKnownAudioBibles::GetPublicID(TKnownAudioBible knownAudioBible)
{
    return Data(knownAudioBible).PublicID;
}

bool TKnownAudioBibles::HasTiming(TKnownAudioBible knownAudioBible)
{
    return Data(knownAudioBible).Valid;
}

const TAudioBibleData &TKnownAudioBibles::Data(TKnownAudioBible knownAudioBible)
{
    const int32_t ordinal = knownAudioBible;
    // Answered before Table() is called, so a lookup with such an ordinal does not use up the
    // single fill.
    if (ordinal < 0 || ordinal >= KnownAudioBibleCount)
        return noData;
    return Table().Rows[size_t(ordinal)];
}
