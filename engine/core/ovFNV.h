// FNV-1a hashes (32 and 64 bit) of bytes and of strings as UTF-16LE; word tokens and content hashes use them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The 32-bit offset basis, 2166136261.
constexpr uint32_t FNV1a32Init()
{
    return 2166136261u;
}
// The 64-bit offset basis, 14695981039346656037.
constexpr uint64_t FNV1a64Init()
{
    return 14695981039346656037ull;
}

// Continue a hash over length bytes; no range check is made on data.
void FNV1a32Update(const void *data, int64_t length, uint32_t &hash);
void FNV1a64Update(const void *data, int64_t length, uint64_t &hash);

// The string's UTF-16LE bytes, two per code unit, hashed from the offset basis. An empty string is hashed
// as one zero byte, so its hash is 84696351.
uint32_t FNV1a32String(const QString &s);
// Continues a hash over the string's UTF-16LE bytes; an empty string is hashed as one zero byte.
void FNV1a64UpdateString(const QString &s, uint64_t &hash);
// The hash of all the bytes from the offset basis.
uint64_t FNV1a64Stream(const QByteArray &stream);
