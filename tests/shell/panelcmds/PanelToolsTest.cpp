// The study tools as the panels' context menus and the omni search box open them in the running program: word trees,
// the word cloud, passage analysis, the English-Strong's indexer and related verses from the Bible panel and a verse
// list, the Bible panel's F8, and the box's word-tree rows.
#include "tests/shell/panelcmds/PanelCommandsTests.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_VerseListView.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/WidgetEvents.h"
#include "tools/analysis/lxForm_PassageStats.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/search/lxOmniSearchRules.h"
#include "tools/study/lxForm_ESI.h"
#include "uikit/ovEdit.h"
#include "uikit/ovVirtualComboEdit.h"
#include "wordanalysis/lxForm_PassageCloud.h"
#include "wordanalysis/lxForm_WordTree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

QAction *Item(QMenu *menu, const char *name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

QAction *SubItem(QMenu *menu, const char *name, const char *subName)
{
    QAction *item = Item(menu, name);
    return item && item->menu() ? Item(item->menu(), subName) : nullptr;
}

bool PageSettled(TFrameResourceView *view)
{
    return !view->IsLoading() && view->IsLoaded() && view->DocumentLoadPendingCount() == 0;
}

// Chooses the row of the omni box's list with the arrow keys and Enter, as the user does.
bool ChooseOmniRow(TMain *main, int row)
{
    auto *box = static_cast<TovVirtualComboEdit *>(main->OmniSearchBox());
    for (int step = 0; step <= main->OmniSearch()->RowCount() && box->DroppedActiveItemIndex() != row; ++step)
        QTest::keyClick(box, Qt::Key_Down);
    if (box->DroppedActiveItemIndex() != row)
        return false;
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

int OmniRowOf(TMain *main, TOmniSearchListAction action)
{
    for (int i = 0; i < main->OmniSearch()->RowCount(); ++i)
        if (main->OmniSearch()->Row(i)->ListAction == action)
            return i;
    return -1;
}

} // namespace

void TPanelToolsTest::bibleMenuOpensTheTools()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameBibleView *bible = BiblePanel(main);
    TLXBibleModule *kjv = bible->CurrentBible();
    const int verse = kjv->GetVerseNum(43, 3, 16);
    bible->SetVerse(verse, false, false);
    QVERIFY(WaitUntil([bible] { return PageSettled(bible->View()); }));
    const TVerseRangeList chapter = {bible->CurrentVerseRange()};
    QVERIFY(bible->PrepareRightClickMenu(QString(), QStringLiteral("loved"), QString(), verse, 0, 0));
    QMenu *menu = bible->PopupRightClick;

    SubItem(menu, "PUWordTreeMain", "PUWordTreeChapter")->trigger();
    TDlgWordTrees *trees = WordTreeFormIfMade();
    QVERIFY(trees && trees->isVisible());
    QCOMPARE(trees->SearchText().toLower(), QStringLiteral("loved"));
    QCOMPARE(trees->Module(), kjv);
    QCOMPARE(trees->Passage(), chapter);
    QVERIFY(!trees->FromVerseList());

    Item(menu, "GenerateWordCloudfromChapter1")->trigger();
    TDlgPassageCloud *cloud = PassageCloudFormIfMade();
    QVERIFY(cloud && cloud->isVisible());
    QCOMPARE(cloud->LastVRL(), chapter);

    SubItem(menu, "PassageAnalysis2", "ActionVerseStats")->trigger();
    TDlgPassageStats *analysis = PassageStatsFormIfMade();
    QVERIFY(analysis && analysis->isVisible());
    QVERIFY2(analysis->LastLoadedSource().contains(QStringLiteral("John 3:16")),
             qPrintable(analysis->LastLoadedSource().left(400)));

    Item(menu, "PUEngStrIndexer")->trigger();
    TFormESI2 *indexer = GetESIWindow();
    QVERIFY(indexer->isVisible());
    QCOMPARE(indexer->RzMRUComboBoxWord2->currentText(), QStringLiteral("loved"));

    const TRelatedSeen related = ShowRelatedAndRead([menu] { Item(menu, "PURelatedVerseSearch")->trigger(); });
    QVERIFY(related.Shown);
    QCOMPARE(related.Passage, QStringLiteral("John 3:16"));

    // F8 in the panel's text copies every verse shown, as the menu item does.
    QVERIFY(FocusBiblePanel(main));
    QGuiApplication::clipboard()->clear();
    QSignalSpy copied(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QVERIFY(copied.count() > 0 || copied.wait(30000));
    const QString all = QGuiApplication::clipboard()->text();
    QVERIFY2(all.contains(QStringLiteral("For God so loved the world")) &&
                 all.contains(QStringLiteral("abideth on him")),
             qPrintable(all.left(300)));

    // The button at the end of the tool row makes the cloud of the chapter shown.
    cloud->hide();
    bible->SetVerse(kjv->GetVerseNum(43, 4, 1), false, false);
    QVERIFY(bible->RzToolButtonCloud->isVisibleTo(bible));
    bible->RzToolButtonCloud->click();
    QVERIFY(cloud->isVisible());
    QCOMPARE(cloud->LastVRL(), TVerseRangeList{bible->CurrentVerseRange()});
    QCOMPARE(cloud->LastVRL().front().First, kjv->GetVerseNum(43, 4, 1));
    run.Close();
    // The tool windows go with the main window, before the modules and settings they read.
    QVERIFY(!WordTreeFormIfMade());
    QVERIFY(!WordTreeFormAvailable());
    QVERIFY(!PassageCloudFormIfMade());
    QVERIFY(!PassageStatsFormIfMade());
}

void TPanelToolsTest::verseListMenuOpensTheTools()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TLXBibleModule *kjv = ReferenceBible;
    const int verse = kjv->GetVerseNum(43, 3, 16);
    main->LoadVerseList({uint16_t(verse), uint16_t(verse + 1), uint16_t(kjv->GetVerseNum(62, 4, 8))},
                        QStringLiteral("Love"), QString(), kjv);
    auto *list = main->findChild<TFrameVerseListView *>();
    QVERIFY(list);
    QVERIFY(WaitUntil([list] { return PageSettled(list->FullView()); }));
    QVERIFY(list->PrepareRightClickMenu(QString(), QStringLiteral("loved"), QString(), verse, 0));
    QMenu *menu = list->RightClickMenu();

    SubItem(menu, "PUWordTreeMain", "PUWordTreeVerseList")->trigger();
    TDlgWordTrees *trees = WordTreeFormIfMade();
    QVERIFY(trees && trees->isVisible());
    QCOMPARE(trees->SearchText().toLower(), QStringLiteral("loved"));
    QCOMPARE(trees->Passage(), list->ConsolidatedVerseRangeList());
    QVERIFY(trees->FromVerseList());

    SubItem(menu, "PassageAnalysis1", "ActionVerseListStats")->trigger();
    TDlgPassageStats *analysis = PassageStatsFormIfMade();
    QVERIFY(analysis && analysis->isVisible());
    QVERIFY2(analysis->LastLoadedSource().contains(QStringLiteral("3 verses")),
             qPrintable(analysis->LastLoadedSource().left(400)));

    const TRelatedSeen related =
        ShowRelatedAndRead([menu] { Item(menu, "FindRelatedVersesforEntireVerseList1")->trigger(); });
    QVERIFY(related.Shown);
    QCOMPARE(related.Label, QStringLiteral("[Words From Verse List]"));

    Item(menu, "PUEngStrIndexer")->trigger();
    QCOMPARE(GetESIWindow()->RzMRUComboBoxWord2->currentText(), QStringLiteral("loved"));
    run.Close();
}

