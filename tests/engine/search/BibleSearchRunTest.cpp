// The search entry point: dispatch by options, ranges and masks, key reset, proximity and stopped searches.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"

#include <gtest/gtest.h>

namespace {

// Builds request structs, passes them to RunBibleSearch and compares the returned verses with
// numbers worked out from the shared module's texts. The request is also an output: the search
// writes its ranges, stop flag, keys and proximity spans back into it, so those fields are read
// only after the call. The two builders fill in a plain or a two-sided request, and a test sets
// Evaluate itself when the text is an expression. The last test calls the word, phrase and
// expression functions directly, with one key set that gathers nodes from call to call.
class BibleSearchRun : public TSearchFixtureTest
{
protected:
    static TLXBibleSearchDataStruct Request(const char *text, TLXBibleSearchOptions options = {},
                                            TVerseRangeList ranges = {})
    {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = QString::fromUtf8(text);
        s.Options = options;
        s.Ranges = std::move(ranges);
        return s;
    }
    static TLXBibleSearchDataStruct Proximity(const char *a, const char *b, int32_t p, TLXBibleSearchProximityType type,
                                              TLXBibleSearchOptions options = {})
    {
        // The primary text travels in Text as in a plain request; adding bsoProximity to the
        // caller's options is what makes the search read the second text and the window set below.
        TLXBibleSearchDataStruct s = Request(a, options + TLXBibleSearchOptions{bsoProximity});
        s.TextSecondary = QString::fromUtf8(b);
        s.VerseProximity = p;
        s.VerseProximityType = type;
        return s;
    }
};

} // namespace

TEST_F(BibleSearchRun, RangesBoundOrMaskTheSearch)
{
    struct TCase
    {
        const char *Text;
        bool Evaluate;
        TVerseRangeList Ranges;
        std::vector<int> Verses;
    };
    // "love" is a whole word here, so verse 5 (loved, loving) stays out, and so does verse 4,
    // which has it only in a footnote. Several ranges act as a mask: {7,7} and {14,20} keep 7 and
    // 14 but drop 8. Verse 3 has the words of "in the beginning", but not in that order.
    const TCase cases[] = {
        {"love", false, {}, {7, 8, 14}},
        {"love", false, {{8, 8}}, {8}},
        {"love", false, {{7, 7}, {14, 20}}, {7, 14}},
        {"love", false, {{5, 5}, {100, 200}}, {}},
        {"love | faith", true, {{7, 7}, {10, 20}}, {7, 10, 11, 14}},
        {"love | faith", true, {{1, 10}}, {7, 8, 10}},
        {"in the beginning", false, {{1, 31}}, {1}},
        {"in the beginning", false, {{1, 1}, {32, 32}}, {1, 32}},
    };
    for (const TCase &c : cases) {
        TLXBibleSearchDataStruct s = Request(c.Text, {}, c.Ranges);
        s.Evaluate = c.Evaluate;
        EXPECT_EQ(ListVerses(RunBibleSearch(s)), c.Verses) << c.Text;
        EXPECT_FALSE(s.Stopped);
    }
    // A request without ranges means the whole module, and the search writes that range back into
    // the request.
    TLXBibleSearchDataStruct whole = Request("love");
    RunBibleSearch(whole);
    EXPECT_EQ(whole.Ranges, (TVerseRangeList{{1, Module->NumberOfVerses()}}));
}

