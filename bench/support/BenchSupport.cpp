// Shared start of the benchmark programs.
#include "bench/support/BenchSupport.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>

QString DefaultLibraryFile(const char *Argv0, const QString &RelativePath)
{
    const QString Folder = qEnvironmentVariable("LECTRIX_BIN", QFileInfo(QString::fromLocal8Bit(Argv0)).absolutePath());
    const QString File = Folder + u'/' + RelativePath;
    if (QFileInfo::exists(File))
        return File;
    std::fprintf(stderr, "%s not found: build the default library first\n", qPrintable(File));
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
