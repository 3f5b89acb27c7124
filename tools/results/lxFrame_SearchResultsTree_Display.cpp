// The search results tree's controls, drawing, colours, status bar, mouse and key rules, menus and actions.
#include "tools/results/lxFrame_SearchResultsTree.h"

#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxModuleShortcutKeys.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovElidedLabel.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStatusPopupMenu.h"
#include "uikit/ovVirtualStringTree.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// Draws a node's text in its coloured pieces.
class TSRTreeDelegate : public TovVirtualTreeDelegate
{
public:
    TSRTreeDelegate(TovVirtualStringTree *tree, TFrameSearchResultsTree *frame)
        : TovVirtualTreeDelegate(tree), FFrame(frame)
    {
    }

    // The base draws the row's background, selection and branch state first; the text, which
    // initStyleOption leaves empty, is then drawn over it piece by piece in role colours.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TovVirtualTreeDelegate::paint(painter, option, index);
        TVirtualTreeNodeInfo *info = FFrame->NodeInfo(FFrame->Tree()->Model()->NodeOf(index));
        // While a verse guide build is pending the row stays without text, as in OnGetText, which
        // returns an empty string for the same condition.
        if (!info || FFrame->FLoadingThreadCount > 0)
            return;
        // A selected row counts as selected here only while it also has the focus; without the
        // focus its pieces keep their role colours.
        const bool selected =
            option.state.testFlag(QStyle::State_Selected) && option.state.testFlag(QStyle::State_HasFocus);
        QRect rect = option.rect.adjusted(FFrame->Tree()->TextMargin(), 0, 0, 0);
        painter->save();
        painter->setFont(option.font);
        // Held for the whole loop, because the pieces are built from module data that must not
        // change in the middle of a row.
        const TUserModulesReadGuard lock;
        // The second argument must match the one OnGetText passes to NodeText, or the painted text
        // and the model's text would differ.
        for (const TNodeTextPiece &piece : NodeTextPieces(*info, !FFrame->FSortedByBook)) {
            painter->setPen(PieceColor(piece.Role, selected, option));
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece.Text);
            // Each piece starts where the one before it ended: with the left edge at 24 and a
            // first piece 60 pixels wide, the second is drawn from 84. The widths fit because the
            // painter was given the same option.font that fontMetrics measures.
            rect.setLeft(rect.left() + option.fontMetrics.horizontalAdvance(piece.Text));
        }
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base must run first, since it fills the option; clearing the text before it would
        // have no lasting effect.
        TovVirtualTreeDelegate::initStyleOption(option, index);
        // The frame draws the text itself.
        option->text.clear();
    }

private:
    QColor PieceColor(TNodeColorRole role, bool selected, const QStyleOptionViewItem &option) const
    {
        // High contrast and focused selection drop the role colours altogether, so that every
        // piece keeps the contrast of the palette against the row behind it.
        if (FFrame->HighContrast() || selected)
            return option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
        switch (role) {
        case ncGray:
            return FFrame->GrayColor();
        case ncModule:
            return FFrame->ModuleColor();
        case ncChildCount:
            return FFrame->ChildCountColor();
        // Plain text leaves the switch and takes the text colour below.
        case ncText:
            break;
        }
        return FFrame->TextColor();
    }

    TFrameSearchResultsTree *FFrame;
};

namespace {
// The owner becomes the action's QObject parent and deletes it, so callers need not free it.
QAction *NewAction(QObject *owner, const QString &caption)
{
    auto *action = new QAction(caption, owner);
    return action;
}
} // namespace

