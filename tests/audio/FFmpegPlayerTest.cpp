// The real player (FFmpeg, SoundTouch, SDL2's dummy device) on the fixture recording's files: ends, what the device
// gets, pause and resume, speed, compressed files, damaged files and missing libraries.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioLibraries.h"
#include "audio/LXChapterAudio.h"
#include "audio/LXFFmpegAudioPlayer.h"
#include "tests/support/AudioEncoder.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovDialogSeams.h"

#include <QFile>
#include <QWidget>

#include <cmath>
#include <mutex>
#include <numbers>

#include <gtest/gtest.h>

namespace {

// Psalm 134 has three verses, so this is its last one, and two less is its first.
const int32_t Psalm134_3 = GlobalVerse(19, 134, 3);

// What the device was handed: the samples (left channel) and, per block, the frames so far and the position then.
class TOutputRecord
{
public:
    // The tap runs while the test goes on, so everything it stores is guarded by FLock. It
    // captures this object's address, which is why the destructor takes it out again.
    TOutputRecord()
    {
        SetAudioOutputTap([this](const int16_t *frames, int count, int rate) {
            {
                std::lock_guard lock(FLock);
                FRate = rate;
                // Samples of the two channels alternate, so index 2 * i is the left one.
                for (int i = 0; i < count; ++i)
                    FSamples.push_back(frames[2 * i]);
                // Added before the position is noted, so each entry pairs a position with a frame
                // count that includes its own block.
                FTotal += count;
                if (TLXAudioPlayer *player = FPlayer.load())
                    FBlocks.push_back({FTotal, player->CurrentPosition()});
            }
            // Wakes the test's event loop.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
    }
    ~TOutputRecord() { SetAudioOutputTap(nullptr); }

    // Takes null to stop watching. The pointer is atomic because the test sets it while the tap
    // may be reading it.
    void Watch(TLXAudioPlayer *player) { FPlayer = player; }
    int64_t Frames()
    {
        std::lock_guard lock(FLock);
        return FTotal;
    }
    // Returns a copy made under the lock, so a test can search it while more sound is being
    // recorded.
    std::vector<int16_t> Samples()
    {
        std::lock_guard lock(FLock);
        return FSamples;
    }
    std::vector<std::pair<int64_t, int64_t>> Blocks()
    {
        std::lock_guard lock(FLock);
        return FBlocks;
    }
    int Rate()
    {
        std::lock_guard lock(FLock);
        return FRate;
    }

private:
    std::mutex FLock;
    std::vector<int16_t> FSamples;
    std::vector<std::pair<int64_t, int64_t>> FBlocks;
    int64_t FTotal = 0;
    int FRate = 0;
    std::atomic<TLXAudioPlayer *> FPlayer{nullptr};
};

// The strength of a pitch in a run of samples (Goertzel over a Hann window, so that near pitches do not leak in).
double ToneStrength(const int16_t *samples, size_t count, double hz, int rate)
{
    // The filter is tuned by this one factor: a pitch of a quarter of the rate gives 2 * cos(pi /
    // 2) = 0, and lower pitches give values towards 2.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        // The window rises from 0 at the first sample to 1 in the middle and falls back to 0. It
        // divides by count - 1, so count must be at least 2.
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count - 1));
        const double s = samples[i] * hann + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can push the power slightly below zero, hence the max before the root. Dividing by
    // count makes runs of different length comparable.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / double(count);
}

} // namespace

