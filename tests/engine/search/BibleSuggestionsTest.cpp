// Close words and phrase suggestions, on a small module and on the default library's KJV.
#include "engine/search/LX5BibleSuggestions.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/ujwStrcomp.h"
#include "tests/engine/search/BibleSearchTestSupport.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Texts(const TLXSuggestionList &List)
{
    QStringList Result;
    for (const TLXSuggestionItem &Item : List)
        Result.append(Item.Text);
    return Result;
}

int CountOf(const TLXSuggestionList &List, const QString &Text)
{
    for (const TLXSuggestionItem &Item : List)
        if (Item.Text == Text)
            return Item.Count;
    return -1;
}

double Score(const QString &A, const QString &B)
{
    TjwStrComp2k Comparator;
    Comparator.SetConvertUpper(false);
    Comparator.SetString1(A);
    Comparator.SetString2(B);
    return Comparator.Match();
}

TLXBibleModuleDescription SuggestionFixture()
{
    return WholeBibleFixture({
        {1, QStringLiteral("In the beginning God created the heaven and the earth.")},
        {2, QStringLiteral("Jerusalem, Jerusalem, and Jerusha went to Jericho.")},
        {3, QStringLiteral("The Lord God of hosts; the Lord of hosts; the Lord is good.")},
        {4, QStringLiteral("in the beginning was the Word, and in the beginning was light")},
        {5, QStringLiteral("He was in the begetting of the beasts; JERUSALEMS")},
        {6, QStringLiteral("the lord god spake, the lord god heard")},
        // Holding every stop word makes the module count as English.
        {30, StopWordList().Words().join(u' ')},
    });
}

class BibleSuggestions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Module = OpenFixture(*Folder, SuggestionFixture()).release(); }
    static void TearDownTestSuite()
    {
        delete Module;
        Module = nullptr;
    }
    static TLXSuggestionList Phrases(const char *Text, int ExpandWords, int LimitCount, bool Loose, bool Partial,
                                     const TShouldContinueSearch &ShouldContinue = {})
    {
        TLXSuggestionListPtr List;
        GetPhraseSuggestions(*Module, QString::fromUtf8(Text), List, ExpandWords, LimitCount, Loose, Partial,
                             ShouldContinue);
        EXPECT_NE(List, nullptr);
        return List ? *List : TLXSuggestionList{};
    }
    static inline TTestFolder *Folder = new TTestFolder;
    static inline TLXBibleModule *Module = nullptr;
};

} // namespace

TEST_F(BibleSuggestions, CloseWordsBeginWithTheWordItselfThenByScore)
{
    TLXSuggestionListPtr List;
    GetCloseWords(*Module, QStringLiteral("JeRusalem"), List, 19);
    ASSERT_NE(List, nullptr);
    const QStringList Words = Texts(*List);
    ASSERT_GE(Words.size(), 2);
    EXPECT_EQ(Words.front(), QStringLiteral("jerusalem"));
    EXPECT_TRUE(Words.contains(QStringLiteral("jerusalems")));
    EXPECT_FALSE(Words.contains(QStringLiteral("heaven")));
    for (qsizetype I = 1; I < Words.size(); ++I) {
        const double Previous = Score(QStringLiteral("jerusalem"), Words[I - 1]);
        const double Current = Score(QStringLiteral("jerusalem"), Words[I]);
        EXPECT_GT(Current, CloseWordThreshold) << Words[I].toStdString();
        if (I > 1) {
            EXPECT_TRUE(Previous > Current || (Previous == Current && Words[I - 1] < Words[I]));
        }
    }
}

TEST_F(BibleSuggestions, CloseWordsAreCutToMaxCountAndEmptyForEmptyText)
{
    struct TCase
    {
        const char *Text;
        int MaxCount;
        qsizetype Expected;
    };
    const TCase Cases[] = {
        {"jerusalem", 1, 1}, {"jerusalem", 0, 0}, {"jerusalem", -5, 0}, {"", 19, 0}, {"zzqx", 19, 0}};
    for (const TCase &C : Cases) {
        TLXSuggestionListPtr List;
        GetCloseWords(*Module, QString::fromUtf8(C.Text), List, C.MaxCount);
        ASSERT_NE(List, nullptr) << C.Text;
        EXPECT_EQ(qsizetype(List->size()), C.Expected) << C.Text << " " << C.MaxCount;
    }
}

TEST_F(BibleSuggestions, PartialLastWordContinuesTheTypedPhrase)
{
    const TLXSuggestionList List = Phrases("in the beg", 0, 0, false, true);
    EXPECT_EQ(CountOf(List, QStringLiteral("in the beginning")), 3);
    EXPECT_EQ(CountOf(List, QStringLiteral("in the begetting")), 1);
    EXPECT_TRUE(std::is_sorted(List.begin(), List.end(),
                               [](const TLXSuggestionItem &A, const TLXSuggestionItem &B) { return A.Text < B.Text; }));
    EXPECT_TRUE(Phrases("in the beg", 0, 0, false, false).empty());
}

TEST_F(BibleSuggestions, LimitCountOrdersByCountThenLength)
{
    const TLXSuggestionList List = Phrases("in the beg", 0, 1, false, true);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_EQ(List.front(), (TLXSuggestionItem{QStringLiteral("in the beginning"), 3}));
}

TEST_F(BibleSuggestions, ExpandedWordsSkipStopWordsUnlessLoose)
{
    const TLXSuggestionList Strict = Phrases("the lord", 1, 0, false, false);
    EXPECT_EQ(CountOf(Strict, QStringLiteral("the lord god")), 3);
    for (const TLXSuggestionItem &Item : Strict) {
        const QStringList Words = Item.Text.split(u' ');
        ASSERT_EQ(Words.size(), 3) << Item.Text.toStdString();
        EXPECT_FALSE(StopWordList().Contains(Words[2])) << Item.Text.toStdString();
    }
    ASSERT_FALSE(Module->NonEnglish());
    const TLXSuggestionList Loose = Phrases("the lord", 1, 0, true, false);
    EXPECT_EQ(CountOf(Loose, QStringLiteral("the lord of hosts")), 1);
}

