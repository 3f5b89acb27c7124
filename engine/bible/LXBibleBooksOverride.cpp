// The user's own short book names.
#include "engine/bible/LXBibleBooksOverride.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

// Holds one short name per book, an empty string meaning that the book has no override. Access by
// book number passes through IndexOfBook, which checks the number and makes it zero-based. The
// whole list is saved and restored as comma text.
TLXBibleBooksOverride::TLXBibleBooksOverride()
{
    Reset();
}

void TLXBibleBooksOverride::Reset()
{
    OverrideNames.clear();
    for (int i = 0; i < BookCount; ++i)
        OverrideNames.append(QString());
}

int TLXBibleBooksOverride::IndexOfBook(int book) const
{
    // The message carries the zero-based index: book 0 reports -1 and book 67 reports 66.
    if (book < 1 || book > OverrideNames.size())
        throw EBooksOverrideIndexError(QStringLiteral("List index out of bounds (%1)").arg(book - 1));
    return book - 1;
}

bool TLXBibleBooksOverride::GetOverrideExists(int book) const
{
    return !OverrideNames.at(IndexOfBook(book)).isEmpty();
}

QString TLXBibleBooksOverride::GetOverrideName(int book) const
{
    return OverrideNames.at(IndexOfBook(book));
}

void TLXBibleBooksOverride::SetOverrideName(int book, const QString &value)
{
    // A value of blanks alone is trimmed to empty, which removes the override.
    OverrideNames[IndexOfBook(book)] = Trim(value);
}

QString TLXBibleBooksOverride::GetCommaDelimList() const
{
    return JoinDelimitedText(OverrideNames, u',', u'"', true);
}

void TLXBibleBooksOverride::SetCommaDelimList(const QString &value)
{
    const QStringList items = SplitDelimitedText(value, u',', u'"', true);
    // Checking the count before assigning keeps the list at 66 entries, on which IndexOfBook
    // relies.
    if (items.size() != BookCount) {
        Reset();
        return;
    }
    OverrideNames = items;
}

bool TLXBibleBooksOverride::GetContainsOverrides() const
{
    for (const QString &name : OverrideNames) {
        if (!name.isEmpty())
            return true;
    }
    return false;
}
