// Adler-32 checksum.
#include "engine/core/LXAdler.h"

namespace {
constexpr uint32_t AdlerBase = 65521;
}

// Written out per byte with one conditional subtraction, not as zlib's adler32(): header checksums made
// from start values whose halves exceed 65520 must come out the same in every writer and reader.
void Adler32Update(uint32_t &value, const void *data, int64_t length)
{
    uint32_t s1 = value & 0xFFFFu;
    uint32_t s2 = value >> 16;
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (int64_t i = 0; i < length; ++i) {
        s1 += bytes[i];
        if (s1 >= AdlerBase)
            s1 -= AdlerBase;
        s2 += s1;
        if (s2 >= AdlerBase)
            s2 -= AdlerBase;
    }
    value = s1 + (s2 << 16);
}
