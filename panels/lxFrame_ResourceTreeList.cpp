// The module tree frame: building, filtering, check marks, picking and scrolling.
#include "panels/lxFrame_ResourceTreeList.h"

#include "engine/core/LXUserModulesLock.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovElidedLabel.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Resets a flag however the scope ends.
class TFlagScope
{
public:
    // The old value is kept before the new one is written, so scopes nest. When SetChecked runs
    // inside a wider scope that already set the flag, its end puts back true, not false.
    TFlagScope(bool &flag, bool value) : FFlag(flag), FOld(flag) { FFlag = value; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// The address of the global module list serves as the key of a kind node. It cannot equal a module
// object's address, so kinds and modules can share the one map FResourceNodes. A value outside the
// three kinds gives null, which FindNode answers with no node.
const void *KindList(TResourceTreeKind kind)
{
    switch (kind) {
    case rtkBibles:
        return &BibleModules;
    case rtkBooks:
        return &BookModules;
    case rtkCommentaries:
        return &CommentaryModules;
    }
    return nullptr;
}

// Takes a copy of one global list, in the list's own order. MakeKindNode builds the children from
// it and SaveChecklistToRefset walks it again, so the saved order does not depend on how the tree
// is sorted.
std::vector<TLXModuleRef> KindModules(TResourceTreeKind kind)
{
    std::vector<TLXModuleRef> modules;
    switch (kind) {
    case rtkBibles:
        modules.assign(BibleModules.begin(), BibleModules.end());
        break;
    case rtkBooks:
        modules.assign(BookModules.begin(), BookModules.end());
        break;
    case rtkCommentaries:
        for (TLXCommentaryModule *commentary : CommentaryModules)
            modules.emplace_back(commentary);
        break;
    }
    return modules;
}

// Works out a kind's box from its modules, counting hidden and disabled ones too. With three
// modules, two ticked gives PartiallyChecked, three Checked and none Unchecked. A kind without
// modules has nothing to derive from and keeps its own state.
Qt::CheckState StateFromModules(const TResourceNode &kind)
{
    if (kind.Children.empty())
        return kind.Check;
    bool anyChecked = false, anyUnchecked = false;
    for (const auto &module : kind.Children) {
        (module->Check == Qt::Checked ? anyChecked : anyUnchecked) = true;
    }
    if (anyChecked && anyUnchecked)
        return Qt::PartiallyChecked;
    return anyChecked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Builds the widgets and wires the model's callbacks to this frame; the rows come later, from
// Init. The model draws its text, icons and headers through these callbacks and hands user ticks
// back through OnUserCheck.
TFrameResourceTreeList::TFrameResourceTreeList(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), FModel(new TResourceTreeModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelFilter"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(6);
    FFilterEdit = new TResourceFilterEdit(this);
    LabelFilterInfo = new TElidedLabel(bar);
    LabelFilterInfo->setObjectName(QStringLiteral("LabelFilterInfo"));
    RzToolButtonFilter = new QToolButton(bar);
    RzToolButtonFilter->setObjectName(QStringLiteral("RzToolButtonFilter"));
    RzToolButtonFilter->setPopupMode(QToolButton::InstantPopup);
    RzToolButtonFilter->setAutoRaise(true);
    RzToolButtonFilter->setToolTip(QStringLiteral("Filter"));
    FFilterMenu = new QMenu(RzToolButtonFilter);
    RzToolButtonFilter->setMenu(FFilterMenu);
    connect(FFilterMenu, &QMenu::aboutToShow, this, &TFrameResourceTreeList::BuildFilterMenu);
    barLayout->addWidget(FFilterEdit, 3);
    barLayout->addWidget(LabelFilterInfo, 2);
    barLayout->addWidget(RzToolButtonFilter);
    layout->addWidget(bar);

    VirtualStringTree1 = new TResourceTreeView(this);
    VirtualStringTree1->setModel(FModel);
    VirtualStringTree1->setItemDelegate(new TResourceTreeDelegate(VirtualStringTree1, this));
    VirtualStringTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualStringTree1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VirtualStringTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    VirtualStringTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualStringTree1->setAllColumnsShowFocus(true);
    layout->addWidget(VirtualStringTree1, 1);

    QHeaderView *header = VirtualStringTree1->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(TResourceTreeModel::colAbbreviation, QHeaderView::Interactive);
    header->setSectionResizeMode(TResourceTreeModel::colTitle, QHeaderView::Stretch);
    header->setSectionResizeMode(TResourceTreeModel::colShortcut, QHeaderView::Fixed);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    // The header moves its sort arrow by itself on a click. A click on the shortcut column does
    // not sort, so the arrow is put back on the column that is really sorted.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        RunGuarded("module tree header", [&] {
            if (section == TResourceTreeModel::colAbbreviation || section == TResourceTreeModel::colTitle)
                SetSortColumn(section);
            else
                VirtualStringTree1->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
        });
    });
    header->resizeSection(TResourceTreeModel::colAbbreviation, FColumn0Min);
    header->setSectionHidden(TResourceTreeModel::colShortcut, true);

    FModel->OnText = [this](const TResourceNode &node, int column) { return NodeText(node, column); };
    FModel->OnIcon = [this](const TResourceNode &node, int column) { return NodeIcon(node, column); };
    FModel->OnHeader = [](int column) {
        static const QString headers[] = {QStringLiteral("Abbreviation"), QStringLiteral("Title"),
                                          QStringLiteral("Shortcut")};
        return column >= 0 && column < 3 ? headers[column] : QString();
    };
    FModel->OnUserCheck = [this](TResourceNode &node, Qt::CheckState state) {
        RunGuarded("module tree check", [&] { UserCheckedNode(node, state); });
    };

    connect(VirtualStringTree1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { RunGuarded("module tree click", [&] { TreeClicked(index); }); });
    // setModel gives the view a new selection model, so these two connections have to come after
    // it, and another setModel call would leave them on the old one. One move of the selection can
    // emit Change twice, once for the current row and once for the selection.
    connect(VirtualStringTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Q_EMIT Change(); });
    connect(VirtualStringTree1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT Change(); });
    connect(VirtualStringTree1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FViewType != vtModuleType)
            return;
        QMenu *menu = BuildContextMenu();
        // popup returns at once, so the menu has to outlive this handler.
        menu->popup(VirtualStringTree1->viewport()->mapToGlobal(pos));
    });
    // A disabled kind node can be neither expanded nor collapsed.
    connect(VirtualStringTree1, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        const TResourceNode *node = FModel->NodeOf(index);
        if (node && !node->Enabled)
            VirtualStringTree1->collapse(index);
    });
    connect(FFilterEdit, &QLineEdit::textChanged, this,
            [this] { RunGuarded("module tree filter", [&] { FilterTextChanged(); }); });
    connect(qApp, &QApplication::focusChanged, this, &TFrameResourceTreeList::FocusMoved);
    for (QWidget *clickable : {static_cast<QWidget *>(FFilterEdit), static_cast<QWidget *>(LabelFilterInfo), bar})
        clickable->installEventFilter(this);

    VirtualStringTree1->ResetHeights(0);
    UpdateFilterButton();
    FilterTextChanged();
}

