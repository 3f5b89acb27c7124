// Margin widgets, study links, find, string matches, the verse read aloud, the reference-links window and printing;
// and the test program's main.
#include "tests/render/view/input/ViewInputTest.h"

#include "contracts/ShellGlobals.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXLink.h"
#include "render/view/LXFindDialog.h"
#include "render/view/LXPrintPage.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxForm_ResourceLink.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeViewers.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWebEngineView>
#include <QWindow>

namespace {

// Gives the highlight colour in the form in which a browser returns style.backgroundColor, with a
// space after each comma, so that scripts can compare it as a string. Red 255, green 255, blue 0
// becomes "rgb(255, 255, 0)".
QString KeyColor()
{
    const QColor color = ColorFromTColor(MiscColors.KeyHilightColor);
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

} // namespace

// Turns both margin widgets on before the page is built and looks for exactly two links beside
// John 3:16. The sync link comes first, which is why querySelector finds that one.
void TViewInputTest::MarginWidgetsShowAsSet()
{
    VerseWidgetSync = true;
    VerseWidgetCopy = true;
    NewView();
    LoadChapter(43, 3);
    const QString widgets = QStringLiteral("#Zlxbidvctnr%1 .Flxtrversewidgets a").arg(FVerses[15]);
    QCOMPARE(RunScript(FView, QStringLiteral("document.querySelectorAll('%1').length").arg(widgets)).toInt(), 2);
    QCOMPARE(
        RunScript(FView, QStringLiteral("document.querySelector('%1').getAttribute('href')").arg(widgets)).toString(),
        QStringLiteral("lxwidgetsync:%1").arg(FVerses[15]));
    // A click on the sync widget reaches the main window.
    ClickElement(FView, widgets);
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("BibleVerseTagDoubleClicked")) == 1; }));
    // The true as second argument tells the sync widget from a double-click on the verse number,
    // which is logged under the same name with false.
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("BibleVerseTagDoubleClicked")).value(1), QStringLiteral("true"));
}

void TViewInputTest::StudyLinks_data()
{
    // Each case once without and once with the word spans that every page of the running program has (they come
    // with the user's highlights).
    QTest::addColumn<bool>("wordSpans");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verseIndex");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("offset");
    // Where a Shift-drag selection starts, in characters from the start of "For God", and how many characters it
    // takes (0: nothing is selected).
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("linked");
    struct TRow
    {
        const char *Name;
        int Book, Chapter, VerseIndex;
        // An empty word stands for the verse number and "MHCC" for the commentary link. Any other
        // value is text to find in the row of the verse.
        const char *Word;
        int Offset, SelectFrom, Selected;
        // The text the link must have. "(none)" means that no link may appear. For the verse
        // number it stays empty, as StudyLinks compares with the number on the page instead.
        const char *Linked;
    };
    // The verse index counts from 0, so 15 is verse 16. "For God so loved the" has 20 characters;
    // starting 5 characters in, after "For G", the next 15 are "od so loved the". With 150
    // characters selected, only the word under the mouse is linked.
    const TRow rows[] = {
        {"word before a comma", 43, 3, 15, "world,", 2, 0, 0, "world"},
        {"hyphenated word, second part", 1, 12, 7, "Beth-el", 6, 0, 0, "Beth-el"},
        {"hyphenated word, first part", 1, 12, 7, "Beth-el", 1, 0, 0, "Beth-el"},
        {"verse number", 43, 3, 15, "", 0, 0, 0, ""},
        {"20-character selection", 43, 3, 15, "loved", 2, 0, 20, "For God so loved the"},
        {"selection from inside a word", 43, 3, 15, "loved", 2, 5, 15, "od so loved the"},
        {"150-character selection", 43, 3, 15, "loved", 2, 0, 150, "loved"},
        {"no link on a link", 43, 3, 15, "MHCC", 1, 0, 0, "(none)"},
    };
    // The suffix keeps the row names of the two passes apart, so that a failure says which kind of
    // page it came from.
    for (const bool wordSpans : {false, true}) {
        for (const TRow &row : rows)
            QTest::addRow("%s%s", row.Name, wordSpans ? ", word spans" : "")
                << wordSpans << row.Book << row.Chapter << row.VerseIndex << QString::fromLatin1(row.Word) << row.Offset
                << row.SelectFrom << row.Selected << QString::fromLatin1(row.Linked);
    }
}

