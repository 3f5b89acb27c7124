// Placing the small windows: as wide as their widest button with equal margins (centring them on the main window is
// contracts/ToolWindowPlacement.h).
#pragma once

class QWidget;

// Makes the window's width twice the button's left position plus its width, so the margins left and right are equal.
void FitWidthToButton(QWidget &window, const QWidget &button);
