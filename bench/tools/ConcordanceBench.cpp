// Benchmarks of the concordance over the default library's KJV (offscreen): the quick concordance's task body
// (search, the hit count and the matched strings) for "the" (aim 100 ms) and "love" (aim 5 ms); the concordance view
// and the result map made for "the" (aim 15 ms); the first screen of "the" painted cold (aim 16 ms) and a page
// scrolled (aim 16 ms); and how soon a superseded task of "the" ends after the newer keystroke (aim 10 ms).
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_MatchGraph.h"
#include "settings/LXSettings.h"
#include "tools/concordance/lxQuickConcordanceSearch.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<TLXBibleModule> KJV;
const TVerseRangeList EntireBible{{1, BibleVerseCount}};

TQuickConcordanceResult Request(const char *text)
{
    TQuickConcordanceResult result;
    result.Data.Bible = KJV.get();
    result.Data.Text = QString::fromLatin1(text);
    result.Data.Ranges = EntireBible;
    return result;
}

void BM_TaskBody(benchmark::State &state, const char *text)
{
    int matches = 0;
    for (auto _ : state) {
        TQuickConcordanceResult result = Request(text);
        RunQuickConcordanceSearch(
            result, [] { return true; }, EntireBible);
        matches = result.Data.SearchResultKeysData.SearchProperties.MatchCount;
    }
    state.counters["matches"] = matches;
}
BENCHMARK_CAPTURE(BM_TaskBody, the, "the")->Unit(benchmark::kMillisecond);

// The search alone, without the hit count.
void BM_SearchOnly(benchmark::State &state)
{
    for (auto _ : state) {
        TQuickConcordanceResult result = Request("the");
        benchmark::DoNotOptimize(RunBibleSearch(result.Data));
    }
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskBody, love, "love")->Unit(benchmark::kMillisecond);

TQuickConcordanceResult &TheResult()
{
    static TQuickConcordanceResult result = [] {
        TQuickConcordanceResult made = Request("the");
        RunQuickConcordanceSearch(
            made, [] { return true; }, EntireBible);
        return made;
    }();
    return result;
}

void BM_InitViewAndMap(benchmark::State &state)
{
    TFrameConcordanceView view;
    TFrameMatchGraph map;
    view.resize(900, 600);
    map.resize(600, 32);
    for (auto _ : state) {
        view.Init(TheResult().Data);
        map.Init(KJV.get(), TheResult().Verses);
    }
}
BENCHMARK(BM_InitViewAndMap)->Unit(benchmark::kMillisecond);

void BM_FirstScreenCold(benchmark::State &state)
{
    TFrameConcordanceView view;
    view.resize(900, 600);
    QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        view.Init(TheResult().Data);
        view.UpdateDisplay();
        state.ResumeTiming();
        view.render(&image);
    }
}
BENCHMARK(BM_FirstScreenCold)->Unit(benchmark::kMillisecond);

void BM_PageScrolled(benchmark::State &state)
{
    TFrameConcordanceView view;
    view.resize(900, 600);
    view.Init(TheResult().Data);
    QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    QScrollBar *bar = view.Tree()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        view.render(&image);
    }
}
BENCHMARK(BM_PageScrolled)->Unit(benchmark::kMillisecond);

// From the newer keystroke (the current id moves on) to the end of the task of "the", superseded 0, 2 or 20 ms after
// it started (in its search or its count).
void BM_SupersededTaskEnds(benchmark::State &state)
{
    const int delayMs = int(state.range(0));
    for (auto _ : state) {
        std::atomic<int64_t> current{1};
        std::atomic<qint64> endedAt{0};
        QElapsedTimer clock;
        clock.start();
        std::thread task([&] {
            TQuickConcordanceResult result = Request("the");
            RunQuickConcordanceSearch(
                result, [&current] { return current.load() == 1; }, EntireBible);
            endedAt = clock.nsecsElapsed();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const qint64 supersededAt = clock.nsecsElapsed();
        current = 2;
        task.join();
        state.SetIterationTime(double(std::max<qint64>(endedAt - supersededAt, 0)) / 1e9);
    }
}
BENCHMARK(BM_SupersededTaskEnds)->Arg(0)->Arg(2)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    const QString kjv = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjv.isEmpty())
        return 1;
    InitSettingsDefaults();
    KJV = std::make_unique<TLXBibleModule>(kjv);
    ReferenceBible = KJV.get();
    const int result = RunReadBenchmarks();
    ReferenceBible = nullptr;
    KJV.reset();
    return result;
}
