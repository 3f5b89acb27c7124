// Word trees: the words that follow (or precede) every occurrence of a phrase, merged into a tree of token runs.
#pragma once

#include "engine/text/ovWordTokensIntf.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TNodeListSortMethod { smHitCountDesc, smLeafCountDesc, smAddIndex, smAddIndexReverse, smWordToken, smInvalid };

class TovWordTokenTree;
class TovWordTokenTreeNode;
class IovImmutableWordTokenTree;

using TovWordTokenTreeNodeEnumProc = std::function<void(TovWordTokenTreeNode *node)>;

// The children of one node. A list owns its nodes unless it is a reference copy.
class TovWordTokenTreeNodeList
{
public:
    explicit TovWordTokenTreeNodeList(TovWordTokenTreeNode *aParentNode);
    ~TovWordTokenTreeNodeList();
    TovWordTokenTreeNodeList(const TovWordTokenTreeNodeList &) = delete;
    TovWordTokenTreeNodeList &operator=(const TovWordTokenTreeNodeList &) = delete;

    // The argument-out-of-range error outside 0..Count-1 (First and Last of an empty list too).
    TovWordTokenTreeNode *Items(int index) const;
    int Count() const { return int(FNodeList.size()); }
    TovWordTokenTreeNode *First() const { return Items(0); }
    TovWordTokenTreeNode *Last() const { return Items(Count() - 1); }
    TovWordTokenTreeNode *ParentNode() const { return FParentNode; }
    // Re-parents every node of the list.
    void SetParentNode(TovWordTokenTreeNode *value);
    bool OwnsNodes() const { return FOwnsNodes; }
    TNodeListSortMethod SortMethod() const { return FSortMethod; }
    // Sum of the nodes' HitCount.
    int32_t TotalHitCount() const;
    double ProportionOfHitsAmongSiblings(int index) const;

    // Frees owned nodes; the sort method becomes smWordToken again.
    void Clear();
    // Removes (and frees, when owned) one node.
    void Delete(int index);
    int IndexOf(const TovWordTokenTreeNode *node) const;
    bool ContainsNode(const TovWordTokenTreeNode *node) const { return IndexOf(node) >= 0; }
    bool ContainsToken(uint32_t wordToken) const;
    // Bisection on the first tokens (unsigned order): the child's index, or where it would go. Raises "List must be
    // sorted by token value." unless the list is in token order.
    bool FindByToken(uint32_t firstWordToken, int &index) const;
    // A new child at tokenPtr, inserted in token order; raises "Token already exists in list" for a known token.
    TovWordTokenTreeNode *NewNode(uint32_t aWordToken, const TovWordTokenContentTokenPtr &aTokenPtr);
    // The sort method becomes smInvalid.
    void Move(int curIndex, int newIndex);
    // Orders the nodes unless already in that order; with recursive, every child list below too. Raises "Invalid
    // sort method." for a method without order.
    void Sort(TNodeListSortMethod aMethod, bool recursive);
    // The same parent and nodes, not owned, in the same order.
    std::unique_ptr<TovWordTokenTreeNodeList> NewCopyAsReferenceList() const;
    // Removes the node at index without freeing it.
    void Extract(int index);

    std::vector<TovWordTokenTreeNode *>::const_iterator begin() const { return FNodeList.begin(); }
    std::vector<TovWordTokenTreeNode *>::const_iterator end() const { return FNodeList.end(); }

private:
    friend class TovWordTokenTreeNode;

    TNodeListSortMethod FSortMethod = smWordToken;
    TovWordTokenTreeNode *FParentNode;
    std::vector<TovWordTokenTreeNode *> FNodeList;
    bool FOwnsNodes = true;
};

// One node: a run of tokens that every occurrence through it shares, given by its first token's position in the
// content and its length. A reverse tree reads its runs backward.
class TovWordTokenTreeNode
{
public:
    TovWordTokenTreeNode(const TovWordTokenContentTokenPtr &aTokenPtr, TovWordTokenTreeNode *aParent,
                         TovWordTokenTree *aWordTree);
    TovWordTokenTreeNode(const TovWordTokenTreeNode &) = delete;
    TovWordTokenTreeNode &operator=(const TovWordTokenTreeNode &) = delete;

