// The library module format's pieces: header fields, text-block decoding, comma text, stemmed hashes, compression.
#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXAdler.h"
#include "engine/core/ovZDecompress.h"
#include "library/LXResourceFormat.h"
#include "library/ModuleBuildProcs.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Sets fields to values whose bytes are easy to tell apart, then checks the raw bytes at fixed
// offsets. A field that moved or changed its width would fail here even if writing and reading
// still agreed with each other.
TEST(ResourceHeader, FieldsSitAtTheirOffsetsAndTheChecksumCoversBytes0To510)
{
    TLXResourceInfo header;
    header.SetNotice("Notice text");
    header.SetTitle(u"A Title"_qs);
    header.SetShortTitle(u"AT"_qs);
    header.SetInternalID(u"ID"_qs);
    header.SetIsCommentary(true);
    header.SetHasVerseIndexes(true);
    header.SetEntryCount(300, false);
    header.SetNumberOfWords(0x01020304);
    header.SetOffset(LXResourceHeader::OffsetEntryDataArray, 515);
    header.SetBlock(LXResourceHeader::CSLWordList, {0x11, 0x22, 0x33});
    header.SetOffset(LXResourceHeader::OffsetStemmedHashes, 0xABCDEF);
    header.SetLXid(7);
    header.StampHash(LXModuleHashStartOfficial);
    const QByteArray bytes = header.ToBytes();
    ASSERT_EQ(bytes.size(), 515);
    EXPECT_EQ(bytes.left(12), QByteArray("Notice text\0", 12));
    // A title is stored as a length byte followed by its text. The literal is split because the A
    // would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(bytes.mid(200, 8), QByteArray("\x07"
                                            "A Title"));
    EXPECT_EQ(bytes.mid(261, 3), QByteArray("\x02"
                                            "AT"));
    EXPECT_EQ(bytes.mid(272, 3), QByteArray("\x02"
                                            "ID"));
    EXPECT_EQ(bytes[280], 1);
    EXPECT_EQ(bytes[281], 1);
    // Numbers are stored low byte first: 300 is 0x012C, so 2C comes before 01.
    EXPECT_EQ(bytes.mid(282, 2), QByteArray("\x2C\x01"));
    EXPECT_EQ(bytes.mid(284, 4), QByteArray("\x04\x03\x02\x01"));
    // The offset 515 is 0x0203 in four bytes. The explicit size is needed because the literal
    // contains zero bytes.
    EXPECT_EQ(bytes.mid(288, 4), QByteArray("\x03\x02\0\0", 4));
    // The three values of the block follow one another as 32-bit numbers, 12 bytes in all.
    EXPECT_EQ(bytes.mid(324, 12), QByteArray("\x11\0\0\0\x22\0\0\0\x33\0\0\0", 12));
    // Nothing was set here, and a field left alone is written as zeros.
    EXPECT_EQ(bytes.mid(466, 4), QByteArray(4, '\0'));
    EXPECT_EQ(bytes.mid(472, 4), QByteArray("\xEF\xCD\xAB\0", 4));
    EXPECT_EQ(bytes.mid(504, 7), QByteArray("\x06LX7RSC"));
    uint32_t hash = LXModuleHashStartOfficial;
    // The sum runs over 511 bytes from the given start value. The stored checksum begins at byte
    // 511, so it is not part of its own input.
    Adler32Update(hash, bytes.constData(), 511);
    EXPECT_EQ(header.ModuleHash(), hash);
    EXPECT_EQ(bytes.mid(511, 4), QByteArray(reinterpret_cast<const char *>(&hash), 4));
    EXPECT_EQ(header.MinLXVersion(), 7);
    // Reading the bytes back and writing them again must lose nothing.
    EXPECT_EQ(TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(bytes.constData())).ToBytes(), bytes);

    // 70000 is more than a 16-bit field can hold (65535). The word field is then 0 and the real
    // count comes from the wider one.
    header.SetEntryCount(70000, true);
    EXPECT_EQ(header.NumberOfEntriesInt(), 70000);
    EXPECT_EQ(header.NumberOfEntriesWord(), 0);
}

// A result of 0 means the id is not accepted. The refused cases each break one thing: the digit,
// the length byte, the letters after the digit, or the case.
TEST(ResourceHeader, OnlyTheFiveIdsWithLengthSixAreAccepted)
{
    // Puts the field into a header that is otherwise all zeros, so the version found depends on
    // these bytes alone.
    auto versionOf = [](const QByteArray &field) {
        QByteArray bytes(515, '\0');
        bytes.replace(504, field.size(), field);
        return TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(bytes.constData())).MinLXVersion();
    };
    EXPECT_EQ(versionOf("\x06LX5RSC"), 5);
    EXPECT_EQ(versionOf("\x06LX9RSC"), 9);
    EXPECT_EQ(versionOf("\x06LX4RSC"), 0);
    // The text is valid here and in the next line; the length byte of 5 or 7 is enough to refuse
    // it.
    EXPECT_EQ(versionOf("\x05LX5RSC"), 0);
    EXPECT_EQ(versionOf("\x07LX5RSC"), 0);
    EXPECT_EQ(versionOf("\x06LX5BIB"), 0);
    EXPECT_EQ(versionOf("\x06lx5rsc"), 0);
}

