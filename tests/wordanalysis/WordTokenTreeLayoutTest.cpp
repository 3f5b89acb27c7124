// Tests of the word-tree layout: text heights, band shares, hidden branches, selections and growth direction.
#include "wordanalysis/ovWordTokenTreeLayout.h"

#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Ten pixels a character, as high as asked.
QSize Measure(const IovWordTokenTreeLayout *, const QString &text, int32_t textHeight, const TovWordTokenTreeNode *)
{
    // The width does not depend on the text height, so the tests can work out horizontal positions
    // whatever size the layout chooses.
    return QSize(10 * int(text.size()), textHeight);
}

// The tests fill this by position, as in {100, 40, 10, 30, 10} for the first five fields, so a
// change in the order of the fields changes what they ask for.
struct TLayoutSizes
{
    int32_t Height = 200;
    // Upper limit of the text height; few occurrences stay well below it.
    int32_t SizeHigh = 40;
    // Text height of a node with a single hit or with no visible hits.
    int32_t SizeLow = 10;
    int32_t Spacing = 30;
    int32_t Margin = 0;
    // The smallest share of its parent's band that a child is given.
    int32_t MinNodeHeight = 2;
    bool RTL = false;
};

std::shared_ptr<IovWordTokenTreeLayout> Layout(const std::shared_ptr<IovImmutableWordTokenTree> &tree,
                                               const TLayoutSizes &sizes = {})
{
    return NewWordTokenTreeLayout(tree, sizes.Height, sizes.SizeHigh, sizes.SizeLow, sizes.Spacing, sizes.Margin,
                                  sizes.MinNodeHeight, sizes.RTL, Measure);
}

// The lookup throws for a node without a box, so a node left out by mistake ends the test and does
// not pass as a box of zeros. A test that expects a node to be hidden asks Contains instead.
const TovTreeNodeLayout &Box(const IovWordTokenTreeLayout &layout, const TovWordTokenTreeNode *node)
{
    return layout.NodeLayouts().Value(node);
}

} // namespace

TEST(WordTokenTreeLayout, AnEmptyTreeLaysOutNothing)
{
    TTestContent content;
    content.Add(QStringLiteral("a b"));
    // The height of 5 lies below the largest text of 40, and the extents have to come out at 40.
    const auto layout = Layout(BuildTree(content, QStringLiteral("zz"), false), {5, 40, 10});
    EXPECT_EQ(layout->NodeLayouts().Count(), 0);
    EXPECT_EQ(layout->FirstNode(), nullptr);
    EXPECT_EQ(layout->Extents(), (TovRect{0, 0, 0, 40})) << "at least as high as the largest text";
    // The measuring function is empty here, and that is refused as soon as the layout is created.
    EXPECT_EQ(MessageOf([&] {
                  NewWordTokenTreeLayout(BuildTree(content, QStringLiteral("a"), false), 100, 20, 10, 30, 0, 2, false,
                                         {});
              }),
              QStringLiteral("GetTextExtentFunc must be assigned."));
}