TFrameResourceTreeList::~TFrameResourceTreeList()
{
    // Set first, because the queued calls of NotifyCheckStateChanged and PostScrollTo test it
    // before they touch the frame.
    FDestroying = true;
    // Hints point into the tree's rows, which go now.
    QToolTip::hideText();
    // The child widgets are deleted later, in the base class destructor. If one of them loses the
    // focus then, FocusMoved would run on a frame whose own members are already gone.
    disconnect(qApp, &QApplication::focusChanged, this, &TFrameResourceTreeList::FocusMoved);
}

QLineEdit *TFrameResourceTreeList::ButtonedEditFilter() const
{
    return FFilterEdit;
}

// --- building

std::unique_ptr<TResourceNode> TFrameResourceTreeList::MakeKindNode(int kind)
{
    // Makes a kind with one child per module but registers nothing; InitKindNode enters the keys.
    // The children's plain Parent pointers stay good when the kind is handed on, since moving a
    // unique_ptr does not move the node it owns.
    auto node = std::make_unique<TResourceNode>();
    node->IsKind = true;
    node->Kind = TResourceTreeKind(kind);
    node->Key = KindList(node->Kind);
    for (TLXModuleRef module : KindModules(node->Kind)) {
        auto child = std::make_unique<TResourceNode>();
        child->Parent = node.get();
        child->Kind = node->Kind;
        child->Module = module;
        child->Key = module.Object();
        node->Children.push_back(std::move(child));
    }
    return node;
}

