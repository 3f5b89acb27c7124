// Little-endian loads, block bounds checks and the on-disk pointer records read from file bytes.
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXModuleCommonTypes.h"

#include <gtest/gtest.h>

#include <array>

// Pins down how numbers and pointer records are loaded from and stored to file bytes, lowest byte
// first, and how a block is checked against the file size. The data starts at an odd offset in the
// buffers, so the helpers cannot rely on alignment. The bounds checks take 64-bit values and must
// answer correctly even where a plain sum or product would overflow. The records are tested both
// ways: fields read from bytes, then the same bytes written back.
TEST(BinaryReading, LoadsLittleEndianAtAnyAlignment)
{
    const std::array<uint8_t, 9> bytes{0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
    EXPECT_EQ(ReadLE16(bytes.data() + 1), 0x0201u);
    EXPECT_EQ(ReadLE32(bytes.data() + 1), 0x04030201u);
    EXPECT_EQ(ReadLE64(bytes.data() + 1), 0xF807060504030201ull);
    // Bytes 05 06 07 F8 load as 0xF8070605, whose top bit makes the signed value negative.
    EXPECT_EQ(ReadLE32Signed(bytes.data() + 5), static_cast<int32_t>(0xF8070605u));
    EXPECT_LT(ReadLE32Signed(bytes.data() + 5), 0);

    // One unused byte, then fields of 2, 4 and 8 bytes end to end at offsets 1, 3 and 7.
    std::array<uint8_t, 15> written{};
    WriteLE16(written.data() + 1, 0xBEEF);
    WriteLE32(written.data() + 3, 0xDEADBEEFu);
    WriteLE64(written.data() + 7, 0x0123456789ABCDEFull);
    EXPECT_EQ(ReadLE16(written.data() + 1), 0xBEEFu);
    EXPECT_EQ(ReadLE32(written.data() + 3), 0xDEADBEEFu);
    EXPECT_EQ(ReadLE64(written.data() + 7), 0x0123456789ABCDEFull);
    // Reading back would also succeed if both directions used the wrong order, so the stored low
    // byte is checked directly.
    EXPECT_EQ(written[3], 0xEF);
}

TEST(BinaryReading, BlockInFileNeverWraps)
{
    const struct
    {
        uint64_t offset, length, fileSize;
        bool inside;
    } cases[] = {
        {0, 0, 0, true},
        {10, 0, 10, true},
        {11, 0, 10, false},
        {4, 6, 10, true},
        {4, 7, 10, false},
        {0xFFFFFFFFull, 2, 100, false}, // a u32 sum would wrap to 1
        {2, 0xFFFFFFFFull, 100, false},
        {UINT64_MAX, 1, UINT64_MAX, false},
        {1, UINT64_MAX, UINT64_MAX, false},
    };
    // An empty block may sit exactly at the end, offset 10 of 10, but not at 11. UINT64_MAX + 1
    // would wrap to 0 and look valid in a plain sum.
    for (const auto &c : cases)
        EXPECT_EQ(BlockInFile(c.offset, c.length, c.fileSize), c.inside)
            << c.offset << " + " << c.length << " in " << c.fileSize;

    // 4 + 3 × 2 is exactly 10; one more element would reach 12.
    EXPECT_TRUE(ArrayInFile(4, 3, 2, 10));
    EXPECT_FALSE(ArrayInFile(4, 4, 2, 10));
    EXPECT_FALSE(ArrayInFile(0, UINT64_MAX / 2 + 1, 2, 100)); // count × size wraps to 0
    // Elements of size 0 take no room whatever their count, so a check that divides by the size
    // must handle this case apart.
    EXPECT_TRUE(ArrayInFile(10, UINT64_MAX, 0, 10));
}

TEST(BinaryReading, PointerRecordsReadAndWriteTheirFileBytes)
{
    const auto bytes = QByteArray::fromHex("00"
                                           "10203040"
                                           "05000000"
                                           "ffffffff");
    // Skips the leading 00 byte, which puts the records at an odd offset.
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + 1;

    const TCompressedStringData block = TCompressedStringData::Read(p);
    EXPECT_EQ(block.Offset, 0x40302010u);
    EXPECT_EQ(block.CompressedLength, 5u);
    EXPECT_EQ(block.UncompressedLength, 0xFFFFFFFFu);

    // The same bytes read as a six-byte record: the count is just 05 00, and the two bytes after
    // it are not touched.
    const TIndexOffsetAndCount_16bit index16 = TIndexOffsetAndCount_16bit::Read(p);
    EXPECT_EQ(index16.Offset, 0x40302010u);
    EXPECT_EQ(index16.Count, 5);

    const TIndexOffsetAndCount_32bit index32 = TIndexOffsetAndCount_32bit::Read(p + 4);
    EXPECT_EQ(index32.Offset, 5u);
    // This count is signed, so ffffffff reads as -1.
    EXPECT_EQ(index32.Count, -1);

    std::array<uint8_t, TCompressedStringData::Size> out{};
    block.Write(out.data());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out.data()), out.size()), bytes.mid(1));
    std::array<uint8_t, TIndexOffsetAndCount_16bit::Size> out16{};
    index16.Write(out16.data());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out16.data()), out16.size()), bytes.mid(1, 6));
    std::array<uint8_t, TIndexOffsetAndCount_32bit::Size> out32{};
    index32.Write(out32.data());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out32.data()), out32.size()), bytes.mid(5, 8));
}
