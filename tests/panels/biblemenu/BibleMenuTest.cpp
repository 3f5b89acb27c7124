// The Bible panel's context menu and its highlighting and underlining over the default library, offscreen in a real
// browser: the verses the menu acts on, its captions, copying in every copy style, Strong's and bookmark items, the
// markup menu's columns, marks in the page and in the highlighting file, clearing with a compare version and a
// failed save. Selections are made through the page's own selection script; every wait is for an event.
#include "panels/lxFrame_BibleView.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "panels/lxBookmarkActions.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "render/text/BibleHighlighter.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/StandInMailHandler.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/MenuCommandCheck.h"
#include "tests/support/doubles/RecordingStudyTools.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/lxMenuGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Looks only at the menu's own entries, not inside submenus. To reach a submenu entry the tests
// call it twice, the second time on the menu() of the first result. It gives nullptr when no entry
// has the object name, and the callers mostly use the result directly, so an entry must keep its
// object name for these tests.
QAction *MenuItem(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// CSS selector for the second cell of a verse's row. The row id holds the number GetVerseNum
// gives, not the verse within its chapter, so callers pass John3(16) and not 16. It has no quote
// marks, which lets it stand inside the quoted arguments of the scripts.
QString RowCell(int verse)
{
    return QStringLiteral("#Zlxbidvctnr%1 td:nth-child(2)").arg(verse);
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look the
// same to the caller.
QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TBibleMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // --- the context menu
    void RightClickOnAVerseOpensTheMenu();
    void FirstRightClickOnAWordOffersItsSelection();
    void VersesTheCommandsActOn();
    void CopyFromListsTheRestOfTheChapter();
    void StrongsItems();
    void BookmarkFromTheMenu();
    void StudyItemsReachTheirTools();
    void ShareMailsTheVerses();
    void F8CopiesAllVersesFromThePanelAndItsText();
    void CopyVerseInEveryStyle();
    void CopyUrlAndVerseGuide();

    // --- highlighting and underlining
    void MarkupMenuColumns();
    void HighlightAndUnderlineReachThePageAndTheFile();
    void NoHilightKeepsTheUnderline();
    void ClearingAChapterWithACompareVersion();
    void ApplyAgainWithoutWordsOpensTheMenu();
    void FailedSaveShowsItsMessage();

private:
    void NewPanel();
    void LoadJohn3();
    // Selects from the start of fromText in the first cell to the end of toText in the second, as the page's
    // selection script does after a drag, and waits for the view to have it.
    bool SelectText(const QString &fromCell, const QString &fromText, const QString &toCell, const QString &toText);
    // For a selection inside one cell: the same text gives both the start and the end of the
    // range, so exactly its first occurrence is selected.
    bool SelectText(const QString &cell, const QString &text) { return SelectText(cell, text, cell, text); }
    // The inline styles of the highlight spans in a verse's row.
    QString MarkStyles(int verse);
    // John is book 43 in this numbering. The result is the number the panel, the page's row ids
    // and the highlighter all use for a verse.
    int John3(int verse) const { return FKJV->GetVerseNum(43, 3, verse); }
    bool FileMatchesStore();

    std::unique_ptr<TPanelsTestMain> FMain;
    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<QTemporaryDir> FFolder;
    // Borrowed from FLibrary, so it is valid only until cleanupTestCase() resets the library.
    TLXBibleModule *FKJV = nullptr;
    // Made by NewPanel() as a child of FWindow, but deleted by cleanup() after each test. It is
    // null between tests.
    TFrameBibleView *FPanel = nullptr;
    // The view settings every test starts from. init() copies them back to the global, and
    // NewPanel() hands them to the panel.
    TPropertiesBibleView FProps;
};

// --- fixture

void TBibleMenuTest::initTestCase()
{
    // The defaults have to be in place before BibleViewProperties is copied below, since the copy
    // changes just a few options and keeps the default for the rest.
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    QVERIFY2(QFile::exists(DefaultKJVFile()), "the default library was not built");
    FMain = std::make_unique<TPanelsTestMain>();
    FLibrary = std::make_unique<TPanelsLibrary>();
    // Checked before FKJV is taken from the library, because nearly every test goes through that
    // pointer.
    QVERIFY(FLibrary->Complete());
    FKJV = FLibrary->KJV;
    FProps = BibleViewProperties;
    // One plain column of verses in table rows: RowCell() and MarkStyles() find a verse by its
    // row, and the compare column is turned on only by the test that needs it.
    FProps.ParaMode = FProps.ShowCompare = false;
    FProps.ShowFootnotes = FProps.LinkCommentaries = FProps.LinkDictionaries = FProps.ShowEditLinks = false;
    // Needed both for marks to show in the page and for words to have their own spans, which the
    // right-click test looks up by id.
    FProps.ShowUserHighlights = true;
    FProps.Font.FontName = QStringLiteral("DejaVu Sans");
    FProps.Font.Size = 12;
    BibleViewProperties = FProps;
    FFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FFolder->isValid());
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(900, 700);
    // The layout belongs to the window given to it, so it is not kept here. NewPanel() reaches it
    // again through layout() to place each panel.
    new QVBoxLayout(FWindow.get());
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TBibleMenuTest::cleanupTestCase()
{
    FWindow.reset();
    TFrameResourceView::KillBrowsersForever();
    delete GlobalBibleHighlighter;
    GlobalBibleHighlighter = nullptr;
    FLibrary.reset();
    FMain.reset();
}

// Runs before each test. The tests write to these globals freely, for example the copy style, a
// bookmark title or the last markup, and rely on this to undo it.
void TBibleMenuTest::init()
{
    BibleViewProperties = FProps;
    Bookmarks = {};
    // Ten empty titles, one for each bookmark slot, indexed by the slot's digit: index 0 belongs
    // to the slot listed last in the menu.
    BookmarkTitles = QStringList(10, QString());
    CopyFormatting = TPropertiesFormatting();
    // Type 0 is a highlight, here in the first palette colour. MarkupMenuColumns() depends on this
    // start value when it expects entry 2 to be the default.
    LastMarkupAction = {0, DefaultHighlightColors[0]};
    PanelHooks() = TPanelHooks();
    delete GlobalBibleHighlighter;
    // A new store each time also brings back the file name, which FailedSaveShowsItsMessage()
    // points at a path that cannot be written.
    GlobalBibleHighlighter = new TBibleHighlighter(QStringLiteral("Default Highlighter"));
    const QString name = FFolder->filePath(QString::fromLatin1(HighlightingFileName));
    // The folder is shared by all tests, so the file of the previous test is removed before the
    // store opens it. Otherwise its marks would be read in again.
    QFile::remove(name);
    QVERIFY(GlobalBibleHighlighter->OpenAtStartup(name).isEmpty());
    FMain->Log.Clear();
}

// Runs after a failed test too. Deleting a null FPanel does nothing, so a test that stopped before
// NewPanel() is also covered.
void TBibleMenuTest::cleanup()
{
    FMain->BiblePanel = nullptr;
    delete FPanel;
    FPanel = nullptr;
    // Builds still under way are waited for, and the events they leave are handled here, so that
    // they do not run into the next test.
    TFrameResourceView::WaitForBuilds();
    QCoreApplication::processEvents();
}

void TBibleMenuTest::NewPanel()
{
    FPanel = new TFrameBibleView(FWindow.get());
    FWindow->layout()->addWidget(FPanel);
    FPanel->Initialize(BibleModules, CommentaryModules, BookModules, FProps, false);
    FMain->BiblePanel = FPanel;
    FPanel->TabBar()->SetTabIndex(0);
    FPanel->show();
}

void TBibleMenuTest::LoadJohn3()
{
    NewPanel();
    // The change of verse is passed as a function, so the helper that waits for the load is also
    // the one that starts it. Every later step that rebuilds the page is wrapped in the same way.
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->SetVerse(John3(16), false, false); }));
}

