// The two imports of older note formats as the user runs them: the file dialog, the module name dialog, the progress
// window and the messages around the importers of LXOldModuleImport.h.
#pragma once

#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"

#include <memory>

// Asks for a 3.x note set (".NMI") and its new names and builds the user commentary. Returns the new commentary,
// opened but known to no list yet, or null when the user stopped or the note set could not be opened (that was said).
std::unique_ptr<TLXCommentaryModule> Import3xNoteSet();
// Asks for a 4.x user commentary (".lxc") or book (".lxk") and its new names, builds the new module, registers it with
// the main window and shows it in its panel. Returns it (owned by the module arrays), or none when the user stopped,
// the file could not be opened, or the main window refused the module (each said).
TLXModuleRef Import4xUserModule();
