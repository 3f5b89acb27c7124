// Shared start of the benchmark programs.
#include "bench/support/BenchSupport.h"

#include "engine/bible/LX5Bible.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> KJV;

} // namespace

QString DefaultLibraryFile(const char *argv0, const QString &relativePath)
{
    const QString folder = qEnvironmentVariable("LECTRIX_BIN", QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath());
    const QString file = folder + u'/' + relativePath;
    if (QFileInfo::exists(file))
        return file;
    std::fprintf(stderr, "%s not found: build the default library first\n", qPrintable(file));
    return {};
}

bool ReadBenchmarkArguments(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

int RunReadBenchmarks()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int RunBenchmarks(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    return RunReadBenchmarks();
}

const TLXBibleModule &BenchKJV()
{
    return *KJV;
}

int RunBenchmarksOnKJV(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjvFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    const int result = RunReadBenchmarks();
    KJV.reset();
    return result;
}
