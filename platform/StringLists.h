// Delimited ("comma") text of string lists and name=value lists, with the quoting rules the file formats use.
#pragma once

#include "platform/Exception.h"

#include <QChar>
#include <QString>
#include <QStringList>

// A list was asked for an item it does not hold ("Item not found", "List index out of bounds (%d)").
LX_DECLARE_EXCEPTION(EListError, Exception);

// Splits delimited text. Unless StrictDelimiter, characters from U+0001 to U+0020 also separate items and are
// skipped around them. An item starting with QuoteChar runs to the next single QuoteChar (a doubled QuoteChar
// stands for one; an unclosed quote runs to the end). A Delimiter at the very end adds an empty item.
// A U+0000 ends the text.
QStringList SplitDelimitedText(const QString &Text, QChar Delimiter = u',', QChar QuoteChar = u'"',
                               bool StrictDelimiter = false);
// Joins items with Delimiter. An item holding U+0000, QuoteChar or Delimiter (and, unless StrictDelimiter, a
// character from U+0001 to U+0020) is written in QuoteChar with inner QuoteChars doubled. A list of one empty
// item is written as two QuoteChars, so that it reads back as one item.
QString JoinDelimitedText(const QStringList &Items, QChar Delimiter = u',', QChar QuoteChar = u'"',
                          bool StrictDelimiter = false);

// Comma text: ',' and '"', blanks also separate.
QStringList SplitCommaText(const QString &Text);
QString JoinCommaText(const QStringList &Items);

// Name=value items. Names[i] is the text before the first '=' (empty without one); ValueFromIndex the text
// after it (empty without one); both are empty for an index outside the list. Names are matched case-insensitively by
// the user's locale.
QString Names(const QStringList &List, int Index);
QString ValueFromIndex(const QStringList &List, int Index);
// Index of the first item whose name is Name, or -1.
int IndexOfName(const QStringList &List, const QString &Name);
// Value of the first item named Name; empty when there is none.
QString Values(const QStringList &List, const QString &Name);
// Sets the value of the item named Name, appending "Name=Value" when absent; an empty Value deletes the item.
void SetValue(QStringList &List, const QString &Name, const QString &Value);
