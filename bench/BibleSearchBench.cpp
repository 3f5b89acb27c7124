// Time per Bible search over the default library's KJV, one benchmark per kind of search.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> Module;

void RunSearch(benchmark::State &State, const char *Text, TLXBibleSearchOptions Options, bool Evaluate,
               const char *Secondary = nullptr)
{
    size_t Verses = 0;
    for (auto _ : State) {
        TLXBibleSearchDataStruct S;
        S.Bible = Module.get();
        S.Text = QString::fromUtf8(Text);
        S.Options = Options;
        S.Evaluate = Evaluate;
        if (Secondary != nullptr) {
            S.TextSecondary = QString::fromUtf8(Secondary);
            S.VerseProximity = 2;
        }
        Verses = RunBibleSearch(S).size();
        benchmark::DoNotOptimize(Verses);
    }
    State.counters["verses"] = double(Verses);
}

void BM_Word(benchmark::State &S)
{
    RunSearch(S, "love", {}, false);
}
void BM_Phrase(benchmark::State &S)
{
    RunSearch(S, "in the beginning", {}, false);
}
void BM_Boolean(benchmark::State &S)
{
    RunSearch(S, "faith & hope | charity ! love", {}, true);
}
void BM_Strongs(benchmark::State &S)
{
    RunSearch(S, "H430", {}, true);
}
void BM_StrongsOperator(benchmark::State &S)
{
    RunSearch(S, "love@G26", {}, true);
}
void BM_Stem(benchmark::State &S)
{
    RunSearch(S, "love", {bsoStemming}, false);
}
void BM_SimilarSpelling(benchmark::State &S)
{
    RunSearch(S, "Jerusalme", {bsoFuzzy}, false);
}
void BM_CharacterString(benchmark::State &S)
{
    RunSearch(S, "lovingkindness", {bsoCharacterString}, false);
}
void BM_RegEx(benchmark::State &S)
{
    RunSearch(S, "\\bgr[ae]ce\\b", {bsoRegEx}, false);
}
void BM_Proximity(benchmark::State &S)
{
    RunSearch(S, "faith", {bsoProximity}, true, "hope");
}

BENCHMARK(BM_Word)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Phrase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boolean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Strongs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrongsOperator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimilarSpelling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegEx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proximity)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    const QString KJVFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (KJVFile.isEmpty())
        return 1;
    Module = std::make_unique<TLXBibleModule>(KJVFile);
    const int Result = RunBenchmarks(argc, argv);
    Module.reset();
    return Result;
}
