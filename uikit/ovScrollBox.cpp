// The program's scroll box.
#include "uikit/ovScrollBox.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

// Scrolls vertically by bar or wheel and reports attempts to go further down from the end. Bar
// actions arrive in BarAction through actionTriggered, wheel turns go from wheelEvent to
// DoMouseWheel, and both paths meet in the virtual DoScrollPastMax, which emits OnScrollPastMax.
TovScrollBox::TovScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TovScrollBox::BarAction);
}

bool TovScrollBox::AtScrollEnd() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TovScrollBox::DoScrollPastMax()
{
    Q_EMIT OnScrollPastMax();
}

void TovScrollBox::BarAction(int action)
{
    // The bar has not moved yet: a step downwards from the end goes nowhere.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderToMaximum:
        if (AtScrollEnd())
            DoScrollPastMax();
        break;
    default:
        break;
    }
}

bool TovScrollBox::DoMouseWheel(Qt::KeyboardModifiers modifiers, int wheelDelta)
{
    if (wheelDelta < 0 && AtScrollEnd())
        DoScrollPastMax();
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
        return false;
    // A usual wheel notch has a delta of 120: from 300, a downward turn (-120) leads to 420.
    // setValue clamps to the bar's range, so overshooting at either end is harmless.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - wheelDelta);
    return true;
}

void TovScrollBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event is offered to the parent widget.
    if (DoMouseWheel(event->modifiers(), event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

void TovScrollBox::paintEvent(QPaintEvent *)
{
    // One solid background in the box's colour.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(backgroundRole()));
}
