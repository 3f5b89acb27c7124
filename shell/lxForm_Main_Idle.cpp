// The idle work of the main window: the first idle pass that completes the start-up, focus requests, the command-line
// link, links handed over by other starts and the idle requests of the other units; and the application events
// (the message hook, activation, hints).
#include "shell/lxForm_Main.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXLinkDispatch.h"
#include "shell/LXResultsPanels.h"
#include "shell/lxForm_Splash.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/ovWinHelpers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {

// How soon the first idle pass looks again while the Bible panel is still loading its first page.
constexpr int FirstIdleRetryMs = 30;

// A control can take the focus: it and every parent up to its window are shown and enabled.
bool CanTakeFocus(const QWidget *control)
{
    for (const QWidget *widget = control; widget; widget = widget->parentWidget()) {
        if (widget->isHidden() || !widget->isEnabled())
            return false;
        if (widget->isWindow())
            break;
    }
    return true;
}

} // namespace

void TMain::ConnectIdle()
{
    ApplicationIsActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMain::ApplicationStateChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        QDockWidget *dock = now ? DockingControlOf(now) : nullptr;
        if (dock && dock->parentWidget() == aqDockingSite1)
            ActiveDockChanged(dock);
    });
    qApp->installEventFilter(this);
    // The loop is about to wait for events: that is the application's idle moment.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMain::ScheduleIdle);
    grabGesture(Qt::SwipeGesture);
}

void TMain::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    // The passes that wait for a visible window begin now.
    ScheduleIdle();
}

void TMain::resizeEvent(QResizeEvent *event)
{
    TovForm_Base::resizeEvent(event);
    if (FShroud)
        FShroud->setGeometry(DockingSiteRect());
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && watched->isWidgetType() && !AppClosing && StartupComplete) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (ApplicationShortCut(keyEvent)) {
            // Taken: no shortcut fires, and the key press that follows is not delivered.
            keyEvent->accept();
            FSwallowKey = keyEvent->key();
            return true;
        }
    }
    if (type == QEvent::KeyPress && FSwallowKey != 0 && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == FSwallowKey) {
            FSwallowKey = 0;
            return true;
        }
        FSwallowKey = 0;
    }
    if (type == QEvent::Close)
        if (auto *dock = qobject_cast<QDockWidget *>(watched); dock && dock->parentWidget() == aqDockingSite1) {
            bool allow = true;
            DockCloseRequested(dock, allow);
            if (!allow) {
                event->ignore();
                return true;
            }
        }
    ApplicationMessageHook(watched, event);
    return TovForm_Base::eventFilter(watched, event);
}

void TMain::ApplicationMessageHook(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() && !watched->isWindowType())
        return;
    switch (event->type()) {
    case QEvent::MouseMove:
        LastMouseScreenPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (StartupComplete && !AppClosing)
            TFrameResourceView::UpdateAllResourceViewsOnIdle();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        DropCommandLineOnInput(watched);
        [[fallthrough]];
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!watched->isWidgetType() || !StartupComplete || AppClosing)
            break;
        FIdleUpdates |= iuCopyAction;
        TFrameResourceView::UpdateAllResourceViewsOnIdle();
        break;
    case QEvent::Wheel:
        if (watched->isWidgetType() && StartupComplete)
            FIdleUpdates |= iuZoomStatus;
        break;
    default:
        break;
    }
}

void TMain::DropCommandLineOnInput(QObject *watched)
{
    // The start argument waits for the first idle pass; once the user works in the window it is theirs: the argument
    // is dropped rather than carried out later over what they did.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (OpenCommandLineLink && StartupComplete && !FFirstIdleDone && widget && widget->window() == this)
        OpenCommandLineLink = false;
}

void TMain::ApplicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == ApplicationIsActive)
        return;
    ApplicationIsActive = active;
    if (active) {
        PostLXMessageTo(WM_USER_FocusReturn);
        return;
    }
    TFrameResourceView *view = LastFocusedResourceView;
    FResourceHadBrowserFocusOnDeactivate = view && view->ViewerFocused() ? view : nullptr;
}

void TMain::ShowHint(const QString &hint)
{
    if (!FStatusAutoHint) {
        if (hint.isEmpty())
            RzStatusPaneText->clear();
        return;
    }
    // The first line only; HTML hints are not shown in the status bar.
    QString line = hint;
    int cut = line.indexOf(u'\n');
    if (cut < 0)
        cut = line.indexOf(u'\r');
    if (cut >= 0)
        line.truncate(cut);
    line = line.trimmed();
    if (line.contains(u'<'))
        line.clear();
    RzStatusPaneText->setText(line);
    // A widget's own hint comes when the mouse comes onto it and goes when the mouse leaves it; but a window that
    // opened and closed over it can leave Qt without the mouse's leaving to tell: the idle updates look themselves.
    QWidget *hovered = line.isEmpty() ? nullptr : QApplication::widgetAt(QCursor::pos());
    FHintFromWidget = hovered && hovered->statusTip() == hint;
    FHintWidget = FHintFromWidget ? hovered : nullptr;
}

void TMain::DropStaleHint()
{
    if (!FHintFromWidget)
        return;
    const QWidget *widget = FHintWidget;
    if (widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
        return;
    FHintFromWidget = false;
    FHintWidget = nullptr;
    RzStatusPaneText->clear();
}

void TMain::CopyActionRequest()
{
    if (FHooks.UpdateMainCopyAction)
        FHooks.UpdateMainCopyAction();
}

bool TMain::IdleWorkPending() const
{
    // A hidden window has nothing to place or focus yet; the passes begin once it shows.
    if (FClosed || !StartupComplete || FStartupRefused || !isVisible())
        return false;
    return !FFirstIdleDone || !FPanelsPlaced || FIdleUpdates != 0 || FFocusBibleOnIdle || FFocusResultsOnIdle ||
           FLayoutEdgesPending || FFixDockingStyle || FShroud || OpenCommandLineLink || !FPendingHandOffs.empty();
}

void TMain::ScheduleIdle()
{
    if (FIdleScheduled || !IdleWorkPending())
        return;
    FIdleScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            FIdleScheduled = false;
            IdlePass();
        },
        Qt::QueuedConnection);
}

