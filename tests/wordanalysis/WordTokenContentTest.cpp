// Tests of word-token content: sealing, stepping across sections and hard stops, and the phrase search.
#include "wordanalysis/ovWordTokenContent.h"

#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds small contents in memory and checks how they can be read once sealed: stepping token
// pointers, stopping at hard stops, searching phrases and counting tokens. A token pointer is a
// section index and a token index, both from zero. AllMatches drains one search into a list of
// TFound, whose comparison lets a test check all matches, their order and their spans in one
// expectation. Content has to be finalized before it is read, and sections have to be added before
// that.
struct TFound
{
    // Position of the word the search matched first, so in a backward search it is the last word
    // of the phrase in reading order.
    TovWordTokenContentTokenPtr Ptr;
    // Number of sections the match touches: 1 inside one section, 2 across one section end.
    // Backward searches give it a negative sign.
    int32_t Span;
    friend bool operator==(const TFound &, const TFound &) = default;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as TFound. Without it a failed comparison prints the raw bytes of the struct.
void PrintTo(const TFound &found, std::ostream *os)
{
    *os << "(" << found.Ptr._ListIndex << "," << found.Ptr._TokenIndex << " span " << found.Span << ")";
}

std::vector<TFound> AllMatches(IovImmutableWordTokenContent &content, const TWordTokenList &tokens, bool reverse)
{
    std::vector<TFound> found;
    const auto search = content.InitSearch(tokens, reverse);
    TovWordTokenContentTokenPtr ptr;
    // The span belongs to the latest match, so it is read before Match is called again.
    while (search->Match(ptr))
        found.push_back({ptr, search->GetLastMatchSectionSpan()});
    // The failing call that ends the loop has to reset the pointer and mark the search complete.
    // Checking it here covers each case that goes through this helper.
    EXPECT_EQ(ptr, TovWordTokenContentTokenPtr::InvalidPtr());
    EXPECT_TRUE(search->GetComplete());
    return found;
}

} // namespace

TEST(WordTokenContent, OpenContentRefusesReadingAndSealedContentRefusesSections)
{
    auto dictionary = std::make_shared<TWordTokenDictionary>();
    auto content = NewWordTokenContent(dictionary, false);
    const QString notFinalized = QStringLiteral("Content has not been finalized.");
    EXPECT_EQ(MessageOf([&] { content->GetIsEmpty(); }), notFinalized);
    EXPECT_EQ(MessageOf([&] { content->GetTokenPtr(false); }), notFinalized);
    EXPECT_EQ(MessageOf([&] { content->IsTokenPtrValid({0, 0}); }), notFinalized);
    EXPECT_EQ(MessageOf([&] { content->InitSearch({1}, false); }), notFinalized);
    // An open content accepts sections, so here it is the empty list that is refused, not the
    // state of the content.
    EXPECT_EQ(MessageOf([&] { content->AddContent(std::make_shared<TWordTokenList>(), nullptr, 1, false); }),
              QStringLiteral("An empty token list is not valid."));
    content->Finalize();
    EXPECT_TRUE(content->GetIsEmpty());
    // The list holds a token this time, so the refusal can only come from the sealing.
    EXPECT_EQ(
        MessageOf([&] { content->AddContent(std::make_shared<TWordTokenList>(TWordTokenList{1}), nullptr, 1, false); }),
        QStringLiteral("Content has been finalized."));
    // A sealed content without sections can be asked whether it is empty, but it has no first
    // token to point to.
    EXPECT_EQ(MessageOf([&] { content->GetTokenPtr(false); }), QStringLiteral("Invalid content for token pointer."));
    EXPECT_EQ(MessageOf([&] { content->InitSearch({}, false); }), QStringLiteral("Search token list cannot be empty"));
    // Starts at a position other than the invalid one, to show that a failed Match overwrites it.
    TovWordTokenContentTokenPtr ptr{3, 3};
    const auto search = content->InitSearch({1}, false);
    EXPECT_TRUE(search->GetComplete());
    EXPECT_FALSE(search->Match(ptr));
    EXPECT_EQ(ptr, TovWordTokenContentTokenPtr::InvalidPtr());
}

