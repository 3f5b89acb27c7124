// The stack blur of 8-bit grey planes (used for the soft shadow masks).
#pragma once

#include <cstdint>

// Blurs an 8-bit plane of Width x Height bytes in place, rows first, then columns, with a triangular kernel of
// 2 x Radius + 1 taps and the edge pixels repeated. Radius 0 leaves the plane alone; above 254 counts as 254.
void StackBlurPlane(uint8_t *Bits, int Width, int Height, int Radius);

// The multiplier and shift that divide a kernel sum by (Radius + 1)^2 for Radius 0 to 254.
int StackBlurMultiplier(int Radius);
int StackBlurShift(int Radius);
