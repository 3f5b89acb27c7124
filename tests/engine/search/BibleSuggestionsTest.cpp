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

// Gives the count of the first item with exactly this text, or -1 if there is none, so a missing
// item fails the count comparisons instead of passing as zero.
int CountOf(const TLXSuggestionList &list, const QString &text)
{
    for (const TLXSuggestionItem &item : list)
        if (item.Text == text)
            return item.Count;
    return -1;
}

// Works out the similarity of two words independently of the list under test, so that the order
// and the threshold of the close words can be checked against it.
double Score(const QString &a, const QString &b)
{
    TjwStrComp2k comparator;
    comparator.SetConvertUpper(false);
    comparator.SetString1(a);
    comparator.SetString2(b);
    return comparator.Match();
}

// The expected counts rest on these verses. "in the beginning" occurs once in verse 1 and twice in
// verse 4, so 3; "the lord god" once in verse 3 and twice in verse 6, so 3; "in the begetting" and
// "the lord of hosts" occur once each. Changing a verse means recounting them.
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
    // The module is opened once for the whole suite and shared by its tests. Release hands over
    // ownership to the static pointer, which TearDownTestSuite deletes.
    static void SetUpTestSuite() { Module = OpenFixture(*Folder, SuggestionFixture()).release(); }
    static void TearDownTestSuite()
    {
        delete Module;
        Module = nullptr;
    }
    // Returns the suggestions by value. A null list is reported as a failure and then replaced by
    // an empty one, so that the calling test can go on without dereferencing null.
    static TLXSuggestionList Phrases(const char *text, int expandWords, int limitCount, bool loose, bool partial,
                                     const TShouldContinueSearch &shouldContinue = {})
    {
        TLXSuggestionListPtr list;
        GetPhraseSuggestions(*Module, QString::fromUtf8(text), list, expandWords, limitCount, loose, partial,
                             shouldContinue);
        EXPECT_NE(list, nullptr);
        return list ? *list : TLXSuggestionList{};
    }
    static inline TTestFolder *Folder = new TTestFolder;
    static inline const TLXBibleModule *Module = nullptr;
};

} // namespace