// The text may run across several word spans, so the script joins the cell's text nodes and
// searches the whole. With nodes "God", " so " and "loved" starting at 0, 3 and 7, "so loved" is
// found at 4. The start falls in the second node at offset 1, and the end, 4 + 8 = 12, in the
// third at offset 5. On a border between nodes, a start takes the later node and an end the
// earlier one. Only the first occurrence counts, and case matters.
bool TBibleMenuTest::SelectText(const QString &fromCell, const QString &fromText, const QString &toCell,
                                const QString &toText)
{
    // The four arguments are put between single quotes without escaping, so cells and texts must
    // hold no apostrophe or backslash. The script returns false when a cell or a text is not
    // found, and sets the range through the page's own object so that the view hears of it.
    const QString script =
        QStringLiteral(
            "(function(a, at, b, bt){"
            "function place(sel, text, end){var root=document.querySelector(sel);if(!root)return null;"
            "var w=document.createTreeWalker(root,NodeFilter.SHOW_TEXT),nodes=[],all='';"
            "for(var n=w.nextNode();n;n=w.nextNode()){nodes.push([n,all.length]);all+=n.data;}"
            "var i=all.indexOf(text);if(i<0)return null;var p=end?i+text.length:i;"
            "for(var k=nodes.length-1;k>=0;--k)if(end?nodes[k][1]<p:nodes[k][1]<=p)return [nodes[k][0],p-nodes[k][1]];"
            "return null;}"
            "var s=place(a,at,false),e=place(b,bt,true);if(!s||!e)return false;"
            "s[0].parentElement.scrollIntoView({block:'center'});"
            "var r=document.createRange();r.setStart(s[0],s[1]);r.setEnd(e[0],e[1]);"
            "window.lxView.setSelection(r);return true;})('%1','%2','%3','%4')")
            .arg(fromCell, fromText, toCell, toText);
    // Connected before the script runs, since the signal may arrive while RunScript() is still
    // waiting for its result.
    QSignalSpy changed(FPanel->View(), &TFrameResourceView::SelectionChanged);
    if (!RunScript(FPanel->View(), script).toBool())
        return false;
    // wait() returns only on a further signal, so the count is looked at first; without that, a
    // signal already received would end in a timeout. The clipboard checks below use the same
    // pair.
    return (changed.count() > 0 || changed.wait(ViewWaitMs)) && FPanel->View()->SelectionExists();
}

// Gives one "text=style" piece for each span in the row with a style attribute, joined by a bar,
// such as "God so loved=color:black;...|everlasting life=border-bottom:...". A row that is not in
// the page gives an empty string, so a check with contains() then fails and shows it.
QString TBibleMenuTest::MarkStyles(int verse)
{
    return RunScript(
               FPanel->View(),
               QStringLiteral("(function(){var r=document.getElementById('Zlxbidvctnr%1');if(!r)return '';"
                              "var s=[];r.querySelectorAll('span[style]').forEach(function(e){"
                              "s.push(e.textContent.trim()+'='+e.getAttribute('style'));});return s.join('|');})()")
                   .arg(verse))
        .toString();
}

// The bytes on disk have to equal what the store would write now. This shows that the last change
// was saved, not just made in memory. The file name is asked of the store each time because a test
// may change it.
bool TBibleMenuTest::FileMatchesStore()
{
    return FileBytes(GlobalBibleHighlighter->FileName()) == GlobalBibleHighlighter->FileImage();
}

// --- the context menu

