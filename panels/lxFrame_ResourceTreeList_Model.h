// The module tree's own model: kind and module nodes with their check boxes, enabled and hidden flags and sort order,
// and the pure rules of the tree (hiding, title adjustment, match spans, count label).
#pragma once

#include "library/LXModules.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TLXReferenceSet;
class TLXReferenceSetCollection;

// A filter by property that works beside the text filter.
enum TResourceSuperFilter {
    sfAll,
    sfOnlyEditable,
    sfExcludedFromSets,
    sfOnlyTabsVisible,
    sfInOriginalSet,
    sfNotInOriginalSet
};

// The kinds, in the order of their nodes.
enum TResourceTreeKind { rtkBibles, rtkBooks, rtkCommentaries };

// A module object or one of the module lists (BibleModules, BookModules, CommentaryModules): what the operations
// that take either address a node by.
class TResourceTreeItem
{
public:
    TResourceTreeItem(TLXModuleRef module) : FKey(module.Object()) {}
    TResourceTreeItem(TLXBibleModule *bible) : FKey(TLXModuleRef(bible).Object()) {}
    TResourceTreeItem(TLXDictionaryModule *library) : FKey(TLXModuleRef(library).Object()) {}
    TResourceTreeItem(const TLXBibleModuleArray *list) : FKey(list) {}
    TResourceTreeItem(const TLXDictionaryModuleArray *list) : FKey(list) {}
    TResourceTreeItem(const TLXCommentaryModuleArray *list) : FKey(list) {}
    const void *Key() const { return FKey; }

private:
    const void *FKey;
};

// A node: a kind node holds its module list, a module node its module.
struct TResourceNode
{
    TResourceNode *Parent = nullptr;
    bool IsKind = false;
    TResourceTreeKind Kind = rtkBibles;
    // The module object or the module list: the key of the frame's node map.
    const void *Key = nullptr;
    TLXModuleRef Module;
    // In display order (sorted).
    std::vector<std::unique_ptr<TResourceNode>> Children;
    Qt::CheckState Check = Qt::Unchecked;
    // The box initialisation gave the node, and whether it shows now (kind nodes lose it while a filter is on).
    bool InitCheckBox = false;
    bool HasCheckBox = false;
    bool Tristate = false;
    bool Enabled = true;
    bool Hidden = false;
};

// True for a book or commentary that is not read-only.
bool IsWritableLibraryModule(TLXModuleRef module);
// Hidden by the text: text not empty and neither the short title nor the stored title contains it, ignoring case.
bool ModuleHiddenByText(TLXModuleRef module, const QString &text);

// What the super filters look at.
struct TResourceFilterContext
{
    TResourceSuperFilter SuperFilter = sfAll;
    // Null hides nothing.
    const std::vector<TLXModuleRef> *ModulesWithVisibleTabs = nullptr;
    // The set being edited; the two filters on the selected set look up its stored copy (same GUID, else the GUID
    // it was copied from) in Sets.
    const TLXReferenceSet *WorkingRefSet = nullptr;
    const TLXReferenceSetCollection *Sets = nullptr;
};
bool ModuleHiddenBySuperFilter(TLXModuleRef module, const TResourceFilterContext &context);

// "Holy Bible, The" for "The Holy Bible": the whole title matched case-insensitively by
// "^(the|an|a)\s+(\w.+?)\s*,?\s*\z" (ASCII word characters) becomes "$2, $1"; other titles stay.
QString AdjustTitleForAThe(const QString &title);

// One run of text drawn bold and underlined.
struct TMatchSpan
{
    int Start = 0;
    int Length = 0;
    friend bool operator==(const TMatchSpan &, const TMatchSpan &) = default;
};
// Every occurrence of filter in text, ignoring case, left to right, each search resuming after the previous match;
// none for an empty filter or when lower-casing changes the text's length.
std::vector<TMatchSpan> FilterMatchSpans(const QString &text, const QString &filter);
// "No matching items.", "1 matching item." or "%d matching items.".
QString MatchingItemsText(int count);

// The model of the view. Nested: the kind nodes are the top rows with their modules below. Flat (the pick-one list
// without kind rows): the modules of every kind are the top rows, kind by kind. Hidden rows stay in the model (the
// view hides them); sorting reorders rows in place.
class TResourceTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn { colAbbreviation, colTitle, colShortcut, ColumnCount };

    explicit TResourceTreeModel(QObject *parent = nullptr);
    ~TResourceTreeModel() override;

    // Replaces every node.
    void Reset(std::vector<std::unique_ptr<TResourceNode>> kinds, bool flat);
    const std::vector<std::unique_ptr<TResourceNode>> &Kinds() const { return FKinds; }
    bool Flat() const { return FFlat; }

    TResourceNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TResourceNode *node, int column = 0) const;
    // Every node in display order (kind, then its modules).
    std::vector<TResourceNode *> AllNodes() const;
    // The modules in display order.
    std::vector<TResourceNode *> ModuleNodes() const;

    // Sorts every level by lessThan keeping the kinds' order; rows move in place (expansion, selection and hidden
    // rows follow).
    void Sort(const std::function<bool(const TResourceNode &, const TResourceNode &)> &lessThan);
    // The node's row (every column) repaints.
    void NodeChanged(const TResourceNode *node);
    void AllChanged();

    // Texts and icons of the cells, filled by the frame.
    std::function<QString(const TResourceNode &node, int column)> OnText;
    std::function<QIcon(const TResourceNode &node, int column)> OnIcon;
    std::function<QString(int column)> OnHeader;
    // A user clicked a check box (or pressed Space on it): the frame applies the new state.
    std::function<void(TResourceNode &node, Qt::CheckState state)> OnUserCheck;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<TResourceNode *> &TopRows() const { return FTopRows; }
    void RebuildTopRows();
    int RowOf(const TResourceNode *node) const;

    std::vector<std::unique_ptr<TResourceNode>> FKinds;
    std::vector<TResourceNode *> FTopRows;
    bool FFlat = false;
};
