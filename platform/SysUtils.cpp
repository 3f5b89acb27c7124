// Run-time-library rules: integer conversion, trimming, case handling, rounding.
#include "platform/SysUtils.h"

#include <QLocale>

#include <algorithm>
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

// Reads the magnitude as an unsigned number of bits bits. Hexadecimal may fill every bit; decimal must stay within
// the signed maximum, or one more when negative.
bool ParseInteger(QStringView s, int bits, uint64_t &magnitude, bool &negative)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Rejects text with no digits left to read, such as an empty one, "-", "$" or "0x".
    if (i >= n)
        return false;
    // Shifting a 64-bit value by 64 is undefined, so the full width is a case of its own.
    const uint64_t unsignedMax = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
    const uint64_t signedMax = unsignedMax >> 1;
    const uint64_t limit = hex ? unsignedMax : (negative ? signedMax + 1 : signedMax);
    const uint64_t base = hex ? 16 : 10;
    uint64_t value = 0;
    for (; i < n; ++i) {
        // Decimal digits are ASCII only; other Unicode digits, and a blank after the number, give
        // -1 and fail the whole text.
        const int digit =
            hex ? HexDigitValue(s[i]) : (s[i].unicode() >= u'0' && s[i].unicode() <= u'9' ? s[i].unicode() - u'0' : -1);
        if (digit < 0)
            return false;
        // Tests before multiplying, so value never passes limit or wraps. With the 32-bit decimal
        // limit 2147483647 and value 214748364, digit 7 gives (2147483647 - 7) / 10 = 214748364
        // and is accepted, while digit 8 gives 214748363 and is refused. A negative number has a
        // limit one higher, so there 8 passes and 9 fails.
        if (value > (limit - uint64_t(digit)) / base)
            return false;
        value = value * base + uint64_t(digit);
    }
    magnitude = value;
    return true;
}

// Leaves value untouched on failure. T must be a signed integer type of at most 64 bits, since its
// size sets the limits.
template <typename T> bool TryParse(QStringView s, T &value)
{
    uint64_t magnitude = 0;
    bool negative = false;
    if (!ParseInteger(s, sizeof(T) * 8, magnitude, negative))
        return false;
    using U = std::make_unsigned_t<T>;
    // The sign is applied in unsigned arithmetic, where wrapping is defined. For "-2147483648" the
    // magnitude 2147483648 has no int32_t form, but 0 - bits gives the same bit pattern, which
    // reads as the lowest int32_t.
    const U bits = static_cast<U>(magnitude);
    value = static_cast<T>(negative ? U(0) - bits : bits);
    return true;
}

[[noreturn]] void RaiseInvalidInteger(QStringView s)
{
    // The text is quoted as it was passed in, leading blanks included.
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

template <typename T> T Parse(QStringView s)
{
    T value = 0;
    if (!TryParse(s, value))
        RaiseInvalidInteger(s);
    return value;
}

template <typename T> T ParseOr(QStringView s, T defaultValue)
{
    T value = 0;
    return TryParse(s, value) ? value : defaultValue;
}

// U+0000 counts as trimmable here, and so do tabs and line ends; a no-break space (U+00A0) does
// not.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

// Each conversion next to its 64-bit twin; the parsing itself is shared above.
bool TryStrToInt(QStringView s, int32_t &value)
{
    return TryParse(s, value);
}

bool TryStrToInt64(QStringView s, int64_t &value)
{
    return TryParse(s, value);
}

int32_t StrToInt(QStringView s)
{
    return Parse<int32_t>(s);
}

int64_t StrToInt64(QStringView s)
{
    return Parse<int64_t>(s);
}

int32_t StrToIntDef(QStringView s, int32_t defaultValue)
{
    return ParseOr(s, defaultValue);
}

int64_t StrToInt64Def(QStringView s, int64_t defaultValue)
{
    return ParseOr(s, defaultValue);
}

QString Trim(QStringView s)
{
    qsizetype first = 0;
    qsizetype end = s.size();
    while (first < end && IsTrimmed(s[first]))
        ++first;
    // Stopping at first keeps the length from going negative: for text of blanks only, first
    // already equals end and the result is empty.
    while (end > first && IsTrimmed(s[end - 1]))
        --end;
    return s.sliced(first, end - first).toString();
}

QString TrimLeft(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && IsTrimmed(s[i]))
        ++i;
    return s.mid(i).toString();
}

QString TrimRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1]))
        --n;
    return s.left(n).toString();
}

// Letters compare as capitals, which decides their order against the characters between Z and a:
// "_" (95) sorts after "a", taken as 65. When one text is the start of the other, the shorter
// comes first.
int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(AsciiUpper(a[i].unicode())) - int(AsciiUpper(b[i].unicode()));
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(QStringView a, QStringView b)
{
    // Texts of different length can never be equal here, so the size test spares the scan.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(const QString &a, const QString &b)
{
    // The order comes from the locale's collation, not from code units, so it can differ from that
    // of CompareText. Both texts are lowered first, which makes a call dearer than SameText.
    return QString::localeAwareCompare(QLocale().toLower(a), QLocale().toLower(b));
}

bool AnsiSameText(const QString &a, const QString &b)
{
    return AnsiCompareText(a, b) == 0;
}

QString AnsiLowerCase(const QString &s)
{
    // Text without capitals or letters past ASCII is its own lower case in every locale, and setting up the locale
    // costs more than most words of a verse.
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0x7F || (c >= u'A' && c <= u'Z'); }))
        return s;
    return QLocale().toLower(s);
}

// Has no shortcut like that of AnsiLowerCase: plain ASCII small letters do change, and the capital
// of "i" can depend on the locale, as in Turkish.
QString AnsiUpperCase(const QString &s)
{
    return QLocale().toUpper(s);
}

int64_t Round(double value)
{
    // nearbyint follows the current floating-point rounding mode, so halves go to even only while
    // that is left at its default: -2.5 gives -2. NaN and infinities pass through it and are
    // refused by Trunc.
    return Trunc(std::nearbyint(value));
}

int64_t Trunc(double value)
{
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range test because every comparison with NaN is false, so NaN raises
    // too. The lower bound is included, as -2^63 does fit. The check must precede the cast, which
    // is undefined for values out of range.
    if (!(value >= -limit && value < limit))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<int64_t>(value);
}

QString GUIDToString(const QUuid &guid)
{
    // QUuid writes its hexadecimal digits in lower case, hence the conversion.
    return guid.toString(QUuid::WithBraces).toUpper();
}

bool TryStringToGUID(QStringView text, QUuid &guid)
{
    // QUuid::fromString also takes text without braces, so the form is checked first. The size
    // test comes before front and back, which need a non-empty text.
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    const QUuid parsed = QUuid::fromString(text);
    // A null result is valid only for the all-zero GUID itself.
    if (parsed.isNull() && text != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        return false;
    guid = parsed;
    return true;
}
