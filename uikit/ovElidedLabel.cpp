// The label that cuts its text to its width.
#include "uikit/ovElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored makes layouts disregard the text's width hint, so a long text cannot widen the
    // window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout shrink the label below its text; the height still follows the font.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void TElidedLabel::SetTextWithHint(const QString &text)
{
    setText(text);
    setToolTip(text);
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // Cut afresh from the whole text at each paint, so widening the label brings the hidden part
    // back.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment() | Qt::AlignVCenter) | Qt::TextSingleLine, palette(),
                          isEnabled(), shown, foregroundRole());
}
