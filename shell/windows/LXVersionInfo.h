// The program's version text.
#pragma once

#include <QString>

// Four numbers ("0.1.0.0"), from the build's version.
QString ProgramFileVersion();
