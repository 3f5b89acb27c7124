// The hand-off message between two starts, and the running program's server against bad, silent and flooding peers.
#include "shell/LXSingleInstance.h"
#include "tests/support/TestSupport.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Writes the tag to bytes 0 to 3 and the length to bytes 4 to 7, both little-endian, without
// checking either against a payload. That lets a test pair a wrong tag or an excessive length with
// whatever text it likes, which EncodeHandOff gives no way to do.
QByteArray Header(uint32_t tag, uint32_t length)
{
    QByteArray bytes(HandOffHeaderSize, '\0');
    qToLittleEndian<uint32_t>(tag, bytes.data());
    qToLittleEndian<uint32_t>(length, bytes.data() + 4);
    return bytes;
}

struct TDecodeCase
{
    const char *Name;
    QByteArray Bytes;
    THandOffDecoder::TState Expected;
    // Compared only in rows that expect hdComplete; the other rows leave it empty as a filler.
    QString Argument;
};

} // namespace

TEST(HandOffMessage, EncodesTagLengthAndUtf8)
{
    const QByteArray message = EncodeHandOff(QStringLiteral("Röm 8:28"));
    // Eight characters but nine bytes, because "ö" takes two in UTF-8. The length field counts
    // bytes, not characters.
    ASSERT_EQ(message.size(), HandOffHeaderSize + 9);
    // The tag is written out as a number here so that a changed HandOffTag fails this test; the
    // others use the constant and would follow the change unnoticed.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(message.constData()), 1611u);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(message.constData() + 4), 9u);
    EXPECT_EQ(message.mid(HandOffHeaderSize), QByteArray("R\xC3\xB6m 8:28"));
    // A null string still gives a full header with length 0, the message the decoder table calls
    // "raise only".
    EXPECT_EQ(EncodeHandOff(QString()), Header(HandOffTag, 0));
}

TEST(HandOffMessage, LongArgumentIsCutOnACharacterBoundary)
{
    // 'a' then two-byte characters: the limit falls in the middle of one, which must not be split.
    const QString text = QStringLiteral("a") + QString(MaxHandOffBytes, QChar(0x00E9));
    const QByteArray message = EncodeHandOff(text);
    const uint32_t length = qFromLittleEndian<uint32_t>(message.constData() + 4);
    // Holds for an even limit. With a limit of 8, 'a' and three two-byte characters fill 7 bytes,
    // and the fourth would need bytes 8 and 9, so the text ends at 7.
    EXPECT_EQ(length, static_cast<uint32_t>(MaxHandOffBytes - 1));
    THandOffDecoder decoder;
    ASSERT_EQ(decoder.Feed(message), THandOffDecoder::hdComplete);
    // Argument() counts characters again: the bytes without the 'a', halved, plus one for the 'a'.
    // With a limit of 8 that is (8 - 1 - 1) / 2 + 1 = 4.
    EXPECT_EQ(decoder.Argument().size(), (MaxHandOffBytes - 1 - 1) / 2 + 1);
}

TEST(HandOffMessage, DecoderTable)
{
    const QByteArray john = QByteArray("John 3:16");
    // The text with the NUL is built with an explicit size of 6, since a plain literal would end
    // at the NUL and no longer match its header. The row above the limit has no text at all: the
    // header alone must be enough for a refusal. In the last row 0xC3 opens a two-byte character,
    // but 0x28 cannot continue one.
    const TDecodeCase cases[] = {
        {"complete", Header(HandOffTag, 9) + john, THandOffDecoder::hdComplete, QStringLiteral("John 3:16")},
        {"raise only", Header(HandOffTag, 0), THandOffDecoder::hdComplete, QString()},
        {"cut at the first NUL", Header(HandOffTag, 6) + QByteArray("Ps\0xyz", 6), THandOffDecoder::hdComplete,
         QStringLiteral("Ps")},
        {"header only half there", Header(HandOffTag, 9).left(5), THandOffDecoder::hdNeedMore, QString()},
        {"text not all there", Header(HandOffTag, 9) + john.left(4), THandOffDecoder::hdNeedMore, QString()},
        {"wrong tag", Header(1612, 9) + john, THandOffDecoder::hdBad, QString()},
        {"length above the limit", Header(HandOffTag, MaxHandOffBytes + 1), THandOffDecoder::hdBad, QString()},
        {"bytes beyond the message", Header(HandOffTag, 9) + john + "!", THandOffDecoder::hdBad, QString()},
        {"not UTF-8", Header(HandOffTag, 3) + QByteArray("\xC3\x28\xFF"), THandOffDecoder::hdBad, QString()},
    };
    for (const TDecodeCase &c : cases) {
        // Each row needs a new decoder, because bytes fed earlier count towards the same message.
        THandOffDecoder decoder;
        EXPECT_EQ(decoder.Feed(c.Bytes), c.Expected) << c.Name;
        if (c.Expected == THandOffDecoder::hdComplete) {
            EXPECT_EQ(decoder.Argument(), c.Argument) << c.Name;
        }
    }
}