// Loads the chapter, makes a selection where the row asks for one, and moves the mouse with Ctrl
// held over the target. It then reads the link from the page, moves on without Ctrl, and checks
// that the link is gone while the selection and the word spans are still there.
void TViewInputTest::StudyLinks()
{
    QFETCH(bool, wordSpans);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verseIndex);
    QFETCH(QString, word);
    QFETCH(int, offset);
    QFETCH(int, selectFrom);
    QFETCH(int, selected);
    QFETCH(QString, linked);
    // cleanup() takes the highlighter away again, once no build can read it.
    GlobalBibleHighlighter = wordSpans ? FHighlighter.get() : nullptr;
    NewView();
    // The handler does nothing, because this test looks only at the mark on the page. The click is
    // the subject of StudyLinkClickReachesTheOwner.
    FView->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    // The commentary's link is what the "no link on a link" row points at. Module and properties
    // are set before LoadChapter, so that the page is built with them.
    FMHCC->Link = true;
    FView->CommentaryModules = {FMHCC};
    TPropertiesBibleView props = FView->BibleViewProperties();
    props.LinkCommentaries = true;
    props.ShowUserHighlights = wordSpans;
    FView->SetViewProperties(props);
    LoadChapter(book, chapter);
    // Makes sure the page has word spans exactly when the row asks for them. Otherwise both passes
    // could run on the same kind of page without anyone noticing.
    QCOMPARE(RunScript(FView, QStringLiteral("!!document.querySelector('span[id^=lx_vw_]')")).toBool(), wordSpans);
    const int verse = FVerses[verseIndex];
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(verse);
    QString selectionBefore;
    if (selected > 0) {
        // Shift makes the selection exact: from "For God" on, that many characters (across verses when long).
        const QString cell = row + QStringLiteral(" td:nth-child(2)");
        const QString text =
            RunScript(FView, QStringLiteral("document.querySelector('%1').textContent").arg(cell)).toString();
        // The cell can have other text before the verse, so the length check below counts from
        // where "For God" begins and not from the start of the cell.
        const int start = int(text.indexOf(QStringLiteral("For God")));
        const QPoint from = TextPoint(cell, QStringLiteral("For God"), selectFrom);
        QPoint to;
        // An end point inside the cell can be found by counting characters. A longer selection
        // runs on into the next verse, up to its first "that", and its exact length does not
        // matter.
        if (start + selectFrom + selected < text.size())
            to = TextPoint(cell, QStringLiteral("For God"), selectFrom + selected, false);
        else
            to = TextPoint(QStringLiteral("#Zlxbidvctnr%1 td:nth-child(2)").arg(FVerses[verseIndex + 1]),
                           QStringLiteral("that"), 0, false);
        Drag(from, to, Qt::ShiftModifier);
        selectionBefore = SelectionText();
        // A short selection must have at least the length asked for, so 20 needs 20. For the
        // 150-character row, min(150, 149) accepts anything from 149 on.
        QVERIFY(selectionBefore.size() >= std::min(selected, 149));
    }
    QPoint point;
    if (word.isEmpty())
        point = ElementCentre(QStringLiteral("#Xlxbidvt%1").arg(verse));
    else if (word == QStringLiteral("MHCC"))
        point = ElementCentre(QStringLiteral(".LXCmtyLinks a"));
    else
        point = TextPoint(row, word, offset, selected == 0);
    QVERIFY(point.x() >= 0);
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::ControlModifier, point);
    // The marks may have been applied while the mouse event was handled, so the count comes before
    // the wait. The signal is expected in the row without a link too, which gives a fixed moment
    // to read the page.
    QVERIFY(marked.count() > 0 || marked.wait(ViewWaitMs));
    // The link's text (all of its elements, where it had to be cut at word spans), the first one's href and id, and
    // whether every element has that href.
    const QVariantList link =
        RunScript(FView,
                  QStringLiteral(
                      "(function(){var all=document.querySelectorAll('a.Hlxhoverclick');if(!all.length)return null;"
                      "var text='',same=true,href=all[0].getAttribute('href');"
                      "for(var i=0;i<all.length;i++){text+=all[i].textContent;"
                      "same=same&&all[i].getAttribute('href')===href;}"
                      "return [text,href,all[0].id,same];})()"))
            .toList();
    if (linked == QStringLiteral("(none)")) {
        // Without any a.Hlxhoverclick the script returns null, which toList() turns into an empty
        // list.
        QVERIFY(link.isEmpty());
    } else if (word.isEmpty()) {
        QCOMPARE(link.size(), 4);
        // A verse number gets an ordinary Bible link to its verse and not the lxhoverclick link of
        // words and selections.
        QCOMPARE(link[1].toString(), BuildBibleLink(verse, *FKJV, false, false));
        QCOMPARE(link[0].toString().simplified(),
                 RunScript(FView, QStringLiteral("document.getElementById('Xlxbidvt%1').textContent").arg(verse))
                     .toString()
                     .simplified());
    } else {
        QCOMPARE(link.size(), 4);
        QCOMPARE(link[0].toString().simplified(), linked);
        // The href holds the whole linked text, even when word spans cut the link into several
        // elements. Each piece then leads to the full phrase and not just to its own word.
        QCOMPARE(link[1].toString(), LinkEncode(QStringLiteral("lxhoverclick:") + linked));
        QCOMPARE(link[2].toString(), QStringLiteral("lxhoverclickid"));
        // The script compared the href of every piece with the first one; a single piece that
        // differs makes this false.
        QVERIFY(link[3].toBool());
    }
    // Releasing Ctrl takes the link away; what was selected stays selected.
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::NoModifier, point + QPoint(0, 1));
    QVERIFY(WaitUntil(
        [this] { return !RunScript(FView, QStringLiteral("!!document.querySelector('a.Hlxhoverclick')")).toBool(); }));
    // Putting a link into the page and taking it out changes the elements under the selection. The
    // text is polled until it equals what was selected before.
    if (selected > 0)
        QVERIFY2(WaitUntil([&] { return SelectionText() == selectionBefore; }),
                 qPrintable(SelectionText() + QStringLiteral(" | ") + selectionBefore));
    // The link may have been cut at the word spans, so its removal has to leave those spans in the
    // page.
    if (wordSpans)
        QVERIFY(RunScript(FView, QStringLiteral("!!document.querySelector('span[id^=lx_vw_]')")).toBool());
    FView->CommentaryModules.clear();
}

