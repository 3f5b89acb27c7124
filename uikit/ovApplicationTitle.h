// The application's title: the caption of the program's message boxes and of its main window.
#pragma once

#include <QString>

// The title the program set; the application's name while none is set.
QString ApplicationTitle();
// Set once at start-up, before any window shows.
void SetApplicationTitle(const QString &title);
