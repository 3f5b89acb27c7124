// The fixed order of sorted on-disk lists.
#include "platform/Collation.h"

#include <algorithm>

int CollationCompareIgnoreCase(QStringView A, QStringView B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = A[i].toCaseFolded().unicode();
        const char16_t b = B[i].toCaseFolded().unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    return 0;
}

int CollationCompare(QStringView A, QStringView B)
{
    const int folded = CollationCompareIgnoreCase(A, B);
    if (folded != 0)
        return folded;
    const int plain = A.compare(B, Qt::CaseSensitive);
    return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

void CollationSort(QStringList &List)
{
    std::sort(List.begin(), List.end(), [](const QString &a, const QString &b) { return CollationCompare(a, b) < 0; });
}

bool CollationFind(const QStringList &Sorted, QStringView Key, int &Index)
{
    const auto it = std::lower_bound(Sorted.begin(), Sorted.end(), Key, [](const QString &item, QStringView key) {
        return CollationCompare(item, key) < 0;
    });
    Index = int(it - Sorted.begin());
    return it != Sorted.end() && CollationCompare(*it, Key) == 0;
}

int CollationIndexOf(const QStringList &Sorted, QStringView Key)
{
    int index = 0;
    return CollationFind(Sorted, Key, index) ? index : -1;
}

bool CollationFindIgnoreCase(const QStringList &Sorted, QStringView Key, int &Index)
{
    const auto it = std::lower_bound(Sorted.begin(), Sorted.end(), Key, [](const QString &item, QStringView key) {
        return CollationCompareIgnoreCase(item, key) < 0;
    });
    Index = int(it - Sorted.begin());
    return it != Sorted.end() && CollationCompareIgnoreCase(*it, Key) == 0;
}