// Must run before CreateActions, CreateMenus and WireTree, which connect to the tree, the preview,
// the selector and the buttons made here. Every widget gets a parent, so the frame's destruction
// frees them all.
void TFrameSearchResultsTree::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RzSplitter1 = new QSplitter(Qt::Horizontal, this);
    // Keeps the user from dragging the tree or the preview down to nothing.
    RzSplitter1->setChildrenCollapsible(false);
    layout->addWidget(RzSplitter1, 1);
    FTreePane = new QWidget(RzSplitter1);
    auto *treeLayout = new QVBoxLayout(FTreePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    VirtualStringTree = new TovVirtualStringTree(FTreePane);
    VirtualStringTree->setObjectName(QStringLiteral("VirtualStringTree"));
    VirtualStringTree->setHeaderHidden(true);
    VirtualStringTree->setIndentation(20);
    VirtualStringTree->setMouseTracking(true);
    VirtualStringTree->viewport()->setCursor(Qt::PointingHandCursor);
    VirtualStringTree->setItemDelegate(new TSRTreeDelegate(VirtualStringTree, this));
    // With this policy a right click raises customContextMenuRequested, which WireTree connects to
    // PopupMenuTreeViewPopup, instead of a default menu.
    VirtualStringTree->setContextMenuPolicy(Qt::CustomContextMenu);
    treeLayout->addWidget(VirtualStringTree);
    auto *previewPane = new QWidget(RzSplitter1);
    auto *previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(2);
    ComboBoxIndex = new QComboBox(previewPane);
    ComboBoxIndex->setObjectName(QStringLiteral("ComboBoxIndex"));
    ComboBoxIndex->setMaxVisibleItems(30);
    previewLayout->addWidget(ComboBoxIndex);
    RzPanel2 = new QWidget(previewPane);
    auto *viewLayout = new QVBoxLayout(RzPanel2);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    FFrameResourceView1 = new TFrameResourceView(RzPanel2);
    viewLayout->addWidget(FFrameResourceView1);
    previewLayout->addWidget(RzPanel2, 1);
    // The stretch factors share out later changes of width, one part to the tree and three to the
    // preview.
    RzSplitter1->setStretchFactor(0, 25);
    RzSplitter1->setStretchFactor(1, 75);
    // QSplitter treats these as proportions when they don't add up to its real width: 1200 pixels
    // give the tree about 300 and the preview about 900.
    RzSplitter1->setSizes({250, 750});
    RzStatusBar = new QStatusBar(this);
    RzStatusBar->setSizeGripEnabled(false);
    RzToolButtonVerseGuideSort = new QToolButton(RzStatusBar);
    RzToolButtonVerseGuideSort->setText(QStringLiteral("\u2630"));
    RzToolButtonVerseGuideSort->setToolTip(QStringLiteral("Verse Guide Settings"));
    RzToolButtonVerseGuideSort->setAutoRaise(true);
    RzToolButtonTVG = new QToolButton(RzStatusBar);
    RzToolButtonTVG->setText(QStringLiteral("TVG"));
    RzToolButtonTVG->setToolTip(QStringLiteral("Open in Topic and Verse Guide"));
    RzToolButtonTVG->setAutoRaise(true);
    RzStatusPaneCount = new QLabel(RzStatusBar);
    RzStatusPaneDesc = new TElidedLabel(RzStatusBar);
    RzStatusBar->addWidget(RzToolButtonVerseGuideSort);
    RzStatusBar->addWidget(RzToolButtonTVG);
    RzStatusBar->addWidget(RzStatusPaneCount);
    // The stretch gives the description all the width the buttons and the count leave over.
    RzStatusBar->addWidget(RzStatusPaneDesc, 1);
    layout->addWidget(RzStatusBar);
    FFrameResourceView1->OnCustomLinkClick = [this](QObject *, bool ctrl, const QString &linkSrc,
                                                    const TLXLinkElement &,
                                                    bool &done) { PreviewLinkClick(ctrl, linkSrc, done); };
    FFrameResourceView1->OnBrowseBack = [this](QObject *) { PreviousPage(); };
    FFrameResourceView1->OnBrowseForward = [this](QObject *) { NextPage(); };
    // currentIndexChanged also fires when code fills or sets the selector, not just when the user
    // picks a page, so the handler has to tell the two apart.
    connect(ComboBoxIndex, &QComboBox::currentIndexChanged, this, &TFrameSearchResultsTree::ComboBoxIndexChange);
    connect(RzToolButtonTVG, &QToolButton::clicked, this, &TFrameSearchResultsTree::OpenInTopicGuide);
}

