// Little-endian loads from file bytes and 64-bit bounds checks of blocks read from a file.
#pragma once

#include <cstdint>

// Values stored little-endian at p; p needs no alignment.
inline uint16_t ReadLE16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLE32(const uint8_t *p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline uint64_t ReadLE64(const uint8_t *p)
{
    return uint64_t{ReadLE32(p)} | (uint64_t{ReadLE32(p + 4)} << 32);
}

inline int32_t ReadLE32Signed(const uint8_t *p)
{
    return static_cast<int32_t>(ReadLE32(p));
}

// Stores value little-endian at p (for writers of the same records).
inline void WriteLE16(uint8_t *p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLE32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WriteLE64(uint8_t *p, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 16- or 32-bit integer of type T stored little-endian at p, and its store.
template <typename T> T ReadLEAs(const uint8_t *p)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(ReadLE16(p));
    else
        return static_cast<T>(ReadLE32(p));
}

template <typename T> void WriteLEAs(uint8_t *p, T value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (sizeof(T) == 2)
        WriteLE16(p, static_cast<uint16_t>(value));
    else
        WriteLE32(p, static_cast<uint32_t>(value));
}

// True when length bytes at offset lie wholly inside a file of fileSize bytes; never wraps.
inline bool BlockInFile(uint64_t offset, uint64_t length, uint64_t fileSize)
{
    return offset <= fileSize && length <= fileSize - offset;
}

// True when count items of itemSize bytes at offset lie wholly inside the file; never wraps.
inline bool ArrayInFile(uint64_t offset, uint64_t count, uint64_t itemSize, uint64_t fileSize)
{
    if (itemSize != 0 && count > UINT64_MAX / itemSize)
        return false;
    return BlockInFile(offset, count * itemSize, fileSize);
}
