// The Bible panel over the default library (KJV, WEB, the KJV with Strong's numbers shown, MHCC, Nave's), offscreen
// in a real browser: verses, drop-downs, history, chapter steps, reloads, clones, tabs, display options and the
// compare version. Every wait is for a page's load or a pushed page state, never a sleep.
#include "panels/lxFrame_BibleView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXCommentaryModule.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxDlg_SelectModuleFromTree.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/RecordingTabHelper.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/lxMenuGrid.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Looks an item up by object name because the captions change with the tab and the module set.
// Returns null when the menu does not hold the item, which TabMenuCaptions relies on to prove that
// one is absent; callers that trigger the result directly need it to be there.
QAction *MenuItem(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Joins the verse numbers with commas in list order, newest step first, so going from 1 to 5 to 9
// leaves a back list that reads "5,1". An empty list gives an empty string, which is what the
// tables compare against.
QString HistoryText(const TFrameBibleView::THistoryList &list)
{
    QStringList items;
    for (const uint16_t verse : list)
        items << QString::number(verse);
    return items.join(QLatin1Char(','));
}

} // namespace

// Qt Test calls the private slots: initTestCase and cleanupTestCase once around the run, init and
// cleanup around each test. The window, main window double and library live for the whole run,
// while a test makes its own FPanel through NewPanel. Global settings changed by a test have to be
// put back by init() or by the test itself, or they leak into the next one.
class TBibleViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // --- verses, drop-downs, history
    void SetVerseZeroShowsGenesisOne();
    void BookThenChapterDropDownIsOneHistoryStep();
    void TypedReferenceReachesTheChapter();
    void PassageSelectorSetsTheVerse();
    void VerseInTheSameChapterScrollsWithoutANewPage();
    void HistoryTable();
    void InvalidVerseFallsBackToTheLastValidOne();
    void ChapterStepsStopAtTheEnds();
    void LastChapterOfOneVerseIsReached();
    void ThreeStyleChangesGiveOneReload();
    void CloneRefusesUnClone();
    void ReadingSegmentReloadsOnlyWhenItChanges();

    // --- tabs
    void WebTabKeepsVerseAndTopVerse();
    void TabVisibilityNeverMovesTheSelection();
    void TabMenuCaptions();
    void ReferenceBibleTabIsNeverHidden();
    void RightClickNeverSwitches();
    void TabsArePaintedByTheHelper();

    // --- display options
    void CompareVersionFromTheTabMenu();
    void FirstCompareToggleAsksAndNoneStops();
    void FootnotesAppearInTheMargin();
    void FootnoteLettersStandRaisedAfterTheirWord();
    void ItalicsModesChangeTheSuppliedWord();
    void RedLettersFollowTheSetting();
    void StrongsNumbersInTheStrongsBible();
    void ActionStatesTable();

private:
    // Replaces FPanel with a new panel on the KJV tab with no verse shown yet. With main set it is
    // also registered as the main window's Bible panel; the clone test and the small-Bible test
    // pass false.
    TFrameBibleView *NewPanel(bool main = true);
    // Runs the action and then waits for the panel's page to load. The result must be checked, as
    // a page that does not arrive shows up only as false.
    bool LoadAndWait(const std::function<void()> &load);
    // Polls the verse the panel believes is at the top of the page, since scrolling is reported
    // back from the browser some time after the call that asked for it.
    bool WaitForTopVerse(int verse);
    QString RowText(int verse);
    // Like RowText, but with tags and HTML comments kept, which the italics and red-letter tests
    // need.
    QString RowHtml(int verse);
    // Number of page elements matching a CSS selector. The selector is pasted into a single-quoted
    // JavaScript string, so it must not contain a single quote.
    int Count(const QString &selector);
    // Running verse number of a reference in the KJV, counted through the whole Bible: Genesis 1
    // has 31 verses, so Ref(1, 2, 1) is 32. Works only once initTestCase has set FKJV.
    int Ref(int book, int chapter, int verse) const { return FKJV->GetVerseNum(book, chapter, verse); }

    std::unique_ptr<TPanelsTestMain> FMain;
    // Owns the modules that FKJV, FWEB and FKJVSL point to, so those three pointers are good only
    // until this is reset.
    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<QWidget> FWindow;
    TLXBibleModule *FKJV = nullptr;
    TLXBibleModule *FWEB = nullptr;
    TLXBibleModule *FKJVSL = nullptr;
    // The panel under test. It is a child of FWindow but is deleted by hand between tests, so it
    // must be set to null whenever it is deleted outside NewPanel.
    TFrameBibleView *FPanel = nullptr;
    // The display options a test starts from. NewPanel hands them to the panel and init() copies
    // them back to the global BibleViewProperties.
    TPropertiesBibleView FProps;
};

// --- fixture

void TBibleViewTest::initTestCase()
{
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    // Checked before the library is opened so that a missing build step gives a plain message. A
    // failure in initTestCase makes Qt Test skip the test slots.
    QVERIFY2(QFile::exists(DefaultKJVFile()), "the default library was not built");
    FMain = std::make_unique<TPanelsTestMain>();
    FLibrary = std::make_unique<TPanelsLibrary>();
    QVERIFY(FLibrary->Complete());
    FKJV = FLibrary->KJV;
    FWEB = FLibrary->WEB;
    FKJVSL = FLibrary->KJVSL;
    // The tests address tabs by index and depend on this order: 0 is the KJV, 1 the WEB and 2 the
    // KJV with Strong's numbers.
    QCOMPARE(BibleModules, TLXBibleModuleArray({FKJV, FWEB, FKJVSL}));
    QFile map(BuiltProgramFolder() + QStringLiteral("/pmap.dat"));
    QVERIFY(map.open(QIODevice::ReadOnly));
    const QByteArray bytes = map.readAll();
    // The size has to match before the copy below, because std::copy does not check the
    // destination and a longer file would write past the end of ParagraphMap.
    QCOMPARE(bytes.size(), static_cast<qsizetype>(ParagraphMap.size()));
    std::copy(bytes.begin(), bytes.end(), ParagraphMap.begin());

    // The starting point for the tests: verse-per-row layout with compare, footnotes and links
    // off, so that a test sees just what it switches on itself. User highlights stay on, which the
    // markup cases at the end expect.
    FProps = BibleViewProperties;
    FProps.ParaMode = FProps.ShowCompare = false;
    FProps.ShowFootnotes = FProps.LinkCommentaries = FProps.LinkDictionaries = FProps.ShowEditLinks = false;
    FProps.ShowUserHighlights = true;
    FProps.ItalicsMode = 0;
    // A fixed font and size keep the layout independent of the default settings;
    // FootnoteLettersStandRaisedAfterTheirWord measures positions on the page.
    FProps.Font.FontName = QStringLiteral("DejaVu Sans");
    FProps.Font.Size = 12;
    // Written back so that the global options and those given to a new panel agree from the start.
    BibleViewProperties = FProps;
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(900, 700);
    // A layout constructed with a widget installs itself there and belongs to it. NewPanel and the
    // passage selector test add their widgets to it.
    new QVBoxLayout(FWindow.get());
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TBibleViewTest::cleanupTestCase()
{
    // Torn down from the users to the things used: the widgets first, then the browsers, then the
    // modules they showed, and last the main window double, which was made first. cleanup() has
    // already deleted the last panel.
    FWindow.reset();
    TFrameResourceView::KillBrowsersForever();
    FLibrary.reset();
    FMain.reset();
}

void TBibleViewTest::init()
{
    // Forgets the last valid verse. Otherwise a test that sets an invalid verse would land on one
    // left by an earlier test, for example 26046 from InvalidVerseFallsBackToTheLastValidOne in
    // place of verse 1. ActionStatesTable also calls this function between its cases.
    SetVerseLow = -1;
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = true;
    // Undoes changes to the global options, such as the italics mode and the user highlights
    // switch, which some tests set directly.
    BibleViewProperties = FProps;
    // The case about unmarked modules in ActionStatesTable clears these flags on the shared
    // modules, so they are set again here.
    for (TLXDictionaryModule *book : BookModules)
        book->Link = true;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->Link = true;
    // TabMenuCaptions and ReferenceBibleTabIsNeverHidden point this at a module set that they
    // delete again, so the pointer must not survive into the next test.
    FMain->RefSetControllingTabs = nullptr;
    FMain->RefSetControllingLinks = nullptr;
    // Hooks installed by tests capture local variables by reference, so they have to be dropped
    // before another test could call them.
    PanelHooks() = TPanelHooks();
    // Tests count log entries from zero; entries from an earlier test would spoil checks such as
    // the one for no SetLastGoToVerse call.
    FMain->Log.Clear();
}

void TBibleViewTest::cleanup()
{
    // Cleared before the delete, so that the main window is not left with a pointer to a destroyed
    // panel.
    FMain->BiblePanel = nullptr;
    delete FPanel;
    FPanel = nullptr;
    // Page builds can outlast the panel that asked for them, so they are waited for before the
    // next test touches the modules and settings.
    TFrameResourceView::WaitForBuilds();
    // Events still queued from this test are handled here and not in the middle of the next one.
    QCoreApplication::processEvents();
}

TFrameBibleView *TBibleViewTest::NewPanel(bool main)
{
    // Lets a test ask for a new panel several times, as HistoryTable does for its cases. Deleting
    // a null pointer does nothing, so the first call is fine as well.
    delete FPanel;
    FPanel = new TFrameBibleView(FWindow.get());
    FWindow->layout()->addWidget(FPanel);
    // The panel takes BibleModules and FProps as they stand at this moment.
    // LastChapterOfOneVerseIsReached swaps the first and FirstCompareToggleAsksAndNoneStops
    // changes the second just before calling, to get a panel with other contents.
    FPanel->Initialize(BibleModules, CommentaryModules, BookModules, FProps, false);
    FPanel->SetLexicons(nullptr, nullptr);
    if (main)
        FMain->BiblePanel = FPanel;
    // Picks the KJV tab. As no verse is shown yet, this selects without loading a page, so the
    // first SetVerse of a test is its first load.
    FPanel->TabBar()->SetTabIndex(0);
    FPanel->show();
    return FPanel;
}

bool TBibleViewTest::LoadAndWait(const std::function<void()> &load)
{
    // The leading :: names the free function; without it the lookup would stop at this
    // one-argument member. The view is fetched before the action runs, so the action must not
    // replace FPanel.
    return ::LoadAndWait(FPanel->View(), load);
}

bool TBibleViewTest::WaitForTopVerse(int verse)
{
    return WaitUntil([this, verse] { return FPanel->TopVerse() == verse; });
}

QString TBibleViewTest::RowText(int verse)
{
    // A verse's element has a fixed id prefix followed by the running verse number. The script
    // returns the marker text itself, so the caller gets a string either way.
    return RunScript(FPanel->View(), QStringLiteral("(function(){var e=document.getElementById('Zlxbidvctnr%1');"
                                                    "return e?e.innerText:'<none>';})()")
                                         .arg(verse))
        .toString();
}

QString TBibleViewTest::RowHtml(int verse)
{
    return RunScript(FPanel->View(), QStringLiteral("(function(){var e=document.getElementById('Zlxbidvctnr%1');"
                                                    "return e?e.innerHTML:'<none>';})()")
                                         .arg(verse))
        .toString();
}

int TBibleViewTest::Count(const QString &selector)
{
    return RunScript(FPanel->View(), QStringLiteral("document.querySelectorAll('%1').length").arg(selector)).toInt();
}

// --- verses, drop-downs, history

void TBibleViewTest::SetVerseZeroShowsGenesisOne()
{
    NewPanel();
    // 0 is no verse, and init() has set the last valid verse to -1, so neither can be used and the
    // panel falls back to verse 1.
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(0, false, false); }));
    QCOMPARE(FPanel->Verse(), 1);
    // Only a valid verse is remembered as the last valid one.
    QCOMPARE(SetVerseLow.load(), -1);
    // Matches ids by their prefix and so counts the verse rows: 31 for Genesis 1.
    QCOMPARE(Count(QStringLiteral("[id^=Zlxbidvctnr]")), 31);
    QVERIFY(RowText(1).contains(QStringLiteral("In the beginning God created")));
    QCOMPARE(FPanel->RzToolButtonBook->text(), QStringLiteral("Genesis"));
    QCOMPARE(FPanel->RzToolButtonChapter->text(), QStringLiteral("1"));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetLastGoToVerse")), QStringList{QStringLiteral("1")});
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("UpdateOmniSearchText")),
             QStringList{FKJV->ReadableVerseRef(1, false, DefaultOmitSingleBookChapterNumber)});
    // At least one, as the test does not fix how often the panel may ask to be shown.
    QVERIFY(FMain->Log.Count(QStringLiteral("ShowBibleView")) >= 1);
    const QStringList caption = FMain->Log.LastArgs(QStringLiteral("SetDockingCaption"));
    QVERIFY(!caption.isEmpty());
    // The caption is the short title of the Bible followed by the range shown, here verses 1 to
    // 31.
    QCOMPARE(caption.last(), QStringLiteral("KJV: ") + FKJV->ReadableVerseRefs(1, 31, false, true, true));
    QCOMPARE(FPanel->CurrentVerseRange().First, 1);
    QCOMPARE(FPanel->CurrentVerseRange().Last, 31);
    // The book range goes on to Genesis 50:26, the end of the book, while the verse range just
    // checked ends with the chapter.
    QCOMPARE(FPanel->CurrentBookRange().Last, Ref(1, 50, 26));
}