// Follows a study link from the mark to the owner: Ctrl with a mouse move makes the link, the
// owner supplies its hint, and a Ctrl+click hands the owner the linked text.
void TViewInputTest::StudyLinkClickReachesTheOwner()
{
    NewView();
    QStringList clicked;
    FView->OnHoverLinkClick = [&clicked](QObject *, const QString &text, bool) { clicked << text; };
    FView->OnHoverLinkGetHint = [](QObject *, const QString &text, bool, QString &hint) {
        hint = QStringLiteral("Study ") + text;
    };
    LoadChapter(43, 3);
    const QPoint point = TextPoint(QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]), QStringLiteral("loved"), 2);
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::ControlModifier, point);
    // The hint also tells that the link is in place. A click sent earlier could still land on the
    // plain word.
    QVERIFY(WaitUntil([&] { return FView->toolTip() == QStringLiteral("Study loved"); }));
    QTest::mouseClick(Target(), Qt::LeftButton, Qt::ControlModifier, point);
    QVERIFY(WaitUntil([&] { return !clicked.isEmpty(); }));
    QCOMPARE(clicked, QStringList{QStringLiteral("loved")});
    // No release of Ctrl is sent here, so it is the click itself that has to take the link away.
    QVERIFY(WaitUntil(
        [this] { return !RunScript(FView, QStringLiteral("!!document.querySelector('a.Hlxhoverclick')")).toBool(); }));
}

void TViewInputTest::ReleasingCtrlTakesTheStudyLinkAway_data()
{
    QTest::addColumn<bool>("copyOverSelection");
    QTest::newRow("word, the keys in another control") << false;
    QTest::newRow("Ctrl+C over a selection") << true;
}

