// Speed of the engine's building blocks: block inflation, verse-set masks, Adler-32 and FNV-1a.
#include "engine/core/LXAdler.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovFNV.h"
#include "engine/core/ovZDecompress.h"

#include <benchmark/benchmark.h>

namespace {

// Times four low-level routines on made-up input: inflating a block, flipping and masking a verse
// set, Adler-32 and FNV-1a. SampleText gives the same text for the same line count, which keeps
// the inflation and checksum runs repeatable. Input is prepared outside the timed loops.
QByteArray SampleText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "And God said, Let there be light: and there was light. " + QByteArray::number(i) + '\n';
    return text;
}

void BM_InflateBlock(benchmark::State &state)
{
    const QByteArray text = SampleText(static_cast<int>(state.range(0)));
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ZDecompressBuffer(block.constData(), block.size(), text.size()));
    // Throughput counts the inflated bytes, not the compressed ones.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_InflateBlock)->Arg(1)->Arg(64)->Arg(4096);

void BM_VerseSetAndMask(benchmark::State &state)
{
    TBooleanArray set(BibleVerseCount);
    TBooleanArray mask(BibleVerseCount);
    for (int32_t i = 0; i < BibleVerseCount; i += 3)
        mask.SetItemValue(i, true);
    for (auto _ : state) {
        // The set carries over between passes, so the count alternates: flipping an empty set and
        // masking it leaves the mask's verses, and flipping those leaves only verses that the mask
        // clears.
        set.FlipAll();
        set.AndMask(&mask);
        benchmark::DoNotOptimize(set.CountSet());
    }
}
BENCHMARK(BM_VerseSetAndMask);

void BM_Adler32(benchmark::State &state)
{
    const QByteArray text = SampleText(1000);
    for (auto _ : state) {
        // An Adler-32 sum starts from 1, and each pass must start afresh.
        uint32_t value = 1;
        Adler32Update(value, text.constData(), text.size());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Adler32);

void BM_FNV1a32String(benchmark::State &state)
{
    const QString word = QStringLiteral("righteousness");
    for (auto _ : state)
        benchmark::DoNotOptimize(FNV1a32String(word));
}
BENCHMARK(BM_FNV1a32String);

} // namespace

BENCHMARK_MAIN();
