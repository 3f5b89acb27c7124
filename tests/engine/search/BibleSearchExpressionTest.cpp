// Boolean search expressions: implied AND/OR, operators and their grouping, phrases, "@" and the keys they leave.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Evaluates short expressions against two small Bible modules and compares the verses found, and
// often the search nodes left in the keys, with expected results. The suite builds both modules
// once from the same fixture, one with Strong's numbers and one without, and its tests share them
// as const pointers. Evaluate is the usual way in: it adds the outer parentheses and turns the
// resulting set into verse numbers. Tests of bounds, limits and stopping call the engine directly,
// since they need their own range, callback or error handling.
class BibleSearchExpression : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // release() takes the module out of its owning pointer, so the suite holds it raw until
        // TearDownTestSuite deletes it.
        Module = OpenFixture(*Folder, SearchFixture()).release();
        TLXBibleModuleDescription plain = SearchFixture();
        plain.StrongsAvailable = false;
        // Iterating by reference edits the verses of this local description. The pattern removes a
        // control character 2 or 3 together with the five digits after it, leaving plain words.
        for (TLXWriterVerse &v : plain.Verses)
            v.Text.remove(QRegularExpression(QStringLiteral("[\\x02\\x03]\\d{5}")));
        // Index 7 is verse 8, as verses count from 1. The planted text holds "love@G26" literally,
        // for the test of a module without Strong's numbers.
        plain.Verses[7].Text = QStringLiteral("God's love@G26 is kind");
        PlainModule = OpenFixture(*Folder, plain, QStringLiteral("Plain.lx8bible")).release();
    }
    static void TearDownTestSuite()
    {
        delete Module;
        delete PlainModule;
    }
    // The added parentheses mean that an empty text is evaluated as "()". Nodes for the searched
    // terms are left in keys, so a caller that counts them must pass a fresh object.
    static std::vector<int> Evaluate(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions options,
                                     TLXSearchKeysData &keys, int32_t last = 40)
    {
        return SetVerses(EvaluateExpression(bible, u'(' + text + u')', options, 1, last, keys, {}, {}));
    }
    static inline TTestFolder *Folder = new TTestFolder;
    static inline const TLXBibleModule *Module = nullptr;
    static inline const TLXBibleModule *PlainModule = nullptr;
};

} // namespace

