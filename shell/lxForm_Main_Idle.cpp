// The idle work of the main window: the first idle pass that completes the start-up, focus requests, the command-line
// link, links handed over by other starts, and the idle requests of the other units.
#include "shell/lxForm_Main.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "render/text/LXLink.h"
#include "shell/lxForm_Splash.h"

#include <QAbstractEventDispatcher>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

namespace {

// How soon the first idle pass looks again while the Bible panel is still loading its first page.
constexpr int FirstIdleRetryMs = 30;

} // namespace

void TMain::ConnectIdle()
{
    ApplicationIsActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [](Qt::ApplicationState state) { ApplicationIsActive = state == Qt::ApplicationActive; });
    // The last cursor position any window saw, for popups placed near the mouse.
    qApp->installEventFilter(this);
    // The loop is about to wait for events: that is the application's idle moment.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMain::ScheduleIdle);
}

void TMain::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    // The passes that wait for a visible window begin now.
    ScheduleIdle();
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        LastMouseScreenPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    return TovForm_Base::eventFilter(watched, event);
}

bool TMain::IdleWorkPending() const
{
    // A hidden window has nothing to place or focus yet; the passes begin once it shows.
    if (FClosed || !StartupComplete || FStartupRefused || !isVisible())
        return false;
    return !FFirstIdleDone || !FPanelsPlaced || FIdleUpdates != 0 || FFocusBibleOnIdle || FFocusResultsOnIdle ||
           FLayoutSizesPending || OpenCommandLineLink || !FPendingHandOffs.empty();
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
    FPanelsPlaced = true;
    if (!aqDockingSite1->isVisible()) {
        aqDockingSite1->show();
        return;
    }
    if (FLayoutSizesPending)
        ApplyLayoutSizes();
    if (!FFirstIdleDone) {
        if (!FirstIdle()) {
            FIdleScheduled = true;
            QTimer::singleShot(FirstIdleRetryMs, this, [this]() {
                FIdleScheduled = false;
                IdlePass();
            });
            return;
        }
    }
    if (FFocusResultsOnIdle) {
        QDockWidget *dock = FFocusResultsOnIdle;
        FFocusResultsOnIdle = nullptr;
        ShowDock(dock);
        if (QWidget *content = dock->widget())
            content->setFocus(Qt::OtherFocusReason);
    }
    if (FFocusBibleOnIdle) {
        FFocusBibleOnIdle = false;
        if (FFrameBible)
            FFrameBible->FocusViewer();
    }
    OpenCommandLine();
    ServeHandOffs();
    // The status-bar reset buttons, the copy target, the zoom status and the module actions are refreshed here once
    // their features exist; until then the requests are only taken off.
    FIdleUpdates = 0;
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
    FPendingHandOffs.emplace_back(argument, std::move(ack));
    ScheduleIdle();
}

void TMain::ServeHandOffs()
{
    // Taken out first: dispatching a link may run a nested loop that queues further hand-offs.
    auto pending = std::move(FPendingHandOffs);
    FPendingHandOffs.clear();
    for (auto &[argument, ack] : pending) {
        ForceShow(true);
        raise();
        activateWindow();
        if (!argument.isEmpty())
            DispatchOutsideText(argument);
        if (ack)
            ack();
        Q_EMIT HandOffServed(argument);
    }
}

QString TMain::LinkFromOutside(const QString &outsideText)
{
    const QString text = outsideText.trimmed();
    if (text.isEmpty())
        return {};
    const bool isLink = IsLink(text);
    const QString candidate = isLink ? text : QStringLiteral("bible/") + text;
    if (!LinkAllowedFromOutside(candidate))
        return {};
    // A reference without a Bible reads in the reference Bible here; the dispatcher then uses the Bible panel's.
    TLXLink link;
    ParseLink(link, candidate, ReferenceBible);
    if (!isLink && link.Action != u"bible")
        return {};
    return candidate;
}

void TMain::DispatchOutsideText(const QString &text)
{
    const QString link = LinkFromOutside(text);
    if (!link.isEmpty())
        LoadResourceLink(link, false, true, nullptr);
}
