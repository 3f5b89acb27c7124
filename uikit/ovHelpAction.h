// The Help command of a tool window: an action with F1 that shows the window's section of the program's guide, and
// the tool button that shows it.
#pragma once

#include <QString>
#include <QToolButton>

class QAction;
class QWidget;

// Adds the action "Help" (F1 while the window is active, hint "Show Help for this tool.") to the window; it shows
// the help context through ShowApplicationHelp.
QAction *AddHelpAction(QWidget *window, int helpContext, const QString &caption = QStringLiteral("Help"));
// A tool button for the action with the help picture of the global icon set.
QToolButton *NewHelpToolButton(QAction *action, QWidget *parent);
