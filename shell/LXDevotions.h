// The devotional index "devotion.dys": the key of a day's morning or evening reading, the reading's verse, and the
// days a month has in the index.
#pragma once

#include <QString>
#include <QStringList>

// The key at the start of a line: month and day as two digits each, then "AM" (morning) or "PM" (evening), e.g.
// "12/13/AM".
QString DevotionKey(int month, int day, bool morning);

// The verse of the reading under key in the index (sorted without regard to case, as the start-up loads it); 0 when
// the index has no line of that key or the line's verse is not a Bible verse (1 to 31,102). Lines shorter than the
// 13 characters of key and verse are ignored.
int DevotionVerse(const QStringList &devotionIndex, const QString &key);

// How many days month (1 to 12) has in the index: one for every two lines (morning and evening) that begin with the
// month.
int DevotionDaysInMonth(const QStringList &devotionIndex, int month);
