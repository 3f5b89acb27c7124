// A case-insensitive sorted list of strings without duplicates.
#include "platform/LXSortedStringList.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

// Keeps strings in ascending AnsiCompareText order by finding places with one binary search, which
// adding, looking up and removing share. The search ends at the first entry not less than the
// item, so inserting there keeps the order. Comma text is turned into a list and back by the
// functions at the end.
int TLXSortedStringList::Position(const QString &item, bool &found) const
{
    int low = 0;
    int high = Count();
    found = false;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = AnsiCompareText(FItems.at(middle), item);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
            // Once an equal entry is met, high stays at it, so low ends on that entry too.
            found = found || order == 0;
        }
    }
    return low;
}

bool TLXSortedStringList::Add(const QString &item)
{
    bool found = false;
    const int index = Position(item, found);
    if (found)
        return false;
    FItems.insert(index, item);
    return true;
}

int TLXSortedStringList::IndexOf(const QString &item) const
{
    bool found = false;
    const int index = Position(item, found);
    return found ? index : -1;
}

bool TLXSortedStringList::Remove(const QString &item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return false;
    FItems.removeAt(index);
    return true;
}

void TLXSortedStringList::SetItems(const QStringList &items)
{
    FItems.clear();
    // Add skips repeats and sorts: "b", "A", "a" leaves "A", "b".
    for (const QString &item : items)
        Add(item);
}

QString TLXSortedStringList::CommaText() const
{
    return StrictCommaText(FItems);
}

void TLXSortedStringList::SetCommaText(const QString &text)
{
    SetItems(FromStrictCommaText(text));
}

QString StrictCommaText(const QStringList &items)
{
    return JoinDelimitedText(items, u',', u'"', true);
}

QStringList FromStrictCommaText(const QString &text)
{
    if (text.isEmpty())
        return {};
    return SplitDelimitedText(text, u',', u'"', true);
}