// Needs the controls of CreateControls and must run before CreateMenus, which puts these actions
// into the menus. The actions are members, so one call of UpdateActions sets their state in every
// menu that shows them.
void TFrameSearchResultsTree::CreateActions()
{
    ActionCopySelected = NewAction(this, QStringLiteral("Copy Selected Text"));
    // Named as the copy commands of the commentary and book panels.
    ActionCopySelected->setObjectName(QStringLiteral("ActionCopySelected"));
    // The key is the main window's "Copy Selected Text", which runs this command; the menu only names it.
    ActionCopySelected->setShortcut(QKeySequence::Copy);
    // The default context would make the key live in the whole window, where Qt would find it
    // ambiguous beside another action with the same key and run neither.
    ActionCopySelected->setShortcutContext(Qt::WidgetShortcut);
    ActionExpandAll = NewAction(this, QStringLiteral("Expand All"));
    ActionCollapseAll = NewAction(this, QStringLiteral("Collapse All"));
    ActionSortTitle = NewAction(this, QStringLiteral("Sort Entries by Title"));
    ActionSortTitle->setCheckable(true);
    ActionSortBook = NewAction(this, QStringLiteral("Sort Entries by Book"));
    ActionSortBook->setCheckable(true);
    ActionCopyMatchingEntries = NewAction(this, QStringLiteral("Copy List of Matching Entries"));
    ActionViewAsBibleSearch = NewAction(this, QStringLiteral("View as Bible Search..."));
    ActionViewAsBibleSearch->setToolTip(QStringLiteral("Load these Bible search results in a Verse List Panel."));
    PopupMenuItemCloneOpen = NewAction(this, QStringLiteral("Open in a Clone Panel"));
    PopupMenuItemLoadInMain = NewAction(this, QStringLiteral("Open in Main Window"));
    connect(ActionCopySelected, &QAction::triggered, this, &TFrameSearchResultsTree::CopySelected);
    // Enabled with the preview's selection, so that its key and the main window's copy command reach it at once.
    connect(FFrameResourceView1, &TFrameResourceView::SelectionChanged, ActionCopySelected,
            [this] { ActionCopySelected->setEnabled(FFrameResourceView1->SelectionExists()); });
    connect(ActionExpandAll, &QAction::triggered, VirtualStringTree, &QTreeView::expandAll);
    connect(ActionCollapseAll, &QAction::triggered, VirtualStringTree, &QTreeView::collapseAll);
    connect(ActionSortTitle, &QAction::triggered, this, [this] { SortBy(false); });
    connect(ActionSortBook, &QAction::triggered, this, [this] { SortBy(true); });
    connect(ActionCopyMatchingEntries, &QAction::triggered, this, &TFrameSearchResultsTree::CopyMatchingEntries);
    connect(ActionViewAsBibleSearch, &QAction::triggered, this, &TFrameSearchResultsTree::ViewAsBibleSearch);
    // The menu commands act on the node of the last right press, not on the current node; this one
    // sets both ctrlClick and cloneOpen.
    connect(PopupMenuItemCloneOpen, &QAction::triggered, this,
            [this] { LoadFromNode(FRightClickedNode, true, true, false); });
    // The opposite case: no clone, and forceMain sends the entry to the main window even in
    // preview mode.
    connect(PopupMenuItemLoadInMain, &QAction::triggered, this,
            [this] { LoadFromNode(FRightClickedNode, false, false, true); });
}

void TFrameSearchResultsTree::CreateMenus()
{
    PopupMenuTreeView = new QMenu(this);
    PopupMenuTreeView->addAction(PopupMenuItemCloneOpen);
    PopupMenuTreeView->addAction(PopupMenuItemLoadInMain);
    PopupMenuTreeView->addSeparator();
    PopupMenuTreeView->addAction(ActionExpandAll);
    PopupMenuTreeView->addAction(ActionCollapseAll);
    PopupMenuTreeView->addSeparator();
    PopupMenuTreeView->addAction(ActionSortTitle);
    PopupMenuTreeView->addAction(ActionSortBook);
    PopupMenuTreeView->addAction(ActionCopyMatchingEntries);
    PopupMenuTreeView->addAction(ActionViewAsBibleSearch);
    PopupMenuHTMLView = new QMenu(this);
    PopupMenuHTMLView->addAction(ActionCopySelected);
    PopupMenuHTMLView->addAction(ActionCopyMatchingEntries);
    PopupMenuHTMLView->addAction(ActionViewAsBibleSearch);
    // Refreshes the states also when the menu is opened by code that got it through PreviewMenu().
    connect(PopupMenuHTMLView, &QMenu::aboutToShow, this, &TFrameSearchResultsTree::UpdateActions);
    FFrameResourceView1->OnResourceRightClick = [this](const QString &, const QString &, const QString &,
                                                       const QString &, int, int) {
        UpdateActions();
        PopupMenuHTMLView->popup(QCursor::pos());
    };
    StatusPopupMenuVerseGuide = new TovStatusPopupMenu(this);
    StatusPopupMenuVerseGuide->SetHeightAdjustComponent(RzStatusBar);
    StatusPopupMenuVerseGuide->addAction(ActionSortTitle);
    StatusPopupMenuVerseGuide->addAction(ActionSortBook);
    // The sort actions are the same objects as in the tree menu, so their check marks are
    // refreshed before the popup opens at the button's top left corner in screen coordinates.
    connect(RzToolButtonVerseGuideSort, &QToolButton::clicked, this, [this] {
        UpdateActions();
        const QPoint corner = RzToolButtonVerseGuideSort->mapToGlobal(QPoint(0, 0));
        StatusPopupMenuVerseGuide->Popup(corner.x(), corner.y());
    });
}

