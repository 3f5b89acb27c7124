// The version check: version texts, replies and their signatures, and the exchange with a loopback server.
#include "shell/windows/ServerPing.h"
#include "platform/SysUtils.h"
#include "tests/shell/windows/UpdateCheckSupport.h"
#include "tests/support/WaitUntil.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Counts the requests that leave the program.
class TCountingNetwork : public QNetworkAccessManager
{
public:
    // Counted as the request is created, so one that never reaches a server shows too.
    int Requests = 0;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        ++Requests;
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
};

class ServerPing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check is driven through static calls, so its state outlives a test: after a Kill,
        // for instance, no later check would start without this reset.
        TlxServerPing::ResetForTesting();
        TlxServerPing::SetNetworkAccessManager(&Network);
        Config.VersionCheckURL = Server.Url();
        Config.RequestConstant = QStringLiteral("0123456789AB");
        Config.VersionCheckKey = Key.PublicKeyPem();
        TlxServerPing::SetConfig(Config);
    }
    void TearDown() override
    {
        // Reset comes first, while Network still exists; then the pointer to it is withdrawn,
        // since the fixture's members are destroyed right after TearDown.
        TlxServerPing::ResetForTesting();
        TlxServerPing::SetNetworkAccessManager(nullptr);
        TlxServerPing::SetConfig({});
    }

    // Runs one check to its end; the result when one was delivered.
    std::optional<TlxServerPingResult> Check()
    {
        std::optional<TlxServerPingResult> delivered;
        // The callback writes to a local by reference, so this method must not return while a
        // delivery can still come.
        TlxServerPing::StartPing(QStringLiteral("0.1.0.0"), QStringLiteral("1.2"),
                                 [&](QObject *, const TlxServerPingResult &result) { delivered = result; });
        // A check that was refused at the start is not running, so the wait has nothing to wait
        // for and the result stays empty.
        RunEventsUntil([] { return !TlxServerPing::IsRunning(); });
        // The result comes by a queued call after the check ended.
        QCoreApplication::processEvents();
        return delivered;
    }

    TTestSigningKey Key;
    TLoopbackServer Server;
    TCountingNetwork Network;
    // Tests change single fields here and pass the whole to SetConfig again before the next check.
    TlxServerPingConfig Config;
};

