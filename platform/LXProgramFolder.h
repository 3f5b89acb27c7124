// The program folder: the folder of the executable, which holds the required data files and the "Modules" folder.
#pragma once

#include <QString>

// The program folder with a trailing '/'. The executable's folder unless a test set another one.
QString ProgramFolder();
// Makes ProgramFolder answer folder (a trailing '/' is added); an empty text returns to the executable's folder.
// Main thread, for tests that run the program's start-up in their own process.
void SetProgramFolderOverride(const QString &folder);
