// The version check: request, reply and signature.
#include "shell/windows/ServerPing.h"

#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

const QString UpdateCheckSection = QStringLiteral("Update Check");

// The one configuration that the static methods share. As a function's static it is built at first
// use, so it does not depend on the order in which globals are initialized.
TlxServerPingConfig &ConfigValue()
{
    static TlxServerPingConfig config;
    return config;
}

// The running check; null when none runs. Main thread only.
TlxServerPing *CurrentCheck = nullptr;
// Above zero means killed. Kill adds to it and ResetForTesting sets it back to 0.
std::atomic<int64_t> KilledCount{0};
// QPointer turns null when the manager is deleted elsewhere, so Manager() then falls back to the
// check's own one instead of using a dangling pointer.
QPointer<QNetworkAccessManager> TestManager;
QPointer<QNetworkAccessManager> OwnManager;

QNetworkAccessManager *Manager()
{
    if (TestManager)
        return TestManager;
    // The application owns this manager and deletes it at its end.
    if (!OwnManager)
        OwnManager = new QNetworkAccessManager(QCoreApplication::instance());
    return OwnManager;
}

// https everywhere; plain http only to this machine (a packager's test server).
bool AllowedEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QHostAddress address(url.host());
    return url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

// JSON string text with every character outside printable ASCII written as \uXXXX.
QString JsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (code < 32 || code > 127)
            out += QStringLiteral("\\u%1").arg(code, 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

// A missing member and one that is not a string both give empty text, so a signature number sent
// as a JSON number is refused like an absent one.
QString MemberText(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    return value.isString() ? value.toString() : QString();
}

bool AllDigits(const QString &text)
{
    // Anchored at both ends: empty text, a sign, a space or a trailing line break fails.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

// One deleter for the OpenSSL types used here; the overload is chosen by pointer type, so early
// returns below free what they hold.
struct TOpenSslFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
    void operator()(ECDSA_SIG *signature) const { ECDSA_SIG_free(signature); }
    void operator()(BIGNUM *number) const { BN_free(number); }
    void operator()(unsigned char *bytes) const { OPENSSL_free(bytes); }
};
template <class T> using TOpenSsl = std::unique_ptr<T, TOpenSslFree>;

// The configured key when it is an EC key on the P-256 curve.
TOpenSsl<EVP_PKEY> VerificationKey()
{
    // BIO_new_mem_buf reads this buffer in place without copying it, so the bytes must outlive
    // bio; the reference to the stored configuration ensures that.
    const QByteArray &pem = ConfigValue().VersionCheckKey;
    TOpenSsl<BIO> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    TOpenSsl<EVP_PKEY> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC)
        return nullptr;
    char group[64] = {};
    size_t length = 0;
    // "prime256v1" is OpenSSL's name for P-256. An EC key on another curve gives null, and
    // VerifyString then fails.
    if (EVP_PKEY_get_group_name(key.get(), group, sizeof group, &length) != 1 || qstrcmp(group, "prime256v1") != 0)
        return nullptr;
    return key;
}

TOpenSsl<BIGNUM> DecimalNumber(const QString &digits)
{
    // Checked first because BN_dec2bn would also accept a leading minus sign.
    if (!AllDigits(digits))
        return nullptr;
    BIGNUM *number = nullptr;
    const QByteArray text = digits.toLatin1();
    // BN_dec2bn returns how many characters it read: all of them, or the text is no number.
    if (BN_dec2bn(&number, text.constData()) != int(text.size())) {
        BN_free(number);
        return nullptr;
    }
    return TOpenSsl<BIGNUM>(number);
}

} // namespace

