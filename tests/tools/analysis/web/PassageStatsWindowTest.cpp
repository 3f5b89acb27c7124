// The passage analysis window in a real browser over the default library: what the page shows (asserted on its DOM),
// the word list with Back and its orders, word clicks with Shift and Alt, word hints, another Bible, verse lists and
// a colour-profile switch, and the page menu at the pointer. Every wait is for an event, never a sleep.
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "render/view/LXWebEnvironment.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/web/ViewWaits.h"
#include "tools/analysis/lxForm_PassageStats.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Stands in for the word tree window and records what it was asked to show. It reports itself as
// showing and ignores requests to come forward, so no real window opens.
class TTreeRecorder final : public IlxWordTreeForm
{
public:
    virtual ~TTreeRecorder() = default;
    QStringList Calls;
    void ForceShow(bool) override {}
    bool IsShowing() const override { return true; }
    void InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool,
                  bool fromVerseList) override
    {
        // One line per call: search text, Bible, number of ranges, and 1 or 0 for a verse list. A
        // passage of one range gives "firmament KJV 1 0". The unnamed flag is not recorded.
        Calls << QStringLiteral("%1 %2 %3 %4").arg(searchText, bible->ShortTitle()).arg(vrl.size()).arg(fromVerseList);
    }
};

} // namespace

// All tests share one window, created once in initTestCase, and Qt Test runs the slots in the
// order declared here. What a test changes in the window can reach the next one, so each test
// loads its own passage first.
class TPassageStatsWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void GenesisOneAndTwoShowsItsScopeAndWords();
    void TheWordListSortsAndGoesBackKeepingItsOrder();
    void AWordClickSearchesThePassageOrWithAltTheBibleAndWithShiftOpensTheTree();
    void AWordHintShowsWhereTheWordIs();
    void AnotherBibleReloadsTheSameDoesNothing();
    void AVerseListShowsItsVerseCount();
    void AColourProfileSwitchShowsThePageAgain();
    void ThePageMenuOpensAtThePointer();
    void ThePageMenuEndsWithHelp();

private:
    QVariant Dom(const QString &script) { return RunScript(FWindow->FrameResourceView1, script); }
    QString PageText() { return Dom(QStringLiteral("document.body.innerText")).toString(); }
    bool LoadGenesis();
    TVerseRangeList Genesis12() const
    {
        // Verse 255 stands for the end of chapter 2, as no chapter is that long.
        return {TVerseRange{FKJV->GetVerseNum(1, 1, 1), FKJV->GetVerseNum(1, 2, 255)}};
    }

    // Owns the Bibles. FKJV below, ReferenceBible and the info helper only refer to them, so the
    // library has to go last.
    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<TPanelsTestMain> FMain;
    TTreeRecorder FTrees;
    // Not owned here: the window comes from GetPassageStatsForm and is released through
    // FreePassageStatsForm.
    TDlgPassageStats *FWindow = nullptr;
    TLXBibleModule *FKJV = nullptr;
};

void TPassageStatsWindowTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InitSettingsDefaults();
    FLibrary = std::make_unique<TPanelsLibrary>();
    // Ends the setup before FKJV is dereferenced if the library is incomplete.
    QVERIFY2(FLibrary->Complete(), "the default library was not built");
    FKJV = FLibrary->KJV;
    // Makes the KJV the reference, so that the WEB page later shows the note on estimated
    // narration.
    ReferenceBible = FKJV;
    FMain = std::make_unique<TPanelsTestMain>();
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*FKJV);
    // Hands out the address of a member, so the getter must be replaced before this test object is
    // gone; cleanupTestCase does that.
    RegisterWordTreeFormGetter([this]() -> IlxWordTreeForm * { return &FTrees; });
    FWindow = static_cast<TDlgPassageStats *>(GetPassageStatsForm());
    FWindow->resize(800, 700);
}

void TPassageStatsWindowTest::cleanupTestCase()
{
    // Takes things down from user to used: the window first, then the browsers, then the globals
    // that refer to the KJV, and finally the library that owns it.
    FreePassageStatsForm();
    TFrameResourceView::KillBrowsersForever();
    RegisterWordTreeFormGetter({});
    BibleInfoHelperIntf.reset();
    ReferenceBible = nullptr;
    FMain.reset();
    FLibrary.reset();
}

bool TPassageStatsWindowTest::LoadGenesis()
{
    // The action that starts the load is passed in rather than run beforehand, so that its end
    // cannot be missed. The result is returned because a failing QVERIFY in here would leave only
    // this helper and not the test.
    return LoadAndWait(FWindow->FrameResourceView1, [this] { ShowPassageStats(FKJV, Genesis12(), false); });
}

