// The tool-bar flow panel: padding, own background in the parent's colour, a flat line along the bottom edge.
#include "uikit/lxCtrl_FlowBar.h"

#include <QPainter>

namespace {
constexpr int BevelWidth = 1;
}

TlxFlowBar::TlxFlowBar(QWidget *parent) : TovAutoSizeWrapFlowPanel(parent)
{
    // The bottom margin is the bevel line: the bar has no bottom padding of its own.
    FlowLayout()->setContentsMargins(1, 1, 1, BevelWidth);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

void TlxFlowBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - BevelWidth, width(), BevelWidth), palette().color(QPalette::Dark));
}
