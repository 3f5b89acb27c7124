// Word trees: the words that follow (or precede) every occurrence of a phrase, merged into a tree of token runs.
#include "wordanalysis/ovWordTokenTree.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"
#include "wordanalysis/ovWordTokenContent.h"

#include <algorithm>

namespace {

// Leaves are cut to the rest of their verse, plus the next verse when that leaves fewer words than this.
constexpr int32_t ShortLeafTokens = 10;
// Upper limit for a trimmed leaf; TrimLeaves lets the phrase node exceed it.
constexpr int32_t MaxLeafTokens = 100;

// Captions put no space after one of these, and do put one before it.
bool IsOpeningBracket(QChar c)
{
    return c == u'(' || c == u'<' || c == u'[' || c == u'{';
}

// Any value but 0 asks the build to stop.
bool Cancelled(const std::atomic<int64_t> &cancelFlag)
{
    return cancelFlag.load(std::memory_order_acquire) != 0;
}

} // namespace

// --- node list

TovWordTokenTreeNodeList::TovWordTokenTreeNodeList(TovWordTokenTreeNode *aParentNode) : FParentNode(aParentNode)
{
}

TovWordTokenTreeNodeList::~TovWordTokenTreeNodeList()
{
    Clear();
}

TovWordTokenTreeNode *TovWordTokenTreeNodeList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return FNodeList[size_t(index)];
}

// Needed when a child list changes hands, as in Split: the nodes' own parent pointers must follow,
// or walks up the tree would skip the new node.
void TovWordTokenTreeNodeList::SetParentNode(TovWordTokenTreeNode *value)
{
    FParentNode = value;
    for (TovWordTokenTreeNode *node : FNodeList)
        node->FParent = value;
}

int32_t TovWordTokenTreeNodeList::TotalHitCount() const
{
    int32_t total = 0;
    for (const TovWordTokenTreeNode *node : FNodeList)
        total += node->HitCount();
    return total;
}

double TovWordTokenTreeNodeList::ProportionOfHitsAmongSiblings(int index) const
{
    const int32_t total = TotalHitCount();
    return total == 0 ? 0.0 : double(Items(index)->HitCount()) / double(total);
}

// Freeing a node frees its whole branch, as a node owns its child list. A reference list just
// forgets its pointers. An empty list counts as sorted by token, which lets NewNode fill it again.
void TovWordTokenTreeNodeList::Clear()
{
    if (FOwnsNodes)
        for (TovWordTokenTreeNode *node : FNodeList)
            delete node;
    FNodeList.clear();
    FSortMethod = smWordToken;
}

void TovWordTokenTreeNodeList::Delete(int index)
{
    TovWordTokenTreeNode *node = Items(index);
    FNodeList.erase(FNodeList.begin() + index);
    if (FOwnsNodes)
        delete node;
}

// Takes the node out without freeing it, so for an owning list the caller becomes responsible for
// it. The call to Items is there for its range check.
void TovWordTokenTreeNodeList::Extract(int index)
{
    Items(index);
    FNodeList.erase(FNodeList.begin() + index);
}

int TovWordTokenTreeNodeList::IndexOf(const TovWordTokenTreeNode *node) const
{
    const auto found = std::find(FNodeList.begin(), FNodeList.end(), node);
    return found == FNodeList.end() ? -1 : int(found - FNodeList.begin());
}

// A linear search that works in whatever order the list is, unlike FindByToken.
bool TovWordTokenTreeNodeList::ContainsToken(uint32_t wordToken) const
{
    return std::any_of(FNodeList.begin(), FNodeList.end(),
                       [wordToken](const TovWordTokenTreeNode *node) { return node->FirstWordToken() == wordToken; });
}

// Binary search, hence the demand for token order. On a miss, index is where the token would have
// to be inserted: in a list of 3, 8, 12, token 8 gives 1 and true, token 10 gives 2 and false.
bool TovWordTokenTreeNodeList::FindByToken(uint32_t firstWordToken, int &index) const
{
    if (FSortMethod != smWordToken)
        throw Exception(QStringLiteral("List must be sorted by token value."));
    const auto at = std::lower_bound(
        FNodeList.begin(), FNodeList.end(), firstWordToken,
        [](const TovWordTokenTreeNode *node, uint32_t token) { return node->FirstWordToken() < token; });
    index = int(at - FNodeList.begin());
    return at != FNodeList.end() && (*at)->FirstWordToken() == firstWordToken;
}