// Plays short fixture chapters through the real player while Output records what reaches the
// device and Ends counts the end-of-stream updates. Tests start playback through the BAP
// functions, run events until a condition holds, and then compare positions, which are in
// microseconds, with the recorded frames.
class FFmpegPlayer : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        if (IsSkipped())
            return;
        FPreviousBox = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
            Boxes << request.Text;
            return QMessageBox::Ok;
        });
        TChapterAudioFiles files;
        for (const auto &[book, chapter] : {std::pair{19, 117}, {19, 134}, {43, 3}}) {
            const int32_t index = FixtureChapterIndex(book, chapter);
            // The key is the chapter's first verse, and the file is named after the chapter index.
            files[GlobalVerse(book, chapter, 1)] = Folder.write(
                QStringLiteral("%1.wav").arg(index), WavFile(FixtureChapterSamples(index), FixtureSampleRate));
        }
        Audio.Initialize(FixtureRecording, files);
        BAP_InitPlayer(&Main, Module);
        // Without a player no test here can run, so a missing library stops it with the reason in
        // the message.
        ASSERT_TRUE(BAP_Player()) << TLXAudioLibraries::Get().UnavailableReason().toStdString();
        BAP_SetChapterAudio(&Audio);
        BAP_AddAudioUpdateHandler(this, [this](TBAP_AudioUpdate update) {
            if (update == auEndOfStream)
                ++Ends;
        });
        // Possible only now, since the player did not exist when Output was constructed.
        Output.Watch(BAP_Player());
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        // Unhooked first, so that the tap cannot ask a player for its position while it is being
        // freed.
        Output.Watch(nullptr);
        BAP_RemoveAudioUpdateHandler(this);
        BAP_FreePlayer();
        // The speed is not a field of this fixture and would carry over into the next test.
        BAP_SetPlaybackSpeed(1.0);
        SetMessageBoxHook(FPreviousBox);
    }

    void WaitForEnd()
    {
        // Ends is never reset within a test, so this serves for the first playback only; a second
        // one has to wait for Ends > 1.
        RunEventsUntil([this] { return Ends > 0; });
    }

    TTestFolder Folder;
    QWidget Main;
    TLXChapterAudioData Audio;
    TOutputRecord Output;
    int Ends = 0;
    QStringList Boxes;

private:
    TovMessageBoxHook FPreviousBox;
};

