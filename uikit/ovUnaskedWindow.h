// Windows that come up by themselves (the report of background work, the message of a timer or an idle pass) while
// the user may be typing in another window: in their first moment they take no key, and they tell whether the user
// closed them after they could be read.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// How long after it shows, and after each key typed on from then, an unasked window takes no key: the user cannot have
// read it, nor meant a key for it.
constexpr qint64 UnaskedWindowGuardMs = 500;

// The monotonic clock of the guard, in milliseconds. Test seam: returns the clock it replaces; an empty one puts the
// system's steady clock back.
using TovGuardClock = std::function<qint64()>;
TovGuardClock SetUnaskedWindowClock(TovGuardClock clock);

// Guards window while it lives (main thread). Its first moment begins when it shows (when the guard is made, for a
// window on the screen then; again at each show) and lasts until no key has been pressed for UnaskedWindowGuardMs: a
// user typing on for another window keeps it going. A key pressed before the window showed or in its first moment
// reaches none of its buttons, nor do the repeats and the release of such a key or of one held down before. Keys
// pressed later reach the window as ever, and the mouse at any time: a click is aimed, and so is a close asked of the
// window manager.
class TovUnaskedWindowGuard : public QObject
{
public:
    explicit TovUnaskedWindowGuard(QWidget &window);
    ~TovUnaskedWindowGuard() override;
    TovUnaskedWindowGuard(const TovUnaskedWindowGuard &) = delete;
    TovUnaskedWindowGuard &operator=(const TovUnaskedWindowGuard &) = delete;

    // Whether the window went (or, while it shows, would go) after its first moment, or after the user clicked it or
    // closed it through the window manager: only then can the user have read it.
    bool ClosedAfterReading() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool InFirstMoment() const;
    // The first moment lasts at least UnaskedWindowGuardMs from now.
    void BeginFirstMoment();
    // Whether the window takes the key event; notes the keys it takes and those it does not.
    bool Takes(const QKeyEvent &event);

    QPointer<QWidget> FWindow;
    // When the first moment ends, unless a key comes before; none before the window shows.
    std::optional<qint64> FFirstMomentEnds;
    bool FExposed = false;
    std::optional<bool> FClosedAfterReading;
    // The user clicked the window, or closed it through the window manager, since it showed.
    bool FAimedAt = false;
    // The keys whose press the window took, until their release.
    QSet<int> FTakenKeys;
};
