// Where the entry editor's dialogs open.
#include "authoring/editor/LXEditorDialog.h"

#include "uikit/ovUIUtils.h"

void PlaceOverEditor(QWidget *dialog)
{
    if (QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
    ForceFormOnDesktop(dialog);
}
