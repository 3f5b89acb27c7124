// The Bible panel's menu decisions without widgets: the verses a right-click acts on, Strong's numbers of links, the
// word-tree text, the "Copy From" items, the markup menu's verse caption, bookmark captions, and the menu grid's
// disabled items.
#include "panels/lxBibleMenuLogic.h"
#include "uikit/lxMenuGrid.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Given to each case as the number of verses; the row that clicks Verses + 1 uses the first number
// beyond it.
constexpr int Verses = 31102;

// Rows are filled by position, so the fields must keep the order of the table below: three inputs,
// then four expected results.
struct TRangeCase
{
    const char *Name;
    int Clicked;
    // Rows without a selection hold -1 to -1 here and clear ViewHasSelection as well; the two must
    // agree.
    TVerseRange Selection;
    bool ViewHasSelection;
    // The clicked verse when it lies in 1 to Verses, otherwise the panel's own verse: clicks on 0,
    // -1 and Verses + 1 all give 100.
    int WantClicked;
    // A click inside the selection copies all of it, and so does a margin click while something is
    // selected. A click on a verse outside drops the selection: verse 9 with 3-7 selected copies
    // 9-9.
    TVerseRange WantCopy;
    // One verse at most, even inside a longer selection: verse 5 within 3-7 gives 5-5. A click
    // that hits no verse gives 0-0 and, unlike the copy range, does not fall back to verse 100.
    TVerseRange WantMarkup;
    // True in the rows where the view has a selection, the click hits a real verse and the copy
    // range is that one verse. A margin click with 4-4 selected therefore stays false.
    bool WantQuickConcordance;
};

} // namespace

TEST(BibleMenuLogic, RightClickRanges)
{
    // The panel shows verse 100; a selection is the first selected verse range.
    const TRangeCase cases[] = {
        {"inside a 3-7 selection", 5, {3, 7}, true, 5, {3, 7}, {5, 5}, false},
        {"outside a 3-7 selection", 9, {3, 7}, true, 9, {9, 9}, {9, 9}, true},
        {"selection inside one verse", 5, {5, 5}, true, 5, {5, 5}, {5, 5}, true},
        {"nothing selected", 12, {-1, -1}, false, 12, {12, 12}, {12, 12}, false},
        {"margin, nothing selected", 0, {-1, -1}, false, 100, {100, 100}, {0, 0}, false},
        {"margin with a selection", -1, {3, 7}, true, 100, {3, 7}, {0, 0}, false},
        {"margin with a one-verse selection", 0, {4, 4}, true, 100, {4, 4}, {0, 0}, false},
        {"past the Bible's last verse", Verses + 1, {-1, -1}, false, 100, {100, 100}, {0, 0}, false},
        {"selection across chapters", 30, {20, 40}, true, 30, {20, 40}, {30, 30}, false},
    };
    for (const TRangeCase &c : cases) {
        TBibleRightClickInput input;
        input.ClickedVerse = c.Clicked;
        input.NumberOfVerses = Verses;
        // Lies outside every selection and differs from every click in the table, so a result of
        // 100 can only come from the fallback.
        input.PanelVerse = 100;
        input.Selection = c.Selection;
        input.ViewHasSelection = c.ViewHasSelection;
        const TBibleRightClickRanges ranges = RightClickRanges(input);
        EXPECT_EQ(ranges.Clicked, c.WantClicked) << c.Name;
        EXPECT_EQ(ranges.Copy, c.WantCopy) << c.Name;
        EXPECT_EQ(ranges.MarkupWork, c.WantMarkup) << c.Name;
        EXPECT_EQ(ranges.QuickConcordanceEnabled, c.WantQuickConcordance) << c.Name;
    }
}

