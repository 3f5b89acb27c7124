// The user's own short book names: storing, trimming and the comma text kept in the settings.
#include "engine/bible/LXBibleBooksOverride.h"

#include <gtest/gtest.h>

TEST(BibleBooksOverride, StartsWithSixtySixEmptyNames)
{
    TLXBibleBooksOverride overrides;
    EXPECT_FALSE(overrides.ContainsOverrides());
    EXPECT_FALSE(overrides.OverrideExists(1));
    EXPECT_EQ(overrides.CommaDelimList(), QString(65, u','));
}

TEST(BibleBooksOverride, StoresNamesTrimmedOfBlanksAndControls)
{
    TLXBibleBooksOverride overrides;
    overrides.SetOverrideName(1, QStringLiteral(" \tGe\n "));
    overrides.SetOverrideName(66, QStringLiteral("Apoc"));
    EXPECT_EQ(overrides.OverrideName(1), QStringLiteral("Ge"));
    EXPECT_TRUE(overrides.OverrideExists(66));
    EXPECT_FALSE(overrides.OverrideExists(2));
    EXPECT_TRUE(overrides.ContainsOverrides());
    overrides.SetOverrideName(1, QStringLiteral("   "));
    EXPECT_FALSE(overrides.OverrideExists(1));
}

TEST(BibleBooksOverride, BookOutsideTheListRaises)
{
    TLXBibleBooksOverride overrides;
    for (int book : {0, 67, -1}) {
        EXPECT_THROW(overrides.GetOverrideName(book), EBooksOverrideIndexError) << book;
        EXPECT_THROW(overrides.SetOverrideName(book, QStringLiteral("x")), EBooksOverrideIndexError) << book;
        EXPECT_THROW(overrides.GetOverrideExists(book), EBooksOverrideIndexError) << book;
    }
}

TEST(BibleBooksOverride, CommaTextRoundTripsNamesWithCommasAndQuotes)
{
    TLXBibleBooksOverride overrides;
    overrides.SetOverrideName(1, QStringLiteral("Gen, the first"));
    overrides.SetOverrideName(2, QStringLiteral("Ex \"out\""));
    overrides.SetOverrideName(3, QStringLiteral("Le v"));
    const QString text = overrides.CommaDelimList();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"Gen, the first\",\"Ex \"\"out\"\"\",Le v,,")));

    TLXBibleBooksOverride copy;
    copy.SetCommaDelimList(text);
    for (int book = 1; book <= 66; ++book)
        EXPECT_EQ(copy.OverrideName(book), overrides.OverrideName(book)) << book;
}

TEST(BibleBooksOverride, CommaTextWithoutSixtySixItemsResets)
{
    TLXBibleBooksOverride overrides;
    overrides.SetOverrideName(5, QStringLiteral("Dt"));
    for (const QString &text : {QString(64, u','), QString(66, u','), QString(), QStringLiteral("Gen,Ex")}) {
        overrides.SetOverrideName(5, QStringLiteral("Dt"));
        overrides.SetCommaDelimList(text);
        EXPECT_FALSE(overrides.ContainsOverrides()) << qPrintable(text);
        EXPECT_EQ(overrides.CommaDelimList(), QString(65, u','));
    }
    // Sixty-six items, blanks kept as they are.
    overrides.SetCommaDelimList(QStringLiteral(" Gn ") + QString(65, u','));
    EXPECT_EQ(overrides.OverrideName(1), QStringLiteral(" Gn "));
}