// The tree asks for nodes as it needs them, and these callbacks tie each one to its record.
// OnInitNode stores the record in Data, and the other callbacks and NodeInfo read it from there.
void TFrameSearchResultsTree::WireTree()
{
    TovVirtualTreeModel *model = VirtualStringTree->Model();
    model->OnInitNode = [this](TovVirtualNode &node) {
        // A node initialised during a pending build gets no record, so NodeInfo returns null for
        // it and the code using it has to cope with that.
        if (FLoadingThreadCount > 0)
            return;
        TVirtualTreeNodeList *list = &FRootNodeList;
        // A node whose parent carries no record is taken as top-level and looked up in
        // FRootNodeList; any other is looked up in its parent's child list. The node at index 1
        // below top-level node 2 thus comes from (*FRootNodeList[2]->ChildNodeList)[1].
        if (node.Parent && node.Parent->Data)
            list = static_cast<TVirtualTreeNodeInfo *>(node.Parent->Data)->ChildNodeList.get();
        // Covers a parent without a child list and an index past the end; the node then stays
        // without a record.
        if (!list || node.Index >= static_cast<int>(list->size()))
            return;
        TVirtualTreeNodeInfo *info = (*list)[static_cast<size_t>(node.Index)].get();
        // A bare pointer that owns nothing: the record belongs to its list, so tree nodes must not
        // be used after that list has been freed or replaced.
        node.Data = info;
        node.HasChildren = info->ChildCount() > 0;
    };
    model->OnInitChildren = [](TovVirtualNode &node) {
        const auto *info = static_cast<TVirtualTreeNodeInfo *>(node.Data);
        // Uses the same count that set HasChildren above, so a node with an expand mark has
        // children to show.
        return info ? info->ChildCount() : 0;
    };
    model->OnGetText = [this](const TovVirtualNode &node, int) {
        auto *info = static_cast<TVirtualTreeNodeInfo *>(node.Data);
        if (!info || FLoadingThreadCount > 0)
            return QString();
        const TUserModulesReadGuard lock;
        return NodeText(*info, !FSortedByBook);
    };
    // Mouse events of a scroll area arrive at its viewport, so a filter on the tree itself would
    // miss the presses.
    VirtualStringTree->viewport()->installEventFilter(this);
    connect(VirtualStringTree, &QTreeView::clicked, this, &TFrameSearchResultsTree::TreeClicked);
    connect(VirtualStringTree, &QTreeView::doubleClicked, this, &TFrameSearchResultsTree::TreeDoubleClicked);
    // Expanding and collapsing set a flag that TreeClicked and TreeCurrentChanged read, so that a
    // click on the expand mark doesn't also open the node.
    connect(VirtualStringTree, &QTreeView::expanded, this, [this] { FHandlingExpandChange = true; });
    connect(VirtualStringTree, &QTreeView::collapsed, this, [this] { FHandlingExpandChange = true; });
    // The selection model belongs to the model now set; giving the tree another model would
    // replace it and lose this connection.
    connect(VirtualStringTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrameSearchResultsTree::TreeCurrentChanged);
    connect(VirtualStringTree, &QWidget::customContextMenuRequested, this,
            &TFrameSearchResultsTree::PopupMenuTreeViewPopup);
    // The hook gets a key twice, as a shortcut check and as a key press. TreeKeyPressed sees the
    // press alone, and whatever it leaves unhandled goes on to the module shortcuts.
    VirtualStringTree->OnShortcut = [this](QKeyEvent *key, bool &handled) {
        if (key->type() == QEvent::KeyPress)
            TreeKeyPressed(key, handled);
        if (!handled)
            TreeShortcut(key, handled);
    };
}

