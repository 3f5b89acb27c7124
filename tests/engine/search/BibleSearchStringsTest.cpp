// Character-string and regular-expression searches over verse text: counts, options, ranges, keys and errors.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class BibleSearchStrings : public TSearchFixtureTest
{
};

} // namespace

TEST_F(BibleSearchStrings, CharacterStringsCountOccurrencesWithoutOverlap)
{
    struct TCase
    {
        const char *Text;
        TLXBibleSearchOptions Options;
        std::vector<int> Verses;
        int32_t MatchCount;
    };
    const TCase Cases[] = {
        {"aa", {}, {9}, 2},
        {"love", {}, {5, 7, 8, 14}, 7},
        {"Love", {bsoCaseSensitive}, {14}, 1},
        {"[brought]", {}, {}, 0},
        {"[brought]", {bsoKeepBrackets}, {7}, 1},
        {"brought light", {}, {7}, 1},
        {"love you", {bsoWordsOfChristOnly}, {7}, 1},
        {"loving", {bsoWordsOfChristOnly}, {}, 0},
        {"to-day love", {}, {}, 0},
        {"", {}, {}, 0},
    };
    for (const TCase &C : Cases) {
        TLXSearchKeysData Keys;
        const TVerseList Verses = GetVersesContainingCharacterString(*Module, QString::fromUtf8(C.Text), C.Options,
                                                                     Keys, Module->GetFullVerseRange());
        EXPECT_EQ(ListVerses(Verses), C.Verses) << C.Text;
        EXPECT_EQ(Keys.SearchProperties.MatchCount, C.MatchCount) << C.Text;
        for (const int V : C.Verses)
            EXPECT_GT(Keys.SearchProperties.VerseMatchCounts[size_t(V - 1)], 0) << C.Text << " " << V;
    }
}

TEST_F(BibleSearchStrings, KeysAndRanges)
{
    TLXSearchKeysData Keys;
    Keys.SearchProperties.IncludeFootnotes = true;
    const TVerseList Verses = GetVersesContainingCharacterString(
        *Module, QStringLiteral("LoVe"), {bsoKeepBrackets, bsoWordsOfChristOnly}, Keys, {{1, 5}, {7, 8}});
    EXPECT_EQ(ListVerses(Verses), (std::vector<int>{7}));
    const TStringSearchProperties &S = Keys.SearchProperties.StringSearch;
    EXPECT_EQ(S.CharacterString, QStringLiteral("love"));
    EXPECT_TRUE(S.KeepBrackets);
    EXPECT_TRUE(S.RedWordsOnly);
    EXPECT_FALSE(S.CaseSensitive);
    EXPECT_FALSE(Keys.SearchProperties.IncludeFootnotes);
    TLXSearchKeysData Two;
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, Two,
                                                            TVerseRangeList{{1, 7}, {14, 14}})),
              (std::vector<int>{5, 7, 14}));
    EXPECT_EQ(Two.SearchProperties.MatchCount, 5);
    TLXSearchKeysData None;
    EXPECT_TRUE(
        GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, None, TVerseRangeList{}).empty());
    // First/last form: out-of-range bounds are clamped to the module.
    TLXSearchKeysData Clamped;
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("word"), {}, Clamped, 0, 99999)),
              std::vector<int>{32});
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, Clamped, 8, -1)),
              (std::vector<int>{8, 14}));
}

TEST_F(BibleSearchStrings, RegularExpressionsCountMatchesAndMatchedTexts)
{
    TLXSearchKeysData Keys;
    TMatchStringCounts Matched;
    const TVerseList Verses = GetVersesMatchingRegEx(*Module, QStringLiteral("\\blove[d]?\\b"), {}, Keys,
                                                     Module->GetFullVerseRange(), &Matched);
    EXPECT_EQ(ListVerses(Verses), (std::vector<int>{5, 7, 8, 14}));
    EXPECT_EQ(Keys.SearchProperties.MatchCount, 7);
    EXPECT_EQ(Keys.SearchProperties.VerseMatchCounts[13], 3);
    EXPECT_EQ(Matched, (TMatchStringCounts{{"love", 6}, {"loved", 1}}));
    EXPECT_EQ(Keys.SearchProperties.StringSearch.RegEx, QStringLiteral("\\blove[d]?\\b"));

    TLXSearchKeysData Cased;
    TMatchStringCounts CasedMatches;
    GetVersesMatchingRegEx(*Module, QStringLiteral("L[a-z]+"), {bsoCaseSensitive}, Cased, 1, 40, &CasedMatches);
    EXPECT_EQ(CasedMatches, (TMatchStringCounts{{"Lord", 2}, {"Lordship", 1}, {"Love", 1}}));
    TLXSearchKeysData Red;
    EXPECT_EQ(
        ListVerses(GetVersesMatchingRegEx(*Module, QStringLiteral("lov"), {bsoWordsOfChristOnly}, Red, 1, 40, nullptr)),
        std::vector<int>{7});
}

TEST_F(BibleSearchStrings, BadAndRunawayPatternsAreReported)
{
    TLXSearchKeysData Keys;
    try {
        GetVersesMatchingRegEx(*Module, QStringLiteral("("), {}, Keys, 1, 40, nullptr);
        FAIL() << "a pattern that does not compile was searched";
    } catch (const ERegExCompileError &E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("parenthes"), Qt::CaseInsensitive))
            << E.Message().toStdString();
    }
    // Verse 20 is a long run of one letter: nested repeats would backtrack for ages without the limits.
    EXPECT_THROW(GetVersesMatchingRegEx(*Module, QStringLiteral("^(x+)+\\d"), {}, Keys, 20, 20, nullptr),
                 EBibleSearchError);
}

TEST_F(BibleSearchStrings, AStopEndsTheScan)
{
    std::atomic<int> Calls{0};
    const TShouldContinueSearch StopAtOnce = [&Calls](TLXBibleModule *, bool &Continue) {
        ++Calls;
        Continue = false;
    };
    TLXSearchKeysData Keys;
    EXPECT_TRUE(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, Keys,
                                                   Module->GetFullVerseRange(), StopAtOnce)
                    .empty());
    EXPECT_TRUE(GetVersesMatchingRegEx(*Module, QStringLiteral("love"), {}, Keys, 1, -1, nullptr, StopAtOnce).empty());
    EXPECT_EQ(Calls.load(), 2);
}
