// A page of the same kind and head as the one shown takes its place in the same document: the result is the page a
// fresh load gives, with nothing left of the page before (find hit, selection, scroll position).
#include "tests/render/view/input/ViewInputTest.h"

#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "settings/LXColorProfile.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The document's head and body as markup, and where it is scrolled to.
struct TPageShot
{
    QString Head;
    QString Body;
    int ScrollY = -1;
};

TPageShot ShootPage(TFrameResourceView *view)
{
    TPageShot shot;
    shot.Head = RunScript(view, QStringLiteral("document.head.outerHTML")).toString();
    shot.Body = RunScript(view, QStringLiteral("document.body.outerHTML")).toString();
    shot.ScrollY = RunScript(view, QStringLiteral("window.scrollY")).toInt();
    return shot;
}

// The whole page selected, as the view copies it.
QString SelectAllText(TFrameResourceView *view)
{
    bool selected = false;
    view->SelectAll([&selected] { selected = true; });
    if (!WaitUntil([&selected] { return selected; }))
        return QStringLiteral("(nothing selected)");
    return view->SelText();
}

} // namespace

void TViewInputTest::NextChapterLeavesNothingOfTheLastOne()
{
    // John 4 as a fresh view shows it.
    NewView();
    LoadChapter(43, 4);
    QVERIFY(!FView->BrowserFrame()->BodyReplaced());
    const TPageShot fresh = ShootPage(FView);
    const QString freshCopy = SelectAllText(FView);

    // John 3 with a find hit, a selection and scrolled down; then John 4.
    NewView();
    LoadChapter(43, 3);
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QVERIFY(FView->FindFirst(QStringLiteral("EVERLASTING")));
    QVERIFY(marked.wait(ViewWaitMs));
    QVERIFY(!SelectAllText(FView).isEmpty());
    QVERIFY(FView->SelectionExists());
    FView->SetTopVerse(FVerses[20], false);
    QVERIFY(WaitUntil([this] { return FView->TopVerse() == int(FVerses[20]); }));
    const uint64_t before = FView->BrowserFrame()->Generation();

    LoadChapter(43, 4);
    QVERIFY(FView->BrowserFrame()->BodyReplaced());
    QVERIFY(FView->BrowserFrame()->Generation() != before);
    QVERIFY(!FView->SelectionExists());
    QVERIFY(RunScript(FView, QStringLiteral("window.getSelection().isCollapsed")).toBool());
    QCOMPARE(FView->TopVerse(), int(FVerses.front()));
    const TPageShot swapped = ShootPage(FView);
    QCOMPARE(swapped.ScrollY, 0);
    QCOMPARE(swapped.Body, fresh.Body);
    QCOMPARE(swapped.Head, fresh.Head);
    QCOMPARE(SelectAllText(FView), freshCopy);
}

void TViewInputTest::OtherHeadLoadsANewDocument_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the next chapter") << QString() << true;
    QTest::newRow("another font size") << QStringLiteral("font") << false;
    QTest::newRow("other colours") << QStringLiteral("colors") << false;
    QTest::newRow("an entry page") << QStringLiteral("entry") << false;
}

void TViewInputTest::OtherHeadLoadsANewDocument()
{
    QFETCH(QString, change);
    QFETCH(bool, replaced);
    NewView();
    LoadChapter(43, 3);
    TPropertiesBibleView props = FView->BibleViewProperties();
    if (change == QLatin1String("font"))
        props.Font.Size += 2;
    else if (change == QLatin1String("colors"))
        props.Colors.BackgroundColor = props.Colors.TextColor;
    FView->SetViewProperties(props);
    QSignalSpy started(FView->BrowserFrame()->Page(), &QWebEnginePage::loadStarted);
    if (change == QLatin1String("entry")) {
        QVERIFY(LoadAndWait(FView, [this] { FView->LoadGenericText(QStringLiteral("<p>entry</p>")); }));
    } else {
        LoadChapter(43, 4);
    }
    QCOMPARE(FView->BrowserFrame()->BodyReplaced(), replaced);
    QCOMPARE(started.isEmpty(), replaced);
    if (change != QLatin1String("entry"))
        QCOMPARE(FView->TopVerse(), int(ChapterVerses(*FKJV, 43, 4).front()));
}