void TBibleMenuTest::RightClickOnAVerseOpensTheMenu()
{
    LoadJohn3();
    // The point once the page scrolled the verse to the top and stopped. The page is not scrolled to measure, since
    // for a few frames after its glide it puts the verse back at the top.
    QVERIFY(WaitUntil([this] { return FPanel->TopVerse() == John3(16) && !FPanel->View()->IsSmoothScrolling(); }));
    const QPoint point =
        ElementPointInPlace(FPanel->View(), QStringLiteral("#Zlxbidvctnr%1 td:nth-child(2)").arg(John3(16)));
    // A negative coordinate means the element was not found or has no point to click.
    QVERIFY(point.x() >= 0);
    // The browser's focus proxy is the widget that receives its mouse and key input, so events are
    // sent there and not to the frame around it.
    QWidget *target = FPanel->View()->BrowserFrame()->Browser()->focusProxy();
    // The test's click is an event sent to the widget, so the last mouse position is set by hand
    // to the same point, in screen coordinates.
    LastMouseScreenPos = target->mapToGlobal(point);
    QTest::mouseClick(target, Qt::RightButton, {}, point);
    // The menu is not open yet when mouseClick() returns, as the page first has to report what was
    // clicked. Hence the wait before anything is read from the menu.
    QVERIFY(WaitUntil([this] { return FPanel->PopupRightClick->isVisible(); }));
    // The menu acts on the verse the page reports under the pointer.
    const TVerseRange clicked = FPanel->RightClickCopyRange();
    QCOMPARE(clicked, TVerseRange({John3(16), John3(16)}));
    // With a verse under the pointer, copying and marking act on the same range.
    // VersesTheCommandsActOn() shows where the two differ.
    QCOMPARE(FPanel->VerseHighlightWorkRange(), clicked);
    QCOMPARE(MenuItem(FPanel->PopupRightClick, QStringLiteral("PUCopyVerse"))->text(),
             QStringLiteral("Copy ") +
                 FKJV->ReadableVerseRef(clicked.First, false, DefaultOmitSingleBookChapterNumber));
    FPanel->PopupRightClick->hide();
}

// With the user's highlights shown every word sits in a word span, and a right-click on a word with nothing selected
// selects that word: the menu then offers the commands on the selection, on the first click already.
void TBibleMenuTest::FirstRightClickOnAWordOffersItsSelection()
{
    LoadJohn3();
    QVERIFY(WaitUntil([this] { return FPanel->TopVerse() == John3(16) && !FPanel->View()->IsSmoothScrolling(); }));
    // querySelectorAll() gives a NodeList, which has no find(), so the array method is borrowed.
    // The word must match exactly, and the first such span in the cell is taken; without one the
    // id comes back empty.
    const QString word =
        RunScript(FPanel->View(),
                  QStringLiteral("(function(){var s=[].find.call(document.querySelectorAll('%1 span[id^=lx_vw_]'),"
                                 "function(e){return e.textContent==='loved';});return s?s.id:'';})()")
                      .arg(RowCell(John3(16))))
            .toString();
    QVERIFY(!word.isEmpty());
    const QPoint point = ElementPointInPlace(FPanel->View(), QLatin1Char('#') + word);
    QVERIFY(point.x() >= 0);
    // The word is picked by the click only when nothing is selected, so this has to hold before
    // the click for the test to mean anything.
    QVERIFY(!FPanel->View()->SelectionExists());
    QWidget *target = FPanel->View()->BrowserFrame()->Browser()->focusProxy();
    const QPoint global = target->mapToGlobal(point);
    LastMouseScreenPos = global;
    QTest::mouseMove(target, point);
    // The pointer is moved first, and the click waits until the view itself says a word span lies
    // there. A click sent earlier could reach the view before it knows the word.
    QVERIFY(WaitUntil([&] { return FPanel->View()->WordAtPosIsHighlightSpan(global.x(), global.y()); }));
    QTest::mouseClick(target, Qt::RightButton, {}, point);
    QVERIFY(WaitUntil([this] { return FPanel->PopupRightClick->isVisible(); }));
    QCOMPARE(FPanel->View()->SelText().trimmed(), QStringLiteral("loved"));
    // All three need selected text, so their being enabled shows that the word was selected before
    // the menu was prepared, not after.
    for (const char *name : {"ActionCopySelection", "ActionAppendSelection", "ActionSearchSelected"})
        QVERIFY2(MenuItem(FPanel->PopupRightClick, QString::fromLatin1(name))->isEnabled(), name);
    // The tools' items, where this program has the tools.
    for (const char *name : {"PUTopicText", "PU_QuickConcordance"}) {
        const QAction *item = MenuItem(FPanel->PopupRightClick, QString::fromLatin1(name));
        QVERIFY2(!item->isVisible() || item->isEnabled(), name);
    }
    QCOMPARE(FPanel->RightClickWordTreeText(), QStringLiteral("loved"));
    FPanel->PopupRightClick->hide();
}

// Calls PrepareRightClickMenu() directly instead of clicking. Its arguments here are the link
// under the pointer, the word under it, the selected text and the verse, then two zeros. That way
// each mix of clicked verse and selection can be tried without finding a point on the screen.
void TBibleMenuTest::VersesTheCommandsActOn()
{
    LoadJohn3();
    QAction *copyVerse = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUCopyVerse"));
    // The selection runs over five verses, 3 to 7, so that the clicks below can fall inside it
    // (5), outside it (9) and in the margin (0).
    QVERIFY(SelectText(RowCell(John3(3)), QStringLiteral("Jesus"), RowCell(John3(7)), QStringLiteral("again")));
    QCOMPARE(FPanel->SelectedVerses().front(), TVerseRange({John3(3), John3(7)}));
    // Inside the selection: the range; outside it: the clicked verse alone.
    QVERIFY(
        FPanel->PrepareRightClickMenu(QString(), QStringLiteral("Nicodemus"), FPanel->SelectedText(), John3(5), 0, 0));
    QCOMPARE(copyVerse->text(), QStringLiteral("Copy John 3:3-7"));
    QCOMPARE(FPanel->RightClickCopyRange(), TVerseRange({John3(3), John3(7)}));
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QStringLiteral("wind"), FPanel->SelectedText(), John3(9), 0, 0));
    QCOMPARE(copyVerse->text(), QStringLiteral("Copy John 3:9"));
    // The margin (no verse) acts on the selection.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), FPanel->SelectedText(), 0, 0, 0));
    QCOMPARE(FPanel->RightClickCopyRange(), TVerseRange({John3(3), John3(7)}));
    // Marking does not fall back as copying does: without a clicked verse its range is {0, 0},
    // even though a selection exists.
    QCOMPARE(FPanel->VerseHighlightWorkRange(), TVerseRange({0, 0}));
    // A selection inside one verse acts on the clicked verse.
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("so loved")));
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QStringLiteral("loved"), FPanel->SelectedText(), John3(16), 0, 0));
    QCOMPARE(copyVerse->text(), QStringLiteral("Copy John 3:16"));
    QVERIFY(MenuItem(FPanel->PopupRightClick, QStringLiteral("ActionCopySelection"))->isEnabled());
    // Nothing selected, the margin: the panel's verse.
    FPanel->View()->SelectNone();
    // Here the margin is given as -1 and above as 0. Both count as no verse.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), -1, 0, 0));
    QCOMPARE(FPanel->RightClickCopyRange(), TVerseRange({FPanel->Verse(), FPanel->Verse()}));
    QVERIFY(!MenuItem(FPanel->PopupRightClick, QStringLiteral("ActionCopySelection"))->isEnabled());
}

