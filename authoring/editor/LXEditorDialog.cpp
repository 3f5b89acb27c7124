// Where the entry editor's dialogs open.
#include "authoring/editor/LXEditorDialog.h"

#include "uikit/ovUIUtils.h"

TLXEditorDialog::TLXEditorDialog(QWidget *owner) : TovDlg_Base(owner)
{
    SetHelpContext(EditorHelpContext);
}

void TLXEditorDialog::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    PlaceOverEditor(this);
}

void PlaceOverEditor(QWidget *dialog)
{
    if (QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr)
        CentreFormOn(*dialog, owner);
    else
        ForceFormOnDesktop(dialog);
}
