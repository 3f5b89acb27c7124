// The resource view's guards in a real browser: a cancelled build never comes back, the content policy stays the
// head's first element whatever comments module text opens with, a page that keeps killing its browser ends on an
// error page, retired browsers go on a timer, link hints show module text as text, and exceptions in the browser's
// own calls into the view are reported instead of ending the program.
#include "tests/render/view/web/ResourceViewTest.h"

#include "engine/bible/LX5BibleFormat.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "library/LXResourceFormat.h"
#include "platform/Exception.h"
#include "render/view/LXPageBuildTask.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/ovExceptionGuard.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

namespace {

// Records what reaches the application's exception guard while it lives.
class TGuardReports
{
public:
    TGuardReports()
    {
        FPrevious = SetExceptionHandler([this](const char *where, const std::exception *error) {
            Places << QString::fromLatin1(where);
            Messages << ExceptionMessageText(error);
        });
    }
    ~TGuardReports() { SetExceptionHandler(FPrevious); }
    TGuardReports(const TGuardReports &) = delete;
    TGuardReports &operator=(const TGuardReports &) = delete;

    QStringList Places;
    QStringList Messages;

private:
    TovExceptionHandler FPrevious;
};

bool KillRenderProcess(TFrameResourceView *view)
{
    const qint64 pid = view->BrowserFrame()->Page()->renderProcessPid();
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

// A book whose first entry's compressed text is damaged: the book opens, reading that entry fails.
QByteArray BookWithUnreadableFirstEntry()
{
    TLibraryFixture fixture;
    fixture.ShortTitle = QStringLiteral("BROKEN");
    fixture.Entries = {FixtureEntry(QStringLiteral("Aaron"), {QStringLiteral("The first priest of Israel.")}),
                       FixtureEntry(QStringLiteral("Abel"), {QStringLiteral("A shepherd.")})};
    QByteArray image = BuildLibraryFixture(fixture);
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    const TLXResourceInfo header = TLXResourceInfo::Read(bytes);
    const TCompressedStringData first =
        TCompressedStringData::Read(bytes + header.Offset(LXResourceHeader::OffsetEntryDataArray));
    image.replace(static_cast<qsizetype>(first.Offset), 4, QByteArray(4, '\xFF'));
    return image;
}

} // namespace

// --- a cancelled build

void TResourceViewTest::CancelledBuildNeverComesBack_data()
{
    QTest::addColumn<int>("next");
    QTest::newRow("ready HTML") << 0;
    QTest::newRow("empty page") << 1;
    QTest::newRow("deferred verse list") << 2;
}

void TResourceViewTest::CancelledBuildNeverComesBack()
{
    QFETCH(int, next);
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] { view->LoadGenericText(QStringLiteral("<p id=\"first\">first</p>")); }));
    // A build that ends before the cancel below: its page already waits for the main thread when the cancel comes.
    view->StartPageBuild([](const std::atomic<int64_t> *) {
        TLXBuiltPage page;
        page.Valid = true;
        page.Source = QStringLiteral("<p id=\"outdated\">outdated</p>");
        return page;
    });
    TFrameResourceView::WaitForBuilds();
    QCOMPARE(view->DocumentLoadPendingCount(), int64_t(1));
    const int64_t loadsBefore = LoadedDocumentCount.load();
    QSignalSpy loaded(view, &TFrameResourceView::PageLoaded);
    if (next == 0)
        view->LoadGenericText(QStringLiteral("<p id=\"current\">current</p>"));
    else if (next == 1)
        view->ClearViewer();
    else
        view->LoadVerses({1, 2, 3}, {}, true, TLXSearchKeysData(), true);
    QVERIFY(WaitUntil([view] { return view->DocumentLoadPendingCount() == 0; }));
    QCOMPARE(LoadedDocumentCount.load() - loadsBefore, int64_t(next == 2 ? 0 : 1));
    if (next == 2) {
        QVERIFY(!view->IsLoaded());
        return;
    }
    QVERIFY(loaded.wait(ViewWaitMs));
    QVERIFY(!RunScript(view, QStringLiteral("!!document.getElementById('outdated')")).toBool());
    QCOMPARE(RunScript(view, QStringLiteral("!!document.getElementById('current')")).toBool(), next == 0);
}

// --- the content policy

