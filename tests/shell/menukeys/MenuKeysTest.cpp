// The main window's menus and keys in the running program on a user of its own: the menu items with their keys, the
// Help menu's pages of the packager, "Find..." in every panel that finds, copying from a results tree, zoom in the
// results trees, the main window's commands from its other windows, and the program's title and version.
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxFrame_VerseListView.h"
#include "platform/LXRegistryStore.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXCopyActions.h"
#include "shell/LXMainWindows.h"
#include "shell/LXReadingScheduleActions.h"
#include "shell/lxForm_Clone.h"
#include "shell/windows/LXGuide.h"
#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/lxForm_Help.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/WidgetEvents.h"
#include "tests/support/web/RunScript.h"
#include "tests/uikit/WindowManagerFocus.h"
#include "tools/results/lxForm_TopicGuide.h"
#include "tools/results/lxFrame_SearchResultsTree.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovVirtualStringTree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace {

// The first main-menu item bound to the action, with the menu that holds it; null when no menu has it.
QMenu *MenuHolding(TMain *main, const QAction *action)
{
    const auto menus = main->MainMenu()->findChildren<QMenu *>();
    for (QMenu *menu : menus)
        if (menu->actions().contains(const_cast<QAction *>(action)))
            return menu;
    return nullptr;
}

// Presses a key where the focus is in the window (activated first).
bool PressIn(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, key, modifiers);
    return true;
}

QString SectionOf(int helpContext)
{
    const TLXGuide &guide = TLXGuide::Instance();
    const int index = guide.SectionForContext(helpContext);
    return index < 0 ? QString() : guide.Sections()[size_t(index)].Id;
}

// A search into a verse-list panel of the results, waited for.
TFrameVerseListView *SearchIntoVerseList(TMain *main, const QString &text)
{
    main->ExecuteBibleSearch(text, QStringLiteral("KJV"), false, nullptr);
    TFrameVerseListView *found = nullptr;
    WaitUntil([&] {
        const auto lists = main->DockingSite()->findChildren<TFrameVerseListView *>();
        found = lists.isEmpty() ? nullptr : lists.front();
        return found && !found->LoadedVerses().empty();
    });
    // A list's page takes the focus when it lands (after the program's first pages at start-up): the tests move the
    // focus only once every page shown has landed.
    WaitUntil([] {
        return std::all_of(LiveResourceViews.begin(), LiveResourceViews.end(), [](TFrameResourceView *view) {
            return !view->isVisible() || (view->IsLoaded() && !view->IsLoading() && view->BrowserFrame() &&
                                          view->BrowserFrame()->PageReady());
        });
    });
    return found;
}

// Three words on one line of the view's page that a user can select, as the first page of a panel shows them: the
// words, where the drag over them starts and ends, and a point on a word of a later line (browser coordinates).
struct TWordsOnScreen
{
    QString Words;
    QPoint From;
    QPoint To;
    QPoint Elsewhere;
};

TWordsOnScreen WordsOnScreen(TFrameResourceView *view)
{
    // The page's text is looked at as a whole, so that words may lie in word spans of their own. find() gives the
    // first match on one line in view, below the given height, outside links: its text and the points of its first and
    // last characters.
    const QVariantList found =
        RunScript(view, QStringLiteral(
                            "(function(){var LX=window.lxView;"
                            "var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT),nodes=[],all='';"
                            "for(var n=w.nextNode();n;n=w.nextNode()){nodes.push([n,all.length]);all+=n.data;}"
                            "function at(i){for(var k=nodes.length-1;k>=0;k--)if(nodes[k][1]<=i)"
                            "return [nodes[k][0],i-nodes[k][1]];}"
                            "function box(p){var r=document.createRange();r.setStart(p[0],p[1]);r.setEnd(p[0],p[1]+1);"
                            "return r.getBoundingClientRect();}"
                            "function usable(p){return LX.allowsSelection(p[0])&&!p[0].parentElement.closest('a');}"
                            "function find(words,below){var word='[A-Za-z]{3,}',edge=\"[\\\\w'\\\\u2019]\";"
                            "var re=new RegExp('(?<!'+edge+')'+Array(words).fill(word).join(' ')+'(?!'+edge+')','g'),m;"
                            "while((m=re.exec(all))){var s=at(m.index),e=at(m.index+m[0].length-1);"
                            "if(!usable(s)||!usable(e))continue;var a=box(s),b=box(e);"
                            "if(a.top<below||b.bottom>window.innerHeight||!a.width||!b.width||Math.abs(a.top-b.top)>2)"
                            "continue;"
                            "return [m[0],a.left+a.width/4,(a.top+a.bottom)/2,b.left+b.width*3/4,(b.top+b.bottom)/2];}"
                            "return null;}"
                            "var first=find(3,0),other=first&&find(1,first[4]+4);"
                            "return other?first.concat(other[1],other[2]):null;})()"))
            .toList();
    if (found.size() != 7)
        return {};
    const double zoom = view->BrowserFrame()->Page()->zoomFactor();
    const auto point = [&](int x) {
        return QPoint(qRound(found[x].toDouble() * zoom), qRound(found[x + 1].toDouble() * zoom));
    };
    return {found[0].toString(), point(1), point(3), point(5)};
}

