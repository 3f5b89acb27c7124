// Word-tree layout: the caption box and the band of every shown node, text growing with the occurrences.
#pragma once

#include "wordanalysis/ovWordTokenTree.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A rectangle as the layout counts it: Right and Bottom lie just outside.
struct TovRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    friend bool operator==(const TovRect &, const TovRect &) = default;
};

// The layout of one node.
struct TovTreeNodeLayout
{
    // The caption's box.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // The band given to the node: its caption is centred in it and its children share it.
    int32_t BranchTop = 0;
    int32_t BranchHeight = 0;

    QRect Rect() const { return QRect(Left, Top, Width, Height); }
    // Where the links attach.
    double MiddleY() const { return Top + Height / 2.0; }
    friend bool operator==(const TovTreeNodeLayout &, const TovTreeNodeLayout &) = default;
};

// Node to layout, listed in the order the nodes were added.
class TovNodeLayoutMap
{
public:
    using TEntry = std::pair<const TovWordTokenTreeNode *, TovTreeNodeLayout>;

    // Raises EListError "Duplicates not allowed" for a node already there.
    void Add(const TovWordTokenTreeNode *node, const TovTreeNodeLayout &layout);
    // Replaces the layout of a node already there; raises EListError "Item not found" otherwise.
    void Replace(const TovWordTokenTreeNode *node, const TovTreeNodeLayout &layout);
    // Raises EListError "Item not found".
    const TovTreeNodeLayout &Value(const TovWordTokenTreeNode *node) const;
    // Null when the node has no layout.
    const TovTreeNodeLayout *Find(const TovWordTokenTreeNode *node) const;
    bool Contains(const TovWordTokenTreeNode *node) const { return FIndex.contains(node); }
    int Count() const { return int(FEntries.size()); }
    void Clear();
    std::vector<TEntry>::const_iterator begin() const { return FEntries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return FEntries.end(); }
    // For moving every box at once.
    std::vector<TEntry> &Entries() { return FEntries; }

private:
    std::vector<TEntry> FEntries;
    QHash<const TovWordTokenTreeNode *, int> FIndex;
};

class IovWordTokenTreeLayout;

// Measures a caption drawn textHeight pixels high (the whole character cell); the node is the one being measured.
using TGetTextExtentFunc = std::function<QSize(const IovWordTokenTreeLayout *sender, const QString &text,
                                               int32_t textHeight, const TovWordTokenTreeNode *node)>;

// A laid-out tree, read-only once built; it holds its tree alive.
class IovWordTokenTreeLayout
{
public:
    virtual ~IovWordTokenTreeLayout() = default;

    virtual std::shared_ptr<IovImmutableWordTokenTree> Tree() const = 0;
    virtual const TovNodeLayoutMap &NodeLayouts() const = 0;
    // Only for a layout that no other thread reads (the animation's own).
    virtual TovNodeLayoutMap &NodeLayouts() = 0;
    // Children left out for lack of room.
    virtual int32_t HiddenBranches() const = 0;
    // The union of the caption boxes with the band height, widened by the margin on the right.
    virtual TovRect Extents() const = 0;
    // The phrase node; null when nothing is laid out.
    virtual const TovWordTokenTreeNode *FirstNode() const = 0;
    virtual bool RTL() const = 0;
    // Moves every caption box; bands and extents stay.
    virtual void OffsetLayoutNodes(const QPoint &offset) = 0;
};

// Lays tree out in a band height high: the phrase node's text sizeHigh pixels at most (and no more than three times
// its occurrences over sizeLow), a single occurrence sizeLow, children sharing their parent's band by their hits
// (at least minNodeHeight each, the rarest left out while they do not fit). A forward tree grows right and a reverse
// one left (the other way round in right-to-left text). Raises "GetTextExtentFunc must be assigned." without
// getTextExtent and "Invalid word tree." for a tree whose root has more than one child.
std::shared_ptr<IovWordTokenTreeLayout> NewWordTokenTreeLayout(const std::shared_ptr<IovImmutableWordTokenTree> &tree,
                                                               int32_t height, int32_t sizeHigh, int32_t sizeLow,
                                                               int32_t horizSpacing, int32_t margin,
                                                               int32_t minNodeHeight, bool rtl,
                                                               const TGetTextExtentFunc &getTextExtent);
// A layout of tree with nothing laid out.
std::shared_ptr<IovWordTokenTreeLayout>
NewEmptyWordTokenTreeLayout(const std::shared_ptr<IovImmutableWordTokenTree> &tree);
