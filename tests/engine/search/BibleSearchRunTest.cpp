// The search entry point: dispatch by options, ranges and masks, key reset, proximity and stopped searches.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"

#include <gtest/gtest.h>

namespace {

class BibleSearchRun : public TSearchFixtureTest
{
protected:
    static TLXBibleSearchDataStruct Request(const char *Text, TLXBibleSearchOptions Options = {},
                                            TVerseRangeList Ranges = {})
    {
        TLXBibleSearchDataStruct S;
        S.Bible = Module;
        S.Text = QString::fromUtf8(Text);
        S.Options = Options;
        S.Ranges = std::move(Ranges);
        return S;
    }
    static TLXBibleSearchDataStruct Proximity(const char *A, const char *B, int32_t P, TLXBibleSearchProximityType Type,
                                              TLXBibleSearchOptions Options = {})
    {
        TLXBibleSearchDataStruct S = Request(A, Options + TLXBibleSearchOptions{bsoProximity});
        S.TextSecondary = QString::fromUtf8(B);
        S.VerseProximity = P;
        S.VerseProximityType = Type;
        return S;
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
    const TCase Cases[] = {
        {"love", false, {}, {7, 8, 14}},
        {"love", false, {{8, 8}}, {8}},
        {"love", false, {{7, 7}, {14, 20}}, {7, 14}},
        {"love", false, {{5, 5}, {100, 200}}, {}},
        {"love | faith", true, {{7, 7}, {10, 20}}, {7, 10, 11, 14}},
        {"love | faith", true, {{1, 10}}, {7, 8, 10}},
        {"in the beginning", false, {{1, 31}}, {1}},
        {"in the beginning", false, {{1, 1}, {32, 32}}, {1, 32}},
    };
    for (const TCase &C : Cases) {
        TLXBibleSearchDataStruct S = Request(C.Text, {}, C.Ranges);
        S.Evaluate = C.Evaluate;
        EXPECT_EQ(ListVerses(RunBibleSearch(S)), C.Verses) << C.Text;
        EXPECT_FALSE(S.Stopped);
    }
    TLXBibleSearchDataStruct Whole = Request("love");
    RunBibleSearch(Whole);
    EXPECT_EQ(Whole.Ranges, (TVerseRangeList{{1, Module->NumberOfVerses()}}));
}

TEST_F(BibleSearchRun, OptionsChooseTheKindOfSearchAndKeysAreReset)
{
    TLXBibleSearchDataStruct S = Request("love", {bsoIncludeFootnotes, bsoPhraseSkipStopWords});
    S.SearchResultKeysData.GrowNodes();
    S.SearchResultKeysData.SearchProperties.MatchCount = 5;
    S.SearchResultKeysData.SearchProperties.VerseMatchCounts[0] = 9;
    EXPECT_EQ(ListVerses(RunBibleSearch(S)), (std::vector<int>{4, 7, 8, 14}));
    EXPECT_EQ(S.SearchResultKeysData.Count(), 1);
    EXPECT_EQ(S.SearchResultKeysData.SearchProperties.MatchCount, 0);
    EXPECT_EQ(S.SearchResultKeysData.SearchProperties.VerseMatchCounts[0], 0);
    EXPECT_TRUE(S.SearchResultKeysData.SearchProperties.IncludeFootnotes);
    EXPECT_TRUE(S.SearchResultKeysData.SearchProperties.PhraseSkipStopWords);

    TLXBibleSearchDataStruct Chars = Request("love y", {bsoCharacterString, bsoRegEx});
    Chars.Evaluate = true;
    EXPECT_EQ(ListVerses(RunBibleSearch(Chars)), std::vector<int>{7});
    EXPECT_EQ(Chars.SearchResultKeysData.SearchProperties.MatchCount, 1);

    TLXBibleSearchDataStruct RegEx = Request("lov(e|ed)\\b", {bsoRegEx});
    RegEx.Evaluate = true;
    EXPECT_EQ(ListVerses(RunBibleSearch(RegEx)), (std::vector<int>{5, 7, 8, 14}));
    const TRegexMatchStringInfoArray &Info =
        RegEx.SearchResultKeysData.SearchProperties.StringSearch.RegExMatchStringInfo;
    ASSERT_EQ(Info.size(), 2u);
    EXPECT_EQ(Info[0].MatchedString, QStringLiteral("love"));
    EXPECT_EQ(Info[0].MatchCount, 6);
    EXPECT_EQ(Info[1].MatchedString, QStringLiteral("loved"));
    EXPECT_EQ(Info[1].MatchCount, 1);

    TLXBibleSearchDataStruct Bad = Request("(", {bsoRegEx});
    EXPECT_THROW(RunBibleSearch(Bad), ERegExCompileError);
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
    const TCase Cases[] = {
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
    for (const TCase &C : Cases) {
        TLXBibleSearchDataStruct S = Proximity(C.A, C.B, C.P, C.Type);
        EXPECT_EQ(ListVerses(RunBibleSearch(S)), C.Verses) << C.A << " / " << C.B;
        EXPECT_EQ(S.ProximityMatchList, C.Matches) << C.A << " / " << C.B;
    }
}

TEST_F(BibleSearchRun, ProximityKeysAndOptions)
{
    TLXBibleSearchDataStruct S =
        Proximity("faith", "hope | charity", 1, bsptIgnoreChapters, {bsoIncludeFootnotes, bsoRegEx});
    EXPECT_EQ(ListVerses(RunBibleSearch(S)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(S.ProximityMatchList, (TVerseRangeList{{10, 10}, {11, 12}}));
    ASSERT_EQ(S.SearchResultKeysData.Count(), 3);
    EXPECT_EQ(S.SearchResultKeysData.SearchNodes[0].MatchSequence[0].WordList, QStringList{"faith"});
    EXPECT_EQ(S.SearchResultKeysData.SearchNodes[2].MatchSequence[0].WordList, QStringList{"charity"});
    EXPECT_FALSE(S.SearchResultKeysData.SearchProperties.IncludeFootnotes);
}

TEST_F(BibleSearchRun, AStoppedSearchSaysSoAndHoldsOnlyConfirmedVerses)
{
    const TShouldContinueSearch Stop = [](TLXBibleModule *, bool &Continue) { Continue = false; };
    for (const TLXBibleSearchOptions Options :
         {TLXBibleSearchOptions{}, TLXBibleSearchOptions{bsoCharacterString}, TLXBibleSearchOptions{bsoRegEx}}) {
        TLXBibleSearchDataStruct S = Request("in the beginning", Options);
        EXPECT_EQ(ListVerses(RunBibleSearch(S, Stop)), std::vector<int>{}) << Options.Bits();
        EXPECT_TRUE(S.Stopped);
    }
    TLXBibleSearchDataStruct Expression = Request("\"in the beginning\" | faith");
    Expression.Evaluate = true;
    RunBibleSearch(Expression, Stop);
    EXPECT_TRUE(Expression.Stopped);
    const TShouldContinueSearch Go = [](TLXBibleModule *, bool &) {};
    TLXBibleSearchDataStruct Done = Request("in the beginning");
    EXPECT_EQ(ListVerses(RunBibleSearch(Done, Go)), (std::vector<int>{1, 32}));
    EXPECT_FALSE(Done.Stopped);
}

TEST_F(BibleSearchRun, WordFormsAndBooleanArrays)
{
    TLXSearchKeysData Keys;
    EXPECT_EQ(ListVerses(GetVersesWithWord(*Module, QStringLiteral("lo*d"), {}, Keys, -1, -1)),
              (std::vector<int>{2, 3, 5, 7}));
    EXPECT_EQ(ListVerses(GetVersesWithWord(*Module, QStringLiteral("the end"), {}, Keys, TVerseRangeList{})),
              std::vector<int>{3});
    EXPECT_EQ(ListVerses(GetVersesWithPhrase(*Module, QStringLiteral("love"), {}, Keys, 8, -1, {})),
              (std::vector<int>{8, 14}));
    EXPECT_EQ(ListVerses(GetVersesMatchingExpression(*Module, QStringLiteral("faith ! hope"), {}, Keys, -1, 10, {})),
              std::vector<int>{});
    EXPECT_EQ(Keys.Count(), 4);
    EXPECT_TRUE(BooleanArrayToVerseList(std::nullopt).empty());
    TBooleanArray Set(40);
    Set.SetItemValue(0, true);
    Set.SetItemValue(39, true);
    EXPECT_EQ(ListVerses(BooleanArrayToVerseList(Set)), (std::vector<int>{1, 40}));
}
