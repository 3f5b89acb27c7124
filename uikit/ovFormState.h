// Remembers a tool window's position, size and maximised state in one section of a settings store.
#pragma once

#include <QString>

class QWidget;
class TRzRegIniFile;

// The values kept under section: "Left", "Top", "Width", "Height" (the normal geometry of the window's own rectangle,
// without the window manager's frame, as the main window keeps its place) and "Maximized".
struct TovFormState
{
    // Writes the window's current state. Nothing for a null store.
    static void Save(const QWidget *form, TRzRegIniFile *store, const QString &section);
    // Puts the window where it was saved, moved onto the desktop when no screen shows it any more, and maximised
    // when it was. False (window unchanged) when nothing usable was saved: no store, no section, or a size
    // below 1 pixel.
    static bool Restore(QWidget *form, const TRzRegIniFile *store, const QString &section);
};
