// Keys of the browser, window and module shortcuts, double-clicks, the "Copy Verse" menu and right clicks.
#include "tests/render/view/input/ViewInputTest.h"

#include "engine/bible/LXBibleBooksOverride.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"
#include "uikit/lxMenuGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {

// Records the keys that reach a widget (the parent of the view).
class TKeyRecorder : public QObject
{
public:
    // Key codes in the order the presses arrive, without their modifiers. A test either compares
    // the whole list or checks that it is empty.
    QList<int> Keys;

protected:
    // Only looks on. A release or another kind of event gives key 0 and is not recorded, so one
    // click of a key adds one entry.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The modifier keys themselves go wherever the browser leaves them.
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        if (key != 0 && key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            Keys << key;
        // The base class returns false, so the watched widget still gets the event and behaves as
        // it would without the recorder.
        return QObject::eventFilter(watched, event);
    }
};

// The outcome that a row of KeysOfTheBrowser_data expects. The values travel as int in the table
// column, and the switch in KeysOfTheBrowser picks its check by them.
enum TKeyEffect {
    ScrollsALine,
    ScrollsAPage,
    HighlightEvent,
    PreviousHit,
    NextHit,
    SelectsAll,
    Copies,
    ToParents,
    ToBrowser,
    RightClick
};

// Builds search keys of one node with one sequence that holds the single word, enough for the page
// to show that word as a hit. GrowSequence comes first because back() of an empty container is
// undefined.
TLXSearchKeysData KeysOf(const QString &word)
{
    TLXSearchKeysData keys;
    TLXSearchKeyNode node;
    node.GrowSequence();
    node.MatchSequence.back().WordList = QStringList{word};
    node.MatchSequence.back().Sort();
    keys.SearchNodes.push_back(node);
    return keys;
}

} // namespace

// Each row is a key, its Qt modifiers as an int and the expected TKeyEffect. A 0 in the modifiers
// column means that the key is pressed alone.
void TViewInputTest::KeysOfTheBrowser_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("effect");
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << int(ScrollsALine);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << int(ScrollsAPage);
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << int(HighlightEvent);
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << int(PreviousHit);
    // Qt gives keypad keys the KeypadModifier, so a handler that asks for no modifiers at all
    // would miss them. Minus therefore has a row for each of its two places.
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << int(PreviousHit);
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << int(NextHit);
    // On a US keyboard Shift and = type a plus, and Qt reports the character that was typed. The
    // row therefore sends Key_Plus with Shift and not Key_Equal.
    QTest::newRow("Shift+=") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << int(NextHit);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << int(SelectsAll);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << int(Copies);
    QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << int(Copies);
    QTest::newRow("a letter") << int(Qt::Key_X) << 0 << int(ToParents);
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << int(ToParents);
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(ToBrowser);
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << int(ToBrowser);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << int(RightClick);
}

