// The node records of the search results tree: what a node stands for, how it is captioned and drawn in pieces, and
// the order in which the guides sort their nodes.
#pragma once

#include "library/LXModules.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TLXBibleModule;
class TLXCommentaryModule;
class TLXDictionaryModule;
struct TBigSearchNode;

enum TTreeType { ttSearch, ttVerseGuide, ttTopicGuide };

// How a node is captioned, drawn and sorted: the first five build their text from the module and entry, the last
// three show Caption.
enum TVirtualTreeNodeInfoCaptionType {
    ctShortModuleTitle,
    ctLongModuleTitle,
    ctEntryTitle,
    ctEntryTitleModuleTitle,
    ctModuleTitleEntryTitle,
    ctCaptionPropertyNormal,
    ctCaptionPropertyEntryTitle,
    ctCaptionPropertyModuleTitle,
};

struct TVirtualTreeNodeInfo;
using TVirtualTreeNodeList = std::vector<std::unique_ptr<TVirtualTreeNodeInfo>>;

// One tree node. Modules are not owned; at most one is set.
struct TVirtualTreeNodeInfo
{
    // Group and module nodes: their text; entry nodes: the cached long module caption.
    QString Caption;
    // Children; null for leaves.
    std::unique_ptr<TVirtualTreeNodeList> ChildNodeList;
    TLXBibleModule *BibleModule = nullptr;
    TLXDictionaryModule *BookModule = nullptr;
    TLXCommentaryModule *CmtyModule = nullptr;
    // Module nodes of a search result: the store node.
    TBigSearchNode *BigSearchNode = nullptr;
    // Book entry index, or 0-based verse index of a commentary entry.
    int32_t EntryNum = 0;
    // Entries of editable books go by title: edits renumber entries.
    QString EntryTitle;
    // Open without highlighting the guide's range.
    bool NoHighlight = false;
    TVirtualTreeNodeInfoCaptionType CaptionType = ctCaptionPropertyNormal;
    bool ShowChildCount = false;
    // Above 0: shown in parentheses (a module's hits).
    int32_t ParenCount = 0;

    int ChildCount() const { return ChildNodeList ? static_cast<int>(ChildNodeList->size()) : 0; }
};

// The node's Bible, else commentary, else book.
TLXModuleRef NodeModule(const TVirtualTreeNodeInfo &node);
// longTitle: the cached Caption, else the module's long title with its article moved ("[Deleted]" when the module is
// no longer open), cached. Short: the module's short title or "[Deleted]". Main thread.
QString NodeModuleCaption(TVirtualTreeNodeInfo &node, bool longTitle);
// EntryTitle, else the entry's reference or title while its module is open, else "[Data Obsolete]"; normalize turns
// a book entry's title into its caption form. Reads modules: hold the user-module read lock.
QString NodeEntryCaption(const TVirtualTreeNodeInfo &node, bool normalize);

// The colours the pieces of a node's text are drawn in.
enum TNodeColorRole { ncText, ncGray, ncModule, ncChildCount };
struct TNodeTextPiece
{
    QString Text;
    TNodeColorRole Role = ncText;
};
// The node's text in the pieces it is drawn in, left to right; entryNormalize as NodeEntryCaption's.
std::vector<TNodeTextPiece> NodeTextPieces(TVirtualTreeNodeInfo &node, bool entryNormalize);
// The pieces joined.
QString NodeText(TVirtualTreeNodeInfo &node, bool entryNormalize);

// The guides' order of two nodes under parent (null at the top level): < 0, 0 or > 0.
int CompareGuideNodes(TVirtualTreeNodeInfo &a, TVirtualTreeNodeInfo &b, const TVirtualTreeNodeInfo *parent);
// Sorts every level of the list with CompareGuideNodes; equal nodes keep their order (a merge sort, which stays
// well defined although nodes of different kinds compare equal).
void SortGuideNodes(TVirtualTreeNodeList &list, const TVirtualTreeNodeInfo *parent = nullptr);
// Calls visit for every node of the list, depth first.
void ForEachNode(TVirtualTreeNodeList &list, const std::function<void(TVirtualTreeNodeInfo &)> &visit);