TEST(HandOffMessage, BytesArrivingOneByOneGiveTheSameMessage)
{
    const QByteArray message = EncodeHandOff(QStringLiteral("lectrix://bible/John3.16"));
    THandOffDecoder decoder;
    // Stops before the last byte. Every shorter prefix must ask for more, including the one that
    // ends exactly with the header, because its length field is not zero.
    for (qsizetype i = 0; i + 1 < message.size(); ++i)
        ASSERT_EQ(decoder.Feed(message.mid(i, 1)), THandOffDecoder::hdNeedMore) << i;
    ASSERT_EQ(decoder.Feed(message.right(1)), THandOffDecoder::hdComplete);
    EXPECT_EQ(decoder.Argument(), QStringLiteral("lectrix://bible/John3.16"));
    // Anything after a complete message spoils it.
    EXPECT_EQ(decoder.Feed(QByteArray("x")), THandOffDecoder::hdBad);
}

// A running program's server in a runtime folder of the test's own.
class InstanceServerTest : public ::testing::Test
{
protected:
    // Must stay declared before Runtime, which takes its path from here. Destruction runs the
    // other way round, so the override ends before the folder goes.
    TTestFolder Folder;
    TEnvOverride Runtime{"XDG_RUNTIME_DIR", Folder.path().toLocal8Bit()};
};

TEST_F(InstanceServerTest, SecondLockFailsWhileTheFirstHoldsIt)
{
    TLXInstanceServer first;
    ASSERT_TRUE(first.TryLock());
    TLXInstanceServer second;
    // Both servers live in one process, so the lock has to belong to the object that took it, not
    // to the process.
    EXPECT_FALSE(second.TryLock());
    ASSERT_TRUE(first.Listen());
    EXPECT_FALSE(second.Listen());
}

