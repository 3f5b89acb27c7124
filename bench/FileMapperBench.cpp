// Speed of opening mapped module files: the first open of a file, a second object sharing it, and the write swap.
#include "engine/core/LXFileMapper2.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString WriteSample(const QTemporaryDir &dir, int64_t size)
{
    const QString name = dir.filePath(QStringLiteral("sample.lx9bible"));
    TLXMappedFile2::CreateNewFile(QByteArray(int(size), 'x'), name, true);
    return name;
}

// Opening must not read the file: the time should not grow with its size.
void BM_OpenAndTouchFirstAndLastByte(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString name = WriteSample(dir, state.range(0));
    for (auto _ : state) {
        TLXMappedFile2 file(name, false, false);
        const uint8_t *view = file.GetFullMapView();
        benchmark::DoNotOptimize(view[0] + view[file.FileSize() - 1]);
    }
}
BENCHMARK(BM_OpenAndTouchFirstAndLastByte)->Arg(4 << 10)->Arg(64 << 20);

void BM_OpenSharedRegistration(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString name = WriteSample(dir, state.range(0));
    TLXMappedFile2 first(name, false, false);
    for (auto _ : state) {
        TLXMappedFile2 second(name, false, false);
        benchmark::DoNotOptimize(second.GetFullMapView());
    }
}
BENCHMARK(BM_OpenSharedRegistration)->Arg(64 << 20);

// Replacing contents writes, syncs and renames a whole new file.
void BM_ReplaceFileContents(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray content(int(state.range(0)), 'y');
    auto file = TLXMappedFile2::CreateNewFile(content, dir.filePath(QStringLiteral("user.lx9cmty")), true);
    for (auto _ : state)
        file->ReplaceFileContents(content);
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_ReplaceFileContents)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
