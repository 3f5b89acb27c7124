// Adler-32 with a free start value and the FNV-1a hashes of bytes and strings.
#include "engine/core/LXAdler.h"
#include "engine/core/ovFNV.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

// Checks two families of checksums against known values and against each other. Both take a
// running value that the caller starts and each update changes in place, so data may be fed in
// pieces. Adler-32 is compared with zlib and then with start values zlib's usual start of 1 would
// not give. The FNV-1a string functions must agree with the byte functions run over the string's
// UTF-16 code units, low byte first.
TEST(Adler32, StandardValueFromStartOne)
{
    uint32_t value = 1;
    Adler32Update(value, "abc", 3);
    // The low half is 1 + 97 + 98 + 99 = 295, or 0x127; the high half adds the running sums 98 +
    // 196 + 295 = 589, or 0x24D.
    EXPECT_EQ(value, 0x024d0127u);

    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 7919) >> 3);
    uint32_t whole = 1;
    Adler32Update(whole, data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(whole, adler32(1, data.data(), static_cast<uInt>(data.size())));

    uint32_t pieces = 1;
    Adler32Update(pieces, data.data(), 12345);
    Adler32Update(pieces, data.data() + 12345, static_cast<int64_t>(data.size()) - 12345);
    // Splitting the data must not matter, since the value carries the whole state from one call to
    // the next.
    EXPECT_EQ(pieces, whole);
}

TEST(Adler32, FreeStartValues)
{
    const struct
    {
        uint32_t start;
        QByteArray data;
        uint32_t expected;
    } cases[] = {
        {0x12345678u, QByteArray(), 0x12345678u},          // zero bytes leave the value
        {0u, QByteArray("\x01", 1), 0x00010001u},          //
        {0xFFFFFFFFu, QByteArray("\x00", 1), 0x001C000Eu}, // halves above 65520 lose 65521 once per step
        {0xFFF0FFF0u, QByteArray("\x01", 1), 0xFFF00000u}, // s1 reaching 65521 wraps to 0, 65520 is kept
        {0xFFF0FFF0u, QByteArray("\x00", 1), 0xFFEFFFF0u},
    };
    // For 0xFFFFFFFF and a zero byte, the low half is 65535 - 65521 = 14, and the high half is
    // 65535 + 14 - 65521 = 28, or 0x1C.
    for (const auto &c : cases) {
        uint32_t value = c.start;
        Adler32Update(value, c.data.constData(), c.data.size());
        EXPECT_EQ(value, c.expected) << std::hex << c.start;
    }
}

TEST(FNV1a, PublishedVectorsOverBytes)
{
    const struct
    {
        QByteArray data;
        uint32_t hash32;
        uint64_t hash64;
    } cases[] = {
        {QByteArray(), 0x811c9dc5u, 0xcbf29ce484222325ull},
        {QByteArray("a"), 0xe40c292cu, 0xaf63dc4c8601ec8cull},
        {QByteArray("foobar"), 0xbf9cf968u, 0x85944171f73967e8ull},
    };
    for (const auto &c : cases) {
        uint32_t hash32 = FNV1a32Init();
        FNV1a32Update(c.data.constData(), c.data.size(), hash32);
        EXPECT_EQ(hash32, c.hash32) << c.data.constData();
        uint64_t hash64 = FNV1a64Init();
        FNV1a64Update(c.data.constData(), c.data.size(), hash64);
        EXPECT_EQ(hash64, c.hash64) << c.data.constData();
        // The one-call form must equal starting and updating by hand; with no data it returns the
        // start value.
        EXPECT_EQ(FNV1a64Stream(c.data), c.hash64) << c.data.constData();
    }
}

TEST(FNV1a, StringsHashTheirUtf16LittleEndianBytes)
{
    // Null and empty strings hash alike, as if they were one zero byte: the 32-bit start value is
    // multiplied by the prime 16777619 once.
    EXPECT_EQ(FNV1a32String(QString()), 84696351u);
    EXPECT_EQ(FNV1a32String(QStringLiteral("")), 84696351u);

    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("a"), QByteArray("a\0", 2)},
        {QStringLiteral("ab"), QByteArray("a\0b\0", 4)},
        {QString(QChar(0x0100)), QByteArray("\x00\x01", 2)},
        {QString::fromUtf8("\xD7\x90"), QByteArray("\xD0\x05", 2)}, // Hebrew aleph U+05D0
    };
    for (const auto &c : cases) {
        uint32_t hash32 = FNV1a32Init();
        FNV1a32Update(c.bytes.constData(), c.bytes.size(), hash32);
        EXPECT_EQ(FNV1a32String(c.text), hash32) << c.text.toStdString();
        // Any start value will do, as long as both ways begin with the same one.
        uint64_t viaString = 42;
        FNV1a64UpdateString(c.text, viaString);
        uint64_t viaBytes = 42;
        FNV1a64Update(c.bytes.constData(), c.bytes.size(), viaBytes);
        EXPECT_EQ(viaString, viaBytes) << c.text.toStdString();
    }
    EXPECT_NE(FNV1a32String(QStringLiteral("a")), 0xe40c292cu); // not the one-byte hash

    uint64_t hash = 123;
    FNV1a64UpdateString(QString(), hash);
    // The empty string again acts as one zero byte: the XOR changes nothing, but the
    // multiplication by the 64-bit prime still happens.
    EXPECT_EQ(hash, 123ull * 1099511628211ull);
}