void TBibleMenuTest::CopyFromListsTheRestOfTheChapter()
{
    NewPanel();
    // The first chapter of 40 verses.
    int first = 0;
    // Asking for verse 255 is meant to land on the chapter's last verse, whose number within the
    // chapter is then compared with 40. Testing first in both loop conditions ends the two loops
    // together at the first match.
    for (int book = 1; book <= 66 && first == 0; ++book)
        for (int chapter = 1; chapter <= FKJV->GetMaxChapter(book) && first == 0; ++chapter)
            if (FKJV->GetVerseForVerseNum(FKJV->GetVerseNum(book, chapter, 255)) == 40)
                first = FKJV->GetVerseNum(book, chapter, 1);
    QVERIFY(first > 0);
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [&] { FPanel->SetVerse(first, false, false); }));
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), first, 0, 0));
    QAction *copyFrom = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUCopyFrom"));
    QVERIFY(copyFrom->isEnabled());
    auto *grid = copyFrom->menu()->findChild<TlxMenuGrid *>(QStringLiteral("CopyFromGrid"));
    QVERIFY(grid);
    // The entries are the possible last verses, 2 to 40, which makes 39. The verse itself is left
    // out, since Copy Verse already covers it.
    QCOMPARE(static_cast<int>(grid->Items().size()), 39);
    QStringList breaks;
    for (const TlxMenuGrid::TItem &item : grid->Items())
        if (item.ColumnBreak)
            breaks << item.Caption;
    // Breaks before 20 and 40 give columns of 2 to 19, 20 to 39, and 40 alone: 18 + 20 + 1 = 39
    // entries.
    QCOMPARE(breaks, QStringList({QStringLiteral("20"), QStringLiteral("40")}));
    // Choosing 3 copies verses 1 to 3.
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    // Entry 0 is verse 2, so entry 1 is verse 3, and the range ends at first + 2. Emitting the
    // signal takes the path of a real choice without opening the grid.
    Q_EMIT grid->ItemChosen(1);
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             FormatVerseRanges({{first, first + 2}}, *FKJV, CopyFormatting, false, false, false));
    // The last verse has nothing after it.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), first + 39, 0, 0));
    QVERIFY(!copyFrom->isEnabled());
}

void TBibleMenuTest::StrongsItems()
{
    LoadJohn3();
    QAction *hebrew = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUSearchStrongsH"));
    QAction *greek = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUSearchStrongsG"));
    // The letter before the number in the link chooses the item: h430 shows the Hebrew one and
    // hides the Greek one, and the caption has the letter in upper case.
    QVERIFY(FPanel->PrepareRightClickMenu(QStringLiteral("lectrix://strongs/h430"), QStringLiteral("God"), QString(),
                                          John3(16), 0, 0));
    QVERIFY(hebrew->isVisible());
    QVERIFY(!greek->isVisible());
    QCOMPARE(hebrew->text(), QStringLiteral("Search Bible for H430"));
    hebrew->trigger();
    // Only the first three logged arguments are compared: the search text, the Bible searched and
    // a flag. The search goes to the Bible linked for Strong's numbers, not to the one in the tab.
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("ExecuteBibleSearch")).mid(0, 3),
             QStringList({QStringLiteral("H430"), StrongsLinkedBible->ShortTitle(), QStringLiteral("true")}));
    // A number that is not decimal hides both; the menu is still prepared.
    QVERIFY(FPanel->PrepareRightClickMenu(QStringLiteral("lectrix://strongs/gX1"), QStringLiteral("God"), QString(),
                                          John3(16), 0, 0));
    QVERIFY(!hebrew->isVisible());
    QVERIFY(!greek->isVisible());
}

void TBibleMenuTest::BookmarkFromTheMenu()
{
    LoadJohn3();
    // An ampersand in a title must be doubled in the caption, or Qt would take it as the mark of a
    // shortcut letter. Title 0 is used because its slot also has an ampersand of its own, so both
    // kinds appear in one caption: "1&0 (1&&0 title)".
    BookmarkTitles[0] = QStringLiteral("1&0 title");
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), John3(16), 0, 0));
    QAction *setBookmark = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUSetBookmark"));
    QCOMPARE(setBookmark->text(), QStringLiteral("Set &Bookmark to John 3:16"));
    const QList<QAction *> slotActions = setBookmark->menu()->actions();
    QCOMPARE(slotActions.size(), 10);
    QCOMPARE(slotActions.first()->text(), QStringLiteral("&1, not currently used"));
    QCOMPARE(slotActions.last()->text(), QStringLiteral("1&0 (1&&0 title), not currently used"));
    // The menu lists slots 1 to 9 and then the one for 0, so position 2 is slot 3, stored at
    // Bookmarks[3].
    slotActions.at(2)->trigger();
    QCOMPARE(Bookmarks[3].ModuleType, 0);
    QCOMPARE(Bookmarks[3].ModuleName, QStringLiteral("KJV"));
    QCOMPARE(Bookmarks[3].Entry, John3(16));
    QCOMPARE(Bookmarks[3].EntryTitle, FKJV->ReadableVerseRef(John3(16), true, DefaultOmitSingleBookChapterNumber));
    QCOMPARE(FMain->Log.Count(QStringLiteral("BookmarkChanged")), 1);
    // The menu is not prepared again in between, so this shows that setting a bookmark refreshes
    // the captions by itself.
    QCOMPARE(slotActions.at(2)->text(), QStringLiteral("&3: currently \"%1\"").arg(Bookmarks[3].EntryTitle));
}