void TBibleViewTest::BookThenChapterDropDownIsOneHistoryStep()
{
    NewPanel();
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(1, false, false); }));
    QMenu *books = FPanel->PopupMenuBook;
    QMenu *chapters = FPanel->PopupMenuChapter;
    // The drop-down opens on the press, so no release is sent before its visibility is checked.
    QTest::mousePress(FPanel->RzToolButtonBook, Qt::LeftButton);
    QVERIFY(books->isVisible());
    auto *bookGrid = books->findChild<TlxMenuGrid *>();
    QVERIFY(bookGrid);
    QCOMPARE(bookGrid->Items().size(), size_t(66));
    // Grid items count from 0 and books from 1: Genesis is item 0, and John, book 43, is item 42.
    QCOMPARE(bookGrid->CurrentItem(), 0);
    QCOMPARE(bookGrid->Items()[42].Caption, FKJV->LongBookList()[42]);
    // Columns start at books 21, 40 (after a bar) and 60.
    QStringList starts;
    // Collects the column starts as one-based book numbers, with "|" appended where a bar is
    // drawn, so one comparison covers both the breaks and the bars.
    for (size_t i = 0; i < bookGrid->Items().size(); ++i)
        if (bookGrid->Items()[i].ColumnBreak)
            starts << QString::number(i + 1) + (bookGrid->Items()[i].Bar ? QStringLiteral("|") : QString());
    QCOMPARE(starts, QStringList({"21", "40|", "60"}));
    // Item 20 is book 21, the first of the second column, so it must lie to the right of item 19,
    // the last of the first column. This checks that the break reaches the layout and is not just
    // a flag.
    QVERIFY(bookGrid->ItemRect(20).left() > bookGrid->ItemRect(19).left());

    const int john31 = Ref(43, 3, 1);
    TFrameResourceView *view = FPanel->View();
    QTest::mouseClick(bookGrid, Qt::LeftButton, {}, bookGrid->ItemRect(42).center());
    QVERIFY(!books->isVisible());
    // The chapter drop-down opens by itself for a book of several chapters.
    QVERIFY(WaitUntil([chapters] { return chapters->isVisible(); }));
    auto *chapterGrid = chapters->findChild<TlxMenuGrid *>();
    QVERIFY(chapterGrid);
    // John has 21 chapters, and item 0 being current means that the menu starts at chapter 1.
    QCOMPARE(chapterGrid->Items().size(), size_t(21));
    QCOMPARE(chapterGrid->CurrentItem(), 0);
    // Item 2 is chapter 3.
    QTest::mouseClick(chapterGrid, Qt::LeftButton, {}, chapterGrid->ItemRect(2).center());
    QVERIFY(!chapters->isVisible());
    // The choice runs through two menus, so there is no single action to wrap in LoadAndWait. The
    // state is polled until the page is ready and no longer covered.
    QVERIFY(WaitUntil([&] { return FPanel->Ready() && !view->IsCovered(); }));
    // Readiness alone could belong to an earlier page; text from John 3:1 shows that the right
    // chapter has arrived.
    QVERIFY(WaitUntil([&] { return RowText(john31).contains(QStringLiteral("Nicodemus")); }));
    QCOMPARE(FPanel->Verse(), john31);
    QCOMPARE(FPanel->RzToolButtonBook->text(), FKJV->LongBookList()[42]);
    QCOMPARE(FPanel->RzToolButtonChapter->text(), QStringLiteral("3"));
    // Verse 1 is the sole entry: book and chapter together made one step, with no John 1:1
    // recorded on the way.
    QCOMPARE(HistoryText(FPanel->BackList()), QStringLiteral("1"));

    // A chapter chosen later from the menu opened by hand is one more step.
    QTest::mousePress(FPanel->RzToolButtonChapter, Qt::LeftButton);
    QVERIFY(chapters->isVisible());
    chapterGrid = chapters->findChild<TlxMenuGrid *>();
    QCOMPARE(chapterGrid->CurrentItem(), 2);
    QTest::mouseClick(chapterGrid, Qt::LeftButton, {}, chapterGrid->ItemRect(3).center());
    QCOMPARE(FPanel->Verse(), Ref(43, 4, 1));
    // The newest step comes first: John 3:1, which was just left, and behind it the verse 1 from
    // the start.
    QCOMPARE(HistoryText(FPanel->BackList()), QStringLiteral("%1,1").arg(john31));

    // Psalms: a column at every twentieth chapter; choosing the current book does nothing.
    FPanel->SetVerse(Ref(19, 1, 1), false, false);
    FPanel->OpenChapterMenu();
    chapterGrid = chapters->findChild<TlxMenuGrid *>();
    // The 150 Psalms. Item 19 is chapter 20, so the breaks fall at chapters 20, 40 and so on up to
    // 140, and the first column holds 19 chapters.
    QCOMPARE(chapterGrid->Items().size(), size_t(150));
    QVERIFY(!chapterGrid->Items()[18].ColumnBreak);
    QVERIFY(chapterGrid->Items()[19].ColumnBreak);
    QVERIFY(chapterGrid->Items()[139].ColumnBreak);
    chapters->close();
    FPanel->OpenBookMenu();
    bookGrid = books->findChild<TlxMenuGrid *>();
    QCOMPARE(bookGrid->CurrentItem(), 18);
    QTest::mouseClick(bookGrid, Qt::LeftButton, {}, bookGrid->ItemRect(18).center());
    // Gives a chapter menu opened by a queued event the chance to appear, so that the check for
    // its absence means something.
    QCoreApplication::processEvents();
    QVERIFY(!chapters->isVisible());
    QCOMPARE(FPanel->Verse(), Ref(19, 1, 1));
}