TEST_F(BibleSearchExpression, OperatorsPhrasesAndGrouping)
{
    struct TCase
    {
        const char *Text;
        TLXBibleSearchOptions Options;
        std::vector<int> Verses;
        // Search nodes expected in keys afterwards. "love ! hate" leaves 1, because the excluded
        // word adds none.
        int Nodes;
    };
    // The results follow from a few word sets: faith is in verses 10 and 11, hope in 10 and 12. So
    // AND gives {10}, OR gives {10, 11, 12} and exclusive OR gives {11, 12}. "hate" is in 8 and 9,
    // which is why "!hate" returns 1 to 40 without those two.
    const TCase cases[] = {
        {"faith hope", {}, {10}, 2},
        {"faith hope", {bsoDefaultOR}, {10, 11, 12}, 2},
        {"faith | hope", {}, {10, 11, 12}, 2},
        {"faith ^ hope", {}, {11, 12}, 2},
        {"love ! hate", {}, {7, 14}, 1},
        {"!hate",
         {},
         {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
          22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
         0},
        {"\"in the beginning\" | \"faith hope\"", {}, {1, 10, 32}, 2},
        {"\"the beginning in\"", {}, {3}, 1},
        {"(faith | hope) alone", {}, {11, 12}, 3},
        {"faith & alone ! hope", {}, {11}, 2},
        {"alone ! hope ! faith", {}, {11}, 1},
        {"faith | hope & alone", {}, {10, 11, 12}, 3},
        {"&", {}, {}, 0},
        {"| ^", {}, {}, 0},
        {"", {}, {}, 0},
        {"nowhere | faith", {}, {10, 11}, 2},
        {"love@G26", {}, {8}, 1},
        {"love @ !G26", {}, {8}, 1},
        {"G26@love", {}, {8}, 1},
        {"love@*", {}, {8}, 1},
        {"*@love", {}, {8}, 1},
        {"God@H430", {}, {1}, 1},
        {"\"beginning God\"@H430", {}, {1}, 1},
        {"*@G26", {}, {}, 1},
        {"G26@H157", {}, {}, 0},
        {"*@*", {}, {}, 0},
        {"H430", {}, {1}, 1},
        {"faith &", {}, {10, 11}, 1},
        {"& faith", {}, {10, 11}, 1},
        {"faith & & &", {}, {}, 1},
        {"faith | | hope", {}, {10, 11, 12}, 2},
        {"faith ^ ^ hope", {}, {11, 12}, 2},
    };
    for (const TCase &c : cases) {
        TLXSearchKeysData keys;
        EXPECT_EQ(Evaluate(*Module, QString::fromUtf8(c.Text), c.Options, keys), c.Verses) << c.Text;
        EXPECT_EQ(keys.Count(), c.Nodes) << c.Text;
    }
}

TEST_F(BibleSearchExpression, ExcludedWordsAreNoKeysAndStrongsTermsTravelWithTheNode)
{
    TLXSearchKeysData keys;
    Evaluate(*Module, QStringLiteral("love ! hate"), {}, keys);
    // An assertion that ends the test here keeps the next line from indexing an empty node list.
    ASSERT_EQ(keys.Count(), 1);
    // Without a case option the one node lists the spellings of the word that differ in case, and
    // nothing from "hate".
    EXPECT_EQ(keys.SearchNodes[0].MatchSequence[0].WordList, (QStringList{"LOVE", "Love", "love"}));
    TLXSearchKeysData tagged;
    Evaluate(*Module, QStringLiteral("love@G26"), {}, tagged);
    ASSERT_EQ(tagged.Count(), 1);
    EXPECT_EQ(tagged.SearchNodes[0].TranslatedFrom, QStringList{"G26"});
    EXPECT_TRUE(SearchKeysContainStrongs(tagged));
}

TEST_F(BibleSearchExpression, BoundsLimitEveryOperator)
{
    TLXSearchKeysData keys;
    // NOT is taken within the bounds: of verses 8 to 11, "hate" removes 8 and 9, so 10 and 11
    // remain.
    EXPECT_EQ(SetVerses(EvaluateExpression(*Module, QStringLiteral("(!hate)"), {}, 8, 11, keys, {}, {})),
              (std::vector<int>{10, 11}));
    // Unbounded, this OR gives {10, 11, 12}; starting at 11 drops the first.
    EXPECT_EQ(SetVerses(EvaluateExpression(*Module, QStringLiteral("(faith | hope)"), {}, 11, 40, keys, {}, {})),
              (std::vector<int>{11, 12}));
}

TEST_F(BibleSearchExpression, WithoutStrongsNumbersTheAtSignIsPartOfAWord)
{
    TLXSearchKeysData keys;
    // The whole of "love@G26" is looked up as one word and found in the verse planted by
    // SetUpTestSuite, leaving a single node.
    EXPECT_EQ(Evaluate(*PlainModule, QStringLiteral("love@G26"), {}, keys), std::vector<int>{8});
    EXPECT_EQ(keys.Count(), 1);
    TLXSearchKeysData none;
    // Called directly, the operator has no Strong's numbers to match and gives a result that tests
    // false.
    EXPECT_FALSE(
        EvaluateStrongsOperator(*PlainModule, QStringLiteral("love"), QStringLiteral("G26"), {}, 1, 40, none, {}));
}

// A run of one operator groups from the right, as if it were split at its first operator again and again.
TEST_F(BibleSearchExpression, RunsOfOneOperatorGroupFromTheRight)
{
    // The first case shows that grouping matters: "hope ! faith" is {12}, and "alone" without 12
    // keeps verse 11. Grouped from the left, "alone ! hope" would be {11} and removing faith would
    // leave nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"alone ! hope ! faith", "alone ! (hope ! faith)"},
        {"love ! hate ! faith ! hope", "love ! (hate ! (faith ! hope))"},
        {"! hope ! faith", "! (hope ! faith)"},
        {"faith ! ! hope", "faith ! (! hope)"},
        {"faith ^ hope ^ alone ^ love", "faith ^ (hope ^ (alone ^ love))"},
        {"faith & & hope & alone", "faith & (& (hope & alone))"},
        {"faith | hope & alone | love ! hate", "faith | ((hope & alone) | (love ! hate))"},
    };
    for (const auto &[run, grouped] : cases) {
        TLXSearchKeysData runKeys;
        TLXSearchKeysData groupedKeys;
        EXPECT_EQ(Evaluate(*Module, QString::fromUtf8(run), {}, runKeys),
                  Evaluate(*Module, QString::fromUtf8(grouped), {}, groupedKeys))
            << run;
        // Different groupings can happen to find the same verses, so the descriptions of the keys
        // must agree as well.
        EXPECT_EQ(runKeys.Describe(), groupedKeys.Describe()) << run;
    }
}