// Loads Psalm 119, a chapter long enough to scroll, with "statutes" as its hits, then sends one
// key and checks the effect of the row. The callbacks and spies are set up before the key, so an
// effect that comes at once is not missed.
void TViewInputTest::KeysOfTheBrowser()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, effect);
    NewView();
    FVerses = ChapterVerses(*FKJV, 19, 119);
    QVERIFY(LoadAndWait(FView,
                        [this] { FView->LoadVerses(FVerses, {}, false, KeysOf(QStringLiteral("statutes")), false); }));
    // With a single hit the first and the last one would be the same, and the minus and plus rows
    // could not be told apart.
    QVERIFY(FView->HighlightedKeyCount() > 2);
    int highlightEvents = 0;
    FView->OnUserHighlightKeyPress = [&highlightEvents](QObject *) { ++highlightEvents; };
    QStringList rightClicks;
    FView->OnResourceRightClick = [&rightClicks](const QString &, const QString &, const QString &word, const QString &,
                                                 int, int) { rightClicks << word; };
    TKeyRecorder parents;
    FWindow->installEventFilter(&parents);
    FView->BrowserFrame()->Browser()->setFocus();
    const int before = FView->Position();
    QSignalSpy finished(FView.data(), &TFrameResourceView::AnimationFinished);
    QSignalSpy selection(FView.data(), &TFrameResourceView::SelectionChanged);
    QSignalSpy copied(FView.data(), &TFrameResourceView::CopyFinished);
    QTest::keyClick(Target(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const int client = FView->BrowserFrame()->State().ClientSize.height();
    switch (effect) {
    case ScrollsALine:
    case ScrollsAPage:
        QVERIFY(finished.wait(ViewWaitMs));
        // A line is 70 pixels and a page is the view's height less 20, which keeps a strip of the
        // old page in sight: a view 600 high moves by 580. The distance counts from the position
        // before the key.
        QVERIFY(WaitUntil([&] { return FView->Position() == before + (effect == ScrollsALine ? 70 : client - 20); }));
        break;
    case HighlightEvent:
        QCOMPARE(highlightEvents, 1);
        break;
    case PreviousHit:
    case NextHit: {
        // After a new page the first step down shows the first hit, the first step up the last one.
        QVERIFY(WaitForSelection([this] { return FView->SelectionExists(); }));
        QCOMPARE(SelectionText(), QStringLiteral("statutes"));
        // The direction shows in the position. The last hit lies more than ten view heights down,
        // while the first one is reached within the first view height.
        if (effect == PreviousHit)
            QVERIFY(WaitUntil([&] { return FView->Position() > 10 * client; }));
        else
            QVERIFY(FView->Position() < client);
        break;
    }
    case SelectsAll:
        QVERIFY(WaitForSelection([this] { return FView->SelectionExists(); }));
        // The selection has to run to the end of the text cell of the chapter's last verse.
        // simplified() folds the white space of the page, which is of no interest here.
        QVERIFY(SelectionText().endsWith(RunScript(FView, QStringLiteral("document.querySelector('#Zlxbidvctnr%1 "
                                                                         "td:nth-child(2)').textContent")
                                                              .arg(FVerses.back()))
                                             .toString()
                                             .simplified()));
        break;
    case Copies:
        QVERIFY(copied.wait(ViewWaitMs));
        break;
    case ToParents:
        QCOMPARE(parents.Keys, QList<int>{key});
        break;
    case ToBrowser:
        // For a key left to the browser only the absence of effects is checked: no parent saw it
        // and the page did not move.
        QVERIFY(parents.Keys.isEmpty());
        QCOMPARE(FView->Position(), before);
        break;
    case RightClick:
        // The callback adds an entry even when the word is empty, so the check asks only that the
        // Menu key came through as a right click, wherever the mouse is.
        QVERIFY(WaitUntil([&] { return !rightClicks.isEmpty(); }));
        break;
    }
    // Except in the ToParents rows the view has to keep the key to itself. If it passed on a key
    // that it also acts on, a parent could act on it a second time.
    if (effect != ToParents)
        QVERIFY(parents.Keys.isEmpty());
    FWindow->removeEventFilter(&parents);
}

// The view copies on Ctrl+C by itself, as KeysOfTheBrowser shows. Here the window has an action
// with the same shortcut, and that action has to run in place of the view's copy.
void TViewInputTest::WindowShortcutsComeFirst()
{
    NewView();
    LoadChapter(43, 3);
    auto *copy = new QAction(FWindow.get());
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Being the parent only makes the window the owner of the action. The shortcut works in the
    // window once the action is added to it.
    FWindow->addAction(copy);
    QSignalSpy triggered(copy, &QAction::triggered);
    QSignalSpy copied(FView.data(), &TFrameResourceView::CopyFinished);
    FView->BrowserFrame()->Browser()->setFocus();
    QTest::keyClick(Target(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(copied.count(), 0);
    delete copy;
}

// Press and release are sent apart, because keyClick would send both and leave no moment to look
// at the log in between. The press is logged with true as second argument, the release with false.
void TViewInputTest::CustomShortcutRunsOnRelease()
{
    NewView();
    LoadChapter(43, 3);
    FMain->CustomShortcutAnswer = true;
    TKeyRecorder parents;
    FWindow->installEventFilter(&parents);
    FView->BrowserFrame()->Browser()->setFocus();
    QTest::keyPress(Target(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(FMain->Log.Count(QStringLiteral("HandleCustomShortcut")), 1);
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("HandleCustomShortcut")).value(1), QStringLiteral("true"));
    QTest::keyRelease(Target(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(FMain->Log.Count(QStringLiteral("HandleCustomShortcut")), 2);
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("HandleCustomShortcut")).value(1), QStringLiteral("false"));
    // With the answer set to true the shortcut counts as handled, so Ctrl+1 must not travel on to
    // the parents.
    QVERIFY(parents.Keys.isEmpty());
    FWindow->removeEventFilter(&parents);
}

void TViewInputTest::DoubleClickOnAVerseNumber()
{
    NewView();
    LoadChapter(43, 3);
    // FVerses holds the global verse numbers of the chapter from index 0, so verse 5 is at index 4
    // and verse 16, used below, at index 15.
    const int verse5 = FVerses[4];
    QTest::mouseDClick(Target(), Qt::LeftButton, {}, ElementCentre(QStringLiteral("#Xlxbidvt%1").arg(verse5)));
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("BibleVerseTagDoubleClicked")) == 1; }));
    const QStringList args = FMain->Log.LastArgs(QStringLiteral("BibleVerseTagDoubleClicked"));
    QCOMPARE(args.value(0), QString::number(verse5));
    // The false sets a double-click on the number apart from a click on the sync widget, which
    // logs the same name with true (see MarginWidgetsShowAsSet).
    QCOMPARE(args.value(1), QStringLiteral("false"));
    // The number is selected, no word action follows.
    QCOMPARE(FMain->Log.Count(QStringLiteral("BibleWordDoubleClicked")), 0);
    QVERIFY(WaitForSelection([this] { return FView->SelectionExists(); }));
    QCOMPARE(SelectionText(),
             RunScript(FView, QStringLiteral("document.getElementById('Xlxbidvt%1').textContent").arg(verse5))
                 .toString()
                 .simplified());
    // A word: the word action.
    const QString row = QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]);
    QTest::mouseDClick(Target(), Qt::LeftButton, {}, TextPoint(row, QStringLiteral("loved"), 2));
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("BibleWordDoubleClicked")) == 1; }));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("BibleWordDoubleClicked")).value(0), QStringLiteral("loved"));
}

