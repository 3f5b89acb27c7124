// Delimited text and name=value lists.
#include "platform/StringLists.h"

#include "platform/SysUtils.h"

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// Reads a quoted item starting at Text[Pos] (the opening quote); Pos ends after the closing quote, or at the end
// when the quote is never closed.
QString ExtractQuoted(const QString &Text, qsizetype &Pos, qsizetype End, QChar QuoteChar)
{
    QString result;
    ++Pos;
    while (Pos < End) {
        const QChar c = Text[Pos];
        if (c == QuoteChar) {
            if (Pos + 1 < End && Text[Pos + 1] == QuoteChar) {
                result += QuoteChar;
                Pos += 2;
                continue;
            }
            ++Pos;
            return result;
        }
        result += c;
        ++Pos;
    }
    return result;
}

QString Quoted(const QString &S, QChar QuoteChar)
{
    QString result(QuoteChar);
    for (QChar c : S) {
        result += c;
        if (c == QuoteChar)
            result += c;
    }
    result += QuoteChar;
    return result;
}

bool NeedsQuotes(const QString &S, QChar Delimiter, QChar QuoteChar, bool StrictDelimiter)
{
    for (QChar c : S) {
        // A U+0000 ends the scan without quoting, as the text ends there for every reader.
        if (c.unicode() == 0)
            return false;
        if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && IsBlankOrControl(c)))
            return true;
    }
    return false;
}

qsizetype SeparatorPosition(const QString &Item)
{
    return Item.indexOf(u'=');
}

} // namespace

QStringList SplitDelimitedText(const QString &Text, QChar Delimiter, QChar QuoteChar, bool StrictDelimiter)
{
    QStringList result;
    qsizetype end = Text.indexOf(QChar(0));
    if (end < 0)
        end = Text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!StrictDelimiter)
            while (p < end && IsBlankOrControl(Text[p]))
                ++p;
    };
    skipBlanks();
    while (p < end) {
        if (Text[p] == QuoteChar) {
            result.append(ExtractQuoted(Text, p, end, QuoteChar));
        } else {
            const qsizetype start = p;
            while (p < end && (StrictDelimiter || !IsBlankOrControl(Text[p])) && Text[p] != Delimiter)
                ++p;
            result.append(Text.mid(start, p - start));
        }
        skipBlanks();
        if (p < end && Text[p] == Delimiter) {
            if (p + 1 == end)
                result.append(QString());
            ++p;
            skipBlanks();
        }
    }
    return result;
}

QString JoinDelimitedText(const QStringList &Items, QChar Delimiter, QChar QuoteChar, bool StrictDelimiter)
{
    if (Items.size() == 1 && Items.front().isEmpty())
        return QString(2, QuoteChar);
    QString result;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        if (i > 0)
            result += Delimiter;
        const QString &item = Items[i];
        result += NeedsQuotes(item, Delimiter, QuoteChar, StrictDelimiter) ? Quoted(item, QuoteChar) : item;
    }
    return result;
}

QStringList SplitCommaText(const QString &Text)
{
    return SplitDelimitedText(Text, u',', u'"', false);
}

QString JoinCommaText(const QStringList &Items)
{
    return JoinDelimitedText(Items, u',', u'"', false);
}

QString Names(const QStringList &List, int Index)
{
    if (Index < 0 || Index >= List.size())
        return QString();
    const QString &item = List.at(Index);
    const qsizetype sep = SeparatorPosition(item);
    return sep < 0 ? QString() : item.left(sep);
}

QString ValueFromIndex(const QStringList &List, int Index)
{
    if (Index < 0 || Index >= List.size())
        return QString();
    const QString &item = List.at(Index);
    const qsizetype sep = SeparatorPosition(item);
    return sep < 0 ? QString() : item.mid(sep + 1);
}

int IndexOfName(const QStringList &List, const QString &Name)
{
    for (int i = 0; i < List.size(); ++i) {
        const qsizetype sep = SeparatorPosition(List[i]);
        if (sep >= 0 && AnsiSameText(List[i].left(sep), Name))
            return i;
    }
    return -1;
}

QString Values(const QStringList &List, const QString &Name)
{
    return ValueFromIndex(List, IndexOfName(List, Name));
}

void SetValue(QStringList &List, const QString &Name, const QString &Value)
{
    const int index = IndexOfName(List, Name);
    if (Value.isEmpty()) {
        if (index >= 0)
            List.removeAt(index);
        return;
    }
    const QString item = Name + u'=' + Value;
    if (index >= 0)
        List[index] = item;
    else
        List.append(item);
}
