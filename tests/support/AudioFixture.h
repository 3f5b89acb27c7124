// Our fixture recording of the whole Bible: chapter files of silence and tones made by a formula, and the timing
// rows that describe them, so that tests and demos have a recording with verse timing.
#pragma once

#include "audio/LXAudioVerseTiming.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Each verse of a chapter is a slot: silence, then a tone of the verse's own pitch where the verse starts. The few
// chapters that tests play have slots of half a second; every other chapter a few milliseconds, so that the 1,189
// files stay small.
struct TFixtureChapterShape
{
    int32_t VerseMS = 0;
    int32_t SilenceMS = 0;
    // Silence after the last verse's tone.
    int32_t TailMS = 0;
};

// The chapters that tests play: Psalm 117 (2 verses), Psalm 134 (3 verses), John 3 (36 verses) and 1 Corinthians 13
// (13 verses), as 0-based chapter indexes.
const std::vector<int32_t> &FixturePlayedChapters();
// 0-based chapter index of book and chapter.
int32_t FixtureChapterIndex(int32_t book, int32_t chapter);
// Global verse number of book, chapter and verse in the fixed versification.
int32_t GlobalVerse(int32_t book, int32_t chapter, int32_t verse);

// Verses several audio tests play and look up.
inline const int32_t Psalm117_1 = GlobalVerse(19, 117, 1);
inline const int32_t John3_1 = GlobalVerse(43, 3, 1);
inline const int32_t John3_16 = GlobalVerse(43, 3, 16);
inline const int32_t John3_36 = GlobalVerse(43, 3, 36);
TFixtureChapterShape FixtureChapterShape(int32_t chapterIndex);
// The pitch of the tone of verse (1-based within its chapter).
double FixtureToneHz(int32_t verseInChapter);
// The sample rate of the fixture files (mono, 16-bit).
constexpr int32_t FixtureSampleRate = 16000;

// The timing tables of the fixture recording; chapterOffsetMS is added to every chapter's duration (a variant that
// matches the same files less closely).
std::shared_ptr<const TChapterTimingInfoArray> FixtureChapterTimings(int32_t chapterOffsetMS = 0);
std::shared_ptr<const TVerseTimingArray> FixtureVerseTimings();

// The ordinals under which tests and demos enter the fixture recording and its variants.
constexpr TKnownAudioBible FixtureRecording = kabRecording1;
// Every chapter 300 ms longer than the files: matches them, with a larger sum of differences.
constexpr TKnownAudioBible FixtureRecordingSlower = kabRecording2;
// Two editions sharing one verse table, far from the files' lengths.
constexpr TKnownAudioBible FixtureEditionA = kabRecording6;
constexpr TKnownAudioBible FixtureEditionB = kabRecording7;
inline const QString FixtureRecordingName = QStringLiteral("Fixture Recording (tones)");

// The rows tests and demos pass to InitializeKnownAudioBibles: the fixture recording and its variants.
std::vector<TKnownAudioBibleRow> FixtureKnownAudioBibles();

// The samples of a chapter of the fixture recording (mono, FixtureSampleRate), extraMS of silence added at the end.
std::vector<int16_t> FixtureChapterSamples(int32_t chapterIndex, int32_t extraMS = 0);
// A WAV file (16-bit PCM) of mono samples at sampleRate.
QByteArray WavFile(const std::vector<int16_t> &samples, int32_t sampleRate);

// The file-name layouts the folder scan knows, with the fixture's names for a chapter (0-based index) and extension:
// "OT TN 1.wav" (testament track), "01_Genesis_1_QKJV1.wav" (book and chapter), "002 _01 KJV .wav" (disc track, by
// the first rule that names the chapter) and "Genesis 1.wav" (free text, with the long book names given).
enum class TFixtureNameLayout { TestamentTrack, BookAndChapter, DiscTrack, FreeText };
// Empty for a chapter the layout cannot name.
QString FixtureChapterFileName(int32_t chapterIndex, TFixtureNameLayout layout, const QString &extension,
                               const QStringList &longBookNames = {});
// Writes the fixture recording's 1,189 chapters as WAV files named as testament tracks into folder; extraMS adds
// silence to the chapters it names (by 0-based index). Returns the paths by chapter index.
std::vector<QString> WriteFixtureAudioBible(const QString &folder, const std::map<int32_t, int32_t> &extraMS = {});
