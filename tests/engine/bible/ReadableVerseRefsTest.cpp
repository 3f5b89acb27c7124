// Readable references of verses, ranges and range lists, with the user's book-name overrides.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

// The flags stand in the order in which ReadableVerseRefs takes them after the ranges.
struct TRefsCase
{
    TVerseRangeList Ranges;
    bool LongTitle, CompactBooks, BookTagOnEachChapter;
    const char *Expected;
};

} // namespace

TEST(ReadableVerseRefs, RangeListsFollowTheOptions)
{
    const TLXBibleModule &bible = EnglishTestBible();
    // V turns book, chapter and verse into the verse number used in the ranges. Jude has 25
    // verses, so jude3 - 2 to jude3 + 22 in the cases below is the whole book.
    const int32_t psalm23v1 = V(19, 23, 1), jude3 = V(65, 1, 3), endOfExodus = V(2, 40, 38);
    // A range that fills a chapter loses its verse numbers, and one that fills a book also loses
    // its chapters when CompactBooks is set: 1 to 1533 is "Genesis", otherwise "Genesis 1-50".
    // Adjoining ranges stay separate, as in "1:5-9,10-12". A range starting outside the Bible is
    // left out, so {0, 5} alone gives an empty text. One with a valid start but a bad end shrinks
    // to its first verse: {40, 20} is only verse 40, Genesis 2:9.
    const TRefsCase cases[] = {
        {{{1, 31}}, true, true, false, "Genesis 1"},
        {{{1, 31}}, true, true, true, "Genesis 1"},
        {{{1, 1533}}, true, true, false, "Genesis"},
        {{{1, 1533}}, true, false, true, "Genesis 1-50"},
        {{{1, 1}, {3, 3}}, true, true, false, "Genesis 1:1,3"},
        {{{1, 1}, {3, 3}}, true, true, true, "Genesis 1:1,3"},
        {{{1, 1}, {32, 32}}, true, true, false, "Genesis 1:1; 2:1"},
        {{{1, 1}, {32, 32}}, true, true, true, "Genesis 1:1; Genesis 2:1"},
        {{{1, 31}, {57, 80}}, true, true, false, "Genesis 1; 3"},
        {{{1, 31}, {57, 80}}, true, true, true, "Genesis 1; Genesis 3"},
        {{{1, 2}, {1531, 1540}}, true, true, true, "Genesis 1:1-2; Genesis 50:24-Exodus 1:7"},
        {{{psalm23v1, psalm23v1}}, true, true, false, "Psalm 23:1"},
        {{{V(19, 1, 1), V(19, 150, 6)}}, true, true, false, "Psalms"},
        {{{jude3, jude3}}, true, true, false, "Jude 3"},
        {{{0, 5}}, true, true, false, ""},
        {{{40, 20}}, true, true, false, "Genesis 2:9"},
        {{{31102, 40000}, {31103, 31103}, {-4, 2}}, true, true, false, "Revelation 22:21"},
        // Short names, books and spans across books.
        {{{1, 1533}}, false, true, false, "Gen"},
        {{{1, endOfExodus}}, false, true, false, "Gen-Ex"},
        {{{1, endOfExodus}}, true, true, false, "Genesis - Exodus"},
        {{{1, endOfExodus}}, true, false, false, "Genesis 1-Exodus 40"},
        {{{32, 80}, {81, 106}}, false, false, false, "Gen 2-3; 4"},
        {{{5, 9}, {10, 12}, {40, 41}}, false, false, false, "Gen 1:5-9,10-12; 2:9-10"},
        {{{31, 33}}, false, false, false, "Gen 1:31-2:2"},
        {{{jude3 - 2, jude3 + 22}}, false, true, false, "Jude"},
        {{{jude3 - 2, jude3 + 22}}, false, false, false, "Jude 1-25"},
        {{{V(64, 1, 13), jude3}}, false, false, false, "3 John 13-Jude 3"},
        {{{V(62, 5, 21), jude3}}, false, false, false, "1 John 5:21-Jude 3"},
    };
    // The last argument, true throughout, drops the chapter number in books of one chapter, hence
    // "Jude 3". Both sides are compared as UTF-8 text, which also keeps failure output readable.
    for (const TRefsCase &c : cases)
        EXPECT_EQ(
            bible.ReadableVerseRefs(c.Ranges, c.LongTitle, c.CompactBooks, c.BookTagOnEachChapter, true).toStdString(),
            c.Expected)
            << c.Expected;
}

