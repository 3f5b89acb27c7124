// Process-wide state the main window keeps and the views and page builders read.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QPoint>

#include <array>
#include <atomic>
#include <cstdint>

// Set by the main window when it starts closing; page building and the loading of a handed-over page then do nothing.
// Read on worker threads.
extern std::atomic<bool> AppClosing;

// Background tasks that read modules without the user-module lock (the excerpts of search results) count themselves
// here while they run; the main window waits until it is 0 before it frees the modules.
extern std::atomic<int64_t> RunningBackgroundTaskCount;

// True while the program is the active application; False at start. Main thread only.
extern bool ApplicationIsActive;

// The cursor position in screen coordinates at the last mouse move the main window saw; both coordinates INT_MAX
// until the first one. Main thread only.
extern QPoint LastMouseScreenPos;

// "pmap.dat": byte v-1 is non-zero when a paragraph begins at global verse v. Loaded by the main window at start-up,
// before any page is built, and only read afterwards (also on worker threads).
extern std::array<uint8_t, BibleVerseCount> ParagraphMap;
