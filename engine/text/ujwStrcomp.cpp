// The strcmp95 string comparator.
#include "engine/text/ujwStrcomp.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int MaxCompareLength = 60;
// Read two by two as A-E, A-I and so on. Letters are upper case only, so lower-case text earns no
// similarity credit unless it is converted.
constexpr char SimilarPairs[] = "AEAIAOAUBVEIEOEUIOIUOUIYEYCGEFWUWVXKSZXSQCUVMNLIQOPRIJ2Z5S8B1I1L0O0QCKGJ";

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsBlankOnly(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; });
}

// Cuts before trimming, so leading blanks use up part of the 60 places. Only a-z change; accented
// letters stay as they are.
QString Prepare(const QString &s, bool convertUpper)
{
    QString result = Trim(QStringView(s).left(MaxCompareLength));
    if (convertUpper)
        for (QChar &c : result)
            if (c.unicode() >= u'a' && c.unicode() <= u'z')
                c = QChar(char16_t(c.unicode() - 32));
    return result;
}

// Guards the index into Adjwt, which ends at code 90 ('Z').
bool HasWeightCode(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 90;
}

// Characters equal within the window; marks both sides.
int CountCommon(const QString &a, const QString &b, std::vector<bool> &aFlag, std::vector<bool> &bFlag)
{
    const int l1 = int(a.size());
    const int l2 = int(b.size());
    // Lengths 6 and 6 give a window of 2 places either way. A longest length of 1 would give -1,
    // hence the floor of 0.
    const int range = std::max(std::max(l1, l2) / 2 - 1, 0);
    int common = 0;
    for (int i = 0; i < l1; ++i) {
        const int last = std::min(i + range, l2 - 1);
        for (int j = std::max(0, i - range); j <= last; ++j) {
            if (!bFlag[std::size_t(j)] && b[j] == a[i]) {
                aFlag[std::size_t(i)] = true;
                bFlag[std::size_t(j)] = true;
                ++common;
                break;
            }
        }
    }
    return common;
}

// Counts equal leading characters, at most 4, stopping at a digit. minLen must not exceed either
// length.
int LeadingCommon(const QString &a, const QString &b, int minLen)
{
    const int limit = std::min(minLen, 4);
    int p = 0;
    while (p < limit && a[p] == b[p] && !IsDigit(a[p]))
        ++p;
    return p;
}

} // namespace

int CountAdjacentTranspositions(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    qsizetype n = std::max(a.size(), b.size());
    n += n % 2;
    const QString paddedA = a.leftJustified(n, u' ');
    const QString paddedB = b.leftJustified(n, u' ');
    int count = 0;
    // "MARTHA" and "MARHTA" give 1, for TH against HT at p = 3.
    for (qsizetype p = 0; p + 2 < n; ++p)
        if (paddedA[p] == paddedB[p + 1] && paddedA[p + 1] == paddedB[p] && paddedA[p] != paddedB[p] &&
            paddedA[p + 1] != paddedB[p + 1])
            ++count;
    return count;
}

TjwStrComp2k::TjwStrComp2k()
{
    // Copies 72 characters, leaving out the literal's closing null.
    std::copy(SimilarPairs, SimilarPairs + SP.size(), SP.begin());
    for (std::size_t i = 0; i < SP.size(); i += 2) {
        const auto a = std::size_t(SP[i]);
        const auto b = std::size_t(SP[i + 1]);
        Adjwt[a][b] = 3;
        Adjwt[b][a] = 3;
    }
    // Must follow the loop, which sets these two pairs to 3 as well.
    Adjwt['I']['Y'] = Adjwt['Y']['I'] = 4;
    Adjwt['C']['K'] = Adjwt['K']['C'] = 4;
}

double TjwStrComp2k::Match()
{
    FScore = 0;
    if (FYing.isEmpty() || FYang.isEmpty() || IsBlankOnly(FYing) || IsBlankOnly(FYang))
        return FScore;
    FScore = Compare(Prepare(FYing, FConvertUpper), Prepare(FYang, FConvertUpper));
    return FScore;
}

// "MARTHA" against "MARHTA": 6 common and 1 transposition give (1 + 1 + 5/6) / 3 = 0.944; the
// prefix "MAR" raises it to 0.961 and the long-string step to 0.971.
double TjwStrComp2k::Compare(const QString &a, const QString &b) const
{
    const int l1 = int(a.size());
    const int l2 = int(b.size());
    const int minLen = std::min(l1, l2);
    std::vector<bool> aFlag(std::size_t(l1), false);
    std::vector<bool> bFlag(std::size_t(l2), false);
    const int common = CountCommon(a, b, aFlag, bFlag);
    // Also keeps the divisions below from a zero length when Prepare returns an empty string.
    if (common == 0)
        return 0;
    const int transpositions = CountAdjacentTranspositions(a, b);

    int similar = 0;
    // Once every character of the shorter string is matched, none is left to pair as similar.
    if (common < minLen) {
        std::vector<bool> bSimilar(std::size_t(l2), false);
        for (int i = 0; i < l1; ++i) {
            if (aFlag[std::size_t(i)] || !HasWeightCode(a[i]))
                continue;
            for (int j = 0; j < l2; ++j) {
                if (bFlag[std::size_t(j)] || bSimilar[std::size_t(j)] || !HasWeightCode(b[j]))
                    continue;
                const int32_t weight = Adjwt[a[i].unicode()][b[j].unicode()];
                if (weight > 0) {
                    similar += weight;
                    bSimilar[std::size_t(j)] = true;
                    break;
                }
            }
        }
    }

    // A similar pair counts as 0.3 of a match, or 0.4 for I-Y and C-K.
    const double matched = similar / 10.0 + common;
    double w = (matched / l1 + matched / l2 + double(common - transpositions) / common) / 3.0;
    if (w <= 0.7)
        return w;
    const int p = LeadingCommon(a, b, minLen);
    // Closes a tenth of the gap to 1 for each prefix character, so the score cannot pass 1 here.
    if (p > 0)
        w += p * 0.1 * (1.0 - w);
    // common is at most minLen, so common > p + 1 ensures that a[p] exists and that the divisor
    // below is positive.
    if (FLongString && minLen > 4 && common > p + 1 && 2 * common > minLen + 1 && !IsDigit(a[p]))
        w += (1.0 - w) * double(common - p - 1) / double(l1 + l2 - 2 * p + 2);
    return w;
}
