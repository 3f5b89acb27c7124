// The fixture of the view's input tests, and the selection and copy cases: drags with and without Shift, verse numbers
// taken whole, the margin left out, the colours without focus, the scroll of a drag below the view, and copies as
// HTML and text, with hit markup, appended and of the whole page.
#include "tests/render/view/input/ViewInputTest.h"

#include "contracts/ShellGlobals.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxForm_ResourceLink.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/support/DefaultLibrary.h"
#include "uikit/ovSafeClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

// --- fixture

void TViewInputTest::initTestCase()
{
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    FMain = std::make_unique<TFakeMain>();
    QVERIFY2(QFile::exists(DefaultKJVFile()), "the default library was not built");
    FKJV = new TLXBibleModule(DefaultKJVFile());
    ReferenceBible = FKJV;
    BibleModules.push_back(FKJV);
    const QDir library = QFileInfo(DefaultKJVFile()).dir();
    FMHCC = new TLXCommentaryModule(library.filePath(QStringLiteral("MHCC.lx8cmty")), false);
    FNave = new TLXDictionaryModule(library.filePath(QStringLiteral("Nave.lx8book")), false);
    CommentaryModules.push_back(FMHCC);
    BookModules.push_back(FNave);
    FHighlighter = std::make_unique<TBibleHighlighter>(QStringLiteral("Default Highlighter"));
    qApp->installEventFilter(&FTracker);
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(900, 860);
    auto *layout = new QVBoxLayout(FWindow.get());
    FOtherFocus = new QLineEdit(FWindow.get());
    layout->addWidget(FOtherFocus);
    FBelow = new QWidget(FWindow.get());
    FBelow->setFixedHeight(260);
    layout->addWidget(FBelow);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    DlgResourceLink2 = new TDlgResourceLink2(nullptr);
}

void TViewInputTest::cleanupTestCase()
{
    delete DlgResourceLink2;
    DlgResourceLink2 = nullptr;
    FWindow.reset();
    TFrameResourceView::KillBrowsersForever();
    qApp->removeEventFilter(&FTracker);
    BibleModules.clear();
    CommentaryModules.clear();
    BookModules.clear();
    ReferenceBible = nullptr;
    delete FNave;
    delete FMHCC;
    delete FKJV;
    FHighlighter.reset();
    FMain.reset();
}

void TViewInputTest::init()
{
    FMain->Log.Clear();
    FMain->CustomShortcutAnswer = false;
    VerseWidgetSync = false;
    VerseWidgetCopy = false;
    VerseWidgetTVG = false;
    VerseWidgetRelated = false;
    FMHCC->Link = false;
    FNave->Link = false;
    QGuiApplication::clipboard()->clear();
}

void TViewInputTest::cleanup()
{
    // No key stays held for the next case.
    if (FView && FView->BrowserFrame())
        QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::NoModifier, QPoint(5, 5));
    delete FView;
    TFrameResourceView::WaitForBuilds();
    QCoreApplication::processEvents();
    GlobalBibleHighlighter = nullptr;
}

TFrameResourceView *TViewInputTest::NewView()
{
    delete FView;
    FView = new TFrameResourceView(FWindow.get());
    static_cast<QVBoxLayout *>(FWindow->layout())->insertWidget(0, FView, 1);
    TPropertiesBibleView props;
    props.Colors = DefaultColors;
    props.Font.FontName = QStringLiteral("DejaVu Sans");
    props.Font.Size = 12;
    FView->SetViewProperties(props);
    FView->Bible = FKJV;
    FView->show();
    return FView;
}

void TViewInputTest::LoadChapter(int book, int chapter, bool asVerseList)
{
    FVerses = ChapterVerses(*FKJV, book, chapter);
    QVERIFY(LoadAndWait(FView, [this, asVerseList] { FView->LoadVerses(FVerses, asVerseList); }));
}