// Enters a new kind and its modules in FResourceNodes and sets their first check and enabled
// states. Boxes appear in the vtModuleType view, and on the kind itself only when parentsCheckable
// is set too.
void TFrameResourceTreeList::InitKindNode(TResourceNode &kind, bool parentsCheckable, bool forceKJVChecked)
{
    const bool checkList = FViewType == vtModuleType;
    FResourceNodes.insert(kind.Key, &kind);
    // Empty books and commentaries are disabled and get no box. An empty Bibles kind stays enabled
    // here and can still be ticked by itself.
    if (kind.Children.empty() && kind.Kind != rtkBibles) {
        kind.Enabled = false;
    } else {
        kind.InitCheckBox = kind.HasCheckBox = checkList && parentsCheckable;
        // Tristate is not touched when a filter takes HasCheckBox away, so it still tells later
        // that this kind has a box of its own.
        kind.Tristate = kind.HasCheckBox;
    }
    for (const auto &module : kind.Children) {
        // The map holds one node per key. A module listed twice would leave one of its two rows
        // out of reach for FindNode, so building stops with an exception.
        if (FResourceNodes.contains(module->Key))
            throw EListError(QStringLiteral("Duplicates not allowed"));
        FResourceNodes.insert(module->Key, module.get());
        module->InitCheckBox = module->HasCheckBox = checkList;
        // The reference Bible is ticked and disabled, which makes UserCheckedNode pass over it
        // when the user clicks the whole kind.
        if (checkList && forceKJVChecked && ReferenceBible && module->Module == TLXModuleRef(ReferenceBible)) {
            module->Check = Qt::Checked;
            module->Enabled = false;
        }
    }
    // Has to follow the loop, so that a forced tick is counted. With five Bibles of which just the
    // reference Bible is ticked, the kind starts as PartiallyChecked.
    if (kind.Tristate)
        kind.Check = StateFromModules(kind);
}

void TFrameResourceTreeList::Init(TResourceTreeViewType viewType, bool showBibles, bool showBooks,
                                  bool showCommentaries, bool parentsCheckable, bool expand, bool forceKJVChecked,
                                  bool allowFilterButton, bool showOnlyVisibleTabs, bool showEditableIcons,
                                  bool allowModuleShortcuts)
{
    // Held until Init returns, because the nodes are built from the global module lists and those
    // must not change halfway.
    const TUserModulesReadGuard lock;
    FSelectedNodeData = {};
    FViewType = viewType;
    FShowBibles = showBibles;
    FShowBooks = showBooks;
    FShowCommentaries = showCommentaries;
    FParentsCheckable = parentsCheckable;
    FForceKJVChecked = forceKJVChecked;
    FShowEditableIcons = showEditableIcons;
    FAllowModuleShortcuts = allowModuleShortcuts;
    // While this is false, FilterTextChanged and the setters do not run ApplyFilter, so no filter
    // pass can meet a half-built tree.
    FInitialized = false;
    FFilterActive = false;
    FForcedOnlyEditable = false;
    FSuperFilter = showOnlyVisibleTabs ? sfOnlyTabsVisible : sfAll;
    FFilterText.clear();
    {
        const TFlagScope ignore(FIgnoreCheckChange, true);
        {
            const QSignalBlocker blocker(FFilterEdit);
            FFilterEdit->clear();
        }
        LabelFilterInfo->clear();
        FRoot.clear();
        // The map holds plain pointers to nodes that the model owns. Both are emptied before new
        // nodes are made, so that no key can lead to a deleted row.
        FResourceNodes.clear();
        FModel->Reset({}, false);
        RzToolButtonFilter->setVisible(allowFilterButton);

        std::vector<std::unique_ptr<TResourceNode>> kinds;
        // Indexed by the kind's value, so the three kinds must keep the values 0, 1 and 2 in this
        // order. The loop below also fixes the order of the kinds in the tree.
        const bool shown[] = {showBibles, showBooks, showCommentaries};
        for (int kind = rtkBibles; kind <= rtkCommentaries; ++kind) {
            if (!shown[kind])
                continue;
            kinds.push_back(MakeKindNode(kind));
            FRoot.push_back({kinds.back()->Key, QString()});
            InitKindNode(*kinds.back(), parentsCheckable, forceKJVChecked);
        }
        // A selection list is flat, with no indentation or branch marks, unless the kind rows are
        // forced visible. The choice is handed to the model here, and IsHidden later reads it back
        // to hide the kinds.
        const bool flat = viewType == vtModuleSelection && !FModuleSelectForceParentVisible;
        VirtualStringTree1->setIndentation(flat ? 0
                                                : VirtualStringTree1->style()->pixelMetric(
                                                      QStyle::PM_TreeViewIndentation, nullptr, VirtualStringTree1));
        VirtualStringTree1->setRootIsDecorated(!flat);
        VirtualStringTree1->setExpandsOnDoubleClick(false);
        // The model takes over the nodes. The pointers already in FResourceNodes stay valid,
        // because only the owning pointers move.
        FModel->Reset(std::move(kinds), flat);
        // A kind's caption runs on over the columns its row leaves empty.
        for (const auto &kind : FModel->Kinds()) {
            const QModelIndex index = FModel->IndexOf(kind.get());
            if (index.isValid())
                VirtualStringTree1->setFirstColumnSpanned(index.row(), QModelIndex(), true);
        }
        Resort();
        if (expand)
            VirtualStringTree1->expandAll();
        FilterTextChanged();
    }
    // The FilterTextChanged call above ran with this still false and so did no filtering. That is
    // why a start filter from showOnlyVisibleTabs needs its own ApplyFilter call next.
    FInitialized = true;
    if (FSuperFilter != sfAll)
        ApplyFilter();
    UpdateShortcutColumn();
    FitColumn0();
}

