// Message boxes and file dialogs through one place, so that whole-window tests can answer them without a person.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// What a message box asks.
struct TovMessageBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

// Shows a modal message box and returns the button the user chose (Escape gives the escape button Qt picks).
QMessageBox::StandardButton ovMessageBox(QWidget *Parent, const TovMessageBoxRequest &Request);
// Runs a file dialog modally; the chosen file's full name, or empty when the dialog was cancelled.
QString ovExecFileDialog(QFileDialog &Dialog);

// Test seams: while a hook is set, it answers in place of the window (main thread only). Each setter returns the
// hook it replaces, so that a test can put it back.
using TovMessageBoxHook = std::function<QMessageBox::StandardButton(const TovMessageBoxRequest &Request)>;
using TovFileDialogHook = std::function<QString(QFileDialog &Dialog)>;
TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook Hook);
TovFileDialogHook SetFileDialogHook(TovFileDialogHook Hook);
