// How alike two short strings are, from 0 to 1: the strcmp95 comparator of Jaro and Winkler, with adjacent
// swaps as transpositions and extra weight for I-Y and C-K.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The 36 similar-character pairs, two characters each.
using TjwSPArray = std::array<char, 72>;
// Credit for a similar pair of character codes 0 to 90.
using TjwAdjWtArray = std::array<std::array<int32_t, 91>, 91>;

// Set String1 once, then compare many String2 values with Match. One thread uses a comparator at a time.
class TjwStrComp2k
{
public:
    TjwStrComp2k();
    virtual ~TjwStrComp2k() = default;

    const QString &String1() const { return FYing; }
    void SetString1(const QString &value) { FYing = value; }
    const QString &String2() const { return FYang; }
    void SetString2(const QString &value) { FYang = value; }
    // Adjust the score of long strings (default true).
    bool LongString() const { return FLongString; }
    void SetLongString(bool value) { FLongString = value; }
    // Digits may occur in the strings (default true; the only mode there is).
    bool NumInData() const { return FNumInData; }
    void SetNumInData(bool value) { FNumInData = value; }
    // Compare with a-z upper-cased (default true).
    bool ConvertUpper() const { return FConvertUpper; }
    void SetConvertUpper(bool value) { FConvertUpper = value; }
    // The result of the last Match.
    double Score() const { return FScore; }

    // Scores String1 against String2 (0 when either is empty or blank) on their first 60 characters, stores the
    // result in Score and returns it.
    double Match();

private:
    double Compare(const QString &a, const QString &b) const;

    QString FYing;
    QString FYang;
    bool FLongString = true;
    bool FNumInData = true;
    bool FConvertUpper = true;
    TjwSPArray SP{};
    TjwAdjWtArray Adjwt{};
    double FScore = 0;
};

// Neighbouring pairs where a and b hold the same two different characters swapped, after padding both with blanks
// to the larger length rounded up to even; the last pair is never examined. 0 when a equals b.
int CountAdjacentTranspositions(const QString &a, const QString &b);