TEST(WordTokenContent, TheSealedContentKeepsTheDictionaryAsItWasThen)
{
    auto dictionary = std::make_shared<TWordTokenDictionary>();
    TWordTokenList tokens;
    TextToWordTokens(QStringLiteral("in the beginning"), false, tokens, *dictionary, true);
    auto content = NewWordTokenContent(dictionary, false);
    // The content gets its own copy of the list, because the call below appends two more tokens to
    // the local one.
    content->AddContent(std::make_shared<TWordTokenList>(tokens), nullptr, 1, false);
    content->Finalize();
    // The owner adds words afterwards (the module does so for every verse it tokenizes).
    TextToWordTokens(QStringLiteral("god created"), false, tokens, *dictionary, true);
    EXPECT_EQ(dictionary->size(), 5);
    EXPECT_EQ(content->GetWordTokenDictionary()->size(), 3);
    // The first three tokens are still those of the first text. They read in upper case because
    // the text was tokenized without case sensitivity.
    EXPECT_EQ(
        WordTokenListToText(TWordTokenList(tokens.begin(), tokens.begin() + 3), *content->GetWordTokenDictionary()),
        QStringLiteral("IN THE BEGINNING"));
}

TEST(WordTokenContent, StepsCrossSectionEndsAndReportHardStops)
{
    // Sections of 2, 1 and 2 tokens; the second ends hard.
    TTestContent builder;
    auto content = builder.Add(QStringLiteral("a b")).Add(QStringLiteral("c"), true).Add(QStringLiteral("d e")).Build();
    struct TStep
    {
        TovWordTokenContentTokenPtr From;
        bool Reverse;
        bool IgnoreHardStop;
        TovWordTokenContentTokenPtr To;
        // False both at a hard stop and at the end of the content; only the resulting pointer
        // tells the two apart.
        bool Allowed;
    };
    // A refused step still moves the pointer: from {1, 0} it reaches {2, 0} although the hard stop
    // makes the result false. Off either end both indexes go one too far, so {2, 1} becomes {3, 2}
    // and {0, 0} becomes {-1, -1}, even with hard stops ignored.
    const std::vector<TStep> steps = {
        {{0, 0}, false, false, {0, 1}, true},  {{0, 1}, false, false, {1, 0}, true},
        {{1, 0}, false, false, {2, 0}, false}, {{1, 0}, false, true, {2, 0}, true},
        {{2, 1}, false, true, {3, 2}, false},  {{2, 0}, true, false, {1, 0}, false},
        {{2, 0}, true, true, {1, 0}, true},    {{1, 0}, true, false, {0, 1}, true},
        {{0, 0}, true, true, {-1, -1}, false},
    };
    for (const TStep &step : steps) {
        TovWordTokenContentTokenPtr ptr = step.From;
        EXPECT_EQ(content->AdvanceTokenPtr(ptr, step.Reverse, step.IgnoreHardStop), step.Allowed)
            << step.From._ListIndex << "," << step.From._TokenIndex << " reverse " << step.Reverse;
        EXPECT_EQ(ptr, step.To) << step.From._ListIndex << "," << step.From._TokenIndex;
    }
    // Stepping off the end returns false, but starting from a section that does not exist throws.
    TovWordTokenContentTokenPtr outside{5, 0};
    EXPECT_THROW(content->AdvanceTokenPtr(outside, false, true), EArgumentOutOfRangeException);
    EXPECT_THROW(content->WordTokenAtPtr({0, 2}), EArgumentOutOfRangeException);
    EXPECT_FALSE(content->IsTokenPtrValid({0, 2}));
    EXPECT_FALSE(content->IsTokenPtrValid({-1, 0}));
    EXPECT_TRUE(content->IsTokenPtrValid({2, 1}));
    EXPECT_EQ(content->GetTokenPtr(true), (TovWordTokenContentTokenPtr{2, 1}));
    const void *source = nullptr;
    int32_t index = 0;
    // The builder gives itself as the source and numbers its sections from 1, so section index 1
    // has the number 2.
    content->GetContentDetailsAtTokenPtr({1, 0}, source, index);
    EXPECT_EQ(source, &builder);
    EXPECT_EQ(index, 2);
}

