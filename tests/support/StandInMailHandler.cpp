// The stand-in mail handler's script and what it recorded.
#include "tests/support/StandInMailHandler.h"

#include <QFile>

// Puts a recording shell script in front of the PATH as the mail program and reads back what each
// run was given. The script is written and made executable before the PATH points to it. FPath is
// declared after FFolder, so the old PATH returns before the folder goes.
TStandInMailHandler::TStandInMailHandler(int exitCode)
{
    const QString folder = FFolder.path();
    // Each run takes the first n without a done file: with share1.done and share2.done present, n
    // becomes 3. The arguments are written before the done file, so Runs() counts no half-written
    // run.
    const QByteArray script = QStringLiteral("#!/bin/sh\n"
                                             "n=1\n"
                                             "while [ -e '%1/share'$n'.done' ]; do n=$((n+1)); done\n"
                                             "printf '%s\\0' \"$@\" > '%1/share'$n'.args'\n"
                                             ": > '%1/share'$n'.done'\n"
                                             "exit %2\n")
                                  .arg(folder)
                                  .arg(exitCode)
                                  .toUtf8();
    QFile file(FFolder.write(QStringLiteral("xdg-email"), script));
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    FPath = std::make_unique<TEnvOverride>("PATH", folder.toLocal8Bit() + ':' + qgetenv("PATH"));
}

TStandInMailHandler::~TStandInMailHandler() = default;

int TStandInMailHandler::Runs() const
{
    int runs = 0;
    while (QFile::exists(FFolder.file(QStringLiteral("share%1.done").arg(runs + 1))))
        ++runs;
    return runs;
}

QStringList TStandInMailHandler::Arguments(int run) const
{
    if (run < 1 || run > Runs())
        return {};
    QFile file(FFolder.file(QStringLiteral("share%1.args").arg(run)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A run without arguments still prints one zero, so it reads back as one empty argument.
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
    // Every argument ends with a zero: the last piece is empty.
    arguments.removeLast();
    return arguments;
}

TNoMailHandler::TNoMailHandler() : FPath(std::make_unique<TEnvOverride>("PATH", FFolder.path().toLocal8Bit()))
{
}

TNoMailHandler::~TNoMailHandler() = default;