TEST(ReadableVerseRefs, SingleVersesAndOneChapterBooks)
{
    const TLXBibleModule &bible = EnglishTestBible();
    const int32_t psalm23v1 = V(19, 23, 1), jude3 = V(65, 1, 3);
    // A bad number gives this text and raises nothing. Of the numbers below, 65537 would become
    // verse 1 if it were cut to 16 bits.
    EXPECT_EQ(bible.ReadableVerseRef(0, true, true), QStringLiteral("Verse index out of range."));
    // Numbers past the Bible never wrap onto another verse.
    for (int32_t verse : {31103, 65536, 65537, -1})
        EXPECT_EQ(bible.ReadableVerseRef(verse, true, true), QStringLiteral("Verse index out of range.")) << verse;
    EXPECT_EQ(bible.ReadableVerseRef(1, true, true), QStringLiteral("Genesis 1:1"));
    EXPECT_EQ(bible.ReadableVerseRef(psalm23v1, false, true), QStringLiteral("Ps 23:1"));
    EXPECT_EQ(bible.ReadableVerseRef(jude3, true, true), QStringLiteral("Jude 3"));
    // With the last argument false the chapter number stays even though Jude has only one.
    EXPECT_EQ(bible.ReadableVerseRef(jude3, true, false), QStringLiteral("Jude 1:3"));
    EXPECT_EQ(bible.ReadableVerseRefs(TVerseRangeList{{jude3, jude3}}, true, true, false, false),
              QStringLiteral("Jude 1:3"));
    // The forms that take two verse numbers or a single range have no flag for repeating the book
    // name, so they end in three flags and not four.
    EXPECT_EQ(bible.ReadableVerseRefs(jude3, jude3 + 1, false, false, true), QStringLiteral("Jude 3-4"));
    EXPECT_EQ(bible.ReadableVerseRefs(TVerseRange{1, 31}, true, false, true), QStringLiteral("Genesis 1"));
}

TEST(ReadableVerseRefs, ShortNamesUseTheUsersOverrides)
{
    // The Bible is held by reference and outlives this test, while overrides is a local variable.
    // The pointer handed over below must therefore be taken back before the test ends.
    TLXBibleModule &bible = EnglishTestBible();
    TLXBibleBooksOverride overrides;
    // The blanks around the name are trimmed before it is used.
    overrides.SetOverrideName(1, QStringLiteral("  Bereshit "));
    bible.SetBookAbbreviationOverride(&overrides);
    EXPECT_EQ(bible.GetShortBookTitle(1), QStringLiteral("Bereshit"));
    EXPECT_EQ(bible.GetShortBookTitleNoOverride(1), QStringLiteral("Gen"));
    // An override replaces only the short name; the long title stays "Genesis".
    EXPECT_EQ(bible.ReadableVerseRef(1, false, true), QStringLiteral("Bereshit 1:1"));
    EXPECT_EQ(bible.ReadableVerseRef(1, true, true), QStringLiteral("Genesis 1:1"));
    EXPECT_EQ(bible.ReadableVerseRefs(1, V(2, 40, 38), false, true, true), QStringLiteral("Bereshit-Ex"));
    // 65 commas separate 66 empty names, one per book, which clears the override of book 1. The
    // Bible uses the change at once because it works with the same overrides object and was not
    // given a copy.
    overrides.SetCommaDelimList(QString(65, u','));
    EXPECT_EQ(bible.ReadableVerseRef(1, false, true), QStringLiteral("Gen 1:1"));
    bible.SetBookAbbreviationOverride(nullptr);
}