// The view's window and a point of the browser in it, for input as the window system delivers it.
std::pair<QWindow *, QPoint> WindowPoint(TFrameResourceView *view, QPoint point)
{
    QWidget *browser = view->BrowserFrame()->Browser();
    return {browser->window()->windowHandle(), browser->mapTo(browser->window(), point)};
}

// A quick drag of the left button over the page: press, two moves and the release straight after each other.
void QuickDrag(TFrameResourceView *view, QPoint from, QPoint to)
{
    const auto [window, start] = WindowPoint(view, from);
    const QPoint end = WindowPoint(view, to).second;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(window, (start + end) / 2);
    QTest::mouseMove(window, end);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

void ClickInPage(TFrameResourceView *view, QPoint point)
{
    const auto [window, at] = WindowPoint(view, point);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

// Records the pages the desktop is asked to open.
class TPageRecorder : public QObject
{
    Q_OBJECT

public:
    TPageRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
    ~TPageRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList Pages;

public Q_SLOTS:
    void Open(const QUrl &url) { Pages << url.toString(); }
};

// Points the machine-wide settings at a file of the test's, with the given support values (none: no file).
class TMachineSettings
{
public:
    TMachineSettings(TUserEnvironment &user, const std::vector<std::pair<QString, QString>> &support)
        : FPrevious(TLXRegistryStore::RootFileName(TLXRegistryRoot::LocalMachine))
    {
        const QString file = user.Folder.file(QStringLiteral("machine-registry.ini"));
        if (!support.empty()) {
            const auto store = TLXRegistryStore::Open(file, false);
            for (const auto &[key, value] : support)
                store->SetValue(QStringLiteral("Software\\Lectrix\\Support"), key, TLXRegValue::FromString(value));
            store->Flush();
        }
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, file);
    }
    ~TMachineSettings() { TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, FPrevious); }

private:
    QString FPrevious;
};

} // namespace

class TMenuKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemsCarryTheirKeys();
    void functionKeysReachTheirCommands();
    void makersPagesFollowTheMachineSettings_data();
    void makersPagesFollowTheMachineSettings();
    void findFollowsEveryPanelThatFinds();
    void resultsTreeCopiesAndDoesNotAppend();
    void copyReachesEveryPanelKindFromEveryEntryPoint();
    void copyButtonFollowsAQuickDrag();
    void zoomReachesTheResultsTrees();
    void mainCommandsServeTheOtherWindows();
    void oneTitleAndOneVersion();
};