TEST_F(BibleSearchRun, OptionsChooseTheKindOfSearchAndKeysAreReset)
{
    TLXBibleSearchDataStruct s = Request("love", {bsoIncludeFootnotes, bsoPhraseSkipStopWords});
    // Leftovers of an earlier search are planted here: a node, a match total and a count for verse
    // 1. The run must clear them, leaving just the node for "love". A word search does not fill
    // the match counts, so they end at 0.
    s.SearchResultKeysData.GrowNodes();
    s.SearchResultKeysData.SearchProperties.MatchCount = 5;
    s.SearchResultKeysData.SearchProperties.VerseMatchCounts[0] = 9;
    EXPECT_EQ(ListVerses(RunBibleSearch(s)), (std::vector<int>{4, 7, 8, 14}));
    EXPECT_EQ(s.SearchResultKeysData.Count(), 1);
    EXPECT_EQ(s.SearchResultKeysData.SearchProperties.MatchCount, 0);
    EXPECT_EQ(s.SearchResultKeysData.SearchProperties.VerseMatchCounts[0], 0);
    EXPECT_TRUE(s.SearchResultKeysData.SearchProperties.IncludeFootnotes);
    EXPECT_TRUE(s.SearchResultKeysData.SearchProperties.PhraseSkipStopWords);

    // The text is matched as plain characters even with Evaluate set: "love y" ends in the middle
    // of "you" in verse 7, which no lookup of whole words could find.
    TLXBibleSearchDataStruct chars = Request("love y", {bsoCharacterString, bsoRegEx});
    chars.Evaluate = true;
    EXPECT_EQ(ListVerses(RunBibleSearch(chars)), std::vector<int>{7});
    EXPECT_EQ(chars.SearchResultKeysData.SearchProperties.MatchCount, 1);

    // The bar belongs to the pattern and is not read as an OR between terms, despite Evaluate. On
    // "loved" the branch "e" fails at \b because "d" follows, so the match falls back to "ed".
    TLXBibleSearchDataStruct regEx = Request("lov(e|ed)\\b", {bsoRegEx});
    regEx.Evaluate = true;
    EXPECT_EQ(ListVerses(RunBibleSearch(regEx)), (std::vector<int>{5, 7, 8, 14}));
    const TRegexMatchStringInfoArray &info =
        regEx.SearchResultKeysData.SearchProperties.StringSearch.RegExMatchStringInfo;
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].MatchedString, QStringLiteral("love"));
    // Spellings that differ only in case share one entry: one in verse 7, two in verse 8 and three
    // in verse 14 make 6.
    EXPECT_EQ(info[0].MatchCount, 6);
    EXPECT_EQ(info[1].MatchedString, QStringLiteral("loved"));
    EXPECT_EQ(info[1].MatchCount, 1);

    TLXBibleSearchDataStruct bad = Request("(", {bsoRegEx});
    EXPECT_THROW(RunBibleSearch(bad), ERegExCompileError);
}

