// The main window's commands that take text out of the program: copying the focused selection, appending it,
// copying, exporting, printing and displaying verses by reference, copying and printing ranges of comments and book
// entries, printing the commentary and book panels, the page setup and the copy format. One object, a child of the
// main window.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QObject>
#include <QPointer>

class QAction;
class QFileDialog;
class QWidget;
class TLXHtmlPrinter;
class TMain;

class TLXCopyActions : public QObject
{
    Q_OBJECT

public:
    // Creates the actions on the main window and fills its copy-target hook.
    explicit TLXCopyActions(TMain &main);
    ~TLXCopyActions() override;

    // Decides the target of "Copy Selected Text" (see the idle pass and the copy-action timer).
    void UpdateMainCopyAction();
    // The control "Copy Selected Text" copies from: an edit box with a selection or a panel; null when none.
    QWidget *MainCopyActionControl() const { return FMainCopyActionControl; }
    // The enabled states of the append and print commands.
    void UpdateActions();

    // Prints a whole HTML document with its title; documents print one after the other.
    void PrintHtml(const QString &html, const QString &useTitle);
    TLXHtmlPrinter &HtmlPrinter() const { return *FPrinter; }
    // The verse save dialog, lent to other parts of the program.
    // Made on first use: a file dialog starts watching folders as it is made, which start-up has no use for.
    QFileDialog *SaveVersesDialog();

    void MainCopy();
    void MainAppend();
    void CopyVerses();
    void ExportVerses();
    void PrintVerses();
    void DisplayVerses();
    void CopyCommentRange();
    void PrintCommentRange();
    void CopyBookRange();
    void PrintBookRange();
    void PrintCommentEntry();
    void PrintBookEntry();
    void PageSetup();

private:
    QAction *NewAction(const char *name, const QString &caption, const QString &hint,
                       const QList<QKeySequence> &shortcuts = {});
    // The verse dialog prepared and shown: its ranges after OK, else empty.
    TVerseRangeList AskForVerses(const QString &caption, int helpContext);
    // "No printers installed." when there is none; True then.
    bool TellNoPrinter();
    void CommentRange(bool print);
    void BookRange(bool print);
    void Message(const QString &text, bool warning = false);

    TMain &FMain;
    QPointer<QWidget> FMainCopyActionControl;
    QPointer<QWidget> FMainCopyActiveForm;
    QPointer<QWidget> FMainCopyActiveControl;
    QFileDialog *FSaveVersesDialog = nullptr;
    TLXHtmlPrinter *FPrinter;
};