QWidget *TViewInputTest::Target() const
{
    return FView->BrowserFrame()->Browser()->focusProxy();
}

namespace {

// The point the script gives, once it stays the same: blocks of a long page are laid out only when they come into
// view, which moves what lies below them for a frame or two after a scroll.
QPoint SettledPoint(TFrameResourceView *view, const QString &script)
{
    QVariantList last;
    int same = 0;
    WaitUntil([&] {
        const QVariantList point = RunScript(view, script).toList();
        same = point.size() == 2 && point == last ? same + 1 : 0;
        last = point;
        return same >= 3 || point.size() != 2;
    });
    if (last.size() != 2)
        return QPoint(-1, -1);
    const double zoom = view->BrowserFrame()->Page()->zoomFactor();
    return QPoint(qRound(last[0].toDouble() * zoom), qRound(last[1].toDouble() * zoom));
}

} // namespace

QPoint TViewInputTest::TextPoint(const QString &selector, const QString &text, int offset, bool scroll)
{
    // The text is looked for in the element's whole text, so that it may run across word spans; the result is the
    // text node and the position in it of the character at offset.
    const QString find =
        QStringLiteral("(function(sel, text, offset){var root=document.querySelector(sel);if(!root)return null;"
                       "var w=document.createTreeWalker(root,NodeFilter.SHOW_TEXT);var nodes=[],all='';"
                       "for(var n=w.nextNode();n;n=w.nextNode()){nodes.push([n,all.length]);all+=n.data;}"
                       "var i=all.indexOf(text);if(i<0)return null;var at=i+offset;"
                       "for(var k=0;k<nodes.length;k++){var s=nodes[k][1];"
                       "if(at>=s&&at<s+nodes[k][0].data.length)return [nodes[k][0],at-s];}return null;})(%1,%2,%3)")
            .arg(QLatin1Char('\'') + selector + QLatin1Char('\''), QLatin1Char('\'') + text + QLatin1Char('\''))
            .arg(offset);
    if (scroll)
        RunScript(FView,
                  QStringLiteral("(function(){var f=%1;if(f)f[0].parentElement.scrollIntoView({block:'center'});})()")
                      .arg(find));
    // A quarter into the character: the caret lands before it.
    return SettledPoint(
        FView, QStringLiteral("(function(){var f=%1;if(!f)return null;var r=document.createRange();"
                              "r.setStart(f[0],f[1]);r.setEnd(f[0],f[1]+1);"
                              "var b=r.getBoundingClientRect();return [b.left+b.width/4,b.top+b.height/2];})()")
                   .arg(find));
}

QPoint TViewInputTest::ElementCentre(const QString &selector)
{
    RunScript(FView, QStringLiteral(
                         "(function(){var e=document.querySelector('%1');if(e)e.scrollIntoView({block:'center'});})()")
                         .arg(selector));
    return SettledPoint(
        FView, QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return null;"
                              "var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                   .arg(selector));
}

void TViewInputTest::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = Target();
    QSignalSpy settled(FView.data(), &TFrameResourceView::SelectionChanged);
    QTest::mousePress(target, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, modifiers, from + (to - from) * step / 4);
    // The view extends the selection at its idle pass: the release waits until it reached the last point.
    const double zoom = FView->BrowserFrame()->Page()->zoomFactor();
    const QPoint page(to.x() * 100 / qRound(zoom * 100), to.y() * 100 / qRound(zoom * 100));
    const bool reached = WaitUntil([&] {
        const QVariantList last = RunScript(FView, QStringLiteral("window.lxView.lastExtend || null")).toList();
        return last.size() == 2 && last[0].toInt() == page.x() && last[1].toInt() == page.y();
    });
    QVERIFY(reached);
    // The selection settles once after the last point: while the release waited above, or after it.
    const qsizetype settledBefore = settled.count();
    QTest::mouseRelease(target, Qt::LeftButton, modifiers, to);
    QVERIFY(settled.wait(ViewWaitMs) || settledBefore > 0);
}

