// A case-insensitive sorted list of strings without duplicates.
#include "platform/LXSortedStringList.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

int TLXSortedStringList::Position(const QString &Item, bool &Found) const
{
    int low = 0;
    int high = Count();
    Found = false;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = AnsiCompareText(FItems.at(middle), Item);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
            Found = Found || order == 0;
        }
    }
    return low;
}

bool TLXSortedStringList::Add(const QString &Item)
{
    bool found = false;
    const int index = Position(Item, found);
    if (found)
        return false;
    FItems.insert(index, Item);
    return true;
}

int TLXSortedStringList::IndexOf(const QString &Item) const
{
    bool found = false;
    const int index = Position(Item, found);
    return found ? index : -1;
}

bool TLXSortedStringList::Remove(const QString &Item)
{
    const int index = IndexOf(Item);
    if (index < 0)
        return false;
    FItems.removeAt(index);
    return true;
}

void TLXSortedStringList::SetItems(const QStringList &Items)
{
    FItems.clear();
    for (const QString &item : Items)
        Add(item);
}

QString TLXSortedStringList::CommaText() const
{
    return StrictCommaText(FItems);
}

void TLXSortedStringList::SetCommaText(const QString &Text)
{
    SetItems(FromStrictCommaText(Text));
}

QString StrictCommaText(const QStringList &Items)
{
    return JoinDelimitedText(Items, u',', u'"', true);
}

QStringList FromStrictCommaText(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    return SplitDelimitedText(Text, u',', u'"', true);
}
