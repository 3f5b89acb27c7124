// The English-Strong's indexer window in a real browser over the default library's Bible with Strong's links: what
// the page shows (asserted on its DOM), the status, the item menus and the searches they load, superseded and
// abandoned searches, the busy bar, the scope and the settings. Every wait is for an event, never a sleep.
#include "tools/study/lxForm_ESI.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "render/view/LXPrintPage.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/web/ViewWaits.h"
#include "tests/tools/study/StudyTestSupport.h"
#include "tools/study/LXEsiIndex.h"
#include "tools/study/lxDlg_ESISettings.h"
#include "uikit/lxForm_ProgressStayOnTop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPrinter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <memory>

// Checks the indexer window from the typed text to the rendered page, and on to the searches its
// menus hand to a fake main window. A test starts a search, waits for the window's result signal,
// and then reads the status text, the index or the page's DOM. Searches run on a thread pool, so
// several tests use the shared search state, with its running count and current search number, to
// show that work was started, dropped or never begun. Settings and window are made afresh for each
// test, while the library and the fake Bible helper serve the whole run.
class TEsiWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void AgapeShowsOneHeadingWithItsGlossAndRenderings();
    void LoveShowsTwentyHeadingsUnderItsTitle();
    void TheNewTestamentScopeLeavesOnlyGreekHeadings();
    void TheIsTooLargeToShowButCanStillBeLoaded();
    void ARenderingsMenuLoadsItsBibleSearch();
    void AHeadingsMenuLoadsItsStrongsSearch();
    void MenuLinksBeyondTheIndexDoNothing();
    void ANewerSearchSupersedesTheFirst();
    void ClosingDuringALongSearchIsClean();
    void EmptyAndRefusedTextsShowAnEmptyPageOrNoResults();
    void TheBusyBarCoversALongBuildUntilItsResult();
    void WithoutABibleWithStrongsNumbersNothingRuns();
    void ScopeAndSettingsRunTheLastSearchAgainOnlyWhenNeeded();
    void ADroppedTextIsCutAndSearched();
    void PrintThisWindowPrintsThePage();

private:
    // Runs the search of text and waits until its summary is in the status bar.
    bool Search(const QString &text);
    // Evaluates the script in the loaded page and returns its value, so the checks see what the
    // browser made of the document and not the HTML handed to it.
    QVariant Dom(const QString &script) { return RunScript(FWindow->FrameResourceView, script); }
    QString PageText() { return Dom(QStringLiteral("document.body.innerText")).toString(); }

    std::unique_ptr<TStudyTestMain> FMain;
    std::shared_ptr<IlxBibleInfoHelper> FSavedHelper;
    // A plain pointer because one test destroys the window itself. It then sets this to null,
    // which makes the delete in cleanup do nothing.
    TFormESI2 *FWindow = nullptr;
    TLXBibleModule *FKJV = nullptr;
};

void TEsiWindowTest::initTestCase()
{
    QVERIFY2(OpenStudyLibrary(), "the default library was not built");
    ApplicationIsActive = true;
    FKJV = StudyLibrary()->KJV;
    FSavedHelper = BibleInfoHelperIntf;
    // The helper is a global, so the fake one over the KJV replaces it for the run and
    // cleanupTestCase puts the earlier one back.
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*FKJV);
}

void TEsiWindowTest::cleanupTestCase()
{
    BibleInfoHelperIntf = FSavedHelper;
}

void TEsiWindowTest::init()
{
    FMain = std::make_unique<TStudyTestMain>();
    // Tests change these globals, so they are set again before each window is made. The counts and
    // titles expected below hold for stemming off.
    ESI_IncludeGloss = ESI_AutoExpand = ESI_VerseLinks = true;
    ESI_Stemming = false;
    ESI_VerseLinkMax = 10;
    FWindow = new TFormESI2(nullptr);
    FWindow->resize(800, 700);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow));
}

void TEsiWindowTest::cleanup()
{
    // The window goes first, then pool work still under way is waited for, and the fake main
    // window is dropped last, so nothing running can find it gone.
    delete FWindow;
    FWindow = nullptr;
    QThreadPool::globalInstance()->waitForDone();
    FMain.reset();
}

