// What a resource view shares with its page builds: the building section, the view while it lives, the hand-over
// count and the cancel counter of the current build. Builds keep it alive, so a view never waits for them to go.
#pragma once

#include <QRecursiveMutex>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TFrameResourceView;

using TLXBuildCancel = std::atomic<int64_t>;

struct TLXBuildShared
{
    // Guards the view's page inputs: the main thread holds it while it changes or copies them, a build for its
    // whole run (so a writer never sees a build half-way through its inputs).
    QRecursiveMutex BuildingSection;
    // Guards View.
    std::mutex ViewLock;
    // The view; cleared when the view goes, so that a finished build hands its page to nobody.
    TFrameResourceView *View = nullptr;
    // Pages handed over by builds and not yet taken by the main thread.
    std::atomic<int64_t> DocumentLoadPending{0};
    // Builds of this view started and not yet ended.
    std::atomic<int> Running{0};
    // Guards Cancel; held only to swap or cancel the current build.
    std::mutex CancelLock;
    std::shared_ptr<TLXBuildCancel> Cancel;
};