void TPanelToolsTest::omniBoxOffersWordTrees()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TLXBibleModule *kjv = main->FrameBible()->CurrentBible();
    QVERIFY(ActivateWindowForInput(main));
    QLineEdit *box = main->OmniSearchBox();
    box->setFocus();
    QVERIFY(WaitUntil([box] { return box->hasFocus(); }));

    // A word: its trees over the whole Bible.
    QTest::keyClicks(box, QStringLiteral("beloved"));
    QVERIFY(WaitUntil([main] { return OmniRowOf(main, osliWordTree) >= 0; }));
    int row = OmniRowOf(main, osliWordTree);
    QCOMPARE(main->OmniSearch()->RowDisplay(row).Text(), QStringLiteral("KJV Word Tree: beloved"));
    QVERIFY(ChooseOmniRow(main, row));
    TDlgWordTrees *trees = WordTreeFormIfMade();
    QVERIFY(trees && trees->isVisible());
    QCOMPARE(trees->SearchText().toLower(), QStringLiteral("beloved"));
    QCOMPARE(trees->Passage(), kjv->GetFullVerseRange());

    // A passage: the previews of its words.
    box->setFocus();
    QVERIFY(WaitUntil([box] { return box->hasFocus(); }));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("Ruth 1"));
    QVERIFY(WaitUntil([main] {
        const int found = OmniRowOf(main, osliWordTree);
        return found >= 0 && main->OmniSearch()->RowDisplay(found).Text().contains(QStringLiteral("Word Trees for"));
    }));
    row = OmniRowOf(main, osliWordTree);
    QVERIFY2(main->OmniSearch()->RowDisplay(row).Text().contains(QStringLiteral("Ruth 1")),
             qPrintable(main->OmniSearch()->RowDisplay(row).Text()));
    QVERIFY(ChooseOmniRow(main, row));
    QVERIFY(WaitUntil([trees] { return trees->SearchText().isEmpty(); }));
    QCOMPARE(trees->Passage(), TVerseRangeList({{kjv->GetVerseNum(8, 1, 1), kjv->GetVerseNum(8, 1, 255)}}));
    run.Close();
}