void TMenuKeysTest::menuItemsCarryTheirKeys()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    struct TRow
    {
        const char *Action;
        const char *Menu;
        const char *Caption;
        QKeySequence Key;
    };
    const TRow rows[] = {
        {"ActionCopyAllVersesFromVerseList", "MenuEdit", "Copy All Verses from Verse List", QKeySequence(Qt::Key_F7)},
        {"ActionCopyAllReferencesFromVerseList", "MenuEdit", "Copy All References from Verse List",
         QKeySequence(Qt::SHIFT | Qt::Key_F7)},
        {"ActionSetActiveVerseFromCommentary", "MenuCommentary", "Set Active Verse from Commentary Panel",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12)},
        {"ActionViewVerseList", "MenuView", nullptr, QKeySequence(Qt::Key_F9)},
        {"ActionCloseAllResults", "MenuView", "Close All Search Result Panels", QKeySequence(Qt::CTRL | Qt::Key_F9)},
        {"ActionMaxSearch", "MenuView", "Maximize Search Results", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
        {"ActionOpenHelp", "MenuHelp", "Open Help", QKeySequence(Qt::Key_F1)},
        {"ActionQuickStart", "MenuHelp", "Quick Start Guide", QKeySequence(Qt::CTRL | Qt::Key_F1)},
    };
    for (const TRow &row : rows) {
        QAction *action = main->Action(QString::fromLatin1(row.Action));
        QVERIFY2(action, row.Action);
        QMenu *menu = MenuHolding(main, action);
        QVERIFY2(menu && menu->objectName() == QLatin1String(row.Menu), row.Action);
        if (row.Caption)
            QCOMPARE(action->text(), QString::fromUtf8(row.Caption));
        QCOMPARE(action->shortcut(), row.Key);
    }

    // The commands on Ctrl+Alt with a function key, which Linux keeps for switching consoles, have Ctrl+Alt+Shift with
    // it first (the key their menu shows) and keep the old key.
    const std::pair<const char *, Qt::Key> consoleKeys[] = {{"ActionExitNoLayoutSave", Qt::Key_F4},
                                                            {"ActionCloseClonePanels", Qt::Key_F9},
                                                            {"ActionSetCompareVersion", Qt::Key_F10},
                                                            {"ActionSetActiveVerseFromCommentary", Qt::Key_F12}};
    for (const auto &[name, key] : consoleKeys) {
        QAction *action = main->Action(QString::fromLatin1(name));
        QVERIFY2(action && MenuHolding(main, action), name);
        QCOMPARE(action->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | key),
                                                           QKeySequence(Qt::CTRL | Qt::ALT | key)}));
    }

    // "Copy All Verses from Bible Panel (as Displayed)" in the Edit menu runs the Bible panel's own command.
    QAction *copyAll = main->Action(QStringLiteral("ActionCopyAllVersesFromBiblePanel"));
    QVERIFY(copyAll);
    QCOMPARE(copyAll->text(), QStringLiteral("Copy All Verses from Bible Panel (as Displayed)"));
    QMenu *edit = MenuHolding(main, copyAll);
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("MenuEdit"));
    TFrameBibleView *bible = BiblePanel(main);
    bible->SetVerse(ReferenceBible->GetVerseNum(43, 3, 16), false, false);
    QVERIFY(WaitUntil([&] { return bible->View()->IsLoaded() && !bible->View()->IsLoading(); }));
    QApplication::clipboard()->clear();
    main->UpdateActions();
    QVERIFY(copyAll->isEnabled());
    copyAll->trigger();
    QVERIFY(WaitUntil(
        [] { return QApplication::clipboard()->text().contains(QStringLiteral("For God so loved the world")); }));
}

