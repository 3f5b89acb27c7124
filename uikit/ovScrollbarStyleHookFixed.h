// The application style layer that paints every scroll bar, and the corner between two bars, in the scroll-bar
// colours of the light or dark theme (TovScrollbarColors), so scrolling controls need no hook of their own.
#pragma once

#include "uikit/ovStyleSupport.h"

#include <QProxyStyle>

class TovScrollingStyleHook : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of BaseStyle (the application's style when null).
    explicit TovScrollingStyleHook(QStyle *BaseStyle = nullptr);

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex *Option, QPainter *Painter,
                            const QWidget *Widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget = nullptr) const override;

protected:
    // The colours a bar is painted with; GetScrollbarColors unless a descendant knows better.
    virtual TovScrollbarColors ScrollbarColors() const;

private:
    void DrawScrollBar(const class QStyleOptionSlider &Bar, QPainter &Painter, const QWidget *Widget) const;
    void DrawArrow(QPainter &Painter, const QRect &Button, PrimitiveElement Direction, const QColor &Color) const;
};