void TBibleViewTest::TypedReferenceReachesTheChapter()
{
    NewPanel();
    // What the shell does with typed text: the first range of the parsed references, its first verse.
    const auto parser = NewVerseRefStringParser(*ReferenceBible, true);
    const TVerseRangeList ranges = parser->ParseString(QStringLiteral("John 3"), false, true);
    QCOMPARE(ranges.size(), size_t(1));
    // The first range starts at John 3:1, so a typed chapter leads to its opening verse.
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(ranges.front().First, false, false); }));
    QCOMPARE(FPanel->Verse(), Ref(43, 3, 1));
    // John 3 has 36 verses, and the whole chapter is shown, not just the verse asked for.
    QCOMPARE(Count(QStringLiteral("[id^=Zlxbidvctnr]")), 36);
    QVERIFY(RowText(Ref(43, 3, 16)).contains(QStringLiteral("only begotten Son")));
    // The chapter is held as a list of ranges; here it is one unbroken range that ends at John
    // 3:36.
    QCOMPARE(FPanel->Chapter().size(), size_t(1));
    QCOMPARE(FPanel->Chapter().front().Last, Ref(43, 3, 36));
}

void TBibleViewTest::PassageSelectorSetsTheVerse()
{
    NewPanel();
    // The selector needs a helper for Bible names and references. This double works on FKJV and is
    // removed again at the end of the test.
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*FKJV);
    auto *selector = new TlxPassageSelector(FWindow.get());
    FWindow->layout()->addWidget(selector);
    selector->show();
    // What a window with a selector does with the passage chosen: the Bible panel goes to its first verse.
    connect(selector, &TlxPassageSelector::PassageChanged, FPanel, [this, selector] {
        // An empty passage has no front element to read, so a change to nothing leaves the panel
        // where it is.
        if (!selector->Passage().empty())
            FPanel->SetVerse(selector->Passage().front().First, false, false);
    });
    selector->setFocus();
    QVERIFY(LoadAndWait([selector] {
        // The reference is typed in full and confirmed with Return inside the load action, so the
        // wait covers the page that the passage brings.
        QTest::keyClicks(selector, QStringLiteral("John 3"));
        QTest::keyClick(selector, Qt::Key_Return);
    }));
    QCOMPARE(FPanel->Verse(), Ref(43, 3, 1));
    QVERIFY(RowText(Ref(43, 3, 1)).contains(QStringLiteral("Nicodemus")));
    QCOMPARE(FPanel->RzToolButtonChapter->text(), QStringLiteral("3"));
    // The selector goes while the helper it was created with is still set, and it takes its
    // connection to the panel with it.
    delete selector;
    BibleInfoHelperIntf.reset();
}

void TBibleViewTest::VerseInTheSameChapterScrollsWithoutANewPage()
{
    NewPanel();
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(Ref(43, 3, 1), false, false); }));
    // Kept to compare after the second SetVerse: an unchanged source shows that the verse was
    // reached by scrolling within the page.
    const QString source = FPanel->View()->DocumentSource();
    const int verse = Ref(43, 3, 16);
    FPanel->SetVerse(verse, false, false);
    // No new page was asked for: the loaded page stays and scrolls.
    QVERIFY(FPanel->Ready());
    QCOMPARE(FPanel->View()->DocumentSource(), source);
    QVERIFY(WaitForTopVerse(verse));
    QCOMPARE(FPanel->Verse(), verse);
    // Moving within a chapter is a history step too, even though no page was loaded for it.
    QCOMPARE(HistoryText(FPanel->BackList()), QString::number(Ref(43, 3, 1)));
    QVERIFY(FPanel->ForwardList().empty());
}

void TBibleViewTest::HistoryTable()
{
    // Without waiting for pages: the history is kept as the verses are set.
    struct TCase
    {
        // Names the case in a failure message. The steps run on a new panel, and then the verse
        // and both lists are compared, written as HistoryText gives them.
        const char *Name;
        std::function<void(TFrameBibleView &)> Steps;
        int Verse;
        QString Back;
        QString Forward;
    };
    const std::vector<TCase> cases = {
        {"first verse records nothing", [](TFrameBibleView &p) { p.SetVerse(5, false, false); }, 5, "", ""},
        {"another verse of the chapter",
         [](TFrameBibleView &p) {
             p.SetVerse(1, false, false);
             p.SetVerse(5, false, false);
         },
         5, "1", ""},
        {"the same verse again adds no duplicate",
         [](TFrameBibleView &p) {
             // Going from 1 to 5 records 1. Setting 5 again records 5 once, giving "5,1"; the last
             // call finds 5 already at the front and adds nothing.
             p.SetVerse(1, false, false);
             p.SetVerse(5, false, false);
             p.SetVerse(5, false, false);
             p.SetVerse(5, false, false);
         },
         5, "5,1", ""},
        {"back two steps",
         [](TFrameBibleView &p) {
             // After these steps the panel is at 1 with "10,20,30,40" behind it. Index 2 is 30, so
             // the panel goes there, "40" stays behind, and the verses passed over go to the
             // forward list, nearest first: "20,10,1".
             for (const int v : {40, 30, 20, 10, 1})
                 p.SetVerse(v, false, false);
             p.GoBack(2);
         },
         30, "40", "20,10,1"},
        {"forward after back",
         [](TFrameBibleView &p) {
             for (const int v : {40, 30, 20, 10, 1})
                 p.SetVerse(v, false, false);
             p.GoBack(2);
             // Index 0 of "20,10,1" is 20. The verse left, 30, goes to the front of the back list,
             // giving "30,40", and "10,1" remains ahead.
             p.GoForward(0);
         },
         20, "30,40", "10,1"},
        {"a new step empties the forward list",
         [](TFrameBibleView &p) {
             for (const int v : {40, 30, 1})
                 p.SetVerse(v, false, false);
             // From "30,40" this returns to 30 and puts 1 on the forward list. The next SetVerse
             // records 30 again and drops that 1, because a new path replaces the old one.
             p.GoBack(0);
             p.SetVerse(50, false, false);
         },
         50, "30,40", ""},
        {"steps outside the lists do nothing",
         [](TFrameBibleView &p) {
             for (const int v : {40, 1})
                 p.SetVerse(v, false, false);
             // The back list has the one entry 40, so -1 and 1 both lie outside it, and the
             // forward list is empty, so even index 0 is out of range there.
             p.GoBack(-1);
             p.GoBack(1);
             p.GoForward(0);
         },
         1, "40", ""},
    };
    for (const TCase &c : cases) {
        // A new panel for each case, as the history belongs to the panel and would carry over.
        NewPanel();
        c.Steps(*FPanel);
        // QVERIFY2 is used so that a failure names the case; a plain comparison would point to the
        // same line for the whole table.
        QVERIFY2(FPanel->Verse() == c.Verse, c.Name);
        QVERIFY2(HistoryText(FPanel->BackList()) == c.Back, c.Name);
        QVERIFY2(HistoryText(FPanel->ForwardList()) == c.Forward, c.Name);
        // The two actions have to follow the lists by themselves: the test does not ask for an
        // update of the states first.
        QVERIFY2(FPanel->ActionBack->isEnabled() == !c.Back.isEmpty(), c.Name);
        QVERIFY2(FPanel->ActionForward->isEnabled() == !c.Forward.isEmpty(), c.Name);
    }

    // 101 recorded steps keep 100; the drop-down lists the newest 20, chapter starts without a verse number.
    NewPanel();
    // Verses 10 to 1020 in steps of ten. The first records nothing, so 10 to 1010 are recorded,
    // and the limit of 100 drops the oldest, 10. That leaves 1010 at the front and 20 at the back.
    for (int v = 1; v <= 102; ++v)
        FPanel->SetVerse(v * 10, false, false);
    QCOMPARE(FPanel->BackList().size(), size_t(100));
    QCOMPARE(FPanel->BackList().front(), 1010);
    QCOMPARE(FPanel->BackList().back(), 20);
    FPanel->FillHistoryMenu(FPanel->PopupBackList, true);
    QCOMPARE(FPanel->PopupBackList->actions().size(), 20);
    int32_t book = 0, chapter = 0, verse = 0;
    // Splits the running number 1010 into book, chapter and verse so that the expected caption can
    // be built from them.
    FKJV->GetReference(1010, book, chapter, verse);
    QCOMPARE(FPanel->PopupBackList->actions().front()->text(),
             QStringLiteral("%1 %2:%3").arg(FKJV->GetLongBookTitleForRef(book)).arg(chapter).arg(verse));
    NewPanel();
    FPanel->SetVerse(Ref(2, 3, 1), false, false);
    FPanel->SetVerse(Ref(2, 3, 4), false, false);
    FPanel->FillHistoryMenu(FPanel->PopupBackList, true);
    QCOMPARE(FPanel->PopupBackList->actions().front()->text(), FKJV->GetLongBookTitleForRef(2) + QStringLiteral(" 3"));
    // The menu item acts like going back one step: Exodus 3:4, the verse left, ends up on the
    // forward list.
    FPanel->PopupBackList->actions().front()->trigger();
    QCOMPARE(FPanel->Verse(), Ref(2, 3, 1));
    QCOMPARE(HistoryText(FPanel->ForwardList()), QString::number(Ref(2, 3, 4)));
}