void TMenuKeysTest::functionKeysReachTheirCommands()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameVerseListView *list = SearchIntoVerseList(main, QStringLiteral("charity"));
    QVERIFY(list);

    // F7 and Shift+F7: the verse list's verses and its references, from the Bible panel.
    QApplication::clipboard()->clear();
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QVERIFY(WaitUntil([] { return QApplication::clipboard()->text().contains(QStringLiteral("charity")); }));
    QApplication::clipboard()->clear();
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, Qt::ShiftModifier);
    QVERIFY(WaitUntil([] { return QApplication::clipboard()->text().contains(QStringLiteral("13:")); }));
    QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("charity")));

    // F9 closes and shows the results; Shift+F9 maximises them; Ctrl+F9 closes every results panel.
    QDockWidget *results = main->DockResults();
    QVERIFY(results->isVisible());
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(WaitUntil([&] { return !results->isVisible(); }));
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(WaitUntil([&] { return results->isVisible(); }));
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ShiftModifier);
    QVERIFY(WaitUntil([&] { return main->MaximizedPanel() == results; }));
    main->RestoreMaximizedPanel();
    QVERIFY(run.WaitForLayout());
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier);
    QVERIFY(WaitUntil([&] { return main->DockingSite()->findChildren<TFrameVerseListView *>().isEmpty(); }));

    // Ctrl+Alt+Shift+F9 closes every clone panel.
    const QPointer<QWidget> clone =
        dynamic_cast<QWidget *>(main->SpawnClonePanel(static_cast<QWidget *>(BiblePanel(main)), true, false));
    QVERIFY(clone);
    // The clone's window takes the focus when it shows; the main window is activated only after that.
    QVERIFY(ShowActiveUnderWindowManager(*clone->window()));
    main->UpdateActions();
    QAction *closeClones = main->Action(QStringLiteral("ActionCloseClonePanels"));
    QVERIFY(closeClones->isEnabled());
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QVERIFY(WaitUntil([&] { return clone.isNull(); }));

    // F1 opens the guide's contents, Ctrl+F1 its quick start.
    TFormHelp *help = main->Windows()->HelpWindow();
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(WaitUntil([&] { return help->isVisible(); }));
    QCOMPARE(help->CurrentPage(), TFormHelp::ContentsPage);
    help->close();
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(WaitUntil([&] { return help->isVisible(); }));
    QCOMPARE(help->CurrentPage(), SectionOf(1020));
    help->close();
}

void TMenuKeysTest::makersPagesFollowTheMachineSettings_data()
{
    QTest::addColumn<bool>("configured");
    QTest::newRow("packager's addresses") << true;
    QTest::newRow("no addresses") << false;
}

void TMenuKeysTest::makersPagesFollowTheMachineSettings()
{
    QFETCH(bool, configured);
    TUserEnvironment user;
    std::vector<std::pair<QString, QString>> support;
    if (configured)
        support = {{QStringLiteral("WebSite"), QStringLiteral("https://lectrix.example.org/")},
                   {QStringLiteral("Forum"), QStringLiteral("https://forum.example.org/lectrix")}};
    const TMachineSettings machine(user, support);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TPageRecorder pages;
    const std::pair<const char *, const char *> rows[] = {
        {"ActionWebVideo", "https://lectrix.example.org/video"},
        {"ActionLXWeb", "https://lectrix.example.org/"},
        {"ActionForum", "https://forum.example.org/lectrix"},
    };
    QMenu *help = main->MainMenu()->findChild<QMenu *>(QStringLiteral("MenuHelp"));
    QVERIFY(help);
    Q_EMIT help->aboutToShow();
    for (const auto &[name, page] : rows) {
        QAction *action = main->Action(QString::fromLatin1(name));
        QVERIFY2(action, name);
        QCOMPARE(MenuHolding(main, action), help);
        QCOMPARE(action->isVisible(), configured);
        if (!configured)
            continue;
        action->trigger();
        QCOMPARE(pages.Pages.value(pages.Pages.size() - 1), QString::fromLatin1(page));
    }
    QCOMPARE(main->Action(QStringLiteral("ActionWebVideo"))->text(),
             QStringLiteral("Lectrix Training Videos on the Web"));
    QCOMPARE(main->Action(QStringLiteral("ActionLXWeb"))->text(), QStringLiteral("Go to the Lectrix Web Page"));
    QCOMPARE(main->Action(QStringLiteral("ActionForum"))->text(), QStringLiteral("Go to the Lectrix User Forum"));
}

void TMenuKeysTest::findFollowsEveryPanelThatFinds()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameVerseListView *list = SearchIntoVerseList(main, QStringLiteral("charity"));
    QVERIFY(list);
    auto *book = BookPanel(main);
    QVERIFY(book);
    main->ShowDictionary();
    QAction *find = main->Action(QStringLiteral("ActionFindInText"));
    const std::pair<QWidget *, const char *> rows[] = {
        {book, "Find in focused panel text (Book)..."},
        {list, "Find in focused panel text (Verse List)..."},
    };
    for (const auto &[panel, caption] : rows) {
        QVERIFY(ActivateWindowForInput(main));
        if (panel == book)
            book->FocusViewer();
        else
            list->FocusViewer();
        QVERIFY(WaitUntil([&] {
            main->UpdateActions();
            return find->text() == QString::fromUtf8(caption);
        }));
        QVERIFY(find->isEnabled());
        find->trigger();
        // The panel's own find bar of its text opens.
        QWidget *bar = nullptr;
        QVERIFY2(WaitUntil([&] {
                     for (QWidget *each : panel->findChildren<QWidget *>())
                         if (each->inherits("TLXFindDialog") && each->isVisible())
                             bar = each;
                     return bar != nullptr;
                 }),
                 caption);
        bar->close();
    }
}

