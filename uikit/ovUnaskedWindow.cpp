// The guard of windows that come up by themselves.
#include "uikit/ovUnaskedWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TovGuardClock &Clock()
{
    static TovGuardClock clock = SteadyMilliseconds;
    return clock;
}

} // namespace

TovGuardClock SetUnaskedWindowClock(TovGuardClock clock)
{
    return std::exchange(Clock(), clock ? std::move(clock) : TovGuardClock(SteadyMilliseconds));
}

TovUnaskedWindowGuard::TovUnaskedWindowGuard(QWidget &window) : FWindow(&window)
{
    // The keys reach the window through its native window, which may not exist yet: every object is watched.
    QCoreApplication::instance()->installEventFilter(this);
    // A window already on the screen comes up for the user now.
    if (window.isVisible()) {
        BeginFirstMoment();
        FExposed = window.windowHandle() && window.windowHandle()->isExposed();
    }
}

TovUnaskedWindowGuard::~TovUnaskedWindowGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TovUnaskedWindowGuard::InFirstMoment() const
{
    return !FFirstMomentEnds || Clock()() < *FFirstMomentEnds;
}

void TovUnaskedWindowGuard::BeginFirstMoment()
{
    const qint64 ends = Clock()() + UnaskedWindowGuardMs;
    FFirstMomentEnds = FFirstMomentEnds ? std::max(*FFirstMomentEnds, ends) : ends;
}

bool TovUnaskedWindowGuard::ClosedAfterReading() const
{
    return FClosedAfterReading.value_or(FAimedAt || !InFirstMoment());
}

bool TovUnaskedWindowGuard::Takes(const QKeyEvent &event)
{
    const int key = event.key();
    if (event.type() == QEvent::KeyRelease) {
        if (!FTakenKeys.contains(key))
            return false;
        if (!event.isAutoRepeat())
            FTakenKeys.remove(key);
        return true;
    }
    if (InFirstMoment()) {
        // A key typed on keeps the first moment going; a repeat is the key held down, not typed.
        if (FFirstMomentEnds && !event.isAutoRepeat())
            BeginFirstMoment();
        return false;
    }
    // A repeat of a key whose press the window did not take: it was held down before, or in the first moment.
    if (event.isAutoRepeat() && !FTakenKeys.contains(key))
        return false;
    if (event.type() == QEvent::KeyPress)
        FTakenKeys.insert(key);
    return true;
}

bool TovUnaskedWindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!FWindow)
        return false;
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == FWindow.data())
        FAimedAt = true;
    if (watched == FWindow.data()) {
        // Shown when it shows, each time; a window manager may map it later, which the expose below tells.
        if (event->type() == QEvent::Show) {
            BeginFirstMoment();
            FClosedAfterReading.reset();
            FAimedAt = false;
        } else if (event->type() == QEvent::Hide) {
            FClosedAfterReading = FAimedAt || !InFirstMoment();
            FExposed = false;
        } else if (event->type() == QEvent::Close && event->spontaneous()) {
            FAimedAt = true;
        }
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Asked of the window's focus widget before a key may run a shortcut (a button's mnemonic): a key the window
        // does not take is the widget's, so that no shortcut runs, and then goes no further as a key press.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || widget->window() != FWindow.data() || Takes(*static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        return true;
    }
    QWindow *handle = FWindow->windowHandle();
    if (!handle || watched != handle)
        return false;
    // The keys of the window system come to the native window first, and from there to the focus widget.
    switch (event->type()) {
    case QEvent::Expose:
        if (handle->isExposed() && !FExposed) {
            FExposed = true;
            BeginFirstMoment();
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return !Takes(*static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}
