// A page script's value in a resource view, waited for without a deadline. Header-only, for the tests that drive web
// views; apart from ViewWaits.h (which includes it) so that a test with a wait of its own may use it as well.
#pragma once

#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

// The script's value in the view's page (the isolated world of the program's own scripts). The page always answers,
// so the wait has no deadline: a page that never does is a hang for ctest's timeout, never an early return that leaves
// the answer to land on a finished call.
inline QVariant RunScript(TFrameResourceView *view, const QString &code)
{
    struct TAnswer
    {
        QVariant Value;
        bool Done = false;
    };
    const auto answer = std::make_shared<TAnswer>();
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                                [answer](const QVariant &value) {
                                                    answer->Value = value;
                                                    answer->Done = true;
                                                });
    while (!answer->Done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return answer->Value;
}
