// Module tabs and margin links of the running program: what the user hides or excludes survives a restart, the rules
// of the flags, the module sets that control them and the reset buttons; and a link to a verse in another Bible's tab,
// given at start or handed to the running window, shows its verse whatever the last run left.
#include "tests/shell/frame/FrameTests.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXSingleInstance.h"
#include "tests/shell/frame/FrameFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace {

// The Bible panel's page shows the verse at its top edge, or shows it below the top with the page scrolled to its end
// (a verse near the end of its chapter cannot come to the top); the panel has settled: nothing loads or waits.
bool ShowsVerseAtTop(TFrameBibleView *bible, int verse)
{
    // A false result means only "not yet": the callers poll this through WaitUntil. The null test
    // on the browser frame comes before PageReady() and before the page state is taken by
    // reference below, so a panel that has no page yet is simply unsettled.
    TFrameResourceView *view = bible->View();
    if (view->IsCovered() || view->IsLoading() || !view->BrowserFrame() || !view->BrowserFrame()->PageReady())
        return false;
    const TLXPageState &state = view->BrowserFrame()->State();
    // The end is reached one pixel early: a document 3000 high in a view of 800 counts as scrolled
    // to its end from 2199 on. A position of 0 never counts, so a page that fits its view whole
    // must report the verse itself as its top verse.
    const bool atEnd =
        state.ScrollPos.y() > 0 && state.ScrollPos.y() >= state.DocSize.height() - state.ClientSize.height() - 1;
    // At the end of the page an earlier top verse is accepted only if the panel's own active verse
    // is the wanted one. Without that condition a page scrolled to its end would pass for each
    // later verse of the chapter.
    return state.TopVerse == verse || (atEnd && state.TopVerse < verse && bible->Verse() == verse);
}

// Failure text for the waits below, which otherwise say only that time ran out. The panel must
// have its browser frame by then. The last number is the furthest scroll position, not the
// document height: 3000 high in a view of 800 gives "of 2200".
QString PageText(TFrameBibleView *bible)
{
    const TLXPageState &state = bible->View()->BrowserFrame()->State();
    return QStringLiteral("%1, active verse %2, verse at the top %3, scrolled to %4 of %5")
        .arg(bible->CurrentBible()->ShortTitle())
        .arg(bible->Verse())
        .arg(state.TopVerse)
        .arg(state.ScrollPos.y())
        .arg(state.DocSize.height() - state.ClientSize.height());
}

} // namespace

void TTabsTest::tabsAndLinksSurviveRestart()
{
    // Declared outside the block of the first run, so that it outlives both runs and the second
    // starts from what the first stored.
    TUserEnvironment user;
    {
        // The inner block destroys the first run before the stored values are read and the second
        // run starts.
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        // The two lexicons start hidden; Nave's tab shows.
        TFrameDictView *books = BookPanel(main);
        QVERIFY(books);
        QVERIFY(!books->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrGrk"))));
        QVERIFY(!books->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrHeb"))));
        QVERIFY(books->TabIsVisible(FindBookByShortTitle(QStringLiteral("Nave"))));
        // KJVSL hidden by its tab menu, Nave left out of the margin links.
        TFrameBibleView *bible = BiblePanel(main);
        const int kjvsl = BibleIndex(QStringLiteral("KJVSL"));
        // Refuses index 0 as well as a negative one, so the tab hidden below is a found one and
        // not the first of the bar.
        QVERIFY(kjvsl > 0);
        QVERIFY(bible->TabBar()->isTabVisible(kjvsl));
        // The menu action is triggered without an argument, so the tab it hides is the one the
        // menu was prepared for here.
        QVERIFY(bible->PrepareTabMenu(kjvsl));
        bible->PopupMenuTab->findChild<QAction *>(QStringLiteral("PopupMenuItemHideTab"))->trigger();
        QVERIFY(!bible->TabBar()->isTabVisible(kjvsl));
        // The flag is set on the module itself, without a command. It reaches the stored
        // ExcludeFromLinking list only if closing collects the flags of the modules.
        FindBookByShortTitle(QStringLiteral("Nave"))->Link = false;
        run.Close();
    }
    // One comma-separated list holds the short titles of Bibles and books alike. It is split so
    // that whole titles are compared, not parts of them.
    const QStringList hidden = StoredString(QStringLiteral("Misc"), QStringLiteral("HiddenTabs")).split(u',');
    QVERIFY2(hidden.contains(QStringLiteral("KJVSL")) && hidden.contains(QStringLiteral("StrGrk")) &&
                 hidden.contains(QStringLiteral("StrHeb")),
             qPrintable(hidden.join(u',')));
    QVERIFY(
        StoredString(QStringLiteral("Misc"), QStringLiteral("ExcludeFromLinking")).contains(QStringLiteral("Nave")));
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(!BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("KJVSL"))));
    // WEB here and MHCC below are the counterchecks: a second run that hid each tab or cleared
    // each link would fail on them.
    QVERIFY(BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("WEB"))));
    QVERIFY(!FindBookByShortTitle(QStringLiteral("Nave"))->Link);
    QVERIFY(FindCommentaryByShortTitle(QStringLiteral("MHCC"))->Link);
    QVERIFY(!BookPanel(main)->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrGrk"))));
}

