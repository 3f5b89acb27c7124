// The commentary and book panels' commands in a real browser over the default library and a writable user
// commentary: the text menu on links (current and legacy forms), Copy All and the tab menus of both panels, clearing
// an entry, the tab list drop-down and the table of contents reaching the panels.
#include "panels/lxFrame_CommentView.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxDlg_TOC.h"
#include "panels/lxDlg_TabListPopup.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/StandInMailHandler.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeEditor.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovPopupFormBase.h"
#include "uikit/ovVirtualStringTree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Looks through the menu's own actions by object name and does not descend into submenus. Callers
// use the result without testing it, so a name passed here has to match the object name in the
// panel exactly.
QAction *MenuItem(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// A legacy "vrl" link of count pieces, each one verse from Genesis 1:1 on, in hexadecimal.
QString LegacyList(int count, const QString &prefix = QStringLiteral("vrl"))
{
    // LegacyList(30) gives "vrl:1,2,...,9,a,...,1e": the pieces are absolute verse numbers counted
    // from 1, without leading zeros.
    QStringList pieces;
    for (int i = 1; i <= count; ++i)
        pieces << QString::number(i, 16);
    return prefix + QLatin1Char(':') + pieces.join(QLatin1Char(','));
}

// Returns the number of entries in the grid embedded in a submenu, or 0 when the menu holds no
// grid, which is how a link with fewer than two passages is expected to look. Captions are
// appended to breaks, so the caller passes an empty list.
int GridItems(QMenu *menu, QStringList *breaks = nullptr)
{
    auto *grid = menu->findChild<TlxMenuGrid *>();
    if (!grid)
        return 0;
    // An item with ColumnBreak set is the one that opens a new column, so the collected caption is
    // the first of its column and not the last of the one before.
    for (const TlxMenuGrid::TItem &item : grid->Items())
        if (item.ColumnBreak && breaks)
            *breaks << item.Caption;
    return static_cast<int>(grid->Items().size());
}

// A hint as a tool tip shows it: its lines, and the lines in bold. (Qt takes a hint for rich text from its start.)
struct TShownHint
{
    QStringList Lines;
    QStringList Bold;
};

// Renders the hint through a text document, so a test sees the text and weight a user would see. A
// tag in a hint that Qt does not take for rich text stays in Lines as literal characters and makes
// the comparison fail.
TShownHint ShownHint(const QString &hint)
{
    // The same test Qt applies to tool tips decides between the two formats. Calling setHtml on
    // every hint would hide a hint whose markup is not recognised.
    QTextDocument document;
    if (Qt::mightBeRichText(hint))
        document.setHtml(hint);
    else
        document.setPlainText(hint);
    TShownHint shown;
    // toPlainText turns paragraph ends and line breaks alike into newlines, so the split gives the
    // same lines whether the hint uses paragraphs or breaks.
    shown.Lines = document.toPlainText().split(u'\n');
    // Unlike toPlainText, a fragment's raw text keeps non-breaking spaces and the Unicode line
    // separator. Both are converted here so that Bold can be compared with entries of Lines: one
    // bold run holding a line break yields two entries.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto part = block.begin(); !part.atEnd(); ++part)
            if (part.fragment().charFormat().fontWeight() >= QFont::Bold)
                shown.Bold += part.fragment().text().replace(QChar::Nbsp, u' ').split(QChar::LineSeparator);
    return shown;
}

} // namespace

class TCommentCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test function and cleanupTestCase once after the
    // last. The window, panels and modules are therefore shared by all tests, and what one test
    // changes in them is still there for the next unless init() or the test resets it.
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with the commentary panel at the same verse.
    void init();

    // Qt Test pairs a function with the one of the same name plus "_data": the data function runs
    // first, then the test runs once per row.
    void LinkMenus_data();
    void LinkMenus();
    void CopyVersesOfALink();
    void CopyAllOfBothPanels_data();
    void CopyAllOfBothPanels();
    void CopyAllBeforeThePageLoadedTakesNoLaterSelection_data();
    void CopyAllBeforeThePageLoadedTakesNoLaterSelection();
    void ShareSelectedTextOfBothPanels_data();
    void ShareSelectedTextOfBothPanels();
    void TabMenusOfBothPanels_data();
    void TabMenusOfBothPanels();
    void ClearCommentaryEntry();
    void EditHintsShowTheirNoteInBold();
    void MatchRowFollowsHighlights();
    void PickingAHiddenCommentaryFromTheTabList();
    void TabListShowsItsWholeCaptions();
    void TableOfContents();

