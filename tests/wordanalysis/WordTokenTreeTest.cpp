// Tests of word trees: building, splitting, trimming, pruning, sorting, selection and captions.
#include "wordanalysis/ovWordTokenTree.h"

#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A text of count words w1 w2 ...
QString Words(int count, const QString &stem = QStringLiteral("w"))
{
    // Words(3) gives "w1 w2 w3". No word occurs twice, so such a text never makes a phrase or a
    // run repeat by chance; a count of 0 gives an empty text.
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words.append(stem + QString::number(i));
    return words.join(u' ');
}

// Words in the first child of the phrase node, which is the whole continuation when the phrase
// occurs once. The -1 stands for a phrase node without children and cannot be mistaken for a
// count.
int32_t LeafTokens(const IovImmutableWordTokenTree &tree)
{
    TovWordTokenTreeNode *phrase = PhraseNode(tree);
    return phrase->HasChildren() ? phrase->Children().First()->TokenCount() : -1;
}

} // namespace

TEST(WordTokenTree, APhraseThatDoesNotOccurGivesAnEmptyTree)
{
    TTestContent content;
    content.Add(QStringLiteral("a b c"));
    const QString hebrew = QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA");
    // An unknown word, an empty phrase, blanks, punctuation alone, another script and a very long
    // word all have to end in the same empty tree, without an exception.
    for (const QString &phrase :
         {QStringLiteral("zz"), QString(), QStringLiteral("   "), QString(1000, u'!'), hebrew, QString(1000, u'a')}) {
        const auto tree = BuildTree(content, phrase, false);
        EXPECT_TRUE(tree->IsEmpty());
        EXPECT_EQ(tree->Caption(), QString());
        EXPECT_EQ(tree->HitCountExt(), 0);
        // The root remains in an empty tree. It is its only node and, having no children, its only
        // leaf.
        EXPECT_EQ(tree->GetLeafCount(), 1);
        EXPECT_EQ(tree->NodeCount(), 1);
    }
}

TEST(WordTokenTree, LeavesAreTrimmedToTheirVerseAndAShortNextOne)
{
    struct TCase
    {
        const char *Name;
        // Text of each verse and whether it ends hard.
        std::vector<std::pair<QString, bool>> Sections;
        // Expected words in the leaf, without the phrase itself.
        int32_t Leaf;
    };
    // A leaf runs to the end of its verse. A rest of 3 words is too short and takes in the next
    // verse, 3 + 8 = 11, unless a hard stop lies between; a rest of 10 stays alone. The limit of
    // 100 comes last: 1 + 120 words are cut to 100.
    const std::vector<TCase> cases = {
        {"the rest of the verse", {{QStringLiteral("p ") + Words(12), true}}, 12},
        {"a short rest takes in the next verse", {{QStringLiteral("p a b c"), false}, {Words(8), true}}, 11},
        {"but not across the book's end", {{QStringLiteral("p a b c"), true}, {Words(8), true}}, 3},
        {"ten words are enough", {{QStringLiteral("p ") + Words(10), false}, {Words(8), true}}, 10},
        {"never more than 100", {{QStringLiteral("p ") + Words(150), true}}, 100},
        {"not even with the next verse", {{QStringLiteral("p a"), false}, {Words(120), true}}, 100},
    };
    for (const TCase &c : cases) {
        TTestContent content;
        for (const auto &[text, hardStop] : c.Sections)
            content.Add(text, hardStop);
        const auto tree = BuildTree(content, QStringLiteral("p"), false);
        EXPECT_EQ(PhraseNode(*tree)->HitCount(), 1) << c.Name;
        // The words taken from the next verse go into the leaf; the phrase node keeps its single
        // word.
        EXPECT_EQ(PhraseNode(*tree)->TokenCount(), 1) << c.Name;
        EXPECT_EQ(LeafTokens(*tree), c.Leaf) << c.Name;
    }
}

