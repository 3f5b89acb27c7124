// Number suffixes for English texts: ordinals ("1st", "12th") and plurals.
#pragma once

#include <QString>

// "st", "nd", "rd" or "th" for N; 11, 12 and 13 (and 111, 112, ...) take "th". Empty for a negative N whose
// last digit is not 0.
QString OrdinalSuffix(int N);
// Empty when Count is 1, else Suffix (callers pass "s" or "es").
QString PluralSuffix(int Count, const QString &Suffix);