private:
    // Waits on the commentary panel's view. Tests that load the book panel call
    // LoadAndWaitUntilIdle with that panel's view instead.
    bool LoadAndWait(const std::function<void()> &load)
    {
        return LoadAndWaitUntilIdle(FPanel->FrameResourceView1, load);
    }

    std::unique_ptr<TPanelsTestMain> FMain;
    std::unique_ptr<TPanelsLibrary> FLibrary;
    // Holds the user commentary's file. It is declared before FUserCommentary and not reset in
    // cleanupTestCase, so the folder outlives the module that was created in it.
    std::unique_ptr<TTestFolder> FFolder;
    std::unique_ptr<TLXCommentaryModule> FUserCommentary;
    std::unique_ptr<QWidget> FWindow;
    // The Bible panel the links resolve against and the passages go to.
    std::unique_ptr<TFakeBibleViewer> FBible;
    // Both panels are children of FWindow, which deletes them. The pointers must not be used once
    // FWindow is reset.
    TFrameCommentView *FPanel = nullptr;
    TFrameDictView *FBooks = nullptr;
};

void TCommentCommandsTest::initTestCase()
{
    // Settings, keys and colours get their defaults before the library and the panels are created,
    // so nothing built below starts from unset values.
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    PanelDeletePauseMs = 0;
    FLibrary = std::make_unique<TPanelsLibrary>();
    // The tests name verses, entries and captions of particular modules, so an incomplete library
    // stops the run here and the message shows the folder that was searched.
    QVERIFY2(FLibrary->Complete(), qPrintable(TPanelsLibrary::ModulesFolder()));
    FMain = std::make_unique<TPanelsTestMain>();
    FFolder = std::make_unique<TTestFolder>();
    QByteArray image;
    // The empty commentary is created against the KJV, the same Bible whose verse numbers the
    // tests use to save and look up entries.
    CreateEmptyUserCommentaryModule(image, QStringLiteral("My Notes"), QStringLiteral("MyNotes"), *FLibrary->KJV);
    FUserCommentary = TLXCommentaryModule::CreateNew(image, FFolder->file(QStringLiteral("MyNotes.lx5cmty")));
    QVERIFY(FUserCommentary);
    // The lists take a plain pointer while FUserCommentary keeps ownership. Being added behind the
    // library's commentary gives it index 1, which later tests use as its tab number, and it has
    // to be in the list before the panel's Initialize reads it.
    CommentaryModules.push_back(FUserCommentary.get());
    UserCommentaryModules.push_back(FUserCommentary.get());

    FWindow = std::make_unique<QWidget>();
    FWindow->resize(700, 800);
    auto *layout = new QVBoxLayout(FWindow.get());
    FPanel = new TFrameCommentView(FWindow.get());
    layout->addWidget(FPanel);
    FBooks = new TFrameDictView(FWindow.get());
    layout->addWidget(FBooks);
    // The main-form double learns of the panels and the Bible viewer before Initialize runs, so a
    // lookup during start-up already finds them.
    FMain->CommentPanel = FPanel;
    FMain->DictPanel = FBooks;
    FBible = std::make_unique<TFakeBibleViewer>(FLibrary->KJV);
    FMain->BiblePanel = FBible.get();
    FPanel->Initialize(CommentaryModules);
    FBooks->Initialize(BookModules);
    FWindow->show();
    // The views are real browser views, and several tests check visibility and geometry, so the
    // window must really be on screen before the first test.
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TCommentCommandsTest::cleanupTestCase()
{
    // The order matters: the dialog and the panels go before the modules they display, and the
    // module pointers leave the global lists before the modules are destroyed.
    FreeTOCDlg();
    FWindow.reset();
    // Cleared before FBible is destroyed, so the main form never holds a pointer to a deleted
    // viewer.
    FMain->BiblePanel = nullptr;
    FBible.reset();
    TFrameResourceView::KillBrowsersForever();
    // Removes just the pointer added in initTestCase; the library's own commentaries stay listed
    // until FLibrary is reset.
    std::erase(CommentaryModules, FUserCommentary.get());
    UserCommentaryModules.clear();
    FUserCommentary.reset();
    FMain.reset();
    FLibrary.reset();
}

void TCommentCommandsTest::init()
{
    // Tests hide tabs, and Initialize rebuilds the commentary panel's tabs, so each module's flag
    // is set back first. The book panel is not touched here, which is why a test that hides its
    // tabs shows them again itself.
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->ShowTab = true;
    FPanel->Initialize(CommentaryModules);
    // GetVerseNum counts verses from 1 and the "Verse0" functions count from 0, hence the
    // subtraction. Book 43 is John, so this loads John 3:16.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerse0(FLibrary->KJV->GetVerseNum(43, 3, 16) - 1, false); }));
    // Loading may itself call the main form. Clearing the log last lets tests compare exact counts
    // of what they caused.
    FMain->Log.Clear();
}

void TCommentCommandsTest::LinkMenus_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("copyEnabled");
    QTest::addColumn<int>("ranges");
    // Zero where the link has a single passage: the list to choose from appears from two passages
    // on.
    QTest::addColumn<int>("goToItems");
    QTest::addColumn<QStringList>("columnBreaks");
    QTest::newRow("bible link") << "lectrix://bible/Rom8.28" << true << 1 << 0 << QStringList();
    QTest::newRow("verselist of three") << "lectrix://verselist/Gen1.1-2;John3.16;Rom5.8" << true << 3 << 3
                                        << QStringList();
    // Columns hold 25 items, so item 26 opens the second one. Genesis 1 has 31 verses, which makes
    // the 26th verse Gen 1:26.
    QTest::newRow("legacy vrl of 30") << LegacyList(30) << true << 30 << 30 << QStringList{QStringLiteral("Gen 1:26")};
    // Breaks fall on items 26, 51, 76 and 101. Genesis 1 to 3 have 31, 25 and 24 verses, so verse
    // 51 is Gen 2:20 (51 - 31), verse 76 is Gen 3:20 (76 - 56) and verse 101 is Gen 4:21 (101 -
    // 80). The last break shows that the piece at the limit is still read.
    QTest::newRow("legacy vrl of 150 reads 101")
        << LegacyList(150) << true << LegacyLinkPieceLimit << LegacyLinkPieceLimit
        << QStringList{QStringLiteral("Gen 1:26"), QStringLiteral("Gen 2:20"), QStringLiteral("Gen 3:20"),
                       QStringLiteral("Gen 4:21")};
    // "zz" is no number, 0 lies below the first verse, and hexadecimal 7a00 is 31232, more than
    // the Bible's 31102 verses. The pieces 1 and 3+2 remain, giving two ranges.
    QTest::newRow("legacy vrl, bad pieces skipped") << "vrl:zz,0,1,7a00,3+2" << true << 2 << 2 << QStringList();
    QTest::newRow("legacy vr keeps the last") << "vr:1,5+2" << true << 1 << 0 << QStringList();
    // Hexadecimal 7960 is verse 31072, a valid start near the end of Revelation. Adding ffff runs
    // far past the last verse, and the bounds check in the test requires the range to be cut there
    // instead of dropped.
    QTest::newRow("legacy distance past the end") << "vr:7960+ffff" << true << 1 << 0 << QStringList();
    QTest::newRow("no link") << "" << false << 0 << 0 << QStringList();
    // A link to a book entry is a valid link but names no verses, so it behaves like no link as
    // far as copying goes.
    QTest::newRow("a book link") << "lectrix://book+Nave/AARON" << false << 0 << 0 << QStringList();
}