TEST(WordTokenTree, ThePhraseNodeIsNeverTrimmedBelowThePhrase)
{
    // The only occurrence crosses two verse ends and ends at the passage's end, so the phrase node is a leaf whose
    // verse holds only its first word.
    TTestContent across;
    across.Add(QStringLiteral("x a")).Add(QStringLiteral("b")).Add(QStringLiteral("c"), true);
    const auto tree = BuildTree(across, QStringLiteral("a b c"), false);
    // Trimming to the verse of the first word would leave only "a", so the length of the phrase
    // has to be the lower limit.
    EXPECT_EQ(PhraseNode(*tree)->TokenCount(), 3);
    EXPECT_EQ(tree->Caption(), QStringLiteral("a b c"));
    // A phrase of more words than a leaf may have.
    TTestContent longPhrase;
    longPhrase.Add(Words(120), true);
    const auto longTree = BuildTree(longPhrase, Words(120), false);
    // The limit of 100 words applies to continuations, not to the phrase.
    EXPECT_EQ(PhraseNode(*longTree)->TokenCount(), 120);
    // The same occurrence read towards the start of the text, where "x" is what continues it.
    const auto reverseTree = BuildTree(across, QStringLiteral("a b c"), true);
    EXPECT_EQ(reverseTree->Caption(), QStringLiteral("a b c"));
    EXPECT_EQ(ChildSummary(PhraseNode(*reverseTree)), QStringList{QStringLiteral("x (1)")});
}

