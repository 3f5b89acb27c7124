// Placing the small windows: centred on the main window, and as wide as their widest button with equal margins.
#pragma once

class QWidget;

// Centres the window on the main window (MainFormIntf) when it shows; otherwise on its screen.
void CentreOnMainWindow(QWidget &window);
// Makes the window's width twice the button's left position plus its width, so the margins left and right are equal.
void FitWidthToButton(QWidget &window, const QWidget &button);
