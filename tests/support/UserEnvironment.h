// A user of its own for a whole-program test: home, configuration, data, cache and runtime folders in a temporary
// folder, the registry store there, and the built program folder (or one the test makes).
#pragma once

#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>

class TUserEnvironment
{
public:
    TUserEnvironment();
    ~TUserEnvironment();
    TUserEnvironment(const TUserEnvironment &) = delete;
    TUserEnvironment &operator=(const TUserEnvironment &) = delete;

    QString RegistryFile() const;
    // The program's settings folder (where "LastLayout6" lies), with a trailing separator.
    QString SettingsFolder() const;
    // A program folder of the case's own: the built program's data files, each linked, except those left out.
    QString MakeProgramFolder(const QStringList &leaveOut);

    TTestFolder Folder;

private:
    QByteArray Sub(const char *name);

    TEnvOverride Home;
    TEnvOverride Config;
    TEnvOverride Data;
    TEnvOverride Cache;
    TEnvOverride Runtime;
    QString FPreviousRoot;
};