bool TEsiWindowTest::Search(const QString &text)
{
    // The spy must exist before the search starts, or a quick result would be missed. After the
    // signal the view may still be covered, so the second wait makes sure the page can be queried
    // and clicked.
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    FWindow->InitESI(text);
    return ready.wait(ViewWaitMs) && WaitUntil([this] { return !FWindow->FrameResourceView->IsCovered(); });
}

void TEsiWindowTest::AgapeShowsOneHeadingWithItsGlossAndRenderings()
{
    // The blanks around the number are trimmed, as the box's text below shows.
    QVERIFY(Search(QStringLiteral("  G26 ")));
    QCOMPARE(FWindow->StatusText(), QStringLiteral("1 heading; 117 matches in 106 verses."));
    QCOMPARE(FWindow->RzMRUComboBoxWord2->currentText(), QStringLiteral("G26"));
    // The text is left selected, so that typing replaces it.
    QCOMPARE(FWindow->RzMRUComboBoxWord2->lineEdit()->selectedText(), QStringLiteral("G26"));
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('.LXesiHead').length")).toInt(), 1);
    // The page's own style sheet, check box and label survived the page pipeline.
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('input.EsiToggle[type=checkbox]:checked').length")).toInt(),
             1);
    // The check box holds the open or closed state but is never seen; its label does the toggling
    // and draws the arrow in front of the heading. Computed styles are read because the markup
    // alone would not show that the style sheet took effect.
    QCOMPARE(Dom(QStringLiteral("getComputedStyle(document.querySelector('input.EsiToggle')).display")).toString(),
             QStringLiteral("none"));
    QCOMPARE(Dom(QStringLiteral("document.querySelector('label.EsiLblToggle').htmlFor")).toString(),
             QStringLiteral("EsiCollapsable0"));
    QCOMPARE(Dom(QStringLiteral("getComputedStyle(document.querySelector('label.EsiLblToggle'), '::before').content"))
                 .toString(),
             QStringLiteral("\"\u25BE\""));
    QCOMPARE(Dom(QStringLiteral("document.querySelector('.lxunicodegreek').textContent")).toString(),
             QStringLiteral("\u1F00\u03B3\u03AC\u03C0\u03B7"));
    const QString text = PageText();
    for (const QString &piece :
         {QStringLiteral("English-Strong's Index: g26"), QStringLiteral("ag\u00E1p\u0113"),
          QStringLiteral("ag-ah'-pay"), QStringLiteral("affection or benevolence"), QStringLiteral("love (53)"),
          QStringLiteral("charity (22)"), QStringLiteral("the love (22)"), QStringLiteral("of love (5)")})
        QVERIFY2(text.contains(piece), qPrintable(piece));
    // Sample verses became verse links.
    QVERIFY(Dom(QStringLiteral("document.querySelectorAll('.LXesidetailsitem a[href*=\"bible\"]').length")).toInt() >
            10);
    // Both actions need a result to work on; after an empty search the verse list action is off.
    QVERIFY(FWindow->ActionVerseListAllKJV->isEnabled());
    QVERIFY(FWindow->ActionSelectAll->isEnabled());

    // A click on the heading's label (its gloss, away from its links) collapses the heading.
    ClickElement(FWindow->FrameResourceView, QStringLiteral("label.EsiLblToggle span.lxunicodegreek"));
    QVERIFY(WaitUntil(
        [this] { return !Dom(QStringLiteral("document.querySelector('input.EsiToggle').checked")).toBool(); }));
    // Closing is done by the style sheet alone: the content stays in the DOM and its height is
    // limited to zero.
    QCOMPARE(
        Dom(QStringLiteral("getComputedStyle(document.querySelector('.EsiCollapsibleContent')).maxHeight")).toString(),
        QStringLiteral("0px"));
}

