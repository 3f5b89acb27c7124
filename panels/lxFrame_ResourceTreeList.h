// The module tree: the open Bibles, books and commentaries grouped by kind, either as a check list (one box per module,
// a tri-state box per kind) or as a list to pick one module from, with a text filter, property filters, sorting and
// the matches of the filter drawn bold.
#pragma once

#include "library/LXModules.h"
#include "panels/lxFrame_ResourceTreeList_Model.h"
#include "panels/lxFrame_ResourceTreeList_View.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QHash>
#include <QLabel>
#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QToolButton;
class TLXReferenceSet;

enum TResourceTreeViewType { vtModuleType, vtModuleSelection };

// One kind node's list: the identity of BibleModules, BookModules or CommentaryModules. Folder is left empty.
struct TResourceTreeRootItem
{
    const void *ModuleArrayPtr = nullptr;
    QString Folder;
};

// Shows the loaded modules; it never changes a module. The owner configures it with Init (again whenever the module
// lists changed: the frame does not watch them) and listens to its signals. Main thread only.
class TFrameResourceTreeList : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameResourceTreeList(QWidget *owner = nullptr);
    ~TFrameResourceTreeList() override;
    TFrameResourceTreeList(const TFrameResourceTreeList &) = delete;
    TFrameResourceTreeList &operator=(const TFrameResourceTreeList &) = delete;

    // Builds the tree anew from the module lists, under the user-module read lock. Raises EListError "Duplicates not
    // allowed" when a module is listed twice.
    void Init(TResourceTreeViewType viewType, bool showBibles, bool showBooks, bool showCommentaries,
              bool parentsCheckable, bool expand, bool forceKJVChecked, bool allowFilterButton,
              bool showOnlyVisibleTabs, bool showEditableIcons, bool allowModuleShortcuts);
    // Back to the empty, not initialised state: no nodes, no text filter, super filter sfAll.
    void Clear();
    bool Initialized() const { return FInitialized; }
    TResourceTreeViewType ViewType() const { return FViewType; }

    // Writes the check marks into the set: a kind whose tri-state box is checked as its marker ("?BIBLES", ...),
    // otherwise every checked module by its title; kinds not shown (and empty book or commentary lists) add nothing.
    void SaveChecklistToRefset(TLXReferenceSet &refSet) const;
    // Every module checked or unchecked (those hidden by a filter only with includeFiltered); no notification.
    void CheckAll(bool includeFiltered);
    void UnCheckAll(bool includeFiltered);
    // False as soon as a node with a check box (hidden ones only with includeFiltered) is not fully checked, or, for
    // NoneChecked, is checked or mixed.
    bool AllChecked(bool includeFiltered) const;
    bool NoneChecked(bool includeFiltered) const;
    // Only writable books and commentaries from now on (the super filter sfOnlyEditable, applied at once).
    void FilterOutNonEditable();
    // The picked module, else the module of the focused node; none on a kind node.
    TLXModuleRef CurrentSelectedModule() const;
    // Collapses the node of a module or module list; nothing for an item without node.
    void CollapseNode(TResourceTreeItem item);
    // Brings the module's node into view once the frame shows, selecting and focusing it when select; nothing when
    // the node is missing or hidden.
    void ScrollToNodeWithModule(TLXModuleRef module, bool select);
    // The picked module; raises Exception "Not a module selection list" in the check-list view.
    TLXModuleRef GetSelectedModulePtr() const;
    // Brackets a batch of SetChecked calls so that the tree repaints once (nestable).
    void BeginCheckBoxesUpdate();
    void EndCheckBoxesUpdate();
    // Puts the text into the filter box, the caret after it; the filter follows.
    void SetFilterText(const QString &filterText);
    void ClearTextFilter();
    // A mixed kind node reads False, an item without node False. Writing never notifies; writing a kind node with a
    // tri-state box sets all its modules.
    bool GetChecked(TResourceTreeItem item) const;
    void SetChecked(TResourceTreeItem item, bool value);
    bool GetHasModuleInANode(TLXModuleRef module) const;

    bool AdjustTitlesForAThe() const { return FAdjustTitlesForAThe; }
    // Re-sorts when initialised.
    void SetAdjustTitlesForAThe(bool value);
    bool FilterNonVisibleTabs() const { return FSuperFilter == sfOnlyTabsVisible; }
    // True selects sfOnlyTabsVisible, False sfAll.
    void SetFilterNonVisibleTabs(bool value);
    TResourceSuperFilter SuperFilter() const { return FSuperFilter; }
    // Stores the super filter and applies it when it differs from the current one.
    void SetSuperFilter(TResourceSuperFilter value);
    TLXModuleRef BoldModule() const { return FBoldModule; }
    void SetBoldModule(TLXModuleRef value);
    // Selection view: kind nodes stay visible with tree lines and indentation. Set before Init.
    bool ModuleSelectForceParentVisible() const { return FModuleSelectForceParentVisible; }
    void SetModuleSelectForceParentVisible(bool value);
    // Selection view: a single click picks.
    bool SelectOnClick() const { return FSelectOnClick; }
    void SetSelectOnClick(bool value) { FSelectOnClick = value; }
    // Borrowed lists (the owner keeps them alive while set; null for none): modules with the info image in the title
    // column, and the modules whose library tab is visible (for sfOnlyTabsVisible).
    void SetModulesWithInfoIcon(const std::vector<TLXModuleRef> *modules);
    void SetModulesWithVisibleTabs(const std::vector<TLXModuleRef> *modules);
    // The set being edited, for the two filters on the selected set; borrowed, may be null.
    const TLXReferenceSet *WorkingRefSet() const { return FWorkingRefSet; }
    void SetWorkingRefSet(const TLXReferenceSet *value);

    // The text the filter is in force with (trimmed), empty without a text filter.
    const QString &FilterText() const { return FFilterText; }
    bool FilterActive() const { return FFilterActive; }
    // Rows a user sees: modules, and kind nodes when shown.
    int VisibleModuleCount() const;
    // The title column shows the module's title adjusted by the "A, An, The" rule while that is on.
    QString DisplayTitle(TLXModuleRef module) const;
    // The sort column: 0 abbreviation, 1 title.
    int SortColumn() const { return FSortColumn; }
    void SetSortColumn(int column);

    // The controls, for owners that place focus or fonts, and for tests.
    QLineEdit *ButtonedEditFilter() const;
    QLabel *LabelFilterInfo;
    QToolButton *RzToolButtonFilter;
    TResourceTreeView *VirtualStringTree1;
    TResourceTreeModel *Model() const { return FModel; }
    // The check-list view's context menu and the filter button's menu, built anew for each showing.
    QMenu *BuildContextMenu();
    QMenu *FilterMenu() const { return FFilterMenu; }

