// Character-string and regular-expression searches over verse text: counts, options, ranges, keys and errors.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Scans verse text directly for literal strings and regular expressions, and checks the found
// verses together with the counts left in the key data. A call returns the verse list and fills
// the caller's keys with the total, a count per verse and the settings used; the
// regular-expression form can also tally the matched texts. Long scans are split into blocks that
// run at once, so the stop callbacks here use atomics, and the tests pin down that stops and
// errors still reach the caller as they would from one thread.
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
    // MatchCount adds up occurrences, not verses: "aaaa" holds "aa" twice, as a match resumes
    // after the previous one, and "love" occurs 1 + 1 + 2 + 3 times in 5, 7, 8 and 14, counting
    // the start of "loved". Brackets are dropped from the text unless kept by option, so "brought
    // light" matches across one while "[brought]" does not. "loving" in verse 7 lies outside the
    // red-letter words, and "to-day love" occurs only in a footnote.
    const TCase cases[] = {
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
    for (const TCase &c : cases) {
        TLXSearchKeysData keys;
        const TVerseList verses = GetVersesContainingCharacterString(*Module, QString::fromUtf8(c.Text), c.Options,
                                                                     keys, Module->GetFullVerseRange());
        EXPECT_EQ(ListVerses(verses), c.Verses) << c.Text;
        EXPECT_EQ(keys.SearchProperties.MatchCount, c.MatchCount) << c.Text;
        // The per-verse counts are indexed from 0, so verse v is at v - 1.
        for (const int v : c.Verses)
            EXPECT_GT(keys.SearchProperties.VerseMatchCounts[size_t(v - 1)], 0) << c.Text << " " << v;
    }
}

TEST_F(BibleSearchStrings, KeysAndRanges)
{
    TLXSearchKeysData keys;
    // Set beforehand to show that the search overwrites this property with its own value and does
    // not keep what the caller left there.
    keys.SearchProperties.IncludeFootnotes = true;
    const TVerseList verses = GetVersesContainingCharacterString(
        *Module, QStringLiteral("LoVe"), {bsoKeepBrackets, bsoWordsOfChristOnly}, keys, {{1, 5}, {7, 8}});
    EXPECT_EQ(ListVerses(verses), (std::vector<int>{7}));
    const TStringSearchProperties &s = keys.SearchProperties.StringSearch;
    // Without bsoCaseSensitive the stored string is the lower-cased one, not the text as typed.
    EXPECT_EQ(s.CharacterString, QStringLiteral("love"));
    EXPECT_TRUE(s.KeepBrackets);
    EXPECT_TRUE(s.RedWordsOnly);
    EXPECT_FALSE(s.CaseSensitive);
    EXPECT_FALSE(keys.SearchProperties.IncludeFootnotes);
    TLXSearchKeysData two;
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, two,
                                                            TVerseRangeList{{1, 7}, {14, 14}})),
              (std::vector<int>{5, 7, 14}));
    // One in verse 5, one in verse 7 and three in verse 14; the two in verse 8 fall between the
    // ranges and are not counted.
    EXPECT_EQ(two.SearchProperties.MatchCount, 5);
    // An empty range list scans nothing here; it does not stand for the whole module.
    TLXSearchKeysData none;
    EXPECT_TRUE(
        GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, none, TVerseRangeList{}).empty());
    // First/last form: out-of-range bounds are clamped to the module.
    TLXSearchKeysData clamped;
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("word"), {}, clamped, 0, 99999)),
              std::vector<int>{32});
    EXPECT_EQ(ListVerses(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, clamped, 8, -1)),
              (std::vector<int>{8, 14}));
}

TEST_F(BibleSearchStrings, RegularExpressionsCountMatchesAndMatchedTexts)
{
    TLXSearchKeysData keys;
    TMatchStringCounts matched;
    const TVerseList verses = GetVersesMatchingRegEx(*Module, QStringLiteral("\\blove[d]?\\b"), {}, keys,
                                                     Module->GetFullVerseRange(), &matched);
    EXPECT_EQ(ListVerses(verses), (std::vector<int>{5, 7, 8, 14}));
    EXPECT_EQ(keys.SearchProperties.MatchCount, 7);
    EXPECT_EQ(keys.SearchProperties.VerseMatchCounts[13], 3);
    // The tally is keyed by the lower-cased text when case is ignored, so Love, love and LOVE in
    // verse 14 all go under "love".
    EXPECT_EQ(matched, (TMatchStringCounts{{"love", 6}, {"loved", 1}}));
    EXPECT_EQ(keys.SearchProperties.StringSearch.RegEx, QStringLiteral("\\blove[d]?\\b"));

    TLXSearchKeysData cased;
    TMatchStringCounts casedMatches;
    GetVersesMatchingRegEx(*Module, QStringLiteral("L[a-z]+"), {bsoCaseSensitive}, cased, 1, 40, &casedMatches);
    // With case kept, the texts stay as written. LORD and LOVE do not match, since a small letter
    // must follow the L. "Lord's" in verse 2 gives "Lord" because the apostrophe ends the run, and
    // verse 7 gives the second one.
    EXPECT_EQ(casedMatches, (TMatchStringCounts{{"Lord", 2}, {"Lordship", 1}, {"Love", 1}}));
    TLXSearchKeysData red;
    EXPECT_EQ(
        ListVerses(GetVersesMatchingRegEx(*Module, QStringLiteral("lov"), {bsoWordsOfChristOnly}, red, 1, 40, nullptr)),
        std::vector<int>{7});
}