TEST_F(BibleSuggestions, CloseWordsBeginWithTheWordItselfThenByScore)
{
    TLXSuggestionListPtr list;
    GetCloseWords(*Module, QStringLiteral("JeRusalem"), list, 19);
    ASSERT_NE(list, nullptr);
    const QStringList words = Texts(*list);
    ASSERT_GE(words.size(), 2);
    // The typed "JeRusalem" comes back in small letters, as the first item.
    EXPECT_EQ(words.front(), QStringLiteral("jerusalem"));
    EXPECT_TRUE(words.contains(QStringLiteral("jerusalems")));
    EXPECT_FALSE(words.contains(QStringLiteral("heaven")));
    // Starts at the second item, because the first is the word itself and not subject to the
    // threshold check. The score order is compared from the third item on, with equal scores
    // ordered by text.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const double previous = Score(QStringLiteral("jerusalem"), words[i - 1]);
        const double current = Score(QStringLiteral("jerusalem"), words[i]);
        EXPECT_GT(current, CloseWordThreshold) << words[i].toStdString();
        if (i > 1) {
            EXPECT_TRUE(previous > current || (previous == current && words[i - 1] < words[i]));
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
    // A maximum of zero or below gives an empty list, and so do empty text and a word that
    // resembles nothing in the module. In each case the list object exists.
    const TCase cases[] = {
        {"jerusalem", 1, 1}, {"jerusalem", 0, 0}, {"jerusalem", -5, 0}, {"", 19, 0}, {"zzqx", 19, 0}};
    for (const TCase &c : cases) {
        TLXSuggestionListPtr list;
        GetCloseWords(*Module, QString::fromUtf8(c.Text), list, c.MaxCount);
        ASSERT_NE(list, nullptr) << c.Text;
        EXPECT_EQ(qsizetype(list->size()), c.Expected) << c.Text << " " << c.MaxCount;
    }
}

TEST_F(BibleSuggestions, PartialLastWordContinuesTheTypedPhrase)
{
    const TLXSuggestionList list = Phrases("in the beg", 0, 0, false, true);
    EXPECT_EQ(CountOf(list, QStringLiteral("in the beginning")), 3);
    EXPECT_EQ(CountOf(list, QStringLiteral("in the begetting")), 1);
    // Without a limit the items are ordered by text and not by count.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const TLXSuggestionItem &A, const TLXSuggestionItem &B) { return A.Text < B.Text; }));
    // With the partial flag off, "beg" has to match a whole word, and no verse contains it as one.
    EXPECT_TRUE(Phrases("in the beg", 0, 0, false, false).empty());
}

TEST_F(BibleSuggestions, LimitCountOrdersByCountThenLength)
{
    // With a limit of 1 only the best item is left: "in the beginning" with 3 wins over "in the
    // begetting" with 1.
    const TLXSuggestionList list = Phrases("in the beg", 0, 1, false, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front(), (TLXSuggestionItem{QStringLiteral("in the beginning"), 3}));
}

TEST_F(BibleSuggestions, ExpandedWordsSkipStopWordsUnlessLoose)
{
    const TLXSuggestionList strict = Phrases("the lord", 1, 0, false, false);
    // The fixture also continues "the lord" with "of" and "is", but those are stop words and are
    // left out here.
    EXPECT_EQ(CountOf(strict, QStringLiteral("the lord god")), 3);
    for (const TLXSuggestionItem &item : strict) {
        const QStringList words = item.Text.split(u' ');
        // The size is asserted first because the next line reads the third word.
        ASSERT_EQ(words.size(), 3) << item.Text.toStdString();
        EXPECT_FALSE(StopWordList().Contains(words[2])) << item.Text.toStdString();
    }
    // The loose search passes over stop words only in a module that counts as English, so this is
    // checked before relying on it.
    ASSERT_FALSE(Module->NonEnglish());
    // The loose search goes past the stop word "of" to the next word that is none, so one added
    // word yields "the lord of hosts", four words in all.
    const TLXSuggestionList loose = Phrases("the lord", 1, 0, true, false);
    EXPECT_EQ(CountOf(loose, QStringLiteral("the lord of hosts")), 1);
}

// The callback refuses at its first question. The run must have asked at least once, and it ends
// with an empty list, not a null one, as Phrases would report null.
TEST_F(BibleSuggestions, AStoppedRunEndsWithWhatItFound)
{
    int asked = 0;
    const TLXSuggestionList list = Phrases("in the beg", 0, 0, false, true, [&asked](const TLXBibleModule *, bool &go) {
        ++asked;
        go = false;
    });
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(BibleSuggestions, SearchSuggestionsChoosesByWordCount)
{
    // The first four texts contain no word at all. The single word "jerusalem" is passed with 1
    // added word, and in that combination too nothing is suggested.
    const char *unchanged[] = {"", "   ", "&", "! | ^", "jerusalem"};
    for (const char *text : unchanged) {
        TLXSuggestionListPtr list = std::make_unique<TLXSuggestionList>(1, TLXSuggestionItem{QStringLiteral("x"), 1});
        // Comparing the address shows that the list object was left in place, not replaced by a
        // new one with equal contents.
        const TLXSuggestionList *before = list.get();
        SearchSuggestions(*Module, QString::fromUtf8(text), list, QByteArray(text) == "jerusalem" ? 1 : 0, 10, false,
                          {});
        EXPECT_EQ(list.get(), before) << text;
    }

    TLXSuggestionListPtr close;
    // A single word with no words to add leads to the close words. The blanks and the exclamation
    // mark are dropped, and the limit of 1 leaves just the word itself.
    SearchSuggestions(*Module, QStringLiteral("  Jerusalem! "), close, 0, 1, false, {});
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Texts(*close), QStringList{QStringLiteral("jerusalem")});

    TLXSuggestionListPtr phrase;
    // The operator between the words is ignored, so this is treated as the phrase "the lord" with
    // one word added.
    SearchSuggestions(*Module, QStringLiteral("the & lord"), phrase, 1, 2, false, {});
    ASSERT_NE(phrase, nullptr);
    ASSERT_FALSE(phrase->empty());
    EXPECT_EQ(phrase->front(), (TLXSuggestionItem{QStringLiteral("the lord god"), 3}));
}

TEST_F(BibleSuggestions, HostileTypedTextGivesAListWithoutFailing)
{
    const QString texts[] = {QStringLiteral("*"),        QStringLiteral("* * *"),
                             QStringLiteral("\" ( ) {"), QString(QChar(1)) + u' ' + QChar(1),
                             QString(5000, u'a'),        QStringLiteral("the ").repeated(300),
                             QStringLiteral("?? ~= _*"), QString(QChar(2)) + QStringLiteral("00430 ") + QChar(3)};
    for (const QString &text : texts) {
        // Each text is tried with a finished and with a partial last word. The list starts out
        // null, then is passed on to the second call as the first one left it.
        for (const bool partial : {false, true}) {
            TLXSuggestionListPtr list;
            EXPECT_NO_THROW(GetPhraseSuggestions(*Module, text, list, 1, 15, true, partial, {}))
                << text.left(20).toStdString();
            EXPECT_NO_THROW(GetCloseWords(*Module, text, list, 19));
            EXPECT_NE(list, nullptr);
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
    TLXSuggestionListPtr list;
    GetPhraseSuggestions(*Module, QStringLiteral("in the beg"), list, 0, 0, false, true, {});
    ASSERT_NE(list, nullptr);
    // Genesis 1:1 and John 1:1-2 among them.
    EXPECT_GE(CountOf(*list, QStringLiteral("in the beginning")), 3);
}

TEST_F(BibleSuggestionsKJV, CloseWordsOfJerusalem)
{
    TLXSuggestionListPtr list;
    GetCloseWords(*Module, QStringLiteral("Jerusalem"), list, 19);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->size(), 2u);
    EXPECT_LE(list->size(), 19u);
    EXPECT_EQ(list->front().Text, QStringLiteral("jerusalem"));
}

TEST_F(BibleSuggestionsKJV, TheLordExpandedByOneWord)
{
    TLXSuggestionListPtr strict, loose;
    GetPhraseSuggestions(*Module, QStringLiteral("the lord"), strict, 1, 0, false, false, {});
    GetPhraseSuggestions(*Module, QStringLiteral("the lord"), loose, 1, 0, true, false, {});
    ASSERT_NE(strict, nullptr);
    ASSERT_NE(loose, nullptr);
    // The large lower bound checks that occurrences are counted over the whole text, without tying
    // the test to an exact number.
    EXPECT_GT(CountOf(*strict, QStringLiteral("the lord god")), 100);
    // Section 2 is the third word, the one added to the typed two.
    for (const TLXSuggestionItem &item : *strict)
        EXPECT_FALSE(StopWordList().Contains(item.Text.section(u' ', 2, 2))) << item.Text.toStdString();
    EXPECT_GT(CountOf(*loose, QStringLiteral("the lord of hosts")), 100);
}

// The search fixture does not count as English, so the loose flag has no effect. Every item then
// has exactly two blanks, meaning the two typed words and one more; passing over a stop word would
// give a fourth.
TEST(BibleSuggestionsNonEnglish, LooseDoesNotPassOverStopWords)
{
    TTestFolder folder;
    const std::unique_ptr<TLXBibleModule> module = OpenFixture(folder, SearchFixture());
    ASSERT_TRUE(module->NonEnglish());
    TLXSuggestionListPtr list;
    GetPhraseSuggestions(*module, QStringLiteral("the lord"), list, 1, 0, true, false, {});
    ASSERT_NE(list, nullptr);
    EXPECT_GE(CountOf(*list, QStringLiteral("the lord's house")), 1);
    for (const TLXSuggestionItem &item : *list)
        EXPECT_EQ(item.Text.count(u' '), 2) << item.Text.toStdString();
}