void TBibleViewTest::InvalidVerseFallsBackToTheLastValidOne()
{
    NewPanel();
    FPanel->SetVerse(26046, false, false);
    QCOMPARE(SetVerseLow.load(), 26046);
    // Covers both ends: zero, a negative number, 31103, which is one past the 31102 verses of the
    // KJV, and a number far beyond it. None of them may replace the remembered verse.
    for (const int bad : {40000, 0, -5, 31103}) {
        FPanel->SetVerse(bad, false, false);
        QCOMPARE(FPanel->Verse(), 26046);
        QCOMPARE(SetVerseLow.load(), 26046);
    }
    QVERIFY(WaitUntil([this] { return FPanel->Ready(); }));
    // The page belongs to the verse fallen back to, so the bad calls did not leave a wrong or
    // empty chapter on screen.
    QVERIFY(RowText(26046) != QStringLiteral("<none>"));
    // A last valid verse beyond this Bible's verses gives verse 1.
    SetVerseLow = 40000;
    FPanel->SetVerse(0, false, false);
    QCOMPARE(FPanel->Verse(), 1);
}

void TBibleViewTest::ChapterStepsStopAtTheEnds()
{
    NewPanel();
    FPanel->SetVerse(1, false, false);
    // Genesis 1 has no chapter before it, so the step leaves the verse as it is.
    FPanel->PrevChapter();
    QCOMPARE(FPanel->Verse(), 1);
    FPanel->NextChapter();
    QCOMPARE(FPanel->Verse(), Ref(1, 2, 1));
    FPanel->PrevChapter();
    QCOMPARE(FPanel->Verse(), 1);
    // Jude has one chapter: the step goes on to Revelation 1.
    FPanel->SetVerse(Ref(65, 1, 5), false, false);
    FPanel->NextChapter();
    QCOMPARE(FPanel->Verse(), Ref(66, 1, 1));
    // Going back leads to the start of Jude, not to verse 5, where the panel stood before.
    FPanel->PrevChapter();
    QCOMPARE(FPanel->Verse(), Ref(65, 1, 1));
    // Starts in the middle of a chapter, to show that the step goes to the next chapter's first
    // verse and not a fixed distance ahead.
    FPanel->SetVerse(Ref(66, 21, 3), false, false);
    FPanel->NextChapter();
    QCOMPARE(FPanel->Verse(), Ref(66, 22, 1));
    // Counted before the step past the end: a step that goes nowhere must not be recorded in the
    // history either.
    const size_t steps = FPanel->BackList().size();
    FPanel->NextChapter();
    QCOMPARE(FPanel->Verse(), Ref(66, 22, 1));
    QCOMPARE(FPanel->BackList().size(), steps);
    FPanel->ActionNextChapter->trigger();
    // Revelation 22 has 21 verses and ends at 31102, so its first verse is 31082. Written as a
    // number, it also checks the numbering behind Ref.
    QCOMPARE(FPanel->Verse(), 31102 - 20);
    QCOMPARE(FPanel->RzToolButtonChapter->text(), QStringLiteral("22"));
    // Opens the chapter of Proverbs for the day of the month. The book has 31 chapters, so the
    // longest month is covered.
    FPanel->ActionProverb->trigger();
    QCOMPARE(FPanel->Verse(), Ref(20, QDate::currentDate().day(), 1));
}

void TBibleViewTest::LastChapterOfOneVerseIsReached()
{
    // A Bible whose last chapter holds a single verse.
    TTestFolder folder;
    // Removing the final verse of the fixture leaves six verses, with the sixth alone in the last
    // chapter.
    TLXBibleModuleDescription description = SmallBibleFixture();
    description.Verses.pop_back();
    // The folder is declared before the module, so the module is destroyed first, while its file
    // is still there.
    TLXBibleModule small(WriteBibleFixture(folder, description));
    QCOMPARE(small.NumberOfVerses(), 6);
    // NewPanel reads the global list, so the small Bible is put there for this test and the real
    // list is restored at the end.
    const TLXBibleModuleArray saved = BibleModules;
    BibleModules = {&small};
    NewPanel(false);
    FPanel->SetVerse(4, false, false);
    FPanel->NextChapter();
    // Verse 6 is both the start of the last chapter and the last verse of the Bible. A limit that
    // is off by one would take it for the end and stay at verse 4.
    QCOMPARE(FPanel->Verse(), 6);
    QCOMPARE(FPanel->RzToolButtonBook->text(), QStringLiteral("Beta"));
    FPanel->NextChapter();
    QCOMPARE(FPanel->Verse(), 6);
    // The panel and its page builds must be finished before the local module is destroyed at the
    // end of this function; cleanup() runs too late for that.
    delete FPanel;
    FPanel = nullptr;
    TFrameResourceView::WaitForBuilds();
    BibleModules = saved;
}

void TBibleViewTest::ThreeStyleChangesGiveOneReload()
{
    NewPanel();
    const int verse = Ref(43, 3, 16);
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    // Waits for the scroll to finish, so that the position the reload has to keep is known to be
    // verse 16.
    QVERIFY(WaitForTopVerse(verse));
    // The first load has already logged its own SetLastGoToVerse, which would otherwise be counted
    // below.
    FMain->Log.Clear();
    QVERIFY(LoadAndWait([this] {
        for (int i = 0; i < 3; ++i) {
            // Sent directly, so the three changes arrive one after another before the event loop
            // runs again. The panel has to gather them into one reload.
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(FPanel, &change);
        }
    }));
    // Lets a surplus reload that is still queued run and be counted before the log is read.
    QCoreApplication::processEvents();
    QCOMPARE(FMain->Log.Count(QStringLiteral("SetLastGoToVerse")), 1);
    QCOMPARE(FPanel->Verse(), verse);
    // The reload keeps the scroll position, so the same verse stays at the top.
    QVERIFY(WaitForTopVerse(verse));
    // A reload records no history.
    QCOMPARE(HistoryText(FPanel->BackList()), QString());
}

void TBibleViewTest::CloneRefusesUnClone()
{
    NewPanel(false);
    FPanel->SetVerse(Ref(43, 3, 1), false, false);
    FPanel->SetVerse(Ref(43, 3, 5), false, false);
    FPanel->SetIsClonedFrame(true);
    // Marking a clone a second time must do nothing; the refusal below concerns just the way back.
    FPanel->SetIsClonedFrame(true);
    QVERIFY(FPanel->IsClonedFrame());
    QString message;
    try {
        // If nothing is thrown, the message stays empty and the comparison after the catch fails,
        // so a missing exception is noticed as well.
        FPanel->SetIsClonedFrame(false);
    } catch (const Exception &e) {
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("Cannot un-clone a frame"));
    QVERIFY(FPanel->IsClonedFrame());
    // isVisibleTo looks at the visibility of the child within the panel, so the result does not
    // depend on whether the window itself is on screen.
    QVERIFY(!FPanel->TabBar()->isVisibleTo(FPanel));
    QVERIFY(FPanel->View()->isVisibleTo(FPanel));
    QVERIFY(!FPanel->ActionNextChapter->isEnabled());
    QVERIFY(!FPanel->ActionPrevChapter->isEnabled());
    // A clone gives up its shortcut. Qt treats the same key on two active actions as ambiguous and
    // triggers neither of them.
    QVERIFY(FPanel->ActionShowMargin->shortcut().isEmpty());
    FPanel->UpdateActionStates();
    // The history holds John 3:1, so the action is disabled because the panel is a clone and not
    // because there is nothing to go back to.
    QVERIFY(!FPanel->ActionBack->isEnabled());
    FPanel->PerformBackIfFocusedFrame();
    QCOMPARE(FPanel->Verse(), Ref(43, 3, 5));
    // Every live panel is listed, clones too, until it is destroyed.
    QCOMPARE(AllBibleViews, std::vector<TFrameBibleView *>{FPanel});
    {
        // Made in an inner scope, so that its destruction takes it out of the list before the last
        // check.
        TFrameBibleView other(FWindow.get());
        QCOMPARE(AllBibleViews, std::vector<TFrameBibleView *>({FPanel, &other}));
    }
    QCOMPARE(AllBibleViews, std::vector<TFrameBibleView *>{FPanel});
}

void TBibleViewTest::ReadingSegmentReloadsOnlyWhenItChanges()
{
    NewPanel();
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(Ref(43, 3, 1), false, false); }));
    QCOMPARE(Count(QStringLiteral("#Vmarkreadingdone")), 0);
    TActiveReadingSegment segment;
    segment.ValidAndUnread = true;
    segment.PlanTitle = QStringLiteral("Gospels");
    // The reading covers John 3:1 to 3:21, less than the chapter shown, so it overlaps the page
    // without matching its range.
    segment.VerseRange = {Ref(43, 3, 1), Ref(43, 3, 21)};
    QVERIFY(LoadAndWait([&] { FPanel->SetActiveReadingSegment(segment, true); }));
    QCOMPARE(Count(QStringLiteral("#Vmarkreadingdone")), 1);
    QVERIFY(RowText(Ref(43, 3, 21)) != QStringLiteral("<none>"));
    // The same reading again: nothing to reload.
    FPanel->SetActiveReadingSegment(segment, true);
    // Checked without waiting: a reload would have made the panel not ready at once.
    QVERIFY(FPanel->Ready());
    // Read: the offer goes with a reload.
    segment.ValidAndUnread = false;
    QVERIFY(LoadAndWait([&] { FPanel->SetActiveReadingSegment(segment, true); }));
    QCOMPARE(Count(QStringLiteral("#Vmarkreadingdone")), 0);
    // A reading of another chapter changes nothing on this page.
    TActiveReadingSegment other = segment;
    other.ValidAndUnread = true;
    other.VerseRange = {Ref(1, 1, 1), Ref(1, 1, 5)};
    FPanel->SetActiveReadingSegment(other, true);
    QVERIFY(FPanel->Ready());
    // The view still takes over the new reading, whose range starts at verse 1 of the Bible, even
    // though the page was not reloaded for it.
    QCOMPARE(FPanel->View()->ActiveReadingSegment().VerseRange.First, 1);
}

