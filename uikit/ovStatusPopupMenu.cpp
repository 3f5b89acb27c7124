// The status-bar menu: opens upwards, above the status bar it belongs to.
#include "uikit/ovStatusPopupMenu.h"

TovStatusPopupMenu::TovStatusPopupMenu(QWidget *parent) : QMenu(parent)
{
}

void TovStatusPopupMenu::Popup(int x, int y)
{
    if (FHeightAdjustComponent)
        y -= FHeightAdjustComponent->height();
    // The menu's handlers fill it as it opens, so its height is known only once it shows; it is moved up before it
    // is painted.
    popup(QPoint(x, y));
    move(x, y - height());
}
