// Navigation of a Bible module: global verse numbers, books, chapters, verse ranges and book names.
#include "tests/engine/bible/BibleModuleTestSupport.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/ovBooleanArray.h"

namespace {

// One whole-Bible module shared by the tests of this file (opening it writes 31,102 records).
class BibleNavigation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Folder = new TTestFolder;
        // texts only in Genesis 2 and in the last verse of the Bible.
        std::map<int, QString> texts;
        for (int v = 32; v <= 56; ++v)
            texts[v] = QStringLiteral("text");
        texts[31102] = QStringLiteral("amen");
        Module = OpenFixture(*Folder, WholeBibleFixture(texts)).release();
    }
    static void TearDownTestSuite()
    {
        delete Module;
        delete Folder;
    }

    static TTestFolder *Folder;
    static TLXBibleModule *Module;
};

TTestFolder *BibleNavigation::Folder = nullptr;
TLXBibleModule *BibleNavigation::Module = nullptr;

} // namespace

TEST_F(BibleNavigation, VerseNumbersOfBookChapterAndVerse)
{
    struct TCase
    {
        int Book, Chapter, Verse, Expected;
    } cases[] = {
        {1, 1, 1, 1},
        {1, 50, 255, 1533},
        {66, 255, 255, 31102},
        {0, 5, 5, 1},
        {67, 1, 1, 31102},
        {1, 1, 200, 31},
        {1, 2, 1, 32},
        {1, 255, 1, 1533},
        {40, 1, 1, 23146},
        {39, 4, 6, 23145},
        {19, 119, 176, ChapterLastVerses[478 + 118]},
        {65, 1, 25, 30698},
        {1, 51, 1, 1533},
        {2, 1, 0, 1534},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Book << ' ' << c.Chapter << ' ' << c.Verse);
        EXPECT_EQ(Module->GetVerseNum(c.Book, c.Chapter, c.Verse), c.Expected);
    }
}

TEST_F(BibleNavigation, EveryVerseRoundTrips)
{
    int32_t book = 0, chapter = 0, verse = 0;
    for (int32_t v = 1; v <= Module->NumberOfVerses(); ++v) {
        Module->GetReference(v, book, chapter, verse);
        ASSERT_EQ(Module->GetVerseNum(book, chapter, verse), v);
        ASSERT_EQ(Module->GetBookForVerseNum(v), book);
        ASSERT_EQ(Module->GetChapterForVerseNum(v), chapter);
        ASSERT_EQ(Module->GetVerseForVerseNum(v), verse);
        ASSERT_EQ(Module->VerseIsLastInChapter(v), IsLastVerseOfChapter(v)) << v;
    }
    for (int32_t v : {0, 31103, -5}) {
        Module->GetReference(v, book, chapter, verse);
        EXPECT_EQ(book + chapter + verse, 0) << v;
    }
}

TEST_F(BibleNavigation, BooksAndChapters)
{
    EXPECT_EQ(Module->NumberOfBooks(), 66);
    EXPECT_EQ(Module->NumberOfVerses(), 31102);
    EXPECT_EQ(Module->NumberOfChaptersInBible(), 1189);
    EXPECT_EQ(Module->GetBookFirstVerse(0), 1);
    EXPECT_EQ(Module->GetBookFirstVerse(67), 31102);
    EXPECT_EQ(Module->GetBookFirstVerse(2), 1534);
    EXPECT_EQ(Module->GetMaxChapter(0), 0);
    EXPECT_EQ(Module->GetMaxChapter(67), 0);
    EXPECT_EQ(Module->GetMaxChapter(19), 150);
    EXPECT_TRUE(Module->GetBookIsSingleChapter(31));
    EXPECT_FALSE(Module->GetBookIsSingleChapter(1));
    EXPECT_EQ(Module->GetMaxVerse(1, 1), 31);
    EXPECT_EQ(Module->GetMaxVerse(19, 119), 176);
    EXPECT_EQ(Module->GetBookVerseCount(1), 1533);
    EXPECT_EQ(Module->GetBookVerseCount(66), 404);
    for (int book : {0, 67}) {
        try {
            Module->GetBookVerseCount(book);
            ADD_FAILURE() << book;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Book value out of range"));
        }
    }
    EXPECT_EQ(Module->GetVRLForBookNum(2), (TVerseRangeList{{1534, 2746}}));
    EXPECT_EQ(Module->GetFullVerseRange(), (TVerseRangeList{{1, 31102}}));
    try {
        Module->GetVRLForBookNum(0);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid book number"));
    }
}