void TMenuKeysTest::resultsTreeCopiesAndDoesNotAppend()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->ExecuteFullLibrarySearchNoPrompt(QStringLiteral("covenant"), false);
    const auto trees = main->DockingSite()->findChildren<TFrameSearchResultsTree *>();
    QCOMPARE(trees.size(), 1);
    TFrameSearchResultsTree *tree = trees.front();
    TFrameResourceView *preview = tree->Preview();
    QVERIFY(WaitUntil([&] { return preview->IsLoaded() && !preview->IsLoading() && !preview->IsCovered(); }));
    QVERIFY(ActivateWindowForInput(main));
    preview->FocusViewer();
    QVERIFY(WaitUntil([&] { return QApplication::focusWidget() && tree->isAncestorOf(QApplication::focusWidget()); }));
    preview->SelectAll();
    QVERIFY(WaitUntil([&] { return preview->SelectionExists(); }));
    QAction *copy = main->Action(QStringLiteral("ActionMainCopy"));
    QAction *append = main->Action(QStringLiteral("ActionMainAppend"));
    // The copy target is decided again shortly after the selection changed.
    main->StartCopyActionTimer();
    QVERIFY(WaitUntil([&] { return copy->isEnabled(); }));
    main->UpdateActions();
    QVERIFY(!append->isEnabled());
    QApplication::clipboard()->clear();
    copy->trigger();
    QVERIFY(WaitUntil(
        [] { return QApplication::clipboard()->text().contains(QStringLiteral("covenant"), Qt::CaseInsensitive); }));
    QVERIFY(!main->StatusText().contains(QStringLiteral("not available")));
}