void TEsiWindowTest::LoveShowsTwentyHeadingsUnderItsTitle()
{
    // Typed and run with Enter: the text joins the box's history.
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    // Goes through the keyboard instead of Search, because the way from the Enter key to the
    // history is part of what is checked.
    QTest::keyClicks(FWindow->RzMRUComboBoxWord2->lineEdit(), QStringLiteral("love"));
    QTest::keyClick(FWindow->RzMRUComboBoxWord2->lineEdit(), Qt::Key_Return);
    QVERIFY(ready.wait(ViewWaitMs));
    QCOMPARE(FWindow->StatusText(), QStringLiteral("20 headings; 311 matches in 281 verses."));
    // The possessive is listed with its word although stemming is off.
    QCOMPARE(Dom(QStringLiteral("document.getElementById('Ilxpaneltitle').innerText")).toString().trimmed(),
             QStringLiteral("English-Strong's Index: love, love's"));
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('.LXesiHead').length")).toInt(), 20);
    QVERIFY(!PageText().contains(QStringLiteral("G2076")));
    QCOMPARE(FWindow->RzMRUComboBoxWord2->itemText(0), QStringLiteral("love"));
}

void TEsiWindowTest::TheNewTestamentScopeLeavesOnlyGreekHeadings()
{
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    // The range runs from the first verse of the New Testament to the last verse of the Bible. The
    // window recognises it and checks the matching scope button, though no button was clicked.
    FWindow->InitESIWithVRL(QStringLiteral("love"), {{23146, 31102}});
    QVERIFY(ready.wait(ViewWaitMs));
    QVERIFY(FWindow->RzToolButtonNT->isChecked());
    QVERIFY(!FWindow->RzToolButtonOT->isChecked() && !FWindow->RzToolButtonAll->isChecked());
    const QStringList numbers =
        Dom(QStringLiteral("Array.from(document.querySelectorAll('.LXesiHead label a[href^=\"lectrix://strongs\"]'))"
                           ".map(a => a.textContent)"))
            .toStringList();
    // Without this check an empty list would pass the loop below having tested nothing.
    QVERIFY(!numbers.isEmpty());
    for (const QString &number : numbers)
        QVERIFY2(number.startsWith(u'G'), qPrintable(number));
    // The "All" button widens the scope and runs the search again.
    QSignalSpy again(FWindow, &TFormESI2::ResultReady);
    FWindow->RzToolButtonAll->click();
    QVERIFY(again.wait(ViewWaitMs));
    QVERIFY(FWindow->RzToolButtonAll->isChecked());
    // The same totals as a search of the whole Bible, so nothing of the narrower scope is left.
    QCOMPARE(FWindow->StatusText(), QStringLiteral("20 headings; 311 matches in 281 verses."));
}

void TEsiWindowTest::TheIsTooLargeToShowButCanStillBeLoaded()
{
    QVERIFY(Search(QStringLiteral("the")));
    // The index is built in full and keeps its headings. The limit applies to the page, which
    // shows a message in their place, so loading the verses still works.
    QVERIFY(FWindow->ActiveIndex()->Count() > TFormESI2::MaxHeadings);
    QVERIFY(
        PageText().contains(QStringLiteral("This viewer is limited to showing results with 400 or fewer headings.")));
    QVERIFY(PageText().startsWith(QStringLiteral("English-Strong's Index:")));
    QVERIFY(FWindow->ActionVerseListAllKJVSL->isEnabled());
    FWindow->ActionVerseListAllKJVSL->trigger();
    const QStringList args = FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList"));
    // The first argument is the long verse list, which is left out of the comparison.
    QCOMPARE(args.mid(1), (QStringList{"the @*", "ESI", "", "the @*"}));
    // The KJVSL action searches the Bible with Strong's links, while the KJV action in the next
    // test searches the reference Bible.
    QCOMPARE(FMain->BibleSearches.back().Bible, StrongsLinkedBible);
}

