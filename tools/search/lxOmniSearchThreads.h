// The background work of the omni search box besides the Bible searches: the module filter thread, how many
// suggestion searches may run at once, and the throttle that coalesces list rebuilds.
#pragma once

#include "library/LXModules.h"
#include "platform/LXThread.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

// How many suggestion searches may run at once: the larger of (processor count - 1) and 2, set when the program
// starts. Tests set it to a count of their own.
extern int MaxSuggestionThreads;
// The count for a machine of processorCount processors.
int SuggestionThreadsFor(int processorCount);

// Filters the open modules by title for typed text (ModuleMatchesFilter), Bibles, then books, then commentaries, in
// array order, holding UserModulesLock for reading and listed in WorkerThreadList while it scans. Made running and
// freed on termination, after OnTerminate ran on the main thread.
class TModuleListBuildThread : public TThread
{
public:
    TModuleListBuildThread(const QString &searchText, std::function<void(TThread *sender)> onTerminate);
    ~TModuleListBuildThread() override;

    // Starts a new filter; the object frees itself.
    static TModuleListBuildThread *Create(const QString &searchText, std::function<void(TThread *sender)> onTerminate);

    const std::vector<TLXModuleRef> &ModuleList() const { return FMatchingModules; }
    // The scan ran to its end (not terminated, the text not empty).
    bool Complete() const { return FComplete; }
    const QString &SearchText() const { return FSearchText; }

protected:
    void Execute() override;

private:
    template <class TArray> bool Scan(const TArray &modules, const QString &lowerText);

    std::vector<TLXModuleRef> FMatchingModules;
    QString FSearchText;
    bool FComplete = false;
};

// Coalesces bursts of requests: a request when none was served for Interval ms is served at once; requests within
// the interval after a serve are served once, at the interval's end (restarting a timer on every key would delay
// every list by the interval). Main thread only.
class TLeadingEdgeThrottle : public QObject
{
    Q_OBJECT

public:
    TLeadingEdgeThrottle(int intervalMs, std::function<void()> serve, QObject *parent = nullptr);

    void Request();
    // Drops a pending serve.
    void Cancel();
    bool Pending() const { return FTimer.isActive(); }
    // Milliseconds of a steady clock; tests replace it.
    std::function<qint64()> Clock;

private:
    void Serve();

    int FInterval;
    std::function<void()> FServe;
    QTimer FTimer;
    qint64 FLastServed = 0;
    bool FServedOnce = false;
};
