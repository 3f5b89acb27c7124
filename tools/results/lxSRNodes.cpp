// The node records of the search results tree.
#include "tools/results/lxSRNodes.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/SysUtils.h"
#include "tools/results/SearchResultTitles.h"

namespace {
// Turns node records into display text and puts guide lists in order. Module and entry captions
// are fetched first, NodeTextPieces arranges them by CaptionType and appends the counts, and
// NodeText joins the pieces. CompareGuideNodes compares those same captions, and SortGuideNodes
// applies it level by level. A long module caption is stored in the node's own Caption, so drawing
// and sorting can both write to the nodes they are given.
const QString DeletedCaption = QStringLiteral("[Deleted]");

// The node does not own its module, so IsOpenModule must accept the pointer before a title is read
// through it. A closed module falls through the remaining tests to the deleted caption.
QString ModuleLongTitle(const TVirtualTreeNodeInfo &node)
{
    if (node.BibleModule && IsOpenModule(node.BibleModule))
        return node.BibleModule->Title();
    if (node.CmtyModule && IsOpenModule(static_cast<TLXDictionaryModule *>(node.CmtyModule)))
        return node.CmtyModule->Title();
    if (node.BookModule && IsOpenModule(node.BookModule))
        return node.BookModule->Title();
    return DeletedCaption;
}

QString ModuleShortTitle(const TVirtualTreeNodeInfo &node)
{
    if (node.BibleModule && IsOpenModule(node.BibleModule))
        return node.BibleModule->ShortTitle();
    if (node.CmtyModule && IsOpenModule(static_cast<TLXDictionaryModule *>(node.CmtyModule)))
        return node.CmtyModule->ShortTitle();
    if (node.BookModule && IsOpenModule(node.BookModule))
        return node.BookModule->ShortTitle();
    return DeletedCaption;
}

// Each count brings its own leading space, because the pieces are joined without separators. With
// ParenCount 12 and three children shown, the text ends in " (12) [3]"; ShowChildCount on a leaf
// gives " [0]".
void AddCounts(std::vector<TNodeTextPiece> &pieces, const TVirtualTreeNodeInfo &node)
{
    if (node.ParenCount > 0)
        pieces.push_back({QStringLiteral(" (%1)").arg(node.ParenCount), ncChildCount});
    if (node.ShowChildCount)
        pieces.push_back({QStringLiteral(" [%1]").arg(node.ChildCount()), ncChildCount});
}

void AddEntryPieces(std::vector<TNodeTextPiece> &pieces, const TVirtualTreeNodeInfo &node, bool normalize)
{
    const QString entry = NodeEntryCaption(node, normalize);
    QString prefix;
    QString rest;
    // Only book entries are split into a gray prefix and normal text; a Bible or commentary
    // reference may begin with a number that belongs to it, and stays in one piece.
    if (node.BookModule && SplitTitleNumberPrefix(entry, prefix, rest)) {
        pieces.push_back({prefix, ncGray});
        pieces.push_back({rest, ncText});
    } else {
        pieces.push_back({entry, ncText});
    }
}

// Sorts the half-open range from..to. scratch must be at least as long as items, since merged
// nodes are parked there at their final indexes before moving back.
void MergeSort(std::vector<std::unique_ptr<TVirtualTreeNodeInfo>> &items, size_t from, size_t to,
               const TVirtualTreeNodeInfo *parent, std::vector<std::unique_ptr<TVirtualTreeNodeInfo>> &scratch)
{
    if (to - from < 2)
        return;
    // A range of 0..5 splits at 2, into 0..2 and 2..5; both halves are sorted before the merge
    // below reads them.
    const size_t middle = from + (to - from) / 2;
    MergeSort(items, from, middle, parent, scratch);
    MergeSort(items, middle, to, parent, scratch);
    size_t left = from;
    size_t right = middle;
    size_t out = from;
    // On a tie the left node goes first, which is what keeps equal nodes in their order; a plain <
    // 0 would swap them. Just one side of the conditional runs, so one index advances per step.
    while (left < middle && right < to)
        scratch[out++] = CompareGuideNodes(*items[left], *items[right], parent) <= 0 ? std::move(items[left++])
                                                                                     : std::move(items[right++]);
    while (left < middle)
        scratch[out++] = std::move(items[left++]);
    while (right < to)
        scratch[out++] = std::move(items[right++]);
    // Ownership returns to items, leaving null pointers in scratch that the next merge can
    // overwrite.
    for (size_t i = from; i < to; ++i)
        items[i] = std::move(scratch[i]);
}
} // namespace

TLXModuleRef NodeModule(const TVirtualTreeNodeInfo &node)
{
    if (node.BibleModule)
        return node.BibleModule;
    if (node.CmtyModule)
        return static_cast<TLXDictionaryModule *>(node.CmtyModule);
    if (node.BookModule)
        return node.BookModule;
    return nullptr;
}

QString NodeModuleCaption(TVirtualTreeNodeInfo &node, bool longTitle)
{
    if (!longTitle)
        return ModuleShortTitle(node);
    // An empty Caption means not yet built. Once filled it is returned as it stands, even if the
    // module closes later, so a sort builds each title once rather than at every comparison.
    if (node.Caption.isEmpty())
        node.Caption = AdjustModuleTitle(ModuleLongTitle(node));
    return node.Caption;
}

