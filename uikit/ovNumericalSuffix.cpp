// English ordinal and plural suffixes.
#include "uikit/ovNumericalSuffix.h"

QString OrdinalSuffix(int N)
{
    const int digit = N % 10; // keeps the sign of N
    if (digit < 0) {
        return QString();
    }
    // The teens are "th" whatever their last digit: 11th, 12th, 13th.
    if (N % 100 >= 11 && N % 100 <= 13) {
        return QStringLiteral("th");
    }
    switch (digit) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString PluralSuffix(int Count, const QString &Suffix)
{
    return Count == 1 ? QString() : Suffix;
}