QString TViewInputTest::SelectionText()
{
    return FView->SelText().simplified();
}

bool TViewInputTest::WaitForClipboard(const std::function<void()> &action)
{
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    action();
    return changed.count() > 0 || changed.wait(ViewWaitMs);
}

bool TViewInputTest::WaitForSelection(const std::function<bool()> &condition)
{
    QSignalSpy changed(FView.data(), &TFrameResourceView::SelectionChanged);
    while (!condition()) {
        if (!changed.wait(ViewWaitMs))
            return condition();
    }
    return true;
}

namespace {

QString Clipboard(const QString &format = QStringLiteral("text/plain"))
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return QString();
    return format == QLatin1String("text/html") ? data->html() : data->text();
}

QString RowText(TFrameResourceView *view, int verse)
{
    return RunScript(view,
                     QStringLiteral("document.querySelector('#Zlxbidvctnr%1 td:nth-child(2)').textContent").arg(verse))
        .toString()
        .simplified();
}

QString LabelText(TFrameResourceView *view, int verse)
{
    return RunScript(view, QStringLiteral("document.getElementById('Xlxbidvt%1').textContent").arg(verse))
        .toString()
        .simplified();
}

} // namespace

// --- selection

void TViewInputTest::ShiftDragSelectsExactly()
{
    NewView();
    LoadChapter(43, 3);
    const int verse = FVerses[15];
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(verse);
    const QPoint from = TextPoint(row, QStringLiteral("loved"), 2);
    const QPoint to = TextPoint(row, QStringLiteral("world"), 2, false);
    Drag(from, to, Qt::ShiftModifier);
    QCOMPARE(SelectionText(), QStringLiteral("ved the wo"));
}

void TViewInputTest::ShiftDragEndStaysInsideAMarkedWord_data()
{
    // Without and with the word spans that every page of the running program has (they come with the user's
    // highlights), on a Bible page and on a verse list.
    QTest::addColumn<bool>("wordSpans");
    QTest::addColumn<bool>("asVerseList");
    for (const bool wordSpans : {false, true})
        for (const bool asVerseList : {false, true})
            QTest::addRow("%s%s", asVerseList ? "verse list" : "Bible page", wordSpans ? ", word spans" : "")
                << wordSpans << asVerseList;
}

// A Shift-drag that ends inside a word keeps that end while the word under the mouse becomes a study link (Ctrl goes
// down before the C of a copy) and when the link goes again with Ctrl.
void TViewInputTest::ShiftDragEndStaysInsideAMarkedWord()
{
    QFETCH(bool, wordSpans);
    QFETCH(bool, asVerseList);
    // cleanup() takes the highlighter away again, once no build can read it.
    GlobalBibleHighlighter = wordSpans ? FHighlighter.get() : nullptr;
    NewView();
    // The owner takes study clicks, as the program's panels do.
    FView->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    TPropertiesBibleView props = FView->BibleViewProperties();
    props.ShowUserHighlights = wordSpans;
    FView->SetViewProperties(props);
    LoadChapter(43, 3, asVerseList);
    QCOMPARE(RunScript(FView, QStringLiteral("!!document.querySelector('span[id^=lx_vw_]')")).toBool(), wordSpans);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[16]);
    const QPoint from = TextPoint(row, QStringLiteral("God sent"), 0);
    const QPoint to = TextPoint(row, QStringLiteral("world to condemn"), 2, false);
    Drag(from, to, Qt::ShiftModifier);
    const QString selected = QStringLiteral("God sent not his Son into the wo");
    QCOMPARE(SelectionText(), selected);
    const auto painted = [this] {
        return RunScript(FView, QStringLiteral("window.getSelection().toString()")).toString().simplified();
    };
    // The view's copy, as Ctrl+C runs it (a key event sent here would come back from the browser later, unhandled,
    // and give the program a Ctrl the test no longer holds).
    const auto copied = [this] {
        if (!WaitForClipboard([this] { FView->CopyToClipboard(); }))
            return QStringLiteral("(nothing copied)");
        return Clipboard().simplified();
    };
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::ControlModifier, to + QPoint(0, 1));
    QVERIFY(marked.count() > 0 || marked.wait(ViewWaitMs));
    const QString link = QStringLiteral("(document.querySelector('a.Hlxhoverclick')||{}).textContent||''");
    QCOMPARE(RunScript(FView, link).toString(), QStringLiteral("world"));
    QCOMPARE(painted(), selected);
    QCOMPARE(copied(), selected);
    // Ctrl released: the link goes, the selection stays as it was.
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::NoModifier, to);
    QVERIFY(WaitUntil([&] { return RunScript(FView, link).toString().isEmpty(); }));
    QCOMPARE(painted(), selected);
    QCOMPARE(copied(), selected);
}

