// Where the entry editor's dialogs open.
#include "authoring/editor/LXEditorDialog.h"

#include "uikit/ovUIUtils.h"

#include <QEvent>

namespace {

// Places the dialog it watches over the editor when the dialog shows.
class TPlacerOverEditor : public QObject
{
public:
    explicit TPlacerOverEditor(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            PlaceOverEditor(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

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

void PlaceOverEditorWhenShown(QWidget *dialog)
{
    new TPlacerOverEditor(dialog);
}
