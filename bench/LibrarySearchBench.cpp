// Searches over the default library's commentary, topics and lexicons (word, phrase, expression, one query over the
// whole library) and title lookups in Nave's topics.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LibrarySearchResultStore.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Opens five modules of the default library once and times searches and title lookups over them.
// main fills these pointers before the benchmarks run and resets them afterwards, so the benchmark
// functions use them without null checks. The searches of a single module call Warm first and so
// time a query on word lists that are already extracted. The search of the whole library goes
// through a TSearchResultStore instead, which gathers the matches of all five modules.
std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<TLXCommentaryModule> MHCC;
std::unique_ptr<TLXDictionaryModule> Nave;
std::unique_ptr<TLXDictionaryModule> Greek;
std::unique_ptr<TLXDictionaryModule> Hebrew;

// The word lists stay extracted, as in a search of several queries.
void Warm()
{
    // ForceWordListExtraction takes this argument, but its value is not read here afterwards.
    bool was = false;
    // The cast gives the braced list a single element type, without which the loop does not
    // compile. The two lexicons are left out because only the search of the whole library uses
    // them.
    for (const TLXDictionaryModule *module : {static_cast<TLXDictionaryModule *>(MHCC.get()), Nave.get()})
        module->ForceWordListExtraction(was);
}

void BM_WordInMHCC(benchmark::State &state)
{
    Warm();
    size_t found = 0;
    for (auto _ : state) {
        // New keys for each pass, so that none are left over from the pass before.
        TLXSearchKeysData keys;
        found = MHCC->GetEntriesWithPhrase(QStringLiteral("covenant"), {}, keys, {}, -1, -1).size();
    }
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(BM_WordInMHCC)->Unit(benchmark::kMillisecond);

void BM_PatternWordInNave(benchmark::State &state)
{
    Warm();
    size_t found = 0;
    for (auto _ : state) {
        TLXSearchKeysData keys;
        // The asterisk makes this a pattern that can stand for several words, such as "sanctify"
        // and "sanctified".
        found = Nave->GetEntriesWithPhrase(QStringLiteral("sanctif*"), {}, keys, {}, -1, -1).size();
    }
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(BM_PatternWordInNave)->Unit(benchmark::kMillisecond);

void BM_PhraseInMHCC(benchmark::State &state)
{
    Warm();
    size_t found = 0;
    for (auto _ : state) {
        TLXSearchKeysData keys;
        found = MHCC->GetEntriesWithPhrase(QStringLiteral("the grace of god"), {}, keys, {}, -1, -1).size();
    }
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(BM_PhraseInMHCC)->Unit(benchmark::kMillisecond);

void BM_ExpressionInMHCC(benchmark::State &state)
{
    Warm();
    size_t found = 0;
    for (auto _ : state) {
        TLXSearchKeysData keys;
        // Queries with operators and brackets go through this call, while the word and phrase
        // benchmarks use GetEntriesWithPhrase.
        found = MHCC->GetEntriesMatchingExpression(QStringLiteral("(faith | hope) & love ! fear"), {}, keys, {}, -1, -1)
                    .size();
    }
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(BM_ExpressionInMHCC)->Unit(benchmark::kMillisecond);

// One word over the KJV, the commentary, the topics and both lexicons, word lists released after each module.
void BM_WordOverTheWholeLibrary(benchmark::State &state)
{
    int32_t found = 0;
    for (auto _ : state) {
        // The store is made anew in each pass, so the time includes adding the nodes, and no
        // results carry over.
        TSearchResultStore store(QStringLiteral("grace"));
        // The second argument is the number of items in the module: verses for the Bible, entries
        // for the others.
        store.AddNode(KJV.get(), KJV->NumberOfVerses());
        for (TLXDictionaryModule *module :
             {static_cast<TLXDictionaryModule *>(MHCC.get()), Nave.get(), Greek.get(), Hebrew.get()})
            store.AddNode(module, module->EntryCount());
        // Every node is searched before ResultCount is read, so the total covers the KJV and the
        // four modules of the list.
        for (int i = 0; i < store.Count(); ++i)
            store.ExecuteSearch(i, {}, true);
        found = store.ResultCount();
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_WordOverTheWholeLibrary)->Unit(benchmark::kMillisecond);

void BM_TitleLookupInNave(benchmark::State &state)
{
    // The words mix lower case, inflected forms and a misspelling ("Zerubabel" for "Zerubbabel"),
    // so the time is not that of exact titles alone.
    const QString words[] = {QStringLiteral("aarons"), QStringLiteral("Jerusalem"), QStringLiteral("sanctifying"),
                             QStringLiteral("angels"), QStringLiteral("Zerubabel"), QStringLiteral("quail")};
    int64_t lookups = 0;
    for (auto _ : state)
        for (const QString &word : words) {
            bool good = false;
            benchmark::DoNotOptimize(Nave->GetBestMatchingEntry(word, good));
            // Counts single lookups, not passes: 100 passes over the six words give 600, and the
            // report shows the rate per lookup.
            ++lookups;
        }
    state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_TitleLookupInNave)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    const QString kjv = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    const QString mhcc = DefaultLibraryFile(argv[0], QStringLiteral("Modules/MHCC.lx8cmty"));
    const QString nave = DefaultLibraryFile(argv[0], QStringLiteral("Modules/Nave.lx8book"));
    const QString greek = DefaultLibraryFile(argv[0], QStringLiteral("Modules/StrGrk.lx8book"));
    const QString hebrew = DefaultLibraryFile(argv[0], QStringLiteral("Modules/StrHeb.lx8book"));
    // One missing file ends the program before any module is opened, so no benchmark meets a null
    // pointer.
    if (kjv.isEmpty() || mhcc.isEmpty() || nave.isEmpty() || greek.isEmpty() || hebrew.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjv);
    MHCC = std::make_unique<TLXCommentaryModule>(mhcc, false);
    Nave = std::make_unique<TLXDictionaryModule>(nave, false);
    Greek = std::make_unique<TLXDictionaryModule>(greek, false);
    Hebrew = std::make_unique<TLXDictionaryModule>(hebrew, false);
    // Kept in a variable because the modules must outlive the run but be released before main
    // returns.
    const int result = RunReadBenchmarks();
    // The modules go in the reverse order of their opening, with the KJV last.
    Hebrew.reset();
    Greek.reset();
    Nave.reset();
    MHCC.reset();
    KJV.reset();
    return result;
}