// TimeoutMs is not read from the store and keeps its default of 30000.
TlxServerPingConfig TlxServerPingConfig::Read(const TRzRegIniFile &machineStore)
{
    TlxServerPingConfig config;
    config.VersionCheckURL = machineStore.ReadString(UpdateCheckSection, QStringLiteral("VersionCheckURL"), {});
    config.RequestConstant = machineStore.ReadString(UpdateCheckSection, QStringLiteral("RequestConstant"), {});
    config.VersionCheckKey =
        machineStore.ReadString(UpdateCheckSection, QStringLiteral("VersionCheckKey"), {}).toLatin1();
    return config;
}

bool TlxServerPingConfig::CanCheck() const
{
    // A value of nothing but blanks counts as missing.
    return !VersionCheckURL.trimmed().isEmpty() && !VersionCheckKey.trimmed().isEmpty();
}

void TlxServerPing::SetConfig(const TlxServerPingConfig &config)
{
    // Replaces the values for later use. The key is looked up when a reply is verified, so a
    // change during a running check applies to that check's reply too.
    ConfigValue() = config;
}

const TlxServerPingConfig &TlxServerPing::Config()
{
    return ConfigValue();
}

void TlxServerPing::SetNetworkAccessManager(QNetworkAccessManager *manager)
{
    TestManager = manager;
}

bool TlxServerPing::IsKilled()
{
    return KilledCount.load() > 0;
}

bool TlxServerPing::IsRunning()
{
    return CurrentCheck != nullptr;
}

void TlxServerPing::ResetForTesting()
{
    // Kill comes first, so that a request aborted here still ends as killed; then the count is
    // cleared and StartPing works again.
    Kill();
    KilledCount = 0;
}

void TlxServerPing::Kill()
{
    // Counted before the abort: abort() makes the reply emit finished(), and ReplyFinished must
    // already see the check as killed. Finish then clears CurrentCheck.
    ++KilledCount;
    if (CurrentCheck && CurrentCheck->FReply)
        CurrentCheck->FReply->abort();
}

bool TlxServerPing::ParseVersionInfo(const QString &fileVersion, int64_t &version64Bit)
{
    // Stays 0 when the text does not match or when StrToInt raises EConvertError.
    version64Bit = 0;
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)\\z"));
    const QRegularExpressionMatch match = pattern.match(fileVersion);
    if (!match.hasMatch())
        return false;
    int32_t numbers[4];
    // Capture 0 is the whole match, so the four numbers are captures 1 to 4.
    for (int i = 0; i < 4; ++i)
        numbers[i] = StrToInt(match.capturedView(i + 1));
    // Packed in unsigned arithmetic: numbers beyond the limits still give a value, as the limits below tell.
    const uint64_t packed = (uint64_t(uint32_t(numbers[0])) << 48) + (uint64_t(uint32_t(numbers[1])) << 32) +
                            (uint64_t(uint32_t(numbers[2])) << 16) + uint64_t(uint32_t(numbers[3]));
    version64Bit = int64_t(packed);
    // Within these limits the fields do not overlap and the sign bit stays clear, so comparing
    // packed values compares versions. Beyond them they mix: "1.70000.0.0" packs to the same value
    // as "2.4464.0.0", because 70000 = 65536 + 4464.
    return numbers[0] <= 32767 && numbers[1] <= 65535 && numbers[2] <= 65535 && numbers[3] <= 65535;
}

bool TlxServerPing::ServerVersionIsNewer(const QString &localFileVersion, int64_t remoteVersion64)
{
    int64_t local = 0;
    // A local version that does not parse, breaks the limits or overflows answers false, so it
    // leads to no update notice.
    try {
        if (!ParseVersionInfo(localFileVersion, local))
            return false;
    } catch (const EConvertError &) {
        return false;
    }
    // Equal versions are not newer.
    return local < remoteVersion64;
}

QString TlxServerPing::PingServerLocation()
{
    return ConfigValue().VersionCheckURL;
}

QString TlxServerPing::OSDescription()
{
    // The first arg call fills three places at once and leaves %4 for the second. WordSize is that
    // of the program's build, so a 32-bit build reports 32 on a 64-bit system.
    return QStringLiteral("%1 (%2 %3) %4-bit Edition")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion())
        .arg(QSysInfo::WordSize);
}

