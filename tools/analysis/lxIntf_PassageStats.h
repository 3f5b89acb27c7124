// The passage analysis window as the main window and the tools open it: its interface and the two procedures.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

class TLXBibleModule;

// The passage analysis window. It exists at most once and lives until the program ends (or FreePassageStatsForm).
// Main thread only.
class ILXPassageStats
{
public:
    // Selects the Bible, then builds and shows the report of vrl. fromVerseList: the passage came from a verse list.
    virtual void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) = 0;
    // Restores and shows the window; when activating, the page takes the focus.
    virtual void ForceShow(bool wantActivate) = 0;
    virtual bool IsShowing() const = 0;

protected:
    ~ILXPassageStats() = default;
};

// The window, made on the first call.
ILXPassageStats *GetPassageStatsForm();
// SetData with the same arguments, then shows the window activated.
void ShowPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList);
// Frees the window when it was made (at the end of the program, and in tests).
void FreePassageStatsForm();
