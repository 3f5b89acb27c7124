// The test key and the loopback server of the update-check tests.
#include "tests/shell/windows/UpdateCheckSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

// Signs version texts with a freshly made elliptic-curve key and answers HTTP requests on the
// loopback interface, so that a test can play both the publisher and the server of the version
// check. A test puts the result of SignedReply into the server's Body and hands PublicKeyPem and
// Url to the code it tests. Serve gathers a request from its socket, appends it to Requests, emits
// RequestReceived and then writes the canned reply.
struct TTestSigningKey::TKey
{
    EVP_PKEY *Key = nullptr;
};

TTestSigningKey::TTestSigningKey() : FKey(std::make_unique<TKey>())
{
    FKey->Key = EVP_EC_gen("P-256");
}

TTestSigningKey::~TTestSigningKey()
{
    EVP_PKEY_free(FKey->Key);
}

QByteArray TTestSigningKey::PublicKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, FKey->Key);
    char *data = nullptr;
    // The memory still belongs to the BIO and has no terminating zero, so it is copied by its
    // length before BIO_free.
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, int(length));
    BIO_free(bio);
    return pem;
}

QPair<QString, QString> TTestSigningKey::Sign(const QString &text) const
{
    const QByteArray message = text.toUtf8();
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, FKey->Key);
    // With no output buffer the call only gives the largest size a signature can have. The second
    // call signs and sets length to the real size, which can be a few bytes less.
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char *>(message.constData()),
                   size_t(message.size()));
    QByteArray der(int(length), '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(der.data()), &length,
                   reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
    EVP_MD_CTX_free(context);
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    // The call moves the pointer it is given, hence the separate variable. It reads length bytes,
    // not der.size(), since the buffer may end in unused zeros.
    ECDSA_SIG *signature = d2i_ECDSA_SIG(nullptr, &bytes, long(length));
    char *r = BN_bn2dec(ECDSA_SIG_get0_r(signature));
    char *s = BN_bn2dec(ECDSA_SIG_get0_s(signature));
    QPair<QString, QString> result(QString::fromLatin1(r), QString::fromLatin1(s));
    OPENSSL_free(r);
    OPENSSL_free(s);
    ECDSA_SIG_free(signature);
    return result;
}

QByteArray TTestSigningKey::SignedReply(const QString &version) const
{
    const auto [r, s] = Sign(version);
    QJsonObject reply;
    reply.insert(QStringLiteral("CurrentVersion"), version);
    reply.insert(QStringLiteral("CurrentVersionKeyR"), r);
    reply.insert(QStringLiteral("CurrentVersionKeyS"), s);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray TReceivedRequest::Header(const QByteArray &name) const
{
    for (const auto &[key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

TLoopbackServer::TLoopbackServer()
{
    // No port is named, so the system picks a free one and Url has to be asked for it.
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QString TLoopbackServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/00C0FFEE.php").arg(serverPort());
}

void TLoopbackServer::Serve(QTcpSocket *socket)
{
    // The request so far lives on the socket until its headers and as many body bytes as Content-Length says came.
    QByteArray data = socket->property("lxRequest").toByteArray() + socket->readAll();
    socket->setProperty("lxRequest", data);
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    TReceivedRequest request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.Headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and a length of 20, 124 bytes must
    // be there. Without a Content-Length the request is complete at the blank line.
    if (data.size() < headerEnd + 4 + length)
        return;
    request.Body = data.mid(headerEnd + 4, length);
    socket->setProperty("lxRequest", QByteArray());
    Requests.push_back(request);
    // Emitted before Silent, Status and Body are read, so a directly connected slot can still
    // choose this reply.
    Q_EMIT RequestReceived();
    if (Silent)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(Status) + " Reply\r\n";
    for (const auto &[name, value] : ExtraHeaders)
        reply += name + ": " + value + "\r\n";
    reply += "Content-Length: " + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
    socket->write(reply);
    // Closes only after the written reply has gone out.
    socket->disconnectFromHost();
}
