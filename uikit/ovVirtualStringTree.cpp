// The program's tree and list control over a thin lazy model.
#include "uikit/ovVirtualStringTree.h"

#include "uikit/PngImageList.h"
#include "uikit/ovStyleSupport.h"

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

TovVirtualTreeModel::TovVirtualTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    // The root starts out as counted, so CountChildren returns at once for it and never asks
    // OnInitChildren; its child count comes from SetRootNodeCount alone.
    FRoot.HasChildren = true;
    FRoot.ChildrenCounted = true;
}

TovVirtualTreeModel::~TovVirtualTreeModel() = default;

// Starts the tree over with count empty top-level slots; a negative count gives an empty tree. All
// earlier nodes are destroyed, so no node pointer or plain QModelIndex may be kept across this
// call.
void TovVirtualTreeModel::SetRootNodeCount(int count)
{
    beginResetModel();
    // Clearing first matters: going from 5 rows to 3 by resize alone would keep the first three
    // old nodes, and OnInitNode would not run for them again.
    FRoot.Children.clear();
    FRoot.ChildCount = std::max(count, 0);
    FRoot.Children.resize(size_t(FRoot.ChildCount));
    endResetModel();
}

void TovVirtualTreeModel::SetColumnCount(int count)
{
    beginResetModel();
    FColumns = std::max(count, 1);
    endResetModel();
}

TovVirtualNode *TovVirtualTreeModel::NodeOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // A top-level row of a flat list carries the root: its node is made when first asked for.
    if (index.internalPointer() == &FRoot)
        return ChildOf(FRoot, index.row());
    return static_cast<TovVirtualNode *>(index.internalPointer());
}

bool TovVirtualTreeModel::IsFlatRow(const QModelIndex &index) const
{
    return index.isValid() && index.internalPointer() == &FRoot;
}

QModelIndex TovVirtualTreeModel::IndexOf(const TovVirtualNode *node, int column) const
{
    if (!node || node == &FRoot)
        return QModelIndex();
    // Must carry the same pointer as index() gives in flat mode, or two indexes of one row would
    // compare unequal.
    if (FFlatRows && node->Parent == &FRoot)
        return createIndex(node->Index, column, &FRoot);
    return createIndex(node->Index, column, const_cast<TovVirtualNode *>(node));
}

void TovVirtualTreeModel::CountChildren(TovVirtualNode &node) const
{
    if (node.ChildrenCounted)
        return;
    // Set before the handler runs, so a handler that leads back here for the same node returns at
    // once instead of recursing.
    node.ChildrenCounted = true;
    ++FChildCountRequests;
    node.ChildCount = node.HasChildren && OnInitChildren ? std::max(OnInitChildren(node), 0) : 0;
    // The new slots are empty; ChildOf fills each one when its row is first asked for.
    node.Children.resize(size_t(node.ChildCount));
}

TovVirtualNode *TovVirtualTreeModel::ChildOf(TovVirtualNode &parentNode, int row) const
{
    CountChildren(parentNode);
    if (row < 0 || row >= parentNode.ChildCount)
        return nullptr;
    std::unique_ptr<TovVirtualNode> &child = parentNode.Children[size_t(row)];
    if (!child) {
        // The node goes into its slot, with Parent and Index filled in, before OnInitNode sees it:
        // the handler can tell which row it is preparing, and asking for that row again finds this
        // node instead of making a second.
        child = std::make_unique<TovVirtualNode>();
        child->Parent = &parentNode;
        child->Index = row;
        if (OnInitNode)
            OnInitNode(*child);
    }
    return child.get();
}

QModelIndex TovVirtualTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= FColumns)
        return QModelIndex();
    // A flat list checks the row here and makes no node, so a view can walk its indexes without
    // running OnInitNode.
    if (FFlatRows) {
        if (parent.isValid() || row < 0 || row >= FRoot.ChildCount)
            return QModelIndex();
        return createIndex(row, column, &FRoot);
    }
    TovVirtualNode *parentNode = parent.isValid() ? NodeOf(parent) : &FRoot;
    TovVirtualNode *node = ChildOf(*parentNode, row);
    return node ? createIndex(row, column, node) : QModelIndex();
}

