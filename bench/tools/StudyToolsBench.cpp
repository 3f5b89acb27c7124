// Benchmarks of the study tools over the default library (offscreen): the English-Strong's index and its document
// for "love" (aim 10 ms), "H430" (aim 40 ms) and "the" up to its size message (aim 250 ms), how soon a superseded
// build stops (aim 10 ms), and the scan of text for verse references with its marks: 5,000 characters with 200
// references (aim 16 ms) and 200,000 characters (aim 250 ms).
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "tools/study/LXEsiIndex.h"
#include "tools/study/LXEsiIndexDoc.h"
#include "tools/study/lxForm_ParseVersesFromText.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<TLXBibleModule> KJVSL;

// The index and, within the size limit, its document, as the indexer's task builds them.
void BM_IndexAndDocument(benchmark::State &state, const char *text)
{
    int headings = 0;
    for (auto _ : state) {
        TLXEsiIndex index;
        index.Collate(*KJVSL, {}, {}, QString::fromLatin1(text), 1, nullptr);
        headings = index.Count();
        if (headings <= 400) {
            TLXEsiIndexDoc doc(&index);
            doc.MaxSampleVerseLinks = 10;
            benchmark::DoNotOptimize(doc.BuildSourceDoc(1, nullptr));
        }
    }
    state.counters["headings"] = headings;
}
BENCHMARK_CAPTURE(BM_IndexAndDocument, love, "love")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IndexAndDocument, H430, "H430")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IndexAndDocument, the, "the")->Unit(benchmark::kMillisecond);

// From the moment a newer search is started (the current id moves on) to the end of the abandoned collation of "the",
// stopped during its search (delay 0), during its walk over the verses (60 ms) or while adding what the walk found
// (120 ms).
void BM_SupersededBuildStops(benchmark::State &state)
{
    for (auto _ : state) {
        std::atomic<int64_t> current{1};
        std::atomic<int64_t> stoppedAt{0};
        QElapsedTimer clock;
        clock.start();
        std::thread build([&] {
            TLXEsiIndex index;
            index.Collate(*KJVSL, {}, {}, QStringLiteral("the"), 1, &current);
            stoppedAt = clock.nsecsElapsed();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const int64_t supersededAt = clock.nsecsElapsed();
        current.fetch_add(1);
        build.join();
        state.SetIterationTime(double(stoppedAt.load() - supersededAt) / 1e9);
    }
}
BENCHMARK(BM_SupersededBuildStops)
    ->Arg(0)
    ->Arg(60)
    ->Arg(120)
    ->ArgName("delayMs")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A text of about the given length with a reference about every 25 characters: 200 in 5,000 characters.
QString ScanText(int length)
{
    const QString references[] = {QStringLiteral("Jn 3:16"), QStringLiteral("Rom 8:28-30"), QStringLiteral("Ps 23"),
                                  QStringLiteral("Gen 1:1, 3"), QStringLiteral("1 Cor 13:4")};
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        text += QStringLiteral("see ") + references[i % 5] + QStringLiteral(" and then ");
        if (i % 8 == 7)
            text += u'\n';
    }
    return text.left(length);
}

// The scan and the marks of a whole text (the recogniser built once, as the window keeps it).
void BM_ScanAndMark(benchmark::State &state)
{
    TFormParseVersesFromText window;
    window.SetBibleForRegex(KJV.get());
    window.TimerScan.setInterval(24 * 3600 * 1000);
    window.SetText(ScanText(static_cast<int>(state.range(0))));
    for (auto _ : state)
        window.ScanNow();
    state.counters["marks"] = static_cast<double>(window.Marks().size());
}
BENCHMARK(BM_ScanAndMark)->Arg(5000)->Arg(200000)->ArgName("chars")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    const QString kjv = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    const QString strongs = DefaultLibraryFile(argv[0], QStringLiteral("stgdat.lx8"));
    const QString greek = DefaultLibraryFile(argv[0], QStringLiteral("Modules/StrGrk.lx8book"));
    const QString hebrew = DefaultLibraryFile(argv[0], QStringLiteral("Modules/StrHeb.lx8book"));
    if (kjv.isEmpty() || strongs.isEmpty() || greek.isEmpty() || hebrew.isEmpty())
        return 1;
    InitSettingsDefaults();
    KJV = std::make_unique<TLXBibleModule>(kjv);
    KJVSL = std::make_unique<TLXBibleModule>(kjv);
    KJVSL->SetShowStrongs(true);
    ReferenceBible = KJV.get();
    auto strongsData = std::make_unique<TLXStrongsDataModule>(strongs);
    GlobalStrongsData = strongsData.get();
    auto greekLexicon = std::make_unique<TLXDictionaryModule>(greek, false);
    auto hebrewLexicon = std::make_unique<TLXDictionaryModule>(hebrew, false);
    GreekLexicon = greekLexicon.get();
    HebrewLexicon = hebrewLexicon.get();
    const int result = RunReadBenchmarks();
    GreekLexicon = HebrewLexicon = nullptr;
    GlobalStrongsData = nullptr;
    ReferenceBible = nullptr;
    KJVSL.reset();
    KJV.reset();
    return result;
}