void TPassageStatsWindowTest::GenesisOneAndTwoShowsItsScopeAndWords()
{
    QVERIFY(LoadGenesis());
    QVERIFY(FWindow->isVisible());
    const QString text = PageText();
    QVERIFY2(text.contains(QStringLiteral("2 chapters; 56 verses.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("1,429 total words; 281 unique words.")));
    QVERIFY(text.contains(QStringLiteral("Top Words")));
    // The selector matches the beginning of the link address, so it counts links for whatever
    // words the preview holds.
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('a[href^=\"lxstats://word/\"]').length > 60")).toBool(),
             true);
    QCOMPARE(FWindow->lxPassageSelector1->Passage(), Genesis12());
    // A passage appears as the selector's text. The placeholder is used for verse lists only and
    // has to be empty here.
    QCOMPARE(FWindow->lxPassageSelector1->placeholderText(), QString());
}

void TPassageStatsWindowTest::TheWordListSortsAndGoesBackKeepingItsOrder()
{
    QVERIFY(LoadGenesis());
    TFrameResourceView *view = FWindow->FrameResourceView1;
    QVERIFY(LoadAndWait(view, [view] { ClickElement(view, QStringLiteral("a[href=\"lxstats://wordlist/\"]")); }));
    // The first bold element on the word list page is its title, which names the passage and the
    // Bible.
    QCOMPARE(Dom(QStringLiteral("document.querySelector('b').innerText")).toString(),
             QStringLiteral("Genesis 1-2 (KJV)."));
    QVERIFY(PageText().contains(QStringLiteral("Use\u00A0Count\u00A0\u2193")));
    // 281 words and the heading row.
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('table.noullink tr').length")).toInt(), 282);
    // Row 0 is the heading, so the first word is in row 1. innerText separates the cells of a row
    // with tabs, and the part before the first tab is the word.
    QVERIFY(LoadAndWait(view, [view] { ClickElement(view, QStringLiteral("a[href=\"lxstats://sort/words/\"]")); }));
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('table.noullink tr')[1].innerText.split('\\t')[0]"))
                 .toString()
                 .trimmed(),
             QStringLiteral("a"));
    // Goes back to the report and opens the list again. The arrow must still be at the word
    // column, because the chosen order is kept in the window's data and not in the page.
    QVERIFY(LoadAndWait(view, [view] { ClickElement(view, QStringLiteral("a[href=\"lxstats://reload/\"]")); }));
    QVERIFY(PageText().contains(QStringLiteral("Scope of analysis:")));
    QVERIFY(LoadAndWait(view, [view] { ClickElement(view, QStringLiteral("a[href=\"lxstats://wordlist/\"]")); }));
    QVERIFY(PageText().contains(QStringLiteral("Word\u00A0\u2191")));
    QCOMPARE(FWindow->Data().WordListSortMode, wlsmWord);
    QVERIFY(LoadAndWait(view, [view] { ClickElement(view, QStringLiteral("a[href=\"lxstats://sort/unique/\"]")); }));
    QVERIFY(PageText().contains(QStringLiteral("Passage\u00A0Distinctiveness\u00A0\u2193")));
}

void TPassageStatsWindowTest::AWordClickSearchesThePassageOrWithAltTheBibleAndWithShiftOpensTheTree()
{
    QVERIFY(LoadGenesis());
    TFrameResourceView *view = FWindow->FrameResourceView1;
    const QString selector = QStringLiteral("a[href=\"lxstats://word/firmament\"]");
    // The counts below start from zero: a plain click makes one search, the Alt click a second,
    // and the Shift click must add none.
    FMain->Log.Clear();
    ClickElement(view, selector);
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("LoadBibleSearchVerseList")) == 1; }));
    QStringList args = FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList"));
    QCOMPARE(args.mid(1), (QStringList{QStringLiteral("firmament"), QStringLiteral("KJV"),
                                       QStringLiteral("Search from Passage Analysis"), QStringLiteral("firmament")}));
    // The first argument is left out of the comparison above and kept here. It must change with
    // the Alt click, which searches the whole Bible with otherwise the same request.
    const QString inPassage = args.value(0);
    ClickElement(view, selector, Qt::AltModifier);
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("LoadBibleSearchVerseList")) == 2; }));
    args = FMain->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList"));
    QVERIFY2(args.value(0) != inPassage, qPrintable(args.value(0)));
    FTrees.Calls.clear();
    ClickElement(view, selector, Qt::ShiftModifier);
    QVERIFY(WaitUntil([this] { return !FTrees.Calls.isEmpty(); }));
    QCOMPARE(FTrees.Calls, QStringList{QStringLiteral("firmament KJV 1 0")});
    // Checked only once the tree has been called, so a search started by the same click would
    // already be counted. Shift opens the tree instead of searching.
    QCOMPARE(FMain->Log.Count(QStringLiteral("LoadBibleSearchVerseList")), 2);
}

