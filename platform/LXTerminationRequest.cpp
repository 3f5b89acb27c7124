// Termination signals turned into a call on the main thread through a pipe, the one thing a handler may safely do; a
// second signal ends the process at once, for a main thread that never comes back to its loop.
#include "platform/LXTerminationRequest.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGINT};
// The pipe's write end for the handler; -1 while no request object lives. Lock-free, so safe in a handler.
std::atomic<int> WriteEnd{-1};
// Signals taken since the request object was made.
std::atomic<int> SignalCount{0};
struct sigaction PreviousActions[std::size(TerminationSignals)];

extern "C" void OnTerminationSignal(int signalNumber)
{
    if (SignalCount.fetch_add(1) > 0) {
        // The signal is blocked while its handler runs: raised again with its default action, it ends the process as
        // soon as the handler returns.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(signalNumber, &standard, nullptr);
        raise(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(WriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

TLXTerminationRequest::TLXTerminationRequest(std::function<void()> onRequest, QObject *parent)
    : QObject(parent), FOnRequest(std::move(onRequest))
{
    int ends[2];
    if (WriteEnd.load() != -1 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FReadEnd = ends[0];
    SignalCount.store(0);
    WriteEnd.store(ends[1]);
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &action, &PreviousActions[i]);
    FNotifier = new QSocketNotifier(FReadEnd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TLXTerminationRequest::Drain);
}

TLXTerminationRequest::~TLXTerminationRequest()
{
    if (!FNotifier)
        return;
    for (size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &PreviousActions[i], nullptr);
    const int writeEnd = WriteEnd.exchange(-1);
    delete FNotifier;
    ::close(writeEnd);
    ::close(FReadEnd);
}

void TLXTerminationRequest::Drain()
{
    char bytes[64];
    bool requested = false;
    while (::read(FReadEnd, bytes, sizeof bytes) > 0)
        requested = true;
    if (requested && FOnRequest)
        FOnRequest();
}