TEST_F(BibleNavigation, VersePositions)
{
    EXPECT_TRUE(Module->VerseIsFirstInBook(1534));
    EXPECT_FALSE(Module->VerseIsFirstInBook(32));
    EXPECT_FALSE(Module->VerseIsFirstInBook(0));
    EXPECT_TRUE(Module->VerseIsLastInBook(1533));
    EXPECT_FALSE(Module->VerseIsLastInBook(31));
    EXPECT_TRUE(Module->VersesInSameChapter(1, 31));
    EXPECT_FALSE(Module->VersesInSameChapter(31, 32));
    EXPECT_TRUE(Module->VersesInSameChapter(0, 40000));
    EXPECT_TRUE(Module->VersesAreWholeChapter(32, 56));
    EXPECT_FALSE(Module->VersesAreWholeChapter(32, 55));
    EXPECT_FALSE(Module->VersesAreWholeChapter(1, 56));
    EXPECT_TRUE(VerseRangeIsSingleVerse({5, 5}));
    EXPECT_FALSE(VerseRangeIsSingleVerse({5, 6}));
    EXPECT_FALSE(VerseRangeIsPartialChapter({1, 31}, *Module));
    EXPECT_TRUE(VerseRangeIsPartialChapter({2, 31}, *Module));
    EXPECT_TRUE(VerseRangeIsPartialChapter({1, 30}, *Module));
    EXPECT_FALSE(VerseRangeIsPartialChapter({30, 33}, *Module));
}

TEST_F(BibleNavigation, VersesWithText)
{
    EXPECT_FALSE(Module->HasVerse(1));
    EXPECT_TRUE(Module->HasVerse(32));
    EXPECT_TRUE(Module->HasVerse(31102));
    EXPECT_FALSE(Module->HasVerse(0));
    EXPECT_FALSE(Module->HasVerseInChapter(1, 1));
    EXPECT_TRUE(Module->HasVerseInChapter(1, 2));
    EXPECT_TRUE(Module->HasVerseInBook(1));
    EXPECT_FALSE(Module->HasVerseInBook(2));
    EXPECT_TRUE(Module->HasVerseInBook(66));
}

TEST_F(BibleNavigation, RestrictToVerseRanges)
{
    TBooleanArray results(31102);
    for (int v : {1, 10, 100, 31102})
        results.SetItemValue(v - 1, true);

    TBooleanArray whole = results;
    Module->RestrictToVerseRanges(whole, {{1, 31102}});
    EXPECT_EQ(whole.CountSet(), 4);

    TBooleanArray part = results;
    Module->RestrictToVerseRanges(part, {{5, 100}, {31102, 31102}, {50, 2}});
    EXPECT_FALSE(part.GetItemValue(0));
    EXPECT_TRUE(part.GetItemValue(9));
    EXPECT_TRUE(part.GetItemValue(99));
    EXPECT_TRUE(part.GetItemValue(31101));
    EXPECT_EQ(part.CountSet(), 3);

    TBooleanArray none = results;
    Module->RestrictToVerseRanges(none, {});
    EXPECT_EQ(none.CountSet(), 0);
}

TEST_F(BibleNavigation, BookNames)
{
    EXPECT_EQ(Module->GetLongBookTitle(1), QStringLiteral("Genesis"));
    EXPECT_EQ(Module->GetLongBookTitle(19), QStringLiteral("Psalms"));
    EXPECT_EQ(Module->GetLongBookTitleForRef(19), QStringLiteral("Psalm"));
    EXPECT_EQ(Module->GetLongBookTitleForRef(20), Module->GetLongBookTitle(20));
    EXPECT_EQ(Module->ShortBookList().size(), 66);

    TLXBibleBooksOverride override;
    override.SetOverrideName(1, QStringLiteral("Gn"));
    Module->SetBookAbbreviationOverride(&override);
    EXPECT_EQ(Module->GetShortBookTitle(1), QStringLiteral("Gn"));
    EXPECT_EQ(Module->GetShortBookTitle(2), Module->GetShortBookTitleNoOverride(2));
    EXPECT_NE(Module->GetShortBookTitleNoOverride(1), QStringLiteral("Gn"));
    Module->SetBookAbbreviationOverride(nullptr);
    EXPECT_EQ(Module->GetShortBookTitle(1), Module->GetShortBookTitleNoOverride(1));
}

TEST(BibleNavigationSmall, PsalmsOnlyForBookNineteen)
{
    TTestFolder folder;
    TLXBibleModuleDescription d = SmallBibleFixture();
    d.LongBooks[1] = QStringLiteral("Psalms");
    const auto module = OpenFixture(folder, d);
    EXPECT_EQ(module->GetLongBookTitleForRef(2), QStringLiteral("Psalms"));
    EXPECT_EQ(module->GetVerseNum(1, 2, 255), 5);
    EXPECT_EQ(module->GetVerseNum(2, 1, 9), 7);
    EXPECT_EQ(module->GetVerseNum(1, 3, 1), 5);
    EXPECT_EQ(module->GetMaxVerse(1, 1), 3);
    EXPECT_EQ(module->GetBookVerseCount(2), 2);
}