// Empties the tree and resets all filter state, but keeps the view type and the display options of
// the last Init. FInitialized goes false before FilterTextChanged, which then just refreshes the
// clear button.
void TFrameResourceTreeList::Clear()
{
    const TFlagScope ignore(FIgnoreCheckChange, true);
    FModel->Reset({}, false);
    FResourceNodes.clear();
    FRoot.clear();
    {
        const QSignalBlocker blocker(FFilterEdit);
        FFilterEdit->clear();
    }
    LabelFilterInfo->clear();
    FFilterText.clear();
    FSuperFilter = sfAll;
    FForcedOnlyEditable = false;
    FFilterActive = false;
    FInitialized = false;
    FSelectedNodeData = {};
    FilterTextChanged();
}

TResourceNode *TFrameResourceTreeList::FindNode(const void *key) const
{
    return key ? FResourceNodes.value(key, nullptr) : nullptr;
}

// --- filtering

bool TFrameResourceTreeList::IsHidden(const TResourceNode &node, const QString &text) const
{
    // A kind row is hidden by the flat layout alone, never by text or super filter. A kind with no
    // matches stays in the tree as a disabled row.
    if (node.IsKind)
        return FModel->Flat();
    // A module has to pass both the text and the super filter. The text is tested first, so a
    // module it rejects needs no filter context.
    if (ModuleHiddenByText(node.Module, text))
        return true;
    TResourceFilterContext context;
    context.SuperFilter = FSuperFilter;
    context.ModulesWithVisibleTabs = FModulesWithVisibleTabs;
    context.WorkingRefSet = FWorkingRefSet;
    context.Sets = GlobalReferenceSets.get();
    return ModuleHiddenBySuperFilter(node.Module, context);
}

void TFrameResourceTreeList::FilterTextChanged()
{
    // Blanks around the text are ignored, so a box with nothing but spaces counts as empty here
    // and in ApplyFilter.
    const bool hasText = !FFilterEdit->text().trimmed().isEmpty();
    if (auto *clear = FFilterEdit->findChild<QAction *>(QStringLiteral("ActionClearFilter"))) {
        clear->setEnabled(hasText);
        if (GlobalIconSet)
            clear->setIcon(GlobalIcon(GlobalIconSet, hasText ? 4 : 9));
    }
    if (FInitialized)
        ApplyFilter();
}

void TFrameResourceTreeList::ClearTextFilter()
{
    {
        // With the signal blocked, the text change does not start a filter pass of its own; the
        // call at the end runs exactly one.
        const QSignalBlocker blocker(FFilterEdit);
        FFilterEdit->clear();
    }
    LabelFilterInfo->clear();
    FFilterActive = false;
    FFilterText.clear();
    // Also when the box was empty already: the super filter stays and is applied again.
    FilterTextChanged();
}

void TFrameResourceTreeList::UpdateFilterButton()
{
    if (GlobalIconSet)
        RzToolButtonFilter->setIcon(GlobalIcon(GlobalIconSet, FSuperFilter != sfAll ? 11 : 10));
}

// Recomputes the whole visible state from the text box and FSuperFilter. The order matters: first
// the Hidden flags of the modules, then the state of their kind, then the view's rows, then
// expanding, and last the focus, which needs all of these to be final.
void TFrameResourceTreeList::ApplyFilter()
{
    UpdateFilterButton();
    const QString text = FFilterEdit->text().trimmed();
    FFilterActive = !text.isEmpty() || FSuperFilter != sfAll;
    // Read before rows are hidden and kinds collapsed, so that FocusAfterFilter can return to the
    // row the user was on.
    TResourceNode *remembered = FModel->NodeOf(VirtualStringTree1->currentIndex());
    VirtualStringTree1->setUpdatesEnabled(false);
    VirtualStringTree1->clearSelection();
    int count = 0;
    const TFlagScope ignore(FIgnoreCheckChange, true);
    for (const auto &kind : FModel->Kinds()) {
        int visibleModules = 0;
        for (const auto &module : kind->Children) {
            // With no filter active, the modules are shown again without being tested.
            module->Hidden = FFilterActive && IsHidden(*module, text);
            if (!module->Hidden)
                ++visibleModules;
        }
        kind->Hidden = IsHidden(*kind, text);
        count += visibleModules;
        UpdateKindNodeAfterFilter(*kind, visibleModules);
    }
    ApplyRowVisibility();
    for (const auto &kind : FModel->Kinds()) {
        // Each pass opens the enabled kinds, so a kind the user had collapsed is open again after
        // a filter change. Disabled kinds stay closed.
        if (kind->Enabled)
            VirtualStringTree1->expand(FModel->IndexOf(kind.get()));
    }
    FModel->AllChanged();
    VirtualStringTree1->setUpdatesEnabled(true);
    FocusAfterFilter(remembered, text, count);
    Q_EMIT Change();
}

