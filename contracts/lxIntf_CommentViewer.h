// The commentary panel as the rest of the program reaches it.
#pragma once

#include "contracts/lxIntf_Viewer.h"

class TLXCommentaryModule;

// Entries are addressed by 0-based verse index (global verse number minus 1). In every load operation wantShow brings
// the Commentaries panel forward when this is the main commentary panel.
class ILXCommentViewer : public ILXViewer
{
public:
    // The commentary of the selected tab; null when there are no tabs or none is selected.
    virtual TLXCommentaryModule *CurrentCommentary() const = 0;
    // The current entry as 0-based verse index; -1 when none.
    virtual int Entry() const = 0;
    virtual void LoadEntryTextByNum(int value, bool wantShow) = 0;
    // For a writable commentary whose entry exists the sub-title offers an "Edit this comment" link.
    virtual void LoadEntryTextByVerse0(int vNum0base, bool wantShow) = 0;
    // The comments on a range of global verses together.
    virtual void LoadEntryTextByVerseRange(int firstVerse, int lastVerse, bool wantShow) = 0;
    // Selects commentary mNum (index in the open commentaries; again when force) and loads the entry of verseIndex0,
    // marking highLightVerseLow..highLightVerseHi; a throughVerseIndex0 of 0 or more that differs from verseIndex0
    // loads that range of entries instead.
    virtual void LoadModuleAndEntryByVerse0(int mNum, int verseIndex0, bool force, int highLightVerseLow,
                                            int highLightVerseHi, int throughVerseIndex0, bool wantShow) = 0;
};
