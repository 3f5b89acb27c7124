// Roman numerals both ways.
#include "engine/text/LXRomanNumerals.h"

#include <QHash>

#include <array>

namespace {

struct TRomanStep
{
    int Value;
    const char *Numeral;
};

// Must stay in descending order with the subtractive pairs in their places, because IntToRoman
// takes the first step that fits: without the "IX" entry, 9 would come out as "VIV".
constexpr std::array<TRomanStep, 13> RomanSteps{{{1000, "M"},
                                                 {900, "CM"},
                                                 {500, "D"},
                                                 {400, "CD"},
                                                 {100, "C"},
                                                 {90, "XC"},
                                                 {50, "L"},
                                                 {40, "XL"},
                                                 {10, "X"},
                                                 {9, "IX"},
                                                 {5, "V"},
                                                 {4, "IV"},
                                                 {1, "I"}}};

constexpr int LargestListedNumeral = 255;

// Upper-case numerals of 1..255 with their values; built once, then only read.
const QHash<QString, int> &RomanNumeralList()
{
    // Initialised on the first call; C++ makes other threads wait until the list is complete.
    static const QHash<QString, int> list = [] {
        QHash<QString, int> numerals;
        for (int value = 1; value <= LargestListedNumeral; ++value)
            numerals.insert(IntToRoman(value), value);
        return numerals;
    }();
    return list;
}

} // namespace

QString IntToRoman(int value)
{
    QString numeral;
    for (const TRomanStep &step : RomanSteps) {
        // 49 takes "XL", leaving 9, then "IX", giving "XLIX". Zero and negative values fit no
        // step.
        while (value >= step.Value) {
            numeral += QLatin1String(step.Numeral);
            value -= step.Value;
        }
    }
    return numeral;
}

int RomanToInt(const QString &numeral)
{
    // Only ASCII letters are folded, so no other script's letter can pass for a numeral.
    QString upper = numeral;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    // Looks the whole numeral up instead of adding letters, so "IIII" and "CCLVI" (256) give 0, as
    // does an empty string.
    return RomanNumeralList().value(upper, 0);
}