// Expects the Hidden flags of the kind's modules to be up to date. A kind with no visible module
// is closed and disabled, and the next pass that shows one enables it again.
void TFrameResourceTreeList::UpdateKindNodeAfterFilter(TResourceNode &kind, int visibleModules)
{
    const QModelIndex index = FModel->IndexOf(&kind);
    if (visibleModules > 0) {
        kind.Enabled = true;
    } else {
        if (index.isValid())
            VirtualStringTree1->collapse(index);
        kind.Enabled = false;
    }
    // UserCheckedNode changes all enabled modules of a kind, hidden ones included. The box is
    // therefore taken away while a filter is active and comes back from InitCheckBox afterwards.
    kind.HasCheckBox = !FFilterActive && kind.InitCheckBox;
    if (kind.HasCheckBox && kind.Tristate)
        kind.Check = StateFromModules(kind);
}

void TFrameResourceTreeList::ApplyRowVisibility()
{
    // Hidden in the node is what counts, and the view's row flags are a copy of it. Nodes without
    // an index in the present layout are skipped.
    for (TResourceNode *node : FModel->AllNodes()) {
        const QModelIndex index = FModel->IndexOf(node);
        if (index.isValid())
            VirtualStringTree1->setRowHidden(index.row(), index.parent(), node->Hidden);
    }
}

// With a text filter the first match is selected at the top of the list. Without one the
// remembered row is selected again and centred if it is still shown, otherwise the first shown row
// gets the focus.
void TFrameResourceTreeList::FocusAfterFilter(TResourceNode *remembered, const QString &text, int count)
{
    const std::vector<TResourceNode *> modules = FModel->ModuleNodes();
    const auto firstVisible = std::find_if(modules.begin(), modules.end(), [](const TResourceNode *node) {
        // A visible module under a disabled kind is passed over, since its kind cannot be opened.
        return !node->Hidden && (!node->Parent || node->Parent->Enabled);
    });
    if (!text.isEmpty()) {
        FFilterText = text;
        VirtualStringTree1->scrollToTop();
        if (firstVisible != modules.end())
            FocusNode(*firstVisible, true);
        QString label = MatchingItemsText(count);
        if (count == 0)
            label += QStringLiteral(" (ESC to clear text filter)");
        LabelFilterInfo->setText(label);
        return;
    }
    FFilterText.clear();
    LabelFilterInfo->clear();
    const bool rememberedShown = remembered && !remembered->Hidden && FModel->IndexOf(remembered).isValid();
    if (rememberedShown) {
        FocusNode(remembered, true);
        VirtualStringTree1->scrollTo(FModel->IndexOf(remembered), QAbstractItemView::PositionAtCenter);
        return;
    }
    for (TResourceNode *node : FModel->AllNodes()) {
        if (!node->Hidden && FModel->IndexOf(node).isValid()) {
            // Made current but not selected, so SelectCurrent does not take this row for a choice
            // of the user unless it is the one visible module.
            FocusNode(node, false);
            break;
        }
    }
}

QString TFrameResourceTreeList::KindCaption(const TResourceNode &kind) const
{
    static const QString captions[] = {QStringLiteral("Bibles"), QStringLiteral("Books and Dictionaries"),
                                       QStringLiteral("Commentaries")};
    QString caption = captions[kind.Kind];
    // The count is added while a filter is active, so with 3 of 10 books visible the caption ends
    // in the matching text for 3. When the list was limited by FilterOutNonEditable and no text is
    // entered, the plain caption is kept.
    if (!FFilterActive || (FForcedOnlyEditable && FFilterText.isEmpty()))
        return caption;
    const auto visible =
        std::count_if(kind.Children.begin(), kind.Children.end(), [](const auto &module) { return !module->Hidden; });
    return caption + QStringLiteral(" (") + MatchingItemsText(int(visible)) + QLatin1Char(')');
}

// Init sets FSuperFilter anew from showOnlyVisibleTabs, so a value set before Init is lost.
void TFrameResourceTreeList::SetSuperFilter(TResourceSuperFilter value)
{
    if (value == FSuperFilter)
        return;
    FSuperFilter = value;
    if (FInitialized)
        ApplyFilter();
    else
        UpdateFilterButton();
}

void TFrameResourceTreeList::SelectSuperFilter(TResourceSuperFilter filter)
{
    SetSuperFilter(filter);
}

