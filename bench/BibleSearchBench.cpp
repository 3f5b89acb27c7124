// Time per Bible search over the default library's KJV, one benchmark per kind of search.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Times RunBibleSearch over the KJV, with one benchmark function for each way of searching, from
// single words to regular expressions and proximity. The functions only choose the text, options
// and evaluate flag; RunSearch does the looping and reports how many verses were found. The
// registrations at the end set the unit of each report, and main hands the run to
// RunBenchmarksOnKJV.
void RunSearch(benchmark::State &state, const char *text, TLXBibleSearchOptions options, bool evaluate,
               const char *secondary = nullptr)
{
    size_t verses = 0;
    for (auto _ : state) {
        // Each pass gets a new struct, so nothing that a search stores in it carries over to the
        // next. Filling it is part of the measured time.
        TLXBibleSearchDataStruct s;
        s.Bible = &BenchKJV();
        s.Text = QString::fromUtf8(text);
        s.Options = options;
        s.Evaluate = evaluate;
        if (secondary != nullptr) {
            s.TextSecondary = QString::fromUtf8(secondary);
            // Set only together with a secondary text; the other searches keep the struct's
            // default.
            s.VerseProximity = 2;
        }
        verses = RunBibleSearch(s).size();
        // Stops the compiler from dropping work whose result is otherwise unused inside the loop.
        benchmark::DoNotOptimize(verses);
    }
    // Passes repeat the same query, so the count of the last one stands for them all. A different
    // count after a change to the engine means that the search finds something else, not just that
    // its speed moved.
    state.counters["verses"] = double(verses);
}

void BM_Word(benchmark::State &s)
{
    RunSearch(s, "love", {}, false);
}
void BM_Phrase(benchmark::State &s)
{
    RunSearch(s, "in the beginning", {}, false);
}
void BM_PhraseCommonWords(benchmark::State &s)
{
    RunSearch(s, "the lord is my shepherd", {}, false);
}
void BM_Boolean(benchmark::State &s)
{
    RunSearch(s, "faith & hope | charity ! love", {}, true);
}
void BM_Strongs(benchmark::State &s)
{
    RunSearch(s, "H430", {}, true);
}
void BM_StrongsOperator(benchmark::State &s)
{
    RunSearch(s, "love@G26", {}, true);
}
void BM_Stem(benchmark::State &s)
{
    RunSearch(s, "love", {bsoStemming}, false);
}
void BM_SimilarSpelling(benchmark::State &s)
{
    // The last two letters are swapped, which gives the fuzzy option a near miss to resolve
    // instead of an exact word.
    RunSearch(s, "Jerusalme", {bsoFuzzy}, false);
}
void BM_CharacterString(benchmark::State &s)
{
    RunSearch(s, "lovingkindness", {bsoCharacterString}, false);
}
void BM_RegEx(benchmark::State &s)
{
    // The doubled backslashes reach the search as single ones: the pattern matches "grace" or
    // "grece" between word boundaries.
    RunSearch(s, "\\bgr[ae]ce\\b", {bsoRegEx}, false);
}
// A pattern whose literal start matches often: every verse is read and most hold a candidate.
void BM_RegExWordForms(benchmark::State &s)
{
    RunSearch(s, "lov(e|ed|eth)", {bsoRegEx}, false);
}
void BM_Proximity(benchmark::State &s)
{
    RunSearch(s, "faith", {bsoProximity}, true, "hope");
}
// The longest expression searched: 1000 terms joined by "|" (the words repeat, as in a pasted list).
void BM_LongestOrExpression(benchmark::State &s)
{
    QStringList terms;
    for (int i = 0; i < 1000; ++i)
        terms << (i % 2 ? QStringLiteral("love") : QStringLiteral("faith"));
    // RunSearch gets a bare pointer into this array, so the array must live until the call
    // returns. It holds 500 times each word, as even i gives "faith" and odd i "love".
    const QByteArray text = terms.join(QStringLiteral(" | ")).toUtf8();
    RunSearch(s, text.constData(), {}, true);
}

// Phrases and text scans work on the search pool's threads: their time is the time on the clock.
BENCHMARK(BM_Word)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Phrase)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PhraseCommonWords)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Boolean)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LongestOrExpression)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Strongs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StrongsOperator)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Stem)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SimilarSpelling)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CharacterString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegEx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegExWordForms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Proximity)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksOnKJV(argc, argv);
}