// Ctrl held over a word makes it a link with a hint; the release of Ctrl takes both away at once, the mouse still, also
// after Ctrl+C over a selection. The keys come as the X server gives them, each with the modifiers held before it: the
// press of Ctrl without Ctrl, its release with Ctrl.
void TViewInputTest::ReleasingCtrlTakesTheStudyLinkAway()
{
    QFETCH(bool, copyOverSelection);
    NewView();
    FView->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    FView->OnHoverLinkGetHint = [](QObject *, const QString &text, bool, QString &hint) {
        hint = QStringLiteral("Search (immediate) in KJV: \"%1\"").arg(text);
    };
    LoadChapter(43, 3);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[16]);
    const QPoint point = TextPoint(row, QStringLiteral("condemn"), 2);
    if (copyOverSelection) {
        // The drag starts before "to" and ends at offset 7 of "condemn the", just after the seven
        // letters of "condemn". That selects "to condemn" without the space that follows.
        Drag(TextPoint(row, QStringLiteral("to condemn"), 0), TextPoint(row, QStringLiteral("condemn the"), 7, false),
             Qt::ShiftModifier);
        QCOMPARE(SelectionText(), QStringLiteral("to condemn"));
        FView->BrowserFrame()->Browser()->setFocus();
    } else {
        // Puts the keyboard focus outside the browser. Ctrl must still make and remove the link
        // under the mouse, although its key events go to another control.
        FOtherFocus->setFocus();
    }
    // The mouse rests on the word from here on.
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::NoModifier, point);
    // The keys are sent to the native window and not to a widget, so Qt passes them on to whatever
    // has the focus, as it does with real ones.
    QWindow *window = FWindow->windowHandle();
    const QString link = QStringLiteral("!!document.querySelector('a.Hlxhoverclick')");
    // Over a selection the link takes in all of it, so the hint names "to condemn". Without one it
    // names only the word under the mouse.
    const QString hint = QStringLiteral("Search (immediate) in KJV: \"%1\"")
                             .arg(copyOverSelection ? QStringLiteral("to condemn") : QStringLiteral("condemn"));
    QTest::simulateEvent(window, true, Qt::Key_Control, Qt::NoModifier, QString(), false);
    // Link, visible tip and text are polled as one condition, because the page and the tip need
    // not change at the same moment.
    QVERIFY(WaitUntil(
        [&] { return RunScript(FView, link).toBool() && QToolTip::isVisible() && QToolTip::text() == hint; }));
    if (copyOverSelection) {
        // The keys are sent inside the wait, so that a change of the clipboard during the key
        // press is noticed too. C is released while Ctrl stays down, which leaves the release of
        // Ctrl for the step below.
        QVERIFY(WaitForClipboard([window] {
            QTest::simulateEvent(window, true, Qt::Key_C, Qt::ControlModifier, QString(), false);
            QTest::simulateEvent(window, false, Qt::Key_C, Qt::ControlModifier, QString(), false);
        }));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("to condemn")));
    }
    QTest::simulateEvent(window, false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
    QVERIFY(WaitUntil([&] { return !RunScript(FView, link).toBool() && !QToolTip::isVisible(); }));
    // The tip on the screen being gone is not enough. A text left in the widget's toolTip would
    // show again the next time the mouse rests on it.
    QVERIFY2(FView->toolTip().isEmpty(), qPrintable(FView->toolTip()));
}

