// The bars of a window (menu bar, tool bars, status bar) as the screen shows them, read from the X server. A window
// that composes its widgets with OpenGL (one holding a web view) stops drawing every part of it that has a native
// window of its own: after a minimise and restore or a resize such a bar stays black or keeps an old picture.
#pragma once

#include <QList>
#include <QString>

class QWidget;
class TXDesktop;

// The bars of the window that the screen does not show as they paint themselves, where none of the windows over covers
// them, once the screen has had up to timeoutMs to follow. Empty when every bar shows.
QString BarsNotShown(const TXDesktop &desktop, QWidget &window, const QList<const QWidget *> &over,
                     int timeoutMs = 10000);
// Makes a window with bars larger (as far as it may grow) and gives it its size back; after each step its bars must
// show (BarsNotShown). Empty when they do, else what went wrong.
QString BarsNotShownAfterResizing(const TXDesktop &desktop, QWidget &window, const QList<const QWidget *> &over);
