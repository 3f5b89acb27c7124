// A tool window for tests: records every broadcast it receives, and may run a test's action inside one.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QString>

#include <functional>

// Registers itself on creation and unregisters on destruction, as real tool windows do. Calls go to log (shared by
// several windows to see their order), each line prefixed with the window's name.
class TRecordingToolWindow : public IlxToolWindow
{
public:
    TRecordingToolWindow(QString name, TFakeCallLog &log);
    ~TRecordingToolWindow() override;
    TRecordingToolWindow(const TRecordingToolWindow &) = delete;
    TRecordingToolWindow &operator=(const TRecordingToolWindow &) = delete;

    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // Runs after the window recorded a notification (e.g. to close itself or another window).
    std::function<void()> OnNotify;

private:
    void Record(const QString &call, const QStringList &args = {});

    QString FName;
    TFakeCallLog &FLog;
};
