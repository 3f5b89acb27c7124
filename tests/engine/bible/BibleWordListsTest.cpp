// Word lists of Bible modules with their verse runs, word counts and per-verse word tokens.
#include "tests/engine/bible/BibleModuleTestSupport.h"

#include "engine/text/LXParseWords.h"

#include <QtConcurrent>

#include <atomic>
#include <set>

namespace {

const QChar H(2);
const QChar G(3);

TLXBibleModuleDescription MarkedFixture()
{
    TLXBibleModuleDescription D = SmallBibleFixture();
    D.StrongsAvailable = true;
    D.HasFootnotes = true;
    D.HasItalics = true;
    D.RedLetter = true;
    D.Verses[0].Text = QStringLiteral("In the beginning God") + H + "00430 [created]{Or, made the world}";
    D.Verses[1].Text = QStringLiteral("The LORD") + H + "03068 God" + H + "00430 said, +r/Let there be light-r/.";
    D.Verses[2].HasText = false;
    D.Verses[3].Text = QStringLiteral("God's love") + G + "00026 {Gr. agape; love}";
    D.Verses[4].Text = QStringLiteral("Love, love, and more love.");
    return D;
}

// The verses whose plain text holds Word, found by splitting every verse.
TVerseList VersesContaining(TLXBibleModule &Module, const QString &Word)
{
    TVerseList Verses;
    for (int V = 1; V <= Module.NumberOfVerses(); ++V) {
        QString Text = Module.GetVerseText(V);
        Text.remove(u'[');
        Text.remove(u']');
        if (Module.HasVerse(V) && SplitIntoWords(Text).contains(Word))
            Verses.push_back(uint16_t(V));
    }
    return Verses;
}

TLXWriterIndexedItem Item(const char *Word, TVerseList Verses)
{
    return {QString::fromUtf8(Word), std::move(Verses)};
}

} // namespace

TEST(BibleWordLists, StoredListsMatchTheVerseTexts)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkedFixture());
    const TLXWordListPtr Words = Module->CaseSenstiveWordList();
    ASSERT_EQ(Words->size(), Module->NumberOfWords());
    for (const char *Expected : {"LORD", "God", "God's", "created", "light", "Love", "love"})
        EXPECT_TRUE(Words->contains(QString::fromUtf8(Expected))) << Expected;
    for (int J = 0; J < Words->size(); ++J)
        EXPECT_EQ(Module->WordVerses(J), VersesContaining(*Module, (*Words)[J])) << (*Words)[J].toStdString();
    EXPECT_EQ(Module->IndexedWordList(), Words);
    EXPECT_TRUE(Module->WordVerses(-1).empty());
    EXPECT_TRUE(Module->WordVerses(int32_t(Words->size())).empty());

    const TLXWordListPtr Strongs = Module->IndexedStrongsNumbersList();
    // Sorted as text, not as numbers.
    EXPECT_EQ(*Strongs, QStringList({"G26", "H3068", "H430"}));
    EXPECT_EQ(Module->StrongsNumberVerses(0), (TVerseList{4}));
    EXPECT_EQ(Module->StrongsNumberVerses(1), (TVerseList{2}));
    EXPECT_EQ(Module->StrongsNumberVerses(2), (TVerseList{1, 2}));

    const TLXWordListPtr Notes = Module->IndexedFootnotesWordList();
    const int Agape = int(Notes->indexOf(QStringLiteral("agape")));
    ASSERT_GE(Agape, 0);
    EXPECT_EQ(Module->FootnoteWordVerses(Agape), (TVerseList{4}));
    EXPECT_TRUE(Notes->contains(QStringLiteral("world")));
    EXPECT_FALSE(Words->contains(QStringLiteral("world")));
}