// Inserts at the place FindByToken reports, which keeps the list sorted and free of two children
// with the same first token. aWordToken must be the token at aTokenPtr: the position comes from
// the former, while the node reads its own first token from the latter.
TovWordTokenTreeNode *TovWordTokenTreeNodeList::NewNode(uint32_t aWordToken,
                                                        const TovWordTokenContentTokenPtr &aTokenPtr)
{
    int index = 0;
    if (FindByToken(aWordToken, index))
        throw Exception(QStringLiteral("Token already exists in list"));
    // The list stores plain pointers, so the unique_ptr holds the node until the insertion has
    // succeeded.
    auto node = std::make_unique<TovWordTokenTreeNode>(aTokenPtr, FParentNode, FParentNode->WordTree());
    FNodeList.insert(FNodeList.begin() + index, node.get());
    return node.release();
}

// newIndex is the position after the removal: moving 0 to 2 in A B C D gives B C A D. Both indexes
// are checked before the list is touched.
void TovWordTokenTreeNodeList::Move(int curIndex, int newIndex)
{
    TovWordTokenTreeNode *node = Items(curIndex);
    Items(newIndex);
    FNodeList.erase(FNodeList.begin() + curIndex);
    FNodeList.insert(FNodeList.begin() + newIndex, node);
    // The order now follows no sort method, so FindByToken and NewNode throw until the list is
    // sorted by token again.
    FSortMethod = smInvalid;
}

void TovWordTokenTreeNodeList::Sort(TNodeListSortMethod aMethod, bool recursive)
{
    if (aMethod != FSortMethod) {
        if (aMethod == smLeafCountDesc) {
            // Leaf counts walk whole branches: count each node once, not at every comparison.
            std::vector<std::pair<int32_t, TovWordTokenTreeNode *>> counted;
            counted.reserve(FNodeList.size());
            for (TovWordTokenTreeNode *node : FNodeList)
                counted.emplace_back(node->GetLeafCount(), node);
            std::sort(counted.begin(), counted.end(), [](const auto &a, const auto &b) {
                return a.first != b.first ? a.first > b.first : a.second->HitCount() > b.second->HitCount();
            });
            for (size_t i = 0; i < counted.size(); ++i)
                FNodeList[i] = counted[i].second;
        } else {
            std::sort(FNodeList.begin(), FNodeList.end(), TovWordTokenTreeNode::GetComparer(aMethod));
        }
        FSortMethod = aMethod;
    }
    // The recursion runs even when this level was already in order, since a child list may have
    // been sorted or moved on its own.
    if (!recursive)
        return;
    for (TovWordTokenTreeNode *node : FNodeList)
        if (node->HasChildren())
            node->FChildren->Sort(aMethod, true);
}

// The copy points to the same nodes without owning them, so it must not be used after they are
// freed. Sorting it without recursion leaves the original order alone; a recursive sort also
// reorders the child lists, which both share.
std::unique_ptr<TovWordTokenTreeNodeList> TovWordTokenTreeNodeList::NewCopyAsReferenceList() const
{
    auto copy = std::make_unique<TovWordTokenTreeNodeList>(FParentNode);
    copy->FOwnsNodes = false;
    copy->FNodeList = FNodeList;
    copy->FSortMethod = FSortMethod;
    return copy;
}

// --- node

TovWordTokenTreeNode::TovWordTokenTreeNode(const TovWordTokenContentTokenPtr &aTokenPtr, TovWordTokenTreeNode *aParent,
                                           TovWordTokenTree *aWordTree)
    : FTokenPtr(aTokenPtr), FParent(aParent), FAddIndex(aWordTree->TakeAddIndex()), FWordTree(aWordTree)
{
    // The root has no parent and an invalid pointer, so there is no token to read for it.
    if (aParent != nullptr)
        FFirstWordToken = aWordTree->FContent->WordTokenAtPtr(aTokenPtr);
}

const std::shared_ptr<IovImmutableWordTokenContent> &TovWordTokenTreeNode::Content() const
{
    return FWordTree->FContent;
}

bool TovWordTokenTreeNode::Reverse() const
{
    return FWordTree->Reverse();
}

