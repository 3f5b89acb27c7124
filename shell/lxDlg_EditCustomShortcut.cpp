// The module shortcut editor dialog.
#include "shell/lxDlg_EditCustomShortcut.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxPanelHooks.h"
#include "settings/CustomShortcuts.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovShortcutList.h"
#include "uikit/ovUIUtils.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits the key combination assigned to a module and stores it in the shortcut manager. Keys typed
// in the hot-key box or elsewhere in the dialog end up in the box, whose change signal has the
// dialog judge the combination, show the verdict and enable or disable OK. Two free functions
// prepare a dialog, run it modally or through an installed hook, and change the manager only after
// mrOk with a module and a valid combination.
constexpr int IconInfo = 61;
constexpr int IconWarning = 116;
constexpr int IconGood = 69;

// The function-local static is built on first use, so the hook can be set at any point of the
// start-up. It is returned by reference so that the setter can assign to it.
std::function<int(TFormEditCustomShortcut &dialog)> &EditHook()
{
    static std::function<int(TFormEditCustomShortcut & dialog)> hook;
    return hook;
}

int RunDialog(TFormEditCustomShortcut &dialog)
{
    // With a hook the dialog need not be shown, so the check that showEvent would make is made
    // here. The hook's return value stands for the modal result.
    if (EditHook()) {
        dialog.UpdateStatus();
        return EditHook()(dialog);
    }
    return dialog.ShowModal();
}

bool IsModifierKey(int key)
{
    // A modifier alone is no combination: for Ctrl+Shift+K the first two presses are dropped, and
    // K arrives carrying both modifiers. A key Qt cannot identify is dropped in the same way.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

QString ModuleCaption(TLXModuleRef module)
{
    if (TLXBibleModule *bible = module.Bible())
        return bible->ShortTitle();
    if (TLXDictionaryModule *library = module.Library())
        return library->ShortTitle();
    return QStringLiteral("(none)");
}

} // namespace

void SetEditCustomShortcutHook(std::function<int(TFormEditCustomShortcut &dialog)> hook)
{
    // An empty function brings the modal run back.
    EditHook() = std::move(hook);
}

// --- the hot-key box

TLXHotKeyBox::TLXHotKeyBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("HotKey1"));
    // Keeps pasted or dropped text out, so that the text shown matches the stored key.
    setReadOnly(true);
}

void TLXHotKeyBox::SetHotKey(TShortCut value)
{
    // Stored before the signal goes out, because the dialog reads the key back while handling it.
    // The signal is sent for an unchanged key too.
    FHotKey = value;
    setText(ShortCutToText(value));
    Q_EMIT HotKeyChanged();
}

