// Run-time-library rules: integer conversion, trimming, case handling, rounding.
#include "platform/SysUtils.h"

#include <QLocale>

#include <cmath>
#include <limits>

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

namespace {

// Reads the magnitude as an unsigned number of Bits bits. Hexadecimal may fill every bit; decimal must stay within
// the signed maximum, or one more when negative.
bool ParseInteger(QStringView S, int Bits, uint64_t &Magnitude, bool &Negative)
{
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S[i] == u' ')
        ++i;
    Negative = false;
    if (i < n && (S[i] == u'+' || S[i] == u'-')) {
        Negative = S[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && S[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    const uint64_t unsignedMax = Bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << Bits) - 1;
    const uint64_t signedMax = unsignedMax >> 1;
    const uint64_t limit = hex ? unsignedMax : (Negative ? signedMax + 1 : signedMax);
    const uint64_t base = hex ? 16 : 10;
    uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit =
            hex ? HexDigitValue(S[i]) : (S[i].unicode() >= u'0' && S[i].unicode() <= u'9' ? S[i].unicode() - u'0' : -1);
        if (digit < 0)
            return false;
        if (value > (limit - uint64_t(digit)) / base)
            return false;
        value = value * base + uint64_t(digit);
    }
    Magnitude = value;
    return true;
}

template <typename T> bool TryParse(QStringView S, T &Value)
{
    uint64_t magnitude = 0;
    bool negative = false;
    if (!ParseInteger(S, sizeof(T) * 8, magnitude, negative))
        return false;
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(magnitude);
    Value = static_cast<T>(negative ? U(0) - bits : bits);
    return true;
}

[[noreturn]] void RaiseInvalidInteger(QStringView S)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

bool TryStrToInt(QStringView S, int32_t &Value)
{
    return TryParse(S, Value);
}

int32_t StrToInt(QStringView S)
{
    int32_t value = 0;
    if (!TryParse(S, value))
        RaiseInvalidInteger(S);
    return value;
}

int32_t StrToIntDef(QStringView S, int32_t Default)
{
    int32_t value = 0;
    return TryParse(S, value) ? value : Default;
}

bool TryStrToInt64(QStringView S, int64_t &Value)
{
    return TryParse(S, Value);
}

int64_t StrToInt64(QStringView S)
{
    int64_t value = 0;
    if (!TryParse(S, value))
        RaiseInvalidInteger(S);
    return value;
}

int64_t StrToInt64Def(QStringView S, int64_t Default)
{
    int64_t value = 0;
    return TryParse(S, value) ? value : Default;
}

QString Trim(QStringView S)
{
    qsizetype first = 0;
    qsizetype end = S.size();
    while (first < end && IsTrimmed(S[first]))
        ++first;
    while (end > first && IsTrimmed(S[end - 1]))
        --end;
    return S.sliced(first, end - first).toString();
}

QString TrimLeft(QStringView S)
{
    qsizetype i = 0;
    while (i < S.size() && IsTrimmed(S[i]))
        ++i;
    return S.mid(i).toString();
}

QString TrimRight(QStringView S)
{
    qsizetype n = S.size();
    while (n > 0 && IsTrimmed(S[n - 1]))
        --n;
    return S.left(n).toString();
}

int CompareText(QStringView A, QStringView B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(AsciiUpper(A[i].unicode())) - int(AsciiUpper(B[i].unicode()));
        if (d != 0)
            return d;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool SameText(QStringView A, QStringView B)
{
    return A.size() == B.size() && CompareText(A, B) == 0;
}

int AnsiCompareText(const QString &A, const QString &B)
{
    return QString::localeAwareCompare(QLocale().toLower(A), QLocale().toLower(B));
}

bool AnsiSameText(const QString &A, const QString &B)
{
    return AnsiCompareText(A, B) == 0;
}

QString AnsiLowerCase(const QString &S)
{
    return QLocale().toLower(S);
}

QString AnsiUpperCase(const QString &S)
{
    return QLocale().toUpper(S);
}

int64_t Round(double Value)
{
    return Trunc(std::nearbyint(Value));
}

int64_t Trunc(double Value)
{
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (!(Value >= -limit && Value < limit))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<int64_t>(Value);
}

QString GUIDToString(const QUuid &Guid)
{
    return Guid.toString(QUuid::WithBraces).toUpper();
}

bool TryStringToGUID(QStringView Text, QUuid &Guid)
{
    if (Text.size() != 38 || Text.front() != u'{' || Text.back() != u'}')
        return false;
    const QUuid parsed = QUuid::fromString(Text);
    // A null result is valid only for the all-zero GUID itself.
    if (parsed.isNull() && Text != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        return false;
    Guid = parsed;
    return true;
}