// Along the selected path, the hits of the path's end stand for the whole path. With nodes of 40,
// 12 and 3 hits selected, all three report 3; a node off the path reports its own.
int32_t TovWordTokenTreeNode::HitCountExt() const
{
    if (!Selected())
        return HitCount();
    const TovWordTokenTreeNode *end = FWordTree->LastSelectedNode();
    return end != nullptr ? end->HitCount() : HitCount();
}

int32_t TovWordTokenTreeNode::RealHitCountExt() const
{
    if (!Selected())
        return RealHitCount();
    const TovWordTokenTreeNode *end = FWordTree->LastSelectedNode();
    return end != nullptr ? end->RealHitCount() : RealHitCount();
}

// Creates the list on first use, so code that just looks should test FChildren or HasChildren
// first.
TovWordTokenTreeNodeList &TovWordTokenTreeNode::Children()
{
    if (!FChildren)
        FChildren = std::make_unique<TovWordTokenTreeNodeList>(this);
    return *FChildren;
}

// The path's end has no selected child of its own and is recognized through its parent.
bool TovWordTokenTreeNode::Selected() const
{
    return FSelectedChild != nullptr || (FParent != nullptr && FParent->FSelectedChild == this);
}

// The root is level 0 and the phrase node level 1.
int TovWordTokenTreeNode::Level() const
{
    int level = 0;
    for (const TovWordTokenTreeNode *node = FParent; node != nullptr; node = node->FParent)
        ++level;
    return level;
}

int TovWordTokenTreeNode::SiblingIndex() const
{
    return FParent == nullptr ? -1 : FParent->Children().IndexOf(this);
}

// A node is not its own descendant.
bool TovWordTokenTreeNode::DescendantOf(const TovWordTokenTreeNode *node) const
{
    for (const TovWordTokenTreeNode *ancestor = FParent; ancestor != nullptr; ancestor = ancestor->FParent)
        if (ancestor == node)
            return true;
    return false;
}

// The token count of the longest leaf below this node. Tokens of the nodes on the way are not
// added: a 5-token node over leaves of 8 and 12 tokens gives 12.
int32_t TovWordTokenTreeNode::LongestBranchTokenCount() const
{
    if (IsLeaf())
        return FTokenCount;
    int32_t longest = 0;
    for (const TovWordTokenTreeNode *child : *FChildren)
        longest = std::max(longest, child->LongestBranchTokenCount());
    return longest;
}

// Equal lengths are decided by the higher hit count, and after that the earlier child stays. A
// leaf gives null.
TovWordTokenTreeNode *TovWordTokenTreeNode::LongestBranchChildNode() const
{
    TovWordTokenTreeNode *best = nullptr;
    int32_t bestLength = 0;
    if (IsLeaf())
        return best;
    for (TovWordTokenTreeNode *child : *FChildren) {
        const int32_t length = child->LongestBranchTokenCount();
        if (best == nullptr || length > bestLength || (length == bestLength && child->HitCount() > best->HitCount())) {
            best = child;
            bestLength = length;
        }
    }
    return best;
}

QString TovWordTokenTreeNode::Caption() const
{
    return FWordTree->GetCaptionFromWordTokenList(GetWordTokensLogicalArray());
}

QString TovWordTokenTreeNode::CaptionExt() const
{
    return FWordTree->GetCaptionFromWordTokenList(GetWordTokensLogicalFromTreeRootArray(false));
}

void TovWordTokenTreeNode::Clear()
{
    FChildren.reset();
    FRawHitCount = 0;
    FPrunedHits = 0;
    FTokenCount = 0;
    FSelectedChild = nullptr;
}

// Visits a node before its children. The loop is iterating over the child list, so the callback
// must not add, remove or reorder siblings of the node it is given.
void TovWordTokenTreeNode::Enumerate(const TovWordTokenTreeNodeEnumProc &callback)
{
    callback(this);
    if (FChildren)
        for (TovWordTokenTreeNode *child : *FChildren)
            child->Enumerate(callback);
}

void TovWordTokenTreeNode::MakeLastSelected()
{
    FWordTree->SetLastSelectedNode(this);
}

int32_t TovWordTokenTreeNode::GetDescendantCount() const
{
    int32_t count = 0;
    if (FChildren)
        for (const TovWordTokenTreeNode *child : *FChildren)
            count += 1 + child->GetDescendantCount();
    return count;
}