// --- tabs

void TBibleViewTest::WebTabKeepsVerseAndTopVerse()
{
    NewPanel();
    const int verse = Ref(43, 3, 5);
    const int top = Ref(43, 3, 10);
    // Builds a history with entries on both sides: after 3:16, 3:5 and 3:1, going back one step
    // stands at 3:5 with 3:16 behind and 3:1 ahead.
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(Ref(43, 3, 16), false, false); }));
    FPanel->SetVerse(verse, false, false);
    FPanel->SetVerse(Ref(43, 3, 1), false, false);
    FPanel->GoBack(0);
    QCOMPARE(FPanel->Verse(), verse);
    QCOMPARE(HistoryText(FPanel->ForwardList()), QString::number(Ref(43, 3, 1)));
    const QString back = HistoryText(FPanel->BackList());
    // Scrolls to a verse other than the current one, so that the test can tell whether the tab
    // change keeps both the verse and the scroll position or mixes them up.
    FPanel->View()->SetTopVerse(top, false);
    QVERIFY(WaitForTopVerse(top));
    QVERIFY(WaitUntil([this] { return !FPanel->View()->IsCovered(); }));
    TlxModuleTabBar *tabs = FPanel->TabBar();
    QVERIFY(LoadAndWait([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); }));
    QCOMPARE(FPanel->CurrentBible(), FWEB);
    const QString row = RowText(verse);
    // "born of water" is in the new text, and the absence of "Except a man" rules out that the KJV
    // row is still being read.
    QVERIFY2(row.contains(QStringLiteral("born of water")) && !row.contains(QStringLiteral("Except a man")),
             qPrintable(row));
    QCOMPARE(FPanel->Verse(), verse);
    QVERIFY(WaitForTopVerse(top));
    // Changing the Bible drops the forward list but leaves the back list as it was.
    QVERIFY(FPanel->ForwardList().empty());
    QCOMPARE(HistoryText(FPanel->BackList()), back);
    // Tab indexes, latest first: the WEB now, the KJV before it.
    QCOMPARE(FPanel->TabHistory(), QList<int>({1, 0}));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetDockingCaption")).last().left(5), QStringLiteral("WEB: "));
}

void TBibleViewTest::TabVisibilityNeverMovesTheSelection()
{
    NewPanel();
    TlxModuleTabBar *tabs = FPanel->TabBar();
    QSignalSpy selected(tabs, &TlxModuleTabBar::TabChange);
    // No verse shown yet: selecting only selects.
    tabs->SetTabIndex(2);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(FMain->Log.Count(QStringLiteral("SetLastGoToVerse")), 0);
    QCOMPARE(FPanel->CurrentBible(), FKJVSL);
    // Hides the very tab that is selected. The index must stay at 2, and the signal count, checked
    // after the tab is shown again, must still be 1.
    tabs->SetTabVisibleKeepSelection(2, false);
    QCOMPARE(tabs->TabIndex(), 2);
    QVERIFY(!tabs->isTabVisible(2));
    tabs->SetTabVisibleKeepSelection(2, true);
    QCOMPARE(selected.count(), 1);

    // Next tab wraps over visible tabs only; with one visible tab nothing happens.
    FPanel->NextTab(false);
    // From the last tab, 2, the step forward wraps to 0; the step with true goes the other way,
    // from 0 back to 2.
    QCOMPARE(tabs->TabIndex(), 0);
    FPanel->NextTab(true);
    QCOMPARE(tabs->TabIndex(), 2);
    // With tab 1 hidden, the step from 2 goes to 0. Once 2 is hidden as well, 0 is the one visible
    // tab and the step stays there.
    tabs->SetTabVisibleKeepSelection(1, false);
    FPanel->NextTab(false);
    QCOMPARE(tabs->TabIndex(), 0);
    tabs->SetTabVisibleKeepSelection(2, false);
    FPanel->NextTab(false);
    QCOMPARE(tabs->TabIndex(), 0);

    // Favourite tabs with none marked: only the first.
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = false;
    FMain->Log.Clear();
    FPanel->ShowFavoriteTabs();
    // One notification for the whole change, however many tabs were hidden.
    QCOMPARE(FMain->Log.Count(QStringLiteral("TabsChanged")), 1);
    QVERIFY(tabs->isTabVisible(0));
    QVERIFY(!tabs->isTabVisible(1));
    QVERIFY(!tabs->isTabVisible(2));
    QCOMPARE(tabs->TabIndex(), 0);
    FPanel->ShowAllTabs();
    QVERIFY(tabs->isTabVisible(1) && tabs->isTabVisible(2));
    // Showing the tabs does not mark the modules: the list of default tabs stays as the user left
    // it.
    QVERIFY(!FWEB->ShowTab);

    // Hiding the current tab from its menu goes to the previous visible tab of the history.
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = true;
    FPanel->SetVerse(1, false, false);
    FPanel->SetCurrentBible(FKJVSL);
    // Tabs 0 and 2 were both selected several times by now, yet appear once each: a tab chosen
    // again moves to the front of the history.
    QCOMPARE(FPanel->TabHistory(), QList<int>({2, 0}));
    QVERIFY(FPanel->PrepareTabMenu(2));
    MenuItem(FPanel->PopupMenuTab, QStringLiteral("PopupMenuItemHideTab"))->trigger();
    QCOMPARE(tabs->TabIndex(), 0);
    QVERIFY(!tabs->isTabVisible(2));
    // Hiding through the menu also takes the module off the default tabs, unlike the direct calls
    // on the tab bar above.
    QVERIFY(!FKJVSL->ShowTab);
    QCOMPARE(FPanel->Verse(), 1);
    // Choosing a Bible shows its tab again.
    FPanel->SetCurrentBible(FKJVSL);
    QVERIFY(tabs->isTabVisible(2));
    QCOMPARE(tabs->TabIndex(), 2);
}

void TBibleViewTest::TabMenuCaptions()
{
    NewPanel();
    // There are three tabs, 0 to 2, so 3 and -1 lie just outside. The false result tells the
    // caller that there is no menu to show.
    QVERIFY(!FPanel->PrepareTabMenu(3));
    QVERIFY(!FPanel->PrepareTabMenu(-1));
    QVERIFY(FPanel->PrepareTabMenu(1));
    QMenu *menu = FPanel->PopupMenuTab;
    // Looks the item up on each use and keeps no pointer, since PrepareTabMenu can change which
    // items the menu holds.
    const auto item = [menu](const char *name) { return MenuItem(menu, QString::fromLatin1(name)); };
    QCOMPARE(item("PopupMenuItemModuleinformation")->text(), QStringLiteral("WEB Module Information..."));
    QCOMPARE(item("CompareVersionTabMenuItem")->text(), QStringLiteral("Show WEB as Compare Version"));
    QVERIFY(!item("CompareVersionTabMenuItem")->isChecked());
    QCOMPARE(item("PopupMenuItemHideTab")->text(), QStringLiteral("Hide WEB Tab"));
    QCOMPARE(item("PopupMenuItemHideTab")->toolTip(),
             QStringLiteral("Hide this tab and remove it from the default visible tabs list"));
    QCOMPARE(item("PopupMenuItemAddTabToVisible")->text(), QStringLiteral("Add WEB to Default Visible Tabs List"));
    // The WEB is already among the default tabs, as init() marks the modules, so there is nothing
    // to add.
    QVERIFY(!item("PopupMenuItemAddTabToVisible")->isEnabled());
    // The module-sets item needs its hook; the chooser actions appear when the main window has them.
    QVERIFY(item("PopupMenuItemRefSets") == nullptr);
    // A local action stands in for the main window's. The global pointer to it is cleared right
    // after the menu is prepared, so nothing refers to it once the test ends.
    QAction choose(QStringLiteral("Select Bible..."));
    PanelMainActions().ActionChooseBible = &choose;
    QStringList shown;
    // Records the module asked for, with "+" when the configure flag is set, so the one string
    // "WEB+" checks both arguments.
    PanelHooks().ShowModuleRefSetList = [&shown](TLXModuleRef module, bool configure) {
        shown << ModuleShortTitle(module) + (configure ? QStringLiteral("+") : QString());
    };
    // Taking the WEB off the default tabs enables the add item and shortens the hide tooltip,
    // since hiding no longer removes anything from that list.
    FWEB->ShowTab = false;
    FPanel->PrepareTabMenu(1);
    PanelMainActions().ActionChooseBible = nullptr;
    QVERIFY(menu->actions().contains(&choose));
    QVERIFY(item("PopupMenuItemAddTabToVisible")->isEnabled());
    QCOMPARE(item("PopupMenuItemHideTab")->toolTip(), QStringLiteral("Hide this tab"));
    QCOMPARE(item("PopupMenuItemRefSets")->text(), QStringLiteral("WEB in Module Sets..."));
    item("PopupMenuItemRefSets")->trigger();
    QCOMPARE(shown, QStringList{QStringLiteral("WEB+")});
    item("PopupMenuItemAddTabToVisible")->trigger();
    QVERIFY(FWEB->ShowTab);

    // With a controlling module set: its name, cut at 25 characters.
    TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Thirty characters in this name"));
    FMain->RefSetControllingTabs = set;
    FPanel->PrepareTabMenu(1);
    const QString cut = QStringLiteral("Thirty characters in this...");
    // The WEB is not in the set yet, so hiding the tab is offered without removal, and the add
    // item names the set in place of the default list.
    QCOMPARE(item("PopupMenuItemHideTab")->text(), QStringLiteral("Hide WEB Tab"));
    QCOMPARE(item("PopupMenuItemAddTabToVisible")->text(), QStringLiteral("Add WEB to ") + cut);
    QVERIFY(item("PopupMenuItemAddTabToVisible")->isEnabled());
    item("PopupMenuItemAddTabToVisible")->trigger();
    QVERIFY(set->ModuleInSet(FWEB));
    FPanel->PrepareTabMenu(1);
    QCOMPARE(item("PopupMenuItemHideTab")->text(), QStringLiteral("Hide WEB Tab and Remove from ") + cut);
    QCOMPARE(item("PopupMenuItemHideTab")->toolTip(),
             QStringLiteral("Hide tab and remove from active tabs module set"));
    QVERIFY(!item("PopupMenuItemAddTabToVisible")->isEnabled());
    // The combined item does both things: it takes the module out of the set and hides its tab.
    item("PopupMenuItemHideTab")->trigger();
    QVERIFY(!set->ModuleInSet(FWEB));
    QVERIFY(!FPanel->TabBar()->isTabVisible(1));
    // init() clears the main window's pointer to the set but leaves the global list alone, so the
    // test takes its own set out again.
    GlobalReferenceSets->Delete(GlobalReferenceSets->IndexOf(set));
}