// Null for a null node and also for a node that OnInitNode left without a record, so callers need
// just one test.
TVirtualTreeNodeInfo *TFrameSearchResultsTree::NodeInfo(TovVirtualNode *node) const
{
    return node ? static_cast<TVirtualTreeNodeInfo *>(node->Data) : nullptr;
}

// Walks down one level for each path element: {2, 0} is the first child of the third top-level
// node. A row that doesn't exist at its level ends the walk with null.
TovVirtualNode *TFrameSearchResultsTree::NodeAt(const std::vector<int> &path) const
{
    TovVirtualTreeModel *model = VirtualStringTree->Model();
    QModelIndex index;
    for (const int row : path) {
        index = model->index(row, 0, index);
        if (!index.isValid())
            return nullptr;
    }
    return model->NodeOf(index);
}

TovVirtualNode *TFrameSearchResultsTree::CurrentTreeNode() const
{
    return VirtualStringTree->Model()->NodeOf(VirtualStringTree->currentIndex());
}

// Makes a node current from code, without the side effects a mouse click has. A node the model has
// no index for is ignored.
void TFrameSearchResultsTree::SelectTreeNode(TovVirtualNode *node, bool expand)
{
    const QModelIndex index = VirtualStringTree->Model()->IndexOf(node);
    if (!index.isValid())
        return;
    if (expand && NodeInfo(node) && NodeInfo(node)->ChildCount() > 0)
        VirtualStringTree->expand(index);
    const bool clicking = FClickingTree;
    // setCurrentIndex raises TreeCurrentChanged at once, which would expand the node if a click
    // seemed to be under way. The old value is put back afterwards, so that the rest of a real
    // click is still handled.
    FClickingTree = false;
    VirtualStringTree->setCurrentIndex(index);
    VirtualStringTree->scrollTo(index);
    FClickingTree = clicking;
}

bool TFrameSearchResultsTree::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the tree sees the press, so the flags are set by the time
    // currentChanged and clicked arrive. The event is still passed on. The second press of a
    // double click comes as MouseButtonDblClick and leaves the flags alone.
    if (watched == VirtualStringTree->viewport() && event->type() == QEvent::MouseButtonPress)
        TreeMousePressed(static_cast<QMouseEvent *>(event));
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

void TFrameSearchResultsTree::TreeMousePressed(QMouseEvent *event)
{
    // Each press starts a new click: the expand flag from an earlier click or key must not
    // suppress this one.
    FClickingTree = true;
    FHandlingExpandChange = false;
    if (event->button() != Qt::RightButton) {
        // Without this the menu commands could still act on a node from an earlier right click.
        FRightClickedNode = nullptr;
        return;
    }
    const QModelIndex index = VirtualStringTree->indexAt(event->position().toPoint());
    FRightClickedNode = VirtualStringTree->Model()->NodeOf(index);
    if (!FRightClickedNode)
        return;
    // Makes the clicked node current, so the menu and the selection agree; it is not expanded.
    SelectTreeNode(FRightClickedNode, false);
    TVirtualTreeNodeInfo *info = NodeInfo(FRightClickedNode);
    // In preview mode a right click also opens the entry, so the preview shows the node the menu
    // is about. Otherwise it just selects.
    if (FPreviewMode && info && NodeModule(*info))
        LoadFromNode(FRightClickedNode, false, false, false);
}

void TFrameSearchResultsTree::TreeCurrentChanged()
{
    // Moving with the keyboard doesn't expand nodes, because TreeKeyPressed has cleared
    // FClickingTree by then.
    if (!FHandlingExpandChange && FClickingTree) {
        const QModelIndex index = VirtualStringTree->currentIndex();
        TVirtualTreeNodeInfo *info = NodeInfo(VirtualStringTree->Model()->NodeOf(index));
        if (info && info->ChildCount() > 0)
            VirtualStringTree->expand(index);
    }
    // The expand call above has itself set this flag through the expanded signal. Unless it is
    // cleared here, TreeClicked would take the click for one on the expand mark and not open the
    // node.
    FHandlingExpandChange = false;
}

