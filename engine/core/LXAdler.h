// The Adler-32 checksum with a caller-chosen start value; module headers are guarded by it.
#pragma once

#include <cstdint>

// Continues an Adler-32 over length bytes: the low 16 bits of value are s1, the high 16 bits s2.
// Start value 1 gives the standard Adler-32 of RFC 1950. No range check is made on data.
void Adler32Update(uint32_t &value, const void *data, int64_t length);