TEST_F(BibleSuggestions, AStoppedRunEndsWithWhatItFound)
{
    int Asked = 0;
    const TLXSuggestionList List = Phrases("in the beg", 0, 0, false, true, [&Asked](TLXBibleModule *, bool &Go) {
        ++Asked;
        Go = false;
    });
    EXPECT_GT(Asked, 0);
    EXPECT_TRUE(List.empty());
}

TEST_F(BibleSuggestions, SearchSuggestionsChoosesByWordCount)
{
    const char *Unchanged[] = {"", "   ", "&", "! | ^", "jerusalem"};
    for (const char *Text : Unchanged) {
        TLXSuggestionListPtr List = std::make_unique<TLXSuggestionList>(1, TLXSuggestionItem{QStringLiteral("x"), 1});
        const TLXSuggestionList *Before = List.get();
        SearchSuggestions(*Module, QString::fromUtf8(Text), List, QByteArray(Text) == "jerusalem" ? 1 : 0, 10, false,
                          {});
        EXPECT_EQ(List.get(), Before) << Text;
    }

    TLXSuggestionListPtr Close;
    SearchSuggestions(*Module, QStringLiteral("  Jerusalem! "), Close, 0, 1, false, {});
    ASSERT_NE(Close, nullptr);
    EXPECT_EQ(Texts(*Close), QStringList{QStringLiteral("jerusalem")});

    TLXSuggestionListPtr Phrase;
    SearchSuggestions(*Module, QStringLiteral("the & lord"), Phrase, 1, 2, false, {});
    ASSERT_NE(Phrase, nullptr);
    ASSERT_FALSE(Phrase->empty());
    EXPECT_EQ(Phrase->front(), (TLXSuggestionItem{QStringLiteral("the lord god"), 3}));
}

TEST_F(BibleSuggestions, HostileTypedTextGivesAListWithoutFailing)
{
    const QString Texts[] = {QStringLiteral("*"),        QStringLiteral("* * *"),
                             QStringLiteral("\" ( ) {"), QString(QChar(1)) + u' ' + QChar(1),
                             QString(5000, u'a'),        QStringLiteral("the ").repeated(300),
                             QStringLiteral("?? ~= _*"), QString(QChar(2)) + QStringLiteral("00430 ") + QChar(3)};
    for (const QString &Text : Texts) {
        for (const bool Partial : {false, true}) {
            TLXSuggestionListPtr List;
            EXPECT_NO_THROW(GetPhraseSuggestions(*Module, Text, List, 1, 15, true, Partial, {}))
                << Text.left(20).toStdString();
            EXPECT_NO_THROW(GetCloseWords(*Module, Text, List, 19));
            EXPECT_NE(List, nullptr);
        }
    }
}

namespace {

class BibleSuggestionsKJV : public TDefaultKJVTest
{
protected:
};

} // namespace

TEST_F(BibleSuggestionsKJV, InTheBegContinuesToInTheBeginning)
{
    TLXSuggestionListPtr List;
    GetPhraseSuggestions(*Module, QStringLiteral("in the beg"), List, 0, 0, false, true, {});
    ASSERT_NE(List, nullptr);
    // Genesis 1:1 and John 1:1-2 among them.
    EXPECT_GE(CountOf(*List, QStringLiteral("in the beginning")), 3);
}

TEST_F(BibleSuggestionsKJV, CloseWordsOfJerusalem)
{
    TLXSuggestionListPtr List;
    GetCloseWords(*Module, QStringLiteral("Jerusalem"), List, 19);
    ASSERT_NE(List, nullptr);
    ASSERT_GE(List->size(), 2u);
    EXPECT_LE(List->size(), 19u);
    EXPECT_EQ(List->front().Text, QStringLiteral("jerusalem"));
}

TEST_F(BibleSuggestionsKJV, TheLordExpandedByOneWord)
{
    TLXSuggestionListPtr Strict, Loose;
    GetPhraseSuggestions(*Module, QStringLiteral("the lord"), Strict, 1, 0, false, false, {});
    GetPhraseSuggestions(*Module, QStringLiteral("the lord"), Loose, 1, 0, true, false, {});
    ASSERT_NE(Strict, nullptr);
    ASSERT_NE(Loose, nullptr);
    EXPECT_GT(CountOf(*Strict, QStringLiteral("the lord god")), 100);
    for (const TLXSuggestionItem &Item : *Strict)
        EXPECT_FALSE(StopWordList().Contains(Item.Text.section(u' ', 2, 2))) << Item.Text.toStdString();
    EXPECT_GT(CountOf(*Loose, QStringLiteral("the lord of hosts")), 100);
}

TEST(BibleSuggestionsNonEnglish, LooseDoesNotPassOverStopWords)
{
    TTestFolder Folder;
    const std::unique_ptr<TLXBibleModule> Module = OpenFixture(Folder, SearchFixture());
    ASSERT_TRUE(Module->NonEnglish());
    TLXSuggestionListPtr List;
    GetPhraseSuggestions(*Module, QStringLiteral("the lord"), List, 1, 0, true, false, {});
    ASSERT_NE(List, nullptr);
    EXPECT_GE(CountOf(*List, QStringLiteral("the lord's house")), 1);
    for (const TLXSuggestionItem &Item : *List)
        EXPECT_EQ(Item.Text.count(u' '), 2) << Item.Text.toStdString();
}
