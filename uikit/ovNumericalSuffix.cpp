// English ordinal and plural suffixes.
#include "uikit/ovNumericalSuffix.h"

QString OrdinalSuffix(int n)
{
    const int digit = n % 10; // keeps the sign of n
    if (digit < 0) {
        return QString();
    }
    // The teens are "th" whatever their last digit: 11th, 12th, 13th.
    if (n % 100 >= 11 && n % 100 <= 13) {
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

QString PluralSuffix(int count, const QString &suffix)
{
    return count == 1 ? QString() : suffix;
}
