// Process-wide state the main window keeps.
#include "contracts/ShellGlobals.h"

#include <climits>

std::atomic<bool> AppClosing{false};
bool ApplicationIsActive = false;
QPoint LastMouseScreenPos(INT_MAX, INT_MAX);
std::array<uint8_t, BibleVerseCount> ParagraphMap{};
