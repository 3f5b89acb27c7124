// Termination signals arriving as calls on the event loop, and the earlier handlers coming back.
#include "platform/LXTerminationRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <utility>

namespace {

volatile std::sig_atomic_t EarlierHandlerRan = 0;

extern "C" void EarlierHandler(int)
{
    EarlierHandlerRan = 1;
}

// Runs the event loop until count calls have come or the bound passes.
void ProcessUntil(const int &calls, int count)
{
    for (QDeadlineTimer deadline(10000); calls < count && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

TEST(TerminationRequest, EachSignalBecomesOneCallOnTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        int calls = 0;
        TLXTerminationRequest request([&calls]() { ++calls; });
        ASSERT_TRUE(request.IsInstalled());
        std::raise(signal);
        EXPECT_EQ(calls, 0) << "the handler itself must not call back";
        ProcessUntil(calls, 1);
        EXPECT_EQ(calls, 1) << "signal " << signal;
    }
}

// A main thread that never comes back to its loop (blocked in a call) leaves the first request pending: the second
// signal, of either kind, ends the process as its default action does.
TEST(TerminationRequest, ASecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
    for (const auto &[first, second] : cases) {
        EXPECT_EXIT(
            {
                TLXTerminationRequest request([]() {});
                std::raise(first);
                std::raise(second);
                std::_Exit(0);
            },
            testing::KilledBySignal(second), "")
            << first << " then " << second;
    }
}

TEST(TerminationRequest, OnlyOneAtATime)
{
    TLXTerminationRequest first([]() {});
    TLXTerminationRequest second([]() {});
    EXPECT_TRUE(first.IsInstalled());
    EXPECT_FALSE(second.IsInstalled());
}

TEST(TerminationRequest, EarlierHandlerReturnsAfterwards)
{
    EarlierHandlerRan = 0;
    std::signal(SIGTERM, EarlierHandler);
    {
        TLXTerminationRequest request([]() {});
    }
    std::raise(SIGTERM);
    std::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(EarlierHandlerRan, 1);
    TLXTerminationRequest again([]() {});
    EXPECT_TRUE(again.IsInstalled()) << "a new object can take the signals over again";
}

} // namespace
