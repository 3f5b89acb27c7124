// Adler-32 checksum.
#include "engine/core/LXAdler.h"

namespace {
constexpr uint32_t AdlerBase = 65521;
}

// Written out per byte with one conditional subtraction, not as zlib's adler32(): header checksums made
// from start values whose halves exceed 65520 must come out the same in every writer and reader.
void Adler32Update(uint32_t &Value, const void *Data, int64_t Length)
{
    uint32_t s1 = Value & 0xFFFFu;
    uint32_t s2 = Value >> 16;
    const auto *bytes = static_cast<const uint8_t *>(Data);
    for (int64_t i = 0; i < Length; ++i) {
        s1 += bytes[i];
        if (s1 >= AdlerBase)
            s1 -= AdlerBase;
        s2 += s1;
        if (s2 >= AdlerBase)
            s2 -= AdlerBase;
    }
    Value = s1 + (s2 << 16);
}