TEST(WordTokenTree, OccurrencesShareRunsAndSplitWhereTheyPart)
{
    TTestContent content;
    content.Add(QStringLiteral("p q r s t"), true).Add(QStringLiteral("p q r u v"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_EQ(phrase->HitCount(), 2);
    // Both occurrences go on with "q r", so they share one node, and the branches begin at the
    // first word that differs.
    ASSERT_EQ(phrase->ChildCount(), 1);
    TovWordTokenTreeNode *shared = phrase->Children().First();
    EXPECT_EQ(shared->Caption(), QStringLiteral("q r"));
    EXPECT_EQ(shared->HitCount(), 2);
    ASSERT_EQ(shared->ChildCount(), 2);
    // Until sorted the leaves lie in token order.
    const TWordTokenList tokens = content.Tokens(QStringLiteral("s u"));
    // The order of the leaves follows the token values, which the dictionary hands out, so the
    // test asks for them and does not assume them.
    const bool sOrder = tokens[0] < tokens[1];
    EXPECT_EQ(shared->Children().Items(sOrder ? 0 : 1)->Caption(), QStringLiteral("s t"));
    EXPECT_EQ(shared->Children().Items(sOrder ? 1 : 0)->Caption(), QStringLiteral("u v"));
    EXPECT_EQ(shared->Children().SortMethod(), smWordToken);
    // From here on the order is that of the text, and a lookup by token is no longer possible.
    tree->Sort(smAddIndex);
    EXPECT_EQ(ChildSummary(shared), (QStringList{QStringLiteral("s t (1)"), QStringLiteral("u v (1)")}));
    // The root, the phrase, "q r" and the two leaves.
    EXPECT_EQ(tree->NodeCount(), 5);
    EXPECT_EQ(tree->GetLeafCount(), 2);
    EXPECT_EQ(phrase->LongestBranchTokenCount(), 2);
    EXPECT_EQ(phrase->LongestBranchChildNode(), shared);
}

TEST(WordTokenTree, AnOccurrenceEndingEarlySplitsTheNodeItEndsIn)
{
    // The second occurrence meets the passage's end after "q r", one word before the end of the first one's run.
    TTestContent content;
    content.Add(QStringLiteral("p q r s"), true).Add(QStringLiteral("p q r"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // The first occurrence made one run, "q r s". The second ends after "r", so the run has to be
    // cut there, as otherwise "s" would count a hit it does not have.
    TovWordTokenTreeNode *shared = PhraseNode(*tree)->Children().First();
    EXPECT_EQ(shared->Caption(), QStringLiteral("q r"));
    EXPECT_EQ(shared->RealHitCount(), 2);
    // The node has two hits but a single child with one hit. The other hit ends in the node
    // itself, so the hits of the children need not add up to those of their parent.
    EXPECT_EQ(ChildSummary(shared), QStringList{QStringLiteral("s (1)")});
}

TEST(WordTokenTree, NodesAreNumberedInTheOrderTheTextShowsThem)
{
    TTestContent content;
    content.Add(QStringLiteral("a p b"), true).Add(QStringLiteral("c p d"), true);
    const auto forward = BuildTree(content, QStringLiteral("p"), false);
    const auto reverse = BuildTree(content, QStringLiteral("p"), true);
    EXPECT_EQ(PhraseNode(*forward)->AddIndex(), 1);
    EXPECT_EQ(PhraseNode(*reverse)->AddIndex(), 1);
    // Sorting by this number has to give the order of the text in both trees, although the reverse
    // one meets "c" before "a".
    forward->Sort(smAddIndex);
    reverse->Sort(smAddIndex);
    EXPECT_EQ(ChildSummary(PhraseNode(*forward)), (QStringList{QStringLiteral("b (1)"), QStringLiteral("d (1)")}));
    // A reverse tree meets the text from its end, so first appearance is the lowest (most negative) number last.
    EXPECT_EQ(ChildSummary(PhraseNode(*reverse)), (QStringList{QStringLiteral("a (1)"), QStringLiteral("c (1)")}));
    // The phrase node holds 1 in both trees, so a number below it shows that the reverse tree
    // counts downwards.
    EXPECT_LT(ChildByCaption(PhraseNode(*reverse), QStringLiteral("a"))->AddIndex(), 1);
}

TEST(WordTokenTree, PruningThresholdsRoundHalvesToEven)
{
    struct TCase
    {
        // Occurrences of "p a". One "p b" comes on top, so the phrase has one hit more than this.
        int Common;
        // Nodes removed. Since "b" has a single hit, this is also the number of hits that
        // disappear.
        int32_t Pruned;
    };
    // With factor 0.005: 300 hits give a threshold of 2 (1.5), 100 of 0 (0.5), 500 of 2 (2.5).
    for (const TCase &c : {TCase{299, 1}, TCase{99, 0}, TCase{499, 1}}) {
        TTestContent content;
        content.Repeat(c.Common, QStringLiteral("p a")).Add(QStringLiteral("p b"), true);
        const auto tree = BuildTree(content, QStringLiteral("p"), false);
        TovWordTokenTreeNode *phrase = PhraseNode(*tree);
        // The single hit of "b" lies below a threshold of 2, so the node goes, while a threshold
        // of 0 removes nothing. The result counts the nodes removed by this run alone.
        EXPECT_EQ(tree->Prune(0.005), c.Pruned) << c.Common + 1;
        EXPECT_EQ(tree->PrunedNodeCount(), c.Pruned);
        EXPECT_EQ(tree->IsPruned(), c.Pruned > 0);
        // The real count keeps the pruned hits, and the shown count loses them. Code that needs
        // the number of occurrences in the text has to take the real one.
        EXPECT_EQ(phrase->RealHitCount(), c.Common + 1);
        EXPECT_EQ(phrase->HitCount(), c.Common + 1 - c.Pruned);
        EXPECT_EQ(phrase->ChildCount(), 2 - c.Pruned);
        // A second run removes nothing and counts nothing twice.
        EXPECT_EQ(tree->Prune(0.005), 0);
        EXPECT_EQ(phrase->HitCount(), c.Common + 1 - c.Pruned);
        // The tree keeps the total over its runs, so the second run leaves it unchanged.
        EXPECT_EQ(tree->PrunedNodeCount(), c.Pruned);
    }
}

TEST(WordTokenTree, PrunedHitsCountUpThroughKeptNodes)
{
    // p: 1000 hits; x: 500 (kept), each of its 500 continuations once (all pruned); y: 500 alike.
    TTestContent content;
    for (int i = 0; i < 500; ++i) {
        content.Add(QStringLiteral("p x v%1").arg(i), true);
        content.Add(QStringLiteral("p y v%1").arg(i), true);
    }
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // With a threshold of 5, all 1000 continuations of one hit go, 500 below each of the two kept
    // nodes.
    EXPECT_EQ(tree->Prune(0.005), 1000);
    tree->Sort(smAddIndex);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    // The hits lost below "x" and "y" are taken off at every level above as well: 500 - 500 = 0
    // for each of them and 1000 - 1000 = 0 for the phrase.
    EXPECT_EQ(phrase->HitCount(), 0);
    EXPECT_EQ(phrase->RealHitCount(), 1000);
    // Both nodes stay in the tree with a shown count of zero, so code that divides by a hit count
    // has to expect that.
    EXPECT_EQ(ChildSummary(phrase), (QStringList{QStringLiteral("x (0)"), QStringLiteral("y (0)")}));
    EXPECT_TRUE(phrase->Children().First()->IsLeaf());
}

TEST(WordTokenTree, SortingOrdersEveryLevel)
{
    // "a" and "x" share one node because nothing parts them, while "b" goes on in two ways and
    // therefore has children.
    TTestContent content;
    content.Add(QStringLiteral("p a x"), true)
        .Repeat(3, QStringLiteral("p b y"))
        .Repeat(2, QStringLiteral("p b z"))
        .Repeat(2, QStringLiteral("p c"));
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    tree->Sort(smHitCountDesc);
    EXPECT_EQ(tree->SortMethod(), smHitCountDesc);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_EQ(ChildSummary(phrase),
              (QStringList{QStringLiteral("b (5)"), QStringLiteral("c (2)"), QStringLiteral("a x (1)")}));
    // The sort goes down the whole tree, not just to the children of the phrase.
    EXPECT_EQ(ChildSummary(ChildByCaption(phrase, QStringLiteral("b"))),
              (QStringList{QStringLiteral("y (3)"), QStringLiteral("z (2)")}));
    // "b" has two leaves, the others one each. Between those two, "c" with its two hits comes
    // before "a x" with one.
    tree->Sort(smLeafCountDesc);
    EXPECT_EQ(ChildSummary(phrase),
              (QStringList{QStringLiteral("b (5)"), QStringLiteral("c (2)"), QStringLiteral("a x (1)")}));
    // The reverse order exists as a value but is refused for a whole tree.
    EXPECT_EQ(MessageOf([&] { tree->Sort(smAddIndexReverse); }), QStringLiteral("Invalid sort method."));
    int index = 0;
    // The lookup relies on token order, which the sort above has replaced.
    EXPECT_EQ(MessageOf([&] { phrase->Children().FindByToken(1, index); }),
              QStringLiteral("List must be sorted by token value."));
    // "b" is at index 0 and has 5 of the 5 + 2 + 1 hits.
    EXPECT_DOUBLE_EQ(phrase->Children().ProportionOfHitsAmongSiblings(0), 5.0 / 8.0);
}

TEST(WordTokenTree, TheSelectionIsOnePathFromThePhraseNode)
{
    TTestContent content;
    content.Repeat(2, QStringLiteral("p b y")).Add(QStringLiteral("p b z"), true).Add(QStringLiteral("p c"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    tree->Sort(smHitCountDesc);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    TovWordTokenTreeNode *b = ChildByCaption(phrase, QStringLiteral("b"));
    TovWordTokenTreeNode *y = ChildByCaption(b, QStringLiteral("y"));
    TovWordTokenTreeNode *c = ChildByCaption(phrase, QStringLiteral("c"));
    EXPECT_FALSE(tree->HasSelection());
    // A count of -1 tells "nothing selected" from a selection without visible hits.
    EXPECT_EQ(tree->GetSelectionHitCount(), -1);
    // As long as nothing is selected, a node counts as part of the selected branch, so a caller
    // need not ask for a selection first.
    EXPECT_TRUE(tree->IsNodeInSelectedBranch(c));
    b->MakeLastSelected();
    EXPECT_EQ(tree->LastSelectedNode(), b);
    EXPECT_EQ(tree->GetSelectionHitCount(), 3);
    EXPECT_EQ(tree->GetSelectionCaption(), QStringLiteral("p b"));
    EXPECT_EQ(phrase->HitCountExt(), 3) << "the path shows the selection's count";
    EXPECT_EQ(c->HitCountExt(), 1);
    // Selecting "b" also marks the nodes above it, up to the phrase.
    EXPECT_TRUE(phrase->Selected());
    // The branch covers what lies below the last selected node too, though "y" itself is not
    // selected.
    EXPECT_TRUE(tree->IsNodeInSelectedBranch(y));
    EXPECT_FALSE(tree->IsNodeInSelectedBranch(c));
    EXPECT_EQ(tree->GetLeafCountSelected(), 2);
    // Pruning is refused while a selection exists, so callers have to prune first or clear the
    // selection.
    EXPECT_EQ(MessageOf([&] { tree->Prune(0.5); }), QStringLiteral("Selection exists."));
    y->MakeLastSelected();
    EXPECT_EQ(tree->GetSelectionCaption(), QStringLiteral("p b y"));
    EXPECT_EQ(y->CaptionExt(), QStringLiteral("p b y"));
    // The new path parts from the old one at the phrase, so "b" and what hung on it have to be
    // released.
    tree->SetLastSelectedNode(c);
    EXPECT_EQ(b->SelectedChild(), nullptr) << "the old path is cleared";
    EXPECT_FALSE(b->Selected());
    tree->ClearSelection();
    EXPECT_FALSE(phrase->Selected());
    // A second tree of the same text has equal captions but other nodes; what counts is the tree a
    // node belongs to.
    const auto other = BuildTree(content, QStringLiteral("p"), false);
    EXPECT_EQ(MessageOf([&] { tree->SetLastSelectedNode(PhraseNode(*other)); }), QStringLiteral("Node not in tree."));
    // The path starts at the phrase node, so the root above it cannot be selected.
    EXPECT_EQ(MessageOf([&] { tree->SetLastSelectedNode(tree->RootNode()); }),
              QStringLiteral("Parent required for selection."));
    // The two refused calls have left the selection empty, as it was before them.
    EXPECT_FALSE(tree->HasSelection());
}

TEST(WordTokenTree, AReverseTreeReadsItsCaptionsInReadingOrder)
{
    TTestContent content;
    content.Add(QStringLiteral("x y in the beginning"), true).Add(QStringLiteral("z in the beginning"), true);
    const auto tree = BuildTree(content, QStringLiteral("in the beginning"), true);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_EQ(tree->Caption(), QStringLiteral("in the beginning"));
    EXPECT_EQ(phrase->HitCount(), 2);
    // The node was built backwards from the phrase, "y" first and then "x", yet its caption reads
    // "x y".
    TovWordTokenTreeNode *xy = ChildByCaption(phrase, QStringLiteral("x y"));
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->CaptionExt(), QStringLiteral("x y in the beginning"));
    // With true only the word next to the phrase is taken from the node itself, so "x" is missing.
    EXPECT_EQ(content.Words(xy->GetWordTokensLogicalFromTreeRootArray(true)), QStringLiteral("y in the beginning"));
    // From the last word of the phrase backwards, which is the order a backward search expects its
    // tokens in.
    EXPECT_EQ(content.Words(xy->GetSearchTokensFromTreeRootArray()), QStringLiteral("beginning the in y x"));
}

TEST(WordTokenTree, CaptionsJoinPunctuationAndBracketsWithoutBlanks)
{
    TTestContent content;
    // Holds opening and closing brackets, a comma, an apostrophe inside a word and one standing
    // alone between blanks.
    content.Add(QStringLiteral("p said (to him), David's son. {was} ' x"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // Opening brackets join the word after them, closing ones and punctuation the word before. The
    // lone apostrophe therefore moves up to "{was}", though the text had a blank there.
    EXPECT_EQ(PhraseNode(*tree)->Children().First()->Caption(), QStringLiteral("said (to him), David's son. {was}' x"));
    // A token without an entry in the dictionary throws, while an empty list gives an empty
    // caption.
    EXPECT_THROW(tree->GetCaptionFromWordTokenList({12345}), EListError);
    EXPECT_EQ(tree->GetCaptionFromWordTokenList({}), QString());
}

TEST(WordTokenTree, ACancelledBuildStopsWhereItIs)
{
    TTestContent content;
    content.Repeat(5, QStringLiteral("p a b c"));
    const std::atomic<int64_t> cancelled{1};
    // Created directly and not through BuildTree, because the counter that cancels the build has
    // to be passed in.
    const auto tree = NewWordTokenTree(content.Build(), QStringLiteral("p"), false, cancelled);
    // The phrase occurs five times, so only the cancelling can leave the tree empty. The call
    // still returns a tree that can be asked.
    EXPECT_TRUE(tree->IsEmpty());
}