void TCommentCommandsTest::LinkMenus()
{
    QFETCH(QString, url);
    QFETCH(bool, copyEnabled);
    QFETCH(int, ranges);
    QFETCH(int, goToItems);
    QFETCH(QStringList, columnBreaks);
    QVERIFY(FPanel->PrepareTextMenu(url));
    QMenu *menu = FPanel->PopupMenuText;
    QCOMPARE(MenuItem(menu, QStringLiteral("PUCopyLinkVerses"))->isEnabled(), copyEnabled);
    // PrepareTextMenu parses the link and leaves the result in LinkedRefsList, which the menu
    // commands then work on. Each call replaces the result of the one before.
    QCOMPARE(static_cast<int>(FPanel->LinkedRefsList().size()), ranges);
    QAction *goTo = MenuItem(menu, QStringLiteral("PUGoToPassage"));
    QCOMPARE(goTo->isVisible(), goToItems > 0);
    QStringList breaks;
    QCOMPARE(GridItems(goTo->menu(), &breaks), goToItems);
    QCOMPARE(breaks, columnBreaks);
    // Whatever the link said, each range must be usable as verse numbers: counted from 1, not
    // reversed and not past the last verse.
    for (const TVerseRange &range : FPanel->LinkedRefsList())
        QVERIFY(range.First >= 1 && range.Last >= range.First && range.Last <= FLibrary->KJV->NumberOfVerses());
    // Without a mail handler the share item stays hidden. The editor's item shows, off while nothing is being edited.
    {
        // The menu is prepared a second time because the share item's visibility is settled during
        // preparation. The object must stay alive across that call, which is what the inner block
        // is for.
        const TNoMailHandler none;
        QVERIFY(FPanel->PrepareTextMenu(url));
        QVERIFY(!MenuItem(menu, QStringLiteral("PUShare"))->isVisible());
    }
    QVERIFY(MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isVisible());
    QVERIFY(!MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isEnabled());
}

