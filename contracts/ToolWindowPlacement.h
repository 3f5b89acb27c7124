// Where the tool windows open: centred on the main window the first time, afterwards where the user left them.
#pragma once

#include <QString>

class QWidget;
class TRzRegIniFile;

// Centres the window on the main window (MainFormIntf) when that shows, otherwise on the work area of the main
// window's screen (the window's own without a main window), and keeps it inside the work area of its nearest screen.
void CentreOnMainWindow(QWidget &window);
// The place of a tool window on its first showing: where it was left (the state kept under section of the store),
// moved onto a screen when no screen shows that place any more; centred on the main window when nothing was kept.
void PlaceToolWindow(QWidget &window, const TRzRegIniFile *store, const QString &section);
