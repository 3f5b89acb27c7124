// The one guard around the panels' commands: a module failure (a module being rewritten, a vanished file, a failed
// save) shows its message to the user instead of leaving the event handler, and the panel stays as it was.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TLXDictionaryModule;

// Runs action; an Exception shows its message in a warning box over parent (an EFailureReported shows nothing: the user
// has been told). Returns False when one was caught.
bool PanelGuarded(QWidget *parent, const std::function<void()> &action);

// The text read() gives a panel's page, or, when the module's stored data is damaged, the explanation (which file,
// that it is probably damaged, what to do) as HTML in its place: the panel shows it instead of the entry.
QString TextOrDamageExplanation(const std::function<QString()> &read);

// An edit of a user module: "Please wait..." in the status bar and the hourglass while edit runs; a failure goes to
// the main window's handling of failed module writes and is raised again, as EFailureReported when that reported it.
void RunModuleEdit(TLXDictionaryModule *module, const std::function<void()> &edit);

// How long the hourglass shows before a delete is confirmed, in milliseconds (tests shorten it).
extern int PanelDeletePauseMs;
// A beep, then the hourglass for PanelDeletePauseMs while the windows still paint; user input waits meanwhile.
void PauseBeforeDeleteConfirmation();
