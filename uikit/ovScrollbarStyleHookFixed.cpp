// Scroll bars drawn from the theme's scroll-bar colours: track, thumb by state, arrow buttons, disabled arrows
// when there is nothing to scroll; the corner square in the track colour.
#include "uikit/ovScrollbarStyleHookFixed.h"

#include "uikit/ovWinHelpers.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionSlider>

namespace {
// Takes over two drawing requests, the scroll bar as a complex control and the scroll-area corner
// as a primitive, and passes the others to the base style. The geometry still comes from the base
// style through subControlRect; only colours and shapes are decided here. DrawScrollBar asks the
// virtual ScrollbarColors once per bar, fills the track, paints the two buttons with DrawArrow and
// puts the thumb on top, so the order of these steps matters.
constexpr int ThumbInset = 2;

// State_Sunken and State_MouseOver describe the whole bar; this test pins them to the one part the
// mouse is on, so that the other parts keep their resting colours.
bool IsActive(const QStyleOptionSlider &bar, QStyle::SubControl part)
{
    return (bar.activeSubControls & part) != 0;
}
} // namespace

TovScrollingStyleHook::TovScrollingStyleHook(QStyle *baseStyle) : QProxyStyle(baseStyle)
{
}

TovScrollbarColors TovScrollingStyleHook::ScrollbarColors() const
{
    return GetScrollbarColors();
}

void TovScrollingStyleHook::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                               QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        // The cast gives null for an option of another type, and the request then falls through to
        // the base style.
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            DrawScrollBar(*bar, *painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TovScrollingStyleHook::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                          const QWidget *widget) const
{
    if (element == PE_PanelScrollAreaCorner) {
        // The square between two bars belongs to the bars, not to the window background.
        painter->fillRect(option->rect, ScrollbarColors().Track);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TovScrollingStyleHook::DrawScrollBar(const QStyleOptionSlider &bar, QPainter &painter, const QWidget *widget) const
{
    const TovScrollbarColors colors = ScrollbarColors();
    const bool horizontal = bar.orientation == Qt::Horizontal;
    // An empty range or a disabled bar gets no thumb, and its buttons no longer react to the
    // mouse.
    const bool hasThumb = bar.maximum > bar.minimum && (bar.state & State_Enabled);
    const bool pressed = (bar.state & State_Sunken) != 0;
    const bool hot = (bar.state & State_MouseOver) != 0;

    painter.save();
    painter.fillRect(bar.rect, colors.Track);

    // Arrow buttons: base colour, the arrow in the arrow colour, faded when there is nothing to scroll.
    const QColor arrow = hasThumb ? colors.Arrow : BlendColors(colors.Base, colors.Arrow, 0.4);
    const struct
    {
        SubControl Part;
        PrimitiveElement Direction;
    } buttons[] = {{SC_ScrollBarSubLine, horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
                   {SC_ScrollBarAddLine, horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown}};
    for (const auto &button : buttons) {
        const QRect area = subControlRect(CC_ScrollBar, &bar, button.Part, widget);
        // A base style may lay out a bar without line buttons, in which case there is nothing to
        // paint for them.
        if (area.isEmpty()) {
            continue;
        }
        QColor face = colors.Base;
        // Pressed wins over hot, because the mouse is normally over the button while it is held
        // down.
        if (hasThumb && IsActive(bar, button.Part) && (pressed || hot)) {
            face = pressed ? colors.Shadow : colors.Light3D;
        }
        painter.fillRect(area, face);
        DrawArrow(painter, area, button.Direction, arrow);
    }

    if (hasThumb) {
        QRect thumb = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
        // The inset applies only across the bar: in a vertical bar 16 wide the thumb is 12 wide
        // and keeps its full length, which shows the scroll position.
        thumb =
            horizontal ? thumb.adjusted(0, ThumbInset, 0, -ThumbInset) : thumb.adjusted(ThumbInset, 0, -ThumbInset, 0);
        QColor face = colors.Face;
        if (IsActive(bar, SC_ScrollBarSlider)) {
            face = pressed ? colors.Highlight : (hot ? BlendColors(colors.Face, colors.Highlight, 0.35) : face);
        }
        painter.fillRect(thumb, face);
    }
    // Also undoes the antialiasing, pen and brush that DrawArrow leaves set.
    painter.restore();
}

void TovScrollingStyleHook::DrawArrow(QPainter &painter, const QRect &button, PrimitiveElement direction,
                                      const QColor &color) const
{
    const QPointF c = QRectF(button).center();
    // The triangle is 4h wide at its base and 2h high: a 20 by 20 button gives h = 4, hence 16 by
    // 8. The lower limit of 2 keeps the arrow visible on very small buttons.
    const double h = std::max(2.0, std::min(button.width(), button.height()) / 5.0);
    QPolygonF triangle;
    switch (direction) {
    case PE_IndicatorArrowUp:
        triangle << QPointF(c.x() - 2 * h, c.y() + h) << QPointF(c.x() + 2 * h, c.y() + h) << QPointF(c.x(), c.y() - h);
        break;
    case PE_IndicatorArrowDown:
        triangle << QPointF(c.x() - 2 * h, c.y() - h) << QPointF(c.x() + 2 * h, c.y() - h) << QPointF(c.x(), c.y() + h);
        break;
    case PE_IndicatorArrowLeft:
        triangle << QPointF(c.x() + h, c.y() - 2 * h) << QPointF(c.x() + h, c.y() + 2 * h) << QPointF(c.x() - h, c.y());
        break;
    // DrawScrollBar passes only the four arrow directions, so this is the right arrow.
    default:
        triangle << QPointF(c.x() - h, c.y() - 2 * h) << QPointF(c.x() - h, c.y() + 2 * h) << QPointF(c.x() + h, c.y());
        break;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
}
