// The devotional index lookups.
#include "shell/LXDevotions.h"

#include <algorithm>

namespace {

// "MM/DD/AM/" and four hexadecimal digits of the global verse number.
constexpr qsizetype DevotionLineMinLength = 13;
constexpr qsizetype DevotionVerseOffset = 9;
constexpr qsizetype DevotionVerseDigits = 4;
constexpr int DevotionLastVerse = 31102;

bool UsableLine(const QString &line)
{
    return line.size() >= DevotionLineMinLength;
}

// The first line at or after text in the index's own order (sorted without regard to case).
QStringList::const_iterator SortedPosition(const QStringList &devotionIndex, const QString &text)
{
    return std::lower_bound(
        devotionIndex.cbegin(), devotionIndex.cend(), text,
        [](const QString &line, const QString &wanted) { return line.compare(wanted, Qt::CaseInsensitive) < 0; });
}

} // namespace

QString DevotionKey(int month, int day, bool morning)
{
    return QStringLiteral("%1/%2/%3")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(morning ? QStringLiteral("AM") : QStringLiteral("PM"));
}

int DevotionVerse(const QStringList &devotionIndex, const QString &key)
{
    auto line = SortedPosition(devotionIndex, key + QStringLiteral("/0000"));
    while (line != devotionIndex.cend() && !UsableLine(*line))
        ++line;
    // Past the last line, or the first line after the key belongs to another day: the index has no such reading.
    if (line == devotionIndex.cend() || !line->startsWith(key, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int verse = line->mid(DevotionVerseOffset, DevotionVerseDigits).toInt(&ok, 16);
    return ok && verse >= 1 && verse <= DevotionLastVerse ? verse : 0;
}

int DevotionDaysInMonth(const QStringList &devotionIndex, int month)
{
    const QString monthText = QStringLiteral("%1/").arg(month, 2, 10, QLatin1Char('0'));
    int lines = 0;
    for (auto line = SortedPosition(devotionIndex, monthText + QStringLiteral("00/00/0000"));
         line != devotionIndex.cend() && line->startsWith(monthText); ++line)
        if (UsableLine(*line))
            ++lines;
    return (lines + 1) / 2;
}