TEST(BibleWordLists, HandMadeListsAndTheLowerCaseList)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = SmallBibleFixture();
    D.Words = TLXWriterIndexedList{Item("Lord", {1, 2}), Item("lord", {2, 3}), Item("123", {1}), Item("'tis", {4}),
                                   Item("-", {5}),       Item("Abide", {6}),   Item("a,b", {7})};
    // Stored out of order: the reader sorts and keeps each item's own verses.
    D.StrongsNumbers = TLXWriterIndexedList{Item("H430", {1, 2}), Item("G26", {3}), Item("H1", {4})};
    D.FootnoteWords = TLXWriterIndexedList{Item("note", {2})};
    const auto Module = OpenFixture(Folder, D);
    EXPECT_EQ(*Module->CaseSenstiveWordList(), QStringList({"Lord", "lord", "123", "'tis", "-", "Abide", "a,b"}));
    EXPECT_EQ(*Module->WordList(), QStringList({"a,b", "abide", "lord"}));
    EXPECT_EQ(*Module->IndexedStrongsNumbersList(), QStringList({"G26", "H1", "H430"}));
    EXPECT_EQ(Module->StrongsNumberVerses(0), (TVerseList{3}));
    EXPECT_EQ(Module->StrongsNumberVerses(1), (TVerseList{4}));
    EXPECT_EQ(Module->StrongsNumberVerses(2), (TVerseList{1, 2}));
    EXPECT_TRUE(Module->StrongsNumberVerses(3).empty());
    EXPECT_EQ(*Module->IndexedFootnotesWordList(), QStringList({"note"}));
    EXPECT_EQ(Module->FootnoteWordVerses(0), (TVerseList{2}));

    // A verse holding the word in two letter cases counts once.
    EXPECT_EQ(Module->AssignVerseCountsToWords({"abide", "lord", "zebra"}), (std::vector<int32_t>{1, 3, 0}));
    EXPECT_EQ(Module->CalcEnglishStopWordRatio({"abide", "the", "Lord", "of"}), 0.5);
}

TEST(BibleWordLists, EmptyListsAreNotRead)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = SmallBibleFixture();
    D.Words = TLXWriterIndexedList{};
    const auto Module = OpenFixture(Folder, D);
    EXPECT_EQ(Module->NumberOfWords(), 0);
    EXPECT_TRUE(Module->CaseSenstiveWordList()->isEmpty());
    EXPECT_TRUE(Module->WordList()->isEmpty());
    EXPECT_TRUE(Module->IndexedStrongsNumbersList()->isEmpty());
    EXPECT_TRUE(Module->IndexedFootnotesWordList()->isEmpty());
    EXPECT_TRUE(Module->NonEnglish());
}

TEST(BibleWordLists, LanguageFromTheStopWords)
{
    TTestFolder Folder;
    TLXBibleModuleDescription English = SmallBibleFixture();
    English.Verses[0].Text = StopWordList().Words().join(u' ');
    EXPECT_FALSE(OpenFixture(Folder, English, "English.lx8bible")->NonEnglish());
    TLXBibleModuleDescription Other = SmallBibleFixture();
    Other.Verses[0].Text = QStringLiteral("Im Anfang schuf Gott Himmel und Erde");
    EXPECT_TRUE(OpenFixture(Folder, Other, "Other.lx8bible")->NonEnglish());
}

TEST(BibleWordLists, ReleasingTheWordListNeverFreesItUnderAReader)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkedFixture());
    bool WasThere = true;
    Module->ForceWordListExtraction(WasThere);
    EXPECT_FALSE(WasThere);
    Module->ForceWordListExtraction(WasThere);
    EXPECT_TRUE(WasThere);

    const TLXWordListPtr Held = Module->CaseSenstiveWordList();
    Module->ReclaimWordListMemory();
    EXPECT_TRUE(Held->contains(QStringLiteral("God")));
    const TLXWordListPtr Rebuilt = Module->CaseSenstiveWordList();
    EXPECT_NE(Rebuilt, Held);
    EXPECT_EQ(*Rebuilt, *Held);

    // Readers look words up while another thread keeps releasing the list.
    std::atomic<bool> Stop{false};
    auto Releaser = QtConcurrent::run([&] {
        while (!Stop)
            Module->ReclaimWordListMemory();
    });
    const QList<int> Rounds(2000, 0);
    const QList<bool> Found = QtConcurrent::blockingMapped(Rounds, [&Module](int) {
        const TLXWordListPtr List = Module->CaseSenstiveWordList();
        return List->contains(QStringLiteral("light"));
    });
    Stop = true;
    Releaser.waitForFinished();
    EXPECT_FALSE(Found.contains(false));
}