void TFrameResourceTreeList::FilterOutNonEditable()
{
    // Stays set until Init or Clear, even if another super filter is chosen meanwhile. Call this
    // after Init, which would reset both fields.
    FForcedOnlyEditable = true;
    FSuperFilter = sfOnlyEditable;
    if (FInitialized)
        ApplyFilter();
}

// True leaves only the modules with visible tabs. False removes whatever super filter is active,
// also one for editable modules.
void TFrameResourceTreeList::SetFilterNonVisibleTabs(bool value)
{
    FSuperFilter = value ? sfOnlyTabsVisible : sfAll;
    if (FInitialized)
        ApplyFilter();
}

void TFrameResourceTreeList::SetModulesWithVisibleTabs(const std::vector<TLXModuleRef> *modules)
{
    // The pointer is kept, not a copy, so the caller's vector must live as long as it is set here.
    // Changing its contents does not filter again; that takes another call.
    FModulesWithVisibleTabs = modules;
    if (FInitialized && FSuperFilter == sfOnlyTabsVisible)
        ApplyFilter();
}

void TFrameResourceTreeList::SetModulesWithInfoIcon(const std::vector<TLXModuleRef> *modules)
{
    // Kept as a pointer too, with the same duty for the caller. It affects icons and not
    // visibility, so the rows are redrawn without a filter pass.
    FModulesWithInfoIcon = modules;
    if (FInitialized)
        FModel->AllChanged();
}

void TFrameResourceTreeList::SetWorkingRefSet(const TLXReferenceSet *value)
{
    // The set is borrowed and must outlive its use here. The filter runs again even when the same
    // set is passed, which picks up changes made inside it.
    FWorkingRefSet = value;
    if (FInitialized)
        ApplyFilter();
}

void TFrameResourceTreeList::SetBoldModule(TLXModuleRef value)
{
    FBoldModule = value;
    if (FInitialized)
        VirtualStringTree1->viewport()->update();
}

void TFrameResourceTreeList::SetModuleSelectForceParentVisible(bool value)
{
    // Init reads this flag to choose between flat and tree layout. To change the layout, set it
    // before Init; here the filter is just applied again.
    FModuleSelectForceParentVisible = value;
    if (!FInitialized)
        return;
    ApplyFilter();
    VirtualStringTree1->viewport()->update();
}

void TFrameResourceTreeList::SetFilterText(const QString &filterText)
{
    // Setting the text fires textChanged, which runs the filter. Setting the same text again fires
    // nothing.
    FFilterEdit->setText(filterText);
    FFilterEdit->setCursorPosition(int(FFilterEdit->text().size()));
}

int TFrameResourceTreeList::VisibleModuleCount() const
{
    // Counts by the Hidden flag, so modules inside a collapsed kind are included.
    const std::vector<TResourceNode *> modules = FModel->ModuleNodes();
    return int(std::count_if(modules.begin(), modules.end(), [](const TResourceNode *node) { return !node->Hidden; }));
}

// --- check marks

bool TFrameResourceTreeList::GetChecked(TResourceTreeItem item) const
{
    const TResourceNode *node = FindNode(item.Key());
    // A partly ticked kind counts as not checked, and so does an item that has no node.
    return node && node->Check == Qt::Checked;
}

void TFrameResourceTreeList::SetChecked(TResourceTreeItem item, bool value)
{
    TResourceNode *node = FindNode(item.Key());
    if (!node)
        return;
    const TFlagScope ignore(FIgnoreCheckChange, true);
    const Qt::CheckState state = value ? Qt::Checked : Qt::Unchecked;
    // For a kind with a tri-state box the value goes to all its modules, hidden ones too, and the
    // kind's own state is then derived from them. CheckStateChangedByUser is not emitted for
    // changes made from code.
    if (node->IsKind && node->Tristate) {
        for (const auto &module : node->Children)
            SetModuleCheck(*module, state);
        node->Check = node->Children.empty() ? state : StateFromModules(*node);
        FModel->NodeChanged(node);
        return;
    }
    SetModuleCheck(*node, state);
}

// Changes one node and keeps its kind in step, so a kind's state is right after each single
// change. Inside a BeginCheckBoxesUpdate block the states still change at once, but the model is
// told just once, at the end.
void TFrameResourceTreeList::SetModuleCheck(TResourceNode &node, Qt::CheckState state)
{
    if (node.Check == state)
        return;
    node.Check = state;
    if (FCheckBoxesUpdate == 0)
        FModel->NodeChanged(&node);
    if (node.Parent && node.Parent->Tristate) {
        node.Parent->Check = StateFromModules(*node.Parent);
        if (FCheckBoxesUpdate == 0)
            FModel->NodeChanged(node.Parent);
    }
}

void TFrameResourceTreeList::BeginCheckBoxesUpdate()
{
    // Calls may nest, and each needs its EndCheckBoxesUpdate. After two Begin calls the first End
    // only counts down from 2 to 1, and the second refreshes the rows and turns painting on again.
    if (FCheckBoxesUpdate++ == 0)
        VirtualStringTree1->setUpdatesEnabled(false);
}