// A leaf counts itself as 1, so the result is at least 1.
int32_t TovWordTokenTreeNode::GetLeafCount() const
{
    if (IsLeaf())
        return 1;
    int32_t sum = 0;
    for (const TovWordTokenTreeNode *child : *FChildren)
        sum += child->GetLeafCount();
    return sum == 0 ? 1 : sum;
}

int32_t TovWordTokenTreeNode::GetLeafCountSelected() const
{
    if (!Selected())
        return 0;
    const TovWordTokenTreeNode *node = this;
    while (node->FSelectedChild != nullptr)
        node = node->FSelectedChild;
    return node->GetLeafCount();
}

// Collects this node's run, with fromRoot preceded by those of its ancestors. The recursion stops
// below the root, which has no token. Ancestors are called with logical false, because the
// reversal must happen once, over the complete list: a reverse tree with phrase "c" and child "b
// a" gathers c b a and then turns it into a b c. That reversal covers the whole of tokens, so
// callers pass an empty list. With limitLeaf a leaf gives just its first token.
void TovWordTokenTreeNode::GatherWordTokens(TWordTokenList &tokens, bool fromRoot, bool logical, bool limitLeaf) const
{
    if (fromRoot && FParent != nullptr && FParent->FParent != nullptr)
        FParent->GatherWordTokens(tokens, fromRoot, false, limitLeaf);
    const int32_t count = limitLeaf && IsLeaf() ? 1 : FTokenCount;
    const IovImmutableWordTokenContent &content = *FWordTree->FContent;
    TovWordTokenContentTokenPtr ptr = FTokenPtr;
    for (int32_t i = 0; i < count; ++i) {
        tokens.push_back(content.WordTokenAtPtr(ptr));
        if (i + 1 < count && !content.AdvanceTokenPtr(ptr, FWordTree->Reverse(), true))
            break;
    }
    // Collected in tree order; a reverse tree reads backward, so its reading order is the reverse.
    if (logical && FWordTree->Reverse())
        std::reverse(tokens.begin(), tokens.end());
}

TWordTokenList TovWordTokenTreeNode::GetWordTokensLogicalArray() const
{
    TWordTokenList tokens;
    GatherWordTokens(tokens, false, true, false);
    return tokens;
}

// Stays in tree order, which is the order InitSearch expects: a reverse tree needs its tokens last
// word first.
TWordTokenList TovWordTokenTreeNode::GetSearchTokensFromTreeRootArray() const
{
    TWordTokenList tokens;
    GatherWordTokens(tokens, true, false, false);
    return tokens;
}

TWordTokenList TovWordTokenTreeNode::GetWordTokensLogicalFromTreeRootArray(bool limitLeafTokens) const
{
    TWordTokenList tokens;
    GatherWordTokens(tokens, true, true, limitLeafTokens);
    return tokens;
}

// Keeps the first k tokens here and moves the rest, with the children and hit counts, into a new
// child: 7 tokens split at 3 become a node of 3 over one of 4. k must leave at least one token on
// both sides. This object remains the front part with the same first token, so pointers to it and
// its place in the parent's list stay valid.
TovWordTokenTreeNode *TovWordTokenTreeNode::Split(int32_t k)
{
    if (k < 1 || k > FTokenCount - 1)
        throw Exception(QStringLiteral("Invalid token split index."));
    const IovImmutableWordTokenContent &content = *FWordTree->FContent;
    TovWordTokenContentTokenPtr ptr = FTokenPtr;
    for (int32_t i = 0; i < k; ++i)
        if (!content.AdvanceTokenPtr(ptr, FWordTree->Reverse(), true))
            throw Exception(QStringLiteral("Invalid token pointer offset in content."));
    auto rest = std::make_unique<TovWordTokenTreeNode>(ptr, this, FWordTree);
    if (FChildren) {
        rest->FChildren = std::move(FChildren);
        rest->FChildren->SetParentNode(rest.get());
    }
    rest->FSelectedChild = FSelectedChild;
    FSelectedChild = nullptr;
    rest->FRawHitCount = FRawHitCount;
    rest->FPrunedHits = FPrunedHits;
    rest->FTokenCount = FTokenCount - k;
    FTokenCount = k;
    TovWordTokenTreeNode *result = rest.get();
    // The old list has moved to the new node, so Children makes a fresh one, and a single entry
    // needs no sorted insertion.
    Children().FNodeList.push_back(rest.release());
    return result;
}