QModelIndex TovVirtualTreeModel::parent(const QModelIndex &child) const
{
    // Answered before NodeOf, which would create the row's node just to find that its parent is
    // the root.
    if (IsFlatRow(child))
        return QModelIndex();
    const TovVirtualNode *node = NodeOf(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TovVirtualTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 carries children. For other rows this call is what makes
    // CountChildren ask OnInitChildren.
    if (parent.column() > 0 || IsFlatRow(parent))
        return 0;
    TovVirtualNode *node = parent.isValid() ? NodeOf(parent) : &FRoot;
    CountChildren(*node);
    return node->ChildCount;
}

int TovVirtualTreeModel::columnCount(const QModelIndex &) const
{
    return FColumns;
}

// A node flagged HasChildren but not yet counted answers true; if counting then finds 0 children,
// the answer turns false and the button goes away.
bool TovVirtualTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (IsFlatRow(parent))
        return false;
    const TovVirtualNode *node = parent.isValid() ? NodeOf(parent) : &FRoot;
    // Without counting: the expand button shows from the node's flag alone.
    return parent.column() <= 0 && node->HasChildren && (!node->ChildrenCounted || node->ChildCount > 0);
}

QVariant TovVirtualTreeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !OnGetText)
        return QVariant();
    ++FTextRequests;
    // In a flat list this is where a row's node is usually made, through NodeOf, when its text is
    // first wanted.
    return OnGetText(*NodeOf(index), index.column());
}

TovVirtualStringTree::TovVirtualStringTree(QWidget *parent)
    : QTreeView(parent), FModel(new TovVirtualTreeModel(this)), FPixelsPerInch(GetControlDPI(this))
{
    setModel(FModel);
    setItemDelegate(new TovVirtualTreeDelegate(this));
    setUniformRowHeights(true);
    setAcceptDrops(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    ResetHeights(0);
}

bool TovVirtualStringTree::SetFontToScale(const QString &fontName, int fontSize, int opticalZoom)
{
    // Density is folded into the zoom: at one and a half times LayoutPixelsPerInch, an opticalZoom
    // of 100 becomes 150. A fontSize of 72 points then gives one and a half times
    // LayoutPixelsPerInch pixels.
    const int zoom = MulDiv(opticalZoom, FPixelsPerInch, LayoutPixelsPerInch);
    const int pixels = MulDiv(MulDiv(fontSize, LayoutPixelsPerInch, 72), zoom, 100);
    // Compared before the font is replaced. A font set in points reports a pixel size of -1, so it
    // counts as changed.
    const bool changed = font().family() != fontName || font().pixelSize() != pixels;
    setUpdatesEnabled(false);
    QFont scaled = font();
    scaled.setFamily(fontName);
    scaled.setPixelSize(std::max(pixels, 1));
    setFont(scaled);
    ResetHeights(0);
    setUpdatesEnabled(true);
    return changed;
}

// minHeight is a floor applied after the padding. At the layout density, with text 16 high and
// images 20 high, rows are 24 and the header 28; a minHeight of 30 makes them 30 and 34.
void TovVirtualStringTree::ResetHeights(int minHeight)
{
    const QFontMetrics metrics(font());
    const int padding = MulDiv(4, FPixelsPerInch, LayoutPixelsPerInch);
    const int rows = Images ? std::max(metrics.height(), Images->Height()) + padding : metrics.height() + padding;
    const int height = std::max(rows, minHeight);
    header()->setFixedHeight(height + padding);
    ResetNodeHeights(height);
}

void TovVirtualStringTree::ResetNodeHeights(int newHeight)
{
    // Stored before the layout runs, because the delegate's sizeHint reads it.
    FNodeHeight = std::max(newHeight, 1);
    // Uniform row heights are measured once: a new height needs a new layout.
    doItemsLayout();
}

void TovVirtualStringTree::SetForceDoErase()
{
    FDoErase = true;
    // Asks for the whole viewport, since painting is clipped to the region being updated and the
    // erase would otherwise cover only part of it.
    viewport()->update();
}

void TovVirtualStringTree::ChangeScale(int m, int d)
{
    if (m <= 0 || d <= 0)
        return;
    // Comes before ResetHeights, which takes its padding from this value. With m 144 and d 96, a
    // density of 96 becomes 144 and an indentation of 20 becomes 30.
    FPixelsPerInch = MulDiv(FPixelsPerInch, m, d);
    setIndentation(MulDiv(indentation(), m, d));
    FTextMargin = MulDiv(FTextMargin, m, d);
    // Only a font set on this widget is scaled; calling setFont for an inherited one would make it
    // the widget's own.
    if (testAttribute(Qt::WA_SetFont))
        setFont(ScaleFont(font(), m, d));
    ResetHeights(0);
}

bool TovVirtualStringTree::event(QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && OnShortcut &&
        HookKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the shortcut check makes Qt deliver the key as an ordinary press instead of
        // firing a shortcut; that press comes through here too and gets the remembered answer.
        event->accept();
        return true;
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        FDoErase = true;
        break;
    default:
        break;
    }
    return QTreeView::event(event);
}

