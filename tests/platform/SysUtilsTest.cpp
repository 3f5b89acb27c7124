// Integer conversion, trimming, case comparison and rounding rules.
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks conversion, trimming, comparison and rounding helpers against fixed tables and values. An
// integer text goes through the Try form, which reports success, and the Def form, which gives a
// default instead; the plain forms raise EConvertError. Text comparison is tested by ASCII case
// and by locale, as the two differ on accented letters. The last tests cover rounding to 64-bit
// integers and GUIDs in braces.
struct TIntCase
{
    const char16_t *Text;
    bool Valid;
    int32_t Value;
};

// Hex digits fill the 32-bit pattern, so $FFFFFFFF is -1 and $80000000 the minimum, while a
// decimal above 2147483647 is out of range. Leading blanks pass, but a tab or a trailing blank
// does not. A sign comes before the prefix, and leading zeros do not mean octal.
const TIntCase IntCases[] = {
    {u"0", true, 0},
    {u"00430", true, 430},
    {u"-17", true, -17},
    {u"+17", true, 17},
    {u"   42", true, 42},
    {u"$01AE", true, 0x1AE},
    {u"$01ae", true, 0x1AE},
    {u"0x1F", true, 31},
    {u"0X1f", true, 31},
    {u"-$10", true, -16},
    {u"$FFFFFFFF", true, -1},
    {u"$80000000", true, std::numeric_limits<int32_t>::min()},
    {u"2147483647", true, std::numeric_limits<int32_t>::max()},
    {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
    {u"2147483648", false, 0},
    {u"-2147483649", false, 0},
    {u"$100000000", false, 0},
    {u"42 ", false, 0},
    {u"\t42", false, 0},
    {u"", false, 0},
    {u"   ", false, 0},
    {u"-", false, 0},
    {u"$", false, 0},
    {u"0x", false, 0},
    {u"12a", false, 0},
    {u"$G1", false, 0},
    {u"1.5", false, 0},
    {u"+-1", false, 0},
    {u"\u0661", false, 0}, // an Arabic-Indic digit is not a digit here
};

} // namespace

TEST(SysUtils, TryStrToIntFollowsTheConversionRules)
{
    for (const TIntCase &c : IntCases) {
        const QString text = QString::fromUtf16(c.Text);
        int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(text, value), c.Valid) << text.toStdString();
        if (c.Valid) {
            EXPECT_EQ(value, c.Value) << text.toStdString();
        }
        EXPECT_EQ(StrToIntDef(text, -99), c.Valid ? c.Value : -99) << text.toStdString();
    }
}

TEST(SysUtils, StrToIntRaisesWithTheText)
{
    EXPECT_EQ(StrToInt(u"$01AE"), 430);
    try {
        StrToInt(u"12a");
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid integer value"));
    }
    // One above the largest 64-bit value, so an overflow raises rather than wraps.
    EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
}

