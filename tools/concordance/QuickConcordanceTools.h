// What the program does with the quick concordance at start and at its end.
#pragma once

// Installs the quick concordance factory (GetQuickConcordanceForm) and the verse-list panel's concordance view and
// result map.
void InstallQuickConcordance();
// Destroys the window when it exists and uninstalls the factory; called before the modules are freed.
void FreeQuickConcordance();
