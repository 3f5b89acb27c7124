// The fixture recording's formula: chapter shapes, timing tables, samples and WAV files.
#include "tests/support/AudioFixture.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Builds a made-up audio Bible whose timing tables, samples and file names all come from the same
// chapter arithmetic. FixtureChapterShape sets the milliseconds per verse, and both the timing
// tables and FixtureChapterSamples use it, so a verse's listed time is where its tone begins.
// Chapter indexes count from 0 across all books, while books, chapters and verses count from 1.
// WriteFixtureAudioBible joins the parts: it names each chapter, makes its samples, wraps them as
// WAV and writes the file.
int32_t ChapterFirstVerseIndex(int32_t chapterIndex)
{
    return chapterIndex == 0 ? 0 : ChapterLastVerses[chapterIndex - 1];
}

// ChapterLastVerses holds running totals, so the difference between neighbours is the chapter's
// own count.
int32_t ChapterVerseCount(int32_t chapterIndex)
{
    return ChapterLastVerses[chapterIndex] - ChapterFirstVerseIndex(chapterIndex);
}

// Writes the lowest byte first whatever the host's byte order: 0x1234 with size 2 gives 34 12.
void AppendLE(QByteArray &bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

const std::vector<int32_t> &FixturePlayedChapters()
{
    static const std::vector<int32_t> chapters = {FixtureChapterIndex(19, 117), FixtureChapterIndex(19, 134),
                                                  FixtureChapterIndex(43, 3), FixtureChapterIndex(46, 13)};
    return chapters;
}

// Adds the chapters of all earlier books. Book 2, chapter 3 gives 50 + 3 - 1 = 52.
int32_t FixtureChapterIndex(int32_t book, int32_t chapter)
{
    int32_t index = 0;
    for (int32_t b = 1; b < book; ++b)
        index += BookChapterCount[b - 1];
    return index + chapter - 1;
}

// The result counts from 1, so it is one more than the verse's place in the verse timing array.
int32_t GlobalVerse(int32_t book, int32_t chapter, int32_t verse)
{
    return ChapterFirstVerseIndex(FixtureChapterIndex(book, chapter)) + verse;
}

// The played chapters get verses long enough to hear; the rest shrink to 4 ms a verse, which keeps
// the whole set small.
TFixtureChapterShape FixtureChapterShape(int32_t chapterIndex)
{
    const auto &played = FixturePlayedChapters();
    if (std::find(played.begin(), played.end(), chapterIndex) != played.end())
        return {500, 150, 150};
    return {4, 1, 1};
}

// Each verse has its own pitch, so a sound tells which verse is playing: verse 1 is 440 Hz, verse
// 3 is 680 Hz.
double FixtureToneHz(int32_t verseInChapter)
{
    return 440.0 + 120.0 * (verseInChapter - 1);
}

// Each entry holds the chapter's full length and the last millisecond of its verses. A played
// chapter of two verses gives 1150 and 999; chapterOffsetMS changes only the length.
std::shared_ptr<const TChapterTimingInfoArray> FixtureChapterTimings(int32_t chapterOffsetMS)
{
    auto chapters = std::make_shared<TChapterTimingInfoArray>();
    for (int32_t c = 0; c < BibleChapterCount; ++c) {
        const TFixtureChapterShape shape = FixtureChapterShape(c);
        const int32_t verses = ChapterVerseCount(c);
        (*chapters)[size_t(c)] = {verses * shape.VerseMS + shape.TailMS + chapterOffsetMS, verses * shape.VerseMS - 1};
    }
    return chapters;
}

// Times count from the start of the chapter and point past the verse's leading silence: the third
// verse of a played chapter is at 2 * 500 + 150 = 1150 ms.
std::shared_ptr<const TVerseTimingArray> FixtureVerseTimings()
{
    auto verses = std::make_shared<TVerseTimingArray>();
    for (int32_t c = 0; c < BibleChapterCount; ++c) {
        const TFixtureChapterShape shape = FixtureChapterShape(c);
        const int32_t first = ChapterFirstVerseIndex(c);
        for (int32_t i = 0; i < ChapterVerseCount(c); ++i)
            (*verses)[size_t(first + i)] = i * shape.VerseMS + shape.SilenceMS;
    }
    return verses;
}

// All rows share one verse table and differ in chapter lengths, by 0, 300, 5000 or 6000 ms, so
// only the lengths tell the recordings apart.
std::vector<TKnownAudioBibleRow> FixtureKnownAudioBibles()
{
    const auto verses = FixtureVerseTimings();
    return {
        {FixtureRecording, FixtureChapterTimings(), verses, FixtureRecordingName},
        {FixtureRecordingSlower, FixtureChapterTimings(300), verses, QStringLiteral("Fixture Recording (slower)")},
        {FixtureEditionA, FixtureChapterTimings(5000), verses, QStringLiteral("Fixture Edition A")},
        {FixtureEditionB, FixtureChapterTimings(6000), verses, QStringLiteral("Fixture Edition B")},
    };
}

// The buffer starts as silence and only the tones are written in, so gaps, tail and extraMS need
// no code of their own. In a played chapter the first tone runs from 150 to 500 ms.
std::vector<int16_t> FixtureChapterSamples(int32_t chapterIndex, int32_t extraMS)
{
    const TFixtureChapterShape shape = FixtureChapterShape(chapterIndex);
    const int32_t verses = ChapterVerseCount(chapterIndex);
    const auto samplesOf = [](int64_t ms) { return size_t(ms * FixtureSampleRate / 1000); };
    std::vector<int16_t> samples(samplesOf(int64_t(verses) * shape.VerseMS + shape.TailMS + extraMS), 0);
    for (int32_t i = 0; i < verses; ++i) {
        const size_t toneStart = samplesOf(int64_t(i) * shape.VerseMS + shape.SilenceMS);
        const size_t toneEnd = samplesOf(int64_t(i + 1) * shape.VerseMS);
        const double step = 2 * std::numbers::pi * FixtureToneHz(i + 1) / FixtureSampleRate;
        // The phase restarts at zero for each verse, so every tone begins without a jump. The size
        // check matters when a negative extraMS cuts the chapter short.
        for (size_t s = toneStart; s < toneEnd && s < samples.size(); ++s)
            samples[s] = int16_t(std::lround(16000 * std::sin(step * double(s - toneStart))));
    }
    return samples;
}

QByteArray WavFile(const std::vector<int16_t> &samples, int32_t sampleRate)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(int(44 + dataBytes));
    bytes.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 3 samples give 6 data bytes, 42 here and a
    // file of 50.
    AppendLE(bytes, 36 + dataBytes, 4);
    bytes.append("WAVEfmt ");
    AppendLE(bytes, 16, 4);
    AppendLE(bytes, 1, 2); // PCM
    AppendLE(bytes, 1, 2); // mono
    AppendLE(bytes, uint32_t(sampleRate), 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all follow from mono
    // 16-bit and must change together.
    AppendLE(bytes, uint32_t(sampleRate) * 2, 4);
    AppendLE(bytes, 2, 2);
    AppendLE(bytes, 16, 2);
    bytes.append("data");
    AppendLE(bytes, dataBytes, 4);
    for (int16_t sample : samples)
        AppendLE(bytes, uint16_t(sample), 2);
    return bytes;
}

namespace {

// The first disc-track pair (track, book) that names global chapter n (1-based), or none.
bool DiscTrackOf(int32_t n, int32_t &track, int32_t &book)
{
    struct TRule
    {
        int32_t Book, FirstTrack, LastTrack, Offset;
    };
    // A track is n minus Offset, and the rules cover 1 to 1189 without gap or overlap. For n = 188
    // the first three rules fail and the fourth gives track 11, book 6. The book belongs to the
    // rule, not the chapter: n = 51 gives track 52, book 1.
    static const TRule rules[] = {{1, 2, 154, -1},    {5, 155, 178, -1},   {5, 1, 10, 177},
                                  {6, 11, 190, 177},  {14, 191, 197, 177}, {14, 1, 29, 374},
                                  {15, 30, 423, 374}, {25, 1, 314, 797},   {52, 1, 78, 1111}};
    for (const TRule &rule : rules) {
        const int32_t t = n - rule.Offset;
        if (t >= rule.FirstTrack && t <= rule.LastTrack) {
            track = t;
            book = rule.Book;
            return true;
        }
    }
    return false;
}

} // namespace

QString FixtureChapterFileName(int32_t chapterIndex, TFixtureNameLayout layout, const QString &extension,
                               const QStringList &longBookNames)
{
    int32_t book = 1, first = 0;
    // Steps over whole books until the chapter falls inside one; chapterIndex must be below the
    // total, or the loop runs past the table. Index 52 skips the 50 chapters of book 1 and leaves
    // book 2, chapter 3.
    while (first + BookChapterCount[book - 1] <= chapterIndex)
        first += BookChapterCount[book++ - 1];
    const int32_t chapter = chapterIndex - first + 1;
    const int32_t n = chapterIndex + 1;
    switch (layout) {
    case TFixtureNameLayout::TestamentTrack:
        // The second testament restarts its numbering, so n = 930 becomes track 1.
        return n <= 929 ? QStringLiteral("OT TN %1.%2").arg(n).arg(extension)
                        : QStringLiteral("NT TN %1.%2").arg(n - 929).arg(extension);
    case TFixtureNameLayout::BookAndChapter:
        return QStringLiteral("%1_Book_%2_QKJV1.%3").arg(book, 2, 10, QLatin1Char('0')).arg(chapter).arg(extension);
    case TFixtureNameLayout::DiscTrack: {
        int32_t track = 0, discBook = 0;
        if (!DiscTrackOf(n, track, discBook))
            return {};
        return QStringLiteral("%1 _%2 KJV .%3")
            .arg(track, 3, 10, QLatin1Char('0'))
            .arg(discBook, 2, 10, QLatin1Char('0'))
            .arg(extension);
    }
    case TFixtureNameLayout::FreeText:
        // A list too short for the book gives an empty name, not a failure.
        return QStringLiteral("%1 %2.%3").arg(longBookNames.value(book - 1)).arg(chapter).arg(extension);
    }
    return {};
}

// Paths come back in chapter order, so a path's position is its chapter index. The folder must
// already exist. If a file can't be opened the result is empty, though earlier files stay on disk.
std::vector<QString> WriteFixtureAudioBible(const QString &folder, const std::map<int32_t, int32_t> &extraMS)
{
    std::vector<QString> paths;
    for (int32_t c = 0; c < BibleChapterCount; ++c) {
        const auto extra = extraMS.find(c);
        const QString path = folder + QLatin1Char('/') +
                             FixtureChapterFileName(c, TFixtureNameLayout::TestamentTrack, QStringLiteral("wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(WavFile(FixtureChapterSamples(c, extra == extraMS.end() ? 0 : extra->second), FixtureSampleRate));
        paths.push_back(path);
    }
    return paths;
}