TEST(ResourceHeader, TitlesAreCutAtACharacterBoundary)
{
    // 59 ASCII bytes and a two-byte character: the character would end at byte 61, so it goes whole.
    const QString title = QString(59, u'a') + u"\u00E9x"_qs;
    TLXResourceInfo header;
    header.SetTitle(title);
    // The x after the dropped character would have fitted, but it is not pulled forward: the title
    // ends at the cut.
    EXPECT_EQ(header.Title(), QByteArray(59, 'a'));
    header.SetShortTitle(u"\U0001D11E\U0001D11E\U0001D11E"_qs); // 4 bytes each
    // The short title runs from byte 261 to 271, a length byte and ten bytes of text. Two
    // characters take 8 bytes and a third would end at 12, so two are kept.
    EXPECT_EQ(QString::fromUtf8(header.ShortTitle()), u"\U0001D11E\U0001D11E"_qs);
    header.SetInternalID(u"USERMODULE"_qs);
    // The field has room for seven bytes, from 273 to 279, so the ten letters lose their last
    // three.
    EXPECT_EQ(header.InternalID(), QByteArray("USERMOD"));
    // The euro sign takes 3 bytes. A limit of 5 holds one, as the second would end at byte 6,
    // while a limit of exactly 6 keeps both.
    EXPECT_EQ(Utf8CutAtCharBoundary(u"\u20AC\u20AC"_qs, 5), QByteArray("\xE2\x82\xAC"));
    EXPECT_EQ(Utf8CutAtCharBoundary(u"\u20AC\u20AC"_qs, 6), QByteArray("\xE2\x82\xAC\xE2\x82\xAC"));
    EXPECT_EQ(Utf8CutAtCharBoundary(u"abc"_qs, 0), QByteArray());
}

TEST(ResourceText, DecodingRules)
{
    struct TCase
    {
        QByteArray Bytes;
        QString Text;
    };
    // The bytes C3 A9 are one letter in UTF-8 and two characters in code page 1252, so the
    // expected text shows which reading was chosen.
    const QByteArray html = "<html><head><meta charset=UTF-8></head><body>caf\xC3\xA9</body></html>";
    // The cases go from the UTF-8 mark, through plain 8-bit text and leading blanks, to documents
    // that declare their character set. A declaration counts in any letter case, but just in text
    // that opens like a document: after <html> it switches to UTF-8, after <p> it does not.
    const TCase cases[] = {
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9",
         u"caf\u00E9"_qs},
        // A mark with nothing after it is not a mark.
        {"\xEF\xBB\xBF", u"\u00EF\u00BB\u00BF"_qs},
        {"caf\xE9 \x80", u"caf\u00E9 \u20AC"_qs},
        // Leading blanks and control bytes are not part of the text; the last byte always is.
        {"  \r\n plain", u"plain"_qs},
        {"   ", u" "_qs},
        {html, u"<html><head><meta charset=UTF-8></head><body>caf\u00E9</body></html>"_qs},
        {"  \t" + html, u"<html><head><meta charset=UTF-8></head><body>caf\u00E9</body></html>"_qs},
        {"<!doctype html><meta CharSet=utf-8>\xC3\xA9", u"<!doctype html><meta CharSet=utf-8>\u00E9"_qs},
        {"<HEAD>CHARSET=UTF-8\xC3\xA9", u"<HEAD>CHARSET=UTF-8\u00E9"_qs},
        // Without the declaration, or in text that is not a document, the bytes are code page 1252.
        {"<html><body>\xC3\xA9</body></html>", u"<html><body>\u00C3\u00A9</body></html>"_qs},
        {"<p>charset=utf-8 \xC3\xA9", u"<p>charset=utf-8 \u00C3\u00A9"_qs},
        {"<html>charset=utf-8\xC3\xA9", u"<html>charset=utf-8\u00E9"_qs},
        // 13 bytes or fewer after the blanks are 8-bit text whatever they say.
        {"  <HTML>\xC3\xA9"
         "ab\xC3\xA9",
         u"<HTML>\u00C3\u00A9ab\u00C3\u00A9"_qs},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DecodeResourceText(c.Bytes), c.Text) << c.Bytes.toHex().constData();
    // Skipping blanks stops at the last byte, so thirteen blanks leave one.
    EXPECT_EQ(DecodeResourceText(QByteArray(13, ' ')), u" "_qs);
}

