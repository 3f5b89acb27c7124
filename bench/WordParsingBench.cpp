// Speed of word splitting, stemming and similarity scoring, which run over every verse when word lists are built.
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"

#include <benchmark/benchmark.h>

namespace {

QString SampleVerses(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("And God\x02"
                               "00430 said, Let there be light: and there was light--[the] Lord's "
                               "{footnote} +r/words of Christ-r/ ");
    return text;
}

void BM_SplitIntoWords(benchmark::State &state)
{
    const QString text = SampleVerses(int(state.range(0)));
    TLXParsedStringLocations locations;
    QStringList words;
    for (auto _ : state) {
        SplitIntoWords(locations, text, WordSeparatorChars, words, false, false, true);
        benchmark::DoNotOptimize(words.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_SplitIntoWords)->Arg(1)->Arg(1000);

void BM_PorterStem(benchmark::State &state)
{
    const QStringList words{QStringLiteral("righteousness"),  QStringLiteral("forsaketh"),   QStringLiteral("loved"),
                            QStringLiteral("generalization"), QStringLiteral("exceedingly"), QStringLiteral("the")};
    for (auto _ : state)
        for (const QString &word : words)
            benchmark::DoNotOptimize(PorterStem(word));
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_PorterStem);

void BM_StrComp95(benchmark::State &state)
{
    TjwStrComp2k comparator;
    comparator.SetString1(QStringLiteral("righteousness"));
    const QStringList words{QStringLiteral("righteous"), QStringLiteral("rightness"), QStringLiteral("brightness"),
                            QStringLiteral("unrighteousness"), QStringLiteral("right")};
    for (auto _ : state)
        for (const QString &word : words) {
            comparator.SetString2(word);
            benchmark::DoNotOptimize(comparator.Match());
        }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_StrComp95);

} // namespace

BENCHMARK_MAIN();