// "Copy Selected Text" by its key, its tool bar button and its Edit menu item, in each kind of panel: the panel's
// selection goes to the clipboard.
void TMenuKeysTest::copyReachesEveryPanelKindFromEveryEntryPoint()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameVerseListView *list = SearchIntoVerseList(main, QStringLiteral("charity"));
    QVERIFY(list);
    main->ExecuteFullLibrarySearchNoPrompt(QStringLiteral("covenant"), false);
    const auto trees = main->DockingSite()->findChildren<TFrameSearchResultsTree *>();
    QCOMPARE(trees.size(), 1);
    main->ShowDictionary();
    main->ShowCommentary();
    auto *commentary = qobject_cast<TFrameCommentView *>(main->DockCommentaries()->widget());
    QVERIFY(commentary);
    TFrameDictView *book = BookPanel(main);
    QVERIFY(book);
    struct TPanel
    {
        const char *Kind;
        QWidget *Panel;
        TFrameResourceView *View;
        const char *Word; // null: the first words of the selection
    };
    const TPanel panels[] = {
        {"Bible", BiblePanel(main), BiblePanel(main)->View(), "beginning"},
        {"verse list", list, list->FullView(), "charity"},
        {"commentary", commentary, commentary->FrameResourceView1, nullptr},
        {"book", book, book->FrameResourceView1, nullptr},
        {"results tree", trees.front(), trees.front()->Preview(), "covenant"},
    };
    QAction *copy = main->Action(QStringLiteral("ActionMainCopy"));
    QToolButton *button = nullptr;
    for (QToolButton *each : main->ToolbarPanel(QStringLiteral("RzPanelCopyToolbar"))->findChildren<QToolButton *>())
        if (each->defaultAction() == copy)
            button = each;
    QVERIFY(button);
    QMenu *menu = MenuHolding(main, copy);
    QVERIFY(menu);
    const std::pair<const char *, std::function<void()>> entryPoints[] = {
        {"Ctrl+C", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier); }},
        {"tool bar", [button] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"Edit menu",
         [main, menu, copy] {
             // The menu opened from the menu bar and the item clicked, as the user does.
             QMenuBar *bar = main->MainMenu();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
             if (WaitUntil([menu] { return menu->isVisible(); }))
                 QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
         }},
    };
    for (const TPanel &panel : panels)
        for (const auto &[entry, press] : entryPoints) {
            const QByteArray row = QByteArray(panel.Kind) + " by " + entry;
            QVERIFY2(WaitUntil([&] { return panel.View->IsLoaded() && !panel.View->IsLoading(); }), row);
            QVERIFY(ActivateWindowForInput(main));
            panel.View->FocusViewer();
            QVERIFY2(WaitUntil([&] {
                         QWidget *focus = QApplication::focusWidget();
                         return focus && panel.Panel->isAncestorOf(focus);
                     }),
                     row);
            panel.View->SelectAll();
            QVERIFY2(WaitUntil([&] { return panel.View->SelectionExists(); }), row);
            // The copy target is decided again shortly after the selection changed.
            main->StartCopyActionTimer();
            QVERIFY2(WaitUntil([&] { return copy->isEnabled() && main->CopyActions()->MainCopyActionControl(); }), row);
            // The panel's words, or the first words of its selection.
            const QString word =
                panel.Word ? QString::fromLatin1(panel.Word) : panel.View->SelText().simplified().section(u' ', 0, 1);
            QVERIFY2(!word.isEmpty(), row);
            QApplication::clipboard()->clear();
            press();
            QVERIFY2(WaitUntil([&] { return QApplication::clipboard()->text().contains(word, Qt::CaseInsensitive); }),
                     qPrintable(QStringLiteral("%1: %2 / %3")
                                    .arg(QString::fromLatin1(row), word, QApplication::clipboard()->text().left(80))));
            // The key and the tool bar button leave the focus in the panel.
            if (QByteArray(entry) == "Edit menu")
                continue;
            QVERIFY2(WaitUntil([&] {
                         QWidget *focus = QApplication::focusWidget();
                         return focus && panel.Panel->isAncestorOf(focus);
                     }),
                     row);
        }
}

// The tool bar's "Copy Selected Text" follows a selection the mouse makes in the focused panel's page, though the page
// settles it only after the release: the button is enabled, copies the words, and goes grey again when a click takes
// the selection away.
void TMenuKeysTest::copyButtonFollowsAQuickDrag()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameVerseListView *list = SearchIntoVerseList(main, QStringLiteral("charity"));
    QVERIFY(list);
    main->ShowDictionary();
    main->ShowCommentary();
    auto *commentary = qobject_cast<TFrameCommentView *>(main->DockCommentaries()->widget());
    QVERIFY(commentary);
    TFrameDictView *book = BookPanel(main);
    QVERIFY(book);
    const std::tuple<const char *, QWidget *, TFrameResourceView *> panels[] = {
        {"Bible", BiblePanel(main), BiblePanel(main)->View()},
        {"verse list", list, list->FullView()},
        {"commentary", commentary, commentary->FrameResourceView1},
        {"book", book, book->FrameResourceView1},
    };
    QAction *copy = main->Action(QStringLiteral("ActionMainCopy"));
    QToolButton *button = nullptr;
    for (QToolButton *each : main->ToolbarPanel(QStringLiteral("RzPanelCopyToolbar"))->findChildren<QToolButton *>())
        if (each->defaultAction() == copy)
            button = each;
    QVERIFY(button);
    for (const auto &[kind, panel, view] : panels) {
        QVERIFY2(WaitUntil([view] { return view->IsLoaded() && !view->IsLoading() && !view->IsCovered(); }), kind);
        QVERIFY(ActivateWindowForInput(main));
        view->FocusViewer();
        QVERIFY2(WaitUntil([panel] {
                     QWidget *focus = QApplication::focusWidget();
                     return focus && panel->isAncestorOf(focus);
                 }),
                 kind);
        QVERIFY2(WaitUntil([copy] { return !copy->isEnabled(); }), kind);
        const TWordsOnScreen words = WordsOnScreen(view);
        QVERIFY2(!words.Words.isEmpty(), kind);
        QuickDrag(view, words.From, words.To);
        QVERIFY2(WaitUntil([view] { return view->SelectionExists(); }), kind);
        QCOMPARE(view->SelText().simplified(), words.Words);
        QVERIFY2(WaitUntil([copy] { return copy->isEnabled(); }), kind);
        QApplication::clipboard()->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(WaitUntil([&] { return QApplication::clipboard()->text().simplified().contains(words.Words); }),
                 qPrintable(QApplication::clipboard()->text()));
        // A click on other words takes the selection away, and the button goes grey.
        ClickInPage(view, words.Elsewhere);
        QVERIFY2(WaitUntil([view] { return !view->SelectionExists(); }), kind);
        QVERIFY2(WaitUntil([copy] { return !copy->isEnabled(); }), kind);
    }
}

