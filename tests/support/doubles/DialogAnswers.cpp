// Answers for message boxes, file dialogs and text prompts, given in advance.
#include "tests/support/doubles/DialogAnswers.h"

#include <QFileDialog>

// Swaps the three dialog hooks for lambdas that log each request and then take the front of a
// matching queue, keeping the previous hooks so that the destructor can put them back. The lambdas
// capture this, so they must not run after the object is gone. Instances that overlap must be
// destroyed in reverse order of creation, or an older hook is restored over a live one.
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
    FOldTextPromptHook = SetTextPromptHook([this](const TovTextPromptRequest &request, QString &value) {
        Prompts.push_back(request);
        if (PromptTexts.empty())
            return false;
        // A nullopt uses up its turn before it cancels: with nullopt and then "a" queued, the
        // first prompt is cancelled with value untouched and the second gets "a".
        const std::optional<QString> answer = PromptTexts.front();
        PromptTexts.pop_front();
        if (!answer)
            return false;
        value = *answer;
        return true;
    });
}

TDialogAnswers::~TDialogAnswers()
{
    SetMessageBoxHook(FOldMessageBoxHook);
    SetFileDialogHook(FOldFileDialogHook);
    SetTextPromptHook(FOldTextPromptHook);
}

QStringList TDialogAnswers::Texts() const
{
    QStringList texts;
    for (const TovMessageBoxRequest &request : MessageBoxes)
        texts << request.Text;
    return texts;
}
