// Word-tree layout: the caption box and the band of every shown node, text growing with the occurrences.
#include "wordanalysis/ovWordTokenTreeLayout.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <algorithm>

// --- node layout map

void TovNodeLayoutMap::Add(const TovWordTokenTreeNode *node, const TovTreeNodeLayout &layout)
{
    if (FIndex.contains(node))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    // The index stored is the size before the append, which is the position the new entry is about
    // to take. The duplicate check has to come first: inserting a known node again would redirect
    // its index and leave the old entry unreachable by lookup.
    FIndex.insert(node, int(FEntries.size()));
    FEntries.emplace_back(node, layout);
}

// Overwrites the layout in place, so the node keeps its position among the entries.
void TovNodeLayoutMap::Replace(const TovWordTokenTreeNode *node, const TovTreeNodeLayout &layout)
{
    const auto found = FIndex.constFind(node);
    if (found == FIndex.constEnd())
        throw EListError(QStringLiteral("Item not found"));
    FEntries[size_t(*found)].second = layout;
}

const TovTreeNodeLayout &TovNodeLayoutMap::Value(const TovWordTokenTreeNode *node) const
{
    const TovTreeNodeLayout *layout = Find(node);
    if (layout == nullptr)
        throw EListError(QStringLiteral("Item not found"));
    return *layout;
}

// The result points into FEntries, so use it before the map is added to or cleared. Unlike Value,
// an unknown node gives null here instead of an exception.
const TovTreeNodeLayout *TovNodeLayoutMap::Find(const TovWordTokenTreeNode *node) const
{
    const auto found = FIndex.constFind(node);
    return found == FIndex.constEnd() ? nullptr : &FEntries[size_t(*found)].second;
}

void TovNodeLayoutMap::Clear()
{
    FEntries.clear();
    FIndex.clear();
}

namespace {

// The union as the platform's rectangles form it: an empty rectangle adds nothing, an empty result is all zero.
TovRect UnionRect(const TovRect &r1, const TovRect &r2)
{
    // r1 counts even when it is empty. BuildLayout relies on this: extents {0, 0, 0, 100} joined
    // with a first box {30, 40, 80, 60} give {0, 0, 80, 100}, keeping the full height.
    TovRect result = r1;
    if (!r2.IsEmpty()) {
        result.Left = std::min(result.Left, r2.Left);
        result.Top = std::min(result.Top, r2.Top);
        result.Right = std::max(result.Right, r2.Right);
        result.Bottom = std::max(result.Bottom, r2.Bottom);
    }
    return result.IsEmpty() ? TovRect{} : result;
}

class TovWordTokenTreeLayout final : public IovWordTokenTreeLayout
{
public:
    std::shared_ptr<IovImmutableWordTokenTree> Tree() const override { return FTree; }
    const TovNodeLayoutMap &NodeLayouts() const override { return FNodeLayouts; }
    TovNodeLayoutMap &NodeLayouts() override { return FNodeLayouts; }
    int32_t HiddenBranches() const override { return FHiddenBranches; }
    TovRect Extents() const override { return FExtents; }
    const TovWordTokenTreeNode *FirstNode() const override { return FFirstNode; }
    bool RTL() const override { return FRTL; }

    void OffsetLayoutNodes(const QPoint &offset) override
    {
        for (auto &[node, layout] : FNodeLayouts.Entries()) {
            layout.Left += offset.x();
            layout.Top += offset.y();
        }
    }

    void SetTree(const std::shared_ptr<IovImmutableWordTokenTree> &value)
    {
        // This also lets a null tree through on a new layout, since FTree is still null then; the
        // check below rejects null only when it replaces a tree.
        if (value == FTree)
            return;
        Clear();
        const TovWordTokenTreeNode *root = value ? value->RootNode() : nullptr;
        // The root must be parentless and have at most one child, the phrase node, because
        // BuildLayout starts from the root's first child alone.
        if (root == nullptr || root->Parent() != nullptr || root->ChildCount() > 1)
            throw Exception(QStringLiteral("Invalid word tree."));
        FTree = value;
    }

    // Leaves FTree alone, so BuildLayout can drop the old result and lay out the same tree again.
    void Clear()
    {
        FExtents = {};
        FNodeLayouts.Clear();
        FFirstNode = nullptr;
        FTopHits = 0;
        FHeight = 0;
        FSizeHigh = 0;
        FSizeLow = 0;
        FHiddenBranches = 0;
    }