void TCommentCommandsTest::CopyVersesOfALink()
{
    QVERIFY(FPanel->PrepareTextMenu(QStringLiteral("lectrix://verselist/John3.16-17")));
    // The spy exists before the command runs, because the clipboard may change during trigger().
    // wait() sees new signals alone, so the count is tested first, or a change that had already
    // happened would run into the time-out.
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    MenuItem(FPanel->PopupMenuText, QStringLiteral("PUCopyLinkVerses"))->trigger();
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    const int first = FLibrary->KJV->GetVerseNum(43, 3, 16);
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("For God so loved the world")));
    // These words are from John 3:17 and show that the copy runs to the end of the range, not just
    // its first verse.
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("condemn the world")));
    // Going to a passage of the list moves the Bible panel.
    QVERIFY(FPanel->PrepareTextMenu(QStringLiteral("lectrix://verselist/Gen1.1;John3.16")));
    auto *grid = MenuItem(FPanel->PopupMenuText, QStringLiteral("PUGoToPassage"))->menu()->findChild<TlxMenuGrid *>();
    QVERIFY(grid);
    // Items are numbered from 0, so 1 is the second passage of the link, John 3:16. The signal is
    // emitted directly in place of a click in the grid.
    Q_EMIT grid->ItemChosen(1);
    QCOMPARE(FBible->Log.LastArgs(QStringLiteral("SetVerse")).value(0), QString::number(first));
}

void TCommentCommandsTest::CopyAllOfBothPanels_data()
{
    QTest::addColumn<bool>("commentary");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("text");
    // These words come from the page that init() loads at John 3:16, so the row covers a page
    // whose verse has no comment of its own.
    QTest::newRow("commentary") << true << false << QStringLiteral("No MHCC text for this verse.");
    QTest::newRow("commentary, plain text") << true << true << QStringLiteral("Next in this commentary");
    QTest::newRow("book") << false << false << QStringLiteral("AARON");
}

void TCommentCommandsTest::CopyAllOfBothPanels()
{
    QFETCH(bool, commentary);
    QFETCH(bool, plain);
    QFETCH(QString, text);
    TFrameResourceView *view = commentary ? FPanel->FrameResourceView1 : FBooks->FrameResourceView1;
    // init() positions the commentary panel alone, so the book panel has to be given its entry
    // here.
    if (!commentary) {
        const int aaron = static_cast<int>(FLibrary->Nave->EntryTitles().indexOf(QStringLiteral("AARON")));
        QVERIFY(LoadAndWaitUntilIdle(view, [this, aaron] { FBooks->SetDictAndEntry(FLibrary->Nave, aaron, 0, 0); }));
    }
    const bool wasPlain = ForcePlainTextCopy;
    ForcePlainTextCopy = plain;
    // A failing QVERIFY returns from the function at once. The guard puts the global setting back
    // on that path too, so the following tests do not copy in the wrong format.
    const auto restore = qScopeGuard([wasPlain] { ForcePlainTextCopy = wasPlain; });
    // Rows follow each other in one process, so text copied by an earlier row must not satisfy the
    // wait below.
    QGuiApplication::clipboard()->clear();
    (commentary ? FPanel->ActionCopyAll : FBooks->ActionCopyAll)->trigger();
    // The browser delivers the text later than the command, so the clipboard is polled instead of
    // read once.
    QVERIFY(WaitUntil([&] { return QGuiApplication::clipboard()->text().contains(text); }));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->hasHtml(), !plain);
    // The page is whole on the clipboard and nothing stays selected.
    QVERIFY(WaitUntil([view] { return !view->SelectionExists(); }));
}

void TCommentCommandsTest::CopyAllBeforeThePageLoadedTakesNoLaterSelection_data()
{
    QTest::addColumn<bool>("commentary");
    QTest::newRow("commentary") << true;
    QTest::newRow("book") << false;
}

