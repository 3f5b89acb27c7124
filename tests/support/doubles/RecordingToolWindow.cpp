// A tool window for tests that records the broadcasts it receives.
#include "tests/support/doubles/RecordingToolWindow.h"

// Joins the registered tool windows for its life and turns each broadcast into a log line such as
// "A.NotifyAppClosing" for a window named "A". The notifications go through Record, which logs
// first and then runs the test's action. The log is held by reference and must outlive the window.
TRecordingToolWindow::TRecordingToolWindow(QString name, TFakeCallLog &log) : FName(std::move(name)), FLog(log)
{
    RegisterToolWindow(this);
}

TRecordingToolWindow::~TRecordingToolWindow()
{
    UnregisterToolWindow(this);
}

void TRecordingToolWindow::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    Record(QStringLiteral("NotifyPropsChanged"), {QString::number(propsTypes.Bits())});
}

void TRecordingToolWindow::NotifyGlobalZoomChanged(int zoom)
{
    Record(QStringLiteral("NotifyGlobalZoomChanged"), {FakeArg(zoom)});
}

void TRecordingToolWindow::NotifyAppClosing()
{
    Record(QStringLiteral("NotifyAppClosing"));
}

void TRecordingToolWindow::NotifyAppBeforeChangeColorMode()
{
    Record(QStringLiteral("NotifyAppBeforeChangeColorMode"));
}

void TRecordingToolWindow::Record(const QString &call, const QStringList &args)
{
    FLog.Record(FName + u'.' + call, args);
    // A copy, since the action may free this window.
    const std::function<void()> action = OnNotify;
    // An empty std::function would throw when called. Nothing may use a member after the action,
    // as the window may be gone by then.
    if (action)
        action();
}