TEST_F(BibleSearchRun, ProximityPairsVersesWithinTheWindow)
{
    struct TCase
    {
        const char *A;
        const char *B;
        int32_t P;
        TLXBibleSearchProximityType Type;
        std::vector<int> Verses;
        TVerseRangeList Matches;
    };
    // A match is a span from one side's verse to the other's, and the result holds the verses
    // between them too. Charity is in 10, brought in 7 and "beginning of God" in 13: both lie 3
    // away and the later one is paired, giving 10 to 13, while a window of 2 gives nothing. Word
    // (32) is 19 verses from 13 but in the next chapter, so the chapter-bound type rejects it.
    // With bsptSameChapter a distance of 1 passes although the number is 0.
    const TCase cases[] = {
        {"faith", "hope", 0, bsptIgnoreChapters, {10}, {{10, 10}}},
        {"charity", "brought | \"beginning of God\"", 3, bsptIgnoreChapters, {10, 11, 12, 13}, {{10, 13}}},
        {"charity", "brought | \"beginning of God\"", 2, bsptIgnoreChapters, {}, {}},
        {"charity", "brought", 3, bsptIgnoreChapters, {7, 8, 9, 10}, {{7, 10}}},
        {"Word",
         "\"beginning of God\"",
         20,
         bsptIgnoreChapters,
         {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
         {{13, 32}}},
        {"Word", "\"beginning of God\"", 20, bsptNVersesInChapter, {}, {}},
        {"charity", "alone", 0, bsptSameChapter, {10, 11}, {{10, 11}}},
        {"charity", "Word", 0, bsptSameChapter, {}, {}},
        {"faith", "nowhere", 5, bsptIgnoreChapters, {}, {}},
    };
    for (const TCase &c : cases) {
        TLXBibleSearchDataStruct s = Proximity(c.A, c.B, c.P, c.Type);
        EXPECT_EQ(ListVerses(RunBibleSearch(s)), c.Verses) << c.A << " / " << c.B;
        EXPECT_EQ(s.ProximityMatchList, c.Matches) << c.A << " / " << c.B;
    }
}

TEST_F(BibleSearchRun, ProximityKeysAndOptions)
{
    // The second text is still read as an expression although bsoRegEx is set. Faith in 10 pairs
    // with its own verse; faith in 11 has partners at distance 1 on both sides, 10 and 12, and
    // takes 12.
    TLXBibleSearchDataStruct s =
        Proximity("faith", "hope | charity", 1, bsptIgnoreChapters, {bsoIncludeFootnotes, bsoRegEx});
    EXPECT_EQ(ListVerses(RunBibleSearch(s)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(s.ProximityMatchList, (TVerseRangeList{{10, 10}, {11, 12}}));
    // Nodes of the first text come before those of the second: faith, then hope, then charity.
    ASSERT_EQ(s.SearchResultKeysData.Count(), 3);
    EXPECT_EQ(s.SearchResultKeysData.SearchNodes[0].MatchSequence[0].WordList, QStringList{"faith"});
    EXPECT_EQ(s.SearchResultKeysData.SearchNodes[2].MatchSequence[0].WordList, QStringList{"charity"});
    // The footnote option was passed in, yet a proximity search leaves this property off.
    EXPECT_FALSE(s.SearchResultKeysData.SearchProperties.IncludeFootnotes);
}

TEST_F(BibleSearchRun, AStoppedSearchSaysSoAndHoldsOnlyConfirmedVerses)
{
    // The callback answers through its reference parameter; this one refuses at the first
    // question, before a verse can be confirmed.
    const TShouldContinueSearch stop = [](const TLXBibleModule *, bool &mayContinue) { mayContinue = false; };
    for (const TLXBibleSearchOptions options :
         {TLXBibleSearchOptions{}, TLXBibleSearchOptions{bsoCharacterString}, TLXBibleSearchOptions{bsoRegEx}}) {
        TLXBibleSearchDataStruct s = Request("in the beginning", options);
        EXPECT_EQ(ListVerses(RunBibleSearch(s, stop)), std::vector<int>{}) << options.Bits();
        EXPECT_TRUE(s.Stopped);
    }
    TLXBibleSearchDataStruct expression = Request("\"in the beginning\" | faith");
    expression.Evaluate = true;
    RunBibleSearch(expression, stop);
    EXPECT_TRUE(expression.Stopped);
    // Leaving the flag untouched means carry on, so the search must hand it over as true.
    const TShouldContinueSearch go = [](const TLXBibleModule *, bool &) {};
    TLXBibleSearchDataStruct done = Request("in the beginning");
    EXPECT_EQ(ListVerses(RunBibleSearch(done, go)), (std::vector<int>{1, 32}));
    EXPECT_FALSE(done.Stopped);
}

TEST_F(BibleSearchRun, WordFormsAndBooleanArrays)
{
    // The four calls below share this object and add to it instead of resetting it, hence the
    // count of 4 at the end.
    TLXSearchKeysData keys;
    EXPECT_EQ(ListVerses(GetVersesWithWord(*Module, QStringLiteral("lo*d"), {}, keys, -1, -1)),
              (std::vector<int>{2, 3, 5, 7}));
    // An empty range list means no limit for this function, whereas
    // GetVersesContainingCharacterString finds nothing with one.
    EXPECT_EQ(ListVerses(GetVersesWithWord(*Module, QStringLiteral("the end"), {}, keys, TVerseRangeList{})),
              std::vector<int>{3});
    // A bound of -1 is open: 8 to -1 runs to the module's end, so verse 7 is left out.
    EXPECT_EQ(ListVerses(GetVersesWithPhrase(*Module, QStringLiteral("love"), {}, keys, 8, -1, {})),
              (std::vector<int>{8, 14}));
    // Faith is in 10 and 11. Verse 10 also has hope and is excluded, and 11 lies past the bound of
    // 10, so nothing remains.
    EXPECT_EQ(ListVerses(GetVersesMatchingExpression(*Module, QStringLiteral("faith ! hope"), {}, keys, -1, 10, {})),
              std::vector<int>{});
    EXPECT_EQ(keys.Count(), 4);
    EXPECT_TRUE(BooleanArrayToVerseList(std::nullopt).empty());
    TBooleanArray set(40);
    // Items count from 0 and verses from 1, so items 0 and 39 are verses 1 and 40, the two ends of
    // the array.
    set.SetItemValue(0, true);
    set.SetItemValue(39, true);
    EXPECT_EQ(ListVerses(BooleanArrayToVerseList(set)), (std::vector<int>{1, 40}));
}