    void BuildLayout(int32_t height, int32_t sizeHigh, int32_t sizeLow, int32_t margin)
    {
        if (!FGetTextExtentFunc)
            throw Exception(QStringLiteral("GetTextExtentFunc must be assigned."));
        Clear();
        // The order of these three limits matters, as each builds on the one before: sizeLow 1,
        // sizeHigh 2 and height 0 all become 3.
        sizeLow = std::max(sizeLow, 3);
        sizeHigh = std::max(sizeHigh, sizeLow);
        height = std::max(height, sizeHigh);
        FMargin = margin;
        FExtents = {0, 0, 0, height};
        FHeight = height;
        FSizeHigh = sizeHigh;
        FSizeLow = sizeLow;
        if (!FTree || FTree->IsEmpty())
            return;
        TovWordTokenTreeNode *root = FTree->RootNode();
        TovWordTokenTreeNode *phrase = root->Children().First();
        FFirstNode = phrase;
        // Keeps rare phrases from being drawn huge: with 2 hits and a low size of 8, the high size
        // is at most 3 * 2 + 8 = 14.
        FSizeHigh = std::min(FSizeHigh, 3 * phrase->HitCount() + FSizeLow);
        FTopHits = phrase->HitCount();
        // Set only while nodes are being laid out, for Visible to read; it is reset on both the
        // normal and the exception path. Null means no selection, so every branch is a candidate.
        FBuildingSelectedNode = FTree->LastSelectedNode();
        // Branches grow right for a forward tree in left-to-right text and for a reverse tree in
        // right-to-left text, and left in the other two cases.
        FGrowRight = FTree->Reverse() == FRTL;
        const int32_t x = FGrowRight ? FMargin : -FMargin;
        try {
            LayoutNode(phrase, height - 2 * FMargin, FMargin, x);
        } catch (...) {
            FBuildingSelectedNode = nullptr;
            throw;
        }
        FBuildingSelectedNode = nullptr;
        FExtents.Right += FMargin;
    }

    bool FRTL = false;
    int32_t FMinNodeHeight = 2;
    int32_t FHorizSpacing = 30;
    TGetTextExtentFunc FGetTextExtentFunc;

private:
    // The factor p * (2 - p) rises quickly for small shares and flattens towards 1. With sizes 10
    // to 30 and half of the top hits, it is 0.75 and the text height is 25. The band caps the
    // result.
    int32_t TextHeightOf(const TovWordTokenTreeNode *node, int32_t band) const
    {
        const int32_t hits = node->HitCountExt();
        int32_t textHeight = FSizeLow;
        // A phrase node whose occurrences were all pruned away has no share of anything: it gets the smallest text.
        if (hits != 1 && FTopHits > 0) {
            const double p = std::clamp(double(hits) / double(FTopHits), 0.0, 1.0);
            textHeight = int32_t(Round(FSizeLow + (FSizeHigh - FSizeLow) * p * (2 - p)));
        }
        return std::min(textHeight, band);
    }

    bool Visible(const TovWordTokenTreeNode *child) const
    {
        return FBuildingSelectedNode == nullptr || child->Selected() || child->DescendantOf(FBuildingSelectedNode);
    }

    // The band of each child: its share of the hits, never below the minimum (all the minimum when no child kept a
    // hit after pruning).
    std::vector<int32_t> Shares(const std::vector<TovWordTokenTreeNode *> &children, int32_t band) const
    {
        int64_t totalHits = 0;
        for (const TovWordTokenTreeNode *child : children)
            totalHits += child->HitCount();
        std::vector<int32_t> shares;
        shares.reserve(children.size());
        for (const TovWordTokenTreeNode *child : children) {
            // Multiplying in 64 bits avoids overflow, and the division rounds down, so the shares
            // may add up to slightly less than the band.
            const int64_t share = totalHits > 0 ? int64_t(band) * child->HitCount() / totalHits : 0;
            shares.push_back(std::max<int32_t>(FMinNodeHeight, int32_t(share)));
        }
        return shares;
    }

    static int64_t Sum(const std::vector<int32_t> &values)
    {
        int64_t sum = 0;
        for (const int32_t value : values)
            sum += value;
        return sum;
    }

