// The tool-window registry: registration order, duplicates, removal, and windows that go away during a broadcast.
#include "contracts/lxIntf_ToolWindow.h"
#include "platform/Exception.h"
#include "tests/support/doubles/RecordingToolWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void AllBroadcasts()
{
    NotifyToolWindowsPropsChanged({pcBible, pcConcordanceView});
    NotifyToolWindowsGlobalZoomChanged(125);
    NotifyToolWindowsAppClosing();
    NotifyToolWindowsAppBeforeChangeColorMode();
}

} // namespace

TEST(ToolWindowRegistry, EmptyRegistryBroadcastsNothing)
{
    ASSERT_TRUE(ToolWindowList().empty());
    AllBroadcasts();
    EXPECT_TRUE(ToolWindowList().empty());
}

TEST(ToolWindowRegistry, PropsChangeTypesAreOneBytePerKind)
{
    EXPECT_EQ(TPropsChangeTypes({pcDefault}).Bits(), 0x01);
    EXPECT_EQ(TPropsChangeTypes({pcVerseList, pcConcordanceView}).Bits(), 0x44);
    EXPECT_EQ(TPropsChangeTypes::All().Bits(), 0x7F);
    EXPECT_EQ(TPropsChangeTypes::FromBits(0xFF), TPropsChangeTypes::All());
    static_assert(sizeof(TPropsChangeTypes) == 1);
}

TEST(ToolWindowRegistry, WindowsHearEveryBroadcastInCreationOrder)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log), b(QStringLiteral("B"), log), c(QStringLiteral("C"), log);
    AllBroadcasts();
    EXPECT_EQ(log.Lines(),
              QStringList({"A.NotifyPropsChanged(66)", "B.NotifyPropsChanged(66)", "C.NotifyPropsChanged(66)",
                           "A.NotifyGlobalZoomChanged(125)", "B.NotifyGlobalZoomChanged(125)",
                           "C.NotifyGlobalZoomChanged(125)", "A.NotifyAppClosing()", "B.NotifyAppClosing()",
                           "C.NotifyAppClosing()", "A.NotifyAppBeforeChangeColorMode()",
                           "B.NotifyAppBeforeChangeColorMode()", "C.NotifyAppBeforeChangeColorMode()"}));
}

TEST(ToolWindowRegistry, DestroyedWindowIsNoLongerCalled)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log);
    auto b = std::make_unique<TRecordingToolWindow>(QStringLiteral("B"), log);
    TRecordingToolWindow c(QStringLiteral("C"), log);
    b.reset();
    NotifyToolWindowsAppClosing();
    EXPECT_EQ(log.Lines(), QStringList({"A.NotifyAppClosing()", "C.NotifyAppClosing()"}));
    EXPECT_EQ(ToolWindowList().size(), 2u);
}

TEST(ToolWindowRegistry, WindowRegisteredTwiceHearsTwiceAndGoesAtOnce)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log);
    RegisterToolWindow(&a);
    NotifyToolWindowsGlobalZoomChanged(100);
    EXPECT_EQ(log.Count(QStringLiteral("A.NotifyGlobalZoomChanged")), 2);
    UnregisterToolWindow(&a);
    EXPECT_TRUE(ToolWindowList().empty());
    UnregisterToolWindow(&a);
    EXPECT_TRUE(ToolWindowList().empty());
}

TEST(ToolWindowRegistry, WindowClosingItselfMidBroadcastLetsTheRestHearIt)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log);
    auto b = std::make_unique<TRecordingToolWindow>(QStringLiteral("B"), log);
    TRecordingToolWindow c(QStringLiteral("C"), log);
    b->OnNotify = [&] { b.reset(); };
    NotifyToolWindowsAppClosing();
    EXPECT_EQ(log.Lines(), QStringList({"A.NotifyAppClosing()", "B.NotifyAppClosing()", "C.NotifyAppClosing()"}));
    EXPECT_EQ(ToolWindowList(), (std::vector<IlxToolWindow *>{&a, &c}));
}

TEST(ToolWindowRegistry, WindowFreedByAnEarlierReceiverIsSkipped)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log);
    auto b = std::make_unique<TRecordingToolWindow>(QStringLiteral("B"), log);
    TRecordingToolWindow c(QStringLiteral("C"), log);
    a.OnNotify = [&] { b.reset(); };
    NotifyToolWindowsAppClosing();
    EXPECT_EQ(log.Lines(), QStringList({"A.NotifyAppClosing()", "C.NotifyAppClosing()"}));
}

TEST(ToolWindowRegistry, WindowOpenedDuringBroadcastWaitsForTheNext)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log);
    std::unique_ptr<TRecordingToolWindow> late;
    a.OnNotify = [&] {
        if (!late)
            late = std::make_unique<TRecordingToolWindow>(QStringLiteral("Late"), log);
    };
    NotifyToolWindowsAppBeforeChangeColorMode();
    EXPECT_EQ(log.Lines(), QStringList({"A.NotifyAppBeforeChangeColorMode()"}));
    NotifyToolWindowsAppBeforeChangeColorMode();
    EXPECT_EQ(log.Count(QStringLiteral("Late.NotifyAppBeforeChangeColorMode")), 1);
}

TEST(ToolWindowRegistry, ReceiverExceptionEndsTheBroadcast)
{
    TFakeCallLog log;
    TRecordingToolWindow a(QStringLiteral("A"), log), b(QStringLiteral("B"), log);
    a.OnNotify = [] { throw Exception(QStringLiteral("no")); };
    EXPECT_THROW(NotifyToolWindowsAppClosing(), Exception);
    EXPECT_EQ(log.Lines(), QStringList({"A.NotifyAppClosing()"}));
}
