// The one way tests wait for another thread: run the event loop until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

// Runs queued events until done() holds. Each wait ends with an event (a queued end handler, a posted call), so
// the loop sleeps in the event dispatcher between them and never polls. A condition that never comes true is a
// hang for ctest's timeout to report, never an early return that frees what a running thread still uses.
template <class TDone> void RunEventsUntil(TDone done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
