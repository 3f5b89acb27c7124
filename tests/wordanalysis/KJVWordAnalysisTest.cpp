// Word trees and passage statistics over the default library's KJV.
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/wordanalysis/WordTreeTestSupport.h"
#include "wordanalysis/BibleStats.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"

#include <gtest/gtest.h>

namespace {

// Books are numbered from 1 with Genesis first, so the 39 books of the Old Testament put Matthew
// at 40 and John at 43.
constexpr int32_t John = 43;

// The child whose run starts (next to its parent) with word; null when none.
TovWordTokenTreeNode *ChildStartingWith(TovWordTokenTreeNode *node, const QString &word)
{
    // A child holds its first word as a token number, which the tree's dictionary turns back into
    // text. The comparison is exact, so callers pass capitals such as ONE.
    for (TovWordTokenTreeNode *child : node->Children())
        if (child->WordTree()->WordTokenDictionary()->value(child->FirstWordToken()) == word)
            return child;
    return nullptr;
}

std::shared_ptr<IovImmutableWordTokenTree> WindowTree(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                                      const QString &phrase, bool reverse)
{
    auto tree = NewWordTokenTree(content, phrase, reverse, Running);
    // Pruning comes before sorting, so the first child afterwards is the most frequent of those
    // kept.
    tree->Prune(0.005);
    tree->Sort(smHitCountDesc);
    return tree;
}

class KJVWordTrees : public TDefaultKJVTest
{
};

class KJVBibleStats : public TDefaultKJVTest
{
};

// Every node's raw hits are at least the sum of its children's.
bool HitsCoverChildren(IovImmutableWordTokenTree &tree)
{
    bool covered = true;
    // Once covered turns false it stays false for the rest of the walk. A parent may count more
    // than its children together, so pruned children do no harm as long as the parent keeps its
    // own count.
    tree.Enumerate([&](TovWordTokenTreeNode *node) {
        int64_t sum = 0;
        if (node->HasChildren())
            for (const TovWordTokenTreeNode *child : node->Children())
                sum += child->RealHitCount();
        covered = covered && node->RealHitCount() >= sum;
    });
    return covered;
}

} // namespace

TEST_F(KJVWordTrees, LoveInJohn)
{
    const auto content = BuildModuleWordTokenContent(*Module, false, Module->GetVRLForBookNum(John), Running);
    const auto forward = WindowTree(content, QStringLiteral("love"), false);
    TovWordTokenTreeNode *love = PhraseNode(*forward);
    ASSERT_NE(love, nullptr);
    EXPECT_EQ(forward->Caption(), QStringLiteral("LOVE"));
    EXPECT_EQ(love->HitCount(), 22);
    EXPECT_EQ(ChildStartingWith(love, QStringLiteral("ONE"))->HitCount(), 5);
    EXPECT_EQ(ChildStartingWith(love, QStringLiteral("ME"))->HitCount(), 4);
    EXPECT_EQ(ChildStartingWith(love, QStringLiteral("THEE"))->HitCount(), 3);
    // ONE with 5 hits comes before ME with 4 and THEE with 3, which checks the descending sort.
    EXPECT_EQ(love->Children().First(), ChildStartingWith(love, QStringLiteral("ONE")));
    const auto reverse = WindowTree(content, QStringLiteral("love"), true);
    EXPECT_EQ(PhraseNode(*reverse)->HitCount(), 22);
    EXPECT_EQ(ChildStartingWith(PhraseNode(*reverse), QStringLiteral("YE"))->HitCount(), 4);
    EXPECT_EQ(ChildStartingWith(PhraseNode(*reverse), QStringLiteral("I"))->HitCount(), 4);
}

TEST_F(KJVWordTrees, InTheBeginningOccursWhereThePhraseSearchFindsIt)
{
    const auto content = BuildModuleWordTokenContent(*Module, false, Module->GetFullVerseRange(), Running);
    const auto tree = NewWordTokenTree(content, QStringLiteral("in the beginning"), false, Running);
    TLXBibleSearchDataStruct search;
    search.Bible = Module;
    search.Text = QStringLiteral("in the beginning");
    const TVerseList verses = RunBibleSearch(search);
    // Two empty verse lists would agree and prove nothing, so the search has to find something
    // first.
    ASSERT_FALSE(verses.empty());
    EXPECT_EQ(PhraseNode(*tree)->RealHitCount(), CountBibleSearchMatches(search, verses, nullptr));
    // The phrase must get the same token numbers as the content, so it is converted with a copy of
    // the content's dictionary; numbers from another one could stand for other words.
    TWordTokenDictionary dictionary = *content->GetWordTokenDictionary();
    TWordTokenList tokens;
    TextToWordTokens(QStringLiteral("in the beginning"), false, tokens, dictionary, false);
    // Equal totals could still come from different verses, so the verse lists are compared as
    // well.
    EXPECT_EQ(MatchesToVerseList(FindModuleContentMatches(content, tokens, 0)), verses);
}

TEST_F(KJVWordTrees, BothTreesOfTheInTheWholeBibleKeepTheirCounts)
{
    const auto content = BuildModuleWordTokenContent(*Module, false, Module->GetFullVerseRange(), Running);
    for (const bool reverse : {false, true}) {
        const auto tree = NewWordTokenTree(content, QStringLiteral("the"), reverse, Running);
        EXPECT_GT(PhraseNode(*tree)->RealHitCount(), 60000);
        // The rule is checked on the full tree and again after pruning and sorting, in both
        // reading directions.
        EXPECT_TRUE(HitsCoverChildren(*tree)) << reverse;
        tree->Prune(0.005);
        tree->Sort(smHitCountDesc);
        EXPECT_TRUE(HitsCoverChildren(*tree)) << reverse;
    }
}

TEST_F(KJVBibleStats, TheKJVHasItsWordCountAndGodIsInGenesisOne32Times)
{
    int64_t words = 0;
    for (int32_t book = 1; book <= Module->NumberOfBooks(); ++book)
        words += Module->GetBookWordCount(book);
    EXPECT_EQ(words, 790943);
    int32_t maxVerseWords = 0, minVerseWords = 0, maxRangeWords = 0, minRangeWords = 0, totalWords = 0;
    TVerseList maxWordVerses, minWordVerses;
    TVerseRangeList maxWordRanges, minWordRanges;
    FindVerseWordCountExtremes(*Module, Module->GetFullVerseRange(), maxVerseWords, minVerseWords, maxRangeWords,
                               minRangeWords, totalWords, maxWordVerses, minWordVerses, maxWordRanges, minWordRanges);
    // The walk over the verse range must reach the same total as the sum of the book counts above.
    EXPECT_EQ(totalWords, 790943);
    EXPECT_EQ(Module->ReadableVerseRef(maxWordVerses.at(0), true, true), QStringLiteral("Esther 8:9"))
        << "the longest verse";

    TWordCounts genesisOne;
    // Verse 255 lies beyond the 31 verses of Genesis 1, so the range takes in the whole chapter.
    CountRangeWords(*Module, {{Module->GetVerseNum(1, 1, 1), Module->GetVerseNum(1, 1, 255)}}, genesisOne);
    EXPECT_EQ(genesisOne.value(QStringLiteral("god")), 32);
    // Counts are kept under lower-case words, so a capital letter in the request finds nothing.
    EXPECT_EQ(GlobalBiblesTotalWordCount.GetWordCount(*Module, QStringLiteral("God")), 0);
    EXPECT_GT(GlobalBiblesTotalWordCount.GetWordCount(*Module, QStringLiteral("god")), 3000);
}