TEST(BibleWordLists, WordCounts)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkedFixture());
    EXPECT_EQ(Module->GetVerseWordCount(1), 5);
    EXPECT_EQ(Module->GetVerseWordCount(3), 0);
    EXPECT_EQ(Module->GetBookWordCount(1), 5 + 8 + 0 + 2 + 5);
    EXPECT_EQ(Module->GetBookWordCount(2), Module->GetVerseWordCount(6) + Module->GetVerseWordCount(7));
    EXPECT_EQ(Module->GetChapterWordCount(1, 2), 7);
    // A chapter the book does not have counts the verses that the verse numbers give for it.
    EXPECT_EQ(Module->GetChapterWordCount(1, 5), Module->GetVerseWordCount(5));

    // Raw Strong's markers count as words while they are shown, and the two counts never mix.
    Module->SetShowStrongs(true);
    EXPECT_EQ(Module->GetVerseWordCount(1), 6);
    EXPECT_EQ(Module->GetBookWordCount(1), 6 + 10 + 0 + 3 + 5);
    Module->SetShowStrongs(false);
    EXPECT_EQ(Module->GetVerseWordCount(1), 5);
    EXPECT_EQ(Module->GetBookWordCount(1), 20);

    const struct
    {
        std::function<void()> Call;
        const char *Message;
    } Errors[] = {
        {[&] { Module->GetVerseWordCount(0); }, "Verse number out of range"},
        {[&] { Module->GetVerseWordCount(8); }, "Verse number out of range"},
        {[&] { Module->GetBookWordCount(3); }, "Book value out of range"},
        {[&] { Module->GetBookWordCount(0); }, "Book value out of range"},
    };
    for (const auto &Error : Errors) {
        try {
            Error.Call();
            ADD_FAILURE() << Error.Message;
        } catch (const Exception &E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(Error.Message));
        }
    }
}

TEST(BibleWordLists, VerseWordTokens)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = MarkedFixture();
    D.Verses[5].Text = QStringLiteral("<<Psalm>> LORD Lord");
    const auto Module = OpenFixture(Folder, D);

    const auto Tokens = Module->GetVerseWordTokens(2, true);
    TWordTokenDictionary Fresh;
    TWordTokenList Expected;
    TextToWordTokens(QStringLiteral("The LORD God said, Let there be light."), true, Expected, Fresh, true);
    EXPECT_EQ(*Tokens, Expected);
    EXPECT_EQ(Module->GetVerseWordTokens(2, true), Tokens);
    EXPECT_EQ(WordTokenListToText(*Tokens, *Module->GetWordTokenDict(true)),
              QStringLiteral("The LORD God said , Let there be light ."));

    // Italic brackets and span marks are not words; the span's content is.
    const auto First = Module->GetVerseWordTokens(1, true);
    EXPECT_EQ(WordTokenListToText(*First, *Module->GetWordTokenDict(true)),
              QStringLiteral("In the beginning God created"));
    const auto Span = Module->GetVerseWordTokens(6, false);
    ASSERT_EQ(Span->size(), 3u);
    EXPECT_EQ((*Span)[1], (*Span)[2]);
    EXPECT_EQ(WordTokenListToText(*Span, *Module->GetWordTokenDict(false)), QStringLiteral("PSALM LORD LORD"));
    const auto Cased = Module->GetVerseWordTokens(6, true);
    EXPECT_NE((*Cased)[1], (*Cased)[2]);

    EXPECT_TRUE(Module->GetVerseWordTokens(3, true)->empty());
    try {
        Module->GetVerseWordTokens(0, true);
        ADD_FAILURE();
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("GetVerseWordTokens verse number (0) out of range."));
    }

    const auto Dict = Module->GetWordTokenDict(true);
    EXPECT_EQ(Module->GetWordTokenDict(true), Dict);
    Module->ClearWordTokenData();
    EXPECT_NE(Module->GetWordTokenDict(true), Dict);
    EXPECT_TRUE(Module->GetWordTokenDict(true)->isEmpty());
    EXPECT_NE(Module->GetVerseWordTokens(2, true), Tokens);
    EXPECT_EQ(*Module->GetVerseWordTokens(2, true), Expected);
}
