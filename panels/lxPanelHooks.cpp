// The main window's actions and hooks that the panels reach, and the last valid verse.
#include "panels/lxPanelHooks.h"

std::atomic<int64_t> SetVerseLow{-1};

TPanelMainActions &PanelMainActions()
{
    static TPanelMainActions actions;
    return actions;
}

TPanelHooks &PanelHooks()
{
    static TPanelHooks hooks;
    return hooks;
}