void TFrameResourceTreeList::EndCheckBoxesUpdate()
{
    if (FCheckBoxesUpdate == 0 || --FCheckBoxesUpdate > 0)
        return;
    FModel->AllChanged();
    VirtualStringTree1->setUpdatesEnabled(true);
}

void TFrameResourceTreeList::UserCheckedNode(TResourceNode &node, Qt::CheckState state)
{
    {
        const TFlagScope ignore(FIgnoreCheckChange, true);
        // A partial state is not something a user can choose, so anything but Checked becomes
        // Unchecked.
        const Qt::CheckState newState = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        if (node.IsKind) {
            for (const auto &module : node.Children) {
                if (module->Enabled)
                    SetModuleCheck(*module, newState);
            }
            // Derived again instead of taking newState, because disabled modules kept their ticks.
            // Unticking a kind of four with one forced tick leaves it PartiallyChecked.
            node.Check = node.Children.empty() ? newState : StateFromModules(node);
            FModel->NodeChanged(&node);
        } else {
            SetModuleCheck(node, newState);
        }
    }
    // Must stay outside the scope above: while FIgnoreCheckChange is set, NotifyCheckStateChanged
    // returns without doing anything.
    NotifyCheckStateChanged();
}

void TFrameResourceTreeList::ToggleByDoubleClick(TResourceNode &node)
{
    // A partly ticked kind is not Checked, so a double click ticks all of it first.
    UserCheckedNode(node, node.Check == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TFrameResourceTreeList::NotifyCheckStateChanged()
{
    if (!FInitialized || FIgnoreCheckChange || FNotifyingCheckChanged)
        return;
    // While a notification is queued, further changes add no second one.
    FNotifyingCheckChanged = true;
    // One notification after the whole user action, however many boxes it changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QCoreApplication::closingDown() || FDestroying)
                return;
            // Cleared before the signal goes out, so that a change made by the user during a
            // handler can queue a new notification.
            FNotifyingCheckChanged = false;
            Q_EMIT CheckStateChangedByUser();
        },
        Qt::QueuedConnection);
}

void TFrameResourceTreeList::SetAllModulesChecked(bool value, bool includeFiltered)
{
    const TFlagScope ignore(FIgnoreCheckChange, true);
    VirtualStringTree1->setUpdatesEnabled(false);
    for (TResourceNode *node : FModel->ModuleNodes()) {
        // Goes over the modules alone; the boxes of the kinds follow through SetModuleCheck. With
        // includeFiltered false, modules hidden by the filter keep their ticks.
        if (node->HasCheckBox && (includeFiltered || !node->Hidden))
            SetModuleCheck(*node, value ? Qt::Checked : Qt::Unchecked);
    }
    FModel->AllChanged();
    VirtualStringTree1->setUpdatesEnabled(true);
}

void TFrameResourceTreeList::CheckAll(bool includeFiltered)
{
    SetAllModulesChecked(true, includeFiltered);
}

void TFrameResourceTreeList::UnCheckAll(bool includeFiltered)
{
    SetAllModulesChecked(false, includeFiltered);
}

bool TFrameResourceTreeList::AllChecked(bool includeFiltered) const
{
    // Kinds are looked at as well, but while a filter is active they have no box and drop out. If
    // nothing has a box the answer is true, here and in NoneChecked; a partly ticked kind makes
    // both false.
    for (const TResourceNode *node : FModel->AllNodes()) {
        if (node->HasCheckBox && (includeFiltered || !node->Hidden) && node->Check != Qt::Checked)
            return false;
    }
    return true;
}

bool TFrameResourceTreeList::NoneChecked(bool includeFiltered) const
{
    for (const TResourceNode *node : FModel->AllNodes()) {
        if (node->HasCheckBox && (includeFiltered || !node->Hidden) && node->Check != Qt::Unchecked)
            return false;
    }
    return true;
}

// Replaces the contents of refSet. With three books all ticked and a box on the kind, the set gets
// the all-books mark and no single modules; with two of three ticked it gets those two by
// AddModule.
void TFrameResourceTreeList::SaveChecklistToRefset(TLXReferenceSet &refSet) const
{
    refSet.Clear();
    for (const auto &kind : FModel->Kinds()) {
        // An empty Bibles kind is let through, because its own box can be ticked and then stands
        // for all Bibles.
        if (kind->Kind != rtkBibles && kind->Children.empty())
            continue;
        // A kind counts as checked only through its tri-state box, also while a filter hides the box.
        if (kind->Tristate && kind->Check == Qt::Checked) {
            if (kind->Kind == rtkBibles)
                refSet.SetAllBibles(true);
            else if (kind->Kind == rtkBooks)
                refSet.SetAllBooks(true);
            else
                refSet.SetAllCommentaries(true);
            continue;
        }
        // In list order, not the tree's sorted order.
        for (TLXModuleRef module : KindModules(kind->Kind)) {
            // A module that joined the list after the last Init has no node yet and is left out.
            const TResourceNode *node = FindNode(module.Object());
            if (node && node->Check == Qt::Checked)
                refSet.AddModule(module);
        }
    }
}

