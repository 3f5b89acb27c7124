// Message boxes and file dialogs through one place.
#include "uikit/ovDialogSeams.h"

#include <QFileDialog>

#include <utility>

namespace {

TovMessageBoxHook &MessageBoxHook()
{
    static TovMessageBoxHook hook;
    return hook;
}

TovFileDialogHook &FileDialogHook()
{
    static TovFileDialogHook hook;
    return hook;
}

} // namespace

QMessageBox::StandardButton ovMessageBox(QWidget *Parent, const TovMessageBoxRequest &Request)
{
    if (MessageBoxHook())
        return MessageBoxHook()(Request);
    QMessageBox box(Request.Icon, Request.Caption, Request.Text, Request.Buttons, Parent);
    if (Request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(Request.DefaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QString ovExecFileDialog(QFileDialog &Dialog)
{
    if (FileDialogHook())
        return FileDialogHook()(Dialog);
    if (Dialog.exec() != QDialog::Accepted)
        return {};
    return Dialog.selectedFiles().value(0);
}

TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook Hook)
{
    return std::exchange(MessageBoxHook(), std::move(Hook));
}

TovFileDialogHook SetFileDialogHook(TovFileDialogHook Hook)
{
    return std::exchange(FileDialogHook(), std::move(Hook));
}
