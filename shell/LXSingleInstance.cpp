// The instance lock, the hand-off server and the hand-off sender over a local socket in the user's runtime folder.
#include "shell/LXSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace {

const QString InstanceName = QStringLiteral("lectrix-instance");

QString ServerPath()
{
    return InstanceFolder() + u'/' + InstanceName;
}

uint32_t ReadLE32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

// The length of the longest UTF-8 prefix of bytes not longer than limit that ends on a character boundary.
qsizetype Utf8CutLength(const QByteArray &bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    qsizetype cut = limit;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

QByteArray EncodeHandOff(const QString &argument)
{
    QByteArray text = argument.toUtf8();
    text.truncate(Utf8CutLength(text, MaxHandOffBytes));
    QByteArray message(HandOffHeaderSize, '\0');
    qToLittleEndian<uint32_t>(HandOffTag, message.data());
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(text.size()), message.data() + 4);
    return message + text;
}

THandOffDecoder::TState THandOffDecoder::Feed(const QByteArray &bytes)
{
    if (FState != hdNeedMore)
        return FState = bytes.isEmpty() ? FState : hdBad;
    FBuffer += bytes;
    if (FBuffer.size() < HandOffHeaderSize)
        return FState;
    const uint32_t length = ReadLE32(FBuffer, 4);
    if (ReadLE32(FBuffer, 0) != HandOffTag || length > static_cast<uint32_t>(MaxHandOffBytes))
        return FState = hdBad;
    const qsizetype total = HandOffHeaderSize + static_cast<qsizetype>(length);
    if (FBuffer.size() < total)
        return FState;
    if (FBuffer.size() > total)
        return FState = hdBad;
    QByteArray text = FBuffer.mid(HandOffHeaderSize);
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString argument = decoder.decode(text);
    if (decoder.hasError())
        return FState = hdBad;
    FArgument = argument;
    FBuffer.clear();
    return FState = hdComplete;
}

QString InstanceFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

TLXInstanceServer::TLXInstanceServer(QObject *parent) : QObject(parent)
{
}

TLXInstanceServer::~TLXInstanceServer()
{
    // The server (a child) closes before the lock is let go, so a new program never finds a socket of ours.
    delete FServer;
    FServer = nullptr;
}

bool TLXInstanceServer::TryLock()
{
    if (FLock && FLock->isLocked())
        return true;
    QDir().mkpath(InstanceFolder());
    FLock = std::make_unique<QLockFile>(ServerPath() + QStringLiteral(".lock"));
    // A lock is stale only when its program no longer runs, never because of its age.
    FLock->setStaleLockTime(0);
    return FLock->tryLock(0);
}

bool TLXInstanceServer::Listen()
{
    if (!FLock || !FLock->isLocked()) {
        FError = QStringLiteral("The instance lock is not held.");
        return false;
    }
    // A socket left by a program that ended without cleaning up is ours to replace: we hold the lock.
    QLocalServer::removeServer(ServerPath());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    FServer->setMaxPendingConnections(MaxPendingConnections);
    if (!FServer->listen(ServerPath())) {
        FError = FServer->errorString();
        delete FServer;
        FServer = nullptr;
        return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TLXInstanceServer::AcceptConnections);
    return true;
}

void TLXInstanceServer::AcceptConnections()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        if (FPending >= MaxPendingConnections) {
            // A flood: the connection is dropped at once rather than queued.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Serve(socket);
    }
}

void TLXInstanceServer::Serve(QLocalSocket *socket)
{
    ++FPending;
    auto decoder = std::make_shared<THandOffDecoder>();
    auto finished = std::make_shared<bool>(false);
    QPointer<QLocalSocket> guard(socket);
    // Every connection ends once: handled and answered, dropped as bad, or timed out.
    auto finish = [this, finished, guard]() {
        if (*finished)
            return;
        *finished = true;
        --FPending;
        if (guard) {
            guard->disconnectFromServer();
            guard->deleteLater();
        }
    };
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, finish);
    timer->start(HandOffTimeoutMs);
    connect(socket, &QLocalSocket::disconnected, this, finish);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, decoder, finish, guard, timer]() {
        const auto state = decoder->Feed(socket->readAll());
        if (state == THandOffDecoder::hdNeedMore)
            return;
        if (state == THandOffDecoder::hdBad) {
            finish();
            return;
        }
        timer->stop();
        // The sender waits for the answer; the receiver gives it (which may be after the start-up).
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        auto ack = [guard, finish]() {
            if (guard && guard->state() == QLocalSocket::ConnectedState) {
                guard->write(&HandOffAck, 1);
                guard->flush();
            }
            finish();
        };
        Deliver(decoder->Argument(), ack);
    });
}

void TLXInstanceServer::Deliver(const QString &argument, std::function<void()> ack)
{
    // A message that comes before the program can serve it waits: answering it now would lose it.
    if (FReceiver)
        FReceiver(argument, std::move(ack));
    else
        FWaiting.emplace_back(argument, std::move(ack));
}

void TLXInstanceServer::SetHandOffReceiver(THandOffReceiver receiver)
{
    FReceiver = std::move(receiver);
    if (!FReceiver)
        return;
    auto waiting = std::move(FWaiting);
    FWaiting.clear();
    for (auto &[argument, ack] : waiting)
        FReceiver(argument, std::move(ack));
}

TLXHandOffResult SendHandOff(const QString &argument, int timeoutMs, const std::function<bool()> &tryTakeOver)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray message = EncodeHandOff(argument);
    const auto remaining = [&clock, timeoutMs]() {
        return static_cast<int>(qMax<qint64>(0, timeoutMs - clock.elapsed()));
    };
    while (remaining() > 0) {
        QLocalSocket socket;
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(qMin(remaining(), 1000))) {
            socket.write(message);
            if (!socket.waitForBytesWritten(remaining()))
                return hoNotDelivered;
            // The running program answers once it has the message (once it takes messages, early in its start-up).
            while (remaining() > 0 && socket.bytesAvailable() == 0)
                if (!socket.waitForReadyRead(remaining()))
                    break;
            return socket.read(1) == QByteArray(1, HandOffAck) ? hoAcknowledged : hoNotDelivered;
        }
        if (tryTakeOver && tryTakeOver())
            return hoTakenOver;
        // The running program holds the lock but does not listen yet: it is still starting.
        QThread::msleep(static_cast<unsigned long>(qMin(remaining(), 100)));
    }
    return hoNotDelivered;
}
