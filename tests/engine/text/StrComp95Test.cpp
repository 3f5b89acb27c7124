// The strcmp95 similarity scores.
#include "engine/text/ujwStrcomp.h"

#include <gtest/gtest.h>

namespace {

// Checks a string similarity score that runs from 0 for nothing in common to 1 for equal texts.
// Score builds a new comparator for each pair, so options left at their defaults apply and nothing
// carries over between cases. The options test keeps one comparator instead, to show that strings
// and settings last from one Match to the next. Other tests check the parts of the score by
// themselves: transpositions, similar letters and the bonus for a common beginning.
double Score(const QString &a, const QString &b)
{
    TjwStrComp2k comparator;
    comparator.SetString1(a);
    comparator.SetString2(b);
    return comparator.Match();
}

} // namespace

TEST(StrComp95, KnownScores)
{
    // Blanks at the ends and case do not count, and a blank text scores 0 on either side. For ABCD
    // and BADC all letters match with one counted transposition: (1 + 1 + 3/4) / 3 is 0.916667. AB
    // and BA score 0 because in such short texts a letter matches only at its own position.
    const struct
    {
        const char16_t *A;
        const char16_t *B;
        double Expected;
    } cases[] = {
        {u"MARTHA", u"MARHTA", 0.970833},
        {u"mercy", u"merci", 0.952},
        {u"abc", u"abc", 1.0},
        {u"AB", u"BA", 0.0},
        {u"ABCD", u"BADC", 0.916667},
        {u"   ", u"abc", 0.0},
        {u"abc", u"   ", 0.0},
        {u"", u"abc", 0.0},
        {u"xyz", u"abc", 0.0},
        {u"  abc\t", u"ABC", 1.0},
        {u"DWAYNE", u"DUANE", 0.896091},
        {u"DIXON", u"DICKSONX", 0.853939},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(Score(QString::fromUtf16(c.A), QString::fromUtf16(c.B)), c.Expected, 5e-7)
            << QString::fromUtf16(c.A).toStdString() << " / " << QString::fromUtf16(c.B).toStdString();
}

TEST(StrComp95, OnlyTheFirstSixtyCharactersCount)
{
    const QString base(60, u'a');
    EXPECT_DOUBLE_EQ(Score(base + u"xyz"_qs, base + u"pqrstu"_qs), 1.0);
    // The 60th character is still compared, so a difference there lowers the score.
    EXPECT_LT(Score(base.left(59) + u"b"_qs, base), 1.0);
}

TEST(StrComp95, OptionsChangeTheScore)
{
    TjwStrComp2k comparator;
    EXPECT_TRUE(comparator.LongString());
    EXPECT_TRUE(comparator.NumInData());
    EXPECT_TRUE(comparator.ConvertUpper());
    EXPECT_EQ(comparator.Score(), 0.0);

    comparator.SetString1(u"martha"_qs);
    comparator.SetString2(u"MARHTA"_qs);
    EXPECT_NEAR(comparator.Match(), 0.970833, 5e-7);
    // Score repeats the latest result without comparing again; before the first Match it is 0.
    EXPECT_NEAR(comparator.Score(), 0.970833, 5e-7);
    comparator.SetLongString(false);
    // Without the long-string adjustment, the six matches and one transposition give (1 + 1 + 5/6)
    // / 3 = 0.944444. The three equal first letters add 0.3 of the remaining 0.055556, which makes
    // 0.961111.
    EXPECT_NEAR(comparator.Match(), 0.961111, 5e-7);
    comparator.SetConvertUpper(false);
    // With case kept, the lower-case and upper-case texts no longer have a letter in common.
    EXPECT_LT(comparator.Match(), 0.7);
    comparator.SetString2(u""_qs);
    EXPECT_EQ(comparator.Match(), 0.0);
    // The early result for an empty text also replaces the stored score.
    EXPECT_EQ(comparator.Score(), 0.0);
}

TEST(StrComp95, DigitsGetNoPrefixBonus)
{
    // Equal apart from one late character: the common beginning counts for letters only.
    const double letters = Score(u"abcdefgh"_qs, u"abcdefgx"_qs);
    const double digits = Score(u"12345678"_qs, u"12345670"_qs);
    EXPECT_GT(letters, digits);
    EXPECT_NEAR(digits, (7.0 / 8 + 7.0 / 8 + 1.0) / 3, 1e-9);
}

TEST(StrComp95, AdjacentTranspositions)
{
    // A swap of the first two characters is not counted: AB and BA give 0, and ABCD and BADC count
    // only the second pair. Swaps may overlap, so ABAB and BABA count the pairs starting at 1 and
    // at 2.
    const struct
    {
        const char16_t *A;
        const char16_t *B;
        int Count;
    } cases[] = {
        {u"ABCD", u"ABCD", 0}, {u"ABCD", u"BADC", 1}, {u"MARTHA", u"MARHTA", 1}, {u"ABC", u"ACB", 1}, {u"AB", u"BA", 0},
        {u"ABAB", u"BABA", 2}, {u"", u"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountAdjacentTranspositions(QString::fromUtf16(c.A), QString::fromUtf16(c.B)), c.Count)
            << QString::fromUtf16(c.A).toStdString() << " / " << QString::fromUtf16(c.B).toStdString();
}

TEST(StrComp95, SimilarCharactersWeighPairs)
{
    // Y-I and C-K weigh 4, the other pairs 3.
    const double yi = Score(u"mercy"_qs, u"merci"_qs);
    const double ae = Score(u"merca"_qs, u"merce"_qs);
    EXPECT_NEAR(yi, 0.952, 5e-7);
    const double wAe = ((4.3 / 5) * 2 + 1.0) / 3;
    EXPECT_NEAR(ae, wAe + 0.4 * (1 - wAe), 1e-9);
    EXPECT_GT(yi, ae);
}