// Turns a three-way comparison into the "less than" that std::sort wants. An order without a
// comparison, such as smInvalid, throws.
std::function<bool(const TovWordTokenTreeNode *, const TovWordTokenTreeNode *)>
TovWordTokenTreeNode::GetComparer(TNodeListSortMethod aSortMethod)
{
    int (*compare)(const TovWordTokenTreeNode *, const TovWordTokenTreeNode *) = nullptr;
    switch (aSortMethod) {
    case smHitCountDesc:
        compare = CompareHitCountDesc;
        break;
    case smLeafCountDesc:
        compare = CompareLeafCountDesc;
        break;
    case smAddIndex:
        compare = CompareAddIndex;
        break;
    case smWordToken:
        compare = CompareWordTokenAsc;
        break;
    default:
        throw Exception(QStringLiteral("Invalid sort method."));
    }
    return [compare](const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b) { return compare(a, b) < 0; };
}

// Ties fall back on the add index, which gives equal nodes a fixed order.
int TovWordTokenTreeNode::CompareHitCountDesc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b)
{
    if (a->HitCount() != b->HitCount())
        return a->HitCount() > b->HitCount() ? -1 : 1;
    return CompareAddIndex(a, b);
}

int TovWordTokenTreeNode::CompareLeafCountDesc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b)
{
    const int32_t leavesA = a->GetLeafCount();
    const int32_t leavesB = b->GetLeafCount();
    if (leavesA != leavesB)
        return leavesA > leavesB ? -1 : 1;
    if (a->HitCount() != b->HitCount())
        return a->HitCount() > b->HitCount() ? -1 : 1;
    return 0;
}

int TovWordTokenTreeNode::CompareAddIndex(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b)
{
    return a->FAddIndex < b->FAddIndex ? -1 : (a->FAddIndex > b->FAddIndex ? 1 : 0);
}

// Orders by token number, not alphabetically; FindByToken relies on this order.
int TovWordTokenTreeNode::CompareWordTokenAsc(const TovWordTokenTreeNode *a, const TovWordTokenTreeNode *b)
{
    return a->FFirstWordToken < b->FFirstWordToken ? -1 : (a->FFirstWordToken > b->FFirstWordToken ? 1 : 0);
}

// --- tree

TovWordTokenTree::TovWordTokenTree(std::shared_ptr<IovImmutableWordTokenContent> aContent)
    : FContent(std::move(aContent))
{
    // Made in the body, when the members that the node's constructor uses through TakeAddIndex are
    // initialized.
    FRootNode = std::make_unique<TovWordTokenTreeNode>(TovWordTokenContentTokenPtr::InvalidPtr(), nullptr, this);
}

TovWordTokenTree::~TovWordTokenTree() = default;

// A reverse search meets the last occurrence in the text first. Counting down gives nodes made
// later the smaller index, so sorting by it puts them in front.
int32_t TovWordTokenTree::TakeAddIndex()
{
    const int32_t index = FNextAddIndex;
    FNextAddIndex += FReverse ? -1 : 1;
    return index;
}

// The first match becomes the phrase node, later ones are merged into it, and the leaves are
// trimmed at the end. An empty content, an empty phrase or no match leaves just the root.
// Cancelling leaves what was merged so far, untrimmed.
void TovWordTokenTree::Build(const TWordTokenList &rootWordTokens, bool aReverse,
                             const std::atomic<int64_t> &cancelFlag)
{
    // Must be set before a node is made, as add indexes and the reading direction depend on it.
    FReverse = aReverse;
    FRootNode->Children().Clear();
    FFirstNode = nullptr;
    FPhraseLength = int32_t(rootWordTokens.size());
    if (FContent->GetIsEmpty() || rootWordTokens.empty())
        return;
    const std::shared_ptr<IovWordTokenContentSearch> search = FContent->InitSearch(rootWordTokens, FReverse);
    TovWordTokenContentTokenPtr ptr;
    if (!search->Match(ptr) || Cancelled(cancelFlag))
        return;
    FFirstNode = AddLeaf(FRootNode.get(), ptr, rootWordTokens.front());
    // The first leaf runs from the phrase to the next hard stop. Splitting it leaves the phrase
    // alone in the first node; if the text ends with the phrase there is nothing to split off.
    if (FPhraseLength < FFirstNode->FTokenCount)
        FFirstNode->Split(FPhraseLength);
    while (search->Match(ptr) && !Cancelled(cancelFlag))
        AddOccurrence(FFirstNode, ptr);
    // Trimming has to wait for the last occurrence, because merging compares against the untrimmed
    // runs.
    if (!Cancelled(cancelFlag))
        TrimLeaves(FFirstNode);
}

