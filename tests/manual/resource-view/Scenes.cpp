// The pictures and the print of the resource-view demo: John 3 with margin widgets, a find hit, a selection made by a
// drag and a study link under Ctrl; live markup on an editable page; three chapters printed to a PDF file.
#include "tests/manual/resource-view/Scenes.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXSpellChecker.h"
#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXPrintPage.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "tests/support/web/ViewWaits.h"

#include <QApplication>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Returns false so that a scene can report its reason and leave in one return statement.
bool Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

// The widget point of a character of the first occurrence of text inside the element the selector finds, once the
// page has settled after bringing it into view.
QPoint CharacterPoint(TFrameResourceView *view, const QString &selector, const QString &text, int offset)
{
    // The search goes through one text node at a time, so a phrase split by markup is not found.
    // The selector and text are pasted between single quotes and must not contain any. The point
    // lies a quarter into the character's width, nearer its leading edge in left-to-right text, so
    // a press there falls before the character.
    const QString script = QStringLiteral("(function(){var root=document.querySelector('%1');if(!root)return null;"
                                          "var w=document.createTreeWalker(root,NodeFilter.SHOW_TEXT);"
                                          "for(var n=w.nextNode();n;n=w.nextNode()){var i=n.data.indexOf('%2');"
                                          "if(i<0)continue;var r=document.createRange();r.setStart(n,i+%3);"
                                          "r.setEnd(n,i+%3+1);var b=r.getBoundingClientRect();"
                                          "return [b.left+b.width/4,b.top+b.height/2];}return null;})()")
                               .arg(selector, text)
                               .arg(offset);
    QVariantList last;
    int same = 0;
    // Three repeats of the same point count as settled. Readings A, B, B, B, B give same = 0, 0,
    // 1, 2, 3 and end the wait at the fifth. A result without two numbers, as when the text is not
    // found, ends it at once.
    WaitUntil([&] {
        const QVariantList point = RunScript(view, script).toList();
        same = point.size() == 2 && point == last ? same + 1 : 0;
        last = point;
        return same >= 3 || point.size() != 2;
    });
    if (last.size() != 2)
        return QPoint(-1, -1);
    // The script answers in CSS pixels, while mouse events need widget pixels. At a zoom of 1.5, a
    // left position of 100 becomes 150.
    const double zoom = view->BrowserFrame()->Page()->zoomFactor();
    return QPoint(qRound(last[0].toDouble() * zoom), qRound(last[1].toDouble() * zoom));
}

} // namespace

// Runs in a fixed order: settings, load, find, drag, Ctrl hover, each building on the page the
// last one left. Either module may be null, and its widget or links are then left out. The view is
// given plain pointers, so the modules must outlive its use of them.
bool StudyScene(TFrameResourceView *view, TLXBibleModule &bible, TLXCommentaryModule *commentary,
                TLXDictionaryModule *topics)
{
    VerseWidgetSync = true;
    VerseWidgetCopy = true;
    VerseWidgetTVG = true;
    VerseWidgetRelated = true;
    if (commentary) {
        FavoriteModuleWidgets[0] = {true, 3, commentary->ShortTitle()};
        view->CommentaryModules = {commentary};
    }
    if (topics) {
        topics->Link = true;
        view->DictionaryModules = {topics};
        // The properties are copied, changed in one field and set back, so the other fields keep
        // their values.
        TPropertiesBibleView props = view->BibleViewProperties();
        props.LinkDictionaries = true;
        view->SetViewProperties(props);
    }
    // The click handler does nothing, so a study link can be shown without leading anywhere. The
    // hint is HTML, hence the escaping of the word.
    view->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    view->OnHoverLinkGetHint = [](QObject *, const QString &text, bool, QString &hint) {
        hint = QStringLiteral("Study <b>%1</b>").arg(text.toHtmlEscaped());
    };
    const TVerseList verses = ChapterVerses(bible, 43, 3);
    if (!LoadAndWait(view, [&] { view->LoadVerses(verses, false); }))
        return Fail("John 3 did not load.");
    // The spy must be connected before the search starts. Its wait returns early only for a signal
    // that arrives while it is waiting.
    QSignalSpy marked(view, &TFrameResourceView::MarksApplied);
    view->FindFirst(QStringLiteral("everlasting"));
    if (!marked.wait(ViewWaitMs))
        return Fail("The find hit did not show.");
    // Below the hit at the top, a drag over "sent not his Son" of verse 17.
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    // The list starts at verse 1, so index 16 is verse 17. The row's id carries the Bible-wide
    // verse number from the list, not 17.
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(verses[16]);
    // Both ends lie inside a word, on the "n" of "sent" and the "o" of "Son", yet the text awaited
    // below has both words whole: the selection is expected to grow to word boundaries.
    const QPoint from = CharacterPoint(view, row, QStringLiteral("sent"), 2);
    const QPoint to = CharacterPoint(view, row, QStringLiteral("Son"), 1);
    QSignalSpy selected(view, &TFrameResourceView::SelectionChanged);
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    // The fourth step lands exactly on the end point. From x = 100 to x = 180 the moves go to 120,
    // 140, 160 and 180.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, {}, from + (to - from) * step / 4);
    WaitUntil([&] {
        return RunScript(view, QStringLiteral("window.getSelection().toString()")).toString() ==
               QStringLiteral("sent not his Son");
    });
    // The button is released only after the wait for the page's selection, since the page handles
    // mouse events asynchronously. The wait below needs a SelectionChanged that comes after the
    // release.
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    if (!selected.wait(ViewWaitMs))
        return Fail("The selection did not settle.");
    // Ctrl over "believeth" in verse 18: the study link.
    marked.clear();
    const QPoint word =
        CharacterPoint(view, QStringLiteral("#Zlxbidvctnr%1").arg(verses[17]), QStringLiteral("believeth"), 3);
    // Ctrl is passed as a modifier of the move itself; no key press is sent.
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, Qt::ControlModifier, word);
    if (!WaitUntil(
            [&] { return RunScript(view, QStringLiteral("!!document.querySelector('a.Hlxhoverclick')")).toBool(); }))
        return Fail("The study link did not show.");
    return true;
}

