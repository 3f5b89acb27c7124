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
    explicit TLXSortedStringList(const QStringList &Items) { SetItems(Items); }

    // False (and nothing added) when the entry is already there.
    bool Add(const QString &Item);
    // The position of the entry, or -1.
    int IndexOf(const QString &Item) const;
    bool Contains(const QString &Item) const { return IndexOf(Item) >= 0; }
    // False when the entry was not there.
    bool Remove(const QString &Item);
    void Delete(int Index) { FItems.removeAt(Index); }
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString &operator[](int Index) const { return FItems.at(Index); }

    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &Items);
    // Items separated by commas only; an item holding a comma or a double quote is quoted, inner quotes doubled.
    QString CommaText() const;
    void SetCommaText(const QString &Text);

    bool operator==(const TLXSortedStringList &Other) const { return FItems == Other.FItems; }

private:
    // Where Item is, or would be inserted; Found tells which.
    int Position(const QString &Item, bool &Found) const;

    QStringList FItems;
};

// Comma text of a plain list, with only commas separating items (blanks belong to the items).
QString StrictCommaText(const QStringList &Items);
QStringList FromStrictCommaText(const QString &Text);