void TlxServerPing::PreparePostLow(const QString &verFileVersion, const QString &verLibVersion, QString &postData,
                                   QString &signature)
{
    postData.clear();
    signature.clear();
    // Taken once, so the hash and the body carry the same text.
    const QString os = OSDescription();
    // The texts are joined without separators, in this order, and hashed as plain UTF-8, not in
    // the escaped form the body uses. Changing the order or the encoding changes the signature.
    const QByteArray signedText = (verFileVersion + verLibVersion + os + ConfigValue().RequestConstant).toUtf8();
    signature = QString::fromLatin1(QCryptographicHash::hash(signedText, QCryptographicHash::Sha1).toHex());
    // The three-argument arg fills the places in one pass, so a "%1" inside a value is not
    // replaced again.
    postData = QStringLiteral("{\"VerFileVersion\":%1,\"VerLibVersion\":%2,\"OS\":%3}")
                   .arg(JsonString(verFileVersion), JsonString(verLibVersion), JsonString(os));
}

// Turns the two decimal numbers into a DER signature, the form EVP_DigestVerify takes, and checks
// it against the SHA-256 digest of value. A missing or unsuitable key gives false like a wrong
// signature.
bool TlxServerPing::VerifyString(const QString &value, const QString &r, const QString &s)
{
    if (value.isEmpty() || r.isEmpty() || s.isEmpty())
        return false;
    const TOpenSsl<EVP_PKEY> key = VerificationKey();
    TOpenSsl<BIGNUM> numberR = DecimalNumber(r);
    TOpenSsl<BIGNUM> numberS = DecimalNumber(s);
    TOpenSsl<ECDSA_SIG> signature(ECDSA_SIG_new());
    // ECDSA_SIG_set0 takes over both numbers only when it succeeds; on failure the smart pointers
    // still free them.
    if (!key || !numberR || !numberS || !signature ||
        ECDSA_SIG_set0(signature.get(), numberR.get(), numberS.get()) != 1)
        return false;
    // The signature owns the numbers now.
    numberR.release();
    // Without the two releases the numbers would be freed twice.
    numberS.release();
    // A null pointer makes i2d_ECDSA_SIG allocate the buffer itself; der then frees it.
    unsigned char *derBytes = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature.get(), &derBytes);
    const TOpenSsl<unsigned char> der(derBytes);
    if (derLength <= 0)
        return false;
    const QByteArray message = value.toUtf8();
    TOpenSsl<EVP_MD_CTX> context(EVP_MD_CTX_new());
    // EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative value for
    // an error, so the result is compared with 1 and not used as a truth value.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), der.get(), size_t(derLength),
                            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size())) == 1;
}

bool TlxServerPing::ProcessPingServerResponse(const QByteArray &serverResponse, TlxServerPingResult &serverResult)
{
    // Cleared first, so a reply refused before the last step leaves no old version behind.
    serverResult = {};
    const QJsonDocument document = QJsonDocument::fromJson(serverResponse);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QString r = MemberText(object, "CurrentVersionKeyR");
    const QString s = MemberText(object, "CurrentVersionKeyS");
    const QString version = MemberText(object, "CurrentVersion");
    // A 256-bit number has at most 78 decimal digits, so MaxSignatureDigits leaves room for real
    // signatures while long input is refused before any big-number work.
    if (version.isEmpty() || !AllDigits(r) || !AllDigits(s) || r.size() > MaxSignatureDigits ||
        s.size() > MaxSignatureDigits)
        return false;
    // The signature covers the version text alone, and it is checked before that text is parsed.
    if (!VerifyString(version, r, s))
        return false;
    TlxServerPingResult result;
    result.VersionStr = version;
    try {
        result.VersionValid = ParseVersionInfo(version, result.Version64Bit);
    } catch (const EConvertError &) {
        // Even a correctly signed version can hold a number beyond 32 bits; the exception ends
        // here instead of passing into Qt's signal code.
        return false;
    }
    // A signed version that breaks the limits is still copied out, with VersionValid false, and
    // the return value is false.
    serverResult = result;
    return serverResult.VersionValid;
}