TEST_F(InstanceServerTest, HandedOverArgumentArrivesAndIsAcknowledgedAfterHandling)
{
    TLXInstanceServer server;
    ASSERT_TRUE(server.TryLock());
    ASSERT_TRUE(server.Listen());
    QStringList received;
    std::function<void()> pendingAck;
    server.SetHandOffReceiver([&](const QString &argument, std::function<void()> ack) {
        received.append(argument);
        // Kept instead of called, so that the test can look at the socket between receipt and
        // answer.
        pendingAck = std::move(ack);
    });
    QLocalSocket socket;
    socket.connectToServer(InstanceFolder() + QStringLiteral("/lectrix-instance"));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(EncodeHandOff(QStringLiteral("John 3:16")));
    socket.flush();
    QSignalSpy handled(&socket, &QLocalSocket::readyRead);
    // The server's end lives on this same thread and can read only while events are processed
    // here.
    while (received.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(received, QStringList{QStringLiteral("John 3:16")});
    // Nothing is answered before the message was handled.
    EXPECT_EQ(socket.bytesAvailable(), 0);
    // The answer is seen only once events run again, which happens inside the wait below; the spy
    // is already in place by then.
    pendingAck();
    ASSERT_TRUE(handled.wait(5000));
    EXPECT_EQ(socket.readAll(), QByteArray(1, HandOffAck));
}

TEST_F(InstanceServerTest, MessagesBeforeTheReceiverWaitForIt)
{
    TLXInstanceServer server;
    ASSERT_TRUE(server.TryLock());
    ASSERT_TRUE(server.Listen());
    QLocalSocket socket;
    socket.connectToServer(InstanceFolder() + QStringLiteral("/lectrix-instance"));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(EncodeHandOff(QStringLiteral("Ps 23:1")));
    socket.flush();
    while (server.WaitingMessages() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The whole message was read before anyone can serve it: it is neither answered nor lost.
    EXPECT_EQ(socket.bytesAvailable(), 0);
    // Has to exist before the receiver is set, because the acknowledgement is sent from within
    // that call.
    QSignalSpy answered(&socket, &QLocalSocket::readyRead);
    QStringList received;
    server.SetHandOffReceiver([&](const QString &argument, std::function<void()> ack) {
        received.append(argument);
        ack();
    });
    // No events run between setting the receiver and this check, so the waiting message must have
    // been delivered inside SetHandOffReceiver itself.
    EXPECT_EQ(received, QStringList{QStringLiteral("Ps 23:1")});
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(socket.readAll(), QByteArray(1, HandOffAck));
}

TEST_F(InstanceServerTest, BadMessagesAreDroppedWithoutReachingTheProgram)
{
    TLXInstanceServer server;
    ASSERT_TRUE(server.TryLock());
    ASSERT_TRUE(server.Listen());
    int calls = 0;
    server.SetHandOffReceiver([&](const QString &, std::function<void()> ack) {
        ++calls;
        ack();
    });
    // One message per reason: a wrong tag with a correct length, a length above the limit with no
    // text, and a valid header whose two bytes are not UTF-8.
    const QByteArray bad[] = {Header(1612, 3) + "abc", Header(HandOffTag, MaxHandOffBytes + 5),
                              Header(HandOffTag, 2) + QByteArray("\xFF\xFE")};
    for (const QByteArray &bytes : bad) {
        QLocalSocket socket;
        socket.connectToServer(InstanceFolder() + QStringLiteral("/lectrix-instance"));
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Created before the write so that an early disconnect is not missed.
        QSignalSpy closed(&socket, &QLocalSocket::disconnected);
        socket.write(bytes);
        socket.flush();
        ASSERT_TRUE(closed.wait(5000));
        EXPECT_TRUE(socket.readAll().isEmpty());
    }
    EXPECT_EQ(calls, 0);
    // A dropped connection must also give its place back, or bad peers would use up the limit.
    EXPECT_EQ(server.PendingConnections(), 0);
}

TEST_F(InstanceServerTest, FloodBeyondTheLimitIsClosedAtOnce)
{
    TLXInstanceServer server;
    ASSERT_TRUE(server.TryLock());
    ASSERT_TRUE(server.Listen());
    // Silent connections stay open (until their time runs out), each taking a place.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < TLXInstanceServer::MaxPendingConnections; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(InstanceFolder() + QStringLiteral("/lectrix-instance"));
        ASSERT_TRUE(silent.back()->waitForConnected(5000));
    }
    // A client counts as connected before the server has accepted it. Without this wait the extra
    // socket could still find a free place.
    while (server.PendingConnections() < TLXInstanceServer::MaxPendingConnections)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QLocalSocket extra;
    extra.connectToServer(InstanceFolder() + QStringLiteral("/lectrix-instance"));
    // Connecting itself succeeds even beyond the limit; the refusal shows only as the disconnect
    // that follows.
    ASSERT_TRUE(extra.waitForConnected(5000));
    QSignalSpy closed(&extra, &QLocalSocket::disconnected);
    ASSERT_TRUE(closed.wait(5000));
    // The places come back when the silent peers go.
    silent.clear();
    while (server.PendingConnections() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST_F(InstanceServerTest, SenderWithoutARunningProgramGivesUpAndCanTakeOver)
{
    // Nobody listens: the sender reports that it took over as soon as the lock can be had.
    TLXInstanceServer self;
    int asked = 0;
    const auto result = SendHandOff(QStringLiteral("John 1:1"), 5000, [&]() {
        ++asked;
        return self.TryLock();
    });
    EXPECT_EQ(result, hoTakenOver);
    // The lock is free, so the first attempt succeeds and there must be no second.
    EXPECT_EQ(asked, 1);
    // Without a way to take over, the sender ends after its time.
    EXPECT_EQ(SendHandOff(QStringLiteral("John 1:1"), 200, nullptr), hoNotDelivered);
}

TEST_F(InstanceServerTest, SenderOnAnotherThreadIsAcknowledged)
{
    TLXInstanceServer server;
    ASSERT_TRUE(server.TryLock());
    ASSERT_TRUE(server.Listen());
    QString received;
    server.SetHandOffReceiver([&](const QString &argument, std::function<void()> ack) {
        received = argument;
        ack();
    });
    std::atomic<int> result{-1};
    QEventLoop loop;
    // The sender needs its own thread: it waits for an answer that the server can give only while
    // this thread runs its events.
    std::thread sender([&]() {
        result = SendHandOff(QStringLiteral("Gen 1:1"), 10000, nullptr);
        // Queued, so that a quit posted before exec() has started is still handled once the loop
        // runs; a direct call that early would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Joined before result is read and before the locals the thread refers to go out of scope.
    sender.join();
    EXPECT_EQ(result.load(), hoAcknowledged);
    EXPECT_EQ(received, QStringLiteral("Gen 1:1"));
}
