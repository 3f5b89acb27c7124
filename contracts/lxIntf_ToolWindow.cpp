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

bool StillRegistered(const TToolWindowEntry &Entry)
{
    const auto &registry = Registry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const TToolWindowEntry &e) { return e.Serial == Entry.Serial; });
}

// Works on a copy so that windows may unregister (and be freed) while receivers run.
void Broadcast(const std::function<void(IlxToolWindow &)> &Notify)
{
    const std::vector<TToolWindowEntry> snapshot = Registry();
    for (const TToolWindowEntry &entry : snapshot) {
        if (StillRegistered(entry))
            Notify(*entry.Window);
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

void RegisterToolWindow(IlxToolWindow *ToolWindow)
{
    if (ToolWindow)
        Registry().push_back({ToolWindow, ++NextSerial});
}

void UnregisterToolWindow(IlxToolWindow *ToolWindow)
{
    auto &registry = Registry();
    std::erase_if(registry, [&](const TToolWindowEntry &e) { return e.Window == ToolWindow; });
}

void NotifyToolWindowsPropsChanged(TPropsChangeTypes PropsTypes)
{
    Broadcast([&](IlxToolWindow &w) { w.NotifyPropsChanged(PropsTypes); });
}

void NotifyToolWindowsGlobalZoomChanged(int Zoom)
{
    Broadcast([&](IlxToolWindow &w) { w.NotifyGlobalZoomChanged(Zoom); });
}

void NotifyToolWindowsAppClosing()
{
    Broadcast([](IlxToolWindow &w) { w.NotifyAppClosing(); });
}

void NotifyToolWindowsAppBeforeChangeColorMode()
{
    Broadcast([](IlxToolWindow &w) { w.NotifyAppBeforeChangeColorMode(); });
}