void TEsiWindowTest::ARenderingsMenuLoadsItsBibleSearch()
{
    QVERIFY(Search(QStringLiteral("G26")));
    const TLXEsiIndexItems &head = FWindow->ActiveIndex()->IndexHeads(0);
    // The link's numbers are heading and rendering, both from zero: menu0x1 is the second
    // rendering of the first heading, charity.
    QCOMPARE(head.Items(1), QStringLiteral("charity"));
    QSignalSpy menu(FWindow, &TFormESI2::ItemMenuRequested);
    ClickElement(FWindow->FrameResourceView, QStringLiteral("a[href=\"esi:menu0x1\"]"));
    // The signal may already have come during the click. Waiting alone would then run into the
    // time limit.
    QVERIFY(menu.count() == 1 || menu.wait(ViewWaitMs));
    QCOMPARE(FWindow->MenuItemLink(), QStringLiteral("esi:menu0x1"));
    QVERIFY(FWindow->ActionLoadItemKJV->isVisible() && FWindow->ActionLoadItemKJV->isEnabled());
    // The search for the heading's number belongs to heading links and is hidden for a single
    // rendering.
    QVERIFY(!FWindow->ActionLoadStrongsHeadingKJV->isVisible());
    FWindow->PopupMenuItem->close();
    FWindow->ActionLoadItemKJV->trigger();
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList")),
             (QStringList{FakeArg(head.Details(1).VerseList()), "\"charity\" @ \"G26\"", "ESI", "",
                          "\"charity\" @ \"G26\""}));
    const TLXBibleSearchDataStruct &request = FMain->BibleSearches.back();
    QCOMPARE(request.Bible, ReferenceBible);
    QVERIFY(request.SearchResultKeysData.Count() > 0);
    // The scope was never narrowed, so the request covers verse 1 to the last.
    QCOMPARE(request.Ranges, (TVerseRangeList{{1, FKJV->NumberOfVerses()}}));
}

void TEsiWindowTest::AHeadingsMenuLoadsItsStrongsSearch()
{
    QVERIFY(Search(QStringLiteral("love")));
    // Looks the heading up by its raw caption, so the test does not rest on the order of the
    // twenty. The tag $001A is hexadecimal for 26, the G26 of the menu texts. A result of -1 fails
    // the check that follows.
    const int agape = [this] {
        for (int i = 0; i < FWindow->ActiveIndex()->Count(); ++i)
            if (FWindow->ActiveIndex()->RawHeadCaption(i) == QStringLiteral("1$001A"))
                return i;
        return -1;
    }();
    QVERIFY(agape >= 0);
    QSignalSpy menu(FWindow, &TFormESI2::ItemMenuRequested);
    ClickElement(FWindow->FrameResourceView, QStringLiteral("a[href=\"esi:menu%1\"]").arg(agape));
    QVERIFY(menu.count() == 1 || menu.wait(ViewWaitMs));
    QCOMPARE(FWindow->ActionLoadStrongsHeadingKJV->text(), QStringLiteral("Bible search for \"G26\" (KJV)"));
    QCOMPARE(FWindow->ActionLoadStrongsHeadingKJVSL->text(), QStringLiteral("Bible search for \"G26\" (KJVSL)"));
    QVERIFY(FWindow->ActionLoadStrongsHeadingKJVSL->isVisible());
    FWindow->PopupMenuItem->close();
    FWindow->ActionLoadStrongsHeadingKJVSL->trigger();
    const QStringList args = FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList"));
    QCOMPARE(args.mid(1), (QStringList{"\"G26\"", "ESI", "", "\"G26\""}));
    // Commas plus one give the number of verses, 106, the same as in the status of a search for
    // G26.
    QCOMPARE(static_cast<int>(args[0].count(u',')) + 1, 106);
    // The heading itself: its English text and its verses.
    FWindow->ActionLoadItemKJVSL->trigger();
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList")).value(1),
             QStringLiteral("love @ \"G26\""));
    // The menu link's tool tip.
    QString hint;
    bool use = false;
    // Calls the view's hint handler directly, with no mouse involved. The flag comes back true
    // when the window supplies the hint itself.
    FWindow->FrameResourceView->OnCustomLinkHintSrc(nullptr, QStringLiteral("esi:menu3"), hint, use);
    QVERIFY(use);
    QCOMPARE(hint, QStringLiteral("Click for menu on this item."));
}

