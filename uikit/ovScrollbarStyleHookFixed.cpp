// Scroll bars drawn from the theme's scroll-bar colours: track, thumb by state, arrow buttons, disabled arrows
// when there is nothing to scroll; the corner square in the track colour.
#include "uikit/ovScrollbarStyleHookFixed.h"

#include "uikit/ovWinHelpers.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionSlider>

namespace {
constexpr int ThumbInset = 2;

bool IsActive(const QStyleOptionSlider &bar, QStyle::SubControl part)
{
    return (bar.activeSubControls & part) != 0;
}
} // namespace

TovScrollingStyleHook::TovScrollingStyleHook(QStyle *BaseStyle) : QProxyStyle(BaseStyle)
{
}

TovScrollbarColors TovScrollingStyleHook::ScrollbarColors() const
{
    return GetScrollbarColors();
}

void TovScrollingStyleHook::drawComplexControl(ComplexControl Control, const QStyleOptionComplex *Option,
                                               QPainter *Painter, const QWidget *Widget) const
{
    if (Control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(Option)) {
            DrawScrollBar(*bar, *Painter, Widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
}

void TovScrollingStyleHook::drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                                          const QWidget *Widget) const
{
    if (Element == PE_PanelScrollAreaCorner) {
        // The square between two bars belongs to the bars, not to the window background.
        Painter->fillRect(Option->rect, ScrollbarColors().Track);
        return;
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

void TovScrollingStyleHook::DrawScrollBar(const QStyleOptionSlider &Bar, QPainter &Painter, const QWidget *Widget) const
{
    const TovScrollbarColors colors = ScrollbarColors();
    const bool horizontal = Bar.orientation == Qt::Horizontal;
    const bool hasThumb = Bar.maximum > Bar.minimum && (Bar.state & State_Enabled);
    const bool pressed = (Bar.state & State_Sunken) != 0;
    const bool hot = (Bar.state & State_MouseOver) != 0;

    Painter.save();
    Painter.fillRect(Bar.rect, colors.Track);

    // Arrow buttons: base colour, the arrow in the arrow colour, faded when there is nothing to scroll.
    const QColor arrow = hasThumb ? colors.Arrow : BlendColors(colors.Base, colors.Arrow, 0.4);
    const struct
    {
        SubControl Part;
        PrimitiveElement Direction;
    } buttons[] = {{SC_ScrollBarSubLine, horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
                   {SC_ScrollBarAddLine, horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown}};
    for (const auto &button : buttons) {
        const QRect area = subControlRect(CC_ScrollBar, &Bar, button.Part, Widget);
        if (area.isEmpty()) {
            continue;
        }
        QColor face = colors.Base;
        if (hasThumb && IsActive(Bar, button.Part) && (pressed || hot)) {
            face = pressed ? colors.Shadow : colors.Light3D;
        }
        Painter.fillRect(area, face);
        DrawArrow(Painter, area, button.Direction, arrow);
    }

    if (hasThumb) {
        QRect thumb = subControlRect(CC_ScrollBar, &Bar, SC_ScrollBarSlider, Widget);
        thumb =
            horizontal ? thumb.adjusted(0, ThumbInset, 0, -ThumbInset) : thumb.adjusted(ThumbInset, 0, -ThumbInset, 0);
        QColor face = colors.Face;
        if (IsActive(Bar, SC_ScrollBarSlider)) {
            face = pressed ? colors.Highlight : (hot ? BlendColors(colors.Face, colors.DarkShadow, 0.35) : face);
        }
        Painter.fillRect(thumb, face);
    }
    Painter.restore();
}

void TovScrollingStyleHook::DrawArrow(QPainter &Painter, const QRect &Button, PrimitiveElement Direction,
                                      const QColor &Color) const
{
    const QPointF c = QRectF(Button).center();
    const double h = std::max(2.0, std::min(Button.width(), Button.height()) / 5.0);
    QPolygonF triangle;
    switch (Direction) {
    case PE_IndicatorArrowUp:
        triangle << QPointF(c.x() - 2 * h, c.y() + h) << QPointF(c.x() + 2 * h, c.y() + h) << QPointF(c.x(), c.y() - h);
        break;
    case PE_IndicatorArrowDown:
        triangle << QPointF(c.x() - 2 * h, c.y() - h) << QPointF(c.x() + 2 * h, c.y() - h) << QPointF(c.x(), c.y() + h);
        break;
    case PE_IndicatorArrowLeft:
        triangle << QPointF(c.x() + h, c.y() - 2 * h) << QPointF(c.x() + h, c.y() + 2 * h) << QPointF(c.x() - h, c.y());
        break;
    default:
        triangle << QPointF(c.x() - h, c.y() - 2 * h) << QPointF(c.x() - h, c.y() + 2 * h) << QPointF(c.x() + h, c.y());
        break;
    }
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Color);
    Painter.drawPolygon(triangle);
}