void TBibleViewTest::ReferenceBibleTabIsNeverHidden()
{
    NewPanel();
    QVERIFY(FPanel->PrepareTabMenu(0));
    QAction *hide = MenuItem(FPanel->PopupMenuTab, QStringLiteral("PopupMenuItemHideTab"));
    QCOMPARE(hide->text(), QStringLiteral("Hide KJV Tab"));
    // The KJV, tab 0, is the reference Bible. The item is shown with its usual caption but cannot
    // be chosen.
    QVERIFY(!hide->isEnabled());
    TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Mine"));
    FMain->RefSetControllingTabs = set;
    FPanel->PrepareTabMenu(0);
    // The set does not contain the KJV, so there is nothing to remove and the item stays disabled.
    QVERIFY(!MenuItem(FPanel->PopupMenuTab, QStringLiteral("PopupMenuItemHideTab"))->isEnabled());
    // Once the KJV is in the set, the item becomes useful again, but as a removal from the set
    // with no mention of hiding.
    set->AddModule(FKJV);
    FPanel->PrepareTabMenu(0);
    hide = MenuItem(FPanel->PopupMenuTab, QStringLiteral("PopupMenuItemHideTab"));
    QCOMPARE(hide->text(), QStringLiteral("Remove KJV from Mine"));
    QVERIFY(hide->isEnabled());
    hide->trigger();
    QVERIFY(!set->ModuleInSet(FKJV));
    // Just the membership in the set has gone: the tab is still visible and the module keeps its
    // default mark.
    QVERIFY(FPanel->TabBar()->isTabVisible(0));
    QVERIFY(FKJV->ShowTab);
    GlobalReferenceSets->Delete(GlobalReferenceSets->IndexOf(set));
}

void TBibleViewTest::RightClickNeverSwitches()
{
    NewPanel();
    // A verse is shown first, so that a switch by mistake would be a real change of Bible and not
    // merely a selection.
    FPanel->SetVerse(1, false, false);
    TlxModuleTabBar *tabs = FPanel->TabBar();
    QSignalSpy selected(tabs, &TlxModuleTabBar::TabChange);
    QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(1).center());
    QVERIFY(tabs->DoingRightClick());
    QCOMPARE(tabs->TabIndex(), 0);
    QCOMPARE(selected.count(), 0);
    // The menu belongs to the tab under the mouse, the WEB, although the KJV is still the selected
    // one.
    QVERIFY(FPanel->PopupMenuTab->isVisible());
    QCOMPARE(MenuItem(FPanel->PopupMenuTab, QStringLiteral("PopupMenuItemModuleinformation"))->text(),
             QStringLiteral("WEB Module Information..."));
    FPanel->PopupMenuTab->close();
    // After the right click, an ordinary left click has to switch as usual, with a single signal.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(tabs->TabIndex(), 1);
    QCOMPARE(selected.count(), 1);
}

void TBibleViewTest::TabsArePaintedByTheHelper()
{
    TRecordingTabHelper helper;
    NewPanel();
    TlxModuleTabBar *tabs = FPanel->TabBar();
    // Leaves two of the three tabs visible, so the counts below show that a hidden tab is not
    // painted.
    tabs->SetTabVisibleKeepSelection(1, false);
    helper.Log.Clear();
    // Renders the widget at once, so the recorded calls come from exactly this painting.
    tabs->grab();
    QCOMPARE(helper.Log.Count(QStringLiteral("DrawTabControlBackground")), 1);
    QCOMPARE(helper.Log.Count(QStringLiteral("DrawTabBackground")), 2);
    QCOMPARE(helper.Log.Count(QStringLiteral("GetTabTextColor")), 2);
    QCOMPARE(tabs->TabColor(0), TabColors.RzTabsInactiveColor);
    // The title is compared in its escaped form, as Qt would read markup characters in a tooltip
    // as HTML.
    QVERIFY(tabs->tabToolTip(0).contains(FKJV->Title().toHtmlEscaped()));
}

// --- display options

void TBibleViewTest::CompareVersionFromTheTabMenu()
{
    NewPanel();
    int chooserCalls = 0;
    // Counts the calls and answers false, so nothing is chosen. If the panel asked by mistake, the
    // count would show it and no compare version would appear.
    PanelHooks().SelectModuleFromTreeAt = [&chooserCalls](QWidget *, bool, const QString &, const QString &,
                                                          const QString &, bool, bool, bool, bool, bool, TLXModuleRef,
                                                          TLXModuleRef &) {
        ++chooserCalls;
        return false;
    };
    const int verse = Ref(43, 3, 16);
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    QVERIFY(FPanel->PrepareTabMenu(1));
    QVERIFY(LoadAndWait(
        [this] { MenuItem(FPanel->PopupMenuTab, QStringLiteral("CompareVersionTabMenuItem"))->trigger(); }));
    QCOMPARE(FPanel->CurrentCompareBible(), FWEB);
    QString row = RowText(verse);
    // The first phrase is from the KJV and the second from the WEB, so finding both in one row
    // shows the two texts side by side.
    QVERIFY2(row.contains(QStringLiteral("only begotten Son")) && row.contains(QStringLiteral("only born Son")),
             qPrintable(row));
    QVERIFY(FPanel->ActionToggleCompare->isChecked());
    QCOMPARE(FPanel->ActiveViewProperties().LastCompareVersion, QStringLiteral("WEB"));
    QVERIFY(FMain->Log.LastArgs(QStringLiteral("SetDockingCaption")).last().startsWith(QStringLiteral("KJV/WEB: ")));
    QVERIFY(FPanel->PrepareTabMenu(1));
    QVERIFY(MenuItem(FPanel->PopupMenuTab, QStringLiteral("CompareVersionTabMenuItem"))->isChecked());

    // Off and on again: the same Bible, no chooser.
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleCompare->trigger(); }));
    QCOMPARE(FPanel->CurrentCompareBible(), nullptr);
    QVERIFY(!RowText(verse).contains(QStringLiteral("only born Son")));
    // Switching off clears the current compare Bible but keeps its name, which is how the next
    // toggle brings back the WEB without asking.
    QCOMPARE(FPanel->ActiveViewProperties().LastCompareVersion, QStringLiteral("WEB"));
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleCompare->trigger(); }));
    QCOMPARE(FPanel->CurrentCompareBible(), FWEB);
    QCOMPARE(chooserCalls, 0);

    // Paragraph mode drops the margin and the compare column.
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleParaMode->trigger(); }));
    QVERIFY(FPanel->ActiveViewProperties().ParaMode);
    // In paragraph mode the verses are spans within running text and no longer table rows. Their
    // ids keep the same prefix, so the 36 verses of John 3 can still be counted.
    QCOMPARE(Count(QStringLiteral("tr[id^=Zlxbidvctnr]")), 0);
    QCOMPARE(Count(QStringLiteral("span[id^=Zlxbidvctnr]")), 36);
    QCOMPARE(Count(QStringLiteral(".Elxtblvsmargin")), 0);
    QVERIFY(!RowText(verse).contains(QStringLiteral("only born Son")));
    QVERIFY(!FPanel->ActionToggleCompare->isChecked());
    QVERIFY(!FPanel->ActionShowMargin->isChecked());
    // Compare toggled in paragraph mode leaves it and shows the compare version again.
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleCompare->trigger(); }));
    QVERIFY(!FPanel->ActiveViewProperties().ParaMode);
    QVERIFY(RowText(verse).contains(QStringLiteral("only born Son")));
    QCOMPARE(chooserCalls, 0);
    // Right-click on the compare button opens the chooser (more than one Bible open).
    Q_EMIT FPanel->RzToolButtonCompare->customContextMenuRequested(QPoint(1, 1));
    // The earlier toggles did not open the chooser, so this one call comes from the right click.
    QCOMPARE(chooserCalls, 1);
}

