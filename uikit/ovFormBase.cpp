// The base of every window of the program: DPI change hooks, deferred layout, paint suspension, forced showing.
#include "uikit/ovFormBase.h"

#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovDesktopSettings.h"
#include "uikit/ovShadowWindow.h"
#include "uikit/ovWinHelpers.h"
#include "uikit/ovX11WindowType.h"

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

bool IsFontInstalled(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The default font at the given pixels per inch, or nothing when neither design font is installed.
std::optional<QFont> DesignFont(int pixelsPerInch)
{
    if (IsSegoeUIInstalled()) {
        QFont font(SegoeUI);
        font.setPixelSize(MulDiv(12, pixelsPerInch, LayoutPixelsPerInch));
        return font;
    }
    if (IsFontInstalled(Tahoma)) {
        QFont font(Tahoma);
        font.setPixelSize(MulDiv(11, pixelsPerInch, LayoutPixelsPerInch));
        return font;
    }
    return std::nullopt;
}

QPointer<QWidget> &MainFormPointer()
{
    static QPointer<QWidget> form;
    return form;
}

// The form ShowModal is showing: at its show event it becomes transient for the window it blocks.
QPointer<QWidget> &FormShownModally()
{
    static QPointer<QWidget> form;
    return form;
}

// Makes its window transient for the window it blocks at the window's next show event, then goes.
class TTransientAtShow : public QObject
{
public:
    explicit TTransientAtShow(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            deleteLater();
            KeepAboveBlockedWindow(*static_cast<QWidget *>(watched));
        }
        return false;
    }
};

int ScaleConstraint(int value, int m, int d)
{
    if (value <= 0 || value >= QWIDGETSIZE_MAX)
        return value;
    return std::min(MulDiv(value, m, d), QWIDGETSIZE_MAX);
}

// Changes a form's flags and keeps the form's own rectangle where it was placed; the form is hidden afterwards. A place
// given to the form stays the place of its own rectangle: Qt moves a window whose flags change to where it was, as a
// place for its frame, and a window placed so asks the window manager to put its frame's corner there and to leave the
// window at that corner when it lets it go.
void SetFlagsKeepingPlace(QWidget &form, Qt::WindowFlags flags)
{
    const QRect placed = form.geometry();
    const bool moved = form.testAttribute(Qt::WA_Moved);
    form.setWindowFlags(flags);
    if (moved)
        form.setGeometry(placed);
}

} // namespace

QEvent::Type FormFixAlignmentEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool IsSegoeUIInstalled()
{
    return IsFontInstalled(SegoeUI);
}

void SetApplicationDefaultFont()
{
    if (std::optional<QFont> font = DesignFont(LayoutPixelsPerInch))
        QApplication::setFont(*font);
}

QWidget *ModalOwnerWindow(const QWidget *window, const QWidget *owner)
{
    const QWidget *candidates[] = {QApplication::activeModalWidget(), owner, QApplication::activeWindow(),
                                   TovForm_Base::MainForm()};
    for (const QWidget *candidate : candidates) {
        QWidget *top = candidate ? candidate->window() : nullptr;
        if (top && top != window && top->isVisible())
            return top;
    }
    return nullptr;
}

void KeepAboveBlockedWindow(QWidget &window)
{
    if (!window.isWindow())
        return;
    // The hint goes to the window manager when the window is mapped; a window without its native window yet takes it at
    // its show event, when the native window exists and is not mapped. (Not winId(), which gives the window's owner a
    // native window for each of its children: in a window that composes with OpenGL those are no longer painted.)
    if (!window.windowHandle() || !window.internalWinId()) {
        new TTransientAtShow(window);
        return;
    }
    if (QWidget *owner = ModalOwnerWindow(&window, window.parentWidget()))
        window.windowHandle()->setTransientParent(owner->windowHandle());
}

TovForm_Base::TovForm_Base(QWidget *owner) : QWidget(owner, Qt::Window), FHighContrast(IsHighContrast())
{
    resize(635, 336);
    connect(&TovDesktopSettings::Instance(), &TovDesktopSettings::SettingChanged, this,
            &TovForm_Base::UpdateHighContrast);
}

