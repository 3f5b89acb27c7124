// Term lookup in a module's word index: modifiers, options, bounds, matched words and verse counts of words.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"

#include <gtest/gtest.h>

namespace {

// Looks terms up in a word index and checks both results: the set of verses and the index words
// that matched. LookupSearchTerm takes the term with its modifiers, while LookupTermInWordList
// works on a list and a record callback given by the test, which allows entries the shared module
// lacks. Bounds are verse numbers that include both ends. One test opens a module of its own with
// a faulty index, and the last counts verses per word.
class BibleSearchTerms : public TSearchFixtureTest
{
};

struct TTermCase
{
    const char *Term;
    TLXBibleSearchOptions Options;
    std::vector<int> Verses;
    QStringList Words;
};

} // namespace

TEST_F(BibleSearchTerms, ModifiersAndOptionsChooseTheIndexWords)
{
    // A modifier at the end acts on its own term like the matching option: "_" for case, "=" for
    // stemming, "~" for fuzzy. "?" stands for one character and "*" for a run, so "lo*d" also
    // takes in "loved", and in "a*bc" the star must reach past the first "bc" of "abcbc". A term
    // of modifiers alone finds nothing. Words come in character-code order, capitals first.
    const TTermCase cases[] = {
        {"lord", {}, {2, 3, 7}, {"LORD", "Lord", "lord"}},
        {"lord_", {}, {3}, {"lord"}},
        {"lord", {bsoCaseSensitive}, {3}, {"lord"}},
        {"Lord*", {}, {2, 3, 4, 7}, {"LORD", "Lord", "Lord's", "Lordship", "lord"}},
        {"*ness", {}, {3}, {"kindness"}},
        {"*ight*", {}, {2, 4, 7}, {"light", "might"}},
        {"l?rd", {}, {2, 3, 7}, {"LORD", "Lord", "lord"}},
        {"lo*d", {}, {2, 3, 5, 7}, {"LORD", "Lord", "lord", "loved"}},
        {"a*bc", {}, {5}, {"abcbc"}},
        {"today", {}, {5}, {"Today", "to-day", "today"}},
        {"to-day", {}, {5}, {"to-day", "today"}},
        {"to-day", {bsoIncludeFootnotes}, {4, 5}, {"to-day", "today"}},
        {"love=", {}, {5, 7, 8, 14}, {"LOVE", "Love", "love", "loved", "loving"}},
        {"love", {bsoStemming}, {5, 7, 8, 14}, {"LOVE", "Love", "love", "loved", "loving"}},
        {"Jerusalme~", {}, {6}, {"Jerusalem"}},
        {"Jerusalme", {bsoFuzzy}, {6}, {"Jerusalem"}},
        {"Jerusalme", {}, {}, {}},
        {"ord", {bsoSubString}, {2, 3, 4, 7, 32}, {"LORD", "Lord", "Lord's", "Lordship", "Word", "lord"}},
        {"~=_", {}, {}, {}},
        {"H430", {}, {1}, {"H430"}},
        {"g26", {}, {8}, {"G26"}},
        {"nowhere", {}, {}, {}},
    };
    for (const TTermCase &c : cases) {
        TLXSearchKeyMatchingWords words;
        const TBooleanArray verses =
            LookupSearchTerm(*Module, QString::fromUtf8(c.Term), c.Options, 1, Module->NumberOfVerses(), words);
        EXPECT_EQ(SetVerses(verses), c.Verses) << c.Term;
        EXPECT_EQ(words.WordList, c.Words) << c.Term;
    }
}

TEST_F(BibleSearchTerms, BoundsLimitTheVersesAndStarsCoverThem)
{
    TLXSearchKeyMatchingWords words;
    EXPECT_EQ(SetVerses(LookupSearchTerm(*Module, QStringLiteral("lord"), {}, 3, 7, words)), (std::vector<int>{3, 7}));
    // Both terms cover the verses within the bounds, and the word list holds the term itself
    // instead of the index words.
    for (const QString &term : {QStringLiteral("*"), QString(QChar(1))}) {
        TLXSearchKeyMatchingWords any;
        EXPECT_EQ(SetVerses(LookupSearchTerm(*Module, term, {}, 30, 33, any)), (std::vector<int>{30, 31, 32, 33}));
        EXPECT_EQ(any.WordList, QStringList{term});
    }
}