// "Copy All" chosen while the panel has no page loaded copies nothing, then or later: the user's next selection stays
// selected and off the clipboard.
void TCommentCommandsTest::CopyAllBeforeThePageLoadedTakesNoLaterSelection()
{
    QFETCH(bool, commentary);
    TFrameResourceView *view = commentary ? FPanel->FrameResourceView1 : FBooks->FrameResourceView1;
    view->ClearViewer();
    // The case needs a view without a page: with one loaded, the command would rightly copy it.
    QVERIFY(!view->IsLoaded());
    QGuiApplication::clipboard()->clear();
    (commentary ? FPanel->ActionCopyAll : FBooks->ActionCopyAll)->trigger();
    // Finds the first verse that has a comment, counted from 0, so the page loaded afterwards has
    // text to select.
    int commented = 0;
    while (!FLibrary->MHCC->DoesEntryExist(commented))
        ++commented;
    const int aaron = static_cast<int>(FLibrary->Nave->EntryTitles().indexOf(QStringLiteral("AARON")));
    QVERIFY(LoadAndWaitUntilIdle(view, [&] {
        if (commentary)
            FPanel->LoadEntryTextByVerse0(commented, true);
        else
            FBooks->SetDictAndEntry(FLibrary->Nave, aaron, 0, 0);
    }));
    // The user selects text of the page now shown.
    QSignalSpy selected(view, &TFrameResourceView::SelectionChanged);
    // A Copy All still waiting for its page would take this selection for its own, put it on the
    // clipboard and clear it. The two checks after the wait would catch both effects.
    view->SelectAll();
    QVERIFY(selected.wait(ViewWaitMs));
    QVERIFY(view->SelectionExists());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void TCommentCommandsTest::ShareSelectedTextOfBothPanels_data()
{
    QTest::addColumn<bool>("commentary");
    QTest::newRow("commentary") << true;
    QTest::newRow("book") << false;
}

void TCommentCommandsTest::ShareSelectedTextOfBothPanels()
{
    QFETCH(bool, commentary);
    TFrameResourceView *view = commentary ? FPanel->FrameResourceView1 : FBooks->FrameResourceView1;
    if (!commentary) {
        const int abel = static_cast<int>(FLibrary->Nave->EntryTitles().indexOf(QStringLiteral("ABEL")));
        QVERIFY(abel >= 0);
        QVERIFY(LoadAndWaitUntilIdle(view, [this, abel] { FBooks->SetDictAndEntry(FLibrary->Nave, abel, 0, 0); }));
    }
    // Whether the share item is shown and enabled is worked out while the menu is prepared, so
    // this runs again after each change of the selection. The empty link stands for a click on
    // plain text.
    const auto prepare = [&] {
        return commentary ? FPanel->PrepareTextMenu(QString()) : FBooks->PrepareTextMenu(QString());
    };
    QMenu *menu = commentary ? FPanel->PopupMenuText : FBooks->PopupRightClick;
    QAction *share = MenuItem(menu, commentary ? QStringLiteral("PUShare") : QStringLiteral("PUShareSelText"));
    const QString moduleTitle = commentary ? FLibrary->MHCC->Title() : FLibrary->Nave->Title();
    // Lives to the end of the function, so it is in place for both preparations of the menu and
    // for the run itself, whose arguments it records.
    const TStandInMailHandler mail;
    // Offered with the handler, usable once text is selected.
    view->SelectNone();
    QVERIFY(WaitUntil([view] { return !view->SelectionExists(); }));
    QVERIFY(prepare());
    QVERIFY(share->isVisible());
    QVERIFY(!share->isEnabled());
    view->SelectAll();
    QVERIFY(WaitUntil([view] { return view->SelectionExists(); }));
    QVERIFY(prepare());
    QVERIFY(share->isEnabled());
    share->trigger();
    // Exactly one run is required, and Arguments(1) below reads that first run.
    QVERIFY(WaitUntil([&] { return mail.Runs() == 1; }));
    // The subject names the entry and its module; the body quotes the selection, then names them again.
    const QStringList arguments = mail.Arguments(1);
    QCOMPARE(arguments.size(), 5);
    QCOMPARE(arguments.at(1), QStringLiteral("--subject"));
    const QString subject = arguments.at(2);
    QVERIFY2(subject.endsWith(QStringLiteral(" (") + moduleTitle + QLatin1Char(')')), qPrintable(subject));
    QCOMPARE(arguments.at(3), QStringLiteral("--body"));
    // The body is the trimmed selection in quotation marks, an empty line made of CR LF pairs,
    // then the same text as the subject.
    QCOMPARE(arguments.at(4), QLatin1Char('"') + view->SelText().trimmed() + QStringLiteral("\"\r\n\r\n") + subject);
    // The view is shared, so the selection is removed before the next test uses it.
    view->SelectNone();
}

void TCommentCommandsTest::TabMenusOfBothPanels_data()
{
    QTest::addColumn<bool>("commentary");
    QTest::addColumn<bool>("severalVisible");
    QTest::addColumn<bool>("hideEnabled");
    QTest::newRow("commentary, two tabs") << true << true << true;
    QTest::newRow("commentary, only tab") << true << false << false;
    QTest::newRow("book, several tabs") << false << true << true;
    QTest::newRow("book, only tab") << false << false << false;
}

void TCommentCommandsTest::TabMenusOfBothPanels()
{
    QFETCH(bool, commentary);
    QFETCH(bool, severalVisible);
    QFETCH(bool, hideEnabled);
    TlxModuleTabBar *tabs = commentary ? FPanel->RzTabControl1 : FBooks->RzTabControl1;
    // Starts at 1 because tab 0 is the one whose menu is tested. The selection is kept, so
    // changing visibility does not load another module.
    for (int i = 1; i < tabs->count(); ++i)
        tabs->SetTabVisibleKeepSelection(i, severalVisible);
    tabs->SetTabVisibleKeepSelection(0, true);
    QMenu *menu = commentary ? FPanel->PopupMenuTab : FBooks->PopupMenuTabs;
    QVERIFY(commentary ? FPanel->PrepareTabMenu(0) : FBooks->PrepareTabMenu(0));
    const QString caption = tabs->tabText(0);
    QCOMPARE(MenuItem(menu, QStringLiteral("PopupMenuItemModuleInfo"))->text(),
             caption + QStringLiteral(" Module Information..."));
    QAction *hide = MenuItem(menu, QStringLiteral("PopupMenuItemHideTab"));
    QCOMPARE(hide->text(), QStringLiteral("Hide ") + caption + QStringLiteral(" Tab"));
    // The last visible tab cannot be hidden, otherwise the panel would be left without a tab to
    // show.
    QCOMPARE(hide->isEnabled(), hideEnabled);
    // Tab 0 is visible already, so there is nothing to add to the visible tabs.
    QVERIFY(!MenuItem(menu, QStringLiteral("PopupMenuItemAddTabToVisible"))->isEnabled());
    QAction *margin = MenuItem(menu, QStringLiteral("PopupMenuItemMarginToggle"));
    QVERIFY(margin->isVisible() && margin->isChecked());
    QVERIFY(margin->toolTip().contains(commentary ? QStringLiteral("commentary") : QStringLiteral("book")));
    // Outside the tabs no menu.
    QVERIFY(!(commentary ? FPanel->PrepareTabMenu(99) : FBooks->PrepareTabMenu(99)));
    // Needed for the book panel above all, since init() rebuilds the commentary tabs alone.
    for (int i = 0; i < tabs->count(); ++i)
        tabs->SetTabVisibleKeepSelection(i, true);
}

void TCommentCommandsTest::ClearCommentaryEntry()
{
    const int verse0 = FLibrary->KJV->GetVerseNum(43, 3, 16) - 1;
    // Written straight into the module without the editor, so the test has an entry to clear and
    // no editor open.
    FUserCommentary->SaveEntry(QStringLiteral("A note on love."), verse0, FLibrary->KJV);
    QVERIFY(LoadAndWait([&] { FPanel->LoadModuleAndEntryByVerse0(1, verse0, true, 0, 0, -1, true); }));
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    QVERIFY(FUserCommentary->DoesEntryExist(verse0));
    {
        // No (the default) keeps the entry.
        TDialogAnswers answers;
        // Queues the button for the next message box, so the question is answered without a user
        // and its text can be examined afterwards.
        answers.Buttons = {QMessageBox::No};
        FPanel->ClearCommentClick();
        QCOMPARE(answers.MessageBoxes.size(), size_t(1));
        QVERIFY2(answers.MessageBoxes[0].Text.contains(QStringLiteral("John 3:16 from user commentary MyNotes?")),
                 qPrintable(answers.MessageBoxes[0].Text));
        QCOMPARE(answers.MessageBoxes[0].DefaultButton, QMessageBox::No);
        QVERIFY(FUserCommentary->DoesEntryExist(verse0));
    }
    {
        // Refused while the editor edits this commentary.
        TFakeEditorRegistration editor;
        // From here to the end of the block the editor counts as editing this commentary. The
        // command must then show its refusal and ask nothing, so no button is queued.
        EditorStartEditor(FUserCommentary.get(), verse0);
        TDialogAnswers answers;
        FPanel->ClearCommentClick();
        QCOMPARE(answers.Texts(), QStringList{QStringLiteral(
                                      "Please close the editor before trying to clear an entry from the commentary.")});
        QVERIFY(FUserCommentary->DoesEntryExist(verse0));
    }
    {
        TDialogAnswers answers;
        answers.Buttons = {QMessageBox::Yes};
        FPanel->ClearCommentClick();
        // The commentary is empty again from here on, which the later test of the tab list relies
        // on.
        QVERIFY(!FUserCommentary->DoesEntryExist(verse0));
        // The log was last cleared in init(), so a count of one covers all three attempts: the
        // declined and the refused one must not have refreshed anything.
        QCOMPARE(FMain->Log.Count(QStringLiteral("ReloadCmtyAndDictPanels")), 1);
        QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 1);
    }
}