// The first run ends on one Bible at John 3:16, as the user left it; the second gets a link to a verse in another
// Bible's tab: at its start, or handed to its window once it runs (as a second start hands it over). The tab change
// keeps the old page's verse at the top until the new page is there; the link's verse comes after it and wins.
void TTabsTest::linkToAnotherBibleShowsItsVerse_data()
{
    QTest::addColumn<QString>("lastBible");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("bible");
    // Book, chapter and verse, in the order GetVerseNum takes them: 45, 8, 28 is Romans 8:28.
    QTest::addColumn<QList<int>>("reference");
    QTest::addColumn<bool>("handedOver");
    const QList<int> rom828{45, 8, 28};
    QTest::newRow("KJV to WEB at start") << "KJV"
                                         << "lectrix://bible+WEB/Rom8.28"
                                         << "WEB" << rom828 << false;
    QTest::newRow("WEB to KJV at start") << "WEB"
                                         << "lectrix://bible+KJV/Rom8.28"
                                         << "KJV" << rom828 << false;
    // The first run leaves verse 16 of this same chapter, so showing the right chapter is not
    // enough: verse 5 has to replace the verse kept over the tab change.
    QTest::newRow("same chapter at start") << "KJV"
                                           << "lectrix://bible+WEB/John3.5"
                                           << "WEB" << QList<int>{43, 3, 5} << false;
    QTest::newRow("KJV to WEB handed over") << "KJV"
                                            << "lectrix://bible+WEB/Rom8.28"
                                            << "WEB" << rom828 << true;
    QTest::newRow("WEB to KJV handed over") << "WEB"
                                            << "lectrix://bible+KJV/Rom8.28"
                                            << "KJV" << rom828 << true;
}

