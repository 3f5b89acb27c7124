// The one fixed order of every sorted list stored in a file (titles, word lists, Strong's lists).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The rule, the same on every machine and in every locale: compare the two texts code unit by code unit after
// Unicode simple case folding (QChar::toCaseFolded of each UTF-16 code unit); a shorter text that is a prefix of
// the other sorts first. Texts equal after folding are ordered by their plain UTF-16 code units, so the order is
// total and two different texts never compare equal. Writers sort with it and readers search with it.
int CollationCompare(QStringView a, QStringView b);

// The same rule without the tie-break: texts equal after case folding compare equal. Titles of library modules
// are sorted and searched with it.
int CollationCompareIgnoreCase(QStringView a, QStringView b);

struct TCollationLess
{
    bool operator()(QStringView a, QStringView b) const { return CollationCompare(a, b) < 0; }
};

// Sorts a list in collation order.
void CollationSort(QStringList &list);
// Binary search in a list sorted in collation order: true when key is present; index receives its position, or
// the position where it would be inserted.
bool CollationFind(const QStringList &sorted, QStringView key, int &index);
// Position of key in a list sorted in collation order, or -1.
int CollationIndexOf(const QStringList &sorted, QStringView key);
// Binary search in a list sorted by CollationCompareIgnoreCase: true when a text equal to key after case folding is
// present; index receives the first such position, or the position where key would be inserted.
bool CollationFindIgnoreCase(const QStringList &sorted, QStringView key, int &index);