TovWordTokenTreeNode *TovWordTokenTree::AddLeaf(TovWordTokenTreeNode *parent, const TovWordTokenContentTokenPtr &ptr,
                                                uint32_t token)
{
    TovWordTokenTreeNode *leaf = parent->Children().NewNode(token, ptr);
    leaf->FRawHitCount = 1;
    TovWordTokenContentTokenPtr end = ptr;
    // The call returns steps, so 1 is added for the starting token.
    leaf->FTokenCount = FContent->AdvanceTokenPtrHardStop(end, FReverse) + 1;
    return leaf;
}

// Walks p through the new occurrence and q through the tree, with i the offset inside current,
// until they differ or the text stops. Adding "the house of David" to a node "the house of God"
// differs at i = 3: the node is split into "the house of" over "God", and "David" becomes a second
// child. The front part then has 2 hits and both children 1.
void TovWordTokenTree::AddOccurrence(TovWordTokenTreeNode *phraseNode, const TovWordTokenContentTokenPtr &ptr)
{
    const IovImmutableWordTokenContent &content = *FContent;
    if (phraseNode->FFirstWordToken != content.WordTokenAtPtr(ptr))
        throw Exception(QStringLiteral("Invalid destination node."));
    TovWordTokenContentTokenPtr p = ptr;
    TovWordTokenContentTokenPtr q = phraseNode->FTokenPtr;
    TovWordTokenTreeNode *current = phraseNode;
    int32_t i = 0;
    bool matched = true;
    bool stepped = false;
    uint32_t token = 0;
    do {
        // A hard stop or the end of the content ends this occurrence. i is raised all the same, so
        // that it equals the number of tokens matched in current.
        stepped = content.AdvanceTokenPtr(p, FReverse, false);
        ++i;
        if (!stepped)
            break;
        token = content.WordTokenAtPtr(p);
        if (i == current->FTokenCount) {
            int index = 0;
            if (current->HasChildren() && current->FChildren->FindByToken(token, index)) {
                current = current->FChildren->Items(index);
                // The child was found by its first token, so p and q already agree there and the
                // comparison resumes with the next one.
                q = current->FTokenPtr;
                i = 0;
            } else {
                matched = false;
            }
        } else {
            if (!content.AdvanceTokenPtr(q, FReverse, true))
                throw Exception(QStringLiteral("Invalid node token pointer at offset %1").arg(i));
            matched = token == content.WordTokenAtPtr(q);
        }
    } while (matched);
    // The split must come before the new leaf is added: it hands current's existing children to
    // the rest, and a leaf added earlier would go with them.
    if (i < current->FTokenCount)
        current->Split(i);
    // When the text stopped without a difference there is no leaf to add; the occurrence ends in
    // current and is counted there.
    if (!matched)
        AddLeaf(current, p, token);
    // Counts the occurrence from current up to the phrase node. The new leaf already has its own
    // hit, and a node reached by Split keeps the count from before.
    for (TovWordTokenTreeNode *node = current; node != nullptr; node = node->FParent) {
        ++node->FRawHitCount;
        if (node == phraseNode)
            break;
    }
}

// Inner nodes stay as they are, since their length marks where branches part. A leaf with 12
// tokens left in its section keeps 12; one with 4 left goes on through a following section of 20
// and keeps 24, unless a hard stop lies between them.
void TovWordTokenTree::TrimLeaves(TovWordTokenTreeNode *node)
{
    if (node->HasChildren()) {
        for (TovWordTokenTreeNode *child : *node->FChildren)
            TrimLeaves(child);
        return;
    }
    TovWordTokenContentTokenPtr ptr = node->FTokenPtr;
    int32_t count = FContent->AdvanceTokenPtrEndSection(ptr, FReverse) + 1;
    if (count < ShortLeafTokens && FContent->AdvanceTokenPtr(ptr, FReverse, false))
        count += FContent->AdvanceTokenPtrEndSection(ptr, FReverse) + 1;
    count = std::min(count, MaxLeafTokens);
    // The phrase node holds the whole phrase even when it crosses a verse end or is longer than a leaf may be.
    if (node == FFirstNode)
        count = std::max(count, FPhraseLength);
    // Trimming may shorten a leaf but not lengthen it.
    node->FTokenCount = std::min(count, node->FTokenCount);
}

