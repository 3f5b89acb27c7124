// The module tree's model and its pure rules.
#include "panels/lxFrame_ResourceTreeList_Model.h"

#include "settings/LXReferenceSets.h"

#include <QRegularExpression>

#include <algorithm>

bool IsWritableLibraryModule(TLXModuleRef module)
{
    return module.Library() && !module.Library()->IsReadOnly();
}

bool ModuleHiddenByText(TLXModuleRef module, const QString &text)
{
    if (text.isEmpty())
        return false;
    QString title, shortTitle;
    GetModuleTitles(module, title, shortTitle);
    // A hit in either title keeps the module. The search runs on the stored title, not on the
    // adjusted one the tree may show: "bible, the" does not find "The Holy Bible", even while it
    // is displayed as "Holy Bible, The".
    return !shortTitle.contains(text, Qt::CaseInsensitive) && !title.contains(text, Qt::CaseInsensitive);
}

namespace {

// The stored copy of the set being edited: the set with its GUID, else the one it was copied from.
const TLXReferenceSet *OriginalSet(const TResourceFilterContext &context)
{
    if (!context.WorkingRefSet || !context.Sets)
        return nullptr;
    // The set's own stored copy wins; the set it was copied from counts only while no set with its
    // GUID is stored.
    if (const TLXReferenceSet *same = context.Sets->GetReferenceSetByGUID(context.WorkingRefSet->Guid()))
        return same;
    if (context.WorkingRefSet->CopiedFromGuid().isNull())
        return nullptr;
    return context.Sets->GetReferenceSetByGUID(context.WorkingRefSet->CopiedFromGuid());
}

bool Listed(const std::vector<TLXModuleRef> &modules, TLXModuleRef module)
{
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

} // namespace

// True means hide. Whatever a filter needs but does not find in the context, such as the sets or
// the list of visible tabs, makes it hide nothing, so an unset pointer shows the full tree.
bool ModuleHiddenBySuperFilter(TLXModuleRef module, const TResourceFilterContext &context)
{
    switch (context.SuperFilter) {
    case sfAll:
        return false;
    case sfOnlyEditable:
        return !IsWritableLibraryModule(module);
    case sfExcludedFromSets:
        return context.Sets && context.Sets->ModuleIncludedInAnySet(module);
    case sfOnlyTabsVisible:
        return context.ModulesWithVisibleTabs && !Listed(*context.ModulesWithVisibleTabs, module);
    case sfInOriginalSet:
    case sfNotInOriginalSet: {
        const TLXReferenceSet *original = OriginalSet(context);
        if (!original)
            return false;
        const bool inSet = original->ModuleInSet(module);
        return context.SuperFilter == sfInOriginalSet ? !inSet : inSet;
    }
    }
    return false;
}

QString AdjustTitleForAThe(const QString &title)
{
    // Without Unicode properties \w and \s stay ASCII, as the rule asks.
    static const QRegularExpression articleFirst(QStringLiteral("^(the|an|a)\\s+(\\w.+?)\\s*,?\\s*\\z"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The lazy (\w.+?) leaves trailing blanks and one trailing comma outside the capture, so "A
    // Commentary," gives "Commentary, A". It needs two characters or more, so "The X" stays as it
    // is, and "Theology" stays for want of a space after the article.
    const QRegularExpressionMatch match = articleFirst.match(title);
    if (!match.hasMatch())
        return title;
    return match.captured(2) + QStringLiteral(", ") + match.captured(1);
}

std::vector<TMatchSpan> FilterMatchSpans(const QString &text, const QString &filter)
{
    std::vector<TMatchSpan> spans;
    if (filter.isEmpty())
        return spans;
    const QString lowerText = text.toLower();
    const QString lowerFilter = filter.toLower();
    // The positions found in the lower-cased text are used on the original one, so they hold only
    // while both have the same length. An empty needle would never move the search forward.
    if (lowerText.size() != text.size() || lowerFilter.isEmpty())
        return spans;
    qsizetype from = 0;
    while (from < lowerText.size()) {
        const qsizetype at = lowerText.indexOf(lowerFilter, from);
        if (at < 0)
            break;
        spans.push_back({int(at), int(lowerFilter.size())});
        // Matches do not overlap: "aa" in "aaa" gives the one span {0, 2}, since the search
        // resumes at 2.
        from = at + lowerFilter.size();
    }
    return spans;
}

QString MatchingItemsText(int count)
{
    if (count == 0)
        return QStringLiteral("No matching items.");
    if (count == 1)
        return QStringLiteral("1 matching item.");
    return QStringLiteral("%1 matching items.").arg(count);
}

TResourceTreeModel::TResourceTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
}

TResourceTreeModel::~TResourceTreeModel() = default;

void TResourceTreeModel::Reset(std::vector<std::unique_ptr<TResourceNode>> kinds, bool flat)
{
    beginResetModel();
    // Assigning FKinds destroys the former nodes, so every node pointer and index taken before is
    // dead from here on, and the frame's node map has to be filled again. FTopRows still points at
    // them until RebuildTopRows has run.
    FKinds = std::move(kinds);
    FFlat = flat;
    RebuildTopRows();
    endResetModel();
}

// FTopRows only borrows the nodes that FKinds owns. It has to be rebuilt after each change to the
// kinds or to the order of their children, because in flat mode it repeats that order.
void TResourceTreeModel::RebuildTopRows()
{
    FTopRows.clear();
    for (const auto &kind : FKinds) {
        if (!FFlat) {
            FTopRows.push_back(kind.get());
            continue;
        }
        for (const auto &module : kind->Children)
            FTopRows.push_back(module.get());
    }
}

TResourceNode *TResourceTreeModel::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TResourceNode *>(index.internalPointer()) : nullptr;
}

// In flat mode rows count through all kinds: after 3 Bibles the first book is row 3. A kind node
// is no row there and gives -1, which IndexOf turns into an invalid index.
int TResourceTreeModel::RowOf(const TResourceNode *node) const
{
    if (FFlat || !node->Parent) {
        const auto it = std::find(FTopRows.begin(), FTopRows.end(), node);
        return it == FTopRows.end() ? -1 : int(it - FTopRows.begin());
    }
    const auto &siblings = node->Parent->Children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [node](const auto &sibling) { return sibling.get() == node; });
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

QModelIndex TResourceTreeModel::IndexOf(const TResourceNode *node, int column) const
{
    if (!node)
        return {};
    const int row = RowOf(node);
    if (row < 0)
        return {};
    return createIndex(row, column, const_cast<TResourceNode *>(node));
}

// Sort moves the owning pointers and not the nodes, so the returned pointers hold until Reset,
// although their order may be outdated after a sort.
std::vector<TResourceNode *> TResourceTreeModel::AllNodes() const
{
    std::vector<TResourceNode *> nodes;
    for (const auto &kind : FKinds) {
        nodes.push_back(kind.get());
        for (const auto &module : kind->Children)
            nodes.push_back(module.get());
    }
    return nodes;
}

std::vector<TResourceNode *> TResourceTreeModel::ModuleNodes() const
{
    std::vector<TResourceNode *> nodes;
    for (const auto &kind : FKinds) {
        for (const auto &module : kind->Children)
            nodes.push_back(module.get());
    }
    return nodes;
}

void TResourceTreeModel::Sort(const std::function<bool(const TResourceNode &, const TResourceNode &)> &lessThan)
{
    // Announced before the persistent indexes are read, because views may store further ones in
    // answer to this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<TResourceNode *> nodes;
    nodes.reserve(size_t(before.size()));
    // The rows in these indexes are outdated after the sort, so each index is remembered by its
    // node and looked up again below.
    for (const QModelIndex &index : before)
        nodes.push_back(NodeOf(index));
    for (auto &kind : FKinds) {
        // Stable, so equal texts keep their former order: sorted by abbreviation and then by
        // title, modules of the same title stay in abbreviation order.
        std::stable_sort(kind->Children.begin(), kind->Children.end(),
                         [&](const auto &a, const auto &b) { return lessThan(*a, *b); });
    }
    // Has to come before IndexOf, which reads the flat rows from FTopRows.
    RebuildTopRows();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << IndexOf(nodes[size_t(i)], before[i].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TResourceTreeModel::NodeChanged(const TResourceNode *node)
{
    const QModelIndex first = IndexOf(node, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
}

void TResourceTreeModel::AllChanged()
{
    for (const TResourceNode *node : AllNodes())
        NodeChanged(node);
}

QModelIndex TResourceTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid()) {
        if (row >= int(FTopRows.size()))
            return {};
        return createIndex(row, column, FTopRows[size_t(row)]);
    }
    const TResourceNode *node = NodeOf(parent);
    // Children hang on column 0 of a kind row alone; rowCount applies the same tests, and the two
    // have to agree.
    if (FFlat || !node->IsKind || parent.column() != 0 || row >= int(node->Children.size()))
        return {};
    return createIndex(row, column, node->Children[size_t(row)].get());
}

QModelIndex TResourceTreeModel::parent(const QModelIndex &child) const
{
    const TResourceNode *node = NodeOf(child);
    if (!node || FFlat || !node->Parent)
        return {};
    return IndexOf(node->Parent, 0);
}

int TResourceTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FTopRows.size());
    const TResourceNode *node = NodeOf(parent);
    if (FFlat || !node->IsKind || parent.column() != 0)
        return 0;
    return int(node->Children.size());
}

int TResourceTreeModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant TResourceTreeModel::data(const QModelIndex &index, int role) const
{
    const TResourceNode *node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return OnText ? OnText(*node, index.column()) : QString();
    case Qt::DecorationRole: {
        if (!OnIcon)
            return {};
        const QIcon icon = OnIcon(*node, index.column());
        // An invalid variant, not a null icon, tells the view that the cell has no decoration.
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::CheckStateRole:
        if (index.column() == 0 && node->HasCheckBox)
            return int(node->Check);
        // For a node without a box the role has to stay invalid; Unchecked would draw an empty
        // box.
        return {};
    default:
        return {};
    }
}

bool TResourceTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TResourceNode *node = NodeOf(index);
    if (role != Qt::CheckStateRole || !node || !node->HasCheckBox || !node->Enabled || !OnUserCheck)
        return false;
    // Check is not written and no dataChanged is sent here; both are left to the frame's handler.
    OnUserCheck(*node, Qt::CheckState(value.toInt()));
    return true;
}

Qt::ItemFlags TResourceTreeModel::flags(const QModelIndex &index) const
{
    const TResourceNode *node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result;
    // Also disabled: a kind without modules can never be expanded.
    if (node->IsKind && node->Children.empty())
        result |= Qt::ItemNeverHasChildren;
    if (!node->Enabled)
        return result;
    result |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->HasCheckBox && index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TResourceTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !OnHeader)
        return {};
    return OnHeader(section);
}
