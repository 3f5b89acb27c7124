// The first word query after a module is opened, on a freshly opened module each time: "love" in the default
// library's KJV and "covenant" in its commentary. A module prepares its word table when it opens; the query is
// asked once the module is open, as a reader's first query comes.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXCommentaryModule.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString KJVFile;
QString MHCCFile;

void BM_FirstWordQueryInKJV(benchmark::State &state)
{
    size_t verses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto module = std::make_unique<TLXBibleModule>(KJVFile);
        module->WaitForWordTable();
        state.ResumeTiming();
        TLXBibleSearchDataStruct s;
        s.Bible = module.get();
        s.Text = QStringLiteral("love");
        verses = RunBibleSearch(s).size();
        state.PauseTiming();
        module.reset();
        state.ResumeTiming();
    }
    state.counters["verses"] = double(verses);
}
BENCHMARK(BM_FirstWordQueryInKJV)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FirstWordQueryInMHCC(benchmark::State &state)
{
    size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto module = std::make_unique<TLXCommentaryModule>(MHCCFile, false);
        state.ResumeTiming();
        TLXSearchKeysData keys;
        found = module->GetEntriesWithPhrase(QStringLiteral("covenant"), {}, keys, {}, -1, -1).size();
        state.PauseTiming();
        module.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(found);
}
BENCHMARK(BM_FirstWordQueryInMHCC)->Unit(benchmark::kMillisecond)->Iterations(15);

// The query asked at once after opening: it waits for what is left of the word table's preparation.
void BM_WordQueryAtOnceAfterOpeningKJV(benchmark::State &state)
{
    for (auto _ : state) {
        TLXBibleModule module(KJVFile);
        TLXBibleSearchDataStruct s;
        s.Bible = &module;
        s.Text = QStringLiteral("love");
        benchmark::DoNotOptimize(RunBibleSearch(s).size());
        state.PauseTiming();
        module.WaitForWordTable();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WordQueryAtOnceAfterOpeningKJV)->Unit(benchmark::kMillisecond)->Iterations(15);

// Opening alone.
void BM_OpenKJV(benchmark::State &state)
{
    for (auto _ : state) {
        auto module = std::make_unique<TLXBibleModule>(KJVFile);
        state.PauseTiming();
        module.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenKJV)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    KJVFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    MHCCFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/MHCC.lx8cmty"));
    if (KJVFile.isEmpty() || MHCCFile.isEmpty())
        return 1;
    return RunReadBenchmarks();
}
