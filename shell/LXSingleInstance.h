// One running program per user: the instance lock, the hand-off server of the running program and the sender that a
// second start uses to pass its argument on.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The hand-off message: tag and byte length as 32-bit little-endian numbers, then the argument as UTF-8 (no length:
// the receiver only raises its window).
inline constexpr uint32_t HandOffTag = 1611;
inline constexpr int HandOffHeaderSize = 8;
inline constexpr int MaxHandOffBytes = 64 * 1024;
// The byte the receiver answers once it has taken a message.
inline constexpr char HandOffAck = '\x06';
// How long a second start keeps trying to reach the running program, and how long the running program waits for a
// silent connection to say something.
inline constexpr int HandOffTimeoutMs = 10000;

// The message for argument; the UTF-8 is cut at MaxHandOffBytes (on a character boundary).
QByteArray EncodeHandOff(const QString &argument);

// Reads one message from bytes as they arrive.
class THandOffDecoder
{
public:
    enum TState { hdNeedMore, hdComplete, hdBad };
    // Adds bytes; hdBad for a wrong tag, a length above MaxHandOffBytes, bytes beyond the message or text that is not
    // UTF-8. Once complete or bad, further bytes make it bad.
    TState Feed(const QByteArray &bytes);
    TState State() const { return FState; }
    // The argument up to its first NUL; valid when complete.
    const QString &Argument() const { return FArgument; }

private:
    QByteArray FBuffer;
    TState FState = hdNeedMore;
    QString FArgument;
};

// The folder of the lock and the server's socket: the user's runtime folder.
QString InstanceFolder();

// The running program's side. The lock is taken first; the server listens only while the lock is held, with a socket
// only the user can open, and hands every complete message to OnHandOff with a function that acknowledges it. Bad,
// oversized or silent connections are closed; at most MaxPendingConnections are served at once, others are closed.
class TLXInstanceServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPendingConnections = 8;

    explicit TLXInstanceServer(QObject *parent = nullptr);
    ~TLXInstanceServer() override;

    // Takes the instance lock (a lock left by a program that no longer runs is taken over); False when another
    // running program holds it.
    bool TryLock();
    // Starts listening; False (with the reason in ErrorString) when the socket cannot be made. Needs the lock.
    bool Listen();
    QString ErrorString() const { return FError; }
    int PendingConnections() const { return FPending; }
    // Complete messages waiting for a receiver.
    int WaitingMessages() const { return static_cast<int>(FWaiting.size()); }

    // argument is empty for a message that only asks to raise the window. Call ack once the message was handled
    // (it may be called later, from the main thread; calling it after the connection went away does nothing).
    using THandOffReceiver = std::function<void(const QString &argument, std::function<void()> ack)>;
    // Messages that arrived while no receiver was set are handed to the new one at once, in arrival order; an empty
    // receiver keeps further messages waiting.
    void SetHandOffReceiver(THandOffReceiver receiver);

private:
    void Deliver(const QString &argument, std::function<void()> ack);

    void AcceptConnections();
    void Serve(QLocalSocket *socket);

    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
    QString FError;
    int FPending = 0;
    THandOffReceiver FReceiver;
    std::vector<std::pair<QString, std::function<void()>>> FWaiting;
};

// The second start's side: sends argument (empty: only raise) to the running program and waits for its answer,
// retrying while that program is still starting, for at most timeoutMs in all. tryTakeOver is asked between attempts:
// when it returns True (the running program has gone and this process now holds the lock), sending stops.
enum TLXHandOffResult { hoAcknowledged, hoNotDelivered, hoTakenOver };
TLXHandOffResult SendHandOff(const QString &argument, int timeoutMs, const std::function<bool()> &tryTakeOver);
