// DPI maths of the program's windows: design values at 96 DPI, the DPI a control is laid out at, and scaling.
#include "uikit/ovScaleUtils.h"

#include <QEvent>

#include <cstdlib>

// Converts 96 DPI design values and fonts to a control's DPI and carries DPI changes down a widget
// tree. GetControlDPI walks up the parents to the nearest IovControlDPI holder; ScaleChildControls
// walks down and hands each holder it meets the ratio m/d, leaving that holder to cover its own
// subtree. TovCustomControlWithDPI joins the two: after a change of parent it reads the DPI above
// it, and ScaleForPPI passes the change on. MulDiv rounds in 64 bits with halves going away from
// zero: 5 * 144 / 96 = 7.5 gives 8, and -5 gives -8.
int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(value) * numerator;
    const long long divisor = std::llabs(static_cast<long long>(denominator));
    const long long magnitude = (std::llabs(product) + divisor / 2) / divisor;
    return static_cast<int>(((product < 0) != (denominator < 0)) ? -magnitude : magnitude);
}

QFont ScaleFont(const QFont &font, int m, int d)
{
    QFont scaled = font;
    // A font sized in points reports a pixel size of -1, so exactly one of the two sizes is
    // scaled.
    if (scaled.pixelSize() > 0)
        scaled.setPixelSize(MulDiv(scaled.pixelSize(), m, d));
    else if (d > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * m / d);
    return scaled;
}

bool DevicePixelRatioChanged(const QWidget &widget, qreal &lastSeen)
{
    const qreal ratio = widget.devicePixelRatioF();
    const qreal previous = lastSeen;
    lastSeen = ratio;
    return previous > 0 && !qFuzzyCompare(previous, ratio);
}

int GetControlDPI(const QWidget *control)
{
    if (!control)
        return LayoutPixelsPerInch;
    // The search starts above control: a holder asking for itself would otherwise get back its own
    // old value.
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *holder = dynamic_cast<const IovControlDPI *>(w))
            return holder->ControlDPI();
        if (w->isWindow())
            return LayoutPixelsPerInch;
    }
    return LayoutPixelsPerInch;
}

int ScaleForControl(int value, const QWidget *control)
{
    return MulDiv(value, GetControlDPI(control), LayoutPixelsPerInch);
}

void ScaleChildControls(QWidget *root, int m, int d)
{
    for (QObject *child : root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *holder = dynamic_cast<IovControlDPI *>(w))
            holder->ChangeScale(m, d);
        else
            ScaleChildControls(w, m, d);
    }
}

TovCustomControlWithDPI::TovCustomControlWithDPI(QWidget *owner)
    : QWidget(owner), FPixelsPerInch(owner ? GetControlDPI(this) : LayoutPixelsPerInch)
{
}

void TovCustomControlWithDPI::ScaleForPPI(int newPPI)
{
    if (newPPI <= 0 || newPPI == FPixelsPerInch)
        return;
    // A font inherited from the window follows it; only a font of the control's own is scaled here.
    if (testAttribute(Qt::WA_SetFont))
        setFont(ScaleFont(font(), newPPI, FPixelsPerInch));
    // The children need the ratio newPPI/old after the field has already changed.
    const int old = FPixelsPerInch;
    FPixelsPerInch = newPPI;
    ScaleChildControls(this, newPPI, old);
}

void TovCustomControlWithDPI::ChangeScale(int m, int d)
{
    if (m > 0 && d > 0)
        ScaleForPPI(MulDiv(FPixelsPerInch, m, d));
}

bool TovCustomControlWithDPI::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && parentWidget())
        ScaleForPPI(GetControlDPI(this));
    return result;
}