void TResourceViewTest::PolicyIsTheFirstChildOfHead_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("entry");
    const QString body = QStringLiteral("<p id=\"text\">text</p><!-- later --><head></head><p>more</p>");
    // Browsers end a comment at "<!-->", "<!--->" and "--!>": module text behind them is content.
    QTest::newRow("empty comment, entry") << QStringLiteral("<!-->") + body << true;
    QTest::newRow("dash comment, entry") << QStringLiteral("<!--->") + body << true;
    QTest::newRow("bang-closed comment, entry") << QStringLiteral("<!-- a --!>") + body << true;
    QTest::newRow("empty comment, ready HTML") << QStringLiteral("<!-->") + body << false;
    QTest::newRow("entry with a head of its own")
        << QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=lectrix:x\"></head><body>"
                          "<p id=\"text\">text</p></body></html>")
        << true;
}

void TResourceViewTest::PolicyIsTheFirstChildOfHead()
{
    QFETCH(QString, html);
    QFETCH(bool, entry);
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [&] {
        if (entry)
            view->LoadResourceText(html, QStringLiteral("Entry"), {}, 0, 0, QString(), nullptr);
        else
            view->LoadGenericText(html);
    }));
    QCOMPARE(RunScript(view, QStringLiteral("document.head.firstElementChild.getAttribute('http-equiv')")).toString(),
             QStringLiteral("Content-Security-Policy"));
    QCOMPARE(RunScript(view, QStringLiteral("document.querySelectorAll('meta[http-equiv=Content-Security-Policy]')"
                                            ".length"))
                 .toInt(),
             1);
    QCOMPARE(RunScript(view, QStringLiteral("document.getElementById('text').textContent")).toString(),
             QStringLiteral("text"));
}

// --- browsers

void TResourceViewTest::RenderProcessDyingTwiceGivesAnErrorPage()
{
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] { view->LoadGenericText(QStringLiteral("<p id=\"fatal\">fatal page</p>")); }));
    QSignalSpy loaded(view, &TFrameResourceView::PageLoaded);
    // The first death: the page gets a new browser.
    QVERIFY(KillRenderProcess(view));
    QVERIFY(loaded.wait(ViewWaitMs));
    QVERIFY(RunScript(view, QStringLiteral("!!document.getElementById('fatal')")).toBool());
    // The second death on the same page: a plain error page in its place.
    QVERIFY(KillRenderProcess(view));
    QVERIFY(loaded.wait(ViewWaitMs));
    QVERIFY(!RunScript(view, QStringLiteral("!!document.getElementById('fatal')")).toBool());
    QVERIFY(RunScript(view, QStringLiteral("document.body.textContent"))
                .toString()
                .contains(QStringLiteral("This page cannot be shown")));
    QCOMPARE(view->ResourceTextType(), rttGeneric);
    // A new page gets its own new try.
    QVERIFY(LoadAndWait(view, [view] { view->LoadGenericText(QStringLiteral("<p id=\"next\">next page</p>")); }));
    QVERIFY(KillRenderProcess(view));
    QVERIFY(loaded.wait(ViewWaitMs));
    QVERIFY(RunScript(view, QStringLiteral("!!document.getElementById('next')")).toBool());
}

void TResourceViewTest::RetiredBrowsersAreFreedWithoutALoadedPage()
{
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] { view->LoadGenericText(QStringLiteral("<p>page</p>")); }));
    TFrameEmbeddedWB *first = view->BrowserFrame();
    QVERIFY(KillRenderProcess(view));
    QVERIFY(WaitUntil([view, first] { return view->BrowserFrame() != first; }));
    QCOMPARE(view->ExpiredBrowserFrameCount(), 1);
    // No page loads any more: the owner waits with a deferred list.
    view->LoadVerses({1, 2, 3}, {}, true, TLXSearchKeysData(), true);
    QVERIFY(WaitUntil([view] { return view->ExpiredBrowserFrameCount() == 0; }));
    QVERIFY(!view->IsLoaded());
}

// --- link hints

void TResourceViewTest::ExternalLinkHintsShowTheLinkAsText_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("hint");
    QTest::newRow("web") << QStringLiteral("http://example.com/a%20b<i>x</i>")
                         << QStringLiteral("http://example.com/a&nbsp;b&lt;i&gt;x&lt;/i&gt;<br>Click to open in web "
                                           "browser.");
    QTest::newRow("mail") << QStringLiteral("mailto:a@example.com?subject=<b>hi</b>")
                          << QStringLiteral("mailto:a@example.com?subject=&lt;b&gt;hi&lt;/b&gt;<br>Click to open email "
                                            "client.");
    QTest::newRow("file") << QStringLiteral("file:///tmp/a%20b/<img src=x>.txt")
                          << QStringLiteral("file:///tmp/a&nbsp;b/&lt;img src=x&gt;.txt<br>Click to open file.");
}

