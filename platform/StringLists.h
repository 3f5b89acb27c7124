// Delimited ("comma") text of string lists and name=value lists, with the quoting rules the file formats use.
#pragma once

#include "platform/Exception.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// A list was asked for an item it does not hold ("Item not found", "List index out of bounds (%d)").
LX_DECLARE_EXCEPTION(EListError, Exception);

// Splits delimited text. Unless strictDelimiter, characters from U+0001 to U+0020 also separate items and are
// skipped around them. An item starting with quoteChar runs to the next single quoteChar (a doubled quoteChar
// stands for one; an unclosed quote runs to the end). A delimiter at the very end adds an empty item.
// A U+0000 ends the text.
QStringList SplitDelimitedText(const QString &text, QChar delimiter = u',', QChar quoteChar = u'"',
                               bool strictDelimiter = false);
// The items SplitDelimitedText lists, handed to item one by one in order without a list being made; a view is valid
// during the call only.
void ForEachDelimitedItem(const QString &text, QChar delimiter, QChar quoteChar, bool strictDelimiter,
                          const std::function<void(QStringView item)> &item);
// Joins items with delimiter. An item holding U+0000, quoteChar or delimiter (and, unless strictDelimiter, a
// character from U+0001 to U+0020) is written in quoteChar with inner quoteChars doubled. A list of one empty
// item is written as two quoteChars, so that it reads back as one item.
QString JoinDelimitedText(const QStringList &items, QChar delimiter = u',', QChar quoteChar = u'"',
                          bool strictDelimiter = false);

// Comma text: ',' and '"', blanks also separate.
QStringList SplitCommaText(const QString &text);
QString JoinCommaText(const QStringList &items);

// Name=value items. Names[i] is the text before the first '=' (empty without one); ValueFromIndex the text
// after it (empty without one); both are empty for an index outside the list. Names are matched case-insensitively by
// the user's locale.
QString Names(const QStringList &list, int index);
QString ValueFromIndex(const QStringList &list, int index);
// Index of the first item whose name is name, or -1.
int IndexOfName(const QStringList &list, const QString &name);
// Value of the first item named name; empty when there is none.
QString Values(const QStringList &list, const QString &name);
// Sets the value of the item named name, appending "Name=Value" when absent; an empty value deletes the item.
void SetValue(QStringList &list, const QString &name, const QString &value);
