// Exporting the whole KJV of the default library as HTML and as plain text: the formatted text and the file's bytes.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "shell/windows/LXVerseExport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> KJV;

// state.range(0): 1 for HTML, 0 for plain text.
void BM_ExportWholeKJV(benchmark::State &state)
{
    const TVerseRangeList whole{{1, KJV->NumberOfVerses()}};
    for (auto _ : state) {
        bool cut = false;
        const QString text = VerseExportText(whole, *KJV, state.range(0) != 0, cut);
        benchmark::DoNotOptimize(VerseExportBytes(text));
    }
}
BENCHMARK(BM_ExportWholeKJV)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // HTML colours of the system palette need the application object.
    QApplication app(argc, argv);
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjvFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    KJV->SetShortTitle(QStringLiteral("KJV"));
    ReferenceBible = KJV.get();
    BibleModules = {KJV.get()};
    const int result = RunReadBenchmarks();
    BibleModules.clear();
    ReferenceBible = nullptr;
    KJV.reset();
    return result;
}