// Ctrl held again on the word it marked before, the mouse still, makes it a link with its hint every time. The page
// tells of the pointer on the link whenever it comes: the report of the link shown keeps its hint (Qt's tip would go
// 300 ms after a hide and a show of the same text), a late one of the link gone brings no hint back.
void TViewInputTest::EveryHoldOfCtrlShowsTheStudyHint()
{
    NewView();
    FView->OnHoverLinkClick = [](QObject *, const QString &, bool) {};
    FView->OnHoverLinkGetHint = [](QObject *, const QString &text, bool, QString &hint) {
        hint = QStringLiteral("Search (immediate) in KJV: \"%1\"").arg(text);
    };
    LoadChapter(43, 3);
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[16]);
    FOtherFocus->setFocus();
    QTest::mouseEvent(QTest::MouseMove, Target(), Qt::NoButton, Qt::NoModifier,
                      TextPoint(row, QStringLiteral("condemn"), 2));
    QWindow *window = FWindow->windowHandle();
    const QString link = QStringLiteral("!!document.querySelector('a.Hlxhoverclick')");
    const QString hint = QStringLiteral("Search (immediate) in KJV: \"condemn\"");
    // The second round is the case in question: the same word is marked again, with no mouse move
    // since the first hold.
    for (int hold = 1; hold <= 2; ++hold) {
        QTest::simulateEvent(window, true, Qt::Key_Control, Qt::NoModifier, QString(), false);
        QVERIFY2(WaitUntil([&] { return RunScript(FView, link).toBool() && QToolTip::isVisible(); }),
                 qPrintable(QStringLiteral("hold %1").arg(hold)));
        QCOMPARE(QToolTip::text(), hint);
        // Read while the link is still in the page, because the late report below needs the href
        // after the link has gone.
        const QString href =
            RunScript(FView, QStringLiteral("document.querySelector('a.Hlxhoverclick').getAttribute('href')"))
                .toString();
        // Calls the hover handler directly in place of the page, whose own report comes at no
        // fixed time. The test can so place it once during the hold and once after it.
        FView->BrowserFrame()->OnHover(href);
        // The wait is expected to fail: the tip has to stay for the whole second. That is well
        // beyond the 300 ms after which Qt would take it away.
        QVERIFY2(!WaitUntil([] { return !QToolTip::isVisible(); }, 1000),
                 qPrintable(QStringLiteral("hold %1: the page's report of the link took its hint").arg(hold)));
        QTest::simulateEvent(window, false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
        QVERIFY(WaitUntil([&] { return !RunScript(FView, link).toBool() && !QToolTip::isVisible(); }));
        FView->BrowserFrame()->OnHover(href);
        QVERIFY2(!QToolTip::isVisible(), "a late report of the link gone brought its hint back");
    }
}

// FindFirst answers at once whether the text exists, while the mark in the page follows with
// MarksApplied. The upper-case search for a lower-case word shows that case does not matter here.
void TViewInputTest::FindFirstMarksAndLiftsTheHit()
{
    NewView();
    LoadChapter(43, 3);
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QVERIFY(FView->FindFirst(QStringLiteral("EVERLASTING")));
    QVERIFY(marked.wait(ViewWaitMs));
    // Returns the text and the top edge of the first span in the highlight colour, or null if
    // there is none. In the second case the list is empty, and the size check below keeps the
    // polling going.
    const QString hit = QStringLiteral("(function(){var s=[].find.call(document.querySelectorAll('span'),function(e){"
                                       "return e.style.backgroundColor=='%1';});return s?[s.textContent,"
                                       "s.getBoundingClientRect().top]:null;})()")
                            .arg(KeyColor());
    QVERIFY(WaitUntil([&] {
        const QVariantList found = RunScript(FView, hit).toList();
        // The hit has to end up within 2 pixels of the top of the view. The position is polled
        // because the page may still be scrolling when the marks are in place.
        return found.size() == 2 && qAbs(found[1].toDouble()) < 2;
    }));
    QCOMPARE(RunScript(FView, hit).toList().value(0).toString(), QStringLiteral("everlasting"));
    // A new find takes the old hit away.
    QVERIFY(FView->FindFirst(QStringLiteral("Nicodemus")));
    QVERIFY(marked.wait(ViewWaitMs));
    QCOMPARE(RunScript(FView, hit).toList().value(0).toString(), QStringLiteral("Nicodemus"));
}

