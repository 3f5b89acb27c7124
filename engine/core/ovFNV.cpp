// FNV-1a hashing.
#include "engine/core/ovFNV.h"

namespace {

constexpr uint32_t Prime32 = 16777619u;
constexpr uint64_t Prime64 = 1099511628211ull;

template <typename THash, THash Prime> void HashByte(uint8_t Byte, THash &Hash)
{
    Hash = (Hash ^ Byte) * Prime;
}

// Code units are fed low byte first whatever the host order, so stored hashes are the same everywhere.
template <typename THash, THash Prime> void HashUtf16(const QString &S, THash &Hash)
{
    if (S.isEmpty()) {
        HashByte<THash, Prime>(0, Hash);
        return;
    }
    for (const QChar c : S) {
        const char16_t unit = c.unicode();
        HashByte<THash, Prime>(static_cast<uint8_t>(unit & 0xFFu), Hash);
        HashByte<THash, Prime>(static_cast<uint8_t>(unit >> 8), Hash);
    }
}

} // namespace

void FNV1a32Update(const void *Data, int64_t Length, uint32_t &Hash)
{
    const auto *bytes = static_cast<const uint8_t *>(Data);
    for (int64_t i = 0; i < Length; ++i)
        HashByte<uint32_t, Prime32>(bytes[i], Hash);
}

void FNV1a64Update(const void *Data, int64_t Length, uint64_t &Hash)
{
    const auto *bytes = static_cast<const uint8_t *>(Data);
    for (int64_t i = 0; i < Length; ++i)
        HashByte<uint64_t, Prime64>(bytes[i], Hash);
}

uint32_t FNV1a32String(const QString &S)
{
    uint32_t hash = FNV1a32Init();
    HashUtf16<uint32_t, Prime32>(S, hash);
    return hash;
}

void FNV1a64UpdateString(const QString &S, uint64_t &Hash)
{
    HashUtf16<uint64_t, Prime64>(S, Hash);
}

uint64_t FNV1a64Stream(const QByteArray &Stream)
{
    uint64_t hash = FNV1a64Init();
    FNV1a64Update(Stream.constData(), Stream.size(), hash);
    return hash;
}
