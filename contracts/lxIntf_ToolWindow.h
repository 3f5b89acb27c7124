// The notifications every tool window receives, and the process-wide registry that broadcasts them.
#pragma once

#include "platform/EnumSet.h"

#include <cstdint>
#include <vector>

// Kinds of display properties that were changed and applied.
enum TPropsChangeType : uint8_t {
    pcDefault,
    pcBible,
    pcVerseList,
    pcBook,
    pcCommentary,
    pcTreeViews,
    pcConcordanceView,
};
// One byte, bit n for the kind of value n.
using TPropsChangeTypes = TEnumSet<TPropsChangeType, uint8_t, pcConcordanceView>;

// Implemented by the tool windows and the entry editor; the registry never owns them.
class IlxToolWindow
{
public:
    // Display settings of these kinds were changed and applied: a window showing such content refreshes it.
    virtual void NotifyPropsChanged(TPropsChangeTypes propsTypes) = 0;
    // The global zoom percentage of HTML views is now zoom.
    virtual void NotifyGlobalZoomChanged(int zoom) = 0;
    // The main window is about to close: save position and state.
    virtual void NotifyAppClosing() = 0;
    // The light or dark colour mode is about to change (windows are recreated): save position and state.
    virtual void NotifyAppBeforeChangeColorMode() = 0;

protected:
    virtual ~IlxToolWindow() = default;
};

// The registry: windows register in their creation handler and unregister in their destruction handler, so a window
// is listed exactly while it exists. Registering twice lists a window twice. Main thread only.
//
// A broadcast calls the windows listed when it starts, in registration order (the order of creation). A window that
// unregisters during a broadcast (one that closes itself in NotifyAppClosing, or one closed by another receiver) is
// not called after that, and a window registered during a broadcast waits for the next one. An exception raised by a
// receiver ends the broadcast and reaches the caller.

// The registered windows in registration order.
std::vector<IlxToolWindow *> ToolWindowList();
// Appends the window.
void RegisterToolWindow(IlxToolWindow *toolWindow);
// Removes every occurrence of the window; nothing when it is not listed.
void UnregisterToolWindow(IlxToolWindow *toolWindow);

void NotifyToolWindowsPropsChanged(TPropsChangeTypes propsTypes);
void NotifyToolWindowsGlobalZoomChanged(int zoom);
void NotifyToolWindowsAppClosing();
void NotifyToolWindowsAppBeforeChangeColorMode();