// Steps through the matches with the dialog's own controls and reads its label after each Found
// signal. The expected total is counted from the page by a script, independently of the dialog.
void TViewInputTest::FindDialogCountsMatches()
{
    NewView();
    LoadChapter(43, 3);
    // Splitting at a word gives one piece more than there are matches: "a God b God c" falls into
    // three pieces for two matches.
    const int gods = RunScript(FView, QStringLiteral("document.body.textContent.split('God').length - 1")).toInt();
    // With more than two matches the second step cannot be a wrap back to the start.
    QVERIFY(gods > 2);
    FView->FindDialog();
    auto *dialog = FView->findChild<TLXFindDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QSignalSpy found(dialog, &TLXFindDialog::Found);
    dialog->EditFind->setText(QStringLiteral("God"));
    dialog->ButtonFindNext->click();
    QVERIFY(found.wait(ViewWaitMs));
    QCOMPARE(dialog->LabelCount->text(), QStringLiteral("1 of %1").arg(gods));
    dialog->ButtonFindNext->click();
    QVERIFY(found.wait(ViewWaitMs));
    QCOMPARE(dialog->LabelCount->text(), QStringLiteral("2 of %1").arg(gods));
    // Upwards from the second match leads back to the first, so the label must count down from 2
    // to 1.
    dialog->RadioUp->setChecked(true);
    dialog->ButtonFindNext->click();
    QVERIFY(found.wait(ViewWaitMs));
    QCOMPARE(dialog->LabelCount->text(), QStringLiteral("1 of %1").arg(gods));
    // Lower-case "god" is not in this chapter, so with the case respected nothing is found. Found
    // is emitted for a search without matches as well.
    dialog->CheckMatchCase->setChecked(true);
    dialog->EditFind->setText(QStringLiteral("god"));
    dialog->ButtonFindNext->click();
    QVERIFY(found.wait(ViewWaitMs));
    QCOMPARE(dialog->LabelCount->text(), QStringLiteral("No matches"));
    dialog->hide();
}

// Searches for a string of characters and not for word keys, then compares the marked spans with
// the matches that a script counts in the text cells. Both are counted on the finished page, after
// MarksApplied.
void TViewInputTest::StringMatchesOfAVerseList()
{
    NewView();
    FVerses = ChapterVerses(*FKJV, 43, 3);
    TLXSearchKeysData keys;
    keys.SearchProperties.StringSearch.CharacterString = QStringLiteral("world");
    QSignalSpy marked(FView.data(), &TFrameResourceView::MarksApplied);
    QVERIFY(LoadAndWait(FView, [&] { FView->LoadVerses(FVerses, {}, true, keys, false); }));
    QVERIFY(marked.count() > 0 || marked.wait(ViewWaitMs));
    const QString count =
        QStringLiteral("(function(){var n=0;document.querySelectorAll('[class*=Blxbcvcontenthl]').forEach(function(c){"
                       "n+=c.textContent.toLowerCase().split('world').length-1;});return n;})()");
    // Only a span that is bold and also has the highlight colour is a match; either property alone
    // could come from other formatting.
    const QString marks = QStringLiteral("[].filter.call(document.querySelectorAll('span'),function(e){return "
                                         "e.style.fontWeight=='bold'&&e.style.backgroundColor=='%1';})"
                                         ".map(function(e){return e.textContent;})")
                              .arg(KeyColor());
    const QVariantList found = RunScript(FView, marks).toList();
    // Guards the comparison that follows, which would also hold if both counts were zero.
    QVERIFY(RunScript(FView, count).toInt() >= 4);
    // Equal numbers mean one span per match: none left out, none split into two.
    QCOMPARE(found.size(), RunScript(FView, count).toInt());
    for (const QVariant &text : found)
        QCOMPARE(text.toString().toLower(), QStringLiteral("world"));
}

