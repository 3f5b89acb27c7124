// The module select button's drop-down and hooks.
#include "panels/lxDlg_SelectModulePopup.h"

#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxModuleShortcutKeys.h"
#include "settings/CustomShortcuts.h"
#include "uikit/ovExceptionGuard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

int RememberedPopupHeight = 0;

} // namespace

bool ModuleOfSelectionTypes(TLXModuleRef module, TLXModuleSelectionTypes types)
{
    // A commentary is a book module too: it is tested first.
    if (module.Commentary())
        return types.Contains(mstCommentaries);
    if (module.Library())
        return types.Contains(mstBooks);
    if (module.Bible())
        return types.Contains(mstBibles);
    return false;
}

TSelectModulePopupForm::TSelectModulePopupForm(QWidget *owner) : TovPopupForm_Base(owner)
{
    setObjectName(QStringLiteral("SelectModulePopupForm"));
    setMinimumSize(ScaleForControl(300, this), ScaleForControl(250, this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FrameResourceTreeList1 = new TFrameResourceTreeList(this);
    layout->addWidget(FrameResourceTreeList1);
    connect(FrameResourceTreeList1, &TFrameResourceTreeList::Selection, this, [this] {
        RunGuarded("module popup pick", [this] { ChooseModule(FrameResourceTreeList1->GetSelectedModulePtr()); });
    });
    connect(FrameResourceTreeList1, &TFrameResourceTreeList::ExitSelection, this, [this] { close(); });
    FShortcutKeys = new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            bool found = false;
            TLXModuleRef module;
            FindModuleForShortcut(nullptr, FSelectionTypes, shortcut, found, module);
            return found ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) { ChooseModule(module); });
}

TSelectModulePopupForm::~TSelectModulePopupForm() = default;

int TSelectModulePopupForm::RememberedHeight()
{
    return RememberedPopupHeight;
}

void TSelectModulePopupForm::SetRememberedHeight(int value)
{
    RememberedPopupHeight = value;
}

void TSelectModulePopupForm::Execute(QWidget *anchorControl, TLXModuleRef activeModule,
                                     TLXModuleSelectionTypes selectionTypes,
                                     const TLXModuleSelectButtonSelectionComplete &onModuleSelected,
                                     const QString &startFilter, int popupWidth, int popupHeight)
{
    FSelectionTypes = selectionTypes;
    FActiveModule = activeModule;
    FStartFilter = startFilter;
    FChosen = {};
    FHasChoice = false;
    FrameResourceTreeList1->setFont(font());
    FrameResourceTreeList1->VirtualStringTree1->setFont(font());
    FrameResourceTreeList1->ButtonedEditFilter()->setPlaceholderText(QStringLiteral("Type text to filter items"));
    FrameResourceTreeList1->SetSelectOnClick(true);
    const int kinds = int(selectionTypes.Contains(mstBibles)) + int(selectionTypes.Contains(mstBooks)) +
                      int(selectionTypes.Contains(mstCommentaries));
    FrameResourceTreeList1->SetModuleSelectForceParentVisible(kinds > 1);
    FrameResourceTreeList1->Init(vtModuleSelection, selectionTypes.Contains(mstBibles),
                                 selectionTypes.Contains(mstBooks), selectionTypes.Contains(mstCommentaries), false,
                                 true, false, false, false, true, true);
    const int height = RememberedPopupHeight >= 200 ? RememberedPopupHeight : popupHeight;
    resize(MulDiv(popupWidth, CurrentDPI(), LayoutPixelsPerInch), MulDiv(height, CurrentDPI(), LayoutPixelsPerInch));
    // However the popup closes, the caller hears of it exactly once.
    const TLXModuleSelectButtonSelectionComplete report = onModuleSelected;
    QPointer<TSelectModulePopupForm> self(this);
    RunGuarded("module popup", [&] { Popup(anchorControl); });
    TLXModuleRef chosen;
    bool hasChoice = false;
    if (self) {
        RememberedPopupHeight = MulDiv(this->height(), LayoutPixelsPerInch, CurrentDPI());
        chosen = FChosen;
        hasChoice = FHasChoice;
    }
    if (report)
        report(chosen, !hasChoice, hasChoice ? ModuleTitle(chosen) : QString());
}