void TViewInputTest::CopyVerseMenuOfAChapter_data()
{
    // The chapter (0: the first chapter of that many verses) and its verse whose copy widget is Shift-clicked.
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verses");
    QTest::addColumn<int>("verseNumber");
    QTest::newRow("first verse of a 25-verse chapter") << 0 << 0 << 25 << 1;
    // John 1 has 51 verses. A click at verse 1 gives 51 items and so several columns, a click at
    // verse 30 gives 51 - 30 + 1 = 22.
    QTest::newRow("John 1:1") << 43 << 1 << 51 << 1;
    QTest::newRow("John 1:30") << 43 << 1 << 51 << 30;
}

// The menu lists the clicked verse, then "To v. n" for every later verse of its chapter, in columns that break with
// a bar at the items of the global verse numbers one less than a multiple of 20: never a column longer than 20.
void TViewInputTest::CopyVerseMenuOfAChapter()
{
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verses);
    QFETCH(int, verseNumber);
    if (book == 0) {
        // Walks the chapters from Genesis 1 on, going to the next book after the last chapter of
        // one. For 25 verses it passes Genesis 1 (31) and stops at Genesis 2. The loop has no
        // other end, so a chapter with that many verses must exist.
        for (book = 1, chapter = 1;; ++chapter) {
            if (chapter > FKJV->GetMaxChapter(book)) {
                ++book;
                chapter = 1;
            }
            if (FKJV->GetMaxVerse(book, chapter) == verses)
                break;
        }
    }
    // The setting has to be on before the chapter is loaded, as the copy widget is part of the
    // page.
    VerseWidgetCopy = true;
    NewView();
    LoadChapter(book, chapter);
    QCOMPARE(int(FVerses.size()), verses);
    const int clicked = FVerses[verseNumber - 1];
    ClickElement(FView, QStringLiteral("#Zlxbidvctnr%1 a[href^=lxwidgetcopy]").arg(clicked), Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QVERIFY(WaitUntil([&] {
        // findChildren also returns hidden menus, so only a visible one counts as the menu that
        // this click opened.
        for (QMenu *candidate : FView->findChildren<QMenu *>())
            if (candidate->isVisible())
                menu = candidate;
        return menu != nullptr;
    }));
    auto *grid = menu->findChild<TlxMenuGrid *>(QStringLiteral("CopyVerseGrid"));
    QVERIFY(grid);
    const std::vector<TlxMenuGrid::TItem> &items = grid->Items();
    QCOMPARE(int(items.size()), verses - verseNumber + 1);
    QCOMPARE(items.front().Caption, FKJV->ReadableVerseRef(clicked, false, DefaultOmitSingleBookChapterNumber));
    QCOMPARE(items.front().Tag, clicked);
    // Starts at 1 for the clicked verse, item 0, which the loop skips.
    int columnLength = 1;
    for (size_t i = 1; i < items.size(); ++i) {
        const int v = clicked + int(i);
        QCOMPARE(items[i].Caption, QStringLiteral("To v. %1").arg(verseNumber + int(i)));
        QCOMPARE(items[i].Tag, v);
        // If v is 39, then 40 % 20 is 0 and the item starts a column; the next break is at 59,
        // which makes a column of 20. The test i > 1 keeps the first "To v." item in the column of
        // the clicked verse.
        const bool breaks = (v + 1) % 20 == 0 && i > 1;
        QCOMPARE(items[i].ColumnBreak, breaks);
        QCOMPARE(items[i].Bar, breaks);
        // The grid draws the break: the item starts a column to the right, at the top.
        if (breaks) {
            QVERIFY(grid->ItemRect(int(i)).left() > grid->ItemRect(int(i) - 1).left());
            QCOMPARE(grid->ItemRect(int(i)).top(), 0);
            // Set to 0 and not to 1, because the check below counts the breaking item itself.
            columnLength = 0;
        }
        QVERIFY(++columnLength <= 20);
    }
    QCOMPARE(items[2].Hint,
             QStringLiteral("Copy %1 to clipboard")
                 .arg(FKJV->ReadableVerseRefs(clicked, clicked + 2, false, true, DefaultOmitSingleBookChapterNumber)));
    // The whole menu is on the screen.
    QVERIFY(menu->screen()->availableGeometry().contains(menu->frameGeometry()));
    // A click on the third item copies the clicked verse and the two after it, in the copy format, and closes the menu.
    QVERIFY(WaitForClipboard([&] { QTest::mouseClick(grid, Qt::LeftButton, {}, grid->ItemRect(2).center()); }));
    QVERIFY(!menu->isVisible());
    // The expected text is made with the same CopyFormatting that the settings hold, so the test
    // does not depend on one particular format.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             FormatVerseRange(clicked, clicked + 2, *FKJV, CopyFormatting, false, false, false));
}

