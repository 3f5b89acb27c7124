// Answers for the message boxes, file dialogs and text prompts that code under test shows, given in advance, with a
// record of what was asked. For its life it stands in for every message box, file dialog and text prompt of the
// program.
#pragma once

#include "uikit/ovDialogSeams.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class TDialogAnswers
{
public:
    TDialogAnswers();
    ~TDialogAnswers();
    TDialogAnswers(const TDialogAnswers &) = delete;
    TDialogAnswers &operator=(const TDialogAnswers &) = delete;

    // The next message boxes take these buttons in turn; when none is left, each takes its default button (OK when
    // it has none).
    std::deque<QMessageBox::StandardButton> Buttons;
    // The next file dialogs choose these files in turn; an empty text, or none left, cancels.
    std::deque<QString> Files;
    // The next text prompts are answered with these texts (OK) in turn; nullopt, or none left, cancels.
    std::deque<std::optional<QString>> PromptTexts;

    // What was asked, in order.
    std::vector<TovMessageBoxRequest> MessageBoxes;
    QStringList FileDialogTitles;
    std::vector<TovTextPromptRequest> Prompts;
    // The texts of the message boxes shown.
    QStringList Texts() const;

private:
    TovMessageBoxHook FOldMessageBoxHook;
    TovFileDialogHook FOldFileDialogHook;
    TovTextPromptHook FOldTextPromptHook;
};
