// Module tabs and margin links of the running program: what the user hides or excludes survives a restart, and the
// rules of the flags, the module sets that control them and the reset buttons.
#include "tests/shell/frame/FrameTests.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/shell/frame/FrameFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

void TTabsTest::tabsAndLinksSurviveRestart()
{
    TUserEnvironment user;
    {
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
        QVERIFY(kjvsl > 0);
        QVERIFY(bible->TabBar()->isTabVisible(kjvsl));
        QVERIFY(bible->PrepareTabMenu(kjvsl));
        bible->PopupMenuTab->findChild<QAction *>(QStringLiteral("PopupMenuItemHideTab"))->trigger();
        QVERIFY(!bible->TabBar()->isTabVisible(kjvsl));
        FindBookByShortTitle(QStringLiteral("Nave"))->Link = false;
        run.Close();
    }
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
    QVERIFY(BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("WEB"))));
    QVERIFY(!FindBookByShortTitle(QStringLiteral("Nave"))->Link);
    QVERIFY(FindCommentaryByShortTitle(QStringLiteral("MHCC"))->Link);
    QVERIFY(!BookPanel(main)->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrGrk"))));
}

void TTabsTest::tabRules_data()
{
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
    TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Study set"));
    set->AddModule(ReferenceBible);
    set->AddModule(FindBibleByShortTitle(QStringLiteral("WEB")));
    set->AddModule(FindBookByShortTitle(QStringLiteral("Nave")));
    set->AddModule(FindCommentaryByShortTitle(QStringLiteral("MHCC")));
    if (rule == u"every book hidden keeps the first") {
        for (TLXDictionaryModule *book : BookModules)
            HiddenTabs.Add(book->ShortTitle());
        main->SettingsReadVisibleTabs();
        QVERIFY(BookModules.front()->ShowTab);
        for (size_t i = 1; i < BookModules.size(); ++i)
            QVERIFY(!BookModules[i]->ShowTab);
    } else if (rule == u"a hidden book that is gone is dropped") {
        HiddenTabs.Add(QStringLiteral("Gone"));
        main->SettingsWriteVisibleTabs();
        QVERIFY(!HiddenTabs.Contains(QStringLiteral("Gone")));
        QVERIFY(HiddenTabs.Contains(QStringLiteral("StrGrk")));
    } else if (rule == u"an excluded link that is gone stays") {
        ExcludeFromLinking.Add(QStringLiteral("Gone"));
        FindBookByShortTitle(QStringLiteral("Nave"))->Link = false;
        main->SettingsWriteBibleMarginLinks();
        QVERIFY(ExcludeFromLinking.Contains(QStringLiteral("Gone")));
        QVERIFY(ExcludeFromLinking.Contains(QStringLiteral("Nave")));
    } else if (rule == u"the first set in control saves the user's list") {
        const TLXSortedStringList own = HiddenTabs;
        QVERIFY(!HasSavedExcludeTabs);
        main->SetRefSetControlTabs(set->Guid());
        QVERIFY(HasSavedExcludeTabs);
        QCOMPARE(SavedExcludeTabs.Items(), own.Items());
        QVERIFY(!FindBookByShortTitle(QStringLiteral("StrGrk"))->ShowTab);
        QVERIFY(!FindBibleByShortTitle(QStringLiteral("KJVSL"))->ShowTab);
        QCOMPARE(main->GetRefSetControllingTabs(), set);
        TLXReferenceSet *other = GlobalReferenceSets->New(QStringLiteral("Other"));
        other->AddModule(FindBookByShortTitle(QStringLiteral("StrGrk")));
        main->SetRefSetControlTabs(other->Guid());
        QCOMPARE(SavedExcludeTabs.Items(), own.Items());
        QVERIFY(FindBookByShortTitle(QStringLiteral("StrGrk"))->ShowTab);
    } else if (rule == u"the empty set only records") {
        FindBibleByShortTitle(QStringLiteral("WEB"))->ShowTab = false;
        main->SetRefSetControlTabs(QUuid());
        QVERIFY(RefSetControlTabs.isNull());
        QVERIFY(!FindBibleByShortTitle(QStringLiteral("WEB"))->ShowTab);
        QVERIFY(!HasSavedExcludeTabs);
    } else if (rule == u"links without books or commentaries need no reset") {
        main->SetRefSetControlLinks(set->Guid());
        FindBookByShortTitle(QStringLiteral("StrGrk"))->Link = true;
        QVERIFY(main->BibleLinksNeedReset());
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
        GlobalReferenceSets->Rename(index, QString(30, u'a'));
        main->SetRefSetControlTabs(set->Guid());
        main->UpdateActions();
        QCOMPARE(favs->text(), QStringLiteral("Show only tabs for ") + QString(30, u'a'));
        GlobalReferenceSets->Rename(GlobalReferenceSets->IndexOf(set), QString(31, u'b'));
        main->UpdateActions();
        QCOMPARE(favs->text(), QStringLiteral("Show only tabs for ") + QString(25, u'b') + QStringLiteral("..."));
    } else if (rule == u"tab styles") {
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
        QVERIFY(WaitUntil([main]() { return main->FirstIdleDone() && !main->ResetTabsButton()->isVisible(); }));
        main->Action(QStringLiteral("ActionTabsShowAll"))->trigger();
        QVERIFY(!main->ShowingFavoriteTabs());
        QVERIFY(WaitUntil([main]() { return main->ResetTabsButton()->isVisible(); }));
        main->ResetTabsButton()->click();
        QVERIFY(main->ShowingFavoriteTabs());
        QVERIFY(WaitUntil([main]() { return !main->ResetTabsButton()->isVisible(); }));
    }
}
