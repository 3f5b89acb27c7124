// The fixed order of sorted on-disk lists.
#include "platform/Collation.h"

#include <algorithm>

int CollationCompareIgnoreCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t foldedA = a[i].toCaseFolded().unicode();
        const char16_t foldedB = b[i].toCaseFolded().unicode();
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

int CollationCompare(QStringView a, QStringView b)
{
    const int folded = CollationCompareIgnoreCase(a, b);
    if (folded != 0)
        return folded;
    const int plain = a.compare(b, Qt::CaseSensitive);
    return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

void CollationSort(QStringList &list)
{
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return CollationCompare(a, b) < 0; });
}

bool CollationFind(const QStringList &sorted, QStringView key, int &index)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const QString &item, QStringView wanted) {
        return CollationCompare(item, wanted) < 0;
    });
    index = int(it - sorted.begin());
    return it != sorted.end() && CollationCompare(*it, key) == 0;
}

int CollationIndexOf(const QStringList &sorted, QStringView key)
{
    int index = 0;
    return CollationFind(sorted, key, index) ? index : -1;
}

bool CollationFindIgnoreCase(const QStringList &sorted, QStringView key, int &index)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const QString &item, QStringView wanted) {
        return CollationCompareIgnoreCase(item, wanted) < 0;
    });
    index = int(it - sorted.begin());
    return it != sorted.end() && CollationCompareIgnoreCase(*it, key) == 0;
}
