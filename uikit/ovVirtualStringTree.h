// The program's tree and list control: a tree view over a thin lazy model (counts, texts and one data pointer per
// node, asked for on demand), with DPI- and zoom-aware fonts and row heights and a keyboard hook that sees every key.
#pragma once

#include "uikit/ovScaleUtils.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class TPngImageList;

// A node of the lazy model: made when the view first asks for it, initialised by OnInitNode.
struct TovVirtualNode
{
    TovVirtualNode *Parent = nullptr;
    int Index = 0;
    // The owner's payload.
    void *Data = nullptr;
    // Whether the node can be expanded; its children are counted (OnInitChildren) only when the view asks.
    bool HasChildren = false;
    bool ChildrenCounted = false;
    std::vector<std::unique_ptr<TovVirtualNode>> Children;
    int ChildCount = 0;
};

// The lazy model: RootNodeCount rows at the top; nodes, child counts and texts come from the handlers when needed.
class TovVirtualTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TovVirtualTreeModel(QObject *parent = nullptr);
    ~TovVirtualTreeModel() override;

    int RootNodeCount() const { return FRoot.ChildCount; }
    // Drops every node and starts again with count top-level rows.
    void SetRootNodeCount(int count);
    void SetColumnCount(int count);
    // A flat list: top-level rows have no children and their nodes are made only when a row is painted or asked
    // about (the view's layout of a long list touches none). Set before the rows are counted.
    void SetFlatRows(bool value) { FFlatRows = value; }

    // The node behind an index (null for the root).
    TovVirtualNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TovVirtualNode *node, int column = 0) const;

    std::function<void(TovVirtualNode &node)> OnInitNode;
    std::function<int(TovVirtualNode &node)> OnInitChildren;
    std::function<QString(const TovVirtualNode &node, int column)> OnGetText;

    // How often the handlers were asked (for tests of the laziness).
    int TextRequests() const { return FTextRequests; }
    int ChildCountRequests() const { return FChildCountRequests; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    TovVirtualNode *ChildOf(TovVirtualNode &parentNode, int row) const;
    void CountChildren(TovVirtualNode &node) const;
    bool IsFlatRow(const QModelIndex &index) const;

    mutable TovVirtualNode FRoot;
    int FColumns = 1;
    bool FFlatRows = false;
    mutable int FTextRequests = 0;
    mutable int FChildCountRequests = 0;
};

// The tree. Owners call SetFontToScale when the user's font or zoom changes and ResetHeights when only the font
// is set. Drops are refused until AllowDragDrop.
class TovVirtualStringTree : public QTreeView, public IovControlDPI
{
    Q_OBJECT

public:
    explicit TovVirtualStringTree(QWidget *parent = nullptr);

    TovVirtualTreeModel *Model() const { return FModel; }
    int CurrentPixelsPerInch() const { return FPixelsPerInch; }

    // Sets the font to fontSize points at opticalZoom percent, scaled to the tree's DPI; True when the name or the
    // height changed (then callers rebuild their content). Row heights are reset either way.
    bool SetFontToScale(const QString &fontName, int fontSize, int opticalZoom);
    // Rows: the font's height (or the image list's, when higher) plus 4 scaled pixels, at least minHeight; the
    // header 4 scaled pixels more.
    void ResetHeights(int minHeight);
    void ResetNodeHeights(int newHeight);
    int DefaultNodeHeight() const { return FNodeHeight; }
    // The next paint fills the whole view with the window colour first (after content was swapped while hidden).
    void SetForceDoErase();

    bool AllowDragDrop() const { return acceptDrops(); }
    void SetAllowDragDrop(bool value) { setAcceptDrops(value); }

    // Icons beside the first column (drawn from the list); its height counts for the row height.
    TPngImageList *Images = nullptr;

    // Sees every key first, once (at its shortcut check, or at the press when none came before it); setting handled
    // stops the tree's own handling and the window's shortcuts.
    std::function<void(QKeyEvent *key, bool &handled)> OnShortcut;

    int ControlDPI() const override { return FPixelsPerInch; }
    // Scales the indent and the text margin by the same ratio, and the font when it is the tree's own.
    void ChangeScale(int m, int d) override;

    int TextMargin() const { return FTextMargin; }

protected:
    bool event(QEvent *event) override;
    // Runs OnShortcut once per key; whether the key was handled.
    bool HookKey(QKeyEvent *key);
    void paintEvent(QPaintEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    friend class TovVirtualTreeDelegate;

    // The dark style shows a selected row of an unfocused tree, unless the mouse is over it, in a lighter shade of
    // the tree's colour instead of the selection colour.
    bool ShowsUnfocusedDarkSelection(bool selected, bool hot) const;
    QColor UnfocusedDarkSelectionColor() const;

    TovVirtualTreeModel *FModel;
    int FPixelsPerInch;
    int FNodeHeight = 18;
    int FTextMargin = 4;
    bool FDoErase = true;
    // The key whose shortcut check the hook saw last, until its press comes, and the hook's answer.
    struct TSeenKey
    {
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        quint64 Timestamp = 0;
        bool operator==(const TSeenKey &) const = default;
    };
    std::optional<TSeenKey> FHookedKey;
    bool FHookedKeyHandled = false;
};

// Row height and the dark style's unfocused selection for the tree.
class TovVirtualTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TovVirtualTreeDelegate(TovVirtualStringTree *tree) : QStyledItemDelegate(tree), FTree(tree) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TovVirtualStringTree *FTree;
};
