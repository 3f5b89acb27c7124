// A check box whose caption wraps onto more lines when the box is narrower than the caption.
#pragma once

#include <QCheckBox>

// Behaves as a check box (text(), toggling, keys); the caption is drawn word-wrapped beside the indicator, and the
// box asks its layout for the height of the lines it needs at the width it gets, so that a long caption never widens
// the window or its page. The whole box is the click target.
class TovWrapCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TovWrapCheckBox(const QString &text, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    // The indicator's size and the room before the caption.
    QSize IndicatorSize() const;
    int CaptionLeft() const;
    QRect CaptionRect(int width) const;
};