void TBibleViewTest::FirstCompareToggleAsksAndNoneStops()
{
    // No compare version yet: the first toggle asks under the compare button, with the program's own chooser.
    const TPropertiesBibleView props = FProps;
    // Cleared just for the call to NewPanel, which copies the options into the panel, and then
    // restored so that later tests start from the common values.
    FProps.LastCompareVersion.clear();
    NewPanel();
    FProps = props;
    // Installs the real chooser, where the previous test used a counting double.
    PanelHooks().SelectModuleFromTreeAt = SelectModuleFromTreeAt;
    const int verse = Ref(43, 3, 16);
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    // Finds the open chooser among the top-level windows and passes over hidden ones. Returns null
    // when none is open.
    auto chooser = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<TFormSelectModuleFromTree *>(window); found && found->isVisible())
                return found;
        }
        return static_cast<TFormSelectModuleFromTree *>(nullptr);
    };
    bool asked = false;
    // Started before the toggle, because the chooser opens inside trigger() and the timer has to
    // fire while it is up. Without a window the function returns early, and the flag stays false
    // and fails the test.
    QTimer::singleShot(0, this, [&] {
        TFormSelectModuleFromTree *window = chooser();
        if (!window)
            return;
        // With no compare version set there is nothing to switch off, so the none button has to be
        // hidden this first time.
        asked = window->windowTitle() == QStringLiteral("Select Compare Version") && !window->ButtonNone->isVisible();
        // The filter narrows the list to the WEB, and Return in the filter box accepts it and
        // closes the chooser.
        window->FrameResourceTreeList1->SetFilterText(QStringLiteral("web"));
        QTest::keyClick(window->FrameResourceTreeList1->ButtonedEditFilter(), Qt::Key_Return);
    });
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleCompare->trigger(); }));
    QVERIFY(asked);
    QCOMPARE(FPanel->CurrentCompareBible(), FWEB);
    const QString row = RowText(verse);
    QVERIFY2(row.contains(QStringLiteral("only begotten Son")) && row.contains(QStringLiteral("only born Son")),
             qPrintable(row));

    // "Disable" (the none button) stops comparing.
    bool offered = false;
    QTimer::singleShot(0, this, [&] {
        TFormSelectModuleFromTree *window = chooser();
        if (!window)
            return;
        // Now that a compare version is active, the same button is offered, with the caption
        // "Disable".
        offered = window->ButtonNone->isVisible() && window->ButtonNone->text() == QStringLiteral("Disable");
        window->ButtonNone->click();
    });
    QVERIFY(LoadAndWait([this] { FPanel->DoSelectCompareDlg(cmdpToolbar); }));
    QVERIFY(offered);
    QCOMPARE(FPanel->CurrentCompareBible(), nullptr);
    QVERIFY(!RowText(verse).contains(QStringLiteral("only born Son")));
}

void TBibleViewTest::FootnotesAppearInTheMargin()
{
    NewPanel();
    QVERIFY(FKJV->HasFootnotes());
    int verse = 0;
    // Searches for the first verse whose text carries a footnote mark, an opening brace, so the
    // test does not depend on a fixed verse. The loop ends as soon as one is found.
    for (int v = 1; v <= FKJV->NumberOfVerses() && verse == 0; ++v)
        if (FKJV->GetVerseText(v, false, true, false, false, false, false).contains(u'{'))
            verse = v;
    QVERIFY(verse > 0);
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    // The margin is visible but footnotes are off in FProps, so no letters may appear yet.
    QCOMPARE(Count(QStringLiteral(".LXFootnoteSup")), 0);
    // With the margin hidden, "Show Footnotes" shows the margin with footnotes on.
    QVERIFY(LoadAndWait([this] { FPanel->ActionShowMargin->trigger(); }));
    QVERIFY(FPanel->HideMargin());
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleFootnotes->trigger(); }));
    QVERIFY(!FPanel->HideMargin());
    QVERIFY(FPanel->ActiveViewProperties().ShowFootnotes);
    QVERIFY(FPanel->ActionToggleFootnotes->isChecked());
    QVERIFY(Count(QStringLiteral(".LXFootnoteSup")) >= 1);
    // Reads the margin cell of that verse's row, so a note shown beside another verse would not
    // count.
    const QString margin = RunScript(FPanel->View(), QStringLiteral("document.getElementById('Zlxbidvctnr%1')"
                                                                    ".querySelector('.Elxtblvsmargin').innerText")
                                                         .arg(verse))
                               .toString();
    // The notes are lettered for each verse, so the first one starts with "a.".
    QVERIFY2(margin.contains(QStringLiteral("a.")), qPrintable(margin));
}

// Each footnote letter of Ps 23:2 ("waters.{a}{b}") stands right after its word (or the letter before it), raised,
// and on the word's own line: its middle lies in the upper half of the word's box.
void TBibleViewTest::FootnoteLettersStandRaisedAfterTheirWord()
{
    NewPanel();
    const int verse = Ref(19, 23, 2);
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    QVERIFY(LoadAndWait([this] { FPanel->ActionToggleFootnotes->trigger(); }));
    QVERIFY(FPanel->ActiveViewProperties().ShowFootnotes);
    // Per letter: its word's left, right, top, bottom, then the letter's, and the verse text's font size.
    const QVariantList notes =
        RunScript(FPanel->View(),
                  QStringLiteral("(function(){var row=document.getElementById('Zlxbidvctnr%1');var out=[];"
                                 "var walk=document.createTreeWalker(row,NodeFilter.SHOW_TEXT);var last=null;"
                                 "for(var t=walk.nextNode();t;t=walk.nextNode()){"
                                 "var note=t.parentElement.closest('.LXFootnoteSup');"
                                 "if(!note){if(t.data.trim())last=t;continue;}"
                                 "if(!t.data.replace(/\u200b/g,'').trim())continue;"
                                 "var text=last.data.replace(/\\s+$/,'');var r=document.createRange();"
                                 "r.setStart(last,text.lastIndexOf(' ')+1);r.setEnd(last,text.length);"
                                 "var w=r.getBoundingClientRect(),n=note.getBoundingClientRect();"
                                 "out.push([w.left,w.right,w.top,w.bottom,n.left,n.right,n.top,n.bottom,"
                                 "parseFloat(getComputedStyle(last.parentElement).fontSize),r.toString(),"
                                 "note.innerText.replace(/\u200b/g,'')]);}return out;})()")
                      .arg(verse))
            .toList();
    // The script walks the text of the row and remembers the last text outside a footnote. For a
    // footnote letter it measures the word after that text's last space. Zero-width spaces are
    // stripped, so an empty filler is not taken for a letter. The verse has two notes, a and b.
    QCOMPARE(notes.size(), 2);
    // Right edge of the previous letter. It starts below any position on the page, so the first
    // letter is measured against the word itself.
    double before = -1;
    for (const QVariant &each : notes) {
        const QVariantList n = each.toList();
        const double wordRight = n[1].toDouble(), wordTop = n[2].toDouble(), wordBottom = n[3].toDouble();
        const double left = n[4].toDouble(), right = n[5].toDouble(), top = n[6].toDouble(), bottom = n[7].toDouble(),
                     size = n[8].toDouble();
        // The measured positions go into the failure message, since a failed comparison of numbers
        // would not show how the letters lie.
        const QString seen = QStringLiteral("%1 after \"%2\": word %3..%4 x %5..%6, letter %7..%8 x %9..%10")
                                 .arg(n[10].toString(), n[9].toString())
                                 .arg(n[0].toDouble())
                                 .arg(wordRight)
                                 .arg(wordTop)
                                 .arg(wordBottom)
                                 .arg(left)
                                 .arg(right)
                                 .arg(top)
                                 .arg(bottom);
        // Both letters belong to the same word; the second must not be measured against some other
        // text.
        QCOMPARE(n[9].toString(), QStringLiteral("waters."));
        // Beside the word, or beside the letter before it.
        const double after = std::max(wordRight, before);
        // Allows half a pixel of rounding to the left and a gap of up to 0.4 of the font size to
        // the right. With an edge at 100 and a size of 16, the letter must start between 99.5 and
        // 106.4.
        QVERIFY2(left >= after - 0.5 && left <= after + 0.4 * size, qPrintable(seen));
        // Raised, on the word's line.
        const double middle = (top + bottom) / 2;
        // For a word box from 100 to 120, the middle of the letter must lie between 100 and 110:
        // raised, but not above the line.
        QVERIFY2(middle >= wordTop && middle <= (wordTop + wordBottom) / 2, qPrintable(seen));
        QVERIFY2(bottom < wordBottom, qPrintable(seen));
        // The next letter has to follow this one, not overlap it.
        before = right;
    }
}

void TBibleViewTest::ItalicsModesChangeTheSuppliedWord()
{
    NewPanel();
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(2, false, false); }));
    // What Genesis 1:2 must contain in each mode, once as HTML and once as visible text. Modes 0
    // and 2 read the same on the page, so only the HTML tells them apart.
    const struct
    {
        uint8_t Mode;
        const char *Html;
        const char *Text;
    } modes[] = {{0, "<i>was</i>", "darkness was upon"},
                 {1, "[was]", "darkness [was] upon"},
                 {2, "<!--lxcopyitalicon-->was<!--lxcopyitalicoff-->", "darkness was upon"}};
    for (const auto &mode : modes) {
        // Changed in the global options, and the reload has to pick it up. init() restores the
        // value for the next test.
        BibleViewProperties.ItalicsMode = mode.Mode;
        QVERIFY(LoadAndWait([this] { FPanel->Reload(false); }));
        const QString html = RowHtml(2);
        const QString text = RowText(2);
        // Compared without regard to case, as tag names may come back from the browser in either
        // case.
        QVERIFY2(html.contains(QString::fromLatin1(mode.Html), Qt::CaseInsensitive), qPrintable(html));
        QVERIFY2(text.contains(QString::fromLatin1(mode.Text)), qPrintable(text));
        if (mode.Mode != 1)
            QVERIFY(!text.contains(u'['));
        if (mode.Mode == 2)
            QVERIFY(!html.contains(QStringLiteral("<i>"), Qt::CaseInsensitive));
    }
}