// A null version leaves its member out of the reply, while a null r or s is still written, as an
// empty string. Nothing is verified here, so the tests can build malformed replies.
QByteArray ReplyWith(const QString &version, const QString &r, const QString &s)
{
    QJsonObject reply;
    if (!version.isNull())
        reply.insert(QStringLiteral("CurrentVersion"), version);
    reply.insert(QStringLiteral("CurrentVersionKeyR"), r);
    reply.insert(QStringLiteral("CurrentVersionKeyS"), s);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(ServerPingVersions, ParseTable)
{
    struct TCase
    {
        const char *Text;
        bool Parses;
        int64_t Packed;
    };
    const TCase cases[] = {
        {"9.1.2.3", true, (int64_t(9) << 48) + (int64_t(1) << 32) + (int64_t(2) << 16) + 3},
        {"9.1.2", false, 0},
        {"9.1.2.3.4", false, 0},
        {"9.1.2.x", false, 0},
        {" 9.1.2.3", false, 0},
        {"9.1.2.3 ", false, 0},
        {"9.1.2.3\n", false, 0},
        {"32767.65535.65535.65535", true,
         (int64_t(32767) << 48) + (int64_t(65535) << 32) + (int64_t(65535) << 16) + 65535},
        // Beyond the limits the value is still packed, but the text is refused.
        {"32768.0.0.0", false, int64_t(uint64_t(32768) << 48)},
        {"1.65536.0.0", false, (int64_t(1) << 48) + (int64_t(65536) << 32)},
    };
    for (const TCase &c : cases) {
        // Starts at -1 so that the expected 0 proves the parser wrote the value even for a text it
        // refuses.
        int64_t packed = -1;
        EXPECT_EQ(TlxServerPing::ParseVersionInfo(QString::fromLatin1(c.Text), packed), c.Parses) << c.Text;
        EXPECT_EQ(packed, c.Packed) << c.Text;
    }
    int64_t packed = 0;
    // Eleven digits do not fit a 32-bit integer; this case throws instead of returning false.
    EXPECT_THROW(TlxServerPing::ParseVersionInfo(QStringLiteral("1.99999999999.0.0"), packed), EConvertError);
    EXPECT_TRUE(
        TlxServerPing::ServerVersionIsNewer(QStringLiteral("0.1.0.0"), (int64_t(0) << 48) + (int64_t(2) << 32)));
    EXPECT_FALSE(TlxServerPing::ServerVersionIsNewer(QStringLiteral("0.1.0.0"), int64_t(1) << 32));
    // When the program's own version cannot be parsed, no server version counts as newer, here not
    // even 1.0.0.0.
    EXPECT_FALSE(TlxServerPing::ServerVersionIsNewer(QStringLiteral("not a version"), int64_t(1) << 48));
}

TEST_F(ServerPing, RepliesAreBelievedOnlyWithTheKeysSignature)
{
    const auto [r, s] = Key.Sign(QStringLiteral("9.1.2.3"));
    // A genuine signature by the right key, but over another text: it shows that the signature is
    // bound to the version it came with.
    const auto [otherR, otherS] = Key.Sign(QStringLiteral("9.1.2.4"));
    TTestSigningKey stranger;
    const auto [strangerR, strangerS] = stranger.Sign(QStringLiteral("9.1.2.3"));
    struct TCase
    {
        const char *Name;
        QByteArray Reply;
        bool Valid;
    };
    // The rows after the first spoil the signed reply in one respect or replace it. The letter
    // takes the place of the sixth digit, so the length stays the same. R and S are decimal texts;
    // a P-256 number has at most 78 digits, so 81 cannot be one.
    const TCase cases[] = {
        {"signed", ReplyWith(QStringLiteral("9.1.2.3"), r, s), true},
        {"R with a letter", ReplyWith(QStringLiteral("9.1.2.3"), r.left(5) + u'a' + r.mid(6), s), false},
        {"R empty", ReplyWith(QStringLiteral("9.1.2.3"), QString(), s), false},
        {"S negative", ReplyWith(QStringLiteral("9.1.2.3"), r, u'-' + s), false},
        {"no CurrentVersion", ReplyWith(QString(), r, s), false},
        {"R of 81 digits", ReplyWith(QStringLiteral("9.1.2.3"), QString(81, u'7'), s), false},
        {"signature of another version", ReplyWith(QStringLiteral("9.1.2.3"), otherR, otherS), false},
        {"another key", ReplyWith(QStringLiteral("9.1.2.3"), strangerR, strangerS), false},
        {"not JSON", QByteArray("<html>9.1.2.3</html>"), false},
        {"R as a number",
         QByteArray("{\"CurrentVersion\":\"9.1.2.3\",\"CurrentVersionKeyR\":12,"
                    "\"CurrentVersionKeyS\":\"") +
             s.toLatin1() + "\"}",
         false},
    };
    for (const TCase &c : cases) {
        TlxServerPingResult result;
        // Set to true beforehand, so a refused reply passes only if the call clears the flag
        // itself.
        result.VersionValid = true;
        EXPECT_EQ(TlxServerPing::ProcessPingServerResponse(c.Reply, result), c.Valid) << c.Name;
        EXPECT_EQ(result.VersionValid, c.Valid) << c.Name;
        if (c.Valid) {
            EXPECT_EQ(result.VersionStr, QStringLiteral("9.1.2.3"));
            EXPECT_EQ(result.Version64Bit, (int64_t(9) << 48) + (int64_t(1) << 32) + (int64_t(2) << 16) + 3);
        }
    }
    // A signed version that does not parse is refused, also with eleven digits in a group.
    for (const QString &version : {QStringLiteral("9.1.2"), QStringLiteral("1.99999999999.0.0")}) {
        TlxServerPingResult result;
        // The signature is genuine, so only the version text can cause the refusal. For the second
        // text ParseVersionInfo throws, and the exception must not escape from the reply's
        // processing.
        const auto [vr, vs] = Key.Sign(version);
        EXPECT_FALSE(TlxServerPing::ProcessPingServerResponse(ReplyWith(version, vr, vs), result))
            << qPrintable(version);
    }
    // A key that is not on P-256 verifies nothing.
    Config.VersionCheckKey = "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n";
    TlxServerPing::SetConfig(Config);
    TlxServerPingResult result;
    // The same reply was accepted as "signed" above, so the key alone makes the difference.
    EXPECT_FALSE(TlxServerPing::ProcessPingServerResponse(ReplyWith(QStringLiteral("9.1.2.3"), r, s), result));
}

TEST_F(ServerPing, RequestCarriesTheSignedTextsAsAscii)
{
    QString postData;
    QString signature;
    // The accented letter, the quote and the line feed each need escaping in JSON, and the letter
    // must also be escaped to keep the text ASCII.
    TlxServerPing::PreparePostLow(QStringLiteral("0.1.0.0"), QStringLiteral("1.2\u00e9\"\n"), postData, signature);
    const QString os = TlxServerPing::OSDescription();
    EXPECT_TRUE(os.endsWith(QStringLiteral("-bit Edition"))) << qPrintable(os);
    for (const QChar c : postData)
        EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 127) << int(c.unicode());
    EXPECT_TRUE(postData.contains(QStringLiteral("\\u00e9"))) << qPrintable(postData);
    EXPECT_TRUE(postData.startsWith(QStringLiteral("{\"VerFileVersion\":\"0.1.0.0\",\"VerLibVersion\":")));
    // Converting to Latin-1 loses nothing, as the loop above found only ASCII; parsing must give
    // back the unescaped texts.
    const QJsonObject object = QJsonDocument::fromJson(postData.toLatin1()).object();
    EXPECT_EQ(object.value(QStringLiteral("VerLibVersion")).toString(), QStringLiteral("1.2\u00e9\"\n"));
    EXPECT_EQ(object.value(QStringLiteral("OS")).toString(), os);
    // The hash is taken over the raw texts in UTF-8, not over the escaped JSON: file version,
    // library version, system and request constant, joined without separators. A change of order
    // or escaping would change the signature.
    const QByteArray expected =
        QCryptographicHash::hash(
            (QStringLiteral("0.1.0.01.2\u00e9\"\n") + os + QStringLiteral("0123456789AB")).toUtf8(),
            QCryptographicHash::Sha1)
            .toHex();
    EXPECT_EQ(signature.toLatin1(), expected);
    // SHA-1 gives 20 bytes, hence 40 hex digits.
    EXPECT_EQ(signature.size(), 40);
}