TovForm_Base::~TovForm_Base()
{
    FDestroying = true;
    if (FModalLoop)
        FModalLoop->exit();
}

void TovForm_Base::SetMainForm(QWidget *form)
{
    MainFormPointer() = form;
}

QWidget *TovForm_Base::MainForm()
{
    return MainFormPointer();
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
    QCoreApplication::removePostedEvents(this, FormFixAlignmentEvent());
    QCoreApplication::postEvent(this, new QEvent(FormFixAlignmentEvent()));
}

void TovForm_Base::ScaleChanged(int, int)
{
}

void TovForm_Base::ReportScaleChange(int m, int d)
{
    if (FLastReportedScaleChange == std::pair(m, d))
        return;
    FLastReportedScaleChange = {m, d};
    if (m != d)
        ScaleChanged(m, d);
}

void TovForm_Base::ChangeScale(int m, int d)
{
    if (m <= 0 || d <= 0)
        return;
    const QSize minSize = minimumSize();
    const QSize maxSize = maximumSize();
    // Cleared first, so that the old constraints cannot block the new size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FCurrentDPI = MulDiv(FCurrentDPI, m, d);
    setFont(ScaleFont(font(), m, d));
    resize(MulDiv(width(), m, d), MulDiv(height(), m, d));
    ScaleChildControls(this, m, d);
    setMinimumSize(ScaleConstraint(minSize.width(), m, d), ScaleConstraint(minSize.height(), m, d));
    setMaximumSize(ScaleConstraint(maxSize.width(), m, d), ScaleConstraint(maxSize.height(), m, d));
    ReportScaleChange(m, d);
    PostFixAlignment();
}

void TovForm_Base::ScaleForPPI(int newPPI)
{
    const int d = FCurrentDPI;
    if (newPPI > 0 && newPPI != d)
        ChangeScale(newPPI, d);
    ReportScaleChange(newPPI, d);
    PostFixAlignment();
}

void TovForm_Base::SetDefaultFont()
{
    if (std::optional<QFont> design = DesignFont(FCurrentDPI)) {
        setFont(*design);
        return;
    }
    setFont(ScaleFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont), FCurrentDPI, LayoutPixelsPerInch));
}

void TovForm_Base::UpdateHighContrast()
{
    if (RefreshHighContrast(FHighContrast))
        HighContrastChanged();
}

void TovForm_Base::HandleScreenScaleChange()
{
    if (!DevicePixelRatioChanged(*this, FLastDevicePixelRatio))
        return;
    // Qt has rescaled the layout already, so the design maths stays the identity; the form and its frames
    // re-pick their bitmaps for the new devicePixelRatio.
    TovPaintSuspension suspension(*this);
    ScaleChanged(FCurrentDPI, FCurrentDPI);
    NotifyFramesOfScreenScale(this);
    PostFixAlignment();
}

