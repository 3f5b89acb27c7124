// Windows-1252 conversion by the program's own table.
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252, HighBytesMapThroughTheTable)
{
    const struct
    {
        uint8_t Byte;
        char16_t Char;
    } cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CP1252ToUnicode(c.Byte), c.Char) << int(c.Byte);
        uint8_t byte = 0;
        ASSERT_TRUE(UnicodeToCP1252(c.Char, byte)) << int(c.Byte);
        EXPECT_EQ(byte, c.Byte);
    }
}

TEST(CodePage1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(CP1252Encode(CP1252Decode(all)), all);
}

TEST(CodePage1252, UnencodableCharactersBecomeQuestionMarks)
{
    uint8_t byte = 0;
    EXPECT_FALSE(UnicodeToCP1252(0x0080, byte)); // 0x80 is the euro sign, not U+0080
    EXPECT_FALSE(UnicodeToCP1252(0x0100, byte));
    EXPECT_EQ(CP1252Encode(u"caf\u00E9 \u20AC5 \u05D0\u0101"), QByteArray("caf\xE9 \x80"
                                                                          "5 ??"));
    // One mark per code point: a surrogate pair gives one, a lone surrogate one.
    EXPECT_EQ(CP1252Encode(u"a\U0001F600b\xD800"), QByteArray("a?b?"));
    EXPECT_EQ(CP1252Encode(u""), QByteArray());
}
