// The one way tests wait for another thread: run the event loop until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

// Runs queued events until done() holds. Each wait ends with an event (a queued end handler, a posted call), so
// the loop sleeps in the event dispatcher between them and never polls. A condition that never comes true is a
// hang for ctest's timeout to report, never an early return that frees what a running thread still uses.
template <class TDone> void RunEventsUntil(TDone done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until done() holds; false when timeoutMs passed first. The loop sleeps between events, and a
// timer wakes it every lookAgainMs so that a condition that changes on no event of this thread (a page's state in
// the browser's process, a flag set by another thread) is looked at again. processEvents given a time limit would
// not do: it drops WaitForMoreEvents and so spins a core for the whole wait.
template <class TDone> bool RunEventsUntil(TDone done, int timeoutMs, int lookAgainMs = 10)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer lookAgain;
    lookAgain.start(lookAgainMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
