// What the search tools share: their message boxes, the hourglass of a search on the main thread, a Bible search
// that reports its failure, and the status-bar note for a tool that is not there yet.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QMessageBox>
#include <QString>

class QMenu;
class QWidget;
class TLXBibleModule;
class TlxMenuGrid;
struct TLXBibleSearchDataStruct;

// A plain message box with OK, captioned with the program's name; the text is shown as plain text (it holds what
// the user typed).
void ShowSearchMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Information);
// The same box for what a search typed on found, or what a search in the background could not do, told when the search
// ends while the user may be typing on: it takes no key in its first moment.
void ShowUnaskedSearchMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Information);
// The same information box with OK and Help: a search the program could not run or that found nothing; Help opens
// the guide's search instructions.
void ShowSearchHelpMessage(QWidget *parent, const QString &text);

// The hourglass for the life of the object (restored however the scope ends).
class TSearchBusyCursor
{
public:
    TSearchBusyCursor();
    ~TSearchBusyCursor();
    TSearchBusyCursor(const TSearchBusyCursor &) = delete;
    TSearchBusyCursor &operator=(const TSearchBusyCursor &) = delete;
};

// Runs the search on the caller's thread with the hourglass shown, then clears the main window's status text. A
// search the engine refuses (a pattern that does not compile, or needs more work than its limits allow) shows the
// engine's message and returns False; True with the hits otherwise. Cursor and status text are restored on every
// path.
bool RunBibleSearchReporting(QWidget *parent, TLXBibleSearchDataStruct &request, TVerseList &hits);

// Fills menu with the grid of the Bible's long book names: new columns at books 21 and 60, and at 40 with a bar.
TlxMenuGrid *AddBookGridMenu(QMenu *menu, const TLXBibleModule &bible);
