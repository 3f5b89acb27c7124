// The stack blur of 8-bit grey planes: one running-sum pass per row and per column.
#include "uikit/ovStackBlur.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Blurs a plane with two passes over the same routine, whose cost per pixel does not grow with the
// radius. Weighted sums are updated from pixel to pixel, and a multiplication and shift from a
// table built at compile time replace the division.
constexpr int MaxRadius = 254;

struct TStackBlurTables
{
    std::array<uint16_t, MaxRadius + 1> Mul{};
    std::array<uint8_t, MaxRadius + 1> Shr{};
};

// The published 8-bit tables: the smallest shift that keeps the multiplier above 256, the multiplier rounded up.
constexpr TStackBlurTables MakeTables()
{
    TStackBlurTables t;
    for (int r = 0; r <= MaxRadius; ++r) {
        const uint64_t divisor = uint64_t(r + 1) * uint64_t(r + 1);
        int shift = 0;
        while ((uint64_t(1) << shift) <= 256 * divisor)
            ++shift;
        t.Shr[r] = uint8_t(shift);
        // Rounding up adds less than 1/256 to the scale, so a flat 255 still fits a byte. Radius 1
        // has divisor 4, shift 11 and multiplier 512.
        t.Mul[r] = uint16_t(((uint64_t(1) << shift) + divisor - 1) / divisor);
    }
    return t;
}

constexpr TStackBlurTables Tables = MakeTables();

// One line of count pixels step bytes apart, blurred in place.
void BlurLine(uint8_t *line, int count, int step, int radius, std::vector<uint8_t> &stack)
{
    const int div = radius * 2 + 1;
    const uint64_t mul = Tables.Mul[radius];
    const int shr = Tables.Shr[radius];
    const int last = count - 1;
    // sum is the weighted total; sumOut adds up the centre and the pixels before it, sumIn those
    // after it.
    uint64_t sum = 0, sumIn = 0, sumOut = 0;

    const uint8_t *src = line;
    uint8_t pix = *src;
    for (int i = 0; i <= radius; ++i) {
        stack[i] = pix;
        sum += uint64_t(pix) * uint64_t(i + 1);
        sumOut += pix;
    }
    for (int i = 1; i <= radius; ++i) {
        // Past the end of a short line the last pixel repeats.
        if (i <= last)
            src += step;
        pix = *src;
        stack[i + radius] = pix;
        sum += uint64_t(pix) * uint64_t(radius + 1 - i);
        sumIn += pix;
    }

    int stackPtr = radius;
    // Index of the last pixel read. It stays ahead of dst until the line ends, so pixels are read
    // before they are overwritten.
    int xp = std::min(radius, last);
    src = line + xp * step;
    uint8_t *dst = line;
    for (int x = 0; x < count; ++x) {
        *dst = uint8_t((sum * mul) >> shr);
        dst += step;
        // Moving right lowers the weights up to the centre by one and raises those after it. The
        // oldest slot of the ring takes the new pixel. With radius 1, 0 8 0 becomes 2 4 2.
        sum -= sumOut;
        int stackStart = stackPtr + div - radius;
        if (stackStart >= div)
            stackStart -= div;
        sumOut -= stack[stackStart];
        if (xp < last) {
            src += step;
            pix = *src;
            ++xp;
        }
        stack[stackStart] = pix;
        sumIn += pix;
        sum += sumIn;
        if (++stackPtr >= div)
            stackPtr = 0;
        const uint8_t stk = stack[stackPtr];
        sumOut += stk;
        sumIn -= stk;
    }
}

} // namespace

int StackBlurMultiplier(int radius)
{
    return Tables.Mul[std::clamp(radius, 0, MaxRadius)];
}

int StackBlurShift(int radius)
{
    return Tables.Shr[std::clamp(radius, 0, MaxRadius)];
}

void StackBlurPlane(uint8_t *bits, int width, int height, int radius)
{
    if (radius <= 0 || width <= 0 || height <= 0 || !bits)
        return;
    radius = std::min(radius, MaxRadius);
    std::vector<uint8_t> stack(size_t(radius) * 2 + 1);
    for (int y = 0; y < height; ++y)
        BlurLine(bits + size_t(y) * size_t(width), width, 1, radius, stack);
    // Columns work on the blurred rows; rows lie width bytes apart, without padding.
    for (int x = 0; x < width; ++x)
        BlurLine(bits + x, height, width, radius, stack);
}
