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

QMessageBox::StandardButton ovMessageBox(QWidget *parent, const TovMessageBoxRequest &request)
{
    if (MessageBoxHook())
        return MessageBoxHook()(request);
    QMessageBox box(request.Icon, request.Caption, request.Text, request.Buttons, parent);
    if (request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.DefaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QString ovExecFileDialog(QFileDialog &dialog)
{
    if (FileDialogHook())
        return FileDialogHook()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook hook)
{
    return std::exchange(MessageBoxHook(), std::move(hook));
}

TovFileDialogHook SetFileDialogHook(TovFileDialogHook hook)
{
    return std::exchange(FileDialogHook(), std::move(hook));
}
