// Waiting in panel tests: the event loop runs until a condition holds, and page scripts run in the view's isolated
// world with their result handed back; neither sleeps nor polls on a timer of its own.
#pragma once

#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>

// Runs the event loop until the condition holds; false when timeoutMs passed first. It wakes for events only.
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(deadline.remainingTime()));
    }
    return true;
}

// The script's value in the view's page (the isolated world of the program's own scripts).
inline QVariant RunScript(TFrameResourceView *view, const QString &code)
{
    QVariant result;
    bool done = false;
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitUntil([&done] { return done; });
    return result;
}
