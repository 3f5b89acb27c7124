// Input events sent straight to a widget in widget tests.
#pragma once

#include <QApplication>
#include <QPointF>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// A mouse-wheel turn of delta (120 a notch) over the middle of the widget.
inline void Wheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers = {})
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Makes the window the application's active window, the one its shortcuts and focus go by, as a click of the user
// would; false when it does not become active. QWindow::isActive counts a dialog of the window as well, hidden or not,
// and a dialog a test closed the moment it showed may stay the active window: the window manager never gave it the
// focus, so no change of focus comes back to the program when the window is activated again (a dialog a user closes
// has had the focus). Such a window is made active by the program itself after a short wait.
inline bool ActivateWindowForInput(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000))
        QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}