bool TLXHotKeyBox::event(QEvent *event)
{
    // Every combination is the box's own while it has the focus: no shortcut of the dialog or the program fires.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then takes.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TLXHotKeyBox::keyPressEvent(QKeyEvent *event)
{
    if (IsModifierKey(event->key()))
        return;
    SetHotKey(KeyCombinationToShortCut(event->keyCombination()));
}

// --- the dialog

TFormEditCustomShortcut::TFormEditCustomShortcut(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormEditCustomShortcut"));
    setWindowTitle(QStringLiteral("Module Shortcut Editor"));
    // The guide's section on module shortcuts.
    SetHelpContext(1734);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    QFont bold = LabelInfo->font();
    bold.setBold(true);
    LabelInfo->setFont(bold);
    LabelInfo->setWordWrap(true);
    PanelModuleSelect = new QWidget(this);
    PanelModuleSelect->setObjectName(QStringLiteral("PanelModuleSelect"));
    auto *moduleLayout = new QVBoxLayout(PanelModuleSelect);
    moduleLayout->setContentsMargins(0, 0, 0, 0);
    moduleLayout->addWidget(new QLabel(QStringLiteral("Select the module for this shortcut:"), PanelModuleSelect));
    LXModuleSelectButton1 = new QPushButton(QStringLiteral("(none)"), PanelModuleSelect);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    moduleLayout->addWidget(LXModuleSelectButton1);
    auto *entryLabel = new QLabel(QStringLiteral("Type the key combination for the shortcut here:\n(Just hold down the "
                                                 "keys as you want the shortcut to be.)"),
                                  this);
    HotKey1 = new TLXHotKeyBox(this);
    auto *statusRow = new QHBoxLayout();
    PaintBoxStatus = new QLabel(this);
    PaintBoxStatus->setObjectName(QStringLiteral("PaintBoxStatus"));
    // UpdateStatus asks for the status icon in this size.
    PaintBoxStatus->setFixedSize(24, 24);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    statusRow->addWidget(PaintBoxStatus, 0, Qt::AlignTop);
    statusRow->addWidget(LabelStatus, 1);
    ContentLayout()->addWidget(LabelInfo);
    ContentLayout()->addWidget(PanelModuleSelect);
    ContentLayout()->addWidget(entryLabel);
    ContentLayout()->addWidget(HotKey1);
    ContentLayout()->addLayout(statusRow);
    // OK stays disabled until a check finds the combination valid. Being neither default nor
    // auto-default, it is also not pressed by Enter through the dialog's default-button handling.
    OKBtn->setEnabled(false);
    OKBtn->setDefault(false);
    OKBtn->setAutoDefault(false);
    connect(HotKey1, &TLXHotKeyBox::HotKeyChanged, this, &TFormEditCustomShortcut::UpdateStatus);
    connect(LXModuleSelectButton1, &QPushButton::clicked, this, &TFormEditCustomShortcut::ChooseModule);
    // Keys pressed anywhere else in the dialog become the combination.
    const auto children = findChildren<QWidget *>();
    // Must follow the creation of the controls, since a widget added later would not get the
    // filter. The hot-key box is left out because it handles its own keys, including Enter and
    // Space, which the filter lets pass.
    for (QWidget *child : children)
        if (child != HotKey1)
            child->installEventFilter(this);
}

void TFormEditCustomShortcut::SetModule(TLXModuleRef module)
{
    // A null module is accepted: the button reads "(none)" and the status asks for a module.
    FModule = module;
    LXModuleSelectButton1->setText(ModuleCaption(module));
    UpdateStatus();
}

void TFormEditCustomShortcut::SetEditingFromShortcut(TShortCut value)
{
    // Must be set before the key, whose signal runs the check at once; the other way round, the
    // check could report the combination as taken by the very shortcut being edited.
    FEditingFromShortcut = value;
    HotKey1->SetHotKey(value);
}

void TFormEditCustomShortcut::ChooseModule()
{
    TPanelHooks &hooks = PanelHooks();
    // Without the module chooser installed the button does nothing.
    if (!hooks.SelectModuleFromTreeAt)
        return;
    TLXModuleRef selected;
    // Cancelling, or a choice without a module, keeps the module selected before.
    if (hooks.SelectModuleFromTreeAt(LXModuleSelectButton1, false, QStringLiteral("Module Shortcut"),
                                     QStringLiteral("Select the module for this shortcut:"), QString(), true, true,
                                     true, false, false, FModule, selected) &&
        selected)
        SetModule(selected);
}

void TFormEditCustomShortcut::CaptureShortcut(TShortCut shortcut)
{
    // The focus moves first, so further keys go straight to the box.
    HotKey1->setFocus();
    HotKey1->SetHotKey(shortcut);
}

bool TFormEditCustomShortcut::eventFilter(QObject *watched, QEvent *event)
{
    // One key can arrive twice, as a shortcut override and then as a press. Both are swallowed,
    // the first so that no shortcut fires, but only the press sets the combination.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // These keys keep their use for moving between the controls and pressing buttons, so from
        // outside the box they are not captured.
        const bool dialogKey = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                               key == Qt::Key_Enter || key == Qt::Key_Space;
        if (!dialogKey && !IsModifierKey(key)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                CaptureShortcut(KeyCombinationToShortCut(keyEvent->keyCombination()));
            // The focused control does not see the key: Ctrl+Alt+K typed on the module button goes
            // to the hot-key box instead.
            return true;
        }
    }
    return TovDlg_Base::eventFilter(watched, event);
}

void TFormEditCustomShortcut::keyPressEvent(QKeyEvent *event)
{
    // Escape is a combination like any other here, not Cancel.
    if (event->key() == Qt::Key_Escape) {
        CaptureShortcut(KeyCombinationToShortCut(event->keyCombination()));
        return;
    }
    TovDlg_Base::keyPressEvent(event);
}

void TFormEditCustomShortcut::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Takes in the manager, shortcut list and module that were set before the dialog was shown.
    UpdateStatus();
}

