// The exception guard: what reaches the handler, on which thread, and that nothing escapes it.
#include "uikit/ovExceptionGuard.h"

#include "platform/Exception.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

struct TReport
{
    QString Where;
    QString Text;
    QThread *Thread = nullptr;
};

// Records every report and puts the previous handler back.
class ExceptionGuard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPrevious = SetExceptionHandler([this](const char *where, const std::exception *error) {
            Reports.push_back({QString::fromLatin1(where), ExceptionMessageText(error), QThread::currentThread()});
            if (OnReport)
                OnReport();
        });
    }
    void TearDown() override { SetExceptionHandler(FPrevious); }

    std::vector<TReport> Reports;
    std::function<void()> OnReport;

private:
    TovExceptionHandler FPrevious;
};

struct TNotDerived
{
};

} // namespace

TEST_F(ExceptionGuard, TheHandlerGetsTheMessageOfEveryKind)
{
    EXPECT_FALSE(RunGuarded("ours", [] { throw Exception(QStringLiteral("Module file not found.")); }));
    EXPECT_FALSE(RunGuarded("standard", [] { throw std::runtime_error("disk full"); }));
    EXPECT_FALSE(RunGuarded("other", [] { throw TNotDerived(); }));
    EXPECT_TRUE(RunGuarded("none", [] {}));
    ASSERT_EQ(Reports.size(), 3u);
    EXPECT_EQ(Reports[0].Where, QStringLiteral("ours"));
    EXPECT_EQ(Reports[0].Text, QStringLiteral("Module file not found."));
    EXPECT_EQ(Reports[1].Text, QStringLiteral("disk full"));
    EXPECT_EQ(Reports[2].Text, QStringLiteral("An unknown error occurred."));
}

TEST_F(ExceptionGuard, AThrowingHandlerAndAReportInsideTheHandlerStayInside)
{
    int nested = 0;
    OnReport = [&nested] {
        // A second failure while the first is reported (as in the event loop of a message box) is only logged.
        if (++nested == 1)
            RunGuarded("inside", [] { throw Exception(QStringLiteral("second")); });
        throw std::runtime_error("the handler itself fails");
    };
    EXPECT_FALSE(RunGuarded("outside", [] { throw Exception(QStringLiteral("first")); }));
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Text, QStringLiteral("first"));
    // The guard is ready for the next one.
    OnReport = nullptr;
    EXPECT_FALSE(RunGuarded("again", [] { throw Exception(QStringLiteral("third")); }));
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[1].Text, QStringLiteral("third"));
}

TEST_F(ExceptionGuard, AnotherThreadsExceptionReachesTheHandlerOnTheMainThread)
{
    std::thread worker([] { RunGuarded("worker", [] { throw Exception(QStringLiteral("from a worker")); }); });
    worker.join();
    // The report waits for the main thread's loop.
    EXPECT_TRUE(Reports.empty());
    RunEventsUntil([this] { return !Reports.empty(); }, 30000);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Where, QStringLiteral("worker"));
    EXPECT_EQ(Reports[0].Text, QStringLiteral("from a worker"));
    EXPECT_EQ(Reports[0].Thread, QCoreApplication::instance()->thread());
}

TEST_F(ExceptionGuard, AReportWithoutAnExceptionOnlyLogs)
{
    ReportCurrentException("no exception");
    EXPECT_TRUE(Reports.empty());
}
