// Reports of unread parts of a module file: each part is reported until the user has seen a report of it, a report on
// its way holds its parts, work for the program's own use reports nothing, and a long list of parts is cut.
#include "platform/LXErrorReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the reports that reach the reporter, as a queue to the main thread keeps them until they are shown.
class TQueuedReports
{
public:
    TQueuedReports()
    {
        FPrevious = SetErrorReporter([this](const char *, const std::exception_ptr &error) { Queue.push_back(error); });
    }
    ~TQueuedReports() { SetErrorReporter(FPrevious); }

    // Shows (or, with shown false, only logs) the oldest report and lets it go; its message.
    QString Deliver(bool shown)
    {
        QString message;
        try {
            std::rethrow_exception(Queue.front());
        } catch (const EDamagedData &damaged) {
            message = damaged.Message();
            if (shown)
                damaged.MarkShown();
        }
        Queue.erase(Queue.begin());
        return message;
    }

    std::vector<std::exception_ptr> Queue;

private:
    TErrorReporter FPrevious;
};

QString Listing(const QStringList &parts)
{
    return parts.join(QStringLiteral("; "));
}

} // namespace

TEST(UnreadPartsReports, APartCountsAsReportedOnceItsReportWasSeen)
{
    const QString file = QStringLiteral("/modules/Seen.lx8bible");
    TQueuedReports reports;
    ReportUnreadParts("test", file, {QStringLiteral("Gen 1:1"), QStringLiteral("Gen 1:2")}, Listing);
    ASSERT_EQ(reports.Queue.size(), 1u);
    // On its way: a second search meeting the same verses adds only the new one.
    ReportUnreadParts("test", file, {QStringLiteral("Gen 1:1"), QStringLiteral("John 1:1")}, Listing);
    ASSERT_EQ(reports.Queue.size(), 2u);
    // The first reached only the log: its verses are free again. The second was seen.
    EXPECT_EQ(reports.Deliver(false), QStringLiteral("Gen 1:1; Gen 1:2"));
    EXPECT_EQ(reports.Deliver(true), QStringLiteral("John 1:1"));
    ReportUnreadParts("test", file, {QStringLiteral("Gen 1:1"), QStringLiteral("Gen 1:2"), QStringLiteral("John 1:1")},
                      Listing);
    ASSERT_EQ(reports.Queue.size(), 1u);
    EXPECT_EQ(reports.Deliver(true), QStringLiteral("Gen 1:1; Gen 1:2"));
    ReportUnreadParts("test", file, {QStringLiteral("Gen 1:2"), QStringLiteral("John 1:1")}, Listing);
    EXPECT_TRUE(reports.Queue.empty());
    // Another file's verses of the same names are its own.
    ReportUnreadParts("test", QStringLiteral("/modules/Other.lx8bible"), {QStringLiteral("Gen 1:2")}, Listing);
    EXPECT_EQ(reports.Queue.size(), 1u);
}

TEST(UnreadPartsReports, NothingIsReportedWhileTheThreadIsQuiet)
{
    const QString file = QStringLiteral("/modules/Quiet.lx8bible");
    TQueuedReports reports;
    {
        const TQuietUnreadParts quiet;
        const TQuietUnreadParts notQuiet(false);
        ReportUnreadParts("test", file, {QStringLiteral("Rom 8:28")}, Listing);
    }
    EXPECT_TRUE(reports.Queue.empty());
    ReportUnreadParts("test", file, {QStringLiteral("Rom 8:28")}, Listing);
    ASSERT_EQ(reports.Queue.size(), 1u);
    EXPECT_EQ(reports.Deliver(true), QStringLiteral("Rom 8:28"));
}

TEST(UnreadPartsReports, ALongListNamesTwentyAndCountsTheRest)
{
    QStringList parts;
    for (int i = 1; i <= 8489; ++i)
        parts.append(QString::number(i));
    EXPECT_EQ(BoundedPartList(parts.first(20)), parts.first(20).join(QStringLiteral(", ")));
    EXPECT_EQ(BoundedPartList(parts.first(21)),
              parts.first(20).join(QStringLiteral(", ")) + QStringLiteral(" … and 1 more"));
    EXPECT_EQ(BoundedPartList(parts), parts.first(20).join(QStringLiteral(", ")) + QStringLiteral(" … and 8,469 more"));
}
