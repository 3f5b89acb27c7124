// Input the window system holds while the main thread works without its event loop (a module build): the clicks, keys
// and wheel turns given then reach the program only when the loop runs again, long after the window that refused
// them went. Dropped instead: from Begin on, and after End until everything given before End has come in. X11 only
// (there the held input waits in the program's connection); elsewhere nothing is dropped.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class TovHeldInputDrop : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit TovHeldInputDrop(QObject *parent = nullptr);
    ~TovHeldInputDrop() override;
    TovHeldInputDrop(const TovHeldInputDrop &) = delete;
    TovHeldInputDrop &operator=(const TovHeldInputDrop &) = delete;

    // Input from now on is dropped.
    void Begin();
    // Input from now on is taken again, once what came before has been dropped. window: a native window of ours,
    // through which the X server marks the point in its stream of events.
    void End(uintptr_t window);
    // True while input is being dropped.
    bool Dropping() const { return FBegun || FMarksPending > 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool FBegun = false;
    int FMarksPending = 0;
};