void TovForm_Base::ForceShow(bool wantActivate)
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (QWidget *owner = parentWidget()) {
        if (auto *ownerForm = qobject_cast<TovForm_Base *>(owner->window()))
            ownerForm->ForceShow(false);
    }
    if (!isVisible())
        show();
    if (wantActivate) {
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

void TovForm_Base::ForceShowOwner(QWidget *control)
{
    if (!control)
        return;
    if (auto *form = qobject_cast<TovForm_Base *>(control->window()))
        form->ForceShow(true);
}

void TovForm_Base::SetStayOnTop(bool value)
{
    const bool wasVisible = isVisible();
    SetFlagsKeepingPlace(*this,
                         value ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint);
    // Changing the flags re-creates the window hidden.
    if (wasVisible)
        show();
}

void TovForm_Base::SetWindowType(Qt::WindowFlags type)
{
    SetFlagsKeepingPlace(*this, (windowFlags() & ~Qt::WindowType_Mask) | type);
}

QWidget *TovForm_Base::KeptAbove() const
{
    if (FWindowOwnership == woIndependent || MainForm() == this)
        return nullptr;
    switch (windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        break;
    default:
        return nullptr;
    }
    QWidget *owner = parentWidget() ? parentWidget()->window() : MainForm();
    return owner != this ? owner : nullptr;
}

void TovForm_Base::setVisible(bool visible)
{
    if (visible && !isVisible())
        PrepareOwnership();
    QWidget::setVisible(visible);
}

void TovForm_Base::PrepareOwnership()
{
    if (!KeptAbove())
        return;
    // X11 window managers keep a window above another only when it is transient for it, and Qt says so only for
    // dialog-like types; a plain window keeps its frame buttons (its flags hold them) as a dialog. Changing the type
    // makes the native window anew, hidden, which suits a form about to show.
    if (windowType() == Qt::Window)
        SetWindowType(Qt::Dialog);
    // (Not winId(): that makes a native window of every other child of the owner too.)
    create();
    TellOwnership();
}

void TovForm_Base::TellOwnership()
{
    QWidget *above = KeptAbove();
    QWindow *handle = windowHandle();
    if (!above || !handle)
        return;
    // Qt writes the hint when it maps the window; without a native owner window it names the program as a whole.
    if (QWindow *ownerHandle = above->windowHandle(); ownerHandle && handle->transientParent() != ownerHandle)
        handle->setTransientParent(ownerHandle);
    if (FWindowOwnership == woOwnedWithTaskbarButton)
        X11SetNormalWindowType(uint32_t(handle->winId()));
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
    // A popup takes the input by grabbing it; other forms block the rest of the program and stay above the window
    // they block, as a dialog does (window managers keep a plain window in the stacking order of its own).
    const bool popup = windowType() == Qt::Popup;
    const bool runAsDialog = windowType() == Qt::Window;
    if (runAsDialog)
        SetWindowType(Qt::Dialog);
    if (!popup)
        setWindowModality(Qt::ApplicationModal);
    FModalResult = mrNone;
    // The native window exists at the show event, before it is mapped: there it becomes transient (event()).
    const QPointer<QWidget> outerShown = FormShownModally();
    FormShownModally() = popup ? nullptr : this;
    show();
    FormShownModally() = outerShown;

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
    // Back to what the form is when it shows by itself: an independent plain window again, transient for its owner's
    // window only as Qt makes an owned window; any other form a dialog of the window it is kept above.
    if (runAsDialog && !KeptAbove())
        SetWindowType(Qt::Window);
    if (!popup && windowHandle()) {
        QWidget *owner = KeptAbove() ? KeptAbove() : (parentWidget() ? parentWidget()->window() : nullptr);
        windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    }
    if (stayOnTop && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        SetStayOnTop(true);
    return FModalResult;
}

void TovForm_Base::HideDuring(const std::function<void()> &run)
{
    if (!isVisible()) {
        run();
        return;
    }
    FHidingForRun = true;
    hide();
    FHidingForRun = false;
    // Shown again however run ends.
    try {
        run();
    } catch (...) {
        show();
        throw;
    }
    show();
}

void TovForm_Base::SetModalResult(int value)
{
    FModalResult = value;
    if (value != mrNone && FModalLoop)
        hide();
}

void TovForm_Base::closeEvent(QCloseEvent *event)
{
    if (FModalLoop && FModalResult == mrNone)
        FModalResult = mrCancel;
    QWidget::closeEvent(event);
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
    FShadowWindow = std::make_unique<TovShadowWindow>(this);
    if (!AllowShadowDelay())
        FShadowWindow->SetNoDelay();
    else if (!parentWidget())
        FShadowWindow->SetWasHiddenShadow(true);
    SafeUpdateShadow(isActiveWindow() ? swaActive : swaInactive);
}

void TovForm_Base::SafeUpdateShadow(TovShadowWindowActivation activation)
{
    if (!FShadowWindow)
        return;
    try {
        FShadowWindow->UpdateShadow(activation);
    } catch (...) {
        FShadowWindow.reset();
    }
}

bool TovForm_Base::event(QEvent *event)
{
    if (event->type() == FormFixAlignmentEvent()) {
        if (!QCoreApplication::closingDown() && !FDestroying)
            FixAlignment();
        return true;
    }
    switch (event->type()) {
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        UpdateHighContrast();
        break;
    case QEvent::WindowActivate:
        SafeUpdateShadow(swaActive);
        break;
    case QEvent::Show:
        if (FormShownModally() == this)
            KeepAboveBlockedWindow(*this);
        break;
    case QEvent::WinIdChange:
        // Qt makes a shown window anew when a browser first shows in it (also while the form is being shown, before
        // its modal run starts), before it maps it: the new window is not modal, so the form runs on modal, above the
        // window it blocks; else it stays above the window it is kept above, and keeps its taskbar button.
        if (FModalLoop || FormShownModally() == this) {
            if (windowHandle() && windowHandle()->modality() != windowModality()) {
                windowHandle()->setModality(windowModality());
                KeepAboveBlockedWindow(*this);
            }
        } else if (isVisible() && internalWinId()) {
            TellOwnership();
        }
        break;
    case QEvent::WindowDeactivate:
        if (!FIgnoreNCActivate)
            SafeUpdateShadow(swaInactive);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TovForm_Base::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CoverWhileShowing();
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

void TovForm_Base::hideEvent(QHideEvent *event)
{
    if (FWantCover)
        ShowCover();
    QWidget::hideEvent(event);
    SafeUpdateShadow(swaNoChange);
    if (FModalLoop && !event->spontaneous() && !FHidingForRun)
        FModalLoop->exit();
}

void TovForm_Base::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    SafeUpdateShadow(swaNoChange);
}

void TovForm_Base::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FBasePanelCover)
        FBasePanelCover->setGeometry(rect());
    SafeUpdateShadow(swaNoChange);
}

void TovForm_Base::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !FShadowWindow)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        FShadowWindow->SetConstantAlpha(1);
        FShadowWindow->SetWasHiddenShadow(true);
    }
    SafeUpdateShadow(swaNoChange);
}

