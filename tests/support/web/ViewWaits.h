// Waiting on and driving a resource view in web-view tests: the event loop runs until a condition holds, page scripts
// run in the view's isolated world with their result handed back, and clicks land where the page puts an element.
// Header-only and included only by the web-view test programs, so the test support library stays free of widgets.
#pragma once

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPoint>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>
#include <memory>

// How long a web-view test waits for one page or event before it reports the step as failed.
inline constexpr int ViewWaitMs = 30000;

// Runs the event loop until the condition holds; false when timeoutMs passed first. The loop sleeps between events.
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = ViewWaitMs)
{
    return RunEventsUntil(condition, timeoutMs);
}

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

// Runs load, then waits for the view's next loaded page and until the view no longer covers it.
inline bool LoadAndWait(TFrameResourceView *view, const std::function<void()> &load)
{
    QSignalSpy loaded(view, &TFrameResourceView::PageLoaded);
    load();
    return loaded.wait(ViewWaitMs) && WaitUntil([view] { return !view->IsCovered(); });
}

// As LoadAndWait, and then until nothing builds or loads any more: an empty page may come first (a tab switch
// clears the view before the real page is built).
inline bool LoadAndWaitUntilIdle(TFrameResourceView *view, const std::function<void()> &load)
{
    QSignalSpy loaded(view, &TFrameResourceView::PageLoaded);
    load();
    return loaded.wait(ViewWaitMs) && WaitUntil([view] {
               return !view->IsCovered() && !view->IsLoading() && view->DocumentLoadPendingCount() == 0 &&
                      TFrameResourceView::RunningBuildCount() == 0;
           });
}

// Where a click on the first element the selector finds lands in the view's widget, after scrolling the element
// into view; (-1, -1) when the page has no such element.
inline QPoint ElementPoint(TFrameResourceView *view, const QString &selector)
{
    const QVariantList rect =
        RunScript(view,
                  QStringLiteral("(function(){var e=document.querySelector(%1);e.scrollIntoView({block:'center'});"
                                 "var r=e.getBoundingClientRect();return [r.left+Math.min(r.width/2,8),"
                                 "r.top+r.height/2];})()")
                      .arg(QLatin1Char('\'') + selector + QLatin1Char('\'')))
            .toList();
    if (rect.size() != 2)
        return QPoint(-1, -1);
    const double zoom = view->BrowserFrame()->Page()->zoomFactor();
    return QPoint(qRound(rect[0].toDouble() * zoom), qRound(rect[1].toDouble() * zoom));
}

// Where a click on the first element the selector finds lands in the view's widget, as the page lies now (nothing is
// scrolled: a page that is still correcting its own scroll position would move the element again before the click);
// (-1, -1) when the page has no such element or its point lies outside the view.
inline QPoint ElementPointInPlace(TFrameResourceView *view, const QString &selector)
{
    const QVariantList rect =
        RunScript(view, QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return [];"
                                       "var r=e.getBoundingClientRect();var x=r.left+Math.min(r.width/2,8),"
                                       "y=r.top+Math.min(r.height/2,8);if(x<0||y<0||x>=innerWidth||y>=innerHeight)"
                                       "return [];return [x,y];})()")
                            .arg(QLatin1Char('\'') + selector + QLatin1Char('\'')))
            .toList();
    if (rect.size() != 2)
        return QPoint(-1, -1);
    const double zoom = view->BrowserFrame()->Page()->zoomFactor();
    return QPoint(qRound(rect[0].toDouble() * zoom), qRound(rect[1].toDouble() * zoom));
}

// Whether a click also sets the last mouse position, as the main window does for every real mouse move. Hover
// hints and word checks act only on a recorded position.
enum class TClickMouse { Recorded, Unrecorded };

// Clicks the first element the selector finds, as the mouse would; a missing element fails the running test.
inline void ClickElement(TFrameResourceView *view, const QString &selector, Qt::KeyboardModifiers modifiers = {},
                         TClickMouse mouse = TClickMouse::Recorded)
{
    const QPoint point = ElementPoint(view, selector);
    QVERIFY2(point.x() >= 0, qPrintable(selector));
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    QVERIFY(target);
    if (mouse == TClickMouse::Recorded)
        LastMouseScreenPos = target->mapToGlobal(point);
    QTest::mouseClick(target, Qt::LeftButton, modifiers, point);
}

// Moves the mouse to point in target and waits until target has the move; false when it never came. QTest moves the
// real pointer, and on a real display its event comes back later: a move that the next one overtakes is merged into
// it, and a move to where the last event left the pointer is dropped as no move at all. So a hover test that steps off
// a link and back onto the point where the pointer already was would never reach the page without this wait.
inline bool MoveMouseAndWait(QWidget *target, const QPoint &point)
{
    class TMoveWatch : public QObject
    {
    public:
        explicit TMoveWatch(const QPoint &global) : FGlobal(global) {}
        bool Arrived = false;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove &&
                static_cast<QMouseEvent *>(event)->globalPosition().toPoint() == FGlobal)
                Arrived = true;
            return QObject::eventFilter(watched, event);
        }

    private:
        QPoint FGlobal;
    };
    const QPoint global = target->mapToGlobal(point);
    // A pointer that already stands there does not move and sends nothing: one pixel aside first.
    if (QCursor::pos() == global && !MoveMouseAndWait(target, point + QPoint(1, 0)))
        return false;
    TMoveWatch watch(global);
    target->installEventFilter(&watch);
    QTest::mouseMove(target, point);
    const bool arrived = WaitUntil([&watch] { return watch.Arrived; });
    target->removeEventFilter(&watch);
    return arrived;
}

// Keeps the last mouse position in screen coordinates as the main window does for every mouse move (the view's
// hints, drags and study clicks read it). Install on the application for a test's life.
class TMouseTracker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
            LastMouseScreenPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

// The verses of one chapter, in order.
inline TVerseList ChapterVerses(const TLXBibleModule &bible, int book, int chapter)
{
    TVerseList verses;
    for (int verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        int32_t b = 0, c = 0, v = 0;
        bible.GetReference(verse, b, c, v);
        if (b == book && c == chapter)
            verses.push_back(static_cast<uint16_t>(verse));
        else if (b > book)
            break;
    }
    return verses;
}