void TMain::IdlePass()
{
    if (FClosed || !StartupComplete || AppClosing)
        return;
    if (FFixDockingStyle) {
        FFixDockingStyle = false;
        ApplyDockingStyle();
    }
    if (!aqDockingSite1->isVisible()) {
        aqDockingSite1->show();
        return;
    }
    const bool wasPlaced = DockingValid();
    FPanelsPlaced = true;
    if (FLayoutEdgesPending)
        ApplyLayoutEdges();
    FreeLayoutShroud();
    // The views size their pages only while the docking is valid: now they may.
    if (!wasPlaced)
        TFrameResourceView::UpdateAllResourceViewsOnIdle();
    if (!FFirstIdleDone && !FirstIdle()) {
        FIdleScheduled = true;
        QTimer::singleShot(FirstIdleRetryMs, this, [this]() {
            FIdleScheduled = false;
            IdlePass();
        });
        return;
    }
    if (QDockWidget *dock = FFocusResultsOnIdle) {
        FFocusResultsOnIdle = nullptr;
        FResults->ActivatePanel(dock);
        ShowResults();
        dock->raise();
        if (QWidget *content = dock->widget())
            TrySetFocus(content);
    }
    if (FFocusBibleOnIdle) {
        FFocusBibleOnIdle = false;
        ShowBibleView();
        if (FFrameBible)
            FFrameBible->FocusViewer();
    }
    if (FormImportProgress && FormImportProgress->isVisible())
        FormImportProgress->hide();
    OpenCommandLine();
    ServeHandOffs();
    RecoverLostFocus();
    RunIdleUpdates();
    Q_EMIT IdlePassDone();
}

void TMain::RecoverLostFocus()
{
    if (!FActiveDock || CanTakeFocus(FActiveDock))
        return;
    if (FLastShowDockingControl && FLastShowDockingControl->isVisible()) {
        ActiveDockChanged(FLastShowDockingControl);
        return;
    }
    ActiveDockChanged(nullptr);
    ShowBibleView();
}

void TMain::RunIdleUpdates()
{
    const unsigned updates = std::exchange(FIdleUpdates, 0u);
    if (updates & iuResetTabs)
        RzToolButtonResetTabs->setVisible(!ShowingFavoriteTabs());
    if (updates & iuResetLinks)
        RzToolButtonResetLinks->setVisible(BibleLinksNeedReset());
    if (updates & iuCopyAction)
        CopyActionRequest();
    if (updates & iuZoomStatus)
        UpdateZoomStatusButtonLow();
    if (updates & iuModuleActions)
        UpdateModuleActionsLow();
}

bool TMain::FirstIdle()
{
    if (aqDockingControlBibles->isVisible() && !BiblePanelReady())
        return false;
    RestoreScrollPositions();
    SplashFadeOut();
    FFirstIdleDone = true;
    // They may show modal windows: not inside this pass.
    QMetaObject::invokeMethod(this, &TMain::FirstIdleShellWindows, Qt::QueuedConnection);
    Q_EMIT StartupFinished();
    return true;
}

void TMain::OpenCommandLine()
{
    if (!OpenCommandLineLink)
        return;
    OpenCommandLineLink = false;
    if (!FCommandLineArgument.isEmpty())
        DispatchOutsideText(FCommandLineArgument);
}

void TMain::QueueHandOff(const QString &argument, std::function<void()> ack)
{
    // The other start is answered on receipt: serving the link may show a window that waits for the user (a message
    // box), and the other start must not wait for that.
    if (ack)
        ack();
    FPendingHandOffs.push_back(argument);
    ScheduleIdle();
}

void TMain::ServeHandOffs()
{
    // Taken out first: dispatching a link may run a nested loop that queues further hand-offs.
    const std::vector<QString> pending = std::exchange(FPendingHandOffs, {});
    for (const QString &argument : pending) {
        ForceShow(true);
        raise();
        activateWindow();
        if (!argument.isEmpty())
            DispatchOutsideText(argument);
        Q_EMIT HandOffServed(argument);
    }
}

QString TMain::LinkFromOutside(const QString &outsideText, QString *error)
{
    const QString text = outsideText.trimmed();
    if (text.isEmpty())
        return {};
    const bool isLink = IsLink(text);
    const QString candidate = isLink ? text : QStringLiteral("bible/") + text;
    // A reference without a Bible reads in the reference Bible here; the dispatcher then uses the Bible panel's.
    TLXLink link;
    const bool parsed = ParseLink(link, candidate, ReferenceBible);
    // What the user gave cannot be opened: they are told why, as for a link clicked in the program (an edit link
    // from outside is refused without a word).
    if (!parsed && link.Action != u"edit" && error)
        *error = link.Error;
    if (!parsed || !LinkAllowedFromOutside(candidate))
        return {};
    if (!isLink && link.Action != u"bible")
        return {};
    return candidate;
}

void TMain::DispatchOutsideText(const QString &text)
{
    QString error;
    const QString link = LinkFromOutside(text, &error);
    if (!link.isEmpty())
        LoadResourceLink(link, false, true, nullptr);
    else if (!error.isEmpty())
        ShowUnaskedMessage(error);
}