// Both objects are handed to the caller, who keeps them while the page is in use. The markup gets
// a plain pointer to the checker, so the checker must be destroyed after it.
bool MarkupScene(TFrameResourceView *view, std::unique_ptr<TLXDOMMarkup> &markup,
                 std::unique_ptr<TLXSpellChecker> &checker)
{
    view->NoColorFix = true;
    // The text mixes a bare reference, references between #, | and / signs, a misspelt word
    // ("controle") and a ready-made link.
    const QString page = QStringLiteral(
        "<h3>Notes on the new birth</h3><p>Jesus answered Nicodemus (John 3:3), and the teacher of Israel did not "
        "understand. Compare #Ezek 36:26# and |Titus 3:5|, but not /Rom 6:4/.</p><p>The wind bloweth where it "
        "listeth: a picture of the Spirits work that no man can controle.</p><p>A <a href=\"lectrix://bible/"
        "John3.16\">link to John 3:16</a> is not marked again.</p>");
    if (!LoadAndWait(view, [&] { view->LoadGenericText(page); }))
        return Fail("The page did not load.");
    // This follows the load because a new document would lose the attribute.
    RunScript(view, QStringLiteral("document.body.contentEditable='true';"));
    checker = TLXHunspellChecker::SystemEnglish();
    markup = std::make_unique<TLXDOMMarkup>(view->BrowserFrame()->Browser(), checker.get(), true, false);
    markup->FVerseLinkColor = QStringLiteral("Green");
    bool done = false;
    markup->InitMarkupForDocument(view->BrowserFrame(), true, [&done] { done = true; });
    if (!WaitUntil([&] { return done; }))
        return Fail("The markup did not come back.");
    // The underlines are drawn on the next frame.
    WaitUntil([&] { return RunScript(view, QStringLiteral("window.lxMarkup.overlayLines()")).toInt() > 0; });
    return true;
}

bool PrintChapters(TFrameResourceView *view, TLXBibleModule &bible, const QString &file)
{
    // The three chapters are joined into one list, so a single load and a single print job cover
    // them all.
    TVerseList verses;
    for (int chapter = 1; chapter <= 3; ++chapter)
        for (const uint16_t verse : ChapterVerses(bible, 43, chapter))
            verses.push_back(verse);
    if (!LoadAndWait(view, [&] { view->LoadVerses(verses, false); }))
        return Fail("John 1-3 did not load.");
    // The hook takes the place of the print dialog: it directs the printer to a PDF file and
    // returns true to accept.
    SetPrintDialogHook([&file](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    QSignalSpy printed(view, &TFrameResourceView::PrintFinished);
    view->Print();
    // The wait is tested first, so front is not called on an empty spy. The signal's first
    // argument tells whether printing succeeded.
    if (!printed.wait(ViewWaitMs) || !printed.front().value(0).toBool())
        return Fail("The print did not finish.");
    // The hook refers to this call's file argument, so it must not stay in place for a later
    // print.
    SetPrintDialogHook({});
    return true;
}
