// Answers for message boxes and file dialogs, given in advance.
#include "tests/support/doubles/DialogAnswers.h"

#include <QFileDialog>

TDialogAnswers::TDialogAnswers()
{
    FOldMessageBoxHook = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
        MessageBoxes.push_back(request);
        if (Buttons.empty())
            return request.DefaultButton != QMessageBox::NoButton ? request.DefaultButton : QMessageBox::Ok;
        const QMessageBox::StandardButton answer = Buttons.front();
        Buttons.pop_front();
        return answer;
    });
    FOldFileDialogHook = SetFileDialogHook([this](QFileDialog &dialog) {
        FileDialogTitles << dialog.windowTitle();
        if (Files.empty())
            return QString();
        const QString answer = Files.front();
        Files.pop_front();
        return answer;
    });
}

TDialogAnswers::~TDialogAnswers()
{
    SetMessageBoxHook(FOldMessageBoxHook);
    SetFileDialogHook(FOldFileDialogHook);
}

QStringList TDialogAnswers::Texts() const
{
    QStringList texts;
    for (const TovMessageBoxRequest &request : MessageBoxes)
        texts << request.Text;
    return texts;
}