// The hints of the edit and clear buttons say in bold why the command is not available, without a tag showing.
void TCommentCommandsTest::EditHintsShowTheirNoteInBold()
{
    const int verse0 = FLibrary->KJV->GetVerseNum(43, 3, 16) - 1;
    const QString edit = QStringLiteral("Edit this commentary on this verse");
    const QString clear = QStringLiteral("Clear this user commentary entry");
    // A library commentary (the first tab) at a verse.
    QCOMPARE(FPanel->CurrentCommentary(), CommentaryModules.front());
    const QString libraryOnly = QStringLiteral("(User-created commentaries only.)");
    // Both actions carry the same note under different first lines, so one loop checks the pair.
    for (const auto &[action, first] :
         {std::pair{FPanel->ActionEditEntry, edit}, std::pair{FPanel->ActionClearEntry, clear}}) {
        const TShownHint shown = ShownHint(action->toolTip());
        QCOMPARE(shown.Lines, (QStringList{first, libraryOnly}));
        QCOMPARE(shown.Bold, QStringList{libraryOnly});
    }
    // The user commentary at a verse: the hint alone; over its whole chapter, both lines of the note in bold.
    QVERIFY(LoadAndWait([&] { FPanel->LoadModuleAndEntryByVerse0(1, verse0, true, 0, 0, -1, true); }));
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    QCOMPARE(ShownHint(FPanel->ActionEditEntry->toolTip()).Lines, QStringList{edit});
    // Expanding shows the whole chapter of John 3, so there is no longer one entry that the clear
    // command could mean.
    QVERIFY(LoadAndWait([&] { FPanel->ActionExpandToChapter->trigger(); }));
    const TShownHint shown = ShownHint(FPanel->ActionClearEntry->toolTip());
    const QStringList note{QStringLiteral("You are currently viewing more than one entry."),
                           QStringLiteral("To delete an entry, select a specific entry.")};
    QCOMPARE(shown.Lines, QStringList{clear} + note);
    QCOMPARE(shown.Bold, note);
}

