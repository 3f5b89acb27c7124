// The study tools in the running program: their commands in the Search menu and tool bar, the indexer link, the
// related-verse members, the scan-text window, and a close while the indexer builds.
#include "tests/shell/frame/FrameTests.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_VerseListView.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tools/concordance/lxForm_QuickConcordance.h"
#include "tools/concordance/lxFrame_QuickConcordance.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/study/lxDlg_RelatedVerseSearch.h"
#include "tools/study/lxForm_ESI.h"
#include "tools/study/lxForm_ParseVersesFromText.h"
#include "uikit/ovEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

void TStudyToolsTest::commandsInTheSearchMenuAndToolBar()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(EnglishStrongsIndexerAvailable());
    auto *menu = main->findChild<QMenu *>(QStringLiteral("MenuSearch"));
    QVERIFY(menu);
    const std::tuple<QString, QString, QKeySequence> commands[] = {
        {QStringLiteral("ActionESI"), QStringLiteral("English-Strong's Indexer..."),
         QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {QStringLiteral("ActionRelatedVerseSearch"), QStringLiteral("Find Related Verses..."), QKeySequence()},
        {QStringLiteral("ActionParseVersesFromText"), QStringLiteral("Scan Text for Verse References..."),
         QKeySequence(Qt::ALT | Qt::Key_F5)},
    };
    for (const auto &[name, caption, key] : commands) {
        QAction *action = main->Action(name);
        QVERIFY2(action, qPrintable(name));
        QVERIFY(menu->actions().contains(action));
        QVERIFY(action->isVisible());
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), key);
    }
    auto *buttons = main->findChild<QToolBar *>(QStringLiteral("RzPanelSearchButtons"));
    QVERIFY(buttons);
    QVERIFY(buttons->actions().contains(main->Action(QStringLiteral("ActionESI"))));
    QVERIFY(buttons->actions().contains(main->Action(QStringLiteral("ActionParseVersesFromText"))));

    // The indexer command shows the one window; the scan command shows its window over the reference Bible.
    main->Action(QStringLiteral("ActionESI"))->trigger();
    TFormESI2 *indexer = GetESIWindow();
    QVERIFY(indexer->isVisible());
    QCOMPARE(static_cast<ILXEnglishStrongsIndexer *>(indexer), GetESIForm());
    main->Action(QStringLiteral("ActionParseVersesFromText"))->trigger();
    TFormParseVersesFromText *scan = GetParseVersesFromTextForm();
    QVERIFY(scan->isVisible());
    QCOMPARE(scan->BibleForRegex(), ReferenceBible);

    // Text dropped on a tool bar button goes to that tool: a word to the indexer, the whole text to the scan.
    const auto dropOn = [main, buttons](const char *name, const QString &text) {
        QWidget *button = buttons->widgetForAction(main->Action(QString::fromLatin1(name)));
        QVERIFY(button && button->isVisible());
        main->SearchButtonsDrop(text, button->geometry().center().x());
    };
    dropOn("ActionESI", QStringLiteral(" charity "));
    QCOMPARE(indexer->RzMRUComboBoxWord2->currentText(), QStringLiteral("charity"));
    const QString dropped = QStringLiteral("  See Jn 3:16\nand Ro 8:28  ");
    dropOn("ActionParseVersesFromText", dropped);
    QCOMPARE(scan->Text(), dropped);
    // The omni box offers related verses of a typed passage.
    QVERIFY(main->OmniSearch()->Tools.ShowRelatedVerseSearch);
    run.Close();
    // The window's end takes the tool windows and the factory with it.
    QVERIFY(!EnglishStrongsIndexerAvailable());
}

void TStudyToolsTest::indexerLinkRunsTheIndex()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->SetStatusText(QString(), false);
    main->LoadResourceLink(QStringLiteral("lectrix://esi/G26"), false, true, nullptr);
    TFormESI2 *indexer = GetESIWindow();
    QVERIFY(indexer->isVisible());
    QCOMPARE(indexer->RzMRUComboBoxWord2->currentText(), QStringLiteral("G26"));
    QVERIFY(WaitUntil([indexer]() { return indexer->StatusText().endsWith(QStringLiteral("verses.")); }));
    QCOMPARE(indexer->StatusText(), QStringLiteral("1 heading; 117 matches in 106 verses."));
    QVERIFY(!main->StatusText().contains(QStringLiteral("not available")));
    // A newer search, then a close while it builds: the program ends cleanly.
    indexer->InitESI(QStringLiteral("the"));
    run.Close();
    QVERIFY(!EnglishStrongsIndexerAvailable());
}

