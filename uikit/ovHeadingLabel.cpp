// The section heading of option dialogs: a label with a rule under it.
#include "uikit/ovHeadingLabel.h"

#include <QPainter>

// Reserves a strip under the label's text through the bottom contents margin; QLabel paints the
// text above it and paintEvent fills the strip's lower half. ApplyBorder sets that margin from the
// border width and sizeHint adds the same two widths, so the two must change together. Rescaling
// replaces the width and then reapplies the margin.
TovHeadingLabel::TovHeadingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent), FBorderWidth(ScaleForControl(2, this))
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ApplyBorder();
}

void TovHeadingLabel::ApplyBorder()
{
    // The text area ends above the gap and the rule.
    setContentsMargins(0, 0, 0, 2 * FBorderWidth);
    updateGeometry();
    update();
}

void TovHeadingLabel::SetAutoSizeWidth(bool value)
{
    FAutoSizeWidth = value;
    updateGeometry();
}

void TovHeadingLabel::ChangeScale(int m, int d)
{
    if (m <= 0 || d <= 0)
        return;
    // Works on the current width, not the 96 DPI one: 2 scaled by 144/96 gives 3, and the margin
    // grows from 4 to 6.
    FBorderWidth = MulDiv(FBorderWidth, m, d);
    ApplyBorder();
}

QSize TovHeadingLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With word wrap the height follows the label's present width.
    const QRect text = metrics.boundingRect(QRect(0, 0, wordWrap() ? width() : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                            int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs,
                                            QLabel::text());
    // An empty text still gets one line's height.
    const int height = std::max(text.height(), metrics.height()) + 2 * FBorderWidth;
    return QSize(FAutoSizeWidth ? text.width() : QLabel::sizeHint().width(), height);
}

QSize TovHeadingLabel::minimumSizeHint() const
{
    return QSize(QLabel::minimumSizeHint().width(), sizeHint().height());
}

void TovHeadingLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // At height 20 and border 2 the rule fills rows 18 and 19. The Active group keeps its colour
    // unchanged in an inactive window.
    painter.fillRect(QRect(0, height() - FBorderWidth, width(), FBorderWidth),
                     palette().color(QPalette::Active, QPalette::WindowText));
}
