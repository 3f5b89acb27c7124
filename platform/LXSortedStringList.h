// A list of strings kept sorted without regard to letter case (the user's locale), ignoring duplicates, and read and
// written as comma text.
#pragma once

#include <QString>
#include <QStringList>

// The settings' exclusion lists and the module sets keep their entries in such lists. Two entries that differ only in
// letter case count as the same entry: the first one added stays.
class TLXSortedStringList
{
public:
    TLXSortedStringList() = default;
    explicit TLXSortedStringList(const QStringList &items) { SetItems(items); }

    // False (and nothing added) when the entry is already there.
    bool Add(const QString &item);
    // The position of the entry, or -1.
    int IndexOf(const QString &item) const;
    bool Contains(const QString &item) const { return IndexOf(item) >= 0; }
    // False when the entry was not there.
    bool Remove(const QString &item);
    void Delete(int index) { FItems.removeAt(index); }
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString &operator[](int index) const { return FItems.at(index); }

    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &items);
    // Items separated by commas only; an item holding a comma or a double quote is quoted, inner quotes doubled.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    bool operator==(const TLXSortedStringList &other) const { return FItems == other.FItems; }

private:
    // Where item is, or would be inserted; found tells which.
    int Position(const QString &item, bool &found) const;

    QStringList FItems;
};

// Comma text of a plain list, with only commas separating items (blanks belong to the items).
QString StrictCommaText(const QStringList &items);
QStringList FromStrictCommaText(const QString &text);