void TBibleMenuTest::StudyItemsReachTheirTools()
{
    // Stands in for the study tools and writes each call to the log, so that the cases below can
    // compare the call and its arguments without opening a tool.
    TRecordingStudyTools tools(FMain->Log);
    LoadJohn3();
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QStringLiteral("loved"), QString(), John3(16), 0, 0));
    QMenu *menu = FPanel->PopupRightClick;
    // No 1828 dictionary in the default library; no audio Bible linked. The editor's item shows, off while nothing
    // is being edited.
    for (const char *name : {"PUQuorransLookup", "PlayAudio1"})
        QVERIFY2(!MenuItem(menu, QString::fromLatin1(name))->isVisible(), name);
    QVERIFY(MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isVisible());
    QVERIFY(!MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isEnabled());
    const QString kjv = QStringLiteral("KJV");
    const QString off = QStringLiteral("false");
    // The expected arguments are turned into text by the same function for every range, so they
    // can be compared with the logged ones as strings.
    const QString chapter = FakeArg(TVerseRangeList{FPanel->CurrentVerseRange()});
    const QString book = FakeArg(TVerseRangeList{FPanel->CurrentBookRange()});
    const QString whole = FakeArg(FKJV->GetFullVerseRange());
    const QString verse = FakeArg(TVerseRangeList{{John3(16), John3(16)}});
    // Checks the panel's book range against fixed ends, John 1:1 and 21:25. Without it the cases
    // using this range would only compare the panel with itself.
    QCOMPARE(book, FakeArg(TVerseRangeList{{FKJV->GetVerseNum(43, 1, 1), FKJV->GetVerseNum(43, 21, 25)}}));
    // Each case gives the item in the main menu, the item in its submenu or nullptr if it has
    // none, the caption, the call expected in the log and that call's arguments.
    const TMenuCommandCase cases[] = {
        {"PURelatedVerseSearch",
         nullptr,
         QStringLiteral("Find Related Verses (John 3:16)..."),
         QStringLiteral("ExecuteRelatedVerseSearch"),
         {kjv, QString::number(John3(16)), QString::number(John3(16))}},
        {"PUWordTreeMain",
         "PUWordTreeChapter",
         QStringLiteral("\"loved\" for This Chapter"),
         QStringLiteral("WordTree.InitTree"),
         {QStringLiteral("loved"), kjv, chapter, off, off}},
        {"PUWordTreeMain",
         "PUWordTreeBook",
         QStringLiteral("\"loved\" for This Book"),
         QStringLiteral("WordTree.InitTree"),
         {QStringLiteral("loved"), kjv, book, off, off}},
        {"PUWordTreeMain",
         "PUWordTreeWholeBible",
         QStringLiteral("\"loved\" for Whole Bible"),
         QStringLiteral("WordTree.InitTree"),
         {QStringLiteral("loved"), kjv, whole, off, off}},
        {"PUWordTreeMain",
         "ActionPreviewWTChapter",
         QStringLiteral("Preview Word Trees for This Chapter"),
         QStringLiteral("WordTree.InitTree"),
         {QString(), kjv, chapter, off, off}},
        {"PUWordTreeMain",
         "ActionPreviewWTBook",
         QStringLiteral("Preview Word Trees for This Book"),
         QStringLiteral("WordTree.InitTree"),
         {QString(), kjv, book, off, off}},
        {"GenerateWordCloudfromChapter1",
         nullptr,
         QStringLiteral("Generate Word Cloud..."),
         QStringLiteral("PassageCloud.SetData"),
         {kjv, chapter, off}},
        {"PassageAnalysis2",
         "ActionBookStats",
         QStringLiteral("Analyze Book..."),
         QStringLiteral("LoadPassageStats"),
         {kjv, book, off}},
        {"PassageAnalysis2",
         "ActionChapterStats",
         QStringLiteral("Analyze Chapter..."),
         QStringLiteral("LoadPassageStats"),
         {kjv, chapter, off}},
        {"PassageAnalysis2",
         "ActionVerseStats",
         QStringLiteral("Analyze John 3:16..."),
         QStringLiteral("LoadPassageStats"),
         {kjv, verse, off}},
        {"PUEngStrIndexer",
         nullptr,
         QStringLiteral("Open English-Strong's Indexer for \"loved\""),
         QStringLiteral("ESI.InitESI"),
         {QStringLiteral("loved")}},
    };
    // The check returns a description of what was wrong, or an empty string, so a failure names
    // its own case although all of them share one line.
    for (const TMenuCommandCase &c : cases) {
        const QString fault = CheckMenuCommand(menu, c, FMain->Log);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // A selection of several verses: the related verses and the verse analysis act on it; a selection longer than 40
    // characters leaves the clicked word to the word trees.
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("God"), RowCell(John3(17)), QStringLiteral("world")));
    // The clicked word, "Son", differs from both ends of the selection, so the caption below can
    // only have come from the click.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QStringLiteral("Son"), FPanel->SelectedText(), John3(16), 0, 0));
    QAction *related = MenuItem(menu, QStringLiteral("PURelatedVerseSearch"));
    QCOMPARE(related->text(), QStringLiteral("Find Related Verses (John 3:16-17)..."));
    related->trigger();
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("ExecuteRelatedVerseSearch")),
             QStringList({kjv, QString::number(John3(16)), QString::number(John3(17))}));
    QCOMPARE(
        MenuItem(MenuItem(menu, QStringLiteral("PUWordTreeMain"))->menu(), QStringLiteral("PUWordTreeChapter"))->text(),
        QStringLiteral("\"Son\" for This Chapter"));
    // A selection that is only a comma offers nothing to the word trees; without a word there is no indexer item.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QStringLiteral(","), John3(16), 0, 0));
    for (const char *name : {"PUWordTreeChapter", "PUWordTreeBook", "PUWordTreeWholeBible"}) {
        QAction *item = MenuItem(MenuItem(menu, QStringLiteral("PUWordTreeMain"))->menu(), QString::fromLatin1(name));
        QVERIFY2(!item->isEnabled(), name);
        QVERIFY2(item->text().startsWith(QStringLiteral("Selected text for ")), name);
    }
    QVERIFY(!MenuItem(menu, QStringLiteral("PUEngStrIndexer"))->isVisible());
}