QString NodeEntryCaption(const TVirtualTreeNodeInfo &node, bool normalize)
{
    // A stored title wins over EntryNum and needs no open module, so it still shows after the book
    // is closed.
    if (!node.EntryTitle.isEmpty())
        return normalize && node.BookModule ? TitleCaption(node.EntryTitle) : node.EntryTitle;
    if (node.BibleModule && IsOpenModule(node.BibleModule))
        return node.BibleModule->ReadableVerseRef(node.EntryNum, true, DefaultOmitSingleBookChapterNumber);
    // EntryNum may be out of date after entries were removed, so it is checked against the current
    // titles; an index outside them ends at the obsolete text.
    if (node.BookModule && IsOpenModule(node.BookModule) && node.EntryNum >= 0 &&
        node.EntryNum < node.BookModule->EntryTitles().size()) {
        // EntryTitles gives a copy: the title is kept, not a reference into the freed copy.
        const QString title = node.BookModule->EntryTitles()[node.EntryNum];
        return normalize ? TitleCaption(title) : title;
    }
    // A commentary has no verse names of its own here, so ReferenceBible supplies them. The index
    // is 0-based and the verse number 1-based: EntryNum 0 asks for verse 1. A Bible node's
    // EntryNum is passed above without this shift.
    if (node.CmtyModule && IsOpenModule(static_cast<TLXDictionaryModule *>(node.CmtyModule)) && ReferenceBible)
        return ReferenceBible->ReadableVerseRef(node.EntryNum + 1, true, DefaultOmitSingleBookChapterNumber);
    return QStringLiteral("[Data Obsolete]");
}

std::vector<TNodeTextPiece> NodeTextPieces(TVirtualTreeNodeInfo &node, bool entryNormalize)
{
    std::vector<TNodeTextPiece> pieces;
    // The three caption-property types use Caption as their text, while the long-title types use
    // it as a cache that NodeModuleCaption fills.
    switch (node.CaptionType) {
    case ctShortModuleTitle:
        pieces.push_back({NodeModuleCaption(node, false), ncModule});
        break;
    case ctLongModuleTitle:
        pieces.push_back({NodeModuleCaption(node, true), ncModule});
        break;
    case ctEntryTitle:
        AddEntryPieces(pieces, node, entryNormalize);
        break;
    case ctEntryTitleModuleTitle:
        AddEntryPieces(pieces, node, entryNormalize);
        pieces.push_back({QStringLiteral(" - ") + NodeModuleCaption(node, true), ncModule});
        break;
    case ctModuleTitleEntryTitle:
        pieces.push_back({NodeModuleCaption(node, true) + QStringLiteral(" - "), ncModule});
        AddEntryPieces(pieces, node, entryNormalize);
        break;
    case ctCaptionPropertyModuleTitle:
        pieces.push_back({node.Caption, ncModule});
        break;
    case ctCaptionPropertyNormal:
    case ctCaptionPropertyEntryTitle:
        pieces.push_back({node.Caption, ncText});
        break;
    }
    AddCounts(pieces, node);
    return pieces;
}

QString NodeText(TVirtualTreeNodeInfo &node, bool entryNormalize)
{
    QString text;
    for (const TNodeTextPiece &piece : NodeTextPieces(node, entryNormalize))
        text += piece.Text;
    return text;
}

int CompareGuideNodes(TVirtualTreeNodeInfo &a, TVirtualTreeNodeInfo &b, const TVirtualTreeNodeInfo *parent)
{
    // Mixed kinds count as equal, so equality is not transitive and a standard sort, which
    // requires a strict weak ordering, could not use this comparison.
    if (a.CaptionType != b.CaptionType)
        return 0;
    switch (a.CaptionType) {
    case ctLongModuleTitle:
        return CompareText(NodeModuleCaption(a, true), NodeModuleCaption(b, true));
    case ctEntryTitleModuleTitle: {
        // Entries are reordered only inside a title group. Under a module group, or at the top
        // level, they keep the order in which they were added.
        if (!parent || parent->CaptionType != ctCaptionPropertyEntryTitle)
            return 0;
        const int byModule = CompareText(NodeModuleCaption(a, true), NodeModuleCaption(b, true));
        return byModule != 0 ? byModule : CompareText(NodeEntryCaption(a, false), NodeEntryCaption(b, false));
    }
    case ctCaptionPropertyModuleTitle:
        return CompareText(a.Caption, b.Caption);
    // Title groups land here too, so their order must already be right when the list is built.
    default:
        return 0;
    }
}

void SortGuideNodes(TVirtualTreeNodeList &list, const TVirtualTreeNodeInfo *parent)
{
    // One scratch list of null pointers serves all merges of this level; each child list gets its
    // own.
    TVirtualTreeNodeList scratch(list.size());
    MergeSort(list, 0, list.size(), parent, scratch);
    for (auto &node : list)
        if (node->ChildNodeList)
            SortGuideNodes(*node->ChildNodeList, node.get());
}

void ForEachNode(TVirtualTreeNodeList &list, const std::function<void(TVirtualTreeNodeInfo &)> &visit)
{
    for (auto &node : list) {
        // The node is visited before its children are looked at, so visit may replace the child
        // list. It must not add or remove nodes in the list being walked, which would invalidate
        // the loop's iterators.
        visit(*node);
        if (node->ChildNodeList)
            ForEachNode(*node->ChildNodeList, visit);
    }
}
