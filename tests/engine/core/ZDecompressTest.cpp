// Inflation of module blocks to their expected size, its two kinds of failure, and the matching deflation.
#include "engine/core/ovZDecompress.h"

#include <gtest/gtest.h>

namespace {

// Round-trips byte blocks through ZCompressBuffer and ZDecompressBuffer and checks both the
// returned bytes and the exact error texts. Most tests deflate one repetitive text, then inflate
// it intact, extended, cut short or altered. The expected size acts as an upper limit, with zero
// as a special case. Size failures and zlib's own rejections are told apart by the exception type
// handed to MessageOf, and the last test checks that a failure does not affect the block inflated
// next.
QByteArray SampleText()
{
    QByteArray text;
    // The running number makes every line different, so a lost or repeated piece would show in a
    // comparison. The result is 23,490 bytes: 400 times 55 characters of text, 1,090 digits and
    // 400 line ends.
    for (int i = 0; i < 400; ++i)
        text += "In the beginning God created the heaven and the earth. " + QByteArray::number(i) + '\n';
    return text;
}

QByteArray Inflate(const QByteArray &block, qsizetype expectedSize, const QString &context = {})
{
    return ZDecompressBuffer(block.constData(), block.size(), expectedSize, context);
}

// Only TException and types derived from it are caught; anything else escapes and fails the test,
// so a matching message also proves the type. The type must be written out at each call because it
// cannot be deduced from the arguments.
template <typename TException> QString MessageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TException &e) {
        return e.Message();
    }
    // Differs from every message the tests expect, so a call that wrongly succeeds fails the
    // comparison and shows why.
    return QStringLiteral("<nothing raised>");
}

} // namespace

TEST(ZDecompress, CompressedBlockIsOneLevel9ZlibStream)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    // A zlib stream has a two-byte header and a four-byte checksum, so six is the least possible.
    // This is an ASSERT because the next lines index into the block.
    ASSERT_GE(block.size(), 6);
    // The low half, 8, means deflate and the high half, 7, a 32 KB window.
    EXPECT_EQ(static_cast<uint8_t>(block[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(block[1]), 0xDA); // the header's level field says "best compression"
    EXPECT_LT(block.size(), text.size() / 4);
}

TEST(ZDecompress, InflatesToExactOrShorterSize)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    EXPECT_EQ(Inflate(block, text.size()), text);
    // The limit is 1,000 bytes too generous; the result must be cut to what the stream really
    // held, without padding.
    const QByteArray shorter = Inflate(block, text.size() + 1000);
    EXPECT_EQ(shorter, text);
    EXPECT_EQ(shorter.size(), text.size());
}

TEST(ZDecompress, BytesAfterTheStreamAreLeft)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    // One stray byte, a run of zeros and a second complete stream. The last case shows that
    // decoding stops at the end of the first stream instead of returning the text twice.
    for (const QByteArray &after : {QByteArray("x"), QByteArray(300, '\0'), block})
        EXPECT_EQ(Inflate(block + after, text.size()), text) << after.size();
}

TEST(ZDecompress, DamagedHugeExpectedSizeStillGivesTheStream)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    // The limit is 4,294,967,295 while the stream holds 23,490 bytes, so the result has to follow
    // the stream and not the number given.
    EXPECT_EQ(Inflate(block, 0xFFFFFFFFll), text);
}

TEST(ZDecompress, EmptyDataRoundTrips)
{
    // A null pointer is accepted together with length zero and still produces a stream that can be
    // inflated.
    const QByteArray block = ZCompressBuffer(nullptr, 0);
    EXPECT_TRUE(Inflate(block, 0).isEmpty());
}

TEST(ZDecompress, ZeroExpectedSizeUsesInputRoundedTo256)
{
    const QByteArray small("a short line of text");
    // 20 bytes of text deflate to well under 256 bytes, so the limit taken from the input becomes
    // 256 and the text fits.
    EXPECT_EQ(Inflate(ZCompressBuffer(small.constData(), small.size()), 0), small);

    const QByteArray zeros(10000, '\0'); // deflates to a few bytes, far more than 256 when inflated
    const QByteArray block = ZCompressBuffer(zeros.constData(), zeros.size());
    // The limit taken from the input is as strict as a given one: 10,000 bytes do not fit in 256,
    // and the call raises instead of returning the first part.
    EXPECT_THROW(Inflate(block, 0), EovZDecompressionErrorStreamSize);
}