void TFrameSearchResultsTree::TreeClicked()
{
    TovVirtualNode *node = CurrentTreeNode();
    // Opens the node after a real mouse press that neither expanded nor collapsed anything. The
    // signal carries no modifiers, so Ctrl is read from the application.
    if (FClickingTree && node && !FHandlingExpandChange)
        LoadFromNode(node, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier), false, false);
    FHandlingExpandChange = false;
}

void TFrameSearchResultsTree::TreeDoubleClicked()
{
    if (FLoadingThreadCount > 0)
        return;
    // The first click of the pair has already gone through TreeClicked with forceMain off; this
    // call passes it as true.
    LoadFromNode(CurrentTreeNode(), QApplication::keyboardModifiers().testFlag(Qt::ControlModifier), false, true);
}

void TFrameSearchResultsTree::TreeKeyPressed(QKeyEvent *event, bool &handled)
{
    // Ctrl is exempt because it may be pressed during a click, and clearing the flag would make
    // TreeClicked ignore a Ctrl+click.
    if (event->key() != Qt::Key_Control)
        FClickingTree = false;
    // Other keys leave handled unset, so WireTree offers them to TreeShortcut.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Space)
        return;
    TovVirtualNode *node = CurrentTreeNode();
    TVirtualTreeNodeInfo *info = NodeInfo(node);
    if (!info)
        return;
    handled = true;
    if (info->ChildCount() > 0) {
        // A node with children has no entry of its own to preview, so the owner is told to blank
        // the preview before the node is toggled.
        if (FPreviewMode && OnPreviewLoaded)
            OnPreviewLoaded(this, QString(), ptBlank);
        const QModelIndex index = VirtualStringTree->currentIndex();
        VirtualStringTree->setExpanded(index, !VirtualStringTree->isExpanded(index));
    } else {
        LoadFromNode(node, false, false, false);
    }
}

// Jumps to the first node of the module whose custom shortcut was pressed and opens it. This works
// in a search tree and in a guide sorted by book; in a guide sorted by title the key stays
// unhandled.
void TFrameSearchResultsTree::TreeShortcut(QKeyEvent *event, bool &handled)
{
    if (FLoadingThreadCount > 0 || (ShowingGuideTree() && !FSortedByBook))
        return;
    TlxCustomShortcut shortcut;
    if (!GlobalCustomShortcuts.ShortcutInfo(KeyEventShortCut(*event), true, shortcut) ||
        shortcut.ShortcutAction != csaModule)
        return;
    handled = true;
    // The shortcut check comes first and again as a key press: only the key press acts.
    if (event->type() != QEvent::KeyPress)
        return;
    const TLXModuleRef module = shortcut.Module();
    TovVirtualNode *found = nullptr;
    // Searches depth first, a node before its children, and is a std::function because it calls
    // itself. Setting found ends the loops on all levels above.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        TovVirtualTreeModel *model = VirtualStringTree->Model();
        for (int row = 0; row < model->rowCount(parent) && !found; ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            TVirtualTreeNodeInfo *info = NodeInfo(model->NodeOf(index));
            // A node matches by its own module or by the module of its search node. The first test
            // needs a module that isn't null before it compares.
            if (info && ((NodeModule(*info) && NodeModule(*info) == module) ||
                         (info->BigSearchNode && info->BigSearchNode->Module == module))) {
                found = model->NodeOf(index);
                return;
            }
            walk(index);
        }
    };
    walk(QModelIndex());
    // The key counts as handled even when the tree has no node of that module, so a beep is the
    // only sign.
    if (!found) {
        QApplication::beep();
        return;
    }
    SelectTreeNode(found, false);
    LoadFromNode(found, false, false, false);
}

void TFrameSearchResultsTree::PopupMenuTreeViewPopup(const QPoint &pos)
{
    UpdateActions();
    // The right press was filtered before this request came, so the node is up to date. After a
    // left click it is null, and both open commands are then disabled for a menu called up by
    // keyboard.
    TVirtualTreeNodeInfo *info = NodeInfo(FRightClickedNode);
    const bool hasModule = info && NodeModule(*info);
    PopupMenuItemCloneOpen->setEnabled(hasModule);
    PopupMenuItemLoadInMain->setVisible(FPreviewMode);
    PopupMenuItemLoadInMain->setEnabled(FPreviewMode && hasModule);
    // For a scroll area the position of customContextMenuRequested is relative to the viewport, so
    // it is mapped from there and not from the tree.
    PopupMenuTreeView->popup(VirtualStringTree->viewport()->mapToGlobal(pos));
}

