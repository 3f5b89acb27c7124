// Number suffixes for English texts: ordinals ("1st", "12th") and plurals.
#pragma once

#include <QString>

// "st", "nd", "rd" or "th" for n; 11, 12 and 13 (and 111, 112, ...) take "th". Empty for a negative n whose
// last digit is not 0.
QString OrdinalSuffix(int n);
// Empty when count is 1, else suffix (callers pass "s" or "es").
QString PluralSuffix(int count, const QString &suffix);
