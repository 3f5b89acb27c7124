// "Module Shortcut Editor": one key combination for a module shortcut, with a status line that says whether it can be
// used; and the two operations that add or change a shortcut through it.
#pragma once

#include "library/LXModules.h"
#include "platform/ShortCut.h"
#include "uikit/ovDlgBase.h"

#include <QLineEdit>

class QLabel;
class QPushButton;
class QWidget;
class TlxCustomShortcutManager;
class TovShortcutList;

// A box that takes one key combination as it is pressed (any keys, no modifier forced) and shows its text.
class TLXHotKeyBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLXHotKeyBox(QWidget *parent = nullptr);
    TShortCut HotKey() const { return FHotKey; }
    void SetHotKey(TShortCut value);

Q_SIGNALS:
    void HotKeyChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    TShortCut FHotKey = scNone;
};

class TFormEditCustomShortcut : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormEditCustomShortcut(QWidget *owner = nullptr);

    void SetManager(TlxCustomShortcutManager *manager) { FCustomShortcutManager = manager; }
    void SetApplicationShortcutList(const TovShortcutList *list) { FApplicationShortcutList = list; }
    void SetModule(TLXModuleRef module);
    TLXModuleRef Module() const { return FModule; }
    TShortCut SelectedShortcut() const { return FSelectedShortcut; }
    bool Valid() const { return FValid; }
    TShortCut EditingFromShortcut() const { return FEditingFromShortcut; }
    void SetEditingFromShortcut(TShortCut value);
    // The status icon's global icon number (61 information, 116 warning, 69 good).
    int InfoIconIndex() const { return FInfoIconIndex; }
    // Takes a key combination as if it was pressed (the capture of keys pressed anywhere in the dialog).
    void CaptureShortcut(TShortCut shortcut);
    void UpdateStatus();

    QWidget *PanelModuleSelect;
    QLabel *LabelInfo;
    QPushButton *LXModuleSelectButton1;
    TLXHotKeyBox *HotKey1;
    QLabel *LabelStatus;
    QLabel *PaintBoxStatus;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ChooseModule();

    TlxCustomShortcutManager *FCustomShortcutManager = nullptr;
    const TovShortcutList *FApplicationShortcutList = nullptr;
    TLXModuleRef FModule;
    int FInfoIconIndex = 61;
    TShortCut FSelectedShortcut = scNone;
    bool FValid = false;
    TShortCut FEditingFromShortcut = scNone;
};

// The dialog in "new" mode (module preselected when given); adds the shortcut on OK. True when added.
bool NewCustomShortcut(TlxCustomShortcutManager &manager, const TovShortcutList *applicationShortcutList,
                       TLXModuleRef module);
// The dialog in "edit" mode for the shortcut at index (its module fixed); changes its key on OK. True when changed.
bool EditCustomShortcut(TlxCustomShortcutManager &manager, const TovShortcutList *applicationShortcutList, int index);

// Test seam: while set, the two operations hand the dialog (filled, not shown) to the hook instead of running it;
// the hook's result stands for the modal result.
void SetEditCustomShortcutHook(std::function<int(TFormEditCustomShortcut &dialog)> hook);