TEST_F(FFmpegPlayer, AChapterEndsWithEndOfStream)
{
    BAP_PlayChapter(19, 117, &Main);
    EXPECT_TRUE(BAP_IsPlaying());
    EXPECT_EQ(BAP_GetDurationMS(), 1150);
    WaitForEnd();
    EXPECT_EQ(BAP_Player()->State(), psEnd);
    EXPECT_FALSE(BAP_IsPlaying());
    // 1,150 ms in microseconds, with 30 ms to spare either way.
    EXPECT_NEAR(double(BAP_Player()->CurrentPosition()), 1150e3, 30e3);
    // The device got the whole file: 1.15 s at its rate, give or take the last block.
    EXPECT_NEAR(double(Output.Frames()), 1.15 * Output.Rate(), 2048);
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(FFmpegPlayer, OneVerseSendsOnlyItsToneAndSilence)
{
    BAP_PlayVerse(Psalm134_3, false, &Main, false, -1, -1, false);
    WaitForEnd();
    const std::vector<int16_t> samples = Output.Samples();
    const int rate = Output.Rate();
    // Where sound is: the first and last sample above the noise floor.
    const auto loud = [](int16_t s) { return std::abs(s) > 200; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    ASSERT_NE(first, samples.end());
    const double silenceMS = double(first - samples.begin()) * 1000 / rate;
    // rend() - last counts the samples up to and including the last loud one. With the first loud
    // sample at index 700 and the last at 4199, that is 4200 - 700 = 3500 samples, or 350 ms at
    // 10,000 per second.
    const double toneMS = double(samples.rend() - last - (first - samples.begin())) * 1000 / rate;
    EXPECT_NEAR(silenceMS, 70, 15) << "playback starts 70 ms before the verse";
    EXPECT_NEAR(toneMS, 350, 15) << "and ends with the verse's tone";
    // Over the whole sound, verse 3's pitch and nothing of the verses around it.
    const size_t count = size_t(samples.rend() - last) - size_t(first - samples.begin());
    const double own = ToneStrength(&*first, count, FixtureToneHz(3), rate);
    // The tone of verse 3 has to be more than 20 times as strong as that of verse 1 or 2, which
    // would show up if playback started too early.
    for (int32_t other : {1, 2})
        EXPECT_GT(own, 20 * ToneStrength(&*first, count, FixtureToneHz(other), rate)) << "verse " << other;
}

TEST_F(FFmpegPlayer, AnotherVerseOfTheFileThatEndedPlaysWithoutReopening)
{
    BAP_PlayVerse(Psalm134_3, false, &Main, false, -1, -1, false);
    WaitForEnd();
    // Frames accumulate over both playbacks, so the second has to be measured against this count.
    const int64_t framesAfterFirst = Output.Frames();
    BAP_PlayVerse(Psalm134_3 - 2, false, &Main, false, -1, -1, false);
    EXPECT_TRUE(BAP_IsPlaying());
    RunEventsUntil([this] { return Ends > 1; });
    // Verse 1: from 80 ms to 509 ms, 140 ms before its finish one before verse 2 starts at 650 ms.
    const double played = double(BAP_Player()->CurrentPosition() - BAP_Player()->LastSeekPosition()) / 1000.0;
    EXPECT_NEAR(played, 509 - 80, 30);
    EXPECT_GT(Output.Frames(), framesAfterFirst);
}

TEST_F(FFmpegPlayer, PauseAndResumeKeepThePosition)
{
    BAP_PlayChapter(43, 3, &Main);
    RunEventsUntil([] { return BAP_GetPositionMS() > 600; });
    BAP_Pause();
    EXPECT_TRUE(BAP_IsPaused());
    const int64_t paused = BAP_Player()->CurrentPosition();
    // Taken after the pause, so any block beyond this count belongs to the resumed playback.
    const int64_t framesAtPause = Output.Frames();
    BAP_Resume();
    RunEventsUntil([&] { return Output.Frames() > framesAtPause + 4096; });
    const auto blocks = Output.Blocks();
    // The first block after resuming continues where the pause left off.
    auto first = std::find_if(blocks.begin(), blocks.end(), [&](const auto &b) { return b.first > framesAtPause; });
    ASSERT_NE(first, blocks.end());
    // Turns frames into microseconds of sound: at a rate of 48,000, 960 frames are 20,000. At
    // normal speed the position has to advance by the same amount, within 2 ms.
    const double played = double(first->first - framesAtPause) * 1e6 / Output.Rate();
    EXPECT_NEAR(double(first->second), double(paused) + played, 2000.0);
}

TEST_F(FFmpegPlayer, AtOnePointThreeThePositionRunsFasterThanTheDevice)
{
    BAP_SetPlaybackSpeed(1.3);
    BAP_PlayChapter(43, 3, &Main);
    // Two seconds of output guarantee that both blocks looked up below exist, as the search result
    // is used without a check.
    RunEventsUntil([this] { return Output.Frames() > Output.Rate() * 2; });
    const auto blocks = Output.Blocks();
    const int rate = Output.Rate();
    auto at = [&](int64_t frames) {
        return *std::find_if(blocks.begin(), blocks.end(), [&](const auto &b) { return b.first >= frames; });
    };
    // Starting half a second in leaves out the beginning of playback. About 1.5 s on the device
    // should then cover about 1.95 s of the file.
    const auto from = at(rate / 2), to = at(rate * 2 - 1);
    const double device = double(to.first - from.first) * 1e6 / rate;
    EXPECT_NEAR(double(to.second - from.second) / device, 1.3, 1.3 * 0.05);
    EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), 1.3f);
}

