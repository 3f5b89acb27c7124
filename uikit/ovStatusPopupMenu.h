// The status-bar menu: opens upwards, above the status bar it belongs to.
#pragma once

#include <QMenu>
#include <QPointer>

class TovStatusPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TovStatusPopupMenu(QWidget *parent = nullptr);

    // Usually the status bar: the menu's bottom goes that much above the point it is opened at.
    QWidget *HeightAdjustComponent() const { return FHeightAdjustComponent; }
    void SetHeightAdjustComponent(QWidget *value) { FHeightAdjustComponent = value; }

    // Opens the menu with its bottom-left corner at (x, y), less the height of HeightAdjustComponent.
    void Popup(int x, int y);

private:
    QPointer<QWidget> FHeightAdjustComponent;
};
