// The small dialogs of the entry editor: the common dialog with its content area open to the editor's code, and the
// placement every insertion dialog shares.
#pragma once

#include "uikit/ovDlgBase.h"

// The guide's section on the editor: the help of its window and of its dialogs.
inline constexpr int EditorHelpContext = 1480;

// Opens centred over its owner's window (the editor).
class TLXEditorDialog : public TovDlg_Base
{
    Q_OBJECT

public:
    using TovDlg_Base::ContentLayout;
    // Help opens the guide's section on the editor.
    explicit TLXEditorDialog(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// Centres the dialog over its owner's window and keeps it on the desktop.
void PlaceOverEditor(QWidget *dialog);
// The same each time a dialog that is not the editor's own kind shows (it is placed before its own show handling,
// which then leaves it there).
void PlaceOverEditorWhenShown(QWidget *dialog);