void TCommentCommandsTest::MatchRowFollowsHighlights()
{
    // Without marked search hits the next- and previous-match buttons stay hidden after a load.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerse0(0, true); }));
    // Confirms the starting point: with hits marked, hidden buttons would be wrong.
    QCOMPARE(FPanel->FrameResourceView1->HighlightedKeyCount(), 0);
    QVERIFY(!FPanel->NextKeyButton->isVisible());
    QVERIFY(!FPanel->PrevKeyButton->isVisible());
}

void TCommentCommandsTest::PickingAHiddenCommentaryFromTheTabList()
{
    // A verse MHCC comments on; the empty user commentary has nothing there.
    int commented = 0;
    while (!FLibrary->MHCC->DoesEntryExist(commented))
        ++commented;
    QVERIFY(LoadAndWait([&] { FPanel->LoadEntryTextByVerse0(commented, true); }));
    // Hides the user commentary's tab while MHCC stays selected, so that the choice in the list
    // has to bring the tab back.
    FPanel->RzTabControl1->SetTabVisibleKeepSelection(1, false);
    QCOMPARE(FPanel->CurrentCommentary(), FLibrary->MHCC);
    bool opened = false;
    bool buttonDown = false;
    std::vector<TLXModuleRef> withEntries;
    std::vector<TLXModuleRef> withVisibleTabs;
    // DisplayTabListMenu returns after the drop-down has closed, so the checks on the open
    // drop-down are queued beforehand and run from its event loop. If no drop-down is found,
    // opened stays false and the test fails below.
    QTimer::singleShot(0, this, [&] {
        auto *popup = qobject_cast<TFormTabList *>(TovPopupForm_Base::OpenPopup());
        if (!popup)
            return;
        opened = true;
        buttonDown = FPanel->TabList->MenuButton()->isDown();
        withEntries = popup->ModulesWithEntries();
        withVisibleTabs = popup->ModulesWithVisibleTabs();
        // Choosing a module also closes the drop-down, which lets DisplayTabListMenu return.
        popup->SelectTabModule(FUserCommentary.get());
    });
    // Set before opening, so that the list is not limited to visible tabs and the hidden
    // commentary can be picked.
    TabListMenuTabsOnly = false;
    FPanel->TabList->DisplayTabListMenu();
    QVERIFY(opened);
    QVERIFY(buttonDown);
    QCOMPARE(withEntries, std::vector<TLXModuleRef>{FLibrary->MHCC});
    QCOMPARE(withVisibleTabs, std::vector<TLXModuleRef>{FLibrary->MHCC});
    QVERIFY(FPanel->RzTabControl1->isTabVisible(1));
    QCOMPARE(FPanel->RzTabControl1->TabIndex(), 1);
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    QVERIFY(!FPanel->TabList->MenuButton()->isDown());
}

