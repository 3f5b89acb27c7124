// The user's own short book names.
#include "engine/LXBibleBooksOverride.h"

namespace {

// Leading and trailing characters up to U+0020 (blanks and control characters) go.
QString TrimBlanksAndControls(const QString &Value)
{
    qsizetype first = 0;
    qsizetype last = Value.size();
    while (first < last && Value.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && Value.at(last - 1).unicode() <= 0x20)
        --last;
    return Value.mid(first, last - first);
}

// Comma text where only commas separate items: a quoted item ends at its closing quote, doubled quotes inside
// stand for one, and a trailing comma gives a last empty item.
QStringList SplitStrictCommaText(const QString &Text)
{
    // Traced on a,"b,""c""", the result is three items: a, then b,"c" and then an empty one.
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = Text.size();
    while (p < n) {
        QString item;
        if (Text.at(p) == u'"') {
            ++p;
            while (p < n) {
                if (Text.at(p) == u'"') {
                    // A doubled quote adds one quote and stays inside the item; a single one
                    // closes it. A quote that is not closed takes the rest of the text.
                    if (p + 1 < n && Text.at(p + 1) == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && Text.at(p) != u',')
                ++p;
            item = Text.mid(start, p - start);
        }
        items.append(item);
        if (p < n && Text.at(p) == u',') {
            ++p;
            // The outer loop ends at p == n and would miss the empty item after a final comma. A
            // saved list whose last book has no override would then be one item short, and
            // SetCommaDelimList would discard all of it.
            if (p == n)
                items.append(QString());
        }
    }
    return items;
}

// The inverse of SplitStrictCommaText. Only commas and quotes force quoting, so "1 Sam" is written
// plainly, while A,B becomes "A,B" in quotes. Empty items leave just their comma, which keeps the
// later names at their positions.
QString JoinStrictCommaText(const QStringList &Items)
{
    QString text;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        if (i > 0)
            text += u',';
        const QString &item = Items.at(i);
        if (item.contains(u',') || item.contains(u'"'))
            text += u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            text += item;
    }
    return text;
}

} // namespace

TLXBibleBooksOverride::TLXBibleBooksOverride()
{
    Reset();
}

// Leaves exactly BookCount empty names; an empty name means that the book has no override.
void TLXBibleBooksOverride::Reset()
{
    OverrideNames.clear();
    for (int i = 0; i < BookCount; ++i)
        OverrideNames.append(QString());
}

// Turns the book number, counted from 1, into a list index and is the range check for the
// accessors below. The message gives the index, so book 0 is reported as -1.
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
    // A value of blanks only is trimmed to nothing and so removes the override.
    OverrideNames[IndexOfBook(Book)] = TrimBlanksAndControls(Value);
}

QString TLXBibleBooksOverride::GetCommaDelimList() const
{
    return JoinStrictCommaText(OverrideNames);
}

void TLXBibleBooksOverride::SetCommaDelimList(const QString &Value)
{
    const QStringList items = SplitStrictCommaText(Value);
    // Names belong to books by position, so a list of another length cannot be assigned and all
    // overrides are cleared instead.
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