// The tests run in order and the first that applies decides: no module, a key the rules reject, a
// key taken by another module shortcut, a key the application uses, and last a good key. It runs
// again on a change of module or key.
void TFormEditCustomShortcut::UpdateStatus()
{
    // Starts as invalid, so a branch that does not say otherwise leaves OK disabled.
    FValid = false;
    QString hint;
    FSelectedShortcut = HotKey1->HotKey();
    QString status;
    QString error;
    QString collisions;
    if (FModule.IsNull()) {
        status = QStringLiteral("First, select a module for the shortcut.");
        FInfoIconIndex = IconInfo;
    } else if (!TlxCustomShortcutManager::ValidCustomShortcutKey(FSelectedShortcut, error)) {
        status = error;
        FInfoIconIndex = IconWarning;
    } else if (int taken = -1; FSelectedShortcut != FEditingFromShortcut && FCustomShortcutManager &&
                               FCustomShortcutManager->Find(FSelectedShortcut, false, taken)) {
        // Find has put the index of the shortcut holding the key into taken. When editing, the
        // original key skips this lookup, so leaving it unchanged is not a collision.
        status =
            QStringLiteral("This shortcut is alread assigned to ") + FCustomShortcutManager->GetItem(taken).Caption();
        FInfoIconIndex = IconWarning;
    } else if (FApplicationShortcutList && TlxCustomShortcutManager::ShortcutInAppShortcuts(
                                               FSelectedShortcut, *FApplicationShortcutList, collisions)) {
        // A clash with the application is a caution, not a refusal: the combination stays valid,
        // and the tooltip lists the functions it collides with.
        status = QStringLiteral("You can use this shortcut, but it conflicts with Lectrix shortcuts and may not work "
                                "as desired. (Mouse over for details.)");
        FInfoIconIndex = IconInfo;
        hint = QStringLiteral("This keyboard shorcut is bound to other functions in Lectrix: \r\n\r\n") + collisions +
               QStringLiteral("\r\n\r\nYou should use a different shortcut.");
        FValid = true;
    } else {
        status = QStringLiteral("This is a good keyboard shortcut.");
        FInfoIconIndex = IconGood;
        FValid = true;
    }
    LabelStatus->setText(status);
    // Without an icon set the verdict is given by the text alone.
    if (GlobalIconSet)
        PaintBoxStatus->setPixmap(GlobalIcon(GlobalIconSet, FInfoIconIndex).pixmap(PaintBoxStatus->size()));
    OKBtn->setEnabled(FValid);
    // An empty hint also removes the tooltip left by an earlier clash.
    LabelStatus->setToolTip(hint);
    PaintBoxStatus->setToolTip(hint);
    // A status of several lines makes the dialog taller rather than being cut.
    GrowToFitContent(this);
}

// --- the two operations

bool NewCustomShortcut(TlxCustomShortcutManager &manager, const TovShortcutList *applicationShortcutList,
                       TLXModuleRef module)
{
    TFormEditCustomShortcut dialog;
    dialog.LabelInfo->setText(QStringLiteral("Create a new module shortcut."));
    dialog.SetApplicationShortcutList(applicationShortcutList);
    dialog.SetManager(&manager);
    // With no module given, the button invites a choice instead of showing "(none)"; OK stays
    // disabled until one is made.
    if (module)
        dialog.SetModule(module);
    else
        dialog.LXModuleSelectButton1->setText(QStringLiteral("Click here to select a module."));
    dialog.LXModuleSelectButton1->setFocus();
    // The module and validity are tested besides mrOk, since a hook can return mrOk whatever state
    // the dialog is in.
    if (RunDialog(dialog) != mrOk || dialog.Module().IsNull() || !dialog.Valid())
        return false;
    manager.Add(dialog.SelectedShortcut(), csaModule, dialog.Module());
    return true;
}

bool EditCustomShortcut(TlxCustomShortcutManager &manager, const TovShortcutList *applicationShortcutList, int index)
{
    // A copy of the entry, used only to set up the dialog; the manager's own entry changes at the
    // end.
    TlxCustomShortcut shortcut = manager.GetItem(index);
    TFormEditCustomShortcut dialog;
    dialog.LabelInfo->setText(QStringLiteral("Edit shortcut: \r\n") + shortcut.Caption());
    dialog.SetApplicationShortcutList(applicationShortcutList);
    dialog.SetManager(&manager);
    dialog.SetModule(shortcut.Module());
    dialog.SetEditingFromShortcut(shortcut.Shortcut);
    // Editing changes the key alone, so the module is set above but cannot be chosen anew.
    dialog.PanelModuleSelect->hide();
    dialog.HotKey1->setFocus();
    if (RunDialog(dialog) != mrOk || dialog.Module().IsNull() || !dialog.Valid())
        return false;
    // The index is used again after the dialog has run, so the manager's entries must not be added
    // to, removed or reordered in a way that shifts it meanwhile.
    manager.SetShortcutKey(index, dialog.SelectedShortcut());
    return true;
}