void TViewInputTest::PlainDragSelectsWholeWords()
{
    NewView();
    LoadChapter(43, 3);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]);
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(row, QStringLiteral("loved"), 2);
        const QPoint to = TextPoint(row, QStringLiteral("world"), 2, false);
        Drag(from, to);
    }
    QVERIFY2(WaitUntil([this] { return SelectionText() == QStringLiteral("loved the world"); }),
             qPrintable(SelectionText()));
    // Backwards too (a press inside the selection would drag it out instead).
    FView->SelectNone();
    QVERIFY(
        WaitUntil([this] { return !RunScript(FView, QStringLiteral("window.lxView.selectionExists()")).toBool(); }));
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(row, QStringLiteral("world"), 2);
        const QPoint to = TextPoint(row, QStringLiteral("loved"), 2, false);
        Drag(from, to);
    }
    QVERIFY2(WaitUntil([this] { return SelectionText() == QStringLiteral("loved the world"); }),
             qPrintable(SelectionText()));
}

void TViewInputTest::QuickReleaseSelectsUpToTheReleasePoint()
{
    NewView();
    LoadChapter(43, 3);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]);
    // The start first: measuring it scrolls it into view.
    const QPoint from = TextPoint(row, QStringLiteral("loved"), 2);
    const QPoint to = TextPoint(row, QStringLiteral("world"), 2, false);
    // A flick: the release comes before the view has had a moment to extend the selection while the button was down.
    QWidget *target = Target();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, Qt::NoModifier, (from + to) / 2);
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, Qt::NoModifier, to);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY2(WaitForSelection([this] { return SelectionText() == QStringLiteral("loved the world"); }),
             qPrintable(SelectionText()));
}

void TViewInputTest::DragFromVerseNumberToVerseNumberTakesBoth()
{
    NewView();
    LoadChapter(43, 3);
    const int v16 = FVerses[15];
    const int v17 = FVerses[16];
    const QString label16 = LabelText(FView, v16);
    const QString label17 = LabelText(FView, v17);
    QVERIFY(!label16.isEmpty());
    // From inside the first number to inside the second.
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(QStringLiteral("#Xlxbidvt%1").arg(v16), label16.right(1), 0);
        const QPoint to = TextPoint(QStringLiteral("#Xlxbidvt%1").arg(v17), label17.left(1), 0, false);
        Drag(from, to);
    }
    const QString text = SelectionText();
    QVERIFY2(text.startsWith(label16 + QStringLiteral(" For God so loved")), qPrintable(text));
    QVERIFY2(text.endsWith(label17), qPrintable(text));
}