void TFrameSearchResultsTree::UpdateActions()
{
    const bool guide = ShowingGuideTree();
    for (QAction *action : {ActionSortTitle, ActionSortBook}) {
        action->setVisible(guide && FAllowSortChange);
        action->setEnabled(guide && FAllowSortChange);
    }
    // The marks follow the global setting, not FSortedByBook, and exactly one is set. This also
    // undoes the toggle that a click on a checkable action makes by itself.
    ActionSortTitle->setChecked(!VGPSortByBook);
    ActionSortBook->setChecked(VGPSortByBook);
    const TLXModuleRef module = FCurrentBigSearchNode ? FCurrentBigSearchNode->Module : TLXModuleRef();
    ActionCopyMatchingEntries->setVisible(!guide);
    // The search node may outlive its module's being open, so the title is asked for only after
    // this test.
    const bool open = module && IsOpenModule(module);
    ActionCopyMatchingEntries->setEnabled(!guide && open);
    ActionCopyMatchingEntries->setText(
        open ? QStringLiteral("Copy List of Matching Entries (%1)").arg(ModuleShortTitle(module))
             : QStringLiteral("Copy List of Matching Entries"));
    ActionViewAsBibleSearch->setVisible(!guide && module.Bible());
    ActionViewAsBibleSearch->setEnabled(!guide && module.Bible());
    ActionCopySelected->setEnabled(FFrameResourceView1->SelectionExists());
}

void TFrameSearchResultsTree::CopySelected()
{
    // With the setting on, just the characters reach the clipboard; otherwise the preview copies
    // in its own way.
    if (ForcePlainTextCopy)
        SafeClipboardSetText(FFrameResourceView1->SelText());
    else
        FFrameResourceView1->CopyToClipboard();
}

// Copies the matches of the current module in one of four forms: verse references in the Bible's
// copy format, one reference a line for a commentary, the search node's own title list, or titles
// looked up in the library. With no node, no open module or no matches the clipboard is left as it
// was.
void TFrameSearchResultsTree::CopyMatchingEntries()
{
    if (!FCurrentBigSearchNode || !IsOpenModule(FCurrentBigSearchNode->Module) || FCurrentResultEntries.empty())
        return;
    const TUserModulesReadGuard lock;
    const TLXModuleRef module = FCurrentBigSearchNode->Module;
    if (TLXBibleModule *bible = module.Bible()) {
        TVerseList verses;
        for (const int32_t entry : FCurrentResultEntries)
            verses.push_back(static_cast<uint16_t>(entry + 1));
        CopyVerseRefsToClipboard(verses, *bible);
        return;
    }
    QString text;
    if (module.Commentary()) {
        for (const int32_t entry : FCurrentResultEntries)
            text += ReferenceBible->ReadableVerseRef(entry + 1, false, true) + QStringLiteral("\r\n");
    } else if (FCurrentBigSearchNode->HasMatchedEntryTitlesByStringList()) {
        for (const QString &title : FCurrentBigSearchNode->GetMatchedEntryTitlesStringList())
            text += title + QStringLiteral("\r\n");
    } else {
        // Here an entry is an index into the module's title list; one past its end is skipped
        // rather than read.
        const QStringList &titles = module.Library()->EntryTitles();
        for (const int32_t entry : FCurrentResultEntries)
            if (entry < titles.size())
                text += titles[entry] + QStringLiteral("\r\n");
    }
    SafeClipboardSetText(text);
}

void TFrameSearchResultsTree::SortBy(bool byBook)
{
    // Choosing the order already set rebuilds nothing, but the click has toggled the action's
    // check mark, which UpdateActions puts right.
    if (VGPSortByBook == byBook) {
        UpdateActions();
        return;
    }
    VGPSortByBook = byBook;
    // The guide is built again from the range, topic and options remembered from its last load. A
    // search tree isn't reloaded; for it just the global setting changes.
    if (FTreeType == ttVerseGuide)
        LoadVerseGuide(FVGLow, FVGHigh, Description(), byBook);
    else if (FTreeType == ttTopicGuide)
        LoadTopicGuide(FGTopic, Description(), byBook, FGDoLoose, FGDoVeryLoose, FGStatusBar.data());
    UpdateActions();
}

