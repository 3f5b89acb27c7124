// Test support of the update check: a signing key of the test's own and a web server on the loopback interface with
// canned replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <vector>

// An ECDSA key on P-256, made for the test.
class TTestSigningKey
{
public:
    TTestSigningKey();
    ~TTestSigningKey();
    TTestSigningKey(const TTestSigningKey &) = delete;
    TTestSigningKey &operator=(const TTestSigningKey &) = delete;

    // The public key as PEM, as the machine's settings hold it.
    QByteArray PublicKeyPem() const;
    // The signature of the UTF-8 bytes of text (SHA-256), r and s in decimal.
    QPair<QString, QString> Sign(const QString &text) const;
    // A reply of the version endpoint for version, signed by this key.
    QByteArray SignedReply(const QString &version) const;

private:
    struct TKey;
    std::unique_ptr<TKey> FKey;
};

// One request the server received.
struct TReceivedRequest
{
    QByteArray Method;
    QByteArray Path;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    QByteArray Header(const QByteArray &name) const;
};

// Answers every request with the canned reply; Silent never answers (a slow server).
class TLoopbackServer : public QTcpServer
{
    Q_OBJECT

public:
    TLoopbackServer();

    QString Url() const;
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> ExtraHeaders;
    bool Silent = false;
    std::vector<TReceivedRequest> Requests;

Q_SIGNALS:
    void RequestReceived();

private:
    void Serve(QTcpSocket *socket);
};
