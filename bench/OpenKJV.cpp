// Opening the default library's KJV and decoding all of its verses: time, heap kept by an open module, and memory.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

namespace {

QString KJVFile;

// Heap bytes in use: what a module object holds beyond the file mapping.
double HeapInUse()
{
    return double(mallinfo2().uordblks);
}

// Resident memory of the process, mapped file pages included, in bytes.
double ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// Opening checks the header, tables and index runs and reads names and the lower-case word list; the verse
// records, texts and indexes stay in the mapping, so the heap an open module keeps is far below the file size.
void BM_OpenKJV(benchmark::State &state)
{
    double kept = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        TLXBibleModule module(KJVFile);
        kept = HeapInUse() - before;
        benchmark::DoNotOptimize(module.NumberOfVerses());
    }
    state.counters["heap_kept_bytes"] = kept;
    state.counters["file_bytes"] = double(QFileInfo(KJVFile).size());
}
BENCHMARK(BM_OpenKJV)->Unit(benchmark::kMillisecond);

void DecodeAll(benchmark::State &state, bool strongsAsNums)
{
    const TLXBibleModule module(KJVFile);
    int64_t characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (int32_t verse = 1; verse <= module.NumberOfVerses(); ++verse)
            characters += module.GetVerseText(verse, false, false, false, strongsAsNums).size();
    }
    state.SetItemsProcessed(state.iterations() * module.NumberOfVerses());
    state.counters["characters"] = double(characters);
    state.counters["resident_bytes"] = ResidentBytes();
}

void BM_DecodeAllVerses(benchmark::State &state)
{
    DecodeAll(state, false);
}
BENCHMARK(BM_DecodeAllVerses)->Unit(benchmark::kMillisecond);

void BM_DecodeAllVersesWithStrongsNumbers(benchmark::State &state)
{
    DecodeAll(state, true);
}
BENCHMARK(BM_DecodeAllVersesWithStrongsNumbers)->Unit(benchmark::kMillisecond);

} // namespace

// The KJV is looked for beside the program (the build writes the default library there) or in $LECTRIX_BIN.
int main(int argc, char **argv)
{
    KJVFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (KJVFile.isEmpty())
        return 1;
    return RunBenchmarks(argc, argv);
}
