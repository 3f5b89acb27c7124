// What the reading-plan windows share: icons of the global sets, buttons that follow actions, the main window as owner
// of dialogs, and the open and save dialogs of plan template files.
#pragma once

#include "readingplans/ReadingPlanDates.h"

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QString>

class QAction;
class QAbstractButton;
class QDateEdit;
class QLabel;
class QWidget;

// Indexes into the global icon set and the small information icons (resources/icons/manifest.txt) of the pictures
// the reading-plan windows show.
namespace PlanIcons {

inline constexpr int IconDelete = 5;
inline constexpr int IconPrint = 62;
inline constexpr int IconMoveDown = 64;
inline constexpr int IconMoveUp = 67;
inline constexpr int IconAdd = 101;
inline constexpr int IconCalendar = 102;
inline constexpr int IconManager = 104;
inline constexpr int IconNewPlan = 106;
inline constexpr int IconPrevious = 108;
inline constexpr int IconNext = 109;
inline constexpr int IconReschedule = 110;
inline constexpr int InfoWarning = 0;
inline constexpr int InfoHelp = 1;
inline constexpr int InfoCheck = 2;
inline constexpr int InfoNote = 3;

} // namespace PlanIcons

// An icon of the global icon set, or of the small information icons; empty before the sets exist.
QIcon PlanWindowIcon(int index);
QIcon PlanWindowSmallInfoIcon(int index);
// A small information icon size pixels square, drawn for the widget's screen.
QPixmap PlanWindowSmallInfoPixmap(int index, const QWidget *widget, int size);

// A label showing a small information icon as high as its text.
QLabel *PlanWindowIconLabel(int smallInfoIndex, QWidget *parent);

// The widget's font made bold or not.
void SetBoldFont(QWidget *widget, bool bold);

// A message box with OK only, its text shown as plain text.
void ShowPlanMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text);

// The day a date picker shows, and a day put into it without its change signal.
TReadingPlanDate PickerDate(const QDateEdit *picker);
void SetPickerDateQuietly(QDateEdit *picker, TReadingPlanDate date);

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