// The verse read aloud scrolls the page only when it starts below the middle of the view. The test
// highlights one verse near the top and then one in the lower half, and watches position and
// background colour.
void TViewInputTest::AudioScrollsOnlyFromTheLowerHalf()
{
    NewView();
    LoadChapter(19, 119);
    // getBoundingClientRect measures from the top of the view and not of the page, so the value
    // can be compared with the view's height directly.
    const QString topOf = QStringLiteral("document.getElementById('Zlxbidvctnr%1').getBoundingClientRect().top");
    const int client = FView->BrowserFrame()->State().ClientSize.height();
    // A verse in the upper half: highlighted, no scroll.
    FView->HighlightVerseAudio(FVerses[1], true, true, false);
    const QString background = QStringLiteral("document.getElementById('Zlxbidvctnr%1').style.backgroundColor");
    QVERIFY(WaitUntil([&] { return !RunScript(FView, background.arg(FVerses[1])).toString().isEmpty(); }));
    // Checked once the highlight is visible, since before that moment an unmoved page would prove
    // nothing.
    QCOMPARE(FView->Position(), 0);
    // The first verse that starts in the lower half of the view.
    int lower = -1;
    for (size_t i = 2; i < FVerses.size() && lower < 0; ++i) {
        const double top = RunScript(FView, topOf.arg(FVerses[i])).toDouble();
        // The 10 pixels keep a verse right at the middle from being picked, where either behaviour
        // could be right. In a view 600 high the top has to lie between 310 and 600.
        if (top > client / 2 + 10 && top < client)
            lower = FVerses[i];
    }
    QVERIFY(lower > 0);
    QSignalSpy finished(FView.data(), &TFrameResourceView::AnimationFinished);
    FView->HighlightVerseAudio(lower, true, true, false);
    QVERIFY(finished.wait(ViewWaitMs));
    QVERIFY(WaitUntil([&] {
        const double top = RunScript(FView, topOf.arg(lower)).toDouble();
        // The scroll brings the verse to about the middle: in a view 600 high its top must end up
        // between 240 and 360. The margin of 60 leaves room for rounding and line heights.
        return FView->Position() > 0 && qAbs(top - client / 2) < 60;
    }));
    // The old verse gave its highlight up.
    QVERIFY(RunScript(FView, background.arg(FVerses[1])).toString().isEmpty());
    QVERIFY(!RunScript(FView, background.arg(lower)).toString().isEmpty());
}

// John 3:16 has several topics, so its link fills a list to choose from. John 3:24 has one, which
// opens without the list. The panel that receives the topic is a fake that logs its calls.
void TViewInputTest::NavesLinkListsItsTopics()
{
    // The panel belongs to this test and FMain holds only a plain pointer to it, which is why the
    // pointer is set back to null at the end.
    auto dictPanel = std::make_unique<TFakeDictViewer>();
    FMain->DictPanel = dictPanel.get();
    FNave->Link = true;
    NewView();
    FView->DictionaryModules = {FNave};
    TPropertiesBibleView props = FView->BibleViewProperties();
    props.LinkDictionaries = true;
    FView->SetViewProperties(props);
    LoadChapter(43, 3);
    const int v16 = FVerses[15];
    // GetVerseLinks is called with one less than the global verse number, here and for verse 24
    // below. Passing the number itself would ask for the next verse.
    const TEntryIndexArray topics = FNave->GetVerseLinks(v16 - 1);
    QCOMPARE(int(topics.size()), 10);
    ClickElement(FView, QStringLiteral("#Zlxbidvctnr%1 .LXDictLinks a").arg(v16));
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("ShowBookRefControl")) == 1; }));
    QCOMPARE(DlgResourceLink2->ListBox->count(), 10);
    // The rows have to stand in the order of the topic array, because a click on row 3 is later
    // expected to open topics[3].
    for (int i = 0; i < 10; ++i)
        QCOMPARE(DlgResourceLink2->ListBox->item(i)->text(), FNave->EntryTitles().at(int(topics[size_t(i)])));
    QCOMPARE(DlgResourceLink2->windowTitle(), FNave->ShortTitle() + QStringLiteral(": John 3:16"));
    QCOMPARE(DlgResourceLink2->LabelRef->text(), QStringLiteral("John 3:16"));
    // A click on the fourth topic opens it in the main book panel (a Ctrl click too: there is no clone panel).
    DlgResourceLink2->show();
    QListWidgetItem *fourth = DlgResourceLink2->ListBox->item(3);
    // visualItemRect is given in coordinates of the viewport, so the click goes to the viewport
    // and not to the list widget around it.
    QTest::mouseClick(DlgResourceLink2->ListBox->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      DlgResourceLink2->ListBox->visualItemRect(fourth).center());
    QVERIFY(WaitUntil([&] { return dictPanel->Log.Count(QStringLiteral("SetDictAndEntry")) == 1; }));
    const QStringList args = dictPanel->Log.LastArgs(QStringLiteral("SetDictAndEntry"));
    // The panel is given the index of the entry, not its title or row number, together with the
    // global number of the verse the user came from.
    QCOMPARE(args.value(1), QString::number(topics[3]));
    QCOMPARE(args.value(2), QString::number(v16));
    QCOMPARE(dictPanel->Log.Count(QStringLiteral("FocusViewer")), 1);
    DlgResourceLink2->hide();
    // John 3:24 refers to one topic: it opens at once.
    const int v24 = FVerses[23];
    const TEntryIndexArray one = FNave->GetVerseLinks(v24 - 1);
    QCOMPARE(int(one.size()), 1);
    ClickElement(FView, QStringLiteral("#Zlxbidvctnr%1 .LXDictLinks a").arg(v24));
    QVERIFY(WaitUntil([&] { return dictPanel->Log.Count(QStringLiteral("SetDictAndEntry")) == 2; }));
    QCOMPARE(dictPanel->Log.LastArgs(QStringLiteral("SetDictAndEntry")).value(1), QString::number(one[0]));
    // Still the one call from verse 16: a verse with a single topic must not bring up the list.
    QCOMPARE(FMain->Log.Count(QStringLiteral("ShowBookRefControl")), 1);
    FView->DictionaryModules.clear();
    // dictPanel is destroyed when this function ends, and the main window must not keep a pointer
    // to it.
    FMain->DictPanel = nullptr;
}

