// The audio Bible's costs: the queries the panels poll every 50 ms while a chapter plays (aim: 5 us a poll), and
// recognising a folder of 1,189 chapter files (aim: 2 s). Runs on SDL's dummy device over the default library's KJV.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioVerseTiming.h"
#include "audio/LXChapterAudio.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/core/LXBinaryReading.h"

#include "bench/support/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t SampleRate = 8000;
constexpr int32_t VerseMS = 20;

std::unique_ptr<TLXBibleModule> kjv;

int32_t ChapterVerses(int32_t chapter)
{
    return ChapterLastVerses[chapter] - (chapter == 0 ? 0 : ChapterLastVerses[chapter - 1]);
}

// A recording whose verses all last VerseMS, its chapters exactly as long as their verses.
std::vector<TKnownAudioBibleRow> BenchRecording()
{
    auto chapters = std::make_shared<TChapterTimingInfoArray>();
    auto verses = std::make_shared<TVerseTimingArray>();
    int32_t first = 0;
    for (int32_t c = 0; c < BibleChapterCount; ++c) {
        const int32_t count = ChapterVerses(c);
        (*chapters)[size_t(c)] = {count * VerseMS, count * VerseMS - 1};
        for (int32_t v = 0; v < count; ++v)
            (*verses)[size_t(first + v)] = v * VerseMS;
        first += count;
    }
    return {{kabRecording1, chapters, verses, QStringLiteral("Bench recording")}};
}

QByteArray SilentWav(int32_t ms)
{
    const uint32_t data = uint32_t(ms) * SampleRate / 1000 * 2;
    QByteArray wav(44 + int(data), '\0');
    auto *p = reinterpret_cast<uint8_t *>(wav.data());
    memcpy(p, "RIFF", 4);
    WriteLE32(p + 4, 36 + data);
    memcpy(p + 8, "WAVEfmt ", 8);
    WriteLE32(p + 16, 16);
    WriteLEAs<uint16_t>(p + 20, 1);
    WriteLEAs<uint16_t>(p + 22, 1);
    WriteLE32(p + 24, SampleRate);
    WriteLE32(p + 28, SampleRate * 2);
    WriteLEAs<uint16_t>(p + 32, 2);
    WriteLEAs<uint16_t>(p + 34, 16);
    memcpy(p + 36, "data", 4);
    WriteLE32(p + 40, data);
    return wav;
}

// The 1,189 chapter files of the bench recording, written once.
const TChapterAudioFiles &Folder()
{
    static QTemporaryDir dir;
    static TChapterAudioFiles files;
    if (files.empty())
        for (int32_t c = 0, first = 1; c < BibleChapterCount; first = ChapterLastVerses[c] + 1, ++c) {
            const QString path = dir.filePath(QStringLiteral("chapter %1.wav").arg(c + 1));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(SilentWav(ChapterVerses(c) * VerseMS));
            files[first] = path;
        }
    return files;
}

void BM_PollWhilePlaying(benchmark::State &state)
{
    QWidget main;
    TLXChapterAudioData audio;
    audio.Initialize(kabRecording1, Folder());
    BAP_InitPlayer(&main, kjv.get());
    BAP_SetChapterAudio(&audio);
    BAP_PlayChapter(19, 119, &main);
    if (!BAP_IsPlaying())
        state.SkipWithError("the player does not play");
    for (auto _ : state) {
        int32_t verse = 0;
        float posPct = 0;
        const TBAP_Status status = BAP_GetStatus();
        const TBAP_PlayInfo info = BAP_GetPlayInfo();
        BAP_GetCurrentVerse(450, verse, posPct);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(info);
        benchmark::DoNotOptimize(BAP_IsPlaying() && BAP_HasVerseTiming() && BAP_UseContinuousScroll());
        benchmark::DoNotOptimize(BAP_GetProgressFraction() + float(BAP_GetPositionMS()));
        benchmark::DoNotOptimize(BAP_CanStepForward());
    }
    BAP_FreePlayer();
}
BENCHMARK(BM_PollWhilePlaying);

void BM_RecogniseFolder(benchmark::State &state)
{
    const TChapterAudioFiles &files = Folder();
    for (auto _ : state)
        if (GetTimingTypeForFiles(files, *kjv, nullptr) != kabRecording1)
            state.SkipWithError("the folder was not recognised");
}
BENCHMARK(BM_RecogniseFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjvFile.isEmpty())
        return 1;
    kjv = std::make_unique<TLXBibleModule>(kjvFile);
    InitializeKnownAudioBibles(BenchRecording());
    const int result = RunReadBenchmarks();
    kjv.reset();
    return result;
}
