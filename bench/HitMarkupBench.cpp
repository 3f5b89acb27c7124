// Hits of a common-word search over the KJV: counting every verse's hits, and marking them in each verse's text.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> Module;

TLXBibleSearchDataStruct SearchThe(TVerseList &Verses)
{
    TLXBibleSearchDataStruct S;
    S.Bible = Module.get();
    S.Text = QStringLiteral("the");
    Verses = RunBibleSearch(S);
    return S;
}

// CountBibleSearchMatches over every verse holding "the", with the list of matched words.
void BM_CountTheInAllItsVerses(benchmark::State &State)
{
    TVerseList Verses;
    TLXBibleSearchDataStruct S = SearchThe(Verses);
    int Total = 0;
    for (auto _ : State) {
        TMatchedWordList Words;
        Total = CountBibleSearchMatches(S, Verses, &Words);
        benchmark::DoNotOptimize(Total);
    }
    State.counters["verses"] = double(Verses.size());
    State.counters["hits"] = Total;
}

// Reads each verse and wraps every hit in markup, as a page of all the results would.
void BM_MarkTheInAllItsVerses(benchmark::State &State)
{
    TVerseList Verses;
    const TLXBibleSearchDataStruct S = SearchThe(Verses);
    const QString Open = QStringLiteral("<span class=\"JlxMatchHighlight\">");
    const QString Close = QStringLiteral("</span>");
    qint64 Characters = 0;
    for (auto _ : State) {
        Characters = 0;
        for (const auto Verse : Verses) {
            QString Text = Module->GetVerseText(Verse);
            HighlightSearchMatches(Text, WordSeparatorChars, S.SearchResultKeysData, Open, Close, nullptr, true, false,
                                   false, false, nullptr, true, false, -1, false);
            Characters += Text.size();
        }
        benchmark::DoNotOptimize(Characters);
    }
    State.counters["verses"] = double(Verses.size());
    State.counters["marked chars"] = double(Characters);
}

BENCHMARK(BM_CountTheInAllItsVerses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkTheInAllItsVerses)->Unit(benchmark::kMillisecond);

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