TEST_F(ServerPing, SignedReplyOfTheServerIsDelivered)
{
    Server.Body = Key.SignedReply(QStringLiteral("0.2.0.0"));
    const std::optional<TlxServerPingResult> result = Check();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->VersionValid);
    EXPECT_EQ(result->VersionStr, QStringLiteral("0.2.0.0"));
    // Stops the test here if nothing arrived, because front() on an empty list is undefined.
    ASSERT_EQ(Server.Requests.size(), 1u);
    const TReceivedRequest &request = Server.Requests.front();
    EXPECT_EQ(request.Method, QByteArray("POST"));
    EXPECT_EQ(request.Path, QByteArray("/00C0FFEE.php"));
    QString postData;
    QString signature;
    // Prepares the post again from the versions Check passes; equal input gives equal text, so it
    // can be compared with what the server received.
    TlxServerPing::PreparePostLow(QStringLiteral("0.1.0.0"), QStringLiteral("1.2"), postData, signature);
    EXPECT_EQ(request.Header("lxvalidation"), signature.toLatin1());
    EXPECT_EQ(request.Body, postData.toLatin1());
}

TEST_F(ServerPing, BadRepliesGiveNoResult)
{
    // Properly signed, so in the rows that use it the status or the size must be what prevents a
    // result.
    const QByteArray signedReply = Key.SignedReply(QStringLiteral("0.2.0.0"));
    struct TCase
    {
        const char *Name;
        int Status;
        QByteArray Body;
        QList<QPair<QByteArray, QByteArray>> Headers;
    };
    // The redirect points back to the same server, so following it would show as a second request.
    // The padding of 70 * 1024 = 71680 spaces exceeds 65536 bytes yet leaves the JSON valid.
    const TCase cases[] = {
        {"204", 204, QByteArray(), {}},
        {"500", 500, signedReply, {}},
        {"redirect", 302, signedReply, {{"Location", Server.Url().toLatin1() + "?again"}}},
        {"over 64 KiB", 200, signedReply + QByteArray(70 * 1024, ' '), {}},
        {"unsigned", 200, ReplyWith(QStringLiteral("0.2.0.0"), QStringLiteral("1"), QStringLiteral("2")), {}},
    };
    for (const TCase &c : cases) {
        // The server lives through all rows, so its list is emptied to count one row's requests.
        Server.Requests.clear();
        Server.Status = c.Status;
        Server.Body = c.Body;
        Server.ExtraHeaders = c.Headers;
        EXPECT_FALSE(Check().has_value()) << c.Name;
        EXPECT_EQ(Server.Requests.size(), 1u) << c.Name;
    }
}