void TSelectModulePopupForm::ChooseModule(TLXModuleRef module)
{
    if (!module)
        return;
    FChosen = module;
    FHasChoice = true;
    SetModalResult(mrOk);
    hide();
}

void TSelectModulePopupForm::ScrollToActiveModule()
{
    if (FActiveModule)
        FrameResourceTreeList1->ScrollToNodeWithModule(FActiveModule, true);
}

void TSelectModulePopupForm::showEvent(QShowEvent *event)
{
    TovPopupForm_Base::showEvent(event);
    ScrollToActiveModule();
    if (!FStartFilter.isEmpty()) {
        FrameResourceTreeList1->SetFilterText(FStartFilter);
        FrameResourceTreeList1->ButtonedEditFilter()->setFocus(Qt::PopupFocusReason);
        FrameResourceTreeList1->ButtonedEditFilter()->deselect();
        FrameResourceTreeList1->ButtonedEditFilter()->end(false);
    } else {
        FrameResourceTreeList1->VirtualStringTree1->setFocus(Qt::PopupFocusReason);
    }
}

void TSelectModulePopupForm::FixAlignment()
{
    TovPopupForm_Base::FixAlignment();
    ScrollToActiveModule();
}

// --- the hooks

void ShowModuleSelectPopup(TLXModuleSelectButton *button, TLXModuleRef activeModule,
                           TLXModuleSelectionTypes selectionTypes, const QString &startFilter, int popupWidth,
                           int popupHeight)
{
    auto *popup = new TSelectModulePopupForm(button->window());
    popup->SetPopupLeftAligned(button->LeftAlignPopup());
    QPointer<TLXModuleSelectButton> target(button);
    popup->Execute(
        button, activeModule, selectionTypes,
        [target](TLXModuleRef selection, bool canceled, const QString &caption) {
            if (target)
                target->SelectionComplete(selection, canceled, caption);
        },
        startFilter, popupWidth, popupHeight);
    popup->deleteLater();
}

void ModuleSelectCaption(TLXModuleSelectButton *, TLXModuleRef module, QString &caption, bool shortCaption)
{
    caption = shortCaption ? ModuleShortTitle(module) : ModuleDisplayName(module);
}

void ModuleSelectButtonShortcutPopupPopulator(TLXModuleSelectButton *, QMenu *popupMenu,
                                              TLXModuleSelectionTypes selectionTypes,
                                              const std::function<void(TLXModuleRef module)> &onClick, QObject *owner)
{
    GlobalCustomShortcuts.SetupPopupmenu(popupMenu, onClick, owner, csaModule, [selectionTypes](TLXModuleRef module) {
        return ModuleOfSelectionTypes(module, selectionTypes);
    });
}

void FindModuleForShortcut(TLXModuleSelectButton *, TLXModuleSelectionTypes selectionTypes, TShortCut shortcut,
                           bool &found, TLXModuleRef &module)
{
    if (found)
        return;
    const TLXModuleRef candidate = CustomShortcutModule(shortcut);
    if (!candidate)
        return;
    found = ModuleOfSelectionTypes(candidate, selectionTypes);
    if (found)
        module = candidate;
}

void InstallModuleSelectPopupHooks()
{
    TLXModuleSelectButtonHooks &hooks = ModuleSelectButtonHooks();
    hooks.DropDown = ShowModuleSelectPopup;
    hooks.Caption = ModuleSelectCaption;
    hooks.ShortcutMenu = ModuleSelectButtonShortcutPopupPopulator;
    hooks.ShortcutLookup = FindModuleForShortcut;
}