bool TovVirtualStringTree::HookKey(QKeyEvent *key)
{
    // A key press comes as a shortcut check first (before the window's shortcuts see it), then as the press itself
    // with the same time stamp; the hook sees the first of the two, and its answer holds for the second.
    const TSeenKey seen{key->key(), key->modifiers(), key->timestamp()};
    if (key->type() == QEvent::KeyPress && FHookedKey && *FHookedKey == seen) {
        // Used once: a later press must ask the hook again.
        FHookedKey.reset();
        return FHookedKeyHandled;
    }
    bool handled = false;
    OnShortcut(key, handled);
    if (key->type() == QEvent::ShortcutOverride) {
        FHookedKey = seen;
        FHookedKeyHandled = handled;
    } else {
        // A press that matched no earlier check was put to the hook directly, so any remembered
        // key is stale.
        FHookedKey.reset();
    }
    return handled;
}

void TovVirtualStringTree::paintEvent(QPaintEvent *event)
{
    if (FDoErase) {
        FDoErase = false;
        // This painter must end with its block, before QTreeView opens its own on the same
        // viewport.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    }
    QTreeView::paintEvent(event);
}

void TovVirtualStringTree::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The row's branch area was filled with the selection colour; the row itself shows the lighter shade.
    const bool selected = selectionModel()->isSelected(index);
    // No hover state is passed in here, so it is worked out from the cursor. Both indexes are
    // brought to column 0 because the mouse may be over any cell of the row.
    const bool hot = viewport()->underMouse() &&
                     indexAt(viewport()->mapFromGlobal(QCursor::pos())).siblingAtColumn(0) == index.siblingAtColumn(0);
    if (ShowsUnfocusedDarkSelection(selected, hot))
        painter->fillRect(rect, UnfocusedDarkSelectionColor());
    QTreeView::drawBranches(painter, rect, index);
}

// Shared by drawBranches and the delegate, so the branch area and the cells of a row switch shade
// under the same rule.
bool TovVirtualStringTree::ShowsUnfocusedDarkSelection(bool selected, bool hot) const
{
    return selected && !hasFocus() && !hot && IsDarkTheme();
}

QColor TovVirtualStringTree::UnfocusedDarkSelectionColor() const
{
    return LightenLuminance(palette().color(QPalette::Base), 15);
}

QSize TovVirtualTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FTree->FNodeHeight);
}

void TovVirtualTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hot = option.state.testFlag(QStyle::State_MouseOver);
    if (FTree->ShowsUnfocusedDarkSelection(selected, hot)) {
        QStyleOptionViewItem plain(option);
        // With the selected state left on, the base paint would cover the lighter fill with the
        // usual selection colour.
        plain.state &= ~QStyle::State_Selected;
        painter->fillRect(option.rect, FTree->UnfocusedDarkSelectionColor());
        plain.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
