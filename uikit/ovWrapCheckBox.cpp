// The check box with a wrapping caption.
#include "uikit/ovWrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace {

// Measures and paints a check box whose caption wraps beside its indicator. CaptionRect is the
// shared source of geometry: heightForWidth turns it into the height a layout reserves, and
// paintEvent draws into the same rectangle, so the two agree as long as both go through it.
// Nothing is cached; each call measures again with the current font, style and text.
constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// The narrowest caption column, in average characters.
constexpr int MinimumCaptionChars = 12;

} // namespace

TovWrapCheckBox::TovWrapCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize TovWrapCheckBox::IndicatorSize() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this)};
}

int TovWrapCheckBox::CaptionLeft() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return IndicatorSize().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect TovWrapCheckBox::CaptionRect(int width) const
{
    const int left = CaptionLeft();
    // Keeps 2 pixels free at the right: width 120 with the caption at 20 leaves 98. The floor of 1
    // keeps the column valid in a box narrower than its indicator.
    const int captionWidth = std::max(width - left - 2, 1);
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, captionWidth, 100000), CaptionFlags, text());
    // The first line sits beside the indicator, centred on it when the indicator is the taller.
    const int top = std::max(0, (IndicatorSize().height() - fontMetrics().height()) / 2);
    return {left, top, captionWidth, lines.height()};
}

int TovWrapCheckBox::heightForWidth(int width) const
{
    // bottom() is the last row inside the rectangle, hence the + 1: an indicator of 16 and lines
    // of 45 from top 0 give max(16, 45) + 2 = 47.
    return std::max(IndicatorSize().height(), CaptionRect(width).bottom() + 1) + 2;
}

QSize TovWrapCheckBox::sizeHint() const
{
    // Adds back the 2 pixels CaptionRect takes off, so at this width the column equals the
    // unwrapped caption's advance.
    const int width = CaptionLeft() + fontMetrics().horizontalAdvance(text()) + 2;
    return {width, heightForWidth(width)};
}

QSize TovWrapCheckBox::minimumSizeHint() const
{
    const int width = CaptionLeft() + fontMetrics().averageCharWidth() * MinimumCaptionChars;
    return {std::min(width, sizeHint().width()), IndicatorSize().height()};
}

void TovWrapCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect caption = CaptionRect(width());
    const QSize indicator = IndicatorSize();
    QStyleOptionButton box = option;
    box.text.clear();
    // Centres the indicator on the first line: font height 20 and indicator 14 put it at 3; with
    // 14 and 20 the caption moved down 3 and the box returns to 0.
    box.rect =
        QRect(QPoint(0, std::max(0, caption.top() + (fontMetrics().height() - indicator.height()) / 2)), indicator);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    painter.drawItemText(caption, CaptionFlags, option.palette, isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(caption, CaptionFlags, text()).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