void TTabsTest::linkToAnotherBibleShowsItsVerse()
{
    QFETCH(QString, lastBible);
    QFETCH(QString, link);
    QFETCH(QString, bible);
    QFETCH(QList<int>, reference);
    QFETCH(bool, handedOver);
    TUserEnvironment user;
    {
        TFrameRun first;
        QVERIFY(first.Start({QStringLiteral("John 3:16")}));
        TFrameBibleView *panel = BiblePanel(first.Main());
        const int john316 = ReferenceBible->GetVerseNum(43, 3, 16);
        // The user sees the verse, then picks the Bible's tab and sees it there.
        for (const QString &shown : {QStringLiteral("KJV"), lastBible}) {
            // KJV comes first in each row. Where lastBible is KJV too, the second pass picks the
            // tab that is already current, and the verse must stay where it is.
            panel->SetCurrentBible(FindBibleByShortTitle(shown));
            QVERIFY2(WaitUntil([panel, john316] { return ShowsVerseAtTop(panel, john316); }),
                     qPrintable(PageText(panel)));
        }
        first.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start(handedOver ? QStringList() : QStringList{link}));
    TMain *main = run.Main();
    // The number comes from ReferenceBible whichever Bible the link names; the panel's Verse() and
    // TopVerse are compared with it.
    const int verse = ReferenceBible->GetVerseNum(reference[0], reference[1], reference[2]);
    TFrameBibleView *panel = BiblePanel(main);
    if (handedOver) {
        // The first run's Bible must be back before the link arrives, or the link would not cause
        // the tab change this case is about.
        QCOMPARE(panel->CurrentBible()->ShortTitle(), lastBible);
        // The reader has scrolled up a little from the verse.
        const int john310 = ReferenceBible->GetVerseNum(43, 3, 10);
        panel->View()->SetTopVerse(john310, false);
        QVERIFY2(WaitUntil([panel, john310] { return ShowsVerseAtTop(panel, john310); }), qPrintable(PageText(panel)));
        // The spy has to exist before the second thread starts, or a quick hand-off could be
        // served before anyone counts the signal.
        QSignalSpy served(main, &TMain::HandOffServed);
        std::atomic<int> result{-1};
        // The sender runs on a thread of its own, as this one must stay free to handle the
        // window's events inside WaitUntil while the sender waits for its answer.
        std::thread second([&result, link] { result = SendHandOff(link, 10000, nullptr); });
        const bool wasServed = WaitUntil([&served] { return !served.isEmpty(); });
        // Joined before the first check: a failing QVERIFY returns from the function, and
        // destroying a thread that is still joinable ends the whole program. The join also makes
        // the result final before it is read.
        second.join();
        QVERIFY(wasServed);
        QCOMPARE(result.load(), static_cast<int>(hoAcknowledged));
    }
    // Both conditions are polled together, since the new Bible can be current while the old page
    // is still shown.
    QVERIFY2(WaitUntil([panel, bible, verse] {
                 return panel->CurrentBible()->ShortTitle() == bible && ShowsVerseAtTop(panel, verse);
             }),
             qPrintable(PageText(panel)));
    // Checked separately because ShowsVerseAtTop also accepts a page whose top verse is right
    // without asking for the active verse.
    QCOMPARE(panel->Verse(), verse);
    run.Close();
    // Read after Close(), so the value is what the run left behind. The default of -1 makes a
    // missing entry fail.
    QCOMPARE(StoredInteger(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"), -1), verse);
}

void TTabsTest::tabRules_data()
{
    // The text is both the row name and the key tabRules() branches on, so a changed wording has
    // to be changed in both places. A text without a branch runs only the common setup.
    QTest::addColumn<QString>("rule");
    for (const char *rule : {"every book hidden keeps the first", "a hidden book that is gone is dropped",
                             "an excluded link that is gone stays", "the first set in control saves the user's list",
                             "the empty set only records", "links without books or commentaries need no reset",
                             "set names in the caption", "tab styles", "a set's tabs and the reset button"})
        QTest::newRow(rule) << QString::fromLatin1(rule);
}

void TTabsTest::tabRules()
{
    QFETCH(QString, rule);
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // The set leaves out KJVSL, StrGrk and StrHeb; the rules below rely on that to tell its tabs
    // and links from the user's.
    TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Study set"));
    set->AddModule(ReferenceBible);
    set->AddModule(FindBibleByShortTitle(QStringLiteral("WEB")));
    set->AddModule(FindBookByShortTitle(QStringLiteral("Nave")));
    set->AddModule(FindCommentaryByShortTitle(QStringLiteral("MHCC")));
    if (rule == u"every book hidden keeps the first") {
        for (TLXDictionaryModule *book : BookModules)
            HiddenTabs.Add(book->ShortTitle());
        main->SettingsReadVisibleTabs();
        // All titles are in the hidden list, yet reading it leaves the first book shown, so the
        // panel keeps one tab.
        QVERIFY(BookModules.front()->ShowTab);
        for (size_t i = 1; i < BookModules.size(); ++i)
            QVERIFY(!BookModules[i]->ShowTab);
    } else if (rule == u"a hidden book that is gone is dropped") {
        // No module has this title. Writing the tabs drops it, while StrGrk, a real book hidden
        // from the start, stays listed.
        HiddenTabs.Add(QStringLiteral("Gone"));
        main->SettingsWriteVisibleTabs();
        QVERIFY(!HiddenTabs.Contains(QStringLiteral("Gone")));
        QVERIFY(HiddenTabs.Contains(QStringLiteral("StrGrk")));
    } else if (rule == u"an excluded link that is gone stays") {
        ExcludeFromLinking.Add(QStringLiteral("Gone"));
        // Unlike the hidden tabs, the link list keeps a title without a module, and the write adds
        // Nave beside it.
        FindBookByShortTitle(QStringLiteral("Nave"))->Link = false;
        main->SettingsWriteBibleMarginLinks();
        QVERIFY(ExcludeFromLinking.Contains(QStringLiteral("Gone")));
        QVERIFY(ExcludeFromLinking.Contains(QStringLiteral("Nave")));
    } else if (rule == u"the first set in control saves the user's list") {
        // A copy, not a reference: taking control may change HiddenTabs, and the saved list is
        // compared with what it held before.
        const TLXSortedStringList own = HiddenTabs;
        QVERIFY(!HasSavedExcludeTabs);
        main->SetRefSetControlTabs(set->Guid());
        QVERIFY(HasSavedExcludeTabs);
        QCOMPARE(SavedExcludeTabs.Items(), own.Items());
        QVERIFY(!FindBookByShortTitle(QStringLiteral("StrGrk"))->ShowTab);
        QVERIFY(!FindBibleByShortTitle(QStringLiteral("KJVSL"))->ShowTab);
        QCOMPARE(main->GetRefSetControllingTabs(), set);
        // A second set takes over while the first is in control. The saved list must still be the
        // user's own, not the tabs of the first set, or there would be no way back to the user's
        // choice.
        TLXReferenceSet *other = GlobalReferenceSets->New(QStringLiteral("Other"));
        other->AddModule(FindBookByShortTitle(QStringLiteral("StrGrk")));
        main->SetRefSetControlTabs(other->Guid());
        QCOMPARE(SavedExcludeTabs.Items(), own.Items());
        QVERIFY(FindBookByShortTitle(QStringLiteral("StrGrk"))->ShowTab);
    } else if (rule == u"the empty set only records") {
        // WEB is hidden by hand first, so a null id that still touched the flags would show up as
        // a visible WEB tab.
        FindBibleByShortTitle(QStringLiteral("WEB"))->ShowTab = false;
        main->SetRefSetControlTabs(QUuid());
        QVERIFY(RefSetControlTabs.isNull());
        QVERIFY(!FindBibleByShortTitle(QStringLiteral("WEB"))->ShowTab);
        QVERIFY(!HasSavedExcludeTabs);
    } else if (rule == u"links without books or commentaries need no reset") {
        main->SetRefSetControlLinks(set->Guid());
        // StrGrk is not in the set, so its link departs from what the set asks for and a reset is
        // due.
        FindBookByShortTitle(QStringLiteral("StrGrk"))->Link = true;
        QVERIFY(main->BibleLinksNeedReset());
        // The lists are copied and put back before the results are checked. A failing QVERIFY
        // returns at once and would otherwise leave the run to close with no books or
        // commentaries.
        const TLXDictionaryModuleArray books = BookModules;
        const TLXCommentaryModuleArray commentaries = CommentaryModules;
        BookModules.clear();
        CommentaryModules.clear();
        const bool needReset = main->BibleLinksNeedReset();
        const bool match = main->ActiveMarginLinksMatchRefSet(set);
        BookModules = books;
        CommentaryModules = commentaries;
        QVERIFY(!needReset);
        QVERIFY(match);
    } else if (rule == u"set names in the caption") {
        QAction *favs = main->Action(QStringLiteral("ActionTabsShowFavs"));
        main->UpdateActions();
        QCOMPARE(favs->text(), QStringLiteral("Show only my selected library tabs."));
        const int index = GlobalReferenceSets->IndexOf(set);
        // Thirty characters is the longest name shown whole. With 31 the caption takes the first
        // 25 and adds three dots, 28 characters in all.
        GlobalReferenceSets->Rename(index, QString(30, u'a'));
        main->SetRefSetControlTabs(set->Guid());
        main->UpdateActions();
        QCOMPARE(favs->text(), QStringLiteral("Show only tabs for ") + QString(30, u'a'));
        GlobalReferenceSets->Rename(GlobalReferenceSets->IndexOf(set), QString(31, u'b'));
        main->UpdateActions();
        QCOMPARE(favs->text(), QStringLiteral("Show only tabs for ") + QString(25, u'b') + QStringLiteral("..."));
    } else if (rule == u"tab styles") {
        // The value 5 has no style of its own and falls back to square corners, as 0 does.
        const std::pair<int, TRzTabStyle> styles[] = {{0, tsSquareCorners}, {1, tsSingleSlant},  {2, tsDoubleSlant},
                                                      {3, tsCutCorner},     {4, tsRoundCorners}, {5, tsSquareCorners}};
        for (const auto &[value, style] : styles) {
            RzTabsStyle = value;
            main->SetResourceTabSettings(false);
            QCOMPARE(BiblePanel(main)->TabBar()->TabStyle(), style);
            QCOMPARE(BiblePanel(main)->TabBar()->HotTrackColor(), QColor(255, 0, 0));
        }
    } else if (rule == u"a set's tabs and the reset button") {
        main->SetVisibleTabsFromRefSet(set);
        QVERIFY(main->ActiveTabsMatchRefSet(set));
        QVERIFY(!BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("KJVSL"))));
        // Waits for the first idle pass as well: until then a hidden button may only mean that its
        // state has not been worked out.
        QVERIFY(WaitUntil([main]() { return main->FirstIdleDone() && !main->ResetTabsButton()->isVisible(); }));
        main->Action(QStringLiteral("ActionTabsShowAll"))->trigger();
        QVERIFY(!main->ShowingFavoriteTabs());
        QVERIFY(WaitUntil([main]() { return main->ResetTabsButton()->isVisible(); }));
        main->ResetTabsButton()->click();
        // The tabs change within the click, so they are checked at once; the button follows later
        // and is waited for.
        QVERIFY(main->ShowingFavoriteTabs());
        QVERIFY(WaitUntil([main]() { return !main->ResetTabsButton()->isVisible(); }));
    }
}
