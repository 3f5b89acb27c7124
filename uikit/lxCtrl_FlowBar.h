// TlxFlowBar: the tool-bar row of panels and windows, a wrapping flow panel with the tool-bar look.
#pragma once

#include "uikit/ovAutoSizeWrapFlowPanel.h"

class TlxFlowBar : public TovAutoSizeWrapFlowPanel
{
    Q_OBJECT

public:
    // Padded 1 pixel left, top and right; a 1-pixel line along the bottom; its parent's background colour.
    explicit TlxFlowBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
