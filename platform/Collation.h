// The one fixed order of every sorted list stored in a file (titles, word lists, Strong's lists).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The rule, the same on every machine and in every locale: compare the two texts code unit by code unit after
// Unicode simple case folding (QChar::toCaseFolded of each UTF-16 code unit); a shorter text that is a prefix of
// the other sorts first. Texts equal after folding are ordered by their plain UTF-16 code units, so the order is
// total and two different texts never compare equal. Writers sort with it and readers search with it.
int CollationCompare(QStringView A, QStringView B);

// The same rule without the tie-break: texts equal after case folding compare equal. Titles of library modules
// are sorted and searched with it.
int CollationCompareIgnoreCase(QStringView A, QStringView B);

struct TCollationLess
{
    bool operator()(QStringView A, QStringView B) const { return CollationCompare(A, B) < 0; }
};

// Sorts a list in collation order.
void CollationSort(QStringList &List);
// Binary search in a list sorted in collation order: true when Key is present; Index receives its position, or
// the position where it would be inserted.
bool CollationFind(const QStringList &Sorted, QStringView Key, int &Index);
// Position of Key in a list sorted in collation order, or -1.
int CollationIndexOf(const QStringList &Sorted, QStringView Key);
// Binary search in a list sorted by CollationCompareIgnoreCase: true when a text equal to Key after case folding is
// present; Index receives the first such position, or the position where Key would be inserted.
bool CollationFindIgnoreCase(const QStringList &Sorted, QStringView Key, int &Index);
