// Keyboard shortcuts as stored in settings: a 16-bit value of a virtual key code with Shift, Ctrl and Alt flags.
#pragma once

#include <cstdint>

// Low byte: the virtual key code (e.g. 65 for A, 112 for F1); high bits: the modifier flags below.
using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
