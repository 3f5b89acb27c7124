// Roman numerals both ways.
#include "engine/text/LXRomanNumerals.h"

#include <gtest/gtest.h>

// Checks the reading and writing of Roman numerals against fixed examples, then runs 1 to 255
// through both directions in upper and lower case.
TEST(RomanNumerals, ReadsOnlyCanonicalNumeralsUpTo255)
{
    // Zero means that the text is not accepted: a wrong form such as IIII or IC, a trailing blank,
    // or a value above 255.
    const struct
    {
        const char *Text;
        int Value;
    } cases[] = {{"xxiii", 23}, {"XXIII", 23}, {"cl", 150}, {"CCLV", 255}, {"xIv", 14},
                 {"i", 1},      {"CCLVI", 0},  {"", 0},     {"IIII", 0},   {"IC", 0},
                 {"VV", 0},     {"XXIII ", 0}, {"MM", 0},   {"abc", 0},    {"CCXLIX", 249}};
    for (const auto &c : cases)
        EXPECT_EQ(RomanToInt(QString::fromLatin1(c.Text)), c.Value) << c.Text;
}

TEST(RomanNumerals, WritesGreedyUpperCaseNumerals)
{
    // The largest fitting piece is taken each time, so 1990 is M, CM and XC. Writing goes past
    // 255, but zero and negative numbers give an empty text.
    const struct
    {
        int Value;
        const char *Text;
    } cases[] = {{1, "I"}, {14, "XIV"}, {1990, "MCMXC"}, {0, ""}, {-5, ""}, {4000, "MMMM"}, {944, "CMXLIV"}};
    for (const auto &c : cases)
        EXPECT_EQ(IntToRoman(c.Value), QString::fromLatin1(c.Text)) << c.Value;
}

TEST(RomanNumerals, EveryListedValueRoundTrips)
{
    for (int value = 1; value <= 255; ++value) {
        EXPECT_EQ(RomanToInt(IntToRoman(value)), value);
        EXPECT_EQ(RomanToInt(IntToRoman(value).toLower()), value);
    }
}