    const TovWordTokenContentTokenPtr &TokenPtr() const { return FTokenPtr; }
    int32_t TokenCount() const { return FTokenCount; }
    TovWordTokenTreeNode *Parent() const { return FParent; }
    int32_t AddIndex() const { return FAddIndex; }
    TovWordTokenTree *WordTree() const { return FWordTree; }
    const std::shared_ptr<IovImmutableWordTokenContent> &Content() const;
    bool Reverse() const;
    uint32_t FirstWordToken() const { return FFirstWordToken; }
    int32_t HitCount() const { return FRawHitCount - FPrunedHits; }
    int32_t RealHitCount() const { return FRawHitCount; }
    // The selection end's counts for a node on the selected path, else the node's own.
    int32_t HitCountExt() const;
    int32_t RealHitCountExt() const;
    // Created on first access.
    TovWordTokenTreeNodeList &Children();
    int ChildCount() const { return FChildren ? FChildren->Count() : 0; }
    bool HasChildren() const { return ChildCount() > 0; }
    bool IsLeaf() const { return ChildCount() == 0; }
    TovWordTokenTreeNode *SelectedChild() const { return FSelectedChild; }
    // Has a selected child or is its parent's selected child.
    bool Selected() const;
    // Ancestors: 0 for the root, 1 for the phrase node.
    int Level() const;
    // -1 for the root.
    int SiblingIndex() const;
    bool DescendantOf(const TovWordTokenTreeNode *node) const;
    int32_t LongestBranchTokenCount() const;
    TovWordTokenTreeNode *LongestBranchChildNode() const;
    // The node's own words in reading order.
    QString Caption() const;
    // The words from the phrase node down to this node, in reading order.
    QString CaptionExt() const;

    // Empties the children, zeroes the counts and drops the selected child.
    void Clear();
    // Calls callback for this node and every node below, parent before children.
    void Enumerate(const TovWordTokenTreeNodeEnumProc &callback);
    void MakeLastSelected();
    int32_t GetDescendantCount() const;
    // 1 for a leaf, else the sum over the children (1 when that is 0).
    int32_t GetLeafCount() const;
    // Leaf count of the selection's end below this node; 0 off the selected path.
    int32_t GetLeafCountSelected() const;
    // The own tokens in reading order.
    TWordTokenList GetWordTokensLogicalArray() const;
    // From the phrase node down, in the order a search in the tree's direction compares them.
    TWordTokenList GetSearchTokensFromTreeRootArray() const;
    // From the phrase node down, in reading order; a leaf gives only its word nearest the phrase with
    // limitLeafTokens.
    TWordTokenList GetWordTokensLogicalFromTreeRootArray(bool limitLeafTokens) const;

    static std::function<bool(const TovWordTokenTreeNode *, const TovWordTokenTreeNode *)>
    GetComparer(TNodeListSortMethod aSortMethod);
    // Negative when a comes first.
    static int CompareHitCountDesc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b);
    static int CompareLeafCountDesc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b);
    static int CompareAddIndex(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b);
    static int CompareWordTokenAsc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b);

private:
    friend class TovWordTokenTree;
    friend class TovWordTokenTreeNodeList;

    void GatherWordTokens(TWordTokenList &tokens, bool fromRoot, bool logical, bool limitLeaf) const;
    // Cuts the run at k tokens; the rest, with all children, becomes the only child.
    TovWordTokenTreeNode *Split(int32_t k);

    TovWordTokenContentTokenPtr FTokenPtr;
    int32_t FTokenCount = 1;
    TovWordTokenTreeNode *FParent;
    int32_t FRawHitCount = 0;
    int32_t FPrunedHits = 0;
    std::unique_ptr<TovWordTokenTreeNodeList> FChildren;
    int32_t FAddIndex;
    TovWordTokenTreeNode *FSelectedChild = nullptr;
    TovWordTokenTree *FWordTree;
    uint32_t FFirstWordToken = 0;
};

// A built tree, read-only but for its selection; shared between the build task, the viewers and the previews.
class IovImmutableWordTokenTree
{
public:
    virtual ~IovImmutableWordTokenTree() = default;

    virtual std::shared_ptr<IovImmutableWordTokenContent> Content() const = 0;
    virtual TovWordTokenTreeNode *RootNode() const = 0;
    virtual bool Reverse() const = 0;
    virtual int32_t PrunedNodeCount() const = 0;
    virtual std::shared_ptr<const TWordTokenDictionary> WordTokenDictionary() const = 0;
    // Nodes below the root, plus 1.
    virtual int32_t NodeCount() const = 0;
    virtual TovWordTokenTreeNode *LastSelectedNode() const = 0;
    virtual bool HasSelection() const = 0;
    virtual bool IsPruned() const = 0;
    // The phrase node's HitCountExt; 0 for an empty tree.
    virtual int32_t HitCountExt() const = 0;
    virtual TNodeListSortMethod SortMethod() const = 0;
    // The phrase; empty for an empty tree.
    virtual QString Caption() const = 0;
    virtual bool IsEmpty() const = 0;
    // Removes the branches that hold fewer than factor times their parent's occurrences and returns how many nodes
    // went. Raises "Selection exists." with a selection; a second call removes nothing and returns 0.
    virtual int32_t Prune(double factor) = 0;
    virtual bool NodeInTree(const TovWordTokenTreeNode *node) const = 0;
    // Selects the path to node (null clears). Raises "Node not in tree." and "Parent required for selection.".
    virtual void SetLastSelectedNode(TovWordTokenTreeNode *node) = 0;
    virtual void ClearSelection() = 0;
    // -1 without a selection.
    virtual int32_t GetSelectionHitCount() const = 0;
    // Words joined for display: no blank after an opening bracket, before punctuation or before a word starting with
    // an apostrophe. A token missing from the dictionary raises EListError "Item not found".
    virtual QString GetCaptionFromWordTokenList(const TWordTokenList &wordTokens) const = 0;
    virtual QString GetCaptionFromWordTokenArray(const TWordTokenList &wordTokens) const = 0;
    virtual QString GetSelectionCaption() const = 0;
    virtual int32_t GetLeafCount() const = 0;
    virtual int32_t GetLeafCountSelected() const = 0;
    virtual bool IsNodeInSelectedBranch(const TovWordTokenTreeNode *node) const = 0;
    virtual void Enumerate(const TovWordTokenTreeNodeEnumProc &callback) = 0;
    virtual void Sort(TNodeListSortMethod aMethod) = 0;
};

