// Shared start of the benchmark programs, and the default library's KJV for those that read it.
#pragma once

#include <QString>

#include <functional>

class TLXBibleModule;

// Full path of a file of the default library, looked for beside the program (the build writes it there) or in
// $LECTRIX_BIN; empty, with a message on stderr, when it is missing.
QString DefaultLibraryFile(const char *argv0, const QString &relativePath);

// Google Benchmark's usual main: parses the arguments, runs the benchmarks, returns the exit code.
int RunBenchmarks(int argc, char **argv);

// The same in two steps, for programs that open files before running: read the options first (false for an unknown
// one; "--help" prints and exits here, before anything is open to close at exit), then run.
bool ReadBenchmarkArguments(int &argc, char **argv);
int RunReadBenchmarks();

// The default library's KJV, open while RunBenchmarksOnKJV runs the benchmarks.
const TLXBibleModule &BenchKJV();
// Opens the default library's KJV, runs the benchmarks with a QCoreApplication and closes the module again.
// Returns 1 when the KJV is missing.
int RunBenchmarksOnKJV(int argc, char **argv);

// Runs the event loop until done() holds; false when timeoutMs passed first. The loop sleeps between events as the
// program's own loop does, so that the waiting never takes a core from the browser processes being measured.
bool WaitForEvents(const std::function<bool()> &done, int timeoutMs = 30000);