// Removes rarely hit branches and returns the number of nodes removed. A selection is refused
// because its path could run through nodes that are about to be freed.
int32_t TovWordTokenTree::Prune(double factor)
{
    if (HasSelection())
        throw Exception(QStringLiteral("Selection exists."));
    // Kept children's pruned hits were already added to their parents; a second pass would add them again.
    if (FPrunedOnce)
        return 0;
    FPrunedOnce = true;
    FPrunedNodes = PruneNode(FRootNode.get(), factor);
    return FPrunedNodes;
}

// A child is dropped with its whole branch when its raw hits are below factor times those of its
// parent: under a node with 200 hits, factor 0.02 gives a threshold of 4, so 3 hits go and 4 stay.
// FPrunedHits gathers what was removed at this level and deeper.
int32_t TovWordTokenTree::PruneNode(TovWordTokenTreeNode *node, double factor)
{
    if (!node->HasChildren())
        return 0;
    const int64_t threshold = Round(double(node->FRawHitCount) * factor);
    int32_t removed = 0;
    TovWordTokenTreeNodeList &children = *node->FChildren;
    // Runs backward because Delete shifts the nodes behind i.
    for (int i = children.Count() - 1; i >= 0; --i) {
        TovWordTokenTreeNode *child = children.Items(i);
        if (child->FRawHitCount < threshold) {
            node->FPrunedHits += child->FRawHitCount;
            // Counted before Delete frees the branch.
            removed += 1 + child->GetDescendantCount();
            children.Delete(i);
        } else {
            removed += PruneNode(child, factor);
            node->FPrunedHits += child->FPrunedHits;
        }
    }
    // Without its list the node is a leaf again. The reference children is dead after the reset.
    if (children.Count() == 0)
        node->FChildren.reset();
    return removed;
}

std::shared_ptr<const TWordTokenDictionary> TovWordTokenTree::WordTokenDictionary() const
{
    return FContent->GetWordTokenDictionary();
}

// Includes the root, so a tree without a phrase node gives 1.
int32_t TovWordTokenTree::NodeCount() const
{
    return FRootNode->GetDescendantCount() + 1;
}

// The selection is a chain of FSelectedChild pointers starting at the root; its last node is the
// selected one. Null means no selection.
TovWordTokenTreeNode *TovWordTokenTree::LastSelectedNode() const
{
    TovWordTokenTreeNode *node = FRootNode->FSelectedChild;
    if (node == nullptr)
        return nullptr;
    while (node->FSelectedChild != nullptr)
        node = node->FSelectedChild;
    return node;
}

int32_t TovWordTokenTree::HitCountExt() const
{
    return IsEmpty() ? 0 : FRootNode->FChildren->First()->HitCountExt();
}

TNodeListSortMethod TovWordTokenTree::SortMethod() const
{
    return FRootNode->FChildren ? FRootNode->FChildren->SortMethod() : smWordToken;
}

QString TovWordTokenTree::Caption() const
{
    return IsEmpty() ? QString() : FRootNode->FChildren->First()->Caption();
}

// The root itself does not count as in the tree. The test follows parent pointers, so node must be
// null or still alive.
bool TovWordTokenTree::NodeInTree(const TovWordTokenTreeNode *node) const
{
    return node != nullptr && node != FRootNode.get() && node->DescendantOf(FRootNode.get());
}

// Selects the path from the root to node; null clears the selection. Both checks come first, so a
// refused node leaves the old selection in place.
void TovWordTokenTree::SetLastSelectedNode(TovWordTokenTreeNode *node)
{
    if (node == FRootNode.get())
        throw Exception(QStringLiteral("Parent required for selection."));
    if (node != nullptr && !NodeInTree(node))
        throw Exception(QStringLiteral("Node not in tree."));
    TovWordTokenTreeNode *current = LastSelectedNode();
    if (current == node)
        return;
    // The old chain is cleared up to the root, as the new path may branch off anywhere. This also
    // leaves node without a selected child when it lay on the old path, which makes it the new
    // end.
    for (TovWordTokenTreeNode *ancestor = current; ancestor != nullptr; ancestor = ancestor->FParent)
        ancestor->FSelectedChild = nullptr;
    for (TovWordTokenTreeNode *child = node; child != nullptr && child->FParent != nullptr; child = child->FParent)
        child->FParent->FSelectedChild = child;
}

