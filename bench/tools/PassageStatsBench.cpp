// Benchmarks of the passage analysis over the default library's KJV: a book's report with the whole-Bible counts
// cached (aim: at most 100 ms) and the whole Bible's word list page (about 12,900 rows; aim: built in at most 200 ms).
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "tools/analysis/PassageStatsReport.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> KJV;
// Book number as GetVRLForBookNum takes it, counted from Genesis as 1: 39 Old Testament books,
// then Matthew as 40 and Romans as 45.
constexpr int BenchRomans = 45;

void BM_BookReport(benchmark::State &state)
{
    // Runs before the timed loop so that the first iteration does not pay for counting the whole
    // Bible.
    GlobalBiblesTotalWordCount.GetWordListCounts(*KJV);
    TPassageStatsData data;
    data.Bible = KJV.get();
    data.LastVRL = KJV->GetVRLForBookNum(BenchRomans);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPassageStatsReport(data));
}
BENCHMARK(BM_BookReport)->Unit(benchmark::kMillisecond);

void BM_WholeBibleWordList(benchmark::State &state)
{
    TPassageStatsData data;
    data.Bible = KJV.get();
    data.LastVRL = KJV->GetFullVerseRange();
    // Built once outside the loop, so the times cover the word list page alone.
    BuildPassageStatsReport(data);
    data.WordListSortMode = static_cast<TWordListSortMode>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPassageStatsWordListPage(data));
    state.counters["rows"] = double(data.PassageWordListCount.size());
}
// Each Arg is a sort mode and gives a separate run, which the state.range(0) cast turns back into
// the enum.
BENCHMARK(BM_WholeBibleWordList)->Arg(wlsmWord)->Arg(wlsmFreq)->ArgName("sort")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when QApplication is constructed, so this has to come first. A value
    // already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    // Default-constructed QLocale objects take this locale from here on, so number formatting
    // through them does not vary with the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InitSettingsDefaults();
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjvFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    // A plain pointer to the module that KJV owns; it is cleared before KJV.reset() so that it
    // never points to a destroyed module.
    ReferenceBible = KJV.get();
    const int result = RunReadBenchmarks();
    ReferenceBible = nullptr;
    KJV.reset();
    FinalizeSettings();
    return result;
}
