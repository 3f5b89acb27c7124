// Reading the process start time from /proc stat lines.
#include "platform/LXProcessClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct StatCase
{
    const char *line;
    int64_t ticks;
};

class ProcessStartTicks : public ::testing::TestWithParam<StatCase>
{
};

TEST_P(ProcessStartTicks, ReadsFieldTwentyTwo)
{
    EXPECT_EQ(ProcessStartTicksFromStat(GetParam().line), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProcessStartTicks,
    ::testing::Values(
        StatCase{"4242 (lectrix) S 1 4242 4242 0 -1 4194560 900 0 0 0 12 3 0 0 20 0 9 0 123456 812345344 30000 "
                 "18446744073709551615",
                 123456},
        // A command name with blanks and a closing parenthesis must not shift the fields.
        StatCase{"77 (a) b (c)) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 98765 1000 10", 98765},
        StatCase{"77 (short) R 1 77 77", -1},                                           // too few fields
        StatCase{"77 no parenthesis R 1 2 3 4 5", -1},                                  // no command name
        StatCase{"77 (x) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 later 1000 10", -1}, // not a number
        StatCase{"", -1}));

TEST(ProcessClock, OwnProcessStartedInThePast)
{
    EXPECT_GE(MillisecondsSinceProcessStart(), 0);
}

} // namespace
