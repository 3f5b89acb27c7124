// Answers for message boxes and file dialogs, given in advance.
#include "tests/support/doubles/DialogAnswers.h"

#include <QFileDialog>

TDialogAnswers::TDialogAnswers()
{
    FOldMessageBoxHook = SetMessageBoxHook([this](const TovMessageBoxRequest &Request) {
        MessageBoxes.push_back(Request);
        if (Buttons.empty())
            return Request.DefaultButton != QMessageBox::NoButton ? Request.DefaultButton : QMessageBox::Ok;
        const QMessageBox::StandardButton answer = Buttons.front();
        Buttons.pop_front();
        return answer;
    });
    FOldFileDialogHook = SetFileDialogHook([this](QFileDialog &Dialog) {
        FileDialogTitles << Dialog.windowTitle();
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
