// The user's own short book names.
#include "engine/bible/LXBibleBooksOverride.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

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

int TLXBibleBooksOverride::IndexOfBook(int Book) const
{
    if (Book < 1 || Book > OverrideNames.size())
        throw EBooksOverrideIndexError(QStringLiteral("List index out of bounds (%1)").arg(Book - 1));
    return Book - 1;
}

bool TLXBibleBooksOverride::GetOverrideExists(int Book) const
{
    return !OverrideNames.at(IndexOfBook(Book)).isEmpty();
}

QString TLXBibleBooksOverride::GetOverrideName(int Book) const
{
    return OverrideNames.at(IndexOfBook(Book));
}

void TLXBibleBooksOverride::SetOverrideName(int Book, const QString &Value)
{
    OverrideNames[IndexOfBook(Book)] = Trim(Value);
}

QString TLXBibleBooksOverride::GetCommaDelimList() const
{
    return JoinDelimitedText(OverrideNames, u',', u'"', true);
}

void TLXBibleBooksOverride::SetCommaDelimList(const QString &Value)
{
    const QStringList items = SplitDelimitedText(Value, u',', u'"', true);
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
