// The base of every window of the program: DPI change hooks, deferred layout, paint suspension, forced showing.
#include "uikit/ovFormBase.h"

#include "uikit/ovScaleUtils.h"
#include "uikit/ovShadowWindow.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <optional>

namespace {

const QString SegoeUI = QStringLiteral("Segoe UI");
const QString Tahoma = QStringLiteral("Tahoma");

bool IsFontInstalled(const QString &Family)
{
    return QFontDatabase::families().contains(Family, Qt::CaseInsensitive);
}

// The default font at the given pixels per inch, or nothing when neither design font is installed.
std::optional<QFont> DesignFont(int PixelsPerInch)
{
    if (IsSegoeUIInstalled()) {
        QFont font(SegoeUI);
        font.setPixelSize(MulDiv(12, PixelsPerInch, LayoutPixelsPerInch));
        return font;
    }
    if (IsFontInstalled(Tahoma)) {
        QFont font(Tahoma);
        font.setPixelSize(MulDiv(11, PixelsPerInch, LayoutPixelsPerInch));
        return font;
    }
    return std::nullopt;
}

int ScaleConstraint(int Value, int M, int D)
{
    if (Value <= 0 || Value >= QWIDGETSIZE_MAX)
        return Value;
    return std::min(MulDiv(Value, M, D), QWIDGETSIZE_MAX);
}

} // namespace

int MulDiv(int Value, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    const long long product = static_cast<long long>(Value) * Numerator;
    const long long half = std::llabs(static_cast<long long>(Denominator)) / 2;
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(Denominator));
    return static_cast<int>(((product < 0) != (Denominator < 0)) ? -magnitude : magnitude);
}

bool IsSegoeUIInstalled()
{
    static const bool installed = IsFontInstalled(SegoeUI);
    return installed;
}

void SetApplicationDefaultFont()
{
    if (std::optional<QFont> font = DesignFont(LayoutPixelsPerInch))
        QApplication::setFont(*font);
}

TovForm_Base::TovForm_Base(QWidget *AOwner) : QWidget(AOwner, Qt::Window), FHighContrast(CurrentHighContrast())
{
    resize(635, 336);
}

TovForm_Base::~TovForm_Base()
{
    FDestroying = true;
    if (FModalLoop)
        FModalLoop->exit();
}

void TovForm_Base::DisablePaint()
{
    ++FPaintDisable;
    if (FPaintDisable > 0 && !FPaintDisabled && isVisible()) {
        setUpdatesEnabled(false);
        FPaintDisabled = true;
    }
}

void TovForm_Base::EnablePaint()
{
    --FPaintDisable;
    if (FPaintDisable < 0) {
        // Reported once; the count starts afresh so that later balanced pairs are not reported too.
        FPaintDisable = 0;
        throw EovPaintDisableError(QStringLiteral("DisablePaint and EnablePaint unbalanced."));
    }
    if (FPaintDisable == 0 && FPaintDisabled) {
        FPaintDisabled = false;
        // Repaints the form with all its children.
        setUpdatesEnabled(true);
        update();
    }
}

void TovForm_Base::PostFixAlignment()
{
    QCoreApplication::removePostedEvents(this, WM_OVFIXALIGNMENT);
    QCoreApplication::postEvent(this, new QEvent(WM_OVFIXALIGNMENT));
}

void TovForm_Base::ScaleChanged(int, int)
{
}

void TovForm_Base::ReportScaleChange(int M, int D)
{
    if (FLastReportedScaleChange == std::pair(M, D))
        return;
    FLastReportedScaleChange = {M, D};
    if (M != D)
        ScaleChanged(M, D);
}

void TovForm_Base::ChangeScale(int M, int D)
{
    if (M <= 0 || D <= 0)
        return;
    const QSize minSize = minimumSize();
    const QSize maxSize = maximumSize();
    // Cleared first, so that the old constraints cannot block the new size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FCurrentDPI = MulDiv(FCurrentDPI, M, D);
    QFont scaled = font();
    if (scaled.pixelSize() > 0)
        scaled.setPixelSize(MulDiv(scaled.pixelSize(), M, D));
    else
        scaled.setPointSizeF(scaled.pointSizeF() * M / D);
    setFont(scaled);
    resize(MulDiv(width(), M, D), MulDiv(height(), M, D));
    ScaleChildControls(this, M, D);
    setMinimumSize(ScaleConstraint(minSize.width(), M, D), ScaleConstraint(minSize.height(), M, D));
    setMaximumSize(ScaleConstraint(maxSize.width(), M, D), ScaleConstraint(maxSize.height(), M, D));
    ReportScaleChange(M, D);
    PostFixAlignment();
}

void TovForm_Base::ScaleForPPI(int NewPPI)
{
    const int d = FCurrentDPI;
    if (NewPPI > 0 && NewPPI != d)
        ChangeScale(NewPPI, d);
    ReportScaleChange(NewPPI, d);
    PostFixAlignment();
}

void TovForm_Base::SetDefaultFont()
{
    if (std::optional<QFont> design = DesignFont(FCurrentDPI)) {
        setFont(*design);
        return;
    }
    QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (desktop.pixelSize() > 0)
        desktop.setPixelSize(MulDiv(desktop.pixelSize(), FCurrentDPI, LayoutPixelsPerInch));
    else
        desktop.setPointSizeF(desktop.pointSizeF() * FCurrentDPI / LayoutPixelsPerInch);
    setFont(desktop);
}

