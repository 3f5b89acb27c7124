// The program's scroll box: borderless, tracking scroll bars, a wheel that scrolls by its delta, and a notice when
// the user tries to scroll past the end.
#pragma once

#include <QScrollArea>

// Base of the image box and of the word-analysis preview list.
class TovScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TovScrollBox(QWidget *parent = nullptr);

    // True when the vertical position is at its end (or there is nothing to scroll).
    bool AtScrollEnd() const;

Q_SIGNALS:
    // The user scrolled down at the end: a line-down, page-down or to-the-bottom action of the bar, or a downward
    // wheel turn (once per wheel event).
    void OnScrollPastMax();

protected:
    // Raises OnScrollPastMax; descendants may do more.
    virtual void DoScrollPastMax();
    // The wheel: at the end a downward turn is reported first; with no modifier the view moves by the wheel delta in
    // pixels (up for a positive delta); Shift, Alt or Ctrl leave it alone. Returns whether the wheel was used.
    virtual bool DoMouseWheel(Qt::KeyboardModifiers modifiers, int wheelDelta);
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BarAction(int action);
};