void TBibleMenuTest::ShareMailsTheVerses()
{
    LoadJohn3();
    QMenu *menu = FPanel->PopupRightClick;
    {
        const TNoMailHandler none;
        QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), John3(16), 0, 0));
        QVERIFY(!MenuItem(menu, QStringLiteral("PUShare"))->isVisible());
    }
    const TStandInMailHandler mail;
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("God"), RowCell(John3(17)), QStringLiteral("world")));
    // The click is on verse 17, the end of the selection, and still shares the whole range from
    // 16.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), FPanel->SelectedText(), John3(17), 0, 0));
    QAction *share = MenuItem(menu, QStringLiteral("PUShare"));
    QVERIFY(share->isVisible());
    QCOMPARE(share->text(), QStringLiteral("Share John 3:16-17..."));
    share->trigger();
    // The mail program is started as a separate process, so its run is waited for before its
    // arguments are read. Runs are counted from 1.
    QVERIFY(WaitUntil([&] { return mail.Runs() == 1; }));
    QCOMPARE(mail.Arguments(1),
             QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                          QStringLiteral("John 3:16-17 ") + FKJV->Title(), QStringLiteral("--body"),
                          FormatVerseRange(John3(16), John3(17), *FKJV, CopyFormatting, false, false, false)}));
}

void TBibleMenuTest::F8CopiesAllVersesFromThePanelAndItsText()
{
    LoadJohn3();
    // What the menu item copies, all of the chapter.
    QSignalSpy copied(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    // The text copied by the action itself is the measure for both key presses below, so the test
    // does not depend on how the chapter is laid out.
    FPanel->ActionCopyAllVerses->trigger();
    QVERIFY(copied.count() > 0 || copied.wait(ViewWaitMs));
    const QString all = QGuiApplication::clipboard()->text();
    QVERIFY2(all.contains(QStringLiteral("For God so loved the world")), qPrintable(all.left(200)));
    // These words close verse 36, the last of the chapter, so together with verse 16 they show
    // that the copy runs to the end.
    QVERIFY2(all.contains(QStringLiteral("abideth on him")), qPrintable(all.right(200)));
    FWindow->activateWindow();
    // A widget can have the keyboard focus only in an active window, so the focus checks below
    // would time out without this.
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    QWidget *text = FPanel->View()->BrowserFrame()->Browser()->focusProxy();
    // The key must work both from inside the page, where the browser gets it first, and from an
    // ordinary widget of the panel.
    for (QWidget *target : {text, static_cast<QWidget *>(FPanel->TabBar())}) {
        // Emptied for each target, or the text of the previous copy would satisfy the comparison
        // even if the key did nothing. The spy is made after this, so that clearing is not taken
        // for a copy.
        QGuiApplication::clipboard()->clear();
        target->setFocus();
        QVERIFY(WaitUntil([target] { return target->hasFocus(); }));
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QTest::keyClick(target, Qt::Key_F8);
        QVERIFY2(changed.count() > 0 || changed.wait(ViewWaitMs), qPrintable(target->metaObject()->className()));
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
    }
}

void TBibleMenuTest::CopyVerseInEveryStyle()
{
    LoadJohn3();
    // Prepared once for all styles: the style is read when the command runs, not when the menu is
    // built.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), John3(16), 0, 0));
    QAction *copyVerse = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUCopyVerse"));
    // Runs over the styles as consecutive numbers from the first to the last, so a new style is
    // covered only if its value lies between these two.
    for (int style = vesRefBeforeLong; style <= vesNumbersAfterShort; ++style) {
        CopyFormatting.VerseExportStyle = style;
        QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        copyVerse->trigger();
        QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // The clipboard holds what the copy routine lays out for the one range.
        QCOMPARE(mime->text(), FormatVerseRanges({{John3(16), John3(16)}}, *FKJV, CopyFormatting, false, false, false));
        // The HTML is searched for the verses rather than compared whole, since what is put on the
        // clipboard may have more around them. The text form above has to match exactly.
        QVERIFY2(mime->html().contains(FormatVerseRanges({{John3(16), John3(16)}}, *FKJV, CopyFormatting, true, false,
                                                         CopyFormatting.ForceFontOnClipboard)),
                 qPrintable(QString::number(style)));
    }
    // A 3:16-17 selection copies both.
    CopyFormatting = TPropertiesFormatting();
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("God"), RowCell(John3(17)), QStringLiteral("world")));
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), FPanel->SelectedText(), John3(16), 0, 0));
    QCOMPARE(copyVerse->text(), QStringLiteral("Copy John 3:16-17"));
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    copyVerse->trigger();
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             FormatVerseRanges({{John3(16), John3(17)}}, *FKJV, CopyFormatting, false, false, false));
}

void TBibleMenuTest::CopyUrlAndVerseGuide()
{
    LoadJohn3();
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), John3(16), 0, 0));
    QAction *copyUrl = MenuItem(FPanel->PopupRightClick, QStringLiteral("PopupMenuItemCopyURL"));
    QCOMPARE(copyUrl->text(), QStringLiteral("Copy Shortcut URL for John 3:16"));
    QSignalSpy clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    copyUrl->trigger();
    QVERIFY(clipboard.count() > 0 || clipboard.wait(ViewWaitMs));
    QCOMPARE(QGuiApplication::clipboard()->text(), EncodedBibleLink(John3(16), John3(16), *FKJV, true));
    QAction *guide = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUTopicVerse"));
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->text(), QStringLiteral("Verse Guide for John 3:16"));
    guide->trigger();
    const QStringList args = FMain->Log.LastArgs(QStringLiteral("LoadVerseGuide"));
    // The first two arguments are the ends of the range, equal for a single verse. The title that
    // follows is checked only by its beginning.
    QCOMPARE(args.mid(0, 2), QStringList({QString::number(John3(16)), QString::number(John3(16))}));
    QVERIFY(args.value(2).startsWith(QStringLiteral("Verse Guide: John 3:16")));
    // Without the guides both guide items go.
    FMain->TopicGuideEnabled = false;
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), John3(16), 0, 0));
    FMain->TopicGuideEnabled = true;
    QVERIFY(!guide->isVisible());
    QVERIFY(!MenuItem(FPanel->PopupRightClick, QStringLiteral("PUTopicText"))->isVisible());
}

