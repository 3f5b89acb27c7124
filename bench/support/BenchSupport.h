// Shared start of the benchmark programs that read the default library.
#pragma once

#include <QString>

// Full path of a file of the default library, looked for beside the program (the build writes it there) or in
// $LECTRIX_BIN; empty, with a message on stderr, when it is missing.
QString DefaultLibraryFile(const char *argv0, const QString &relativePath);

// Google Benchmark's usual main: parses the arguments, runs the benchmarks, returns the exit code.
int RunBenchmarks(int argc, char **argv);
