// Roman numerals both ways; the recognizer reads roman chapter numbers with them.
#pragma once

#include <QString>

// The upper-case numeral, built greedily; empty for 0 and negative numbers, no upper limit (4000 is MMMM).
QString IntToRoman(int value);

// The value of a canonical numeral of 1 to 255 in any letter case (the forms IntToRoman writes); otherwise 0.
int RomanToInt(const QString &numeral);