void TBibleViewTest::RedLettersFollowTheSetting()
{
    NewPanel();
    // John 3:3 contains words of Jesus, while John 3:1, checked below as the counterpart, is plain
    // narrative.
    const int verse = Ref(43, 3, 3);
    // init() does not restore this global, so the test saves it and puts it back itself.
    const bool saved = ShowRedLettersRed;
    ShowRedLettersRed = true;
    QVERIFY(LoadAndWait([&] { FPanel->SetVerse(verse, false, false); }));
    QVERIFY(RowHtml(verse).contains(QStringLiteral("LXRedLetter")));
    QCOMPARE(Count(QStringLiteral("#Zlxbidvctnr%1 .LXRedLetter").arg(Ref(43, 3, 1))), 0);
    ShowRedLettersRed = false;
    QVERIFY(LoadAndWait([this] { FPanel->Reload(false); }));
    QVERIFY(!RowHtml(verse).contains(QStringLiteral("LXRedLetter")));
    // The words themselves must remain; just their marking goes with the setting.
    QVERIFY(RowText(verse).contains(QStringLiteral("Verily, verily")));
    ShowRedLettersRed = saved;
}

void TBibleViewTest::StrongsNumbersInTheStrongsBible()
{
    NewPanel();
    QVERIFY(LoadAndWait([this] { FPanel->SetVerse(1, false, false); }));
    // The plain KJV must not show the number; this makes the later match proof that it comes from
    // the Strong's Bible.
    QVERIFY(!RowText(1).contains(QStringLiteral("7225")));
    QVERIFY(LoadAndWait([this] { FPanel->SetCurrentBible(FKJVSL); }));
    QCOMPARE(FPanel->CurrentBible(), FKJVSL);
    QVERIFY2(RowText(1).contains(QStringLiteral("7225")), qPrintable(RowText(1)));
}

void TBibleViewTest::ActionStatesTable()
{
    // Each case starts from a new panel at Genesis 1 with the fixture's properties and ends with its states.
    struct TCase
    {
        const char *Name;
        std::function<void(TFrameBibleView &)> Setup;
        std::function<bool(TFrameBibleView &)> Check;
    };
    const std::vector<TCase> cases = {
        {"margin hidden: margin toggles unchecked",
         [](TFrameBibleView &p) {
             // The options are copied, changed and set as a whole, so the others keep the values
             // from the fixture.
             TPropertiesBibleView props = p.ActiveViewProperties();
             props.ShowFootnotes = props.LinkCommentaries = true;
             p.SetActiveViewProperties(props);
             p.ActionShowMargin->trigger();
         },
         [](TFrameBibleView &p) {
             // The buttons show what is visible, not what is stored: footnotes read as unchecked
             // while the margin is hidden, although the option itself stays on and returns with
             // the margin.
             return p.HideMargin() && !p.ActionShowMargin->isChecked() && !p.ActionToggleFootnotes->isChecked() &&
                    !p.ActionToggleCommentaryLinks->isChecked() && p.ActiveViewProperties().ShowFootnotes;
         }},
        {"paragraph mode: margin toggles unchecked, switches kept",
         [](TFrameBibleView &p) {
             TPropertiesBibleView props = p.ActiveViewProperties();
             props.ShowFootnotes = props.LinkDictionaries = true;
             p.SetActiveViewProperties(props);
             p.ActionToggleParaMode->trigger();
         },
         [](TFrameBibleView &p) {
             return p.ActionToggleParaMode->isChecked() && !p.ActionShowMargin->isChecked() &&
                    !p.ActionToggleFootnotes->isChecked() && !p.ActionToggleDictionaryLinks->isChecked() &&
                    p.ActiveViewProperties().LinkDictionaries;
         }},
        {"show margin leaves paragraph mode",
         [](TFrameBibleView &p) {
             p.ActionToggleParaMode->trigger();
             p.ActionShowMargin->trigger();
         },
         [](TFrameBibleView &p) {
             return !p.ActiveViewProperties().ParaMode && !p.HideMargin() && p.ActionShowMargin->isChecked();
         }},
        {"margin item in paragraph mode switches it on and leaves the mode",
         [](TFrameBibleView &p) {
             // In paragraph mode the margin is gone, so switching on something that lives there
             // has to bring the verse rows back as well.
             p.ActionToggleParaMode->trigger();
             p.ActionToggleCommentaryLinks->trigger();
         },
         [](TFrameBibleView &p) {
             return !p.ActiveViewProperties().ParaMode && p.ActiveViewProperties().LinkCommentaries &&
                    p.ActionToggleCommentaryLinks->isChecked();
         }},
        {"no user commentary: edit links disabled whatever the switch",
         [](TFrameBibleView &p) {
             TPropertiesBibleView props = p.ActiveViewProperties();
             props.ShowEditLinks = true;
             p.SetActiveViewProperties(props);
         },
         [](TFrameBibleView &p) {
             return !p.ActionToggleEditLinks->isEnabled() && !p.ActionToggleEditLinks->isChecked();
         }},
        {"no library modules: link toggles disabled",
         [](TFrameBibleView &p) {
             // Empties the commentary and dictionary lists. Footnotes come from the Bible itself,
             // so their toggle has to remain enabled.
             p.ReInitilializeCmtDct({}, {});
             p.UpdateActionStates();
         },
         [](TFrameBibleView &p) {
             return !p.ActionToggleCommentaryLinks->isEnabled() && !p.ActionToggleDictionaryLinks->isEnabled() &&
                    p.ActionToggleFootnotes->isEnabled();
         }},
        {"commentary links without marked modules: warning image and hint",
         [](TFrameBibleView &p) {
             // Clears marks on modules shared by the whole run; the init() call before the next
             // case sets them again.
             for (TLXDictionaryModule *book : BookModules)
                 book->Link = false;
             for (TLXCommentaryModule *commentary : CommentaryModules)
                 commentary->Link = false;
             p.ActionToggleCommentaryLinks->trigger();
         },
         [](TFrameBibleView &p) {
             // Just the start and the end of the hint are compared, which leaves the middle of its
             // wording open.
             const QString hint = p.MarginButtonHint();
             return p.MarginHasNoLibraryLinks() &&
                    hint.startsWith(QStringLiteral("Toggle Margin Area Display (Alt+F10)<br><br><b>You do not")) &&
                    hint.endsWith(QStringLiteral("Bible margin.</b><br><br>Right-click for options."));
         }},
        {"a marked module: no warning", [](TFrameBibleView &p) { p.ActionToggleCommentaryLinks->trigger(); },
         [](TFrameBibleView &p) {
             return !p.MarginHasNoLibraryLinks() &&
                    p.MarginButtonHint() ==
                        QStringLiteral("Toggle Margin Area Display (Alt+F10)<br><br>Right-click for options.");
         }},
        {"compare hint: remark bold when the compare version is the Bible shown",
         [](TFrameBibleView &p) { p.SetCompareBible(p.CurrentBible()); },
         [](TFrameBibleView &p) {
             // The KJV compared with itself would show nothing new, so the remark that explains
             // this is set in bold.
             return p.ActionToggleCompare->toolTip() ==
                    QStringLiteral("Toggle compare mode (<b>KJV</b>)<br><b>Only visible when compare version differs "
                                   "from selected version.</b><br>Right-click to change compare version.");
         }},
        {"compare hint: remark plain for another Bible", [this](TFrameBibleView &p) { p.SetCompareBible(FWEB); },
         [](TFrameBibleView &p) {
             return p.ActionToggleCompare->isChecked() &&
                    p.ActionToggleCompare->toolTip() ==
                        QStringLiteral("Toggle compare mode (<b>WEB</b>)<br>Only visible when compare version differs "
                                       "from selected version.<br>Right-click to change compare version.");
         }},
        {"highlighting off: markup disabled",
         [](TFrameBibleView &p) {
             // The switch is global, and RefreshViewProperties is what brings it into this panel
             // and its buttons.
             BibleViewProperties.ShowUserHighlights = false;
             p.RefreshViewProperties();
         },
         [](TFrameBibleView &p) {
             return !p.ActionApplyHighlight->isEnabled() && !p.RzToolButtonMarkup->isEnabled() &&
                    p.RzToolButtonMarkup->toolTip() ==
                        QStringLiteral("Highlighting and Underlining currently disabled.<br>Enable on Bible menu.");
         }},
        {"highlighting on: markup enabled",
         [](TFrameBibleView &p) {
             BibleViewProperties.ShowUserHighlights = true;
             p.RefreshViewProperties();
         },
         [](TFrameBibleView &p) {
             return p.ActionApplyLastHighlightAction->isEnabled() && p.RzToolButtonMarkup->isEnabled() &&
                    p.RzToolButtonMarkup->toolTip() == QStringLiteral("Highlighting and Underlining");
         }},
    };
    for (const TCase &c : cases) {
        // Qt Test calls init() once for the whole slot, so it is called by hand here; otherwise
        // the marks and options changed by one case would reach the next.
        init();
        NewPanel();
        FPanel->SetVerse(1, false, false);
        c.Setup(*FPanel);
        QVERIFY2(c.Check(*FPanel), c.Name);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the logical resolution at 96 DPI, so sizes on the page do not vary with the screen of
    // the machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TBibleViewTest test;
    return RunQtTest(&test, argc, argv);
}
#include "BibleViewTest.moc"
