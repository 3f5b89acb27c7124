// The main menu as one table, top to bottom, naming every item by its action; the menus are built from it, and an
// item whose action does not exist (or is hidden) is not shown, nor is a separator it would leave doubled.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

enum class TLXMenuRowKind {
    Menu,        // opens a (sub)menu: Name is the QMenu's object name, Caption its text; closed by an End row
    End,         // closes the innermost open menu
    Action,      // an action of the main window, by object name
    PanelAction, // an action of a main panel, "FrameBible.ActionShowMargin" style (resolved by the window)
    Separator,
    Placeholder, // a place filled at run time: Name is the marker action's object name (layouts, clone lists)
};

struct TLXMenuRow
{
    TLXMenuRowKind Kind;
    const char *Name;
    const char *Caption;
};

// The rows of the main menu, in order.
const std::vector<TLXMenuRow> &MainMenuRows();

// Resolves an action name of a row; null when that action does not exist (yet).
using TLXActionResolver = std::function<QAction *(const QString &name, TLXMenuRowKind kind)>;

// Fills the menu bar from the rows. Every QMenu gets its row's Name as object name (find them with findChild).
// Placeholder rows become invisible marker actions named by the row, so that run-time items go right before them.
// A menu whose items all stay hidden is hidden itself (UpdateMenuVisibility, also later when actions change).
void BuildMainMenu(QMenuBar *menuBar, const TLXActionResolver &resolve);

// Hides every menu of the bar, and every submenu inside it, that shows no visible item; shows the others.
void UpdateMenuVisibility(QMenuBar *menuBar);
bool MenuHasVisibleItems(const QMenu *menu);

// The keys of a command whose key is Ctrl+Alt with a function key: X servers and Linux desktops keep Ctrl+Alt+F1 to F12
// for switching consoles and never hand them to a program, so Ctrl+Alt+Shift with the same function key comes first
// (the key the menus show) and Ctrl+Alt with it second.
QList<QKeySequence> CtrlAltFunctionKeys(Qt::Key functionKey);
