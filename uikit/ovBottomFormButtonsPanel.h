// The strip at the bottom of dialogs that holds OK, Cancel and Help, with a separator line and an optional size grip.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QSizeGrip;

class TovBottomFormButtonsPanel : public QWidget
{
    Q_OBJECT

public:
    // 41 pixels high, placed by its owner at the bottom of the window; the buttons go into ButtonLayout(),
    // which starts with a stretch so that added buttons line up on the right.
    explicit TovBottomFormButtonsPanel(QWidget *parent = nullptr);

    bool ShowSizeGrip() const { return FShowSizeGrip; }
    // Shows the grip in the bottom-right corner; dragging it resizes the window. Off by default.
    void SetShowSizeGrip(bool value);

    QHBoxLayout *ButtonLayout() const { return FButtonLayout; }
    // The grip's rectangle in panel coordinates (bottom-right corner of the grip size), shown or not.
    QRect SizeGripRect() const;
    QSize SizeGripSize() const { return FGripSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateGripSize();
    void PlaceGrip();

    bool FShowSizeGrip = false;
    QSize FGripSize{16, 16};
    QHBoxLayout *FButtonLayout = nullptr;
    QSizeGrip *FSizeGrip = nullptr;
};