TEST(ResourceText, CommaText)
{
    // Each item tests one rule: a blank needs no quotes, a comma or a quote mark does, and an
    // inner quote mark is doubled.
    const QStringList items{u"plain"_qs, u"with space"_qs, u"a,b"_qs, u"say \"hi\""_qs, u""_qs};
    const QString text = JoinResourceCommaText(items);
    // The closing comma stands for the empty fifth item. Dropping it would give back four items.
    EXPECT_EQ(text, u"plain,with space,\"a,b\",\"say \"\"hi\"\"\","_qs);
    EXPECT_EQ(SplitResourceCommaText(text), items);
    // A single empty item is written as a pair of quotes, because an empty text already means a
    // list with no items.
    EXPECT_EQ(JoinResourceCommaText({u""_qs}), u"\"\""_qs);
    EXPECT_EQ(SplitResourceCommaText(u"\"\""_qs), QStringList{u""_qs});
    EXPECT_TRUE(SplitResourceCommaText(QString()).isEmpty());
    // Blanks around a comma belong to the items and are not trimmed.
    EXPECT_EQ(SplitResourceCommaText(u" a , b"_qs), (QStringList{u" a "_qs, u" b"_qs}));
}

// A hash of 0 stands for a title that gets none, such as one of two words, one that begins with a
// digit, or an empty one.
TEST(StemmedTitleHash, Rules)
{
    EXPECT_EQ(StemmedTitleHash(u"Holy Spirit"_qs), 0u);
    EXPECT_EQ(StemmedTitleHash(u"Angels"_qs), StemmedTitleHash(u"angel"_qs));
    // Without this check the comparison above would also pass if both hashes were 0.
    EXPECT_NE(StemmedTitleHash(u"angel"_qs), 0u);
    EXPECT_EQ(StemmedTitleHash(u"1 John"_qs), 0u);
    EXPECT_EQ(StemmedTitleHash(u"2John"_qs), 0u);
    EXPECT_EQ(StemmedTitleHash(u""_qs), 0u);
    // Hyphens go before the leading letters are taken; anything after the first other character is ignored.
    EXPECT_EQ(LeadingLetters(u"Burnt-offering's"_qs), u"Burntoffering"_qs);
    EXPECT_EQ(StemmedTitleHash(u"Loving,"_qs), StemmedTitleHash(u"love"_qs));
    EXPECT_EQ(StemmedLeadingLetters(u"Angels"_qs), u"angel"_qs);
}

TEST(CompressStringToBytes, EncodingFollowsTheCharacters)
{
    struct TCase
    {
        QString Text;
        QByteArray Stored;
    };
    const TCase cases[] = {
        {u"plain ascii"_qs, "plain ascii"},
        {u""_qs, ""},
        // U+0080 has no place in code page 1252, so it forces UTF-8 like every character above it.
        {u"a\u0080b"_qs, "\xEF\xBB\xBF"
                         "a\xC2\x80"
                         "b"},
        {u"caf\u00E9"_qs, "\xEF\xBB\xBF"
                          "caf\xC3\xA9"},
        {u"\u05D0"_qs, "\xEF\xBB\xBF\xD7\x90"},
    };
    for (const TCase &c : cases) {
        // Starts at a wrong value to prove that the call sets it, also to 0 for an empty text.
        uint32_t length = 99;
        const QByteArray packed = CompressStringToBytes(c.Text, length, false);
        EXPECT_EQ(length, static_cast<uint32_t>(c.Stored.size()));
        EXPECT_EQ(ZDecompressBuffer(packed.constData(), packed.size(), length), c.Stored);
        // zlib header of a level-9 stream.
        EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
        EXPECT_EQ(static_cast<uint8_t>(packed[1]), 0xDA);
        // The full round trip: the mark leads the decoder to UTF-8, and unmarked ASCII reads the
        // same in code page 1252.
        EXPECT_EQ(DecodeResourceText(ZDecompressBuffer(packed.constData(), packed.size(), length)),
                  c.Text.isEmpty() ? QString() : c.Text);
    }
    uint32_t length = 0;
    // With the last argument true the text is stored as UTF-16, low byte first and without a mark:
    // 41 00 for the A and D0 05 for the Hebrew letter, 4 bytes.
    const QByteArray raw = CompressStringToBytes(u"A\u05D0"_qs, length, true);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(ZDecompressBuffer(raw.constData(), raw.size(), length), QByteArray("A\0\xD0\x05", 4));
}