// The tree itself; made and built by NewWordTokenTree.
class TovWordTokenTree final : public IovImmutableWordTokenTree, public std::enable_shared_from_this<TovWordTokenTree>
{
public:
    explicit TovWordTokenTree(std::shared_ptr<IovImmutableWordTokenContent> aContent);
    ~TovWordTokenTree() override;

    // Finds rootWordTokens (given in tree order: reversed for a reverse tree) and merges every occurrence. Stops
    // where it is once cancelFlag is non-zero, leaving the leaves untrimmed.
    void Build(const TWordTokenList &rootWordTokens, bool aReverse, const std::atomic<int64_t> &cancelFlag);

    std::shared_ptr<IovImmutableWordTokenContent> Content() const override { return FContent; }
    TovWordTokenTreeNode *RootNode() const override { return FRootNode.get(); }
    bool Reverse() const override { return FReverse; }
    int32_t PrunedNodeCount() const override { return FPrunedNodes; }
    std::shared_ptr<const TWordTokenDictionary> WordTokenDictionary() const override;
    int32_t NodeCount() const override;
    TovWordTokenTreeNode *LastSelectedNode() const override;
    bool HasSelection() const override { return LastSelectedNode() != nullptr; }
    bool IsPruned() const override { return FPrunedNodes > 0; }
    int32_t HitCountExt() const override;
    TNodeListSortMethod SortMethod() const override;
    QString Caption() const override;
    bool IsEmpty() const override { return !FRootNode->HasChildren(); }
    int32_t Prune(double factor) override;
    bool NodeInTree(const TovWordTokenTreeNode *node) const override;
    void SetLastSelectedNode(TovWordTokenTreeNode *node) override;
    void ClearSelection() override { SetLastSelectedNode(nullptr); }
    int32_t GetSelectionHitCount() const override;
    QString GetCaptionFromWordTokenList(const TWordTokenList &wordTokens) const override;
    QString GetCaptionFromWordTokenArray(const TWordTokenList &wordTokens) const override
    {
        return GetCaptionFromWordTokenList(wordTokens);
    }
    QString GetSelectionCaption() const override;
    int32_t GetLeafCount() const override { return FRootNode->GetLeafCount(); }
    int32_t GetLeafCountSelected() const override { return FRootNode->GetLeafCountSelected(); }
    bool IsNodeInSelectedBranch(const TovWordTokenTreeNode *node) const override;
    void Enumerate(const TovWordTokenTreeNodeEnumProc &callback) override;
    void Sort(TNodeListSortMethod aMethod) override;

private:
    friend class TovWordTokenTreeNode;

    int32_t TakeAddIndex();
    TovWordTokenTreeNode *AddLeaf(TovWordTokenTreeNode *parent, const TovWordTokenContentTokenPtr &ptr, uint32_t token);
    void AddOccurrence(TovWordTokenTreeNode *phraseNode, const TovWordTokenContentTokenPtr &ptr);
    void TrimLeaves(TovWordTokenTreeNode *node);
    int32_t PruneNode(TovWordTokenTreeNode *node, double factor);

    int32_t FNextAddIndex = 0;
    std::shared_ptr<IovImmutableWordTokenContent> FContent;
    std::unique_ptr<TovWordTokenTreeNode> FRootNode;
    TovWordTokenTreeNode *FFirstNode = nullptr;
    bool FReverse = false;
    int32_t FPrunedNodes = 0;
    bool FPrunedOnce = false;
    // Tokens in the phrase node's own run, which trimming never cuts.
    int32_t FPhraseLength = 0;
};

// A built tree of the occurrences of rootWordTokens (in tree order: the caller reverses them for a reverse tree).
std::shared_ptr<IovImmutableWordTokenTree>
NewWordTokenTree(const std::shared_ptr<IovImmutableWordTokenContent> &content, const TWordTokenList &rootWordTokens,
                 bool reverse, const std::atomic<int64_t> &cancelFlag);
// The same for a phrase: upper-cased for content without case distinction, split into tokens of the content's
// dictionary (an unknown word gets a token that occurs nowhere, so the tree stays empty) and reversed for a reverse
// tree. A text without words gives an empty tree.
std::shared_ptr<IovImmutableWordTokenTree>
NewWordTokenTree(const std::shared_ptr<IovImmutableWordTokenContent> &content, const QString &text, bool reverse,
                 const std::atomic<int64_t> &cancelFlag);
