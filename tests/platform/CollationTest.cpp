// The fixed order of sorted lists on disk.
#include "platform/Collation.h"

#include <QLocale>

#include <gtest/gtest.h>

// Checks the comparison, sort and search functions of one fixed string order, in which a list
// sorted by CollationSort can be searched by CollationFind. Both comparisons fold case first;
// CollationCompare then settles equal foldings by code unit, while the IgnoreCase form leaves them
// equal. A search that fails still sets its index, to the place where the text would be inserted.
TEST(Collation, FoldsCaseThenBreaksTiesByCodeUnit)
{
    EXPECT_LT(CollationCompare(u"apple", u"Banana"), 0);
    EXPECT_LT(CollationCompare(u"Abc", u"abc"), 0);
    EXPECT_GT(CollationCompare(u"abc", u"Abc"), 0);
    EXPECT_EQ(CollationCompare(u"abc", u"abc"), 0);
    // Folded, "ab" is a prefix of "ab c", so the shorter goes first; by code unit alone "ab"
    // (0x61) would follow "AB c" (0x41).
    EXPECT_LT(CollationCompare(u"ab", u"AB c"), 0);
    EXPECT_LT(CollationCompare(u"", u"a"), 0);
    // Folding is Unicode, not ASCII only: É sorts with é, after every ASCII letter.
    EXPECT_LT(CollationCompare(u"z", u"\u00C9"), 0);
    EXPECT_LT(CollationCompare(u"\u00C9a", u"\u00E9b"), 0);
    EXPECT_LT(CollationCompare(u"H430", u"h431"), 0);
}

TEST(Collation, SortAndFindAgreeWhateverTheLocale)
{
    const QLocale saved;
    QStringList expected{u"Aaron"_qs, u"aaron"_qs, u"Abel"_qs, u"G26"_qs, u"H430"_qs, u"zeal"_qs, u"\u00C9den"_qs};
    // A locale's own collation would put Éden before G26; here its folded first letter, 0xE9,
    // comes after z, 0x7A.
    for (const char *name : {"en_US", "tr_TR", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        QStringList list{u"zeal"_qs, u"\u00C9den"_qs, u"H430"_qs, u"aaron"_qs, u"Abel"_qs, u"G26"_qs, u"Aaron"_qs};
        CollationSort(list);
        EXPECT_EQ(list, expected) << name;
    }
    QLocale::setDefault(saved);

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CollationIndexOf(expected, expected[i]), i);
    int index = -1;
    EXPECT_FALSE(CollationFind(expected, u"Adam", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(CollationFind(expected, u"AARON", index));
    // AARON folds equal to the first two entries, so code units decide: its second letter A (0x41)
    // is below a (0x61).
    EXPECT_EQ(index, 0);
    EXPECT_EQ(CollationIndexOf({}, u"x"), -1);
}

TEST(Collation, IgnoreCaseFormHasNoTieBreakAndFindsTheFirstEqual)
{
    EXPECT_EQ(CollationCompareIgnoreCase(u"Abc", u"aBC"), 0);
    EXPECT_EQ(CollationCompareIgnoreCase(u"\u00C9den", u"\u00E9DEN"), 0);
    EXPECT_LT(CollationCompareIgnoreCase(u"ab", u"AB c"), 0);
    EXPECT_GT(CollationCompareIgnoreCase(u"b", u"A"), 0);

    const QStringList titles{u"angel"_qs, u"Angel"_qs, u"ANGEL"_qs, u"Apple"_qs, u"Zebra"_qs};
    int index = -1;
    EXPECT_TRUE(CollationFindIgnoreCase(titles, u"aNgEl", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(CollationFindIgnoreCase(titles, u"Mango", index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(CollationFindIgnoreCase({}, u"x", index));
    EXPECT_EQ(index, 0);
}
