// The entry point of the "Module in Module Sets" dialog.
#pragma once

#include "library/LXModules.h"

// Runs the dialog for the module; the window is freed afterwards, also when the run fails.
void ShowModuleRefSetList(TLXModuleRef module, bool showConfigureSets);