TEST(BibleSearchTermsDamaged, VerseNumbersOutsideTheModuleInTheIndexAreIgnored)
{
    // A hand-made word index whose run of "love" holds 0 and a number past the last verse beside verse 7.
    TLXBibleModuleDescription d = SearchFixture();
    d.Words = TLXWriterIndexedList{{QStringLiteral("love"), {0, 7, 40000}}};
    // Declared before the module so that it is destroyed after it, as locals go in reverse order.
    TTestFolder folder;
    const std::unique_ptr<TLXBibleModule> bible = OpenFixture(folder, d);
    const int32_t last = bible->NumberOfVerses();
    // With a first bound of 0 or -5, the stored 0 would pass a plain comparison with the bounds;
    // it must still be dropped, as there is no verse 0. The same request then goes through three
    // entry points, because each takes its bounds separately.
    for (const int32_t first : {-5, 0, 1}) {
        TLXSearchKeyMatchingWords words;
        EXPECT_EQ(SetVerses(LookupSearchTerm(*bible, QStringLiteral("love"), {}, first, last, words)),
                  std::vector<int>{7})
            << first;
        TLXSearchKeysData keys;
        EXPECT_EQ(ListVerses(GetVersesWithWord(*bible, QStringLiteral("love"), {}, keys, first, last)),
                  std::vector<int>{7})
            << first;
        TLXBibleSearchDataStruct request;
        request.Bible = bible.get();
        request.Text = QStringLiteral("love");
        request.Ranges = {{first, last}};
        EXPECT_EQ(ListVerses(RunBibleSearch(request)), std::vector<int>{7}) << first;
    }
}

TEST_F(BibleSearchTerms, MissingListsAndEmptyTermsFindNothing)
{
    TLXSearchKeyMatchingWords words;
    // Gives verse 1 for whichever entry matched, so an empty result can only mean that no entry
    // did.
    const auto records = [](int32_t) { return TVerseList{1}; };
    EXPECT_EQ(SetVerses(LookupTermInWordList(*Module, QStringLiteral("a"), nullptr, records, {}, 1, 10, words)),
              std::vector<int>{});
    const QStringList list{QString(), QStringLiteral("a")};
    // The empty term does not match even the empty entry in the list.
    EXPECT_EQ(SetVerses(LookupTermInWordList(*Module, QString(), &list, records, {}, 1, 10, words)),
              std::vector<int>{});
    // An empty entry never matches, not even a term that matches every word.
    EXPECT_EQ(SetVerses(LookupTermInWordList(*Module, QStringLiteral("*a*"), &list, records, {}, 1, 10, words)),
              std::vector<int>{1});
    EXPECT_EQ(words.WordList, QStringList{QStringLiteral("a")});
}

TEST_F(BibleSearchTerms, HebrewPointsAreIgnoredOnlyWhenAsked)
{
    // Entry n gives verse n + 1, so the verse found tells which entry matched.
    const auto records = [](int32_t item) { return TVerseList{uint16_t(item + 1)}; };
    // shalom with its points, and the bare consonants.
    const QStringList list{QString::fromUtf8("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"), QStringLiteral("other")};
    const QString bare = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    TLXSearchKeyMatchingWords words;
    EXPECT_EQ(SetVerses(LookupTermInWordList(*Module, bare, &list, records, {}, 1, 10, words)), std::vector<int>{});
    EXPECT_EQ(SetVerses(LookupTermInWordList(*Module, bare, &list, records, {bsoHebConsonantSearch}, 1, 10, words)),
              std::vector<int>{1});
    // The word is reported as the list spells it, with its points, not as it was typed.
    EXPECT_EQ(words.WordList, QStringList{list.first()});
}

TEST_F(BibleSearchTerms, VerseCountsCountEachVerseOnce)
{
    // Verse 14 holds Love, love and LOVE: one verse, not three.
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("love"), false), 3);
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("love"), true), 3);
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("LOVE"), true), 1);
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("nowhere"), false), 0);
    try {
        // A null list throws here, with the term and the module title in the message, whereas
        // LookupTermInWordList returns an empty set for one.
        CountWordVerses(*Module, QStringLiteral("love"), nullptr, {}, false);
        FAIL() << "no exception";
    } catch (const EBibleSearchError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("IndexList nil (%1, love)").arg(Module->Title()));
    }
}