TEST_F(BibleSearchStrings, BadAndRunawayPatternsAreReported)
{
    TLXSearchKeysData keys;
    try {
        GetVersesMatchingRegEx(*Module, QStringLiteral("("), {}, keys, 1, 40, nullptr);
        FAIL() << "a pattern that does not compile was searched";
    } catch (const ERegExCompileError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("parenthes"), Qt::CaseInsensitive))
            << e.Message().toStdString();
    }
    // Verse 20 is a long run of one letter: nested repeats would backtrack for ages without the limits.
    EXPECT_THROW(GetVersesMatchingRegEx(*Module, QStringLiteral("^(x+)+\\d"), {}, keys, 20, 20, nullptr),
                 EBibleSearchError);
}

TEST_F(BibleSearchStrings, AStopIsAskedOneQuestionAtATimeAndNeverAgain)
{
    // The whole Bible is scanned in many blocks at once; still the questions come one by one and stop at the first
    // that said stop, as in a scan in one thread.
    for (const bool regEx : {false, true}) {
        std::atomic<int> calls{0};
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        const TShouldContinueSearch stopLater = [&](const TLXBibleModule *, bool &mayContinue) {
            // A nonzero old value means another thread is still inside the callback. The flag only
            // records this, and the check comes after the search, on the test's own thread.
            if (inside.fetch_add(1) != 0)
                overlapped.store(true);
            // fetch_add returns the value before the addition, so calls 1 to 5000 pass and call
            // 5001 refuses. A total of exactly 5001 therefore proves that no question followed the
            // refusal.
            if (calls.fetch_add(1) >= 5000)
                mayContinue = false;
            inside.fetch_sub(1);
        };
        TLXSearchKeysData keys;
        const TVerseList some =
            regEx ? GetVersesMatchingRegEx(*Module, QStringLiteral("love"), {}, keys, 1, -1, nullptr, stopLater)
                  : GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, keys,
                                                       Module->GetFullVerseRange(), stopLater);
        EXPECT_EQ(calls.load(), 5001) << regEx;
        EXPECT_FALSE(overlapped.load()) << regEx;
        const std::vector<int> all{5, 7, 8, 14};
        const std::vector<int> found = ListVerses(some);
        // Which blocks had finished when the stop came is not fixed, so only a subset can be
        // demanded. std::includes needs both lists in ascending order.
        EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end())) << regEx;
    }
}

TEST_F(BibleSearchStrings, OverlappingRangesAreScannedAsOftenAsTheyAsk)
{
    TLXSearchKeysData keys;
    TMatchStringCounts matched;
    const TVerseRangeList ranges{{1, Module->NumberOfVerses()}, {5, 8}, {7, 7}};
    EXPECT_EQ(ListVerses(GetVersesMatchingRegEx(*Module, QStringLiteral("lov[a-z]*"), {}, keys, ranges, &matched)),
              (std::vector<int>{5, 7, 8, 14}));
    // Verse 5: "loved", "loving"; verse 7: "love", "loving"; verse 8: "love" twice; verse 14: "love" three times.
    EXPECT_EQ(keys.SearchProperties.MatchCount, 9 + 6 + 2);
    EXPECT_EQ(matched, (TMatchStringCounts{{"love", 6 + 3 + 1}, {"loved", 1 + 1}, {"loving", 2 + 2 + 1}}));
    // Verse 7 was scanned three times, yet its own count is 2 and not 6: a repeated scan does not
    // add to the per-verse count, unlike the total. The verse list likewise names it once.
    EXPECT_EQ(keys.SearchProperties.VerseMatchCounts[6], 2);
}

TEST_F(BibleSearchStrings, AnErrorInAnyBlockOfAWholeBibleScanIsRaised)
{
    TLXSearchKeysData keys;
    // Only verse 20 sets off the runaway match, so the exception arises in one block of the scan
    // and has to be carried out to the caller.
    EXPECT_THROW(GetVersesMatchingRegEx(*Module, QStringLiteral("^(x+)+\\d"), {}, keys, 1, -1, nullptr),
                 EBibleSearchError);
    // No verse is in range, but the pattern is compiled regardless, so a bad one is reported even
    // when there is nothing to scan.
    EXPECT_THROW(GetVersesMatchingRegEx(*Module, QStringLiteral("("), {}, keys, TVerseRangeList{}, nullptr),
                 ERegExCompileError);
}

TEST_F(BibleSearchStrings, AStopEndsTheScan)
{
    std::atomic<int> calls{0};
    const TShouldContinueSearch stopAtOnce = [&calls](const TLXBibleModule *, bool &mayContinue) {
        ++calls;
        mayContinue = false;
    };
    TLXSearchKeysData keys;
    EXPECT_TRUE(GetVersesContainingCharacterString(*Module, QStringLiteral("love"), {}, keys,
                                                   Module->GetFullVerseRange(), stopAtOnce)
                    .empty());
    EXPECT_TRUE(GetVersesMatchingRegEx(*Module, QStringLiteral("love"), {}, keys, 1, -1, nullptr, stopAtOnce).empty());
    // Two searches with one question each: after the first refusal neither asks again.
    EXPECT_EQ(calls.load(), 2);
}