TEST(SysUtils, SixtyFourBitConversion)
{
    // The hex rule is the same at 64 bits: sixteen F digits give -1, while a one followed by
    // sixteen zeros needs a 65th bit and fails.
    const struct
    {
        const char16_t *Text;
        bool Valid;
        int64_t Value;
    } cases[] = {
        {u"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {u"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {u"9223372036854775808", false, 0},
        {u"$FFFFFFFFFFFFFFFF", true, -1},
        {u"$10000000000000000", false, 0},
        {u"4294967296", true, 4294967296LL},
        {u" -0x10", true, -16},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        int64_t value = 0;
        EXPECT_EQ(TryStrToInt64(text, value), c.Valid) << text.toStdString();
        if (c.Valid) {
            EXPECT_EQ(value, c.Value) << text.toStdString();
        }
        EXPECT_EQ(StrToInt64Def(text, 7), c.Valid ? c.Value : 7);
    }
}

// Characters up to U+0020 count as blank, so the control characters 01 and 1F go with the spaces
// at the ends; the space inside stays.
TEST(SysUtils, TrimRemovesEveryControlAndBlank)
{
    const QString text = QStringLiteral("\t\r\n \x01word inside\x1F \n");
    EXPECT_EQ(Trim(text), QStringLiteral("word inside"));
    EXPECT_EQ(TrimLeft(text), QStringLiteral("word inside\x1F \n"));
    EXPECT_EQ(TrimRight(text), QStringLiteral("\t\r\n \x01word inside"));
    EXPECT_EQ(Trim(u" \t "), QString());
    EXPECT_EQ(Trim(u""), QString());
    // U+00A0 is above U+0020 and stays.
    EXPECT_EQ(Trim(u"\u00A0a\u00A0"), QString::fromUtf16(u"\u00A0a\u00A0"));
}

TEST(SysUtils, CompareTextIgnoresOnlyAsciiCase)
{
    EXPECT_EQ(CompareText(u"Genesis", u"GENESIS"), 0);
    EXPECT_TRUE(SameText(u"abc", u"ABC"));
    EXPECT_FALSE(SameText(u"\u00E9", u"\u00C9")); // é and É differ outside ASCII
    EXPECT_LT(CompareText(u"abc", u"abd"), 0);
    EXPECT_GT(CompareText(u"abd", u"ABC"), 0);
    EXPECT_LT(CompareText(u"ab", u"abc"), 0);
    // "_" (0x5F) sorts after upper-cased letters, as the comparison works on upper case.
    EXPECT_GT(CompareText(u"_", u"a"), 0);
    EXPECT_FALSE(SameText(u"ab", u"abc"));
}

TEST(SysUtils, LocaleAwareCaseHandling)
{
    EXPECT_TRUE(AnsiSameText(QStringLiteral("Moses"), QStringLiteral("MOSES")));
    EXPECT_TRUE(AnsiSameText(QString::fromUtf16(u"\u00C9glise"), QString::fromUtf16(u"\u00E9GLISE")));
    EXPECT_FALSE(AnsiSameText(QStringLiteral("Moses"), QStringLiteral("Mose")));
    // By character code the small a, 0x61, would come after B, 0x42; the locale order puts apple
    // first.
    EXPECT_LT(AnsiCompareText(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_EQ(AnsiLowerCase(QString::fromUtf16(u"\u00C9DEN")), QString::fromUtf16(u"\u00E9den"));
    EXPECT_EQ(AnsiUpperCase(QString::fromUtf16(u"\u00E9den")), QString::fromUtf16(u"\u00C9DEN"));
}

TEST(SysUtils, RoundHalvesToEvenAndTruncDropsTheFraction)
{
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 is past the
    // half and gives 3. Truncation goes toward zero, so -7.9 gives -7 where rounding gives -8.
    const struct
    {
        double Value;
        int64_t Rounded;
        int64_t Truncated;
    } cases[] = {
        {0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},    {3.5, 4, 3},    {-0.5, 0, 0},
        {-1.5, -2, -1}, {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-7.9, -8, -7},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Round(c.Value), c.Rounded) << c.Value;
        EXPECT_EQ(Trunc(c.Value), c.Truncated) << c.Value;
    }
    EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
    // 1e19 is above the 64-bit maximum of about 9.22e18. The minimum on the next line is exactly
    // -2^63, which a double can hold, and still passes.
    EXPECT_THROW(Round(1e19), EInvalidOp);
    EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

TEST(SysUtils, GUIDsInTheirBracedTextForm)
{
    const QUuid guid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
    EXPECT_EQ(GUIDToString(guid), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    QUuid read;
    EXPECT_TRUE(TryStringToGUID(GUIDToString(guid), read));
    EXPECT_EQ(read, guid);
    EXPECT_TRUE(TryStringToGUID(u"{00000000-0000-0000-0000-000000000000}", read));
    EXPECT_TRUE(read.isNull());
    // Set again because the zero GUID has just been read into it; the last check can then show
    // that failed conversions leave the target alone.
    read = guid;
    // Among these are a GUID without braces, one ending in g, which is no hex digit, and one with
    // its first dash a place too early.
    for (QStringView bad : {u"abc", u"6f9619ff-8b86-d011-b42d-00c04fc964ff", u"{6f9619ff-8b86-d011-b42d-00c04fc964fg}",
                            u"{0000000-00000-0000-0000-000000000000}", u""})
        EXPECT_FALSE(TryStringToGUID(bad, read)) << bad.toString().toStdString();
    EXPECT_EQ(read, guid);
}
