// Message boxes, file dialogs and text prompts through one place.
#include "uikit/ovDialogSeams.h"

#include "uikit/ovFormBase.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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

TovTextPromptHook &TextPromptHook()
{
    static TovTextPromptHook hook;
    return hook;
}

TovModalFormHook &ModalFormHook()
{
    static TovModalFormHook hook;
    return hook;
}

} // namespace

QMessageBox::StandardButton ovMessageBox(QWidget *parent, const TovMessageBoxRequest &request)
{
    if (MessageBoxHook())
        return MessageBoxHook()(request);
    QMessageBox box(request.Icon, request.Caption, request.Text, request.Buttons, parent);
    box.setTextFormat(request.TextFormat);
    if (request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.DefaultButton);
    KeepAboveBlockedWindow(box);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QString ovExecFileDialog(QFileDialog &dialog)
{
    if (FileDialogHook())
        return FileDialogHook()(dialog);
    KeepAboveBlockedWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

bool ovTextPrompt(QWidget *parent, const TovTextPromptRequest &request, QString &value)
{
    if (TextPromptHook())
        return TextPromptHook()(request, value);
    QDialog dialog(parent);
    dialog.setWindowTitle(request.Caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(request.Prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *edit = new QLineEdit(request.Value, &dialog);
    edit->selectAll();
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
    KeepAboveBlockedWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

int ovShowModal(TovForm_Base &form)
{
    if (ModalFormHook())
        return ModalFormHook()(form);
    return form.ShowModal();
}

TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook hook)
{
    return std::exchange(MessageBoxHook(), std::move(hook));
}

TovFileDialogHook SetFileDialogHook(TovFileDialogHook hook)
{
    return std::exchange(FileDialogHook(), std::move(hook));
}

TovTextPromptHook SetTextPromptHook(TovTextPromptHook hook)
{
    return std::exchange(TextPromptHook(), std::move(hook));
}

TovModalFormHook SetModalFormHook(TovModalFormHook hook)
{
    return std::exchange(ModalFormHook(), std::move(hook));
}
