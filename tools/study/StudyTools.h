// What the program does with the study tools at start and at its end: the indexer factory that lower layers reach
// through the contracts, and the freeing of the tool windows.
#pragma once

// Installs the English-Strong's indexer factory (GetESIForm).
void InstallStudyTools();
// Destroys the study tool windows that exist and uninstalls the factory; called before the modules are freed.
void FreeStudyToolWindows();
