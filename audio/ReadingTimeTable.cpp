// Builds the reading-time table from the compiled-in letter counts.
#include "audio/ReadingTimeTable.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"

namespace {

// Adds up verse lengths chapter by chapter: each verse's start is the running position in
// milliseconds, counted from the chapter's own beginning, and the chapter's duration closes the
// sum. The starts are then divided by that duration to give fractions. One object holds the three
// results; it is built at the first call of a public function, and these return references into
// it.
struct TReadingTimes
{
    TChapterTimingInfoArray Chapters;
    TVerseTimingArray Verses;
    std::array<float, BibleVerseCount> Fractions;
};

int32_t VerseLengthMS(int32_t verseIndex)
{
    const int64_t letters = KJVVerseLetterCounts[verseIndex];
    // Multiplied in 64 bits, since the 16-bit count times 87685 can exceed 32 bits. Example: 44
    // letters give 3858 + 300 = 4158 ms.
    return TReadingTimeModel::VersePauseMS + int32_t((letters * TReadingTimeModel::MicrosecondsPerLetter) / 1000);
}

TReadingTimes Build()
{
    TReadingTimes t;
    int32_t first = 0;
    for (int32_t chapter = 0; chapter < BibleChapterCount; ++chapter) {
        const int32_t last = ChapterLastVerses[chapter];
        int32_t position = TReadingTimeModel::ChapterLeadInMS;
        for (int32_t verse = first; verse < last; ++verse) {
            t.Verses[size_t(verse)] = position;
            position += VerseLengthMS(verse);
        }
        t.Chapters[size_t(chapter)] = TChapterTimingInfo{position + TReadingTimeModel::TailMS, position - 1};
        // A second pass, because the duration is known after the last verse.
        for (int32_t verse = first; verse < last; ++verse)
            t.Fractions[size_t(verse)] = float(double(t.Verses[size_t(verse)]) / t.Chapters[size_t(chapter)].Duration);
        first = last;
    }
    return t;
}

const TReadingTimes &Times()
{
    static const TReadingTimes times = Build();
    return times;
}

} // namespace

const TChapterTimingInfoArray &ReadingTimeChapters()
{
    return Times().Chapters;
}

const TVerseTimingArray &ReadingTimeVerses()
{
    return Times().Verses;
}

const std::array<float, BibleVerseCount> &ReadingTimeVerseFractions()
{
    return Times().Fractions;
}
