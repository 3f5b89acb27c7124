// The program's stay-on-top windows put among the ordinary windows while a modal window shows.
#include "uikit/ovModalStacking.h"

#include "uikit/ovX11WindowType.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

bool IsMenuOrTip(const QWidget &window)
{
    return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip;
}

// A window the window manager keeps above the ordinary ones by its flags, and that a modal window must not lie under.
bool KeptAboveByFlags(const QWidget &window)
{
    return !IsMenuOrTip(window) && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           window.windowModality() == Qt::NonModal;
}

// The modal window that shows, counting one whose show event is being sent (not yet on the screen nor in Qt's list of
// modal windows) and not one whose hide event is.
QWidget *ShownModalWindow(const QWidget *showing, const QWidget *hiding)
{
    QWidget *active = QApplication::activeModalWidget();
    if (active && active != hiding)
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != hiding && (window == showing || window->isVisible()) && !IsMenuOrTip(*window) &&
            window->windowModality() != Qt::NonModal)
            return window;
    return nullptr;
}

class TModalStacking : public QObject
{
public:
    explicit TModalStacking(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            auto *window = static_cast<QWidget *>(watched);
            // A hidden window gets its state from its flags again when it is next mapped.
            if (type == QEvent::Hide)
                FLowered.removeAll(window);
            // Now, before a modal window being shown is mapped, so that it comes up above the windows put down; and
            // once more when the window shown now is on the screen (a stay-on-top window opened during a modal run).
            Update(ShownModalWindow(type == QEvent::Show ? window : nullptr, type == QEvent::Hide ? window : nullptr));
            if (!std::exchange(FUpdateQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        FUpdateQueued = false;
                        Update(ShownModalWindow(nullptr, nullptr));
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Update(QWidget *modal)
    {
        FLowered.removeAll(nullptr);
        if (!modal) {
            for (const QPointer<QWidget> &window : std::as_const(FLowered))
                if (window->isVisible() && window->internalWinId() && KeptAboveByFlags(*window))
                    X11SetKeptAbove(uint32_t(window->internalWinId()), true);
            FLowered.clear();
            return;
        }
        bool lowered = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window == modal || !window->isVisible() || !window->testAttribute(Qt::WA_Mapped) ||
                !window->internalWinId() || !KeptAboveByFlags(*window) || FLowered.contains(window))
                continue;
            X11SetKeptAbove(uint32_t(window->internalWinId()), false);
            FLowered.append(window);
            lowered = true;
        }
        // A window put among the ordinary ones after the modal window was mapped may come up above it.
        if (lowered && modal->testAttribute(Qt::WA_Mapped))
            modal->raise();
    }

    QList<QPointer<QWidget>> FLowered;
    bool FUpdateQueued = false;
};

} // namespace

void KeepModalWindowsAboveStayOnTopWindows()
{
    static QPointer<QObject> installed;
    if (qApp && !installed)
        installed = new TModalStacking(qApp);
}
