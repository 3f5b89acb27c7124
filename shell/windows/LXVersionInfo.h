// The program's version text.
#pragma once

#include <QString>

// Four numbers ("9.1.0.0"), from the build's version.
QString ProgramFileVersion();
// The product name and the first two numbers of the version ("Lectrix 9.1"): the program's title.
QString ProgramTitle();
