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
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// Opening checks the header, tables and index runs and reads names and the lower-case word list; the verse
// records, texts and indexes stay in the mapping, so the heap an open module keeps is far below the file size.
void BM_OpenKJV(benchmark::State &State)
{
    double Kept = 0;
    for (auto _ : State) {
        const double Before = HeapInUse();
        TLXBibleModule Module(KJVFile);
        Kept = HeapInUse() - Before;
        benchmark::DoNotOptimize(Module.NumberOfVerses());
    }
    State.counters["heap_kept_bytes"] = Kept;
    State.counters["file_bytes"] = double(QFileInfo(KJVFile).size());
}
BENCHMARK(BM_OpenKJV)->Unit(benchmark::kMillisecond);

void DecodeAll(benchmark::State &State, bool StrongsAsNums)
{
    const TLXBibleModule Module(KJVFile);
    int64_t Characters = 0;
    for (auto _ : State) {
        Characters = 0;
        for (int32_t Verse = 1; Verse <= Module.NumberOfVerses(); ++Verse)
            Characters += Module.GetVerseText(Verse, false, false, false, StrongsAsNums).size();
    }
    State.SetItemsProcessed(State.iterations() * Module.NumberOfVerses());
    State.counters["characters"] = double(Characters);
    State.counters["resident_bytes"] = ResidentBytes();
}

void BM_DecodeAllVerses(benchmark::State &State)
{
    DecodeAll(State, false);
}
BENCHMARK(BM_DecodeAllVerses)->Unit(benchmark::kMillisecond);

void BM_DecodeAllVersesWithStrongsNumbers(benchmark::State &State)
{
    DecodeAll(State, true);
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