void TViewInputTest::MarginStaysUnpaintedAndOutOfTheCopy()
{
    NewView();
    FMHCC->Link = true;
    FView->CommentaryModules = {FMHCC};
    TPropertiesBibleView props = FView->BibleViewProperties();
    props.LinkCommentaries = true;
    FView->SetViewProperties(props);
    LoadChapter(43, 3);
    // The first verse with a commentary link in its margin, and the verse after it.
    const int linked = RunScript(FView, QStringLiteral("(function(){var a=document.querySelector('.LXCmtyLinks a');"
                                                       "for(var e=a;e;e=e.parentElement)if(e.id&&e.id.indexOf("
                                                       "'Zlxbidvctnr')==0)return parseInt(e.id.substring(11));"
                                                       "return -1;})()"))
                           .toInt();
    const auto at = std::find(FVerses.begin(), FVerses.end(), linked);
    QVERIFY(at != FVerses.end() && at + 1 != FVerses.end());
    const int first = *at;
    const int next = *(at + 1);
    const QString margin = QStringLiteral("#Zlxbidvctnr%1 .Elxtblvsmargin").arg(first);
    const QString link = RunScript(FView, QStringLiteral("document.querySelector('%1 a').textContent").arg(margin))
                             .toString()
                             .simplified();
    QVERIFY(!link.isEmpty());
    QCOMPARE(RunScript(FView, QStringLiteral("getComputedStyle(document.querySelector('%1')).userSelect").arg(margin))
                 .toString(),
             QStringLiteral("none"));
    const QString firstText = RowText(FView, first);
    const QString nextText = RowText(FView, next);
    const QString cell = QStringLiteral("#Zlxbidvctnr%1 td:nth-child(2)");
    {
        // From the start of the verse's text to inside the first word of the next one, across the margin.
        const QPoint from = TextPoint(cell.arg(first), firstText.left(3), 0);
        const QPoint to = TextPoint(cell.arg(next), nextText.left(3), 2, false);
        Drag(from, to);
    }
    // The range runs across the margin; the copy leaves it out.
    QVERIFY(RunScript(
                FView,
                QStringLiteral("window.lxView.customRange().intersectsNode(document.querySelector('%1'))").arg(margin))
                .toBool());
    const QString text = SelectionText();
    QVERIFY2(text.startsWith(firstText), qPrintable(text));
    QVERIFY2(text.endsWith(LabelText(FView, next) + u' ' + nextText.section(u' ', 0, 0)), qPrintable(text));
    QVERIFY2(!text.contains(link), qPrintable(text));
    FView->CommentaryModules.clear();
}

void TViewInputTest::SelectionTurnsGreyWithoutFocus()
{
    NewView();
    LoadChapter(43, 3);
    const auto selectionBackground = [this] {
        return RunScript(FView, QStringLiteral("getComputedStyle(document.body, '::selection').backgroundColor"))
            .toString();
    };
    FView->BrowserFrame()->Browser()->setFocus();
    QVERIFY(WaitUntil([&] { return selectionBackground() != QStringLiteral("rgb(128, 128, 128)"); }));
    FOtherFocus->setFocus();
    QVERIFY(WaitUntil([&] { return selectionBackground() == QStringLiteral("rgb(128, 128, 128)"); }));
    FView->BrowserFrame()->Browser()->setFocus();
    QVERIFY(WaitUntil([&] { return selectionBackground() != QStringLiteral("rgb(128, 128, 128)"); }));
}

// The border waits while a page loads in any view; once the last one is in, it follows the focus without any input.
void TViewInputTest::FocusBorderFollowsOnceOtherPagesAreIn()
{
    NewView();
    LoadChapter(43, 3);
    auto *border = FView->findChild<TLXFocusBorder *>();
    QVERIFY(border);
    FView->BrowserFrame()->Browser()->setFocus();
    QTRY_VERIFY(border->isVisible());

    auto other = std::make_unique<TFrameResourceView>(FWindow.get());
    static_cast<QVBoxLayout *>(FWindow->layout())->insertWidget(0, other.get(), 1);
    other->SetViewProperties(FView->BibleViewProperties());
    other->Bible = FKJV;
    other->show();
    const TVerseList genesis = ChapterVerses(*FKJV, 1, 1);
    QVERIFY(LoadAndWait(other.get(), [&] {
        other->LoadVerses(genesis, false);
        FOtherFocus->setFocus();
    }));
    QTRY_VERIFY(!border->isVisible());
}

