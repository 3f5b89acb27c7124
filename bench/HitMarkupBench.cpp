// Hits of a common-word search over the KJV: counting every verse's hits, and marking them in each verse's text.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"

#include <benchmark/benchmark.h>

namespace {

TLXBibleSearchDataStruct SearchThe(TVerseList &verses)
{
    TLXBibleSearchDataStruct s;
    s.Bible = &BenchKJV();
    s.Text = QStringLiteral("the");
    verses = RunBibleSearch(s);
    return s;
}

// CountBibleSearchMatches over every verse holding "the", with the list of matched words.
void BM_CountTheInAllItsVerses(benchmark::State &state)
{
    TVerseList verses;
    TLXBibleSearchDataStruct s = SearchThe(verses);
    int total = 0;
    for (auto _ : state) {
        TMatchedWordList words;
        total = CountBibleSearchMatches(s, verses, &words);
        benchmark::DoNotOptimize(total);
    }
    state.counters["verses"] = double(verses.size());
    state.counters["hits"] = total;
}

// Reads each verse and wraps every hit in markup, as a page of all the results would.
void BM_MarkTheInAllItsVerses(benchmark::State &state)
{
    TVerseList verses;
    const TLXBibleSearchDataStruct s = SearchThe(verses);
    const QString open = QStringLiteral("<span class=\"JlxMatchHighlight\">");
    const QString close = QStringLiteral("</span>");
    qint64 characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (const auto verse : verses) {
            QString text = BenchKJV().GetVerseText(verse);
            HighlightSearchMatches(text, WordSeparatorChars, s.SearchResultKeysData, open, close, nullptr, true, false,
                                   false, false, nullptr, true, false, -1, false);
            characters += text.size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["verses"] = double(verses.size());
    state.counters["marked chars"] = double(characters);
}

BENCHMARK(BM_CountTheInAllItsVerses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkTheInAllItsVerses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksOnKJV(argc, argv);
}
