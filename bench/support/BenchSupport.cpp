// Shared start of the benchmark programs.
#include "bench/support/BenchSupport.h"

#include "engine/bible/LX5Bible.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Filled only while RunBenchmarksOnKJV runs. BenchKJV dereferences it without a check, so
// benchmarks may call that only under this runner.
std::unique_ptr<TLXBibleModule> KJV;

} // namespace

QString DefaultLibraryFile(const char *argv0, const QString &relativePath)
{
    // A set LECTRIX_BIN replaces the program's folder entirely; there is no second look beside the
    // program when the file is missing there.
    const QString folder = qEnvironmentVariable("LECTRIX_BIN", QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath());
    const QString file = folder + u'/' + relativePath;
    if (QFileInfo::exists(file))
        return file;
    std::fprintf(stderr, "%s not found: build the default library first\n", qPrintable(file));
    return {};
}

bool ReadBenchmarkArguments(int &argc, char **argv)
{
    // Initialize takes the flags it knows out of argv and lowers argc, which is a reference so
    // that the caller sees the shortened list too. What is left after the program name counts as
    // unrecognized.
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
    // Closes the module while the application object still exists, rather than during static
    // destruction after main.
    KJV.reset();
    return result;
}

bool WaitForEvents(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The deadline wakes the loop when no event comes. processEvents with a time limit would never sleep: it drops
    // WaitForMoreEvents and returns at once when nothing is queued.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    // done() is tested before the deadline, so a condition met by the last event handled still
    // returns true even if time has just run out. With a timeout of 0, done() is asked once and no
    // events are processed.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
