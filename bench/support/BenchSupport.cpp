// Shared start of the benchmark programs.
#include "bench/support/BenchSupport.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>

QString DefaultLibraryFile(const char *argv0, const QString &relativePath)
{
    const QString folder = qEnvironmentVariable("LECTRIX_BIN", QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath());
    const QString file = folder + u'/' + relativePath;
    if (QFileInfo::exists(file))
        return file;
    std::fprintf(stderr, "%s not found: build the default library first\n", qPrintable(file));
    return {};
}

int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