void TViewInputTest::DragBelowTheViewScrolls_data()
{
    QTest::addColumn<int>("below");
    QTest::addColumn<int>("step");
    QTest::newRow("30 pixels below") << 30 << 30;
    QTest::newRow("200 pixels below") << 200 << 50;
}

void TViewInputTest::DragBelowTheViewScrolls()
{
    QFETCH(int, below);
    QFETCH(int, step);
    NewView();
    LoadChapter(19, 119);
    QWidget *target = Target();
    const QPoint from = TextPoint(QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[3]), QStringLiteral("keep"), 1, false);
    QVERIFY(from.y() > 0);
    QList<int> positions;
    connect(FView, &TFrameResourceView::PageStateChanged, this, [&] {
        if (positions.isEmpty() || positions.last() != FView->Position())
            positions << FView->Position();
    });
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    const QPoint outside(from.x(), target->height() + below);
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, {}, outside);
    QVERIFY(WaitUntil([&] { return positions.size() >= 5; }));
    QTest::mouseRelease(target, Qt::LeftButton, {}, outside);
    // One step per tick; a page too busy to report between two ticks shows two steps at once.
    int single = 0;
    for (int i = 1; i < positions.size(); ++i) {
        const int moved = positions[i] - positions[i - 1];
        QVERIFY2(moved > 0 && moved % step == 0, qPrintable(QString::number(moved)));
        single += moved == step ? 1 : 0;
    }
    QVERIFY(single >= 3);
    QVERIFY(WaitForSelection([this] { return FView->SelectionExists(); }));
}

// --- copying

void TViewInputTest::CopiesVersesAsHtmlAndText()
{
    NewView();
    LoadChapter(43, 3);
    const int v16 = FVerses[15];
    const int v17 = FVerses[16];
    const QString label16 = LabelText(FView, v16);
    const QString label17 = LabelText(FView, v17);
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(QStringLiteral("#Xlxbidvt%1").arg(v16), label16.left(1), 0);
        const QPoint to = TextPoint(QStringLiteral("#Zlxbidvctnr%1").arg(v17), QStringLiteral("saved."), 5, false);
        Drag(from, to);
    }
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(false, false, false, false); }));
    const QStringList lines = Clipboard().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].simplified(), label16 + u' ' + RowText(FView, v16));
    // The drag ended before the closing full stop.
    QCOMPARE(lines[1].simplified(), label17 + u' ' + RowText(FView, v17).chopped(1));
    const QString html = Clipboard(QStringLiteral("text/html"));
    QVERIFY2(html.contains(QStringLiteral("<BR>")), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("<td"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QStringLiteral("Flxtrversewidgets")));
    // Plain text only.
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(true, false, false, false); }));
    QVERIFY(Clipboard(QStringLiteral("text/html")).isEmpty());
    QCOMPARE(Clipboard().split(u'\n', Qt::SkipEmptyParts).size(), 2);
}

void TViewInputTest::CopyKeepsHitMarkupWhenAsked()
{
    NewView();
    FVerses = ChapterVerses(*FKJV, 43, 3);
    TLXSearchKeysData keys;
    TLXSearchKeyNode node;
    node.GrowSequence();
    node.MatchSequence.back().WordList = QStringList{QStringLiteral("loved")};
    node.MatchSequence.back().Sort();
    keys.SearchNodes.push_back(node);
    QVERIFY(LoadAndWait(FView, [&] { FView->LoadVerses(FVerses, {}, false, keys, false); }));
    QVERIFY(FView->HighlightedKeyCount() > 0);
    const int v16 = FVerses[15];
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(v16);
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(row, QStringLiteral("For God"), 0);
        const QPoint to = TextPoint(row, QStringLiteral("world"), 4, false);
        Drag(from, to);
    }
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(false, false, false, true); }));
    const QString marked = Clipboard(QStringLiteral("text/html"));
    QVERIFY2(marked.contains(QStringLiteral("font-weight:bold\">loved</span>")), qPrintable(marked));
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(false, false, false, false); }));
    const QString plain = Clipboard(QStringLiteral("text/html"));
    QVERIFY2(!plain.contains(QStringLiteral("<span")) && plain.contains(QStringLiteral("loved the world")),
             qPrintable(plain));
}

