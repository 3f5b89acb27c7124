// A menu command checked against the call it makes: for tables of the context-menu items that hand their work to the
// main window or a tool window.
#pragma once

#include "tests/support/doubles/FakeCallLog.h"

#include <QString>
#include <QStringList>

class QMenu;

// Item is the object name of an item of the menu; SubItem, when set, that of an item of Item's submenu, which is then
// the command. Caption is the command's text; Call and Args the one call it should make, as the log records it.
struct TMenuCommandCase
{
    const char *Item = nullptr;
    const char *SubItem = nullptr;
    QString Caption;
    QString Call;
    QStringList Args;
};

// Clears the log, triggers the case's command (which must be visible and enabled, on a visible and enabled item) and
// compares the caption and the one call. Empty when all held, else what did not.
QString CheckMenuCommand(QMenu *menu, const TMenuCommandCase &command, TFakeCallLog &log);