TEST(BibleMenuLogic, StrongsLinkNumbers)
{
    struct TCase
    {
        QString Url;
        // Set as soon as a letter follows "strongs/", whatever comes after it; the bare "strongs/"
        // has no letter and is not found.
        bool Found;
        // Needs a decimal number after the letter. "$1AE" would be 430 in hexadecimal notation,
        // yet the row expects it to be refused.
        bool Valid;
        // Expected in lower case even when the link has a capital: G26 gives g.
        QChar Letter;
        // Leading zeros do not count, so g0026 gives 26; rows without a valid number expect 0.
        int Number;
    };
    const TCase cases[] = {
        {QStringLiteral("lectrix://strongs/h430"), true, true, u'h', 430},
        {QStringLiteral("lectrix://STRONGS/G26"), true, true, u'g', 26},
        {QStringLiteral("lectrix://strongs/g0026"), true, true, u'g', 26},
        {QStringLiteral("lectrix://strongs/hABC"), true, false, u'h', 0},
        {QStringLiteral("lectrix://strongs/h$1AE"), true, false, u'h', 0},
        {QStringLiteral("lectrix://strongs/h"), true, false, u'h', 0},
        {QStringLiteral("lectrix://strongs/"), false, false, QChar(), 0},
        {QStringLiteral("lectrix://bible/John3.16"), false, false, QChar(), 0},
        {QString(), false, false, QChar(), 0},
    };
    for (const TCase &c : cases) {
        const TStrongsLinkNumber number = StrongsLinkNumber(c.Url);
        EXPECT_EQ(number.Found, c.Found) << c.Url.toStdString();
        EXPECT_EQ(number.Valid, c.Valid) << c.Url.toStdString();
        // Rows without a Strong's link make no promise about the letter, while Number is still
        // checked to be 0 for them.
        if (c.Found) {
            EXPECT_EQ(number.Letter, c.Letter) << c.Url.toStdString();
        }
        EXPECT_EQ(number.Number, c.Number) << c.Url.toStdString();
    }
}

