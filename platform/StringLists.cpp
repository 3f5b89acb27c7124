// Delimited text and name=value lists.
#include "platform/StringLists.h"

#include "platform/SysUtils.h"

namespace {

// U+0000 is left out because it ends the text instead of separating items; the callers deal with
// it before or apart from this test.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// Reads a quoted item starting at text[pos] (the opening quote); pos ends after the closing quote, or at the end
// when the quote is never closed.
QString ExtractQuoted(const QString &text, qsizetype &pos, qsizetype end, QChar quoteChar)
{
    // The caller must have seen the opening quote at pos, since it is stepped over unchecked.
    QString result;
    ++pos;
    while (pos < end) {
        const QChar c = text[pos];
        if (c == quoteChar) {
            // The doubled quote is tested before the closing one, so "a""b" gives a"b. A quote in
            // the last place before end has no partner and closes the item.
            if (pos + 1 < end && text[pos + 1] == quoteChar) {
                result += quoteChar;
                pos += 2;
                continue;
            }
            ++pos;
            return result;
        }
        result += c;
        ++pos;
    }
    return result;
}

QString Quoted(const QString &s, QChar quoteChar)
{
    QString result(quoteChar);
    for (QChar c : s) {
        result += c;
        if (c == quoteChar)
            result += c;
    }
    result += quoteChar;
    return result;
}

// An empty item gives false and is written as nothing at all, which is why JoinDelimitedText
// treats a lone empty item itself.
bool NeedsQuotes(const QString &s, QChar delimiter, QChar quoteChar, bool strictDelimiter)
{
    for (QChar c : s) {
        // A U+0000 ends the scan without quoting, as the text ends there for every reader.
        if (c.unicode() == 0)
            return false;
        if (c == quoteChar || c == delimiter || (!strictDelimiter && IsBlankOrControl(c)))
            return true;
    }
    return false;
}

qsizetype SeparatorPosition(const QString &item)
{
    return item.indexOf(u'=');
}

} // namespace

// Each pass hands over one item and then steps over at most one delimiter. An unquoted item stops
// at the delimiter without taking it, so "a,,b" yields a, an empty item and b; that empty pass
// still moves on, because the delimiter it stopped at is skipped next. A quote counts only where
// an item starts: a"b is one item with its quote kept, while text right after a closing quote
// begins a new item.
void ForEachDelimitedItem(const QString &text, QChar delimiter, QChar quoteChar, bool strictDelimiter,
                          const std::function<void(QStringView item)> &item)
{
    qsizetype end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!strictDelimiter)
            while (p < end && IsBlankOrControl(text[p]))
                ++p;
    };
    skipBlanks();
    while (p < end) {
        if (text[p] == quoteChar) {
            // The extracted text is a temporary that lives only until this call returns, unlike
            // the view below, which points into text.
            item(ExtractQuoted(text, p, end, quoteChar));
        } else {
            const qsizetype start = p;
            while (p < end && (strictDelimiter || !IsBlankOrControl(text[p])) && text[p] != delimiter)
                ++p;
            item(QStringView(text).sliced(start, p - start));
        }
        skipBlanks();
        if (p < end && text[p] == delimiter) {
            // The loop ends once p reaches end, so the empty item after a last delimiter must be
            // handed over here: "a," gives a and an empty item.
            if (p + 1 == end)
                item(QStringView());
            ++p;
            skipBlanks();
        }
    }
}

QStringList SplitDelimitedText(const QString &text, QChar delimiter, QChar quoteChar, bool strictDelimiter)
{
    QStringList result;
    ForEachDelimitedItem(text, delimiter, quoteChar, strictDelimiter,
                         [&result](QStringView item) { result.append(item.toString()); });
    return result;
}

QString JoinDelimitedText(const QStringList &items, QChar delimiter, QChar quoteChar, bool strictDelimiter)
{
    // An empty list joins to an empty text, which splits into no items, so one empty item needs a
    // form of its own. Two empty items do not: they join to "," and split back into two.
    if (items.size() == 1 && items.front().isEmpty())
        return QString(2, quoteChar);
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += delimiter;
        const QString &item = items[i];
        result += NeedsQuotes(item, delimiter, quoteChar, strictDelimiter) ? Quoted(item, quoteChar) : item;
    }
    return result;
}

QStringList SplitCommaText(const QString &text)
{
    return SplitDelimitedText(text, u',', u'"', false);
}

QString JoinCommaText(const QStringList &items)
{
    return JoinDelimitedText(items, u',', u'"', false);
}

QString Names(const QStringList &list, int index)
{
    if (index < 0 || index >= list.size())
        return QString();
    const QString &item = list.at(index);
    const qsizetype sep = SeparatorPosition(item);
    return sep < 0 ? QString() : item.left(sep);
}

QString ValueFromIndex(const QStringList &list, int index)
{
    if (index < 0 || index >= list.size())
        return QString();
    const QString &item = list.at(index);
    const qsizetype sep = SeparatorPosition(item);
    // Only the first '=' separates, so "a=b=c" has the value "b=c". An empty result can mean a bad
    // index, no '=' or nothing after it.
    return sep < 0 ? QString() : item.mid(sep + 1);
}

int IndexOfName(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        const qsizetype sep = SeparatorPosition(list[i]);
        // An item without '=' has no name and is passed over, even when its whole text equals
        // name.
        if (sep >= 0 && AnsiSameText(list[i].left(sep), name))
            return i;
    }
    return -1;
}

QString Values(const QStringList &list, const QString &name)
{
    // A missing name arrives as index -1, which the range check of ValueFromIndex turns into an
    // empty string.
    return ValueFromIndex(list, IndexOfName(list, name));
}

// Only the first item of that name is changed or removed. If the list holds duplicates, deleting
// the first makes the next one the value that Values finds.
void SetValue(QStringList &list, const QString &name, const QString &value)
{
    const int index = IndexOfName(list, name);
    if (value.isEmpty()) {
        if (index >= 0)
            list.removeAt(index);
        return;
    }
    // The whole item is rebuilt, so a replaced item also takes over the spelling of name given
    // here.
    const QString item = name + u'=' + value;
    if (index >= 0)
        list[index] = item;
    else
        list.append(item);
}
