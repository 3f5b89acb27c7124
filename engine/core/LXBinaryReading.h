// Little-endian loads from file bytes and 64-bit bounds checks of blocks read from a file.
#pragma once

#include <cstdint>

// Values stored little-endian at P; P needs no alignment.
inline uint16_t ReadLE16(const uint8_t *P)
{
    return static_cast<uint16_t>(P[0] | (P[1] << 8));
}

inline uint32_t ReadLE32(const uint8_t *P)
{
    return uint32_t{P[0]} | (uint32_t{P[1]} << 8) | (uint32_t{P[2]} << 16) | (uint32_t{P[3]} << 24);
}

inline uint64_t ReadLE64(const uint8_t *P)
{
    return uint64_t{ReadLE32(P)} | (uint64_t{ReadLE32(P + 4)} << 32);
}

inline int32_t ReadLE32Signed(const uint8_t *P)
{
    return static_cast<int32_t>(ReadLE32(P));
}

// Stores Value little-endian at P (for writers of the same records).
inline void WriteLE16(uint8_t *P, uint16_t Value)
{
    P[0] = static_cast<uint8_t>(Value);
    P[1] = static_cast<uint8_t>(Value >> 8);
}

inline void WriteLE32(uint8_t *P, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        P[i] = static_cast<uint8_t>(Value >> (8 * i));
}

inline void WriteLE64(uint8_t *P, uint64_t Value)
{
    for (int i = 0; i < 8; ++i)
        P[i] = static_cast<uint8_t>(Value >> (8 * i));
}

// True when Length bytes at Offset lie wholly inside a file of FileSize bytes; never wraps.
inline bool BlockInFile(uint64_t Offset, uint64_t Length, uint64_t FileSize)
{
    return Offset <= FileSize && Length <= FileSize - Offset;
}

// True when Count items of ItemSize bytes at Offset lie wholly inside the file; never wraps.
inline bool ArrayInFile(uint64_t Offset, uint64_t Count, uint64_t ItemSize, uint64_t FileSize)
{
    if (ItemSize != 0 && Count > UINT64_MAX / ItemSize)
        return false;
    return BlockInFile(Offset, Count * ItemSize, FileSize);
}