void TlxServerPing::StartPing(const QString &verFileVersion, const QString &verLibVersion,
                              TlxServerPingResultNotify onResult)
{
    // When one of these holds, onResult is dropped without being called.
    if (CurrentCheck || IsKilled() || !ConfigValue().CanCheck())
        return;
    QString postData;
    QString signature;
    PreparePostLow(verFileVersion, verLibVersion, postData, signature);
    if (signature.isEmpty())
        return;
    // CurrentCheck is set before Execute, because Execute may finish at once on a refused address
    // and Finish must find it to clear it.
    CurrentCheck = new TlxServerPing(postData, signature, std::move(onResult));
    CurrentCheck->Execute();
}

TlxServerPing::TlxServerPing(const QString &postData, const QString &signature, TlxServerPingResultNotify onResult)
    : QObject(QCoreApplication::instance()), FPostData(postData), FSignature(signature), FOnResult(std::move(onResult))
{
}

void TlxServerPing::Execute()
{
    const QUrl url(PingServerLocation());
    if (!AllowedEndpoint(url)) {
        // Ends without calling the handler, as other failures do.
        Finish();
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("lxvalidation", FSignature.toLatin1());
    // A redirect could lead anywhere: it counts as no reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(ConfigValue().TimeoutMs);
    // The body is pure ASCII through JsonString, so toLatin1 loses nothing.
    FReply = Manager()->post(request, FPostData.toLatin1());
    connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
        // Refuses early by the announced length; the readyRead handler below covers replies that
        // announce none.
        if (length.isValid() && length.toLongLong() > MaxReplyBytes) {
            FTooLarge = true;
            FReply->abort();
        }
    });
    connect(FReply, &QNetworkReply::readyRead, this, [this] {
        // Nothing is read before finished(), so bytesAvailable() counts the body received so far.
        if (FReply->bytesAvailable() > MaxReplyBytes) {
            // Set before abort(), since ReplyFinished may run inside that call.
            FTooLarge = true;
            FReply->abort();
        }
    });
    // Success, network errors, timeouts and aborts all arrive here, so clean-up has one path.
    connect(FReply, &QNetworkReply::finished, this, &TlxServerPing::ReplyFinished);
}

void TlxServerPing::ReplyFinished()
{
    QNetworkReply *reply = FReply;
    const bool ok = reply && !IsKilled() && !FTooLarge && reply->error() == QNetworkReply::NoError &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // Reads one byte past the limit, 65537 at most, so that a body that is too long can be told
    // from one that just fits.
    const QByteArray body = ok ? reply->read(MaxReplyBytes + 1) : QByteArray();
    TlxServerPingResult result;
    if (ok && body.size() <= MaxReplyBytes && ProcessPingServerResponse(body, result) && FOnResult)
        // From the loop, so that the handler runs outside the network code; dropped once the check was killed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [onResult = FOnResult, result] {
                // Tested again because Kill may run between queuing and this call. The lambda
                // holds copies of handler and result, as this object may be deleted by then.
                if (!IsKilled() && !QCoreApplication::closingDown())
                    onResult(nullptr, result);
            },
            Qt::QueuedConnection);
    Finish();
}

void TlxServerPing::Finish()
{
    // Cleared at once, not at deletion, so a new check can start right away.
    if (CurrentCheck == this)
        CurrentCheck = nullptr;
    // Finish can run inside a signal of the reply, so both objects are deleted later from the
    // event loop. FReply is null when the address was refused.
    if (FReply)
        FReply->deleteLater();
    deleteLater();
}