void TResourceViewTest::ExternalLinkHintsShowTheLinkAsText()
{
    QFETCH(QString, href);
    QFETCH(QString, hint);
    TFrameResourceView *view = NewView();
    const QString html = QStringLiteral("<p style=\"margin-top:40px\"><a id=\"link\" href=\"%1\">the link</a></p>")
                             .arg(href.toHtmlEscaped());
    QVERIFY(LoadAndWait(view, [view, &html] { view->LoadGenericText(html); }));
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    const QPoint point = ElementPoint(view, QStringLiteral("#link"));
    // Off the link first, and onto it only once the page has that move: the row before left the pointer on its own
    // link at this very point.
    QVERIFY(MoveMouseAndWait(target, QPoint(point.x(), 5)));
    LastMouseScreenPos = target->mapToGlobal(point);
    QVERIFY(MoveMouseAndWait(target, point));
    QVERIFY(WaitUntil([&] { return !view->toolTip().isEmpty(); }));
    QCOMPARE(view->toolTip(), hint);
}

void TResourceViewTest::LinkHintOfAnUnreadableTargetIsEmpty()
{
    TTestFolder folder;
    const QString file = folder.write(QStringLiteral("broken.lx5book"), BookWithUnreadableFirstEntry());
    TLXDictionaryModule book(file, false);
    BookModules.push_back(&book);
    TGuardReports reports;
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] {
        view->LoadGenericText(QStringLiteral("<p style=\"margin-top:40px\"><a id=\"bad\" href=\"lectrix://book+BROKEN/"
                                             "Aaron\">Aaron</a> <a id=\"good\" href=\"lectrix://book+BROKEN/Abel\">"
                                             "Abel</a></p>"));
    }));
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    // First the readable entry, so that a hint is known to show; then the unreadable one takes it away.
    for (const QString &id : {QStringLiteral("#good"), QStringLiteral("#bad")}) {
        const QPoint point = ElementPoint(view, id);
        LastMouseScreenPos = target->mapToGlobal(point);
        FMain->Log.Clear();
        QVERIFY(MoveMouseAndWait(target, point));
        QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("SetStatusText")) > 0; }));
        if (id == QStringLiteral("#good"))
            QVERIFY(view->toolTip().contains(QStringLiteral("A shepherd.")));
    }
    QCOMPARE(view->toolTip(), QString());
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetStatusText")).value(0),
             QStringLiteral("lectrix://book+BROKEN/Aaron"));
    QCOMPARE(reports.Places, QStringList());
    BookModules.clear();
}

// --- exceptions in the browser's calls into the view

void TResourceViewTest::BridgeCallThatThrowsIsReported()
{
    TGuardReports reports;
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] {
        view->LoadGenericText(QStringLiteral("<p><a id=\"link\" href=\"lectrix://bible/John3.16\">John 3:16</a></p>"));
    }));
    view->OnCustomLinkClick = [](QObject *, bool, const QString &, const TLXLinkElement &, bool &) {
        throw Exception(QStringLiteral("The link handler failed."));
    };
    ClickElement(view, QStringLiteral("#link"));
    QVERIFY(WaitUntil([&reports] { return !reports.Places.isEmpty(); }));
    QCOMPARE(reports.Places, QStringList{QStringLiteral("TLXWebBridge::link")});
    QCOMPARE(reports.Messages, QStringList{QStringLiteral("The link handler failed.")});
    // The view goes on: the next click reaches the main window.
    view->OnCustomLinkClick = nullptr;
    ClickElement(view, QStringLiteral("#link"));
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("LoadResourceLink")) == 1; }));
}

void TResourceViewTest::ScriptCallbackThatThrowsIsReported()
{
    TGuardReports reports;
    TFrameResourceView *view = NewView();
    QVERIFY(LoadAndWait(view, [view] { view->LoadGenericText(QStringLiteral("<p id=\"p\">page</p>")); }));
    view->BrowserFrame()->RunJavaScript(
        QStringLiteral("document.getElementById('p').textContent"),
        [](const QVariant &result) { throw Exception(QStringLiteral("Result was ") + result.toString()); });
    QVERIFY(WaitUntil([&reports] { return !reports.Places.isEmpty(); }));
    QCOMPARE(reports.Places, QStringList{QStringLiteral("TFrameEmbeddedWB::RunJavaScript")});
    QCOMPARE(reports.Messages, QStringList{QStringLiteral("Result was page")});
    QCOMPARE(RunScript(view, QStringLiteral("document.getElementById('p').textContent")).toString(),
             QStringLiteral("page"));
}
