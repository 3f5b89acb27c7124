// Windows whose native window Qt makes anew while they show. Each native window announces its id (QEvent::WinIdChange);
// a shown window that gets another id without having been hidden vanished and came back, and lost what the window
// manager had been told about it (above which window it stays, that it runs modally).
#pragma once

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QStringList>
#include <QWidget>

class TRemadeWindows : public QObject
{
public:
    TRemadeWindows() { qApp->installEventFilter(this); }
    ~TRemadeWindows() override { qApp->removeEventFilter(this); }
    TRemadeWindows(const TRemadeWindows &) = delete;
    TRemadeWindows &operator=(const TRemadeWindows &) = delete;

    // The titles (class names for untitled ones) of the windows made anew, once for each time.
    QStringList Remade;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WinIdChange || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const WId id = window->internalWinId();
        if (!window->isWindow() || !id)
            return false;
        if (!FIds.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { FIds.remove(window); });
        const WId before = FIds.value(window, 0);
        if (before && before != id && window->isVisible())
            Remade << (window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                       : window->windowTitle());
        FIds.insert(window, id);
        return false;
    }

private:
    // The last native window of each window seen.
    QHash<const QWidget *, WId> FIds;
};