// --- highlighting and underlining

void TBibleMenuTest::MarkupMenuColumns()
{
    LoadJohn3();
    // Built with nothing selected, so the list can be checked in its plain state. Entry 0 is the
    // "none" item, 1 a spacer, 2 to 11 the highlights, 12 the second "none" item, 13 to 23 the
    // underlines and 24 to 26 the clearing commands.
    FPanel->BuildMarkupMenu();
    const std::vector<TlxMenuGrid::TItem> &items = FPanel->MarkupGrid()->Items();
    QStringList captions;
    for (const TlxMenuGrid::TItem &item : items)
        captions << item.Caption;
    QStringList want;
    want << QStringLiteral("No selection made.") << QStringLiteral("[spacer]");
    for (int i = 0; i < 10; ++i)
        want << QStringLiteral("[Hilight]");
    want << QStringLiteral("No selection made.");
    // One more than the highlights, because black comes before the ten palette colours.
    for (int i = 0; i < 11; ++i)
        want << QStringLiteral("[Underline]");
    want << QStringLiteral("Clear Markup From Selection") << QStringLiteral("Clear Markup From Verse")
         << QStringLiteral("Clear Markup From Chapter");
    QCOMPARE(captions, want);
    QVERIFY(!items[0].Enabled && !items[12].Enabled);
    QVERIFY(items[12].ColumnBreak && items[24].ColumnBreak);
    // Swatches carry the palette in the highlighter's order, black first among the underlines.
    QCOMPARE(items[2].Tag, DefaultHighlightColors[0]);
    QCOMPARE(items[13].Tag, 0);
    QCOMPARE(items[14].Tag, DefaultHighlightColors[0]);
    int defaults = 0;
    // Counts over the whole grid, so that a second entry marked as the default would be noticed as
    // well as a missing one.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        defaults += FPanel->IsDefaultMarkupItem(i) ? 1 : 0;
    QCOMPARE(defaults, 1);
    QVERIFY(FPanel->IsDefaultMarkupItem(2));
    // Words selected: the "none" items name themselves and the verse clearing names the selected verses.
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("God"), RowCell(John3(17)), QStringLiteral("world")));
    FPanel->BuildMarkupMenu();
    QCOMPARE(FPanel->MarkupGrid()->Items()[0].Caption, QStringLiteral("No Highlight"));
    QCOMPARE(FPanel->MarkupGrid()->Items()[12].Caption, QStringLiteral("No Underline"));
    QCOMPARE(FPanel->MarkupGrid()->Items()[25].Caption, QStringLiteral("Clear Markup From Verses 16-17"));
    // The caption names the verses, but they have no marks yet, so there is nothing to clear.
    QVERIFY(!FPanel->MarkupGrid()->Items()[25].Enabled);
    // After an underline in the fourth colour only that swatch is the default.
    FPanel->UnderlineClick(DefaultHighlightColors[3]);
    FPanel->BuildMarkupMenu();
    // Palette colours start at entry 14 among the underlines, so the fourth is 14 + 3 = 17. The
    // highlight in the same colour, entry 5, must not count as the default: the kind of markup
    // matters as well as the colour.
    for (int i = 0; i < static_cast<int>(FPanel->MarkupGrid()->Items().size()); ++i)
        QCOMPARE(FPanel->IsDefaultMarkupItem(i), i == 17);
}

void TBibleMenuTest::HighlightAndUnderlineReachThePageAndTheFile()
{
    LoadJohn3();
    const int verse = John3(16);
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("God so loved")));
    // Marking rebuilds the page, so the load is waited for here, and the words for the next mark
    // are selected in the new page.
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->HighlightClick(DefaultHighlightColors[1]); }));
    QVERIFY(FileMatchesStore());
    QCOMPARE(LastMarkupAction.MarkupType, 0);
    QCOMPARE(LastMarkupAction.MarkupColorRGB, DefaultHighlightColors[1]);
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("everlasting life")));
    // Colour 0 is black, a real colour; taking a mark away uses -1, as in
    // NoHilightKeepsTheUnderline().
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->UnderlineClick(0); }));
    QVERIFY(FileMatchesStore());
    const QString styles = MarkStyles(verse);
    QVERIFY2(styles.contains(QStringLiteral("God so loved=color:black;background-color:")), qPrintable(styles));
    QVERIFY2(styles.contains(QStringLiteral("everlasting life=border-bottom:1.5pt solid")), qPrintable(styles));
    // A verse with marks: the verse clearing is offered and asks first; No keeps the marks.
    QVERIFY(FPanel->PrepareRightClickMenu(QString(), QString(), QString(), verse, 0, 0));
    FPanel->View()->SelectNone();
    FPanel->BuildMarkupMenu();
    QCOMPARE(FPanel->MarkupGrid()->Items()[25].Caption, QStringLiteral("Clear Markup From Verse 16"));
    QVERIFY(FPanel->MarkupGrid()->Items()[25].Enabled);
    {
        // Answers the message boxes from the list and keeps them for checking, so that none stays
        // open and stops the test.
        TDialogAnswers answers;
        answers.Buttons = {QMessageBox::No};
        FPanel->ClearMarkupFromVerse();
        QCOMPARE(answers.MessageBoxes.size(), size_t(1));
    }
    QVERIFY(GlobalBibleHighlighter->ContainsMarkup(QStringLiteral("KJV"), verse));
}

