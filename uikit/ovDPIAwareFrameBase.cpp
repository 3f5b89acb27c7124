// The base of every embedded panel: keeps its DPI in step with the window it is placed in.
#include "uikit/ovDPIAwareFrameBase.h"

#include "uikit/ovDesktopSettings.h"
#include "uikit/ovWinHelpers.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

// Keeps a panel's pixels per inch equal to that of the control it sits in, and passes scale and
// contrast changes to overridable hooks. Placing the frame under a parent leads to ChangeScale,
// which updates the DPI, the own font and the child controls before ScaleChanged and FixAlignment
// run. Showing it hooks the window's screenChanged signal, so a new device pixel ratio reaches the
// same two hooks with an unchanged DPI.
QEvent::Type FrameFixAlignmentEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TovDPIAwareFrame_Base::TovDPIAwareFrame_Base(QWidget *owner)
    : QWidget(owner), FPixelsPerInch(LayoutPixelsPerInch), FHighContrast(IsHighContrast())
{
    resize(320, 240);
    // During construction the virtual calls reach only this class's versions, so a derived frame's
    // ScaleChanged and FixAlignment don't run for this first rescale.
    if (owner)
        FollowParentDPI();
    connect(&TovDesktopSettings::Instance(), &TovDesktopSettings::SettingChanged, this,
            &TovDPIAwareFrame_Base::UpdateHighContrast);
}

void TovDPIAwareFrame_Base::UpdateHighContrast()
{
    if (RefreshHighContrast(FHighContrast))
        HighContrastChanged();
}

void TovDPIAwareFrame_Base::ScaleChanged(int, int)
{
}

void TovDPIAwareFrame_Base::ChangeScale(int m, int d)
{
    if (m <= 0 || d <= 0)
        return;
    // Updated first, so overrides of ScaleChanged already read the new DPI: at 96,
    // ChangeScale(144, 96) stores 96 * 144 / 96 = 144.
    FPixelsPerInch = MulDiv(FPixelsPerInch, m, d);
    // Fonts inherited from the window follow it; only a font of the frame's own is scaled here.
    if (testAttribute(Qt::WA_SetFont))
        setFont(ScaleFont(font(), m, d));
    ScaleChildControls(this, m, d);
    ScaleChanged(m, d);
    FixAlignment();
}

void TovDPIAwareFrame_Base::ScaleForPPI(int newPPI)
{
    if (newPPI > 0 && newPPI != FPixelsPerInch)
        ChangeScale(newPPI, FPixelsPerInch);
}

void TovDPIAwareFrame_Base::FollowParentDPI()
{
    ScaleForPPI(GetControlDPI(this));
}

void TovDPIAwareFrame_Base::ScreenScaleMayHaveChanged()
{
    if (!DevicePixelRatioChanged(*this, FLastDevicePixelRatio))
        return;
    // Qt has rescaled the layout already: the design maths stays the identity.
    ScaleChanged(FPixelsPerInch, FPixelsPerInch);
    FixAlignment();
}

void TovDPIAwareFrame_Base::WatchWindowScreen()
{
    QWindow *window = this->window()->windowHandle();
    // Connecting the same window twice would run the slot twice for each screen change.
    if (window == FWatchedWindow)
        return;
    if (FWatchedWindow)
        disconnect(FWatchedWindow, nullptr, this, nullptr);
    FWatchedWindow = window;
    if (window)
        connect(window, &QWindow::screenChanged, this, &TovDPIAwareFrame_Base::ScreenScaleMayHaveChanged);
}

void TovDPIAwareFrame_Base::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    WatchWindowScreen();
    // The screen may have changed while no window was being watched.
    ScreenScaleMayHaveChanged();
}

bool TovDPIAwareFrame_Base::event(QEvent *event)
{
    if (event->type() == FrameFixAlignmentEvent()) {
        if (!QCoreApplication::closingDown())
            FixAlignment();
        return true;
    }
    // The base class handles the event first; the reactions below rely on its work being done.
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        if (parentWidget())
            FollowParentDPI();
        // A hidden frame may have no native window yet; showEvent starts the watching then.
        if (isVisible())
            WatchWindowScreen();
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

TovDPIAwareFrame_Base *GetParentFrame(const QWidget *control)
{
    for (QWidget *parent = control ? control->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *frame = qobject_cast<TovDPIAwareFrame_Base *>(parent))
            return frame;
    }
    return nullptr;
}

void NotifyFramesOfScreenScale(QWidget *root)
{
    for (QObject *child : root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *frame = qobject_cast<TovDPIAwareFrame_Base *>(w))
            frame->ScreenScaleMayHaveChanged();
        // Descends into frames as well, so nested ones are told after the frame that holds them.
        NotifyFramesOfScreenScale(w);
    }
}
