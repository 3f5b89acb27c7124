// The stack blur of 8-bit grey planes (used for the soft shadow masks).
#pragma once

#include <cstdint>

// Blurs an 8-bit plane of width x height bytes in place, rows first, then columns, with a triangular kernel of
// 2 x radius + 1 taps and the edge pixels repeated. radius 0 leaves the plane alone; above 254 counts as 254.
void StackBlurPlane(uint8_t *bits, int width, int height, int radius);

// The multiplier and shift that divide a kernel sum by (radius + 1)^2 for radius 0 to 254.
int StackBlurMultiplier(int radius);
int StackBlurShift(int radius);