// --- the cover

namespace {

QEvent::Type CoverHideEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

void TovForm_Base::ShowCover()
{
    if (!FBasePanelCover)
        FBasePanelCover = new TovPanel_FormCover(this);
    FBasePanelCover->SetColor(FCoverColor);
    FBasePanelCover->setGeometry(rect());
    FBasePanelCover->raise();
    FBasePanelCover->show();
}

void TovForm_Base::SetCoverColor(const QColor &value)
{
    FCoverColor = value;
    if (FBasePanelCover)
        FBasePanelCover->SetColor(value);
}

QWidget *TovForm_Base::CoverPanel() const
{
    return FBasePanelCover;
}

void TovForm_Base::CoverWhileShowing()
{
    if (!FWantCover)
        return;
    ShowCover();
    FBasePanelCover->QueueHide();
}

TovPanel_FormCover::TovPanel_FormCover(QWidget *form) : QWidget(form)
{
    setObjectName(QStringLiteral("BasePanelCover"));
    setAutoFillBackground(true);
    // It hides the controls' drawing only: a click made while it is up (by a test, or by code right after a show)
    // reaches the control under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TovPanel_FormCover::SetColor(const QColor &color)
{
    if (!color.isValid()) {
        // A palette of its own no longer: the form's colours reach the cover again, also in another colour mode, in
        // the role the form fills its background with (dialogs fill with the text-area colour).
        if (testAttribute(Qt::WA_SetPalette))
            setPalette(QPalette());
        setBackgroundRole(parentWidget()->backgroundRole());
        return;
    }
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
    setBackgroundRole(QPalette::Window);
}

void TovPanel_FormCover::QueueHide()
{
    QCoreApplication::removePostedEvents(this, CoverHideEvent());
    // Ahead of whatever else was queued meanwhile: the form is shown once its show has been handled.
    QCoreApplication::postEvent(this, new QEvent(CoverHideEvent()), Qt::HighEventPriority);
}

bool TovPanel_FormCover::event(QEvent *event)
{
    if (event->type() != CoverHideEvent())
        return QWidget::event(event);
    // A form hidden again before this came keeps its cover for the next showing.
    if (parentWidget() && parentWidget()->isVisible())
        hide();
    return true;
}

TovPaintSuspension::~TovPaintSuspension()
{
    try {
        FForm.EnablePaint();
    } catch (const EovPaintDisableError &) {
        // Someone else ended the suspension early; the count has been reset already.
    }
}