Q_SIGNALS:
    // The frame got or lost the focus.
    void Enter();
    void Exit();
    // Selection or focus changed, the tree or the bar was clicked, or a filter was applied.
    void Change();
    // Once after a user action that changed check marks, when that action has finished.
    void CheckStateChangedByUser();
    // Selection view: a module was picked.
    void Selection();
    // Selection view: Escape without a text filter.
    void ExitSelection();

protected:
    void ScaleChanged(int m, int d) override;
    void FixAlignment() override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TResourceTreeView;
    friend class TResourceFilterEdit;
    friend class TResourceTreeDelegate;

    std::unique_ptr<TResourceNode> MakeKindNode(int kind);
    void InitKindNode(TResourceNode &kind, bool parentsCheckable, bool forceKJVChecked);
    void ApplyFilter();
    void ApplyRowVisibility();
    void UpdateKindNodeAfterFilter(TResourceNode &kind, int visibleModules);
    void FocusAfterFilter(TResourceNode *remembered, const QString &text, int count);
    void Resort();
    void UpdateShortcutColumn();
    void FitColumn0();
    void UpdateFilterButton();
    void FilterTextChanged();
    void NotifyCheckStateChanged();
    void UserCheckedNode(TResourceNode &node, Qt::CheckState state);
    void SetModuleCheck(TResourceNode &node, Qt::CheckState state);
    void SetAllModulesChecked(bool value, bool includeFiltered);
    void SelectCurrent(bool fromClick);
    void PostScrollTo(TLXModuleRef module);
    void ScrollToNow(TLXModuleRef module);
    void FocusNode(TResourceNode *node, bool select);
    void TreeClicked(const QModelIndex &index);
    void FocusMoved(QWidget *old, QWidget *now);
    void TreeKey(QKeyEvent *event, bool &handled);
    void FilterEditKey(QKeyEvent *event, bool &handled);
    bool DoubleClickTogglesCheck(const QModelIndex &index, const QPoint &pos) const;
    void ToggleByDoubleClick(TResourceNode &node);
    bool IsHidden(const TResourceNode &node, const QString &text) const;
    TResourceNode *FindNode(const void *key) const;
    QString NodeText(const TResourceNode &node, int column) const;
    QIcon NodeIcon(const TResourceNode &node, int column) const;
    QString KindCaption(const TResourceNode &kind) const;
    void BuildFilterMenu();
    void SelectSuperFilter(TResourceSuperFilter filter);

    TResourceTreeModel *FModel;
    TResourceFilterEdit *FFilterEdit;
    QMenu *FFilterMenu;
    std::vector<TResourceTreeRootItem> FRoot;
    // Every node by its module object or module list; complete after Init.
    QHash<const void *, TResourceNode *> FResourceNodes;

    TResourceTreeViewType FViewType = vtModuleType;
    bool FShowBibles = false;
    bool FShowBooks = false;
    bool FShowCommentaries = false;
    bool FParentsCheckable = false;
    bool FForceKJVChecked = false;
    bool FShowEditableIcons = false;
    bool FAllowModuleShortcuts = true;
    bool FAdjustTitlesForAThe = true;
    TResourceSuperFilter FSuperFilter = sfAll;
    QString FFilterText;
    bool FFilterActive = false;
    bool FForcedOnlyEditable = false;
    bool FInitialized = false;
    bool FIgnoreCheckChange = false;
    bool FNotifyingCheckChanged = false;
    TLXModuleRef FSelectedNodeData;
    bool FSelectOnClick = false;
    TLXModuleRef FBoldModule;
    const std::vector<TLXModuleRef> *FModulesWithInfoIcon = nullptr;
    const std::vector<TLXModuleRef> *FModulesWithVisibleTabs = nullptr;
    const TLXReferenceSet *FWorkingRefSet = nullptr;
    bool FModuleSelectForceParentVisible = false;
    TLXModuleRef FScrollToNodeWithModuleOnShow;
    bool FAutofittingColumns = false;
    int FSortColumn = 0;
    int FCheckBoxesUpdate = 0;
    bool FDestroying = false;
    // Column limits at the frame's DPI (96 DPI design values scaled).
    int FColumn0Min = 96;
    int FColumn0Max = 200;
    int FColumn2Min = 60;
    int FColumn2Max = 110;
};
