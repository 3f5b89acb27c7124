// Speed of the engine's building blocks: block inflation, verse-set masks, Adler-32 and FNV-1a.
#include "engine/core/LXAdler.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovFNV.h"
#include "engine/core/ovZDecompress.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray SampleText(int Lines)
{
    QByteArray text;
    for (int i = 0; i < Lines; ++i)
        text += "And God said, Let there be light: and there was light. " + QByteArray::number(i) + '\n';
    return text;
}

void BM_InflateBlock(benchmark::State &State)
{
    const QByteArray text = SampleText(static_cast<int>(State.range(0)));
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    for (auto _ : State)
        benchmark::DoNotOptimize(ZDecompressBuffer(block.constData(), block.size(), text.size()));
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(BM_InflateBlock)->Arg(1)->Arg(64)->Arg(4096);

void BM_VerseSetAndMask(benchmark::State &State)
{
    TBooleanArray set(BibleVerseCount);
    TBooleanArray mask(BibleVerseCount);
    for (int32_t i = 0; i < BibleVerseCount; i += 3)
        mask.SetItemValue(i, true);
    for (auto _ : State) {
        set.FlipAll();
        set.AndMask(&mask);
        benchmark::DoNotOptimize(set.CountSet());
    }
}
BENCHMARK(BM_VerseSetAndMask);

void BM_Adler32(benchmark::State &State)
{
    const QByteArray text = SampleText(1000);
    for (auto _ : State) {
        uint32_t value = 1;
        Adler32Update(value, text.constData(), text.size());
        benchmark::DoNotOptimize(value);
    }
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(BM_Adler32);

void BM_FNV1a32String(benchmark::State &State)
{
    const QString word = QStringLiteral("righteousness");
    for (auto _ : State)
        benchmark::DoNotOptimize(FNV1a32String(word));
}
BENCHMARK(BM_FNV1a32String);

} // namespace

BENCHMARK_MAIN();
