// What the reading-plan windows share: icons of the global sets, buttons that follow actions, the main window as owner
// of dialogs, and the open and save dialogs of plan template files.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QAction;
class QAbstractButton;
class QWidget;

// An icon of the global icon set, or of the small information icons; empty before the sets exist.
QIcon PlanWindowIcon(int index);
QIcon PlanWindowSmallInfoIcon(int index);
// A small information icon size pixels square, drawn for the widget's screen.
QPixmap PlanWindowSmallInfoPixmap(int index, const QWidget *widget, int size);

// The button shows the action's caption, icon, hint, enabled state and visibility, and triggers it when clicked.
void BindButtonToAction(QAbstractButton *button, QAction *action);

// The main window when it is a widget (the owner of the program's dialogs), else null.
QWidget *PlanWindowOwner();

// Runs the open dialog of plan templates ("Load Plan Template", an existing file) starting in the folder remembered
// for templates, and remembers the chosen file's folder. The chosen file, or empty when cancelled.
QString ChooseTemplateFileToOpen(QWidget *parent);
// The same with the save dialog ("Export Reading Plan Template", asking before overwriting), proposing the name.
QString ChooseTemplateFileToSave(QWidget *parent, const QString &proposedName);

// A file name read or written as day-list text.
bool IsDayListTextFileName(const QString &fileName);
