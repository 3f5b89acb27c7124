// The Bible panel as the rest of the program reaches it.
#pragma once

#include "contracts/lxIntf_Viewer.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "settings/LXSettingsRecords.h"

class TLXBibleModule;

// Verse numbers are global verse numbers.
class ILXBibleViewer : public ILXViewer
{
public:
    // The Bible of the selected tab; null when none is selected.
    virtual TLXBibleModule *CurrentBible() const = 0;
    // Shows and selects the Bible's tab (which loads it); value is one of the open Bibles.
    virtual void SetCurrentBible(TLXBibleModule *value) = 0;
    // The active verse of the loaded page when there is one, else the verse last set.
    virtual int Verse() const = 0;
    // One range: the first to the last verse of the chapter that holds Verse, in the current Bible.
    virtual TVerseRangeList Chapter() const = 0;
    // The Bible shown beside the current one; null when none.
    virtual TLXBibleModule *CurrentCompareBible() const = 0;
    // Setting the same Bible again re-applies it only while comparison display is on.
    virtual void SetCurrentCompareBible(TLXBibleModule *value) = 0;
    // Copies the display properties into the panel and reloads it when a verse is shown.
    virtual void SetActiveViewProperties(const TPropertiesBibleView &value) = 0;
    virtual TPropertiesBibleView ActiveViewProperties() const = 0;
    // Goes to the verse, recording history. A verse outside 1 to the Bible's verse count is replaced by the last valid
    // verse set on any Bible panel, or by 1. The main Bible panel also shows the Bibles panel.
    virtual void SetVerse(int verse, bool allowEased, bool animateHighlightOut) = 0;
    // Goes to the verse without bringing the panel forward, marks it active and scrolls it to the top.
    virtual void SetVerseQuietly(int aVerseNum) = 0;
    // First and last verse of the chapter of the current verse; both 0 without a Bible or a verse.
    virtual TVerseRange CurrentVerseRange() const = 0;
};
