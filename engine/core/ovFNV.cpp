// FNV-1a hashing.
#include "engine/core/ovFNV.h"

namespace {

// Folds bytes into a hash one at a time, with one shared step for both widths and for strings. The
// update functions change the caller's hash in place, so data can be hashed in consecutive pieces.
constexpr uint32_t Prime32 = 16777619u;
constexpr uint64_t Prime64 = 1099511628211ull;

template <typename THash, THash Prime> void HashByte(uint8_t byte, THash &hash)
{
    // The unsigned product wraps modulo the hash's width, which the algorithm relies on.
    hash = (hash ^ byte) * Prime;
}

// Code units are fed low byte first whatever the host order, so stored hashes are the same everywhere.
template <typename THash, THash Prime> void HashUtf16(const QString &s, THash &hash)
{
    // Without this byte, an empty string would leave a running hash unchanged, as if it had never
    // been added.
    if (s.isEmpty()) {
        HashByte<THash, Prime>(0, hash);
        return;
    }
    for (const QChar c : s) {
        const char16_t unit = c.unicode();
        // The unit 0x05D0 feeds 0xD0, then 0x05.
        HashByte<THash, Prime>(static_cast<uint8_t>(unit & 0xFFu), hash);
        HashByte<THash, Prime>(static_cast<uint8_t>(unit >> 8), hash);
    }
}

} // namespace

void FNV1a32Update(const void *data, int64_t length, uint32_t &hash)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (int64_t i = 0; i < length; ++i)
        HashByte<uint32_t, Prime32>(bytes[i], hash);
}

void FNV1a64Update(const void *data, int64_t length, uint64_t &hash)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (int64_t i = 0; i < length; ++i)
        HashByte<uint64_t, Prime64>(bytes[i], hash);
}

uint32_t FNV1a32String(const QString &s)
{
    uint32_t hash = FNV1a32Init();
    HashUtf16<uint32_t, Prime32>(s, hash);
    return hash;
}

void FNV1a64UpdateString(const QString &s, uint64_t &hash)
{
    HashUtf16<uint64_t, Prime64>(s, hash);
}

uint64_t FNV1a64Stream(const QByteArray &stream)
{
    // An empty array returns this basis unchanged, unlike an empty string.
    uint64_t hash = FNV1a64Init();
    FNV1a64Update(stream.constData(), stream.size(), hash);
    return hash;
}