void TEsiWindowTest::MenuLinksBeyondTheIndexDoNothing()
{
    QVERIFY(Search(QStringLiteral("G26")));
    QSignalSpy menu(FWindow, &TFormESI2::ItemMenuRequested);
    // The index has one heading, number 0, so the first link is just past the end. The second
    // names a rendering that is not there, the third a number too large for 32 bits, and the last
    // is written in capitals, which is not taken for a menu link.
    for (const char *link : {"esi:menu1", "esi:menu0x99", "esi:menu99999999999", "ESI:MENU0x0"}) {
        bool done = false;
        FWindow->FrameResourceView->OnCustomLinkClick(nullptr, false, QString::fromLatin1(link), TLXLinkElement(),
                                                      done);
    }
    QCOMPARE(menu.count(), 0);
    QVERIFY(FWindow->MenuItemLink().isEmpty());
    // Other links go on to the view.
    bool done = false;
    FWindow->FrameResourceView->OnCustomLinkClick(nullptr, false, QStringLiteral("lectrix://strongs/G26"),
                                                  TLXLinkElement(), done);
    // Leaving the flag false tells the view to handle the link itself.
    QVERIFY(!done);
}

void TEsiWindowTest::ANewerSearchSupersedesTheFirst()
{
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    // Both searches are started without returning to the event loop, so no result of the first can
    // be delivered before the second replaces it.
    FWindow->ExecuteSearch(QStringLiteral("the"));
    FWindow->ExecuteSearch(QStringLiteral("G26"));
    QVERIFY(ready.wait(ViewWaitMs));
    // Waits for the replaced search as well and then delivers its queued events. A result that
    // slipped through would make the count two.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(FWindow->ActiveIndex()->SearchType(), esiStrongs);
    QCOMPARE(FWindow->StatusText(), QStringLiteral("1 heading; 117 matches in 106 verses."));
}

void TEsiWindowTest::ClosingDuringALongSearchIsClean()
{
    // A shared pointer of its own keeps the state alive after the window, so it can still be read
    // below.
    const std::shared_ptr<TEsiSearchState> state = FWindow->SearchState();
    FWindow->ExecuteSearch(QStringLiteral("the"));
    // The search is counted before ExecuteSearch returns, so this holds even if the worker has not
    // begun.
    QCOMPARE(state->SearchesRunning.load(), 1);
    delete FWindow;
    FWindow = nullptr;
    // The destruction waited for the abandoned search.
    QCOMPARE(state->SearchesRunning.load(), 0);
    QCOMPARE(state->Window, nullptr);
    // Anything the search had queued for the window would be delivered here, after the window is
    // gone.
    QCoreApplication::processEvents();
}

void TEsiWindowTest::EmptyAndRefusedTextsShowAnEmptyPageOrNoResults()
{
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    // Calls ExecuteSearch directly, since InitESI would drop the empty text and no result would
    // ever be signalled.
    FWindow->ExecuteSearch(QString());
    QVERIFY(ready.wait(ViewWaitMs));
    QVERIFY(FWindow->LoadedDoc().isEmpty());
    QCOMPARE(FWindow->StatusText(), QStringLiteral("0 headings; 0 matches in 0 verses."));
    QVERIFY(!FWindow->ActionVerseListAllKJV->isEnabled());
    // A word mixed with a Strong's number, the form used for loading searches, and a text of 3000
    // letters are refused. The page still loads and says so, which sets it apart from the empty
    // document above.
    for (const QString &text : {QStringLiteral("love H25"), QStringLiteral("love @ G26"), QString(3000, u'q')}) {
        QVERIFY(Search(text));
        QVERIFY2(PageText().contains(QStringLiteral("No results.")), qPrintable(text.left(20)));
        QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('.LXesiHead').length")).toInt(), 0);
    }
    // InitESI ignores an empty text.
    const int64_t current = FWindow->SearchState()->CurrentSearch.load();
    // The current search number is the evidence: it would change if a search were started.
    FWindow->InitESI(QStringLiteral("   "));
    QCOMPARE(FWindow->SearchState()->CurrentSearch.load(), current);
}

