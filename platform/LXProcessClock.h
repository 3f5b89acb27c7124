// The time since the kernel started this process, for start-up timings that include loading and linking.
#pragma once

#include <QByteArrayView>

#include <cstdint>

// The start time field of a /proc/<pid>/stat line, in clock ticks after boot; -1 if the line is malformed.
// The command name in parentheses may itself hold blanks and parentheses, so fields count from the last ")".
int64_t ProcessStartTicksFromStat(QByteArrayView statLine);

// Milliseconds from the creation of this process (its fork, so loading and dynamic linking count) to now, by the
// boot-time clock; -1 if /proc cannot be read.
int64_t MillisecondsSinceProcessStart();