TEST(WordTokenContent, SectionsOfFourFiveAndSixTokensReachTheirHardStopFourteenTokensAwayBothWays)
{
    TTestContent builder;
    auto content = builder.Add(QStringLiteral("a b c d"))
                       .Add(QStringLiteral("e f g h i"))
                       .Add(QStringLiteral("j k l m n o"), true)
                       .Add(QStringLiteral("p q"))
                       .Build();
    // The result counts steps, not tokens: 4 + 5 + 6 tokens lie up to the stop, and from the first
    // to the last of them is 14. The pointer rests on the last token before the stop.
    TovWordTokenContentTokenPtr forward{0, 0};
    EXPECT_EQ(content->AdvanceTokenPtrHardStop(forward, false), 14);
    EXPECT_EQ(forward, (TovWordTokenContentTokenPtr{2, 5}));
    TovWordTokenContentTokenPtr backward{2, 5};
    EXPECT_EQ(content->AdvanceTokenPtrHardStop(backward, true), 14);
    EXPECT_EQ(backward, (TovWordTokenContentTokenPtr{0, 0}));
    // Backward from the section after the stop, the stop holds.
    TovWordTokenContentTokenPtr after{3, 1};
    EXPECT_EQ(content->AdvanceTokenPtrHardStop(after, true), 1);
    TovWordTokenContentTokenPtr middle{1, 2};
    EXPECT_EQ(content->AdvanceTokenPtrEndSection(middle, false), 2);
    EXPECT_EQ(middle, (TovWordTokenContentTokenPtr{1, 4}));
    // Goes on from {1, 4}, where the call above left the pointer, so the whole section of five
    // tokens is crossed in 4 steps.
    EXPECT_EQ(content->AdvanceTokenPtrEndSection(middle, true), 4);
    EXPECT_EQ(middle, (TovWordTokenContentTokenPtr{1, 0}));
}

TEST(WordTokenContent, SearchesFindEveryOccurrenceWithItsSectionSpan)
{
    TTestContent builder;
    // "lo lo lo" overlaps; "end start" crosses from the first to the second section; the third section ends hard, so
    // "stop next" does not match across it.
    auto content = builder.Add(QStringLiteral("lo lo lo end"))
                       .Add(QStringLiteral("start x stop"), true)
                       .Add(QStringLiteral("next lo"))
                       .Build();
    struct TCase
    {
        QString Phrase;
        bool Reverse;
        std::vector<TFound> Expected;
    };
    // After a match the search goes on one token later, not behind the phrase, so "lo lo" is found
    // at {0, 0} and again at {0, 1}. Backward searches list the same places from the end of the
    // text.
    const std::vector<TCase> cases = {
        {QStringLiteral("lo"), false, {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 1}, {{2, 1}, 1}}},
        {QStringLiteral("lo"), true, {{{2, 1}, -1}, {{0, 2}, -1}, {{0, 1}, -1}, {{0, 0}, -1}}},
        {QStringLiteral("lo lo"), false, {{{0, 0}, 1}, {{0, 1}, 1}}},
        {QStringLiteral("end start"), false, {{{0, 3}, 2}}},
        // Backward, the phrase is given reversed and reported at its last word.
        {QStringLiteral("start end"), true, {{{1, 0}, -2}}},
        {QStringLiteral("stop next"), false, {}},
        {QStringLiteral("nowhere"), false, {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(AllMatches(*content, builder.Tokens(c.Phrase), c.Reverse), c.Expected) << c.Phrase.toStdString();
}

TEST(WordTokenContent, CountsAndListsTheTokensUsed)
{
    TTestContent builder;
    auto content = builder.Add(QStringLiteral("b a b")).Add(QStringLiteral("c b a")).Build();
    const TWordTokenList tokens = builder.Tokens(QStringLiteral("a b c zz"));
    EXPECT_EQ(content->WordTokenCount(tokens[0]), 2);
    EXPECT_EQ(content->WordTokenCount(tokens[1]), 3);
    EXPECT_EQ(content->WordTokenCount(tokens[2]), 1);
    EXPECT_EQ(content->WordTokenCount(tokens[3]), 0);
    // The 42 has to be gone afterwards: the call replaces the list and does not append to it.
    TWordTokenList used{42};
    content->CopyWordTokensUsed(used, true);
    // The order b, a, c has falling counts of 3, 2 and 1.
    EXPECT_EQ(used, (TWordTokenList{tokens[1], tokens[0], tokens[2]}));
    // With false only the number of distinct tokens is checked, so no order is relied on.
    content->CopyWordTokensUsed(used, false);
    EXPECT_EQ(used.size(), 3u);
}
