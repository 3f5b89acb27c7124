// The section heading of option dialogs: a label with a rule under it.
#pragma once

#include "uikit/ovScaleUtils.h"

#include <QLabel>

// The text, then a gap and a rule of BorderWidth each (2 pixels at 96 DPI, scaled with the DPI) in the window-text
// colour. Its height is the text's plus twice the border; its width is the text's with AutoSizeWidth.
class TovHeadingLabel : public QLabel, public IovControlDPI
{
    Q_OBJECT

public:
    explicit TovHeadingLabel(const QString &text = QString(), QWidget *parent = nullptr);

    int BorderWidth() const { return FBorderWidth; }
    bool AutoSizeWidth() const { return FAutoSizeWidth; }
    void SetAutoSizeWidth(bool value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int ControlDPI() const override { return GetControlDPI(this); }
    // Scales the border by the same ratio.
    void ChangeScale(int m, int d) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ApplyBorder();

    int FBorderWidth;
    bool FAutoSizeWidth = false;
};