// Highlights one word, underlines it, then removes only the highlight. The two colours are stored
// side by side in one style per word, so removing one must leave the other as it was.
void TBibleMenuTest::NoHilightKeepsTheUnderline()
{
    LoadJohn3();
    const int verse = John3(16);
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("loved")));
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->HighlightClick(DefaultHighlightColors[0]); }));
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("loved")));
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->UnderlineClick(DefaultHighlightColors[2]); }));
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("loved")));
    // -1 stands for no colour, so this takes the highlight away.
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->HighlightClick(-1); }));
    const TBHWordStyles words = GlobalBibleHighlighter->GetHilighterData(QStringLiteral("KJV"), verse);
    // Only "loved" was marked, so the verse has one entry, and the two colours read next belong to
    // the same word.
    QCOMPARE(static_cast<int>(words.size()), 1);
    QCOMPARE(words.begin()->second.BackColorRGB, -1);
    QCOMPARE(words.begin()->second.BorderColorRGB, DefaultHighlightColors[2]);
    QVERIFY(FileMatchesStore());
    QVERIFY(MarkStyles(verse).contains(QStringLiteral("loved=border-bottom:")));
    // The key of the view applies the last markup (the underline) again.
    QVERIFY(SelectText(RowCell(verse), QStringLiteral("world")));
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->View()->OnUserHighlightKeyPress(FPanel->View()); }));
    QVERIFY(MarkStyles(verse).contains(QStringLiteral("world=border-bottom:")));
}

void TBibleMenuTest::ClearingAChapterWithACompareVersion()
{
    LoadJohn3();
    const int verse = John3(16);
    {
        // Held while the store is changed directly, and released at the end of the block, before
        // the page load below reads the store again.
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
        style.BackColorRGB = DefaultHighlightColors[0];
        // The store takes its words from the span ids, which hold the verse, the module and the
        // word's number in the verse. This fragment marks word 1 in the KJV and word 2 in the WEB,
        // without needing either in the page. Both %1 are filled by the one arg() call. The set of
        // replacements limits the change to the background colour.
        GlobalBibleHighlighter->SetHighlightingFromSelection(
            QStringLiteral("<span id=\"lx_vw_%1_KJV_1\"></span><span id=\"lx_vw_%1_WEB_2\"></span>").arg(verse), style,
            TBHReplacements{hbReplaceBackColor});
    }
    // The chapter clearing covers the versions shown, so the second one has to be on display for
    // its mark to be cleared as well.
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->SetCompareBible(FLibrary->WEB); }));
    FPanel->View()->SelectNone();
    FPanel->BuildMarkupMenu();
    // The last entry is the clearing of the chapter. It is enabled because the chapter has marks,
    // although nothing is selected.
    QVERIFY(FPanel->MarkupGrid()->Items().back().Enabled);
    TDialogAnswers answers;
    answers.Buttons = {QMessageBox::Yes};
    QVERIFY(LoadAndWaitUntilIdle(FPanel->View(), [this] { FPanel->ClearMarkupFromChapter(); }));
    QCOMPARE(answers.MessageBoxes.size(), size_t(1));
    QVERIFY2(answers.MessageBoxes[0].Text.contains(QStringLiteral("John 3, KJV and WEB.")),
             qPrintable(answers.MessageBoxes[0].Text));
    // The marks are looked up in the store for each version by name, since the question naming
    // both does not show that both were cleared.
    QVERIFY(!GlobalBibleHighlighter->ContainsMarkup(QStringLiteral("KJV"), verse));
    QVERIFY(!GlobalBibleHighlighter->ContainsMarkup(QStringLiteral("WEB"), verse));
    QVERIFY(FileMatchesStore());
}

void TBibleMenuTest::ApplyAgainWithoutWordsOpensTheMenu()
{
    LoadJohn3();
    FPanel->View()->SelectNone();
    // Asks whether the button is shown within its panel, whatever the state of the window.
    QVERIFY(FPanel->RzToolButtonMarkup->isVisibleTo(FPanel));
    FPanel->ActionApplyLastHighlightAction->trigger();
    QVERIFY(WaitUntil([this] { return FPanel->PopupMenuHighlight->isVisible(); }));
    // No verse was clicked, so the menu must not carry one over from earlier: its range is empty.
    QCOMPARE(FPanel->VerseHighlightWorkRange(), TVerseRange({0, 0}));
    QCOMPARE(FPanel->MarkupGrid()->Items()[0].Caption, QStringLiteral("No selection made."));
    FPanel->PopupMenuHighlight->hide();
    // An unknown kind of markup changes nothing, and the file is still written.
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("world")));
    // Kind 7 is neither the highlight, 0, nor an underline. The words are selected, so the unknown
    // kind is the only reason for nothing to be marked.
    LastMarkupAction = {7, 0};
    const QByteArray before = GlobalBibleHighlighter->FileImage();
    FPanel->ApplyLastMarkup();
    QCOMPARE(GlobalBibleHighlighter->FileImage(), before);
    QVERIFY(QFile::exists(GlobalBibleHighlighter->FileName()));
    QVERIFY(FileMatchesStore());
}

void TBibleMenuTest::FailedSaveShowsItsMessage()
{
    LoadJohn3();
    // A highlighting file "inside" a plain file cannot be written, not even by the superuser.
    const QString plainFile = FFolder->filePath(QStringLiteral("plain"));
    QFile plain(plainFile);
    // Opening for writing creates the file, and closing it at once leaves it empty. It only has to
    // exist as a file, so that the path below cannot use it as a folder.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    GlobalBibleHighlighter->SetFileName(plainFile + QStringLiteral("/Highlighting.lx6hilite"));
    QVERIFY(SelectText(RowCell(John3(16)), QStringLiteral("world")));
    TDialogAnswers answers;
    // No page load is waited for here: the message has already been shown and answered when the
    // call returns.
    FPanel->HighlightClick(DefaultHighlightColors[0]);
    QCOMPARE(answers.MessageBoxes.size(), size_t(1));
    QCOMPARE(answers.MessageBoxes[0].Icon, QMessageBox::Warning);
    // The mark waits in the store for the next save.
    QVERIFY(GlobalBibleHighlighter->ContainsMarkup(QStringLiteral("KJV"), John3(16)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the resolution at 96 dots per inch, so the 12 point font is 16 pixels high on any
    // screen and the page is laid out alike everywhere.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after the application, so it is destroyed before it. Its members include widgets,
    // which must not outlive the application.
    TBibleMenuTest test;
    return RunQtTest(&test, argc, argv);
}
#include "BibleMenuTest.moc"