void TStudyToolsTest::relatedVersesOfTheCurrentVerse()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->OmniSearchBox()->setText(QStringLiteral("John 3:16"));
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    TLXBibleModule *bible = main->FrameBible()->CurrentBible();
    const int john316 = bible->GetVerseNum(43, 3, 16);
    QVERIFY(WaitUntil([main, john316]() { return main->FrameBible()->Verse() == john316; }));
    const QString words = QStringLiteral(" has 24 unique words.");

    TRelatedSeen seen =
        ShowRelatedAndRead([main]() { main->Action(QStringLiteral("ActionRelatedVerseSearch"))->trigger(); });
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Passage, QStringLiteral("John 3:16"));
    QVERIFY2(seen.Status.startsWith(QStringLiteral("John 3:16 (") + bible->ShortTitle() + QStringLiteral(")") + words),
             qPrintable(seen.Status));

    // The members that verse links, verse lists and search results call.
    seen = ShowRelatedAndRead([main, bible, john316]() { main->ExecuteRelatedVerseSearch(bible, john316, john316); });
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Passage, QStringLiteral("John 3:16"));
    seen = ShowRelatedAndRead([main, bible, john316]() {
        main->ExecuteRelatedVerseSearchFromResults(bible, TVerseRangeList{TVerseRange{john316, john316}});
    });
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Passage, QStringLiteral("(hidden)"));
    QCOMPARE(seen.Label, QStringLiteral("[Words From Verse List]"));
    QVERIFY2(seen.Status.contains(words), qPrintable(seen.Status));
    QVERIFY(!main->StatusText().contains(QStringLiteral("not available")));
}

void TStudyToolsTest::quickConcordanceFromTheMainWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(QuickConcordanceAvailable());
    QAction *action = main->Action(QStringLiteral("ActionQuickConcordance"));
    QVERIFY(action && action->isVisible());
    QCOMPARE(action->text(), QStringLiteral("Quick Concordance..."));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    auto *menu = main->findChild<QMenu *>(QStringLiteral("MenuSearch"));
    QVERIFY(menu && menu->actions().contains(action));
    auto *buttons = main->findChild<QToolBar *>(QStringLiteral("RzPanelSearchButtons"));
    QVERIFY(buttons && buttons->actions().contains(action));
    action->trigger();
    TFormQuickConcordance *window = GetQuickConcordanceWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->Frames().size(), 1);
    // Text dropped on the tool bar button is searched in the empty tab.
    QWidget *button = buttons->widgetForAction(action);
    QVERIFY(button && button->isVisible());
    main->SearchButtonsDrop(QStringLiteral(" love "), button->geometry().center().x());
    QCOMPARE(window->Frames().size(), 1);
    TFrameQuickConcordance *frame = window->ActiveFrame();
    QCOMPARE(frame->EditSearch->text(), QStringLiteral("love"));
    QVERIFY(QTest::qWaitFor(
        [frame] { return frame->StatusCaption() != QStringLiteral("Searching...") && !frame->SearchRunning(); },
        60000));
    QCOMPARE(window->StatusText(), QStringLiteral("311 matches in 281 verses, Gen-Rev. Found: love, love's."));
    // Its verse list opens in a verse-list panel whose concordance view and result map are there.
    frame->ActionLoadVerseList->trigger();
    QVERIFY(QTest::qWaitFor([main] { return main->findChild<TFrameVerseListView *>() != nullptr; }, 10000));
    auto *panel = main->findChild<TFrameVerseListView *>();
    QVERIFY(panel->findChild<TFrameConcordanceView *>());
    QVERIFY(panel->ActionToggleConcordanceView->isVisible());
    QVERIFY(panel->ActionToggleStatsPanel->isVisible());
    panel->SetConcordanceView(true);
    QVERIFY(panel->ConcordanceView());
    QCOMPARE(panel->findChild<TFrameConcordanceView *>()->LineCount(), 311);
    main->SetStatusText(QString(), false);
    run.Close();
    QVERIFY(!QuickConcordanceAvailable());
}

