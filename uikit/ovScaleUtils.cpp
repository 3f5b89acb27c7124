// Finding the pixels per inch a control is laid out at, and scaling 96 DPI design values to it.
#include "uikit/ovScaleUtils.h"

#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovFormBase.h"

#include <QEvent>

int GetControlDPI(const QWidget *Control)
{
    if (!Control)
        return LayoutPixelsPerInch;
    for (const QWidget *w = Control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<const TovForm_Base *>(w))
            return form->CurrentDPI();
        if (auto *frame = qobject_cast<const TovDPIAwareFrame_Base *>(w))
            return frame->CurrentPixelsPerInch();
        if (auto *control = qobject_cast<const TovCustomControlWithDPI *>(w))
            return control->CurrentPixelsPerInch();
        if (w->isWindow())
            return LayoutPixelsPerInch;
    }
    return LayoutPixelsPerInch;
}

int ScaleForControl(int Value, const QWidget *Control)
{
    return MulDiv(Value, GetControlDPI(Control), LayoutPixelsPerInch);
}

void ScaleChildControls(QWidget *Root, int M, int D)
{
    for (QObject *child : Root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *frame = qobject_cast<TovDPIAwareFrame_Base *>(w))
            frame->ChangeScale(M, D);
        else if (auto *control = qobject_cast<TovCustomControlWithDPI *>(w))
            control->ScaleForPPI(MulDiv(control->CurrentPixelsPerInch(), M, D));
        else
            ScaleChildControls(w, M, D);
    }
}

TovCustomControlWithDPI::TovCustomControlWithDPI(QWidget *AOwner)
    : QWidget(AOwner), FPixelsPerInch(AOwner ? GetControlDPI(this) : LayoutPixelsPerInch)
{
}

void TovCustomControlWithDPI::ScaleForPPI(int NewPPI)
{
    if (NewPPI <= 0 || NewPPI == FPixelsPerInch)
        return;
    if (testAttribute(Qt::WA_SetFont)) {
        QFont scaled = font();
        if (scaled.pixelSize() > 0)
            scaled.setPixelSize(MulDiv(scaled.pixelSize(), NewPPI, FPixelsPerInch));
        else
            scaled.setPointSizeF(scaled.pointSizeF() * NewPPI / FPixelsPerInch);
        setFont(scaled);
    }
    const int old = FPixelsPerInch;
    FPixelsPerInch = NewPPI;
    ScaleChildControls(this, NewPPI, old);
}

bool TovCustomControlWithDPI::event(QEvent *Event)
{
    const bool result = QWidget::event(Event);
    if (Event->type() == QEvent::ParentChange && parentWidget())
        ScaleForPPI(GetControlDPI(this));
    return result;
}