void TPassageStatsWindowTest::AWordHintShowsWhereTheWordIs()
{
    QVERIFY(LoadGenesis());
    // "Whales" occurs in one verse of the passage, so the hint quotes that verse alone.
    // "Firmament" occurs in several and gets the first and the last, Genesis 1:6 and 1:20.
    const QString one = FWindow->LinkHint(QStringLiteral("lxstats://word/whales"));
    QVERIFY2(one.startsWith(QStringLiteral("<b>WHALES</b><br><font size=1>Click to view all occurrences")),
             qPrintable(one));
    QVERIFY(
        one.contains(QStringLiteral("Shift+Click to view this word as a Word Tree.<hr><br></font><b>Gen 1:21</b> ")));
    QVERIFY(one.contains(QStringLiteral("created great <b>whales</b>")));
    const QString several = FWindow->LinkHint(QStringLiteral("lxstats://word/firmament"));
    QVERIFY(several.contains(QStringLiteral("<b>First in analyzed verses:</b> <b>Gen 1:6</b>")));
    QVERIFY(several.contains(QStringLiteral("<br><br><b>Last in analyzed verses:</b> <b>Gen 1:20</b>")));
    // A word missing from the passage still gets a hint that says so, whereas a link that is not a
    // word link gives an empty string.
    QVERIFY(FWindow->LinkHint(QStringLiteral("lxstats://word/zebra")).endsWith(QStringLiteral("<b>No matches.</b>")));
    QCOMPARE(FWindow->LinkHint(QStringLiteral("lxstats://wordlist/")), QString());
    // The view asks the window for the hint of a word link.
    QString hint;
    bool use = false;
    // Calls the view's handler directly, without a pointer over the link. The flag starts as
    // false, so finding it true proves that the window supplied the hint.
    FWindow->FrameResourceView1->OnCustomLinkHintSrc(nullptr, QStringLiteral("lxstats://word/whales"), hint, use);
    QVERIFY(use);
    QCOMPARE(hint, one);
}

void TPassageStatsWindowTest::AnotherBibleReloadsTheSameDoesNothing()
{
    QVERIFY(LoadGenesis());
    const QString kjvPage = FWindow->LastLoadedSource();
    QSignalSpy loaded(FWindow->FrameResourceView1, &TFrameResourceView::PageLoaded);
    // Emits the button's signal as if the user had picked the Bible already shown. The source is
    // compared right after the emit and must be the same.
    Q_EMIT FWindow->LXModuleSelectButton1->ModuleSelected(TLXModuleRef(FKJV));
    QCOMPARE(FWindow->LastLoadedSource(), kjvPage);
    QVERIFY(LoadAndWait(FWindow->FrameResourceView1, [this] {
        Q_EMIT FWindow->LXModuleSelectButton1->ModuleSelected(TLXModuleRef(FLibrary->WEB));
    }));
    QCOMPARE(FWindow->Bible(), FLibrary->WEB);
    QVERIFY(PageText().contains(QStringLiteral("(WEB).")));
    QVERIFY(PageText().contains(QStringLiteral("Based on estimated KJV narration.")));
    QVERIFY(loaded.count() >= 1);
    // Puts the KJV back into the window that the later tests share.
    FWindow->SetBible(FKJV);
}

void TPassageStatsWindowTest::AVerseListShowsItsVerseCount()
{
    // Two ranges hold 2 + 1 = 3 verses. The placeholder and the page must both say 3, so verses
    // are counted and not ranges.
    const TVerseRangeList verses = {TVerseRange{1, 2}, TVerseRange{10, 10}};
    QVERIFY(LoadAndWait(FWindow->FrameResourceView1, [&] { ShowPassageStats(FKJV, verses, true); }));
    QCOMPARE(FWindow->lxPassageSelector1->text(), QString());
    QCOMPARE(FWindow->lxPassageSelector1->placeholderText(), QStringLiteral("Verse List (3)"));
    QVERIFY(PageText().contains(QStringLiteral("3 verses.")));
}