// The study tools go before the tool windows at the end: from then on the omni box reaches no related-verse search.
void TStudyToolsTest::shutDownLeavesTheOmniBoxWithoutRelatedVerses()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameOmniSearch *omni = main->OmniSearch();
    QVERIFY(omni->Tools.ShowRelatedVerseSearch);
    main->Action(QStringLiteral("ActionQuickConcordance"))->trigger();
    TFormQuickConcordance *window = GetQuickConcordanceWindow();
    QVERIFY(window);
    // The quick concordance window is freed after the study tools, while the omni box still exists.
    bool freed = false;
    bool hookSet = true;
    connect(window, &QObject::destroyed, this, [&freed, &hookSet, omni] {
        freed = true;
        hookSet = static_cast<bool>(omni->Tools.ShowRelatedVerseSearch);
    });
    run.Close();
    QVERIFY(freed);
    QVERIFY(!hookSet);
}

namespace {

// The first visible window of the class, once the action opened it.
QWidget *OpenToolWindow(TMain *main, const QString &action, const char *windowClass)
{
    main->Action(action)->trigger();
    QWidget *tool = nullptr;
    WaitUntil([&tool, windowClass]() {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits(windowClass) && window->isVisible())
                tool = window;
        return tool != nullptr;
    });
    return tool;
}

} // namespace

void TStudyToolsTest::toolWindowOpensOverTheMainWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("closedBeforeExit");
    const auto row = [](const char *name, const char *action, const char *windowClass, bool closed = true) {
        QTest::newRow(name) << QString::fromLatin1(action) << QString::fromLatin1(windowClass) << closed;
    };
    row("Topic and Verse Guide, closed", "ActionTopicGuide", "TTopicGuideForm");
    row("Topic and Verse Guide, left open", "ActionTopicGuide", "TTopicGuideForm", false);
    row("Table of contents", "ActionTOC", "TFormTOC");
    row("Reading schedule", "ActionReadingSchedule", "TFormReadingSchedule");
    row("Word trees, closed", "ActionWordTree", "TDlgWordTrees");
    row("Word trees, left open", "ActionWordTree", "TDlgWordTrees", false);
    row("Passage statistics, closed", "ActionPassageStats", "TDlgPassageStats");
    row("Passage statistics, left open", "ActionPassageStats", "TDlgPassageStats", false);
    row("Quick concordance", "ActionQuickConcordance", "TFormQuickConcordance");
    row("English-Strong's indexer", "ActionESI", "TFormESI2");
    row("Scan text for verse references", "ActionParseVersesFromText", "TFormParseVersesFromText");
}

void TStudyToolsTest::toolWindowOpensOverTheMainWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, windowClass);
    QFETCH(bool, closedBeforeExit);
    const QByteArray className = windowClass.toLatin1();
    TUserEnvironment user;
    QPoint left;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QVERIFY(run.WaitForLayout());
        // The main window away from the screen's centre, so that centring on the screen cannot pass for it.
        main->showNormal();
        main->setGeometry(QRect(QPoint(120, 90), main->screen()->availableGeometry().size() * 3 / 4));
        QVERIFY(WaitUntil([main] { return main->geometry().topLeft().x() < 400; }));
        QWidget *tool = OpenToolWindow(main, action, className.constData());
        QVERIFY(tool);
        // The first time centred on the main window.
        QVERIFY(WaitUntil([tool, main] {
            return (tool->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 40;
        }));
        const QRect screen = main->screen()->availableGeometry();
        QVERIFY(tool->frameGeometry().width() > screen.width() || screen.contains(tool->frameGeometry()));
        // Made smaller and moved by the user, it opens where it was left, after a restart too.
        // (Not narrower than its content needs: a window opens at least that wide again.)
        tool->resize(tool->size().boundedTo(screen.size() / 2).expandedTo(tool->minimumSizeHint()));
        left =
            screen.topLeft() + QPoint(qBound(0, screen.width() / 5, screen.width() - tool->frameGeometry().width()),
                                      qBound(0, screen.height() / 6, screen.height() - tool->frameGeometry().height()));
        tool->move(left);
        QVERIFY(WaitUntil([tool, left] { return (tool->pos() - left).manhattanLength() <= 2; }));
        if (closedBeforeExit) {
            tool->close();
            QVERIFY(WaitUntil([tool] { return !tool->isVisible(); }));
        }
    }
    TFrameRun run;
    QVERIFY(run.Start());
    QVERIFY(run.WaitForLayout());
    QWidget *tool = OpenToolWindow(run.Main(), action, className.constData());
    QVERIFY(tool);
    QVERIFY2(WaitUntil([tool, left] { return (tool->pos() - left).manhattanLength() <= 2; }),
             qPrintable(QStringLiteral("%1,%2").arg(tool->pos().x()).arg(tool->pos().y())));
    tool->close();
}