TEST_F(ServerPing, SlowServerTimesOutWithoutResult)
{
    // A short limit keeps the test quick; it takes effect through the SetConfig below.
    Config.TimeoutMs = 300;
    TlxServerPing::SetConfig(Config);
    Server.Silent = true;
    Server.Body = Key.SignedReply(QStringLiteral("0.2.0.0"));
    EXPECT_FALSE(Check().has_value());
    // The request did arrive, so it was the missing answer that ended the check.
    EXPECT_EQ(Server.Requests.size(), 1u);
}

TEST_F(ServerPing, KillWhileWaitingDeliversNothingEver)
{
    Server.Silent = true;
    std::optional<TlxServerPingResult> delivered;
    QSignalSpy received(&Server, &TLoopbackServer::RequestReceived);
    TlxServerPing::StartPing(QStringLiteral("0.1.0.0"), QStringLiteral("1.2"),
                             [&](QObject *, const TlxServerPingResult &result) { delivered = result; });
    // Waits until the server holds the request, so that Kill meets a check under way and not one
    // still to be sent.
    ASSERT_TRUE(received.wait(10000));
    EXPECT_TRUE(TlxServerPing::IsRunning());
    TlxServerPing::Kill();
    EXPECT_TRUE(TlxServerPing::IsKilled());
    RunEventsUntil([] { return !TlxServerPing::IsRunning(); });
    // Gives a result that was queued in spite of the kill the chance to arrive before the test
    // looks for it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered.has_value());
    // A killed check starts no other.
    Server.Silent = false;
    // The server would now answer with a valid reply, so only the earlier Kill can keep the new
    // check from starting.
    Server.Body = Key.SignedReply(QStringLiteral("0.2.0.0"));
    TlxServerPing::StartPing(QStringLiteral("0.1.0.0"), QStringLiteral("1.2"), {});
    EXPECT_FALSE(TlxServerPing::IsRunning());
    // The one request is that of the killed check.
    EXPECT_EQ(Server.Requests.size(), 1u);
}

TEST_F(ServerPing, NothingIsContactedWithoutEndpointKeyOrSafeScheme)
{
    // A valid reply is ready, so a check that did reach the server would deliver a result and fail
    // the test.
    Server.Body = Key.SignedReply(QStringLiteral("0.2.0.0"));
    struct TCase
    {
        const char *Name;
        QString Url;
        QByteArray Key;
    };
    // Each row lacks or spoils one condition, except the defaults, which lack both address and
    // key. The last row shows that a loopback address does not make up for a wrong scheme.
    const TCase cases[] = {
        {"the defaults", QString(), QByteArray()},
        {"no key", Server.Url(), QByteArray()},
        {"no endpoint", QString(), Key.PublicKeyPem()},
        {"plain http elsewhere", QStringLiteral("http://example.invalid/00C0FFEE.php"), Key.PublicKeyPem()},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/00C0FFEE.php"), Key.PublicKeyPem()},
    };
    for (const TCase &c : cases) {
        Config.VersionCheckURL = c.Url;
        Config.VersionCheckKey = c.Key;
        TlxServerPing::SetConfig(Config);
        EXPECT_FALSE(Check().has_value()) << c.Name;
        // Counted at the network manager because a request to another host would never show at the
        // loopback server. The count is not cleared between rows, as it must stay 0 throughout.
        EXPECT_EQ(Network.Requests, 0) << c.Name;
    }
    EXPECT_TRUE(Server.Requests.empty());
}