void TEsiWindowTest::TheBusyBarCoversALongBuildUntilItsResult()
{
    // The search pool's only thread is held, so the search waits and the bar must show.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore hold;
    QSemaphore started;
    pool.start([&] {
        started.release();
        hold.acquire();
    });
    // Waits until the helper task really occupies the thread. Otherwise the search could get it
    // first and finish before the bar appears.
    started.acquire();
    // However the test ends, the held thread goes on and the window's pool and delay are the defaults again.
    struct TRestore
    {
        // Has to be created before the delay is set to zero, since it saves the old value. It is
        // destroyed before the pool, whose destructor waits for its tasks and would hang if the
        // thread were still held.
        QSemaphore &Hold;
        int Delay = TFormESI2::BusyDelayMs;
        ~TRestore()
        {
            Hold.release();
            TFormESI2::TaskPool = nullptr;
            TFormESI2::BusyDelayMs = Delay;
        }
    } restore{hold};
    TFormESI2::TaskPool = &pool;
    TFormESI2::BusyDelayMs = 0;
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    FWindow->ExecuteSearch(QStringLiteral("G26"));
    // The bar may not exist until it is first needed, so the pointer is tested along with its
    // visibility.
    QVERIFY(WaitUntil([this] { return FWindow->BusyBar && FWindow->BusyBar->isVisible(); }));
    QVERIFY(FWindow->BusyBar->testAttribute(Qt::WA_ShowWithoutActivating));
    // The page where it is now: a window manager may still be placing the window.
    QVERIFY(WaitUntil([this] {
        const QRect page(FWindow->RzPanel1->mapToGlobal(QPoint(0, 0)), FWindow->RzPanel1->size());
        return page.contains(FWindow->BusyBar->geometry().center());
    }));
    // Still true because the search has not been given a thread; the release below lets it run.
    QCOMPARE(FWindow->StatusText(), QStringLiteral("Building index..."));
    hold.release();
    QVERIFY(ready.wait(ViewWaitMs));
    QVERIFY(!FWindow->BusyBar->isVisible());
}

void TEsiWindowTest::WithoutABibleWithStrongsNumbersNothingRuns()
{
    TLXBibleModule *saved = StrongsLinkedBible;
    StrongsLinkedBible = nullptr;
    FWindow->ExecuteSearch(QStringLiteral("love"));
    // The refusal happens within the call, so there is no signal to wait for.
    QCOMPARE(FWindow->StatusText(),
             QStringLiteral("A Bible with Strong's numbers (KJVSL) is needed to build the index."));
    QCOMPARE(FWindow->SearchState()->SearchesRunning.load(), 0);
    QVERIFY(!FWindow->ActionVerseListAllKJV->isEnabled());
    QVERIFY(!FWindow->ActionVerseListAllKJVSL->isEnabled());
    StrongsLinkedBible = saved;
}

void TEsiWindowTest::ScopeAndSettingsRunTheLastSearchAgainOnlyWhenNeeded()
{
    // No search made yet: a new scope runs nothing.
    const int64_t before = FWindow->SearchState()->CurrentSearch.load();
    FWindow->RzToolButtonOT->click();
    QCOMPARE(FWindow->SearchState()->CurrentSearch.load(), before);
    QVERIFY(FWindow->RzToolButtonOT->isChecked());
    // The Old Testament ends at verse 23145, one before the start of the range used in the New
    // Testament test.
    QCOMPARE(FWindow->Scope(), (TVerseRangeList{{1, 23145}}));

    QVERIFY(Search(QStringLiteral("love")));
    // The scope chosen before the first search applies to it, so no Greek heading may turn up.
    for (int i = 0; i < FWindow->ActiveIndex()->Count(); ++i)
        QVERIFY(FWindow->ActiveIndex()->IndexHeads(i).StrongsNumbers().front().Hebrew);
    // Only the number of links while links are off: nothing to rebuild.
    ESI_VerseLinks = false;
    // The page has no use for the limit while links are off. The dialog must store the 20 and
    // leave the search number alone.
    const int64_t current = FWindow->SearchState()->CurrentSearch.load();
    TFormESISettings::SetExecuteHook([](TFormESISettings &dialog) {
        dialog.SpinEditMaxVerses->setValue(20);
        return int(mrOk);
    });
    FWindow->ActionSettings->trigger();
    QCOMPARE(ESI_VerseLinkMax, 20);
    QCOMPARE(FWindow->SearchState()->CurrentSearch.load(), current);
    // Glosses off: the last search runs again, without definitions.
    TFormESISettings::SetExecuteHook([](TFormESISettings &dialog) {
        dialog.CheckBoxIncludeDefinitions->setChecked(false);
        return int(mrOk);
    });
    // Made before the settings action, which starts the search again by itself.
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    FWindow->ActionSettings->trigger();
    TFormESISettings::SetExecuteHook({});
    QVERIFY(ready.wait(ViewWaitMs));
    QVERIFY(!FWindow->LoadedDoc().contains(QStringLiteral("LXesidefinition")));
    // Links were switched off earlier in this test, but it took the rebuild to remove them from
    // the page.
    QVERIFY(!FWindow->LoadedDoc().contains(QStringLiteral("<vrl:")));
}