// -1 tells "nothing selected" apart from a real count.
int32_t TovWordTokenTree::GetSelectionHitCount() const
{
    const TovWordTokenTreeNode *end = LastSelectedNode();
    return end == nullptr ? -1 : end->HitCount();
}

// Joins words with spaces, except after an opening bracket, before a token such as 's and before
// single punctuation marks that are not opening brackets. The tokens ( see God 's word ) become
// "(see God's word)". A token the dictionary lacks throws.
QString TovWordTokenTree::GetCaptionFromWordTokenList(const TWordTokenList &wordTokens) const
{
    if (wordTokens.empty())
        return {};
    const std::shared_ptr<const TWordTokenDictionary> dictionary = WordTokenDictionary();
    QString caption;
    QString previous;
    bool first = true;
    for (const uint32_t token : wordTokens) {
        const auto found = dictionary->constFind(token);
        if (found == dictionary->constEnd())
            throw EListError(QStringLiteral("Item not found"));
        const QString &word = *found;
        const bool attach = first || (!previous.isEmpty() && IsOpeningBracket(previous.front())) ||
                            (word.size() >= 2 && word.front() == u'\'') ||
                            (word.size() == 1 && IsTokenPunctuation(word.front()) && !IsOpeningBracket(word.front()));
        if (!attach)
            caption += u' ';
        caption += word;
        previous = word;
        first = false;
    }
    return caption;
}

QString TovWordTokenTree::GetSelectionCaption() const
{
    const TovWordTokenTreeNode *end = LastSelectedNode();
    return end == nullptr ? QString() : end->CaptionExt();
}

// With no selection every node counts as in the branch. Otherwise these are the nodes on the
// selected path and whatever lies below its end.
bool TovWordTokenTree::IsNodeInSelectedBranch(const TovWordTokenTreeNode *node) const
{
    const TovWordTokenTreeNode *end = LastSelectedNode();
    if (end == nullptr || node->FSelectedChild != nullptr)
        return true;
    if (node->FParent != nullptr && node->FParent->FSelectedChild == node)
        return true;
    return node->DescendantOf(end);
}

// Starts below the root, which stands for no words.
void TovWordTokenTree::Enumerate(const TovWordTokenTreeNodeEnumProc &callback)
{
    if (FRootNode->FChildren)
        for (TovWordTokenTreeNode *child : *FRootNode->FChildren)
            child->Enumerate(callback);
}

// After sorting by something other than the token, FindByToken throws on these lists; Build clears
// them first and so can start again.
void TovWordTokenTree::Sort(TNodeListSortMethod aMethod)
{
    FRootNode->Children().Sort(aMethod, true);
}

// The tree is returned even when cancelFlag stopped the build, so the caller has to look at the
// flag before relying on the result.
std::shared_ptr<IovImmutableWordTokenTree>
NewWordTokenTree(const std::shared_ptr<IovImmutableWordTokenContent> &content, const TWordTokenList &rootWordTokens,
                 bool reverse, const std::atomic<int64_t> &cancelFlag)
{
    auto tree = std::make_shared<TovWordTokenTree>(content);
    tree->Build(rootWordTokens, reverse, cancelFlag);
    return tree;
}

std::shared_ptr<IovImmutableWordTokenTree>
NewWordTokenTree(const std::shared_ptr<IovImmutableWordTokenContent> &content, const QString &text, bool reverse,
                 const std::atomic<int64_t> &cancelFlag)
{
    // A copy of the implicitly shared dictionary is free; the tokenizer only reads it without adding words.
    TWordTokenDictionary dictionary = *content->GetWordTokenDictionary();
    TWordTokenList tokens;
    TextToWordTokens(text, content->GetCaseSensitive(), tokens, dictionary, false);
    // A reverse search reads backward from the phrase's last word: "in the beginning" is searched
    // as beginning, the, in.
    if (reverse)
        std::reverse(tokens.begin(), tokens.end());
    return NewWordTokenTree(content, tokens, reverse, cancelFlag);
}
