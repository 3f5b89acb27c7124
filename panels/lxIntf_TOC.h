// The library's table of contents as the main window and the panels reach it: one window, made on first request.
#pragma once

#include "library/LXModules.h"

enum TModuleType { mtBible, mtBook, mtCommentary, mtNone };

class ILXTOCDlg
{
public:
    // Shows the window and selects the entry of book ModuleIndex (of BookModules); the module's node when the entry
    // is not there. Other kinds only show the window.
    virtual void ShowEntry(TModuleType moduleType, int moduleIndex, int entryIndex) = 0;
    // Shows the window and selects the module's node.
    virtual void ShowModule(TLXModuleRef module) = 0;
    virtual void ForceShow(bool wantActivate) = 0;

protected:
    virtual ~ILXTOCDlg() = default;
};

// The window, made on the first call; it lives until FreeTOCDlg.
ILXTOCDlg *GetTOCDlg();
// The tree is built again (now while the window shows, else at its next showing); nothing before the first call of
// GetTOCDlg.
void InvalidateTOCIfCreated();
// The program's end: the window goes.
void FreeTOCDlg();
