// Termination signals (SIGTERM, SIGINT) as a request on the main thread, so that a session end or a "kill" closes
// the program like its window's close button, with its settings saved, instead of ending it mid-work. A main thread
// that does not come back to its loop (blocked in a call) would never see the request: a second signal ends the
// program at once.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// While an object lives, the first SIGTERM or SIGINT calls onRequest from the event loop of the thread that made it,
// and a second one of either ends the process as the signal's default action does; the previous handlers return when
// the object goes. One object at a time.
class TLXTerminationRequest : public QObject
{
public:
    explicit TLXTerminationRequest(std::function<void()> onRequest, QObject *parent = nullptr);
    ~TLXTerminationRequest() override;
    TLXTerminationRequest(const TLXTerminationRequest &) = delete;
    TLXTerminationRequest &operator=(const TLXTerminationRequest &) = delete;

    // False when the signals could not be taken over (they keep their earlier meaning).
    bool IsInstalled() const { return FNotifier != nullptr; }

private:
    void Drain();

    std::function<void()> FOnRequest;
    int FReadEnd = -1;
    QSocketNotifier *FNotifier = nullptr;
};
