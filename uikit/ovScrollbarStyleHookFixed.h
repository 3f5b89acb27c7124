// The application style layer that paints every scroll bar, and the corner between two bars, in the scroll-bar
// colours of the light or dark theme (TovScrollbarColors), so scrolling controls need no hook of their own.
#pragma once

#include "uikit/ovStyleSupport.h"

#include <QProxyStyle>

class TovScrollingStyleHook : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of baseStyle (the application's style when null).
    explicit TovScrollingStyleHook(QStyle *baseStyle = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

protected:
    // The colours a bar is painted with; GetScrollbarColors unless a descendant knows better.
    virtual TovScrollbarColors ScrollbarColors() const;

private:
    void DrawScrollBar(const class QStyleOptionSlider &bar, QPainter &painter, const QWidget *widget) const;
    void DrawArrow(QPainter &painter, const QRect &button, PrimitiveElement direction, const QColor &color) const;
};