    void LayoutChildren(TovWordTokenTreeNode *node, int32_t band, int32_t top, int32_t x)
    {
        TovWordTokenTreeNodeList &children = node->Children();
        // An only child needs no division of the band, and a band no taller than the minimum has
        // no room for two.
        if (band <= FMinNodeHeight || children.Count() == 1) {
            LayoutNode(children.First(), band, top, x);
            return;
        }
        // Sorting and extracting work on this reference copy, so the tree keeps its nodes and
        // their order.
        std::unique_ptr<TovWordTokenTreeNodeList> kept = children.NewCopyAsReferenceList();
        // Runs backward so that an extraction does not shift the indexes still to be visited.
        // Branches outside the selection are not counted in FHiddenBranches.
        for (int i = kept->Count() - 1; i >= 0; --i)
            if (!Visible(kept->Items(i)))
                kept->Extract(i);
        std::vector<TovWordTokenTreeNode *> keptNodes(kept->begin(), kept->end());
        bool sorted = false;
        // Minimum heights can push the sum over the band. For hits 18, 1, 1 in a band of 20 with
        // minimum 2, the shares are 18 + 2 + 2 = 22; dropping the last child gives 18 + 2 = 20,
        // which fits. Shares are recomputed each round because the total hits shrink, and one
        // child always stays.
        while (Sum(Shares(keptNodes, band)) > band && keptNodes.size() > 1) {
            if (!sorted) {
                // Puts the child with the fewest hits last, where the loop removes it; sorting
                // once is enough.
                kept->Sort(smHitCountDesc, false);
                keptNodes.assign(kept->begin(), kept->end());
                sorted = true;
            }
            kept->Extract(kept->Count() - 1);
            keptNodes.pop_back();
            ++FHiddenBranches;
        }
        const std::vector<int32_t> shares = Shares(keptNodes, band);
        int32_t runningTop = top;
        // Walks the tree's own child order, not the hit order keptNodes may now have, so each
        // share is looked up by the child's position in keptNodes.
        for (TovWordTokenTreeNode *child : children) {
            const auto at = std::find(keptNodes.begin(), keptNodes.end(), child);
            if (at == keptNodes.end())
                continue;
            const int32_t share = shares[size_t(at - keptNodes.begin())];
            LayoutNode(child, share, runningTop, x);
            runningTop += share;
        }
    }

    // x is the edge of the box nearest the phrase: its left edge when growing right, its right
    // edge when growing left. It then moves across the width to the far edge, from which the
    // children are spaced.
    void LayoutNode(TovWordTokenTreeNode *node, int32_t band, int32_t top, int32_t x)
    {
        const int32_t textHeight = TextHeightOf(node, band);
        const QSize size = FGetTextExtentFunc(this, node->Caption(), textHeight, node);
        TovTreeNodeLayout layout;
        layout.Width = size.width();
        layout.Height = size.height();
        // Centers the text in its band: top 10, band 21 and height 8 give 10 + 10 - 4 = 16.
        layout.Top = layout.Height == band ? top : top + band / 2 - layout.Height / 2;
        if (FGrowRight) {
            layout.Left = x;
            x += layout.Width;
        } else {
            x -= layout.Width;
            layout.Left = x;
        }
        layout.BranchTop = top;
        layout.BranchHeight = band;
        if (node->HasChildren())
            LayoutChildren(node, band, top, FGrowRight ? x + FHorizSpacing : x - FHorizSpacing);
        // Added after the recursion, so children precede their parent in the entries and the
        // phrase node comes last.
        FNodeLayouts.Add(node, layout);
        FExtents =
            UnionRect(FExtents, {layout.Left, layout.Top, layout.Left + layout.Width, layout.Top + layout.Height});
    }

    TovRect FExtents;
    int32_t FMargin = 0;
    const TovWordTokenTreeNode *FBuildingSelectedNode = nullptr;
    int32_t FHiddenBranches = 0;
    TovNodeLayoutMap FNodeLayouts;
    std::shared_ptr<IovImmutableWordTokenTree> FTree;
    // The phrase node's own HitCount, the whole against which TextHeightOf measures each node.
    int32_t FTopHits = 0;
    int32_t FSizeHigh = 0;
    int32_t FSizeLow = 0;
    int32_t FHeight = 0;
    const TovWordTokenTreeNode *FFirstNode = nullptr;
    bool FGrowRight = true;
};

} // namespace

std::shared_ptr<IovWordTokenTreeLayout> NewWordTokenTreeLayout(const std::shared_ptr<IovImmutableWordTokenTree> &tree,
                                                               int32_t height, int32_t sizeHigh, int32_t sizeLow,
                                                               int32_t horizSpacing, int32_t margin,
                                                               int32_t minNodeHeight, bool rtl,
                                                               const TGetTextExtentFunc &getTextExtent)
{
    // Every option and the measuring function must be set before BuildLayout, which reads them
    // while placing nodes.
    auto layout = std::make_shared<TovWordTokenTreeLayout>();
    layout->FRTL = rtl;
    layout->SetTree(tree);
    layout->FGetTextExtentFunc = getTextExtent;
    layout->FHorizSpacing = horizSpacing;
    layout->FMinNodeHeight = minNodeHeight;
    layout->BuildLayout(height, sizeHigh, sizeLow, margin);
    return layout;
}

// Attaches the tree without laying it out, so no measuring function is needed and there are no
// node entries, even for a tree with words.
std::shared_ptr<IovWordTokenTreeLayout>
NewEmptyWordTokenTreeLayout(const std::shared_ptr<IovImmutableWordTokenTree> &tree)
{
    auto layout = std::make_shared<TovWordTokenTreeLayout>();
    layout->SetTree(tree);
    return layout;
}
