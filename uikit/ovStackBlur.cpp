// The stack blur of 8-bit grey planes: one running-sum pass per row and per column.
#include "uikit/ovStackBlur.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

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
        t.Mul[r] = uint16_t(((uint64_t(1) << shift) + divisor - 1) / divisor);
    }
    return t;
}

constexpr TStackBlurTables Tables = MakeTables();

// One line of Count pixels Step bytes apart, blurred in place.
void BlurLine(uint8_t *Line, int Count, int Step, int Radius, std::vector<uint8_t> &Stack)
{
    const int div = Radius * 2 + 1;
    const uint64_t mul = Tables.Mul[Radius];
    const int shr = Tables.Shr[Radius];
    const int last = Count - 1;
    uint64_t sum = 0, sumIn = 0, sumOut = 0;

    const uint8_t *src = Line;
    uint8_t pix = *src;
    for (int i = 0; i <= Radius; ++i) {
        Stack[i] = pix;
        sum += uint64_t(pix) * uint64_t(i + 1);
        sumOut += pix;
    }
    for (int i = 1; i <= Radius; ++i) {
        if (i <= last)
            src += Step;
        pix = *src;
        Stack[i + Radius] = pix;
        sum += uint64_t(pix) * uint64_t(Radius + 1 - i);
        sumIn += pix;
    }

    int stackPtr = Radius;
    int xp = std::min(Radius, last);
    src = Line + xp * Step;
    uint8_t *dst = Line;
    for (int x = 0; x < Count; ++x) {
        *dst = uint8_t((sum * mul) >> shr);
        dst += Step;
        sum -= sumOut;
        int stackStart = stackPtr + div - Radius;
        if (stackStart >= div)
            stackStart -= div;
        sumOut -= Stack[stackStart];
        if (xp < last) {
            src += Step;
            pix = *src;
            ++xp;
        }
        Stack[stackStart] = pix;
        sumIn += pix;
        sum += sumIn;
        if (++stackPtr >= div)
            stackPtr = 0;
        const uint8_t stk = Stack[stackPtr];
        sumOut += stk;
        sumIn -= stk;
    }
}

} // namespace

int StackBlurMultiplier(int Radius)
{
    return Tables.Mul[std::clamp(Radius, 0, MaxRadius)];
}

int StackBlurShift(int Radius)
{
    return Tables.Shr[std::clamp(Radius, 0, MaxRadius)];
}

void StackBlurPlane(uint8_t *Bits, int Width, int Height, int Radius)
{
    if (Radius <= 0 || Width <= 0 || Height <= 0 || !Bits)
        return;
    Radius = std::min(Radius, MaxRadius);
    std::vector<uint8_t> stack(size_t(Radius) * 2 + 1);
    for (int y = 0; y < Height; ++y)
        BlurLine(Bits + size_t(y) * size_t(Width), Width, 1, Radius, stack);
    for (int x = 0; x < Width; ++x)
        BlurLine(Bits + x, Height, Width, Radius, stack);
}