TEST(ZDecompress, StreamThatDoesNotFitOrIsCutShortRaisesSizeError)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    const QString context = QStringLiteral("/modules/KJV.lx8bible");
    const QString expected = QStringLiteral("Unexpected decompressed stream size: /modules/KJV.lx8bible");

    // However little or much the stream passes the expected size by.
    for (qsizetype over : {1, 2, 100, 257, 258, 259, 5000})
        EXPECT_EQ(MessageOf<EovZDecompressionErrorStreamSize>([&] { Inflate(block, text.size() - over, context); }),
                  expected)
            << "longer by " << over;
    // A short verse-sized block too, and one that ends exactly at its size.
    const QByteArray verse("And God said, Let there be light: and there was light.");
    const QByteArray verseBlock = ZCompressBuffer(verse.constData(), verse.size());
    // The text has 54 bytes, so the limits tried are 53, 34 and 1. The overshoot stops at size
    // minus one because a limit of 0 would select the one derived from the input. The casts give
    // the braced list a single element type.
    for (qsizetype over : {qsizetype(1), qsizetype(20), verse.size() - 1})
        EXPECT_EQ(MessageOf<EovZDecompressionErrorStreamSize>([&] { Inflate(verseBlock, verse.size() - over); }),
                  QStringLiteral("Unexpected decompressed stream size"))
            << "longer by " << over;
    EXPECT_EQ(Inflate(verseBlock, verse.size()), verse);
    // The cuts lose the last checksum byte, half the stream, everything after the header, and the
    // whole input. Even the first, where only a checksum byte is absent, counts as a size error
    // and not as a zlib error.
    for (qsizetype cut : {block.size() - 1, block.size() / 2, qsizetype(2), qsizetype(0)})
        EXPECT_EQ(MessageOf<EovZDecompressionErrorStreamSize>([&] { Inflate(block.left(cut), text.size(), context); }),
                  expected)
            << "cut at " << cut;
}

TEST(ZDecompress, EmptyContextLeavesNoColon)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    EXPECT_EQ(MessageOf<EovZDecompressionErrorStreamSize>([&] { Inflate(block, 10); }),
              QStringLiteral("Unexpected decompressed stream size"));
}

TEST(ZDecompress, DataThatZlibRejectsRaisesZlibError)
{
    // The messages are zlib's own wording. The third sample begins with the valid header 78 da, so
    // it passes the header check that stops the other two and fails at its first block.
    const struct
    {
        QByteArray data;
        const char *message;
    } cases[] = {
        {QByteArray("Lorem ipsum dolor sit amet, consectetur"), "incorrect header check"},
        {QByteArray::fromHex("8b9e5c13f0a277d4e1096c3a"), "incorrect header check"},
        {QByteArray::fromHex("78da07ffffffffffff"), "invalid block type"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MessageOf<EZDecompressionError>([&] { Inflate(c.data, 100); }), QString::fromLatin1(c.message))
            << c.data.toHex().constData();
        // With a context, the message names it as the size error does; either is damaged data.
        EXPECT_EQ(MessageOf<EDamagedData>([&] { Inflate(c.data, 100, QStringLiteral("/m/KJV.lx8bible")); }),
                  QString::fromLatin1(c.message) + QStringLiteral(": /m/KJV.lx8bible"))
            << c.data.toHex().constData();
    }

    // A corrupt trailer is damage as well, not a size mismatch.
    const QByteArray text = SampleText();
    QByteArray block = ZCompressBuffer(text.constData(), text.size());
    // XOR with a nonzero value is certain to change the byte. The compressed text itself is
    // untouched, so only the closing checksum can reveal the damage.
    block[block.size() - 1] = static_cast<char>(block[block.size() - 1] ^ 0x55);
    EXPECT_EQ(MessageOf<EZDecompressionError>([&] { Inflate(block, text.size()); }),
              QStringLiteral("incorrect data check"));
}

TEST(ZDecompress, BothFailuresAreProgramExceptions)
{
    const QByteArray garbage("not a zlib stream");
    // The first call fails on the header, the second below because three bytes exceed a limit of
    // two; one handler for Exception catches both.
    EXPECT_THROW(Inflate(garbage, 10), Exception);
    const QByteArray block = ZCompressBuffer("abc", 3);
    EXPECT_THROW(Inflate(block, 2), Exception);
}

// One thread inflates many blocks with one reused state: a block that fails leaves nothing behind for the next.
TEST(ZDecompress, ABlockAfterAFailedOneInflates)
{
    const QByteArray text = SampleText();
    const QByteArray block = ZCompressBuffer(text.constData(), text.size());
    QByteArray damaged = block;
    // Inverting all bits guarantees a different byte. Writing to this copy detaches it from block,
    // which must stay intact for the good inflations below.
    damaged[damaged.size() / 2] = char(~damaged[damaged.size() / 2]);
    const QByteArray cut = block.left(block.size() / 2);
    for (const QByteArray &bad : {damaged, cut, QByteArray("not a zlib stream")}) {
        // The base type is expected because the three inputs need not fail in the same way.
        EXPECT_THROW(Inflate(bad, text.size()), Exception);
        EXPECT_EQ(Inflate(block, text.size()), text);
    }
    // Here the stream is sound and decoding ends at the output limit with input left over, another
    // state the next call has to start afresh from.
    EXPECT_THROW(Inflate(block, text.size() / 2), EovZDecompressionErrorStreamSize);
    EXPECT_EQ(Inflate(block, text.size()), text);
}