// The same Shift-click as in CopyVerseMenuOfAChapter, but on a page loaded as a verse list. There
// it opens no menu and the clicked verse goes straight to the clipboard.
void TViewInputTest::CopyWidgetOfAVerseListCopiesAtOnce()
{
    VerseWidgetCopy = true;
    NewView();
    LoadChapter(43, 3, true);
    QVERIFY(WaitForClipboard([this] {
        ClickElement(FView, QStringLiteral("#Zlxbidvctnr%1 a[href^=lxwidgetcopy]").arg(FVerses[15]), Qt::ShiftModifier);
    }));
    for (QMenu *menu : FView->findChildren<QMenu *>())
        QVERIFY(!menu->isVisible());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("loved the world")));
}

// Right-clicks the same word twice, first without an owner's handler and then with one. The first
// click becomes Qt's request for a context menu, the second goes to the handler.
void TViewInputTest::RightClickWithoutEventsAsksForTheMenu()
{
    NewView();
    // Qt emits customContextMenuRequested only under this policy.
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy asked(FView.data(), &QWidget::customContextMenuRequested);
    LoadChapter(43, 3);
    const QPoint point = TextPoint(QStringLiteral("#Zlxbidvctnr%1").arg(FVerses[15]), QStringLiteral("loved"), 2);
    QTest::mouseClick(Target(), Qt::RightButton, {}, point);
    // The signal may already have come during the click. Waiting for another one would then time
    // out, so the count is looked at first.
    QVERIFY(asked.count() == 1 || asked.wait(ViewWaitMs));
    // With the owner's event: the word under the mouse and the verse.
    QStringList words;
    int clickedVerse = 0;
    FView->OnBibleTextRightClickEvent = [&](const QString &, const QString &, const QString &word, const QString &,
                                            int verse, int, int, int) {
        words << word;
        clickedVerse = verse;
    };
    QTest::mouseClick(Target(), Qt::RightButton, {}, point);
    QVERIFY(WaitUntil([&] { return !words.isEmpty(); }));
    QCOMPARE(words.front(), QStringLiteral("loved"));
    QCOMPARE(clickedVerse, int(FVerses[15]));
    // Still the one request of the first click: with a handler set, the second click asked for no
    // menu.
    QCOMPARE(asked.count(), 1);
}