TEST(BibleMenuLogic, WordTreeText)
{
    // With the 40-letter string below, this pins the length limit: 40 characters are still taken
    // as the selection, 41 fall back to the word.
    const QString fortyOne(41, u'a');
    const QString forty(40, u'a');
    struct TCase
    {
        // Wins over Word once trimmed, unless it is empty or too long. A lone comma is still a
        // selection, so it gives an empty result and not "loved".
        QString Selected;
        QString Word;
        QString Want;
    };
    const TCase cases[] = {
        {QString(), QStringLiteral("loved"), QStringLiteral("loved")},
        {QStringLiteral("  so loved  "), QStringLiteral("loved"), QStringLiteral("so loved")},
        {forty, QStringLiteral("loved"), forty},
        {fortyOne, QStringLiteral("loved"), QStringLiteral("loved")},
        {QStringLiteral(","), QStringLiteral("loved"), QString()},
        {QString(), QStringLiteral(";"), QString()},
        {QString(), QString(), QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WordTreeText(c.Selected, c.Word), c.Want) << c.Selected.toStdString();
}

TEST(BibleMenuLogic, CopyFromItems)
{
    // Verse 1 of a 40-verse chapter: 2 to 40, new columns at 20 and 40.
    const std::vector<TCopyFromItem> items = CopyFromItems(1000, 1, 40);
    // Stops the test before front() and back() would be called on an empty vector; verses 2 to 40
    // make 39 items.
    ASSERT_EQ(items.size(), 39u);
    EXPECT_EQ(items.front().Caption, QStringLiteral("2"));
    EXPECT_EQ(items.front().LastVerse, 1001);
    EXPECT_EQ(items.back().Caption, QStringLiteral("40"));
    // The first argument is the Bible verse number of the starting verse, so the item for verse 40
    // ends at 1000 + (40 - 1) = 1039.
    EXPECT_EQ(items.back().LastVerse, 1039);
    QStringList breaks;
    for (const TCopyFromItem &item : items)
        if (item.ColumnBreak)
            breaks << item.Caption;
    EXPECT_EQ(breaks, QStringList({QStringLiteral("20"), QStringLiteral("40")}));
    // The first item never starts a column, even at 20; the last verse has nothing to copy through.
    EXPECT_FALSE(CopyFromItems(1000, 19, 40).front().ColumnBreak);
    EXPECT_TRUE(CopyFromItems(1000, 40, 40).empty());
}

// The caption depends only on whether the two numbers are equal: equal ones give the singular with
// one number, different ones the plural with both.
TEST(BibleMenuLogic, ClearMarkupVerseCaption)
{
    EXPECT_EQ(ClearMarkupVerseCaption(12, 12), QStringLiteral("Clear Markup From Verse 12"));
    EXPECT_EQ(ClearMarkupVerseCaption(12, 14), QStringLiteral("Clear Markup From Verses 12-14"));
    // The same verse number in two chapters reads as one verse.
    EXPECT_EQ(ClearMarkupVerseCaption(3, 3), QStringLiteral("Clear Markup From Verse 3"));
}

// In a menu caption a single & marks the access key and && shows a plain ampersand. The key's &
// must therefore stay single, while those in titles are doubled: "A&B" becomes "A&&B".
TEST(BibleMenuLogic, BookmarkCaptions)
{
    const TBookmark unused;
    TBookmark bible;
    // With this type the caption gives the entry title alone; "KJV" must not appear in it.
    bible.ModuleType = 0;
    bible.ModuleName = QStringLiteral("KJV");
    bible.EntryTitle = QStringLiteral("John 3:16");
    TBookmark book;
    // With this type the module name comes before the title, as in "Nave: AARON && MOSES".
    book.ModuleType = 2;
    book.ModuleName = QStringLiteral("Nave");
    book.EntryTitle = QStringLiteral("AARON & MOSES");
    struct TCase
    {
        // Number 0 is shown as 10, with the access key on its last digit: "1&0".
        int N;
        const TBookmark *Bookmark;
        // When empty, the bracketed part is left out altogether.
        QString Title;
        QString Want;
    };
    const TCase cases[] = {
        {1, &unused, QString(), QStringLiteral("&1, not currently used")},
        {0, &unused, QString(), QStringLiteral("1&0, not currently used")},
        {3, &bible, QString(), QStringLiteral("&3: currently \"John 3:16\"")},
        {3, &bible, QStringLiteral("Reading"), QStringLiteral("&3 (Reading): currently \"John 3:16\"")},
        {0, &book, QStringLiteral("A&B"), QStringLiteral("1&0 (A&&B): currently \"Nave: AARON && MOSES\"")},
        {9, &book, QString(), QStringLiteral("&9: currently \"Nave: AARON && MOSES\"")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(BookmarkCaption(c.N, *c.Bookmark, c.Title), c.Want) << c.N;
}

TEST(MenuGrid, DisabledItemsCannotBeChosen)
{
    TlxMenuGrid grid;
    std::vector<TlxMenuGrid::TItem> items(3);
    items[0].Caption = QStringLiteral("No selection made.");
    items[0].Enabled = false;
    items[1].Caption = QStringLiteral("[spacer]");
    items[1].Enabled = false;
    items[2].Caption = QStringLiteral("Swatch");
    items[2].Tag = 0x82FFFF;
    grid.MinItemSize = QSize(133, 38);
    grid.SetItems(items);
    // Only a lower bound, as a wide caption may need more than the minimum width; the height is
    // expected to match exactly.
    EXPECT_GE(grid.ItemRect(0).width(), 133);
    EXPECT_EQ(grid.ItemRect(2).height(), 38);
    QSignalSpy chosen(&grid, &TlxMenuGrid::ItemChosen);
    // The grid is never shown and has no layout, so it gets its size by hand before items are
    // clicked by position.
    grid.resize(grid.sizeHint());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.ItemRect(0).center());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.ItemRect(1).center());
    // Covers both clicks above, since the spy has been recording from before the first one.
    EXPECT_TRUE(chosen.isEmpty());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.ItemRect(2).center());
    ASSERT_EQ(chosen.size(), 1);
    // The signal carries the item's index, 2, and not its Tag.
    EXPECT_EQ(chosen.front().front().toInt(), 2);
}
