// A stand-in for the desktop's mail handler, for tests of sharing by e-mail: an "xdg-email" script of its own, found
// first on the PATH, that records the arguments of every run.
#pragma once

#include "tests/support/TestSupport.h"

#include <QStringList>

#include <memory>

// For the object's life the PATH starts with a folder holding the script. Run n (from 1) writes its arguments to
// "sharen.args" and then an empty "sharen.done", and ends with exitCode. The script uses only the shell's own
// commands, so it runs under any PATH.
class TStandInMailHandler
{
public:
    explicit TStandInMailHandler(int exitCode = 0);
    ~TStandInMailHandler();
    TStandInMailHandler(const TStandInMailHandler &) = delete;
    TStandInMailHandler &operator=(const TStandInMailHandler &) = delete;

    // The runs that have finished writing their arguments.
    int Runs() const;
    // The arguments of run n, empty before it has written them.
    QStringList Arguments(int run) const;

private:
    TTestFolder FFolder;
    std::unique_ptr<TEnvOverride> FPath;
};

// For the object's life the PATH holds only an empty folder: no mail handler is found.
class TNoMailHandler
{
public:
    TNoMailHandler();
    ~TNoMailHandler();
    TNoMailHandler(const TNoMailHandler &) = delete;
    TNoMailHandler &operator=(const TNoMailHandler &) = delete;

private:
    TTestFolder FFolder;
    std::unique_ptr<TEnvOverride> FPath;
};
