// Process-wide state the main window keeps.
#include "contracts/ShellGlobals.h"

#include <climits>

std::atomic<bool> AppClosing{false};
std::atomic<int64_t> RunningBackgroundTaskCount{0};
bool ApplicationIsActive = false;
QPoint LastMouseScreenPos(INT_MAX, INT_MAX);
std::array<uint8_t, BibleVerseCount> ParagraphMap{};