void TMenuKeysTest::zoomReachesTheResultsTrees()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->ExecuteFullLibrarySearchNoPrompt(QStringLiteral("covenant"), false);
    const auto trees = main->DockingSite()->findChildren<TFrameSearchResultsTree *>();
    QCOMPARE(trees.size(), 1);
    const qreal before = trees.front()->Tree()->font().pointSizeF();
    // The key pressed where the user is after a library search: in its results.
    QVERIFY(WaitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && main->DockResults()->isAncestorOf(focus);
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(GlobalZoomPct, ScreenZoomPercent() + 25);
    const qreal after = trees.front()->Tree()->font().pointSizeF();
    QVERIFY2(after > before * 1.2, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
}

void TMenuKeysTest::mainCommandsServeTheOtherWindows()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(main->SpawnClonePanel(main->DockBibles()->widget(), true, false));
    QCOMPARE(static_cast<int>(main->CloneForms().size()), 1);
    TLXForm_Clone *clone = main->CloneForms().front();
    QVERIFY(QTest::qWaitForWindowExposed(clone));

    // F9 in the clone window shows the results panel, as in the main window.
    QDockWidget *results = main->DockResults();
    const bool shown = results->isVisible();
    QVERIFY(PressIn(clone, Qt::Key_F9));
    QVERIFY(WaitUntil([&] { return results->isVisible() != shown; }));
    // Alt+T opens the Topic Guide from there.
    QVERIFY(PressIn(clone, Qt::Key_T, Qt::AltModifier));
    QVERIFY(WaitUntil([] { return TopicGuideFormIfMade() && TopicGuideFormIfMade()->isVisible(); }));
    TopicGuideFormIfMade()->close();

    // Typing in the reading-schedule window starts a search in the main window's box.
    TFormReadingSchedule *schedule = main->ScheduleActions()->ScheduleWindow();
    schedule->show();
    QVERIFY(QTest::qWaitForWindowExposed(schedule));
    schedule->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(schedule));
    schedule->VirtualStringTree1->setFocus();
    main->OmniSearchBox()->clear();
    QTest::keyClick(schedule->VirtualStringTree1, Qt::Key_G);
    QCOMPARE(main->OmniSearchBox()->text(), QStringLiteral("g"));
    schedule->close();
}

void TMenuKeysTest::oneTitleAndOneVersion()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    const QString version = ProgramFileVersion();
    QCOMPARE(version.count(u'.'), 3);
    const QString title = QStringLiteral("Lectrix ") + version.section(u'.', 0, 1);
    QCOMPARE(main->windowTitle(), title);
    QCOMPARE(ApplicationTitle(), title);
    QCOMPARE(main->GetFileVersion(), version);
    QVERIFY(main->GetSystemInformation().startsWith(title + QStringLiteral(" (") + version));
    // No display name: Qt would add one to every window title, also to those that name the program already.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    int failed = 0;
    {
        // The first start's welcome (a modal window) is answered with Cancel.
        const TovModalFormHook previous = SetModalFormHook([](TovForm_Base &) { return int(mrCancel); });
        TMenuKeysTest test;
        failed = RunQtTest(&test, argc, argv);
        SetModalFormHook(previous);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}

#include "MenuKeysTest.moc"