void TPassageStatsWindowTest::AColourProfileSwitchShowsThePageAgain()
{
    QVERIFY(LoadGenesis());
    const TLXColorProfileStyle saved = CurrentColorStyle;
    // Picks a style that surely differs from the current one: light if it is dark, dark in every
    // other case.
    CurrentColorStyle = saved == cpsDark ? cpsLight : cpsDark;
    QVERIFY(LoadAndWait(FWindow->FrameResourceView1, [this] {
        QEvent change(QEvent::PaletteChange);
        // sendEvent delivers the palette change before it returns, so the reload begins inside the
        // action that LoadAndWait watches.
        QApplication::sendEvent(FWindow, &change);
    }));
    // The style is global, so it is restored before the text check, whose failure would end the
    // test here.
    CurrentColorStyle = saved;
    QVERIFY(PageText().contains(QStringLiteral("2 chapters; 56 verses.")));
}

void TPassageStatsWindowTest::ThePageMenuOpensAtThePointer()
{
    QVERIFY(LoadGenesis());
    // Away from the screen's corner, where a point taken to the screen twice lands elsewhere.
    FWindow->move(120, 90);
    QVERIFY(WaitUntil([this] { return FWindow->pos() == QPoint(120, 90); }));
    // Qt WebEngine draws the page and takes its mouse input in a child widget, the view's focus
    // proxy. A click sent to the outer view would not reach the page.
    QWidget *target = FWindow->FrameResourceView1->BrowserFrame()->Browser()->focusProxy();
    QVERIFY(target);
    const QPoint point(60, 40);
    const QPoint pointer = target->mapToGlobal(point);
    // The pointer's place as the main window keeps it for the views.
    TMouseTracker tracker;
    // The filter has to be in place before the click so that the tracker sees it. It is removed
    // again while the tracker still exists, as the tracker is local to this test.
    qApp->installEventFilter(&tracker);
    QTest::mouseClick(target, Qt::RightButton, {}, point);
    QMenu *menu = FWindow->PopupMenu1;
    // The right click travels through the browser before the window hears of it, so the menu
    // cannot be expected at once.
    QVERIFY(WaitUntil([menu] { return menu->isVisible(); }));
    const QPoint at = menu->pos();
    // Hidden, and the filter removed, before the comparison, because a failing QVERIFY2 returns
    // immediately and would leave both behind.
    menu->hide();
    qApp->removeEventFilter(&tracker);
    // Adds the horizontal and vertical distance. A menu at 183,131 for a pointer at 180,130 is 3 +
    // 1 = 4 away and still passes.
    QVERIFY2((at - pointer).manhattanLength() <= 4, qPrintable(QStringLiteral("menu at %1,%2; pointer at %3,%4")
                                                                   .arg(at.x())
                                                                   .arg(at.y())
                                                                   .arg(pointer.x())
                                                                   .arg(pointer.y())));
}

void TPassageStatsWindowTest::ThePageMenuEndsWithHelp()
{
    QVERIFY(LoadGenesis());
    QMenu *menu = FWindow->PopupMenu1;
    // Calls the handler directly instead of clicking, so the menu must be visible as soon as the
    // call returns.
    FWindow->FrameResourceView1->OnResourceRightClick(QString(), QString(), QString(), QString(), 10, 10);
    QVERIFY(menu->isVisible());
    QStringList captions;
    // Separators have no caption and are written as a dash, so the comparison covers the grouping
    // as well as the order.
    for (const QAction *action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    menu->close();
    QCOMPARE(captions, (QStringList{QStringLiteral("Copy"), QStringLiteral("Select All"), QStringLiteral("-"),
                                    QStringLiteral("Print"), QStringLiteral("-"), QStringLiteral("Help")}));
    QList<int> shown;
    // The handler refers to the local list, so it is removed before the comparison, which may
    // leave the function.
    SetApplicationHelpHandler([&](int context) { shown << context; });
    // Triggers the last entry, which the comparison above has shown to be Help. Exactly one help
    // request is expected.
    menu->actions().back()->trigger();
    SetApplicationHelpHandler(nullptr);
    QCOMPARE(shown, QList<int>{1729});
}

int main(int argc, char **argv)
{
    // Both variables are set before the application and the browser start, as they are read at
    // startup. A value already in the environment wins, so the test can also be run on a visible
    // screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine accepts custom schemes only if they are registered before the application
    // object is created, so this call must stay above it.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TPassageStatsWindowTest test;
    return RunQtTest(&test, argc, argv);
}

#include "PassageStatsWindowTest.moc"
