// The time since the kernel started this process, read from /proc/self/stat.
#include "platform/LXProcessClock.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace {

// Counted after the command name: field 3 (the state) is the first, the start time is field 22.
constexpr qsizetype StartTimeIndexAfterName = 19;

} // namespace

int64_t ProcessStartTicksFromStat(QByteArrayView statLine)
{
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = statLine.sliced(close + 1).toByteArray().trimmed().split(' ');
    if (fields.size() <= StartTimeIndexAfterName)
        return -1;
    bool ok = false;
    const qlonglong ticks = fields[StartTimeIndexAfterName].toLongLong(&ok);
    return ok && ticks >= 0 ? ticks : -1;
}

int64_t MillisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const int64_t startTicks = ProcessStartTicksFromStat(stat.readAll());
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const int64_t nowMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - startTicks * 1000 / ticksPerSecond;
}
