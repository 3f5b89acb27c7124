// The base of the module-maintenance workers: a QThread with an atomic stop flag read between entries, a progress
// sink it reports to, and the error that ended its work. A worker never waits for the main thread: it reports through
// the sink (which a window wraps in TQueuedMaintenanceProgress) and its owner reads its results once finished() came.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

// What a worker shows while it runs. Called on the worker's thread.
class IMaintenanceProgress
{
public:
    virtual ~IMaintenanceProgress() = default;
    // A new step: its label, and the bar in the normal style from 0 to maximum (at least 0) at position 0.
    virtual void BeginStep(const QString &label, int maximum) = 0;
    // A step without a measure: its label and the bar in the marquee style.
    virtual void BeginMarqueeStep(const QString &label) = 0;
    virtual void SetPosition(int position) = 0;
    // Whether closing the window may stop the work now ("Cancel") or must wait for it ("Close" disabled).
    virtual void SetCancellable(bool cancellable) = 0;
};

// Hands every call on to target on the thread of context, by queued calls; calls arriving after context or target
// is gone are dropped. Never blocks the calling thread.
class TQueuedMaintenanceProgress : public IMaintenanceProgress
{
public:
    TQueuedMaintenanceProgress(QObject *context, IMaintenanceProgress *target) : FContext(context), FTarget(target) {}
    void BeginStep(const QString &label, int maximum) override;
    void BeginMarqueeStep(const QString &label) override;
    void SetPosition(int position) override;
    void SetCancellable(bool cancellable) override;

private:
    void Post(std::function<void(IMaintenanceProgress &)> call);

    QPointer<QObject> FContext;
    IMaintenanceProgress *FTarget;
};

// One maintenance worker. Start it with start(); RequestStop() asks it to end after the current entry. Its results
// (in the derived class) and ErrorMessage() may be read once it has finished. Delete a worker only after it has
// finished (StopAndWait): the derived object's members are gone before QThread's destructor could wait.
class TMaintenanceWorker : public QThread
{
    Q_OBJECT

public:
    explicit TMaintenanceWorker(IMaintenanceProgress *progress) : FProgress(progress) {}

    void RequestStop();
    // What closing the window does: asks the worker to stop and waits until it has.
    void StopAndWait()
    {
        RequestStop();
        wait();
    }
    bool StopRequested() const { return FStopRequested.load(std::memory_order_acquire); }
    // Blocks the calling thread until RequestStop has been called (a test holds a running worker with it).
    void WaitForStopRequest() const;
    // The message of the error that ended the work; empty when it ended normally or was stopped. An error without a
    // message of its own reads "Unknown error.".
    const QString &ErrorMessage() const { return FErrorMessage; }
    bool Failed() const { return !FErrorMessage.isEmpty(); }
    // The error that ended the work, as it was raised; null when there was none.
    std::exception_ptr Error() const { return FError; }

protected:
    // The work itself; raises on failure.
    virtual void Work() = 0;
    IMaintenanceProgress &Progress() const { return *FProgress; }

private:
    void run() final;

    IMaintenanceProgress *FProgress;
    std::atomic<bool> FStopRequested{false};
    // Wake WaitForStopRequest; FStopLock guards nothing but the wait.
    mutable std::mutex FStopLock;
    mutable std::condition_variable FStopped;
    QString FErrorMessage;
    std::exception_ptr FError;
};

// A progress sink that shows nothing (for work without a window).
class TSilentMaintenanceProgress : public IMaintenanceProgress
{
public:
    void BeginStep(const QString &, int) override {}
    void BeginMarqueeStep(const QString &) override {}
    void SetPosition(int) override {}
    void SetCancellable(bool) override {}
};