// An expression may hold 1000 terms and nest 100 groups deep; beyond that it is refused before anything is searched.
TEST_F(BibleSearchExpression, LongAndDeepExpressionsHaveLimits)
{
    // Alternates two words, so chain(3) is "faith | hope | faith": as many terms as asked for,
    // with one operator fewer.
    const auto chain = [](int terms) {
        QStringList words;
        for (int i = 0; i < terms; ++i)
            words << (i % 2 ? QStringLiteral("hope") : QStringLiteral("faith"));
        return words.join(QStringLiteral(" | "));
    };
    const auto nested = [](int depth) { return QString(depth, u'(') + QStringLiteral("faith") + QString(depth, u')'); };
    const struct
    {
        QString Text;
        // Empty when the expression must be accepted. The last case is accepted with 150 opening
        // parentheses because they stand inside a quoted phrase and do not count as nesting.
        QString Refusal;
    } cases[] = {
        {chain(1000), {}},
        {chain(1001), QStringLiteral("The search expression has too many terms (more than 1000).")},
        {nested(100), {}},
        {nested(101), QStringLiteral("The search expression is nested too deeply (more than 100 levels).")},
        {QStringLiteral("\"") + QString(150, u'(') + QStringLiteral("faith\""), {}},
    };
    for (const auto &c : cases) {
        TLXSearchKeysData keys;
        try {
            // Either outcome is checked: a normal return requires an empty Refusal and some
            // verses, while an exception must carry exactly the expected message and leave keys
            // without nodes.
            const TVerseList verses = GetVersesMatchingExpression(*Module, c.Text, {}, keys, 1, 40, {});
            EXPECT_TRUE(c.Refusal.isEmpty()) << c.Text.size();
            EXPECT_FALSE(verses.empty()) << c.Text.size();
        } catch (const EBibleSearchError &error) {
            EXPECT_EQ(error.Message(), c.Refusal) << c.Text.size();
            EXPECT_EQ(keys.Count(), 0);
        }
    }
}

// A stop asked for during a long run ends it before its remaining terms are searched.
TEST_F(BibleSearchExpression, ALongRunStopsWhenAsked)
{
    QStringList words;
    for (int i = 0; i < 1000; ++i)
        words << QStringLiteral("faith");
    int asked = 0;
    // Answers true for calls 1 to 19 and false from the 20th on. The counter is captured by
    // reference, so it must outlive the evaluation.
    const TShouldContinueSearch stopSoon = [&asked](const TLXBibleModule *, bool &mayContinue) {
        mayContinue = ++asked < 20;
    };
    TLXSearchKeysData keys;
    EvaluateExpression(*Module, words.join(QStringLiteral(" | ")), {}, 1, 40, keys, {}, stopSoon);
    // Some terms were searched before the stop, yet fewer than 20 of the 1000 left a node.
    EXPECT_GT(keys.Count(), 0);
    EXPECT_LT(keys.Count(), 20);
}
