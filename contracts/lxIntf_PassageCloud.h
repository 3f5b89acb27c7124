// The Bible Word Cloud Generator window as the rest of the program opens it: its interface and the two procedures that
// reach the one window through a getter the word analysis registers at start-up.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "platform/Exception.h"

#include <functional>

class TLXBibleModule;

// The word cloud window. It exists at most once and lives until the program ends. Main thread only.
class ILXPassageCloud
{
public:
    // Selects the Bible, forgets the words removed from the last cloud and asks for a cloud of vrl (built after the
    // window has repainted). fromVerseList: the passage came from a verse list rather than from a passage selector.
    virtual void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) = 0;
    // Restores and shows the window, activating it when asked.
    virtual void ForceShow(bool wantActivate) = 0;
    virtual bool IsShowing() const = 0;

protected:
    ~ILXPassageCloud() = default;
};

// Makes the window on its first call and returns it from then on.
using PassageCloudFormGetter = std::function<ILXPassageCloud *()>;

// GetPassageCloudForm and ShowPassageCloud raise this with "Form getter not registered." while no getter is
// registered.
LX_DECLARE_EXCEPTION(EPassageCloudFormNotRegistered, Exception);

// Stores the getter (an empty one unregisters).
void RegisterPassageCloudFormGetter(PassageCloudFormGetter getter);
// True while a getter is registered: callers that offer the word cloud hide their command otherwise.
bool PassageCloudFormAvailable();
// The window, made when it does not exist yet.
ILXPassageCloud *GetPassageCloudForm();
// SetData with the same arguments, then shows the window activated.
void ShowPassageCloud(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList);
