// Answers for the message boxes and file dialogs that code under test shows, given in advance, with a record of what
// was asked. For its life it stands in for every message box and file dialog of the program.
#pragma once

#include "uikit/ovDialogSeams.h"

#include <QStringList>

#include <deque>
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

    // What was asked, in order.
    std::vector<TovMessageBoxRequest> MessageBoxes;
    QStringList FileDialogTitles;
    // The texts of the message boxes shown.
    QStringList Texts() const;

private:
    TovMessageBoxHook FOldMessageBoxHook;
    TovFileDialogHook FOldFileDialogHook;
};
