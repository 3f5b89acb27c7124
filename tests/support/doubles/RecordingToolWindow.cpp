// A tool window for tests that records the broadcasts it receives.
#include "tests/support/doubles/RecordingToolWindow.h"

TRecordingToolWindow::TRecordingToolWindow(QString Name, TFakeCallLog &Log) : FName(std::move(Name)), FLog(Log)
{
    RegisterToolWindow(this);
}

TRecordingToolWindow::~TRecordingToolWindow()
{
    UnregisterToolWindow(this);
}

void TRecordingToolWindow::NotifyPropsChanged(TPropsChangeTypes PropsTypes)
{
    Record(QStringLiteral("NotifyPropsChanged"), {QString::number(PropsTypes.Bits())});
}

void TRecordingToolWindow::NotifyGlobalZoomChanged(int Zoom)
{
    Record(QStringLiteral("NotifyGlobalZoomChanged"), {FakeArg(Zoom)});
}

void TRecordingToolWindow::NotifyAppClosing()
{
    Record(QStringLiteral("NotifyAppClosing"));
}

void TRecordingToolWindow::NotifyAppBeforeChangeColorMode()
{
    Record(QStringLiteral("NotifyAppBeforeChangeColorMode"));
}

void TRecordingToolWindow::Record(const QString &Call, const QStringList &Args)
{
    FLog.Record(FName + u'.' + Call, Args);
    // A copy, since the action may free this window.
    const std::function<void()> action = OnNotify;
    if (action)
        action();
}