void TFrameSearchResultsTree::OpenInTopicGuide()
{
    if (!ShowingGuideTree() || !ReferenceBible)
        return;
    ILXTopicGuide *guide = GetTopicGuideForm();
    if (!guide)
        return;
    // A Topic Guide passes its topic on; a Verse Guide passes its verse range as readable
    // references and so becomes a topic too.
    guide->InitTopicGuide(
        FTreeType == ttTopicGuide ? FGTopic : ReferenceBible->ReadableVerseRefs(FVGLow, FVGHigh, false, false, true));
}

// Derives the drawing colours from the Bible view's colours and sets the tree's palette and font.
// It waits for a running verse guide build first, so it can block for a while.
void TFrameSearchResultsTree::SetTreeviewFont()
{
    WaitLoaded();
    const TPropertiesBibleView props = DefaultBibleViewProperties();
    const QColor background = ColorFromTColor(props.Colors.BackgroundColor);
    const QColor text = ColorFromTColor(props.Colors.TextColor);
    FColor_TEXTCOLOR = text;
    // Chooses the set for light or dark backgrounds. A gray of 131 has a lightness of about 0.514
    // and counts as light; one of 130, at about 0.510, counts as dark.
    if (background.lightnessF() > 0.51) {
        FColor_CHILDCOUNTCOLOR = QColor(0x00, 0x00, 0xFF);
        FColor_MODULESUGGESTCOLOR = QColor(0x6D, 0x40, 0x16);
        FColor_GRAYCOLOR = AdjustLightness(text, -85);
    } else {
        FColor_CHILDCOUNTCOLOR = QColor(0xA6, 0xCA, 0xF0);
        FColor_MODULESUGGESTCOLOR = QColor(0xF1, 0xBB, 0xA1);
        FColor_GRAYCOLOR = AdjustLightness(text, 85);
    }
    QPalette palette = VirtualStringTree->palette();
    if (!HighContrast()) {
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
    } else {
        // In high contrast the application's palette replaces the profile's colours, and
        // PieceColor reads that palette instead of the colours set above.
        palette = QApplication::palette();
    }
    VirtualStringTree->setPalette(palette);
    VirtualStringTree->SetFontToScale(TreeviewProperties.FontName, TreeviewProperties.FontSize, GlobalZoomPct);
    VirtualStringTree->viewport()->update();
}

// Sizes are worked out from the fixed 12 and 13 and not from the current font, so repeated calls
// don't add up. At twice LayoutPixelsPerInch they become 24 and 26.
void TFrameSearchResultsTree::UpdateStatusFonts()
{
    QFont status = RzStatusBar->font();
    status.setPixelSize(MulDiv(12, CurrentPixelsPerInch(), LayoutPixelsPerInch));
    RzStatusBar->setFont(status);
    QFont selector = ComboBoxIndex->font();
    selector.setPixelSize(MulDiv(13, CurrentPixelsPerInch(), LayoutPixelsPerInch));
    ComboBoxIndex->setFont(selector);
}

void TFrameSearchResultsTree::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    VirtualStringTree->ResetHeights(0);
    UpdateStatusFonts();
}

void TFrameSearchResultsTree::FixAlignment()
{
    ArrangeStatusBar();
}

void TFrameSearchResultsTree::HighContrastChanged()
{
    // The palette depends on the contrast mode, so it has to be chosen again after a switch.
    SetTreeviewFont();
    VirtualStringTree->viewport()->update();
}

void TFrameSearchResultsTree::ArrangeStatusBar()
{
    // The status bar lays its widgets out left to right in the order they were added: sort button, guide button,
    // count, description.
    RzStatusBar->update();
}

void TFrameSearchResultsTree::UpdateGuideButtons()
{
    const bool guide = ShowingGuideTree();
    RzToolButtonVerseGuideSort->setVisible(guide);
    // Needs both a guide tree, since OpenInTopicGuide does nothing for a search, and an available
    // Topic Guide.
    RzToolButtonTVG->setVisible(guide && TopicGuideAvailable());
    ArrangeStatusBar();
}

void TFrameSearchResultsTree::ShowLoadedEntryCount()
{
    // The counter is atomic, so it can be read here without a lock.
    RzStatusPaneCount->setText(QString::number(FLoadedEntryCount.load()) + QStringLiteral(" entries."));
    ArrangeStatusBar();
}
