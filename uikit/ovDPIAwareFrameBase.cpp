// The base of every embedded panel: keeps its DPI in step with the window it is placed in.
#include "uikit/ovDPIAwareFrameBase.h"

#include "uikit/ovFormBase.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovWinHelpers.h"

#include <QCoreApplication>
#include <QEvent>

TovDPIAwareFrame_Base::TovDPIAwareFrame_Base(QWidget *AOwner)
    : QWidget(AOwner), FPixelsPerInch(LayoutPixelsPerInch), FHighContrast(CurrentHighContrast())
{
    resize(320, 240);
    if (AOwner)
        FollowParentDPI();
}

void TovDPIAwareFrame_Base::ScaleChanged(int, int)
{
}

void TovDPIAwareFrame_Base::ChangeScale(int M, int D)
{
    if (M <= 0 || D <= 0)
        return;
    FPixelsPerInch = MulDiv(FPixelsPerInch, M, D);
    // Fonts inherited from the window follow it; only a font of the frame's own is scaled here.
    if (testAttribute(Qt::WA_SetFont)) {
        QFont scaled = font();
        if (scaled.pixelSize() > 0)
            scaled.setPixelSize(MulDiv(scaled.pixelSize(), M, D));
        else
            scaled.setPointSizeF(scaled.pointSizeF() * M / D);
        setFont(scaled);
    }
    ScaleChildControls(this, M, D);
    ScaleChanged(M, D);
    FixAlignment();
}

void TovDPIAwareFrame_Base::ScaleForPPI(int NewPPI)
{
    if (NewPPI > 0 && NewPPI != FPixelsPerInch)
        ChangeScale(NewPPI, FPixelsPerInch);
}

void TovDPIAwareFrame_Base::FollowParentDPI()
{
    ScaleForPPI(GetControlDPI(this));
}

void TovDPIAwareFrame_Base::UpdateHighContrast()
{
    HighContrastMayHaveChanged();
    const bool now = CurrentHighContrast();
    if (now == FHighContrast)
        return;
    FHighContrast = now;
    HighContrastChanged();
}

bool TovDPIAwareFrame_Base::event(QEvent *Event)
{
    if (Event->type() == WM_OVFRAMEFIXALIGNMENT) {
        if (!QCoreApplication::closingDown())
            FixAlignment();
        return true;
    }
    const bool result = QWidget::event(Event);
    switch (Event->type()) {
    case QEvent::ParentChange:
        if (parentWidget())
            FollowParentDPI();
        break;
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        UpdateHighContrast();
        break;
    default:
        break;
    }
    return result;
}