// --- picking and scrolling

TLXModuleRef TFrameResourceTreeList::CurrentSelectedModule() const
{
    // A module picked through SelectCurrent goes before the row that merely has the focus. A
    // focused kind gives an empty reference.
    if (FSelectedNodeData)
        return FSelectedNodeData;
    const TResourceNode *node = FModel->NodeOf(VirtualStringTree1->currentIndex());
    return node && !node->IsKind ? node->Module : TLXModuleRef();
}

TLXModuleRef TFrameResourceTreeList::GetSelectedModulePtr() const
{
    if (FViewType == vtModuleType)
        throw Exception(QStringLiteral("Not a module selection list"));
    // Stays empty until SelectCurrent has stored a pick; moving the focus does not change it.
    return FSelectedNodeData;
}

void TFrameResourceTreeList::SelectCurrent(bool fromClick)
{
    if (FViewType != vtModuleSelection)
        return;
    TResourceNode *node = nullptr;
    // A single visible module is taken even when no row is selected, so filtering down to one
    // match is enough to pick it.
    if (VisibleModuleCount() == 1) {
        for (TResourceNode *module : FModel->ModuleNodes()) {
            if (!module->Hidden)
                node = module;
        }
    } else {
        const QModelIndexList selected = VirtualStringTree1->selectionModel()->selectedRows();
        node = selected.isEmpty() ? nullptr : FModel->NodeOf(selected.first());
    }
    if (!node || node->IsKind)
        return;
    FSelectedNodeData = node->Module;
    // The pick is stored in either case. A click sends the signal only in a list that selects on
    // click; other callers always send it.
    if (!fromClick || FSelectOnClick)
        Q_EMIT Selection();
}

void TFrameResourceTreeList::FocusNode(TResourceNode *node, bool select)
{
    const QModelIndex index = FModel->IndexOf(node);
    if (!index.isValid())
        return;
    // NoUpdate moves the current row and leaves the selection as it is.
    const QItemSelectionModel::SelectionFlags flags =
        select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
    VirtualStringTree1->selectionModel()->setCurrentIndex(index, flags);
}

void TFrameResourceTreeList::CollapseNode(TResourceTreeItem item)
{
    const TResourceNode *node = FindNode(item.Key());
    if (!node)
        return;
    const QModelIndex index = FModel->IndexOf(node);
    if (index.isValid())
        VirtualStringTree1->collapse(index);
}

bool TFrameResourceTreeList::GetHasModuleInANode(TLXModuleRef module) const
{
    // True also for a module that the filter hides. It is false for a module whose kind was not
    // shown by Init.
    return module && FindNode(module.Object()) != nullptr;
}

void TFrameResourceTreeList::ScrollToNodeWithModule(TLXModuleRef module, bool select)
{
    TResourceNode *node = FindNode(module.Object());
    // A module hidden by the filter is neither selected nor remembered for later.
    if (!node || node->IsKind || node->Hidden || !FModel->IndexOf(node).isValid())
        return;
    if (select) {
        VirtualStringTree1->clearSelection();
        FocusNode(node, true);
    }
    if (isVisible()) {
        PostScrollTo(module);
    } else {
        // Scrolling waits until the frame is shown. Just the last request is kept, and showEvent
        // carries it out.
        FScrollToNodeWithModuleOnShow = module;
    }
}

void TFrameResourceTreeList::PostScrollTo(TLXModuleRef module)
{
    QMetaObject::invokeMethod(
        this,
        [this, module] {
            if (QCoreApplication::closingDown() || FDestroying)
                return;
            ScrollToNow(module);
        },
        Qt::QueuedConnection);
}

void TFrameResourceTreeList::ScrollToNow(TLXModuleRef module)
{
    const TResourceNode *node = FindNode(module.Object());
    if (!node)
        return;
    const QModelIndex index = FModel->IndexOf(node);
    if (!index.isValid())
        return;
    VirtualStringTree1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    VirtualStringTree1->viewport()->update();
}

void TFrameResourceTreeList::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    if (FScrollToNodeWithModuleOnShow) {
        PostScrollTo(FScrollToNodeWithModuleOnShow);
        // Cleared so that the frame scrolls once and not each time it is shown.
        FScrollToNodeWithModuleOnShow = {};
    }
}
