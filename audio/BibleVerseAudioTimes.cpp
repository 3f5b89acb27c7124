// Reading times from our reading-time table, and the duration texts.
#include "audio/BibleVerseAudioTimes.h"

#include "audio/LXAudioVerseTiming.h"
#include "audio/ReadingTimeTable.h"
#include "platform/SysUtils.h"

namespace {

// Sums reading times from the table's verse start and finish, and turns milliseconds into English
// text. The range and list functions build on the single verse, and the short and rounded texts
// build on DurationText, so its rounding and wording shape all three.
QString Counted(int64_t count, const QString &unit)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(unit, count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

int64_t VerseReadingTimeMS(int32_t globalVerseNum)
{
    int32_t start = 0, finish = 0;
    GetVerseTimingIn(ReadingTimeChapters(), ReadingTimeVerses(), globalVerseNum, start, finish);
    // Widened before subtracting, so that the difference is computed in 64 bits.
    return int64_t(finish) - start;
}

int64_t VerseRangeReadingTimeMS(int32_t first, int32_t last)
{
    int64_t total = 0;
    for (int32_t verse = first; verse <= last; ++verse)
        total += VerseReadingTimeMS(verse);
    return total;
}

int64_t VerseRangeListReadingTimeMS(const TVerseRangeList &ranges)
{
    int64_t total = 0;
    for (const TVerseRange &range : ranges)
        total += VerseRangeReadingTimeMS(range.First, range.Last);
    return total;
}

QString DurationText(int64_t ms)
{
    // Rounding comes before the split into units, so 59,600 ms reads "1 minute" and not "60
    // seconds".
    const int64_t seconds = Round(double(ms) / 1000.0);
    if (seconds == 0)
        return QStringLiteral("0 seconds.");
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds / 60) % 60;
    // From an hour on the seconds are dropped, not rounded: 3,725 s gives "1 hour, 2 minutes".
    if (hours > 0) {
        QString text = Counted(hours, QStringLiteral("hour"));
        if (minutes > 0)
            text += QStringLiteral(", ") + Counted(minutes, QStringLiteral("minute"));
        return text;
    }
    QString text;
    if (minutes > 0)
        text = Counted(minutes, QStringLiteral("minute"));
    if (seconds % 60 > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += Counted(seconds % 60, QStringLiteral("second"));
    }
    return text;
}

QString ShortDurationText(int64_t ms)
{
    QString text = DurationText(ms);
    // The plurals must come first: replacing " hour" first would turn "2 hours" into "2hs".
    static const std::pair<const char *, const char *> units[] = {{" hours", "h"}, {" minutes", "m"}, {" seconds", "s"},
                                                                  {" hour", "h"},  {" minute", "m"},  {" second", "s"}};
    for (const auto &[longUnit, shortUnit] : units)
        text.replace(QLatin1String(longUnit), QLatin1String(shortUnit), Qt::CaseInsensitive);
    return text;
}

QString RoundedReadingTimeText(int64_t ms)
{
    if (ms < 60000)
        return QStringLiteral("Less than a minute");
    // Passes whole minutes on, so no seconds appear: 100,000 ms becomes 120,000 and reads "2
    // minutes".
    return DurationText(Round(double(ms) / 60000.0) * 60000);
}