void TViewInputTest::CopyAppendsToTheClipboard()
{
    NewView();
    LoadChapter(43, 3);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]);
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(row, QStringLiteral("loved"), 0);
        const QPoint to = TextPoint(row, QStringLiteral("world"), 4, false);
        Drag(from, to);
    }
    SafeClipboardSetText(QStringLiteral("Before"));
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(false, true, false, false); }));
    QCOMPARE(Clipboard(), QStringLiteral("Before\r\nloved the world"));
    QVERIFY(Clipboard(QStringLiteral("text/html")).isEmpty());
}

void TViewInputTest::CopyAllTakesTheWholePage()
{
    NewView();
    FMHCC->Link = true;
    FView->CommentaryModules = {FMHCC};
    TPropertiesBibleView props = FView->BibleViewProperties();
    props.LinkCommentaries = true;
    FView->SetViewProperties(props);
    LoadChapter(43, 3);
    QVERIFY(!FView->SelectionExists());
    QVERIFY(WaitForClipboard([this] { FView->SmartBibleCopy(true, false, true, false); }));
    const QStringList lines = Clipboard().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(FVerses.size()));
    QCOMPARE(lines.front().simplified(), LabelText(FView, FVerses.front()) + u' ' + RowText(FView, FVerses.front()));
    QCOMPARE(lines.back().simplified(), LabelText(FView, FVerses.back()) + u' ' + RowText(FView, FVerses.back()));
    QVERIFY(!Clipboard().contains(QStringLiteral("MHCC")));
    // Not on an entry page.
    QVERIFY(LoadAndWait(FView, [this] { FView->LoadGenericText(QStringLiteral("<p>entry</p>")); }));
    SafeClipboardSetText(QStringLiteral("kept"));
    FView->SmartBibleCopy(true, false, true, false);
    QCOMPARE(Clipboard(), QStringLiteral("kept"));
    FView->CommentaryModules.clear();
}

void TViewInputTest::EntryPageCopiesWithoutTheStudyLink()
{
    NewView();
    FView->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    QVERIFY(LoadAndWait(FView, [this] {
        FView->LoadGenericText(QStringLiteral("<p id=\"p\" style=\"margin-top:30px\">Grace and peace be multiplied "
                                              "unto you.</p>"));
    }));
    {
        // The start first: measuring it scrolls it into view.
        const QPoint from = TextPoint(QStringLiteral("#p"), QStringLiteral("Grace"), 0);
        const QPoint to = TextPoint(QStringLiteral("#p"), QStringLiteral("multiplied"), 3, false);
        Drag(from, to);
    }
    QCOMPARE(SelectionText(), QStringLiteral("Grace and peace be multiplied"));
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::ControlModifier,
                      TextPoint(QStringLiteral("#p"), QStringLiteral("peace"), 1, false));
    QVERIFY(WaitUntil([&] {
        return marked.count() > 0 &&
               RunScript(FView, QStringLiteral("!!document.querySelector('a.Hlxhoverclick')")).toBool();
    }));
    QVERIFY(WaitForClipboard([this] { FView->CopyToClipboard(); }));
    QCOMPARE(Clipboard().simplified(), QStringLiteral("Grace and peace be multiplied"));
    QVERIFY(!Clipboard(QStringLiteral("text/html")).contains(QStringLiteral("lxhoverclick")));
}