// Prints a verse list of three chapters to a PDF through the normal print path, with hooks in
// place of the print dialog and the message box. The text of the first and last pages then shows
// that the list was printed from end to end.
void TViewInputTest::ThreeChaptersPrintToPdf()
{
    NewView();
    TVerseList verses;
    for (int chapter = 1; chapter <= 3; ++chapter)
        for (const uint16_t verse : ChapterVerses(*FKJV, 43, chapter))
            verses.push_back(verse);
    QVERIFY(LoadAndWait(FView, [&] { FView->LoadVerses(verses, false); }));
    TTestFolder folder;
    const QString file = folder.file(QStringLiteral("John 1-3.pdf"));
    // Stands in for the user: it sets the printer to write a PDF into the test folder, and its
    // true counts as the OK of the dialog. The previous hook is kept and put back after printing.
    const TLXPrintDialogHook previous = SetPrintDialogHook([&file](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    QSignalSpy printed(FView.data(), &TFrameResourceView::PrintFinished);
    FView->Print();
    // Print() returns while the job is still going on, so there is a time in which a second call
    // can come.
    QVERIFY(PrintJobRunning());
    // One job at a time: a second print while the first runs is told, and starts nothing.
    QStringList told;
    const TovMessageBoxHook previousBox = SetMessageBoxHook([&told](const TovMessageBoxRequest &request) {
        told << request.Text;
        return QMessageBox::Ok;
    });
    // Made while the first job is still running. The message box hook catches what the user would
    // be told and answers at once, since a real box would hold up the test.
    FView->Print();
    SetMessageBoxHook(previousBox);
    QCOMPARE(told, QStringList{QStringLiteral(
                       "Another print is still running. Print this window again when it has finished.")});
    QVERIFY(printed.wait(ViewWaitMs));
    // Two calls of Print(), but one PrintFinished: the refused call must not report an end of its
    // own.
    QCOMPARE(printed.count(), 1);
    QCOMPARE(printed.front().value(0).toBool(), true);
    // The job has to be given up by the time its end is reported, or the next print would be
    // refused as well.
    QVERIFY(!PrintJobRunning());
    SetPrintDialogHook(previous);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
    QVERIFY(pdf.pageCount() > 3);
    // Pages count from 0, so the last one is pageCount() - 1. simplified() joins the printed
    // lines, since a line break within the verse would spoil the search for its text.
    const QString last = pdf.getAllText(pdf.pageCount() - 1).text().simplified();
    QVERIFY2(last.contains(QStringLiteral("He that believeth on the Son hath everlasting life")), qPrintable(last));
    QVERIFY(pdf.getAllText(0).text().simplified().contains(QStringLiteral("In the beginning was the Word")));
}

// Environment and URL scheme are dealt with before the application object exists, because Qt reads
// them when it starts.
int main(int argc, char **argv)
{
    // Sets the variable only when the caller has not, so the tests run without a display by
    // default but can still be watched on a real one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine wants custom URL schemes registered before the QApplication is created; later
    // is too late for them to take effect.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    // Created after the application, since widgets cannot exist without one, and destroyed before
    // it in the reverse order of the declarations.
    TViewInputTest test;
    return RunQtTest(&test, argc, argv);
}