void TEsiWindowTest::ADroppedTextIsCutAndSearched()
{
    QSignalSpy ready(FWindow, &TFormESI2::ResultReady);
    // The text is cut first and trimmed afterwards: the tail lies behind 67 characters and is
    // lost, and the blanks around the number then go.
    FWindow->DropText(QStringLiteral("   H430") + QString(60, u' ') + QStringLiteral("tail"));
    QCOMPARE(FWindow->RzMRUComboBoxWord2->currentText(), QStringLiteral("H430"));
    QCOMPARE(FWindow->LastSearch(), QStringLiteral("H430"));
    QVERIFY(ready.wait(ViewWaitMs));
    QCOMPARE(FWindow->ActiveIndex()->SearchType(), esiStrongs);
    // Blanks only: nothing runs.
    const int64_t current = FWindow->SearchState()->CurrentSearch.load();
    // The x is the 61st character and falls to the cut, so nothing is left after trimming.
    FWindow->DropText(QString(60, u' ') + QStringLiteral("x"));
    QCOMPARE(FWindow->SearchState()->CurrentSearch.load(), current);
}

void TEsiWindowTest::PrintThisWindowPrintsThePage()
{
    QVERIFY(Search(QStringLiteral("G26")));
    // The page's menu offers printing once the page has loaded.
    Q_EMIT FWindow->PopupMenuMain->aboutToShow();
    // The signal was sent by hand, so the menu updates its entries without being opened.
    QVERIFY(FWindow->PopupMenuMain->actions().contains(FWindow->ActionPrint));
    QVERIFY(FWindow->ActionPrint->isVisible());
    QVERIFY(FWindow->ActionPrint->isEnabled());
    TTestFolder folder;
    const QString file = folder.file(QStringLiteral("esi.pdf"));
    // Takes the place of the print dialog: it directs the printer to a PDF file and returns true,
    // as if the user had accepted.
    const TLXPrintDialogHook previous = SetPrintDialogHook([&file](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    QSignalSpy printed(FWindow->FrameResourceView, &TFrameResourceView::PrintFinished);
    FWindow->ActionPrint->trigger();
    const bool finished = printed.wait(ViewWaitMs);
    // Put back before the outcome is checked, because a failed check leaves the function and the
    // hook refers to a local variable.
    SetPrintDialogHook(previous);
    QVERIFY(finished);
    QCOMPARE(printed.front().value(0).toBool(), true);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
    // Line breaks and runs of blanks in the extracted text depend on the layout, so they are
    // reduced to single blanks.
    const QString text = pdf.getAllText(0).text().simplified();
    QVERIFY2(text.contains(QStringLiteral("G26")), qPrintable(text.left(300)));
}

int main(int argc, char **argv)
{
    // Set only when the caller has not chosen a value, and before the application object, which
    // picks its platform plugin as it is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine accepts custom URL schemes only before the application object exists.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first; the application's end then closes
    // the shared library.
    TEsiWindowTest test;
    return RunQtTest(&test, argc, argv);
}

#include "EsiWindowTest.moc"