TEST_F(FFmpegPlayer, ACutShortFileEndsAndNeverHangs)
{
    const QString file = Audio.GetVerseAudioFile(John3_1, *Module);
    QByteArray bytes = ReadFile(file);
    // Keeps the 44-byte WAV header, which still announces the full length, and only 16,000 bytes
    // of sound. It is written over the original before playback opens it.
    bytes.truncate(44 + 16000);
    Folder.write(QFileInfo(file).fileName(), bytes);
    BAP_PlayChapter(43, 3, &Main);
    WaitForEnd();
    EXPECT_LT(BAP_Player()->CurrentPosition(), 1'000'000);
}

TEST(AudioFileDuration, CompressedFilesReportWhatWasWritten)
{
    TTestFolder folder;
    const std::vector<int16_t> samples = FixtureChapterSamples(FixtureChapterIndex(19, 134), 1350);
    // In milliseconds, while the reader reports microseconds. The tolerance of 100 ms leaves room
    // for the padding that these codecs add.
    const double written = 1000.0 * double(samples.size()) / FixtureSampleRate;
    for (const auto &[name, encoder] : {std::pair{"psalm.mp3", "libmp3lame"}, {"psalm.wma", "wmav2"}}) {
        const QString file = folder.file(QString::fromLatin1(name));
        ASSERT_EQ(EncodeAudioFile(file, samples, FixtureSampleRate, encoder), QString());
        int64_t duration = 0;
        QString error;
        ASSERT_TRUE(ReadAudioFileDuration(file, duration, error)) << error.toStdString();
        EXPECT_NEAR(double(duration) / 1000.0, written, 100.0) << name;
    }
}

TEST(AudioFileDuration, FilesThatAreNoAudio)
{
    TTestFolder folder;
    // An empty file, plain text under an audio extension, a folder, and a name that starts with an
    // FFmpeg protocol prefix. Each has to be refused with an error text.
    const QString cases[] = {folder.write(QStringLiteral("empty.mp3"), QByteArray()),
                             folder.write(QStringLiteral("text.mp3"), "This is not audio at all."), folder.path(),
                             QStringLiteral("concat:") + folder.path() + QStringLiteral("/empty.mp3")};
    for (const QString &file : cases) {
        int64_t duration = 0;
        QString error;
        EXPECT_FALSE(ReadAudioFileDuration(file, duration, error)) << file.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AudioLibraries, MissingLibrariesTurnAudioOrSpeedOff)
{
    {
        // Each block ends its hiding before the next begins, so a single library is missing at a
        // time.
        const TLXHideAudioLibraries hidden({QStringLiteral("libSDL2-2.0.so.0")});
        // Without the output library there is no player at all: the result is null, and the reason
        // is asked for separately.
        EXPECT_EQ(MakeFFmpegAudioPlayer(), nullptr);
        EXPECT_TRUE(TLXAudioLibraries::Get().UnavailableReason().contains(QStringLiteral("SDL2")));
        QWidget main;
        TLXChapterAudioData audio;
        audio.Initialize(FixtureRecording, {{1, QStringLiteral("/a.wav")}});
        BAP_InitPlayer(&main, reinterpret_cast<const TLXBibleModule *>(&main));
        BAP_SetChapterAudio(&audio);
        EXPECT_FALSE(BAP_HasAudio());
        BAP_FreePlayer();
    }
    {
        const TLXHideAudioLibraries hidden({QStringLiteral("libavformat.so.59")});
        int64_t duration = 0;
        QString error;
        EXPECT_FALSE(ReadAudioFileDuration(QStringLiteral("/any.wav"), duration, error));
        // The path names no real recording, but the error has to speak of the library and not of
        // the file.
        EXPECT_TRUE(error.contains(QStringLiteral("FFmpeg")));
    }
    // SoundTouch is needed only for changing the speed, so the player is still made and merely
    // reports that speed is unsupported.
    const TLXHideAudioLibraries hidden({QStringLiteral("libSoundTouchDll.so.1")});
    const auto player = MakeFFmpegAudioPlayer();
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->SpeedSupported());
}
