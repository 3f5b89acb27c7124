// The tool-window registry and its broadcasts.
#include "contracts/lxIntf_ToolWindow.h"

#include <algorithm>
#include <functional>

namespace {

// One registration; the serial tells a window that unregistered apart from a new one at the same address.
struct TToolWindowEntry
{
    IlxToolWindow *Window;
    uint64_t Serial;
};

// Main thread only, so no lock.
std::vector<TToolWindowEntry> &Registry()
{
    static std::vector<TToolWindowEntry> registry;
    return registry;
}

uint64_t NextSerial = 0;

bool StillRegistered(const TToolWindowEntry &entry)
{
    const auto &registry = Registry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const TToolWindowEntry &e) { return e.Serial == entry.Serial; });
}

// Works on a copy so that windows may unregister (and be freed) while receivers run.
void Broadcast(const std::function<void(IlxToolWindow &)> &notify)
{
    const std::vector<TToolWindowEntry> snapshot = Registry();
    for (const TToolWindowEntry &entry : snapshot) {
        if (StillRegistered(entry))
            notify(*entry.Window);
    }
}

} // namespace

std::vector<IlxToolWindow *> ToolWindowList()
{
    std::vector<IlxToolWindow *> result;
    for (const TToolWindowEntry &entry : Registry())
        result.push_back(entry.Window);
    return result;
}

void RegisterToolWindow(IlxToolWindow *toolWindow)
{
    if (toolWindow)
        Registry().push_back({toolWindow, ++NextSerial});
}

void UnregisterToolWindow(IlxToolWindow *toolWindow)
{
    auto &registry = Registry();
    std::erase_if(registry, [&](const TToolWindowEntry &e) { return e.Window == toolWindow; });
}

void NotifyToolWindowsPropsChanged(TPropsChangeTypes propsTypes)
{
    Broadcast([&](IlxToolWindow &w) { w.NotifyPropsChanged(propsTypes); });
}

void NotifyToolWindowsGlobalZoomChanged(int zoom)
{
    Broadcast([&](IlxToolWindow &w) { w.NotifyGlobalZoomChanged(zoom); });
}

void NotifyToolWindowsAppClosing()
{
    Broadcast([](IlxToolWindow &w) { w.NotifyAppClosing(); });
}

void NotifyToolWindowsAppBeforeChangeColorMode()
{
    Broadcast([](IlxToolWindow &w) { w.NotifyAppBeforeChangeColorMode(); });
}
