// The drop-down of the module select button: a filterable tree of the open modules of the kinds the button accepts,
// and the four hooks that connect every select button to it (captions and module shortcuts included).
#pragma once

#include "panels/lxCtrl_ModuleSelectButton.h"
#include "uikit/ovPopupFormBase.h"

class TFrameResourceTreeList;
class TModuleShortcutKeyFilter;

// Made for one drop-down and freed when it closes. Main thread only.
class TSelectModulePopupForm : public TovPopupForm_Base
{
    Q_OBJECT

public:
    explicit TSelectModulePopupForm(QWidget *owner = nullptr);
    ~TSelectModulePopupForm() override;

    // Fills the tree with the accepted kinds, sizes the popup (the height the user last left, when 200 or more) and
    // pops it up under anchorControl; returns when it closed. onModuleSelected is called exactly once: with the
    // chosen module, or canceled whatever closed the popup otherwise (Escape, a click outside, the focus lost).
    void Execute(QWidget *anchorControl, TLXModuleRef activeModule, TLXModuleSelectionTypes selectionTypes,
                 const TLXModuleSelectButtonSelectionComplete &onModuleSelected, const QString &startFilter,
                 int popupWidth, int popupHeight);
    // Chooses the module as a click in the tree would.
    void ChooseModule(TLXModuleRef module);

    // The height the user last left a popup at, in pixels at 96 DPI (0 before the first); shared by every button
    // while the program runs.
    static int RememberedHeight();
    static void SetRememberedHeight(int value);

    TFrameResourceTreeList *FrameResourceTreeList1;

protected:
    void showEvent(QShowEvent *event) override;
    void FixAlignment() override;

private:
    void ScrollToActiveModule();

    TLXModuleSelectionTypes FSelectionTypes;
    TLXModuleRef FActiveModule;
    QString FStartFilter;
    TLXModuleRef FChosen;
    bool FHasChoice = false;
    TModuleShortcutKeyFilter *FShortcutKeys;
};

// Whether the module is of an accepted kind (commentary tested before book, book before Bible); none never is.
bool ModuleOfSelectionTypes(TLXModuleRef module, TLXModuleSelectionTypes types);

// The hooks of the select buttons.
void ShowModuleSelectPopup(TLXModuleSelectButton *button, TLXModuleRef activeModule,
                           TLXModuleSelectionTypes selectionTypes, const QString &startFilter, int popupWidth,
                           int popupHeight);
// Short: the short title; long: "[short title] title".
void ModuleSelectCaption(TLXModuleSelectButton *button, TLXModuleRef module, QString &caption, bool shortCaption);
void ModuleSelectButtonShortcutPopupPopulator(TLXModuleSelectButton *button, QMenu *popupMenu,
                                              TLXModuleSelectionTypes selectionTypes,
                                              const std::function<void(TLXModuleRef module)> &onClick, QObject *owner);
// Sets found to whether the key is a module shortcut whose module is of an accepted kind, and then module; nothing
// when found is set already.
void FindModuleForShortcut(TLXModuleSelectButton *button, TLXModuleSelectionTypes selectionTypes, TShortCut shortcut,
                           bool &found, TLXModuleRef &module);
// Installs the four hooks; the program calls it at start-up and test fixtures before they make buttons (an
// initialiser in this library would never run when nothing else references this file).
void InstallModuleSelectPopupHooks();
