// Message boxes, file dialogs and text prompts through one place, so that whole-window tests can answer them without a
// person.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;
class TovForm_Base;

// What a message box asks.
struct TovMessageBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    // Qt::PlainText for a text that holds data (names, titles): Qt would otherwise guess rich text from a "<".
    Qt::TextFormat TextFormat = Qt::AutoText;
    // The box comes up by itself (the report of background work, the message of a timer or an idle pass) while the
    // user may be typing in another window: it takes no key in its first moment (TovUnaskedWindowGuard).
    bool Unasked = false;
};

// What a text prompt asks: the window caption, the line above the edit field and the text the field starts with
// (selected, so that typing replaces it). Prompt and caption are shown as plain text.
struct TovTextPromptRequest
{
    QString Caption;
    QString Prompt;
    QString Value;
};

// The windows below stay above the window they block (KeepAboveBlockedWindow): the modal window that runs, else their
// parent's window, else the active window, else the main form.
// Shows a modal message box and returns the button the user chose. Escape and the title bar's close button give Cancel,
// else the only button, the one rejecting or "No" button, else OK (a box of OK and Help closes as OK). The box fits its
// screen with its buttons on it whatever the length of a plain text (PlainText, or AutoText that is not rich
// text): the middles of words wider than the box, of the longest paragraphs and of long lists of lines are left out
// ("…") until it fits, and the whole text is then under "Show Details...". read, when given, tells whether the user
// closed the box after it could be read: an Unasked box only after its first moment, any other box (and a hook's
// answer) always.
QMessageBox::StandardButton ovMessageBox(QWidget *parent, const TovMessageBoxRequest &request, bool *read = nullptr);
// Runs a file dialog modally; the chosen file's full name, or empty when the dialog was cancelled.
QString ovExecFileDialog(QFileDialog &dialog);
// The extension a name filter gives a file saved under it: preferred where the filter holds it, else its first
// pattern's ("Text Files (*.txt)" gives "txt"); none for a filter of any file ("All Files (*.*)").
QString NameFilterSuffix(const QString &filter, const QString &preferred = QString());
// Makes a save dialog add the extension of the name filter chosen, by the user in the dialog or by the program before
// ovExecFileDialog, to a name typed without one: "rom8" under "Text Files (*.txt)" is saved as rom8.txt. The dialog's
// default suffix when this is called stays preferred under a filter that holds it ("html" of "*.htm *.html").
void FollowNameFilterWithSuffix(QFileDialog &dialog);
// Asks for one line of text in a modal window with OK and Cancel; True with value set to the edited text after OK,
// False (value unchanged) after Cancel.
bool ovTextPrompt(QWidget *parent, const TovTextPromptRequest &request, QString &value);
// Runs one of our windows modally (TovForm_Base::ShowModal) and returns its modal result.
int ovShowModal(TovForm_Base &form);
// The same for a window that comes up by itself while the user may be typing in another: it takes no key in its first
// moment (TovUnaskedWindowGuard); read as for ovMessageBox.
int ovShowUnaskedModal(TovForm_Base &form, bool *read = nullptr);

// Test seams: while a hook is set, it answers in place of the window (main thread only). Each setter returns the
// hook it replaces, so that a test can put it back.
using TovMessageBoxHook = std::function<QMessageBox::StandardButton(const TovMessageBoxRequest &request)>;
using TovFileDialogHook = std::function<QString(QFileDialog &dialog)>;
using TovTextPromptHook = std::function<bool(const TovTextPromptRequest &request, QString &value)>;
// Gets the window, built but not shown, and returns the modal result it stands in for.
using TovModalFormHook = std::function<int(TovForm_Base &form)>;
TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook hook);
TovFileDialogHook SetFileDialogHook(TovFileDialogHook hook);
TovTextPromptHook SetTextPromptHook(TovTextPromptHook hook);
TovModalFormHook SetModalFormHook(TovModalFormHook hook);