// The drop-down at the width it opens with: the check box's and the button's captions are whole, side by side or one
// below the other, inside the drop-down.
void TCommentCommandsTest::TabListShowsItsWholeCaptions()
{
    // Discards any size left from an earlier opening, so the drop-down works out its own.
    TabListMenuWidth = -1;
    TabListMenuHeight = -1;
    bool opened = false;
    QStringList cut;
    bool apart = false;
    QTimer::singleShot(0, this, [&] {
        auto *popup = qobject_cast<TFormTabList *>(TovPopupForm_Base::OpenPopup());
        if (!popup)
            return;
        opened = true;
        // Pending resize and layout events are handled and the layout is applied now, so the
        // measurements below are the final ones.
        QCoreApplication::processEvents();
        popup->layout()->activate();
        QList<QRect> places;
        for (QWidget *control :
             {static_cast<QWidget *>(popup->CheckBoxTabsOnly), static_cast<QWidget *>(popup->RzToolButton1)}) {
            // Expressed in the drop-down's coordinates, so the two controls can be compared
            // whatever their parents are.
            const QRect place(control->mapTo(popup, QPoint(0, 0)), control->size());
            places.append(place);
            // A control narrower than its size hint cannot show its whole caption. The note reads
            // "name 80/120" for a control 80 pixels wide that needs 120, and appears in the
            // failure message.
            if (!control->isVisible() || control->width() < control->sizeHint().width() ||
                !popup->rect().contains(place))
                cut.append(control->objectName() + QLatin1Char(' ') + QString::number(control->width()) +
                           QLatin1Char('/') + QString::number(control->sizeHint().width()));
        }
        apart = !places[0].intersects(places[1]);
        // Closes the drop-down, without which the call to DisplayTabListMenu below would not
        // return.
        popup->hide();
    });
    FPanel->TabList->DisplayTabListMenu();
    QVERIFY(opened);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u',')));
    QVERIFY(apart);
}

void TCommentCommandsTest::TableOfContents()
{
    {
        // Building counts the children of the three groups only: nothing below the module nodes is made.
        TFormTOC fresh;
        fresh.BuildTree();
        QCOMPARE(fresh.VirtualStringTree1->Model()->RootNodeCount(), 3);
        QVERIFY(fresh.VirtualStringTree1->Model()->ChildCountRequests() <= 4);
    }
    // This is the shared dialog, not the local one above. It is hidden at the end of the test and
    // freed in cleanupTestCase.
    auto *toc = static_cast<TFormTOC *>(GetTOCDlg());
    toc->ShowEntry(mtBook, 0, 0);
    QVERIFY(toc->isVisible());
    TovVirtualTreeModel *model = toc->VirtualStringTree1->Model();
    QCOMPARE(model->RootNodeCount(), 3);
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
             QStringLiteral("Bibles (%1)").arg(BibleModules.size()));
    // Nave's at AARON, then activated: the book panel shows it.
    const int nave =
        static_cast<int>(std::find(BookModules.begin(), BookModules.end(), FLibrary->Nave) - BookModules.begin());
    const int aaron = static_cast<int>(FLibrary->Nave->EntryTitles().indexOf(QStringLiteral("AARON")));
    // indexOf gives -1 for a missing title, which must not be passed on as an entry number.
    QVERIFY(aaron >= 0);
    toc->ShowEntry(mtBook, nave, aaron);
    const QModelIndex current = toc->VirtualStringTree1->currentIndex();
    QCOMPARE(model->data(current, Qt::DisplayRole).toString(), QStringLiteral("AARON"));
    toc->ActivateNode(current);
    QCOMPARE(FBooks->CurrentDictionary(), FLibrary->Nave);
    QCOMPARE(FBooks->Entry(), aaron);
    // An entry past the end selects the book's node.
    toc->ShowEntry(mtBook, nave, FLibrary->Nave->EntryCount() + 5);
    QCOMPARE(toc->NodeData(toc->VirtualStringTree1->currentIndex())->NodeKind, uint8_t(3));
    // KJV: 66 books, John 21 chapters; copying John with its children.
    const QModelIndex bibles = model->index(0, 0);
    const QModelIndex kjv = toc->FindChild(bibles, [this](const TTOCNodeData &d) { return d.Module == FLibrary->KJV; });
    QCOMPARE(model->rowCount(kjv), 66);
    // Rows count from 0, so the 43rd book, John, is row 42.
    const QModelIndex john = model->index(42, 0, kjv);
    QCOMPARE(model->rowCount(john), 21);
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    // Copies the node and everything below it: John and its 21 chapters make the 22 lines checked
    // below. Each line is indented by one tab per level, two for a book (under group and Bible)
    // and three for a chapter.
    toc->CopyNode(john, cmAllChildren);
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.first(), QStringLiteral("\t\tJohn"));
    QCOMPARE(lines.last(), QStringLiteral("\t\t\tChapter 21"));
    // One item alone (Ctrl+C on the focused chapter) is its text without indenting.
    toc->VirtualStringTree1->setCurrentIndex(model->index(2, 0, john));
    // Forgets the change made by the first copy. Otherwise the count would already be above zero
    // and the clipboard could be read before the second copy arrived.
    clipboard.clear();
    toc->ActionCopySelected->trigger();
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Chapter 3\n"));
    toc->hide();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the font resolution, so caption widths do not depend on the screen the test runs on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Created after the application object, which the widgets and the clipboard need, and
    // destroyed before it.
    TCommentCommandsTest test;
    return RunQtTest(&test, argc, argv);
}
#include "CommentCommandsTest.moc"
