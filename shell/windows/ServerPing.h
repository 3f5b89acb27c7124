// The daily version check: one request to the version endpoint, whose reply names the current version and is believed
// only with a valid ECDSA signature (P-256, SHA-256) by the configured key. Nothing is contacted unless the machine's
// settings name an endpoint and a key. The exchange is asynchronous on the main thread (no thread of its own).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class TRzRegIniFile;

// What the check hands to the main window.
struct TlxServerPingResult
{
    // The version passed the signature check and ParseVersionInfo.
    bool VersionValid = false;
    // Four decimal numbers joined by points.
    QString VersionStr;
    // The packed version (a·2^48 + b·2^32 + c·2^16 + d).
    int64_t Version64Bit = 0;
};

// Called on the main thread with sender null.
using TlxServerPingResultNotify = std::function<void(QObject *sender, const TlxServerPingResult &serverResult)>;

// The packager's settings of the check, section "Update Check" of the machine-wide store.
struct TlxServerPingConfig
{
    // "VersionCheckURL": https (http only to the local machine).
    QString VersionCheckURL;
    // "RequestConstant": the text the endpoint expects at the end of the request signature.
    QString RequestConstant;
    // "VersionCheckKey": the public key of the reply signatures, PEM (an EC key on P-256).
    QByteArray VersionCheckKey;
    // How long a reply may take before the check gives up.
    int TimeoutMs = 30000;

    // The values of the store's "Update Check" section (all empty when missing).
    static TlxServerPingConfig Read(const TRzRegIniFile &machineStore);
    // An endpoint and a key are set: only then is a request sent.
    bool CanCheck() const;
};

class TlxServerPing : public QObject
{
    Q_OBJECT

public:
    // The reply body is read up to this size; a longer one gives no result.
    static constexpr qint64 MaxReplyBytes = 64 * 1024;
    // R and S of the reply signature have at most this many digits.
    static constexpr int MaxSignatureDigits = 80;

    static void SetConfig(const TlxServerPingConfig &config);
    static const TlxServerPingConfig &Config();
    // Test seam: requests go through this manager (not owned) instead of the check's own one; null restores it.
    static void SetNetworkAccessManager(QNetworkAccessManager *manager);

    // Starts one check unless one runs, the endpoint or key is missing, or Kill ran; returns at once.
    static void StartPing(const QString &verFileVersion, const QString &verLibVersion,
                          TlxServerPingResultNotify onResult);
    // Stops the check for good (shut-down): a running request is aborted and no result is delivered afterwards.
    static void Kill();
    static bool IsKilled();
    static bool IsRunning();
    // Test support: forgets Kill.
    static void ResetForTesting();

    // "\A(\d+)\.(\d+)\.(\d+)\.(\d+)\z" packed into version64Bit (also when the limits fail); true when the first
    // number is at most 32767 and the others at most 65535. A number beyond 32 bits raises EConvertError.
    static bool ParseVersionInfo(const QString &fileVersion, int64_t &version64Bit);
    // The local version parses and packs below the remote one.
    static bool ServerVersionIsNewer(const QString &localFileVersion, int64_t remoteVersion64);
    static QString PingServerLocation();
    // The JSON body (pure ASCII) and the request signature (SHA-1 hex of the three texts and the request constant);
    // both empty when the request cannot be prepared.
    static void PreparePostLow(const QString &verFileVersion, const QString &verLibVersion, QString &postData,
                               QString &signature);
    // The operating system as the request names it: name, version, kernel and word size.
    static QString OSDescription();
    // Reads a reply: true with a valid, signed version.
    static bool ProcessPingServerResponse(const QByteArray &serverResponse, TlxServerPingResult &serverResult);
    // The ECDSA signature (r, s in decimal) of the UTF-8 bytes of value by the configured key.
    static bool VerifyString(const QString &value, const QString &r, const QString &s);

private:
    TlxServerPing(const QString &postData, const QString &signature, TlxServerPingResultNotify onResult);
    void Execute();
    void ReplyFinished();
    void Finish();

    QString FPostData;
    QString FSignature;
    TlxServerPingResultNotify FOnResult;
    QPointer<QNetworkReply> FReply;
    bool FTooLarge = false;
};
