// The scrolling word-tree viewer: a viewer over a horizontal scroll bar, scrolled by the bar, the wheel and a pan.
#include "wordanalysis/ovWordTreeViewer.h"

#include "uikit/ovScaleUtils.h"

#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

TovScrollingWordTreeViewer::TovScrollingWordTreeViewer(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    FViewer = new TovWordTreeViewer(this);
    FViewer->setObjectName(QStringLiteral("SubViewer"));
    FViewer->FScrollingOwner = this;
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, this);
    FHorizScrollBar->setObjectName(QStringLiteral("SubHorizScrollbar"));
    FHorizScrollBar->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FViewer, 1);
    layout->addWidget(FHorizScrollBar);
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, [this](int position) { ScrollBarMoved(position); });
    // One finger pans the tree sideways.
    FViewer->setAttribute(Qt::WA_AcceptTouchEvents);
    FViewer->installEventFilter(this);
}

void TovScrollingWordTreeViewer::SetColorStyle(TWTVColorStyle value)
{
    FViewer->SetColorStyle(value);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, WordTreeColorStyleColors(value).Background);
    setPalette(colors);
}

void TovScrollingWordTreeViewer::UpdateScrollBar()
{
    if (FUpdating || !FViewer->WordTree())
        return;
    FUpdating = true;
    const int viewerWidth = FViewer->width();
    const int layoutWidth = FViewer->CurrentLayoutWidth();
    if (viewerWidth < layoutWidth) {
        const int maximum = std::max(layoutWidth, 1) - viewerWidth;
        int position = std::min(std::abs(FViewer->ScrollOffset()), layoutWidth);
        // A reversed tree counts from the right end.
        if (FViewer->VisualReverse())
            position = maximum - position;
        FHorizScrollBar->setSingleStep(std::max(viewerWidth / 4, 5));
        FHorizScrollBar->setPageStep(std::max(viewerWidth, 5));
        FHorizScrollBar->setRange(0, maximum);
        FHorizScrollBar->setValue(position);
        FHorizScrollBar->setEnabled(true);
    } else {
        FHorizScrollBar->setEnabled(false);
    }
    FHorizScrollBar->update();
    FUpdating = false;
}

void TovScrollingWordTreeViewer::ScrollBarMoved(int position)
{
    if (FUpdating || FViewer->Empty())
        return;
    FUpdating = true;
    if (!FViewer->Building() && !FViewer->Animating())
        FViewer->SetScrollOffset(FViewer->VisualReverse() ? position - FHorizScrollBar->maximum() : position);
    FUpdating = false;
}

void TovScrollingWordTreeViewer::wheelEvent(QWheelEvent *event)
{
    // Always taken, so that the wheel never scrolls a parent.
    event->accept();
    if (FViewer->Building() || FViewer->Animating() || FViewer->Empty())
        return;
    // A notch of 120 moves 60 pixels at 96 DPI; turning the wheel away from the user moves the tree right.
    const int delta = event->angleDelta().y();
    FViewer->SetScrollOffset(FViewer->ScrollOffset() - MulDiv(delta, GetControlDPI(FViewer), 192));
}

bool TovScrollingWordTreeViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FViewer) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return HandleTouch(static_cast<QTouchEvent *>(event));
        case QEvent::Wheel:
            wheelEvent(static_cast<QWheelEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TovScrollingWordTreeViewer::HandleTouch(QTouchEvent *event)
{
    event->accept();
    // Busy or empty: every touch is taken and nothing moves.
    if (FViewer->Building() || FViewer->Animating() || FViewer->Empty() || event->points().size() != 1)
        return true;
    const QPoint location = event->points().first().position().toPoint();
    if (event->type() == QEvent::TouchBegin) {
        FPanPoint = location;
        return true;
    }
    if (event->type() != QEvent::TouchUpdate)
        return true;
    const int wanted = FViewer->ScrollOffset() + FPanPoint.x() - location.x();
    const int value = FViewer->ClampScrollOffset(wanted);
    FViewer->SetScrollOffset(value);
    // Past either end the finger keeps its grip: it must take back the over-pan before the tree moves again.
    FPanPoint = QPoint(location.x() + wanted - value, location.y());
    return true;
}