TEST(WordTokenTreeLayout, TextGrowsWithTheOccurrences)
{
    TTestContent content;
    content.Repeat(3, QStringLiteral("p a")).Add(QStringLiteral("p b"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // For the phrase, 10 + 3 * 4 = 22 stays under the 40 allowed, and 22 then takes the place of
    // the largest text for its children.
    const auto layout = Layout(tree, {200, 40, 10});
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_EQ(Box(*layout, phrase).Height, 22) << "three times the 4 hits over the smallest text caps the largest";
    // a: p = 3/4, 10 + 12 * 0.75 * 1.25 = 21.25; b: one hit, the smallest text.
    EXPECT_EQ(Box(*layout, ChildByCaption(phrase, QStringLiteral("a"))).Height, 21);
    // A single hit is a case of its own: the formula used for "a" would give 10 + 12 * 0.25 * 1.25
    // = 13.75.
    EXPECT_EQ(Box(*layout, ChildByCaption(phrase, QStringLiteral("b"))).Height, 10);
    // Two occurrences: 10 + 6.
    TTestContent two;
    two.Repeat(2, QStringLiteral("p a"));
    const auto twoTree = BuildTree(two, QStringLiteral("p"), false);
    EXPECT_EQ(Box(*Layout(twoTree, {200, 40, 10}), PhraseNode(*twoTree)).Height, 16);
}

TEST(WordTokenTreeLayout, ChildrenShareTheBandAndTheRarestGoWhenTheyDoNotFit)
{
    // Children of 50, 30, 15, 3, 1 and 1 hits in a band of 100: shares 50, 30, 15, 3, 2 and 2 make 102, so the
    // last-added child of one hit goes; the others, 99 hits, share 50, 30, 15, 3 and 2.
    TTestContent content;
    // The words are added out of the order of their hits, so the bands below show that the layout
    // keeps the order of the tree and does not rank the children itself.
    const std::vector<std::pair<int, QString>> children = {{3, QStringLiteral("d")},  {50, QStringLiteral("a")},
                                                           {1, QStringLiteral("e")},  {30, QStringLiteral("b")},
                                                           {15, QStringLiteral("c")}, {1, QStringLiteral("f")}};
    for (const auto &[hits, word] : children)
        content.Repeat(hits, QStringLiteral("p ") + word);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // Fixes the order of the children before the layout is made; the expected tops depend on it.
    tree->Sort(smAddIndex);
    const auto layout = Layout(tree, {100, 100, 10});
    EXPECT_EQ(layout->HiddenBranches(), 1);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_FALSE(layout->NodeLayouts().Contains(ChildByCaption(phrase, QStringLiteral("f"))));
    // In the tree's order: d, a, e, b, c.
    const std::vector<std::pair<QString, std::pair<int, int>>> bands = {
        {QStringLiteral("d"), {0, 3}},   {QStringLiteral("a"), {3, 50}},  {QStringLiteral("e"), {53, 2}},
        {QStringLiteral("b"), {55, 30}}, {QStringLiteral("c"), {85, 15}},
    };
    // The tops are the running sum of the heights: 0, 3, 53, 55 and 85, and the last band ends at
    // 85 + 15 = 100. By its hits "e" would get about 1 of the 100, so it is raised to the minimum
    // of 2.
    for (const auto &[word, band] : bands) {
        const TovTreeNodeLayout &box = Box(*layout, ChildByCaption(phrase, word));
        EXPECT_EQ(box.BranchTop, band.first) << word.toStdString();
        EXPECT_EQ(box.BranchHeight, band.second) << word.toStdString();
    }
    // Growing right: the children start one spacing after the phrase's box.
    EXPECT_EQ(Box(*layout, ChildByCaption(phrase, QStringLiteral("a"))).Left, Box(*layout, phrase).Width + 30);
    // Right of the spacing comes a child of one character, 10 wide; the margin is 0.
    EXPECT_EQ(layout->Extents().Right, Box(*layout, phrase).Width + 30 + 10);
}

TEST(WordTokenTreeLayout, ABandNoHigherThanTheMinimumShowsOnlyTheFirstChild)
{
    TTestContent content;
    content.Add(QStringLiteral("p a x"), true).Add(QStringLiteral("p a y"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    tree->Sort(smAddIndex);
    // Height 2, largest text 3 and a minimum of 3 for a node, so the band below "a" cannot be
    // divided between "x" and "y".
    const auto layout = Layout(tree, {2, 3, 3, 30, 0, 3});
    TovWordTokenTreeNode *a = ChildByCaption(PhraseNode(*tree), QStringLiteral("a"));
    EXPECT_TRUE(layout->NodeLayouts().Contains(ChildByCaption(a, QStringLiteral("x"))));
    EXPECT_FALSE(layout->NodeLayouts().Contains(ChildByCaption(a, QStringLiteral("y"))));
    // A child left out for this reason is not counted, unlike one that is dropped because the
    // shares do not fit.
    EXPECT_EQ(layout->HiddenBranches(), 0);
}

TEST(WordTokenTreeLayout, ASelectionCollapsesThePathAndShowsAllBelowItsEnd)
{
    TTestContent content;
    content.Repeat(2, QStringLiteral("p a x")).Add(QStringLiteral("p a y"), true).Add(QStringLiteral("p b"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    tree->Sort(smHitCountDesc);
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    TovWordTokenTreeNode *a = ChildByCaption(phrase, QStringLiteral("a"));
    a->MakeLastSelected();
    // The path is "p a", so "b" gets no box, while both children of "a" stay although neither is
    // selected.
    const auto layout = Layout(tree, {100, 40, 10});
    EXPECT_FALSE(layout->NodeLayouts().Contains(ChildByCaption(phrase, QStringLiteral("b"))));
    EXPECT_EQ(Box(*layout, a).BranchHeight, 100) << "the path takes its parent's whole band";
    EXPECT_EQ(Box(*layout, a).Height, Box(*layout, phrase).Height) << "the path is drawn at the size of its end";
    EXPECT_TRUE(layout->NodeLayouts().Contains(ChildByCaption(a, QStringLiteral("x"))));
    EXPECT_TRUE(layout->NodeLayouts().Contains(ChildByCaption(a, QStringLiteral("y"))));
    // These are p, a, x and y. The root of the tree has no box and is not counted.
    EXPECT_EQ(layout->NodeLayouts().Count(), 4);
}

TEST(WordTokenTreeLayout, AReverseTreeGrowsLeftInLeftToRightText)
{
    TTestContent content;
    content.Add(QStringLiteral("x y p"), true).Add(QStringLiteral("z p"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), true);
    const auto layout = Layout(tree, {100, 40, 10, 30, 10});
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    const TovTreeNodeLayout &phraseBox = Box(*layout, phrase);
    // The tree grows from zero into negative positions, so the right edge of the phrase lies one
    // margin, 10, to the left of zero.
    EXPECT_EQ(phraseBox.Left + phraseBox.Width, -10);
    // A child has to end before the phrase begins, so its right edge is compared and not its left
    // one.
    for (TovWordTokenTreeNode *child : phrase->Children())
        EXPECT_LT(Box(*layout, child).Left + Box(*layout, child).Width, phraseBox.Left);
    EXPECT_EQ(layout->Extents().Right, 10);
    EXPECT_LT(layout->Extents().Left, phraseBox.Left);
    // In right-to-left text the same tree grows right.
    TLayoutSizes rtl{100, 40, 10, 30, 10};
    rtl.RTL = true;
    // Now the left edge of the phrase is one margin to the right of zero.
    EXPECT_EQ(Box(*Layout(tree, rtl), phrase).Left, 10);
}

TEST(WordTokenTreeLayout, NodesWithoutVisibleHitsStillGetTheSmallestShareAndText)
{
    TTestContent content;
    // Each continuation occurs once, so there are 1000 hits in all, 500 of them through "x" and
    // 500 through "y".
    for (int i = 0; i < 500; ++i) {
        content.Add(QStringLiteral("p x v%1").arg(i), true);
        content.Add(QStringLiteral("p y v%1").arg(i), true);
    }
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // The threshold is 0.005 * 1000 = 5, so each continuation goes while "x" and "y" stay, with no
    // visible hits left.
    tree->Prune(0.005);
    const auto layout = Layout(tree, {100, 40, 10});
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    EXPECT_EQ(Box(*layout, phrase).Height, 10);
    // The visible hits of the parent are zero and give no proportion to share by, so each child
    // falls back to the minimum height.
    for (TovWordTokenTreeNode *child : phrase->Children())
        EXPECT_EQ(Box(*layout, child).BranchHeight, 2);
}

TEST(WordTokenTreeLayout, OffsetsMoveTheBoxesOnly)
{
    TTestContent content;
    content.Add(QStringLiteral("p a"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    const auto layout = Layout(tree);
    // A copy, not a reference, because the offset changes the boxes in place.
    const TovTreeNodeLayout before = Box(*layout, PhraseNode(*tree));
    layout->OffsetLayoutNodes(QPoint(5, -3));
    const TovTreeNodeLayout &after = Box(*layout, PhraseNode(*tree));
    EXPECT_EQ(after.Left, before.Left + 5);
    EXPECT_EQ(after.Top, before.Top - 3);
    // The band keeps its place; only the box within it moves.
    EXPECT_EQ(after.BranchTop, before.BranchTop);
    // The middle is worked out from the moved top, so it follows the offset.
    EXPECT_DOUBLE_EQ(after.MiddleY(), after.Top + after.Height / 2.0);
    // The root is not laid out, and looking up a node without a box throws.
    EXPECT_THROW(layout->NodeLayouts().Value(tree->RootNode()), EListError);
}
