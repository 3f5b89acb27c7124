// Run-time-library rules the program's formats and texts rely on: integer conversion, trimming, ASCII and
// locale-aware case handling, banker's rounding.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstdint>

// A text could not be converted to a number.
LX_DECLARE_EXCEPTION(EConvertError, Exception);
// A floating-point value has no integer result (out of range, not a number).
LX_DECLARE_EXCEPTION(EInvalidOp, Exception);

// Integer conversion: leading blanks (U+0020) are skipped, then an optional "+" or "-", then either decimal digits
// or hexadecimal digits after "$", "0x" or "0X". Nothing may follow the digits. Hexadecimal values may use the
// full width of the type (so "$FFFFFFFF" reads as -1); decimal values must fit the signed type.
// StrToInt raises EConvertError "'<text>' is not a valid integer value".
bool TryStrToInt(QStringView s, int32_t &value);
int32_t StrToInt(QStringView s);
int32_t StrToIntDef(QStringView s, int32_t defaultValue);
bool TryStrToInt64(QStringView s, int64_t &value);
int64_t StrToInt64(QStringView s);
int64_t StrToInt64Def(QStringView s, int64_t defaultValue);

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int HexDigitValue(QChar c);

// Remove every character <= U+0020 from both ends, the start or the end.
QString Trim(QStringView s);
QString TrimLeft(QStringView s);
QString TrimRight(QStringView s);

// Compare by UTF-16 code unit after mapping only a-z to a-Z; CompareText returns <0, 0 or >0.
int CompareText(QStringView a, QStringView b);
bool SameText(QStringView a, QStringView b);
// A byte with only A-Z mapped to a-z.
constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive comparison and case mapping by the rules of the user's locale.
int AnsiCompareText(const QString &a, const QString &b);
bool AnsiSameText(const QString &a, const QString &b);
QString AnsiLowerCase(const QString &s);
QString AnsiUpperCase(const QString &s);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); Trunc drops the fraction.
// Both raise EInvalidOp "Invalid floating point operation" for values outside the 64-bit range or not a number.
int64_t Round(double value);
int64_t Trunc(double value);

// A GUID in its braced text form, upper case: "{6F9619FF-8B86-D011-B42D-00C04FC964FF}".
QString GUIDToString(const QUuid &guid);
// Reads only the braced form (38 characters, braces included); false, and Guid unchanged, for any other text.
bool TryStringToGUID(QStringView text, QUuid &guid);
