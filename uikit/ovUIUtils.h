// Keeping windows and rectangles on the screen: moved into the work area of their monitor or onto the desktop; and
// windows tall enough for what they hold.
#pragma once

#include <QRect>

class QScreen;
class QWidget;

// Moves rect into the work area (available geometry) of the screen nearest to its top-left point (byTopLeft)
// or to the rectangle; True when it was moved. A rectangle larger than the work area is then cut to end one
// pixel inside the work area's right and bottom edges (the cut alone does not count as a move).
bool ForceRectOnMonitor(QRect &rect, bool byTopLeft);
// Moves a window that is not maximised into the work area of its nearest screen, keeping its size. Its frame counts,
// which the window manager gives it when it maps it: a window not yet framed is moved as far as known now and once
// more when it was framed.
void ForceFormOnMonitor(QWidget *form);
// Moves a window that is not maximised inside the virtual desktop (all screens), keeping its size unless it is larger
// than the desktop's work area (a place kept from a larger monitor or a smaller scale): then it is made to fit that
// area, as far as its minimum size allows, and moved into it. The frame counts as for ForceFormOnMonitor.
void ForceFormOnDesktop(QWidget *form);
// Centres the window on the reference when that shows (a window: its frame; a widget inside a window, such as a
// panel: its rectangle on the screen), otherwise on the work area of the reference's screen (the window's own screen
// without a reference), and keeps it inside the work area of its nearest screen. Before and after the window's first
// show alike: it lands on the same place at every opening.
void CentreFormOn(QWidget &form, const QWidget *reference);
// Makes the window as tall as its layout needs at its present width (texts that wrap included), never shorter.
void GrowToFitContent(QWidget *form);
// The screen's pixels per inch as the desktop sets it (96 at 100 %, 120 at 125 %): Qt's layout figure times the
// screen's scale; 96 without a screen.
int DesktopPixelsPerInch(const QScreen *screen);
// The screen whose geometry is nearest to the point (holding it when one does).
QScreen *ScreenNearestTo(const QPoint &point);
// The screen sharing most area with the rectangle, else the one nearest to it.
QScreen *ScreenNearestTo(const QRect &rect);