void TovForm_Base::UpdateHighContrast()
{
    HighContrastMayHaveChanged();
    const bool now = CurrentHighContrast();
    if (now == FHighContrast)
        return;
    FHighContrast = now;
    HighContrastChanged();
}

void TovForm_Base::HandleScreenScaleChange()
{
    const qreal ratio = devicePixelRatioF();
    const qreal previous = FLastDevicePixelRatio;
    FLastDevicePixelRatio = ratio;
    if (previous <= 0 || qFuzzyCompare(previous, ratio))
        return;
    // Qt has rescaled the layout already, so the design maths stays the identity; descendants re-pick their
    // bitmaps for the new devicePixelRatio.
    DisablePaint();
    try {
        ScaleChanged(FCurrentDPI, FCurrentDPI);
        PostFixAlignment();
    } catch (...) {
        EnablePaint();
        throw;
    }
    EnablePaint();
}

void TovForm_Base::ForceShow(bool WantActivate)
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (QWidget *owner = parentWidget()) {
        if (auto *ownerForm = qobject_cast<TovForm_Base *>(owner->window()))
            ownerForm->ForceShow(false);
    }
    if (!isVisible())
        show();
    if (WantActivate) {
        raise();
        activateWindow();
        QueueFocusRequest();
    }
}

void TovForm_Base::QueueFocusRequest()
{
    QMetaObject::invokeMethod(
        this, [this] { TrySetFocus(FocusTarget()); }, Qt::QueuedConnection);
}

QWidget *TovForm_Base::FocusTarget()
{
    if (QWidget *focused = focusWidget())
        return focused;
    // Like a form taking the focus: its first control in tab order.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            return w;
    }
    return this;
}

void TovForm_Base::ForceShowOwner(QWidget *Control)
{
    if (!Control)
        return;
    if (auto *form = qobject_cast<TovForm_Base *>(Control->window()))
        form->ForceShow(true);
}

void TovForm_Base::SetStayOnTop(bool Value)
{
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Value);
    // Changing the flags re-creates the window hidden.
    if (wasVisible)
        show();
}

int TovForm_Base::ShowModal()
{
    const bool stayOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (stayOnTop)
        SetStayOnTop(false);
    const Qt::WindowModality modality = windowModality();
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    // A popup takes the input by grabbing it; other forms block the rest of the program.
    if (windowType() != Qt::Popup)
        setWindowModality(Qt::ApplicationModal);
    FModalResult = mrNone;
    show();

    QPointer<TovForm_Base> guard(this);
    QEventLoop loop;
    FModalLoop = &loop;
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return mrCancel;
    FModalLoop = nullptr;
    if (isVisible())
        hide();
    setWindowModality(modality);
    if (stayOnTop && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        SetStayOnTop(true);
    return FModalResult;
}

void TovForm_Base::SetModalResult(int Value)
{
    FModalResult = Value;
    if (Value != mrNone && FModalLoop)
        hide();
}

void TovForm_Base::closeEvent(QCloseEvent *Event)
{
    if (FModalLoop && FModalResult == mrNone)
        FModalResult = mrCancel;
    QWidget::closeEvent(Event);
}

bool TovForm_Base::HasWindowManagerFrame() const
{
    switch (windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return false;
    default:
        return !windowFlags().testFlag(Qt::FramelessWindowHint);
    }
}

void TovForm_Base::AttachShadow()
{
    if (FShadowWindow || !WantShadow() || HasWindowManagerFrame() || !TovShadowWindow::ShadowsAvailable())
        return;
    auto *shadow = new TovShadowWindow(this);
    if (!AllowShadowDelay())
        shadow->SetNoDelay();
    else if (!parentWidget())
        shadow->SetWasHiddenShadow(true);
    FShadowWindow = shadow;
    SafeUpdateShadow(isActiveWindow() ? swaActive : swaInactive);
}

void TovForm_Base::SafeUpdateShadow(TovShadowWindowActivation Activation)
{
    if (!FShadowWindow)
        return;
    try {
        FShadowWindow->UpdateShadow(Activation);
    } catch (...) {
        delete FShadowWindow;
        FShadowWindow = nullptr;
    }
}

bool TovForm_Base::event(QEvent *Event)
{
    if (Event->type() == WM_OVFIXALIGNMENT) {
        if (!QCoreApplication::closingDown() && !FDestroying)
            FixAlignment();
        return true;
    }
    switch (Event->type()) {
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        UpdateHighContrast();
        break;
    case QEvent::WindowActivate:
        SafeUpdateShadow(swaActive);
        break;
    case QEvent::WindowDeactivate:
        if (!FIgnoreNCActivate)
            SafeUpdateShadow(swaInactive);
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TovForm_Base::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (FLastDevicePixelRatio <= 0) {
        FLastDevicePixelRatio = devicePixelRatioF();
        if (QWindow *window = windowHandle())
            connect(window, &QWindow::screenChanged, this, &TovForm_Base::HandleScreenScaleChange);
    } else {
        HandleScreenScaleChange();
    }
    AttachShadow();
    SafeUpdateShadow(swaNoChange);
}

void TovForm_Base::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    SafeUpdateShadow(swaNoChange);
    if (FModalLoop && !Event->spontaneous())
        FModalLoop->exit();
}

void TovForm_Base::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    SafeUpdateShadow(swaNoChange);
}

void TovForm_Base::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    SafeUpdateShadow(swaNoChange);
}

void TovForm_Base::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange || !FShadowWindow)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        FShadowWindow->SetConstantAlpha(1);
        FShadowWindow->SetWasHiddenShadow(true);
    }
    SafeUpdateShadow(swaNoChange);
}
