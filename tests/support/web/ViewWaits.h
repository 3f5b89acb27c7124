// Waiting on and driving a resource view in web-view tests: the event loop runs until a condition holds, page scripts
// run in the view's isolated world with their result handed back, and clicks land where the page puts an element.
// Header-only and included only by the web-view test programs, so the test support library stays free of widgets.
#pragma once

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/web/RunScript.h"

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

// How long a web-view test waits for one page or event before it reports the step as failed: a deadline for what
// never comes, not a speed limit, so it leaves room for a page of megabytes built and laid out while every core of the
// machine is busy with other work (more than a minute has been seen).
inline constexpr int ViewWaitMs = 120000;

// Runs the event loop until the condition holds; false when timeoutMs passed first. The loop sleeps between events.
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = ViewWaitMs)
{
    return RunEventsUntil(condition, timeoutMs);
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

// The text as a string literal of a page script.
inline QString ScriptString(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Whether ElementPoint may scroll the page to bring the element into the view.
enum class TElementScroll { IntoView, InPlace };

// Where a click on the first element the selector finds lands in the view's widget, once a click there reaches that
// element; (-1, -1) when it never did within ViewWaitMs. Waits until the element is in the page and laid out,
// scrolled into the view (IntoView: only when its point lies outside; InPlace: the page is never scrolled, a page
// still moving by itself is waited for), uncovered (the element or one inside it is the topmost at the point), with no
// animation running on it or above it, the page's viewport as large as the view's widget, and in the same place over
// two frames drawn one after the other: the frame after a scroll or a late layout is drawn before the click is sent.
inline QPoint ElementPoint(TFrameResourceView *view, const QString &selector,
                           TElementScroll scroll = TElementScroll::IntoView)
{
    // The answer: [x, y, frames drawn, topmost, viewport width, viewport height], or a string for why not yet. The
    // page counts its frames from the first look on (one request at a time, so a settled page stays idle).
    static const QString script = QStringLiteral(
        "(function(sel,scroll){var e=document.querySelector(sel);if(!e)return 'no element';"
        "var f=window.lxTestFrames||(window.lxTestFrames={count:0,asked:false});"
        "if(!f.asked){f.asked=true;requestAnimationFrame(function(){f.count++;f.asked=false;});}"
        "var r=[].find.call(e.getClientRects(),function(b){return b.width>0&&b.height>0;});"
        "if(!r)return 'not laid out';var x=r.left+Math.min(r.width/2,8),y=r.top+Math.min(r.height/2,8);"
        "if(x<0||y<0||x>=innerWidth||y>=innerHeight){if(!scroll)return 'outside the view';"
        "e.scrollIntoView({block:'center',inline:'nearest'});return 'scrolled';}"
        "for(var n=e;n;n=n.parentElement){if(n.getAnimations().some(function(a){return a.playState==='running';}))"
        "return 'animated';}"
        "var t=document.elementFromPoint(x,y);"
        "return [x,y,f.count,!!t&&(t===e||e.contains(t)),innerWidth,innerHeight];})(%1,%2)");
    const QString code = script.arg(
        ScriptString(selector), scroll == TElementScroll::IntoView ? QStringLiteral("true") : QStringLiteral("false"));
    QPointF first(-1, -1);
    int firstFrame = 0;
    QPointF point(-1, -1);
    const bool settled = WaitUntil([&] {
        QWidget *target = view->BrowserFrame() ? view->BrowserFrame()->Browser()->focusProxy() : nullptr;
        if (!target || view->IsCovered())
            return false;
        const QVariantList look = RunScript(view, code).toList();
        const double zoom = view->BrowserFrame()->Page()->zoomFactor();
        // The page's viewport counts whole CSS pixels.
        const bool fits = look.size() == 6 && qAbs(look[4].toDouble() * zoom - target->width()) <= zoom + 0.5 &&
                          qAbs(look[5].toDouble() * zoom - target->height()) <= zoom + 0.5;
        if (!fits || !look[3].toBool()) {
            first = QPointF(-1, -1);
            return false;
        }
        point = QPointF(look[0].toDouble() * zoom, look[1].toDouble() * zoom);
        const int frame = look[2].toInt();
        if (point != first) {
            first = point;
            firstFrame = frame;
            return false;
        }
        return frame >= firstFrame + 2;
    });
    return settled ? point.toPoint() : QPoint(-1, -1);
}

// As ElementPoint, without scrolling the page: (-1, -1) also when the element lies outside the view.
inline QPoint ElementPointInPlace(TFrameResourceView *view, const QString &selector)
{
    return ElementPoint(view, selector, TElementScroll::InPlace);
}

// Whether a click also sets the last mouse position, as the main window does for every real mouse move. Hover
// hints and word checks act only on a recorded position.
enum class TClickMouse { Recorded, Unrecorded };

// Clicks the first element the selector finds, as the mouse would, once a click there reaches it (ElementPoint), and
// returns once the page has the press: the test fails when the element never settles or the press lands elsewhere.
// A click that replaces the page counts as arrived.
inline void ClickElement(TFrameResourceView *view, const QString &selector, Qt::KeyboardModifiers modifiers = {},
                         TClickMouse mouse = TClickMouse::Recorded)
{
    const QPoint point = ElementPoint(view, selector);
    QVERIFY2(point.x() >= 0, qPrintable(QStringLiteral("no element to click at ") + selector));
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    // The page notes the target of the next press; a page without the note is one the click replaced.
    RunScript(view, QStringLiteral("(function(sel){var note=window.lxTestPress={seen:false,inside:false,on:''};"
                                   "window.addEventListener('mousedown',function(ev){var e=document.querySelector(sel);"
                                   "note.seen=true;note.inside=!!e&&e.contains(ev.target);"
                                   "note.on=ev.target.outerHTML.substring(0,200);},{capture:true,once:true});})(%1)")
                        .arg(ScriptString(selector)));
    if (mouse == TClickMouse::Recorded)
        LastMouseScreenPos = target->mapToGlobal(point);
    QTest::mouseClick(target, Qt::LeftButton, modifiers, point);
    QVariantMap note;
    QVERIFY2(WaitUntil([&] {
                 const QVariant answer = RunScript(view, QStringLiteral("window.lxTestPress"));
                 note = answer.toMap();
                 return !answer.isValid() || answer.isNull() || note.value(QStringLiteral("seen")).toBool();
             }),
             qPrintable(QStringLiteral("the page never had the press on ") + selector));
    QVERIFY2(
        note.isEmpty() || note.value(QStringLiteral("inside")).toBool(),
        qPrintable(selector + QStringLiteral(": the press landed on ") + note.value(QStringLiteral("on")).toString()));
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
