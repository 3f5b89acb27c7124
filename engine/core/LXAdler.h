// The Adler-32 checksum with a caller-chosen start value; module headers are guarded by it.
#pragma once

#include <cstdint>

// Continues an Adler-32 over Length bytes: the low 16 bits of Value are s1, the high 16 bits s2.
// Start value 1 gives the standard Adler-32 of RFC 1950. No range check is made on Data.
void Adler32Update(uint32_t &Value, const void *Data, int64_t Length);
