// Input events sent straight to a widget in widget tests.
#pragma once

#include <QApplication>
#include <QPointF>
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
