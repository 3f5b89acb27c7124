// The commentary panel over the default library in a real browser (offscreen): following the verse, neighbour links,
// previous and next entry, typed ranges and "View only this comment", a writable user commentary, history with scroll
// bookmarks, the guards against bad entry and module numbers, drops and clones. Every wait is for a page or an event.
#include "panels/lxFrame_CommentView.h"

#include "panels/lxFrame_BibleView.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "platform/Exception.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cmath>
#include <functional>
#include <memory>

// Tests one commentary panel in a real web view, with one window, library and fake main window
// shared by all the test functions. Before each test, init puts the panel back to the first
// commentary at entry 0 with no history. A test starts a load inside LoadAndWait and then compares
// the panel's state, the page text fetched by script and the main window's call log. Verse numbers
// count from 1 and entry indexes from 0, so an entry is its verse number minus one. Module flags
// and lists outlive a test, so whoever changes them has to restore them.
class TCommentViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these three by name: initTestCase once at the start, init before each test
    // function, cleanupTestCase once at the end. The remaining private slots run as tests in the
    // order declared.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void FollowsTheVerseWithTheCommentOfGenesis1v1();
    void BiblePanelVerseChangeReachesTheCommentary();
    void VerseWithoutEntryOffersNeighbourLinksThatLoad();
    void NextAndPreviousEntryStepToEntriesAndWrap();
    void TypedRangeShowsToTheEndOfTheChapterAndOneCommentOnRequest();
    void WholeChapterRangeIsMarkedAsExpanded();
    void WritableUserCommentaryOffersEditAfterTabSwitch();
    void TabsFollowTheirModulesAndReInitKeepsTheLastOne();
    void BackRestoresEntryAndScrollBookmark();
    void EntryAndModuleNumbersOutsideTheListsDoNothing();
    void ForwardFromAClearedPanelAddsNoEmptyBackItem();
    void UnrecognizedTypedReferenceAndDropsWithoutReference();
    void DroppedReferenceShowsItsFirstVerse();
    void CloneHasNoHistoryAndCannotBeUncloned();

private:
    bool LoadAndWait(const std::function<void()> &load);
    QString BodyText();
    // Drags the data over the entry selector and drops it there as a move; the action performed.
    Qt::DropAction DropOnSelector(const QMimeData &mime);
    // The search excludes the given index and returns -1 when nothing follows, so callers compare
    // the result with their starting index before using it.
    int EntryIndexAfter(int index) const;
    int LastEntryIndex() const;
    // Gives the number within the whole Bible, counted from 1: Genesis 1:1 is 1 and its entry
    // index is 0.
    int Verse(int book, int chapter, int verse) const { return FLibrary->KJV->GetVerseNum(book, chapter, verse); }

    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<TPanelsTestMain> FMain;
    std::unique_ptr<TTestFolder> FFolder;
    std::unique_ptr<TLXCommentaryModule> FUserCommentary;
    std::unique_ptr<QWidget> FWindow;
    // Owned by FWindow through Qt's parent relation, so it must not be used once the window is
    // reset.
    TFrameCommentView *FPanel = nullptr;
};

// --- fixture

void TCommentViewTest::initTestCase()
{
    // The settings variables with their built-in values, as before the main window reads the store.
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    FLibrary = std::make_unique<TPanelsLibrary>();
    // A failure here ends initTestCase, and Qt Test then runs none of the test functions. The
    // message names the folder that was searched.
    QVERIFY2(FLibrary->Complete(), qPrintable(TPanelsLibrary::ModulesFolder()));
    FMain = std::make_unique<TPanelsTestMain>();

    // A writable, empty user commentary made with the library's own image of a new user module.
    FFolder = std::make_unique<TTestFolder>();
    // Filled by the next call, then written out as the file from which the module is opened.
    QByteArray image;
    CreateEmptyUserCommentaryModule(image, QStringLiteral("My Notes"), QStringLiteral("MyNotes"), *FLibrary->KJV);
    FUserCommentary = TLXCommentaryModule::CreateNew(image, FFolder->file(QStringLiteral("MyNotes.lx5cmty")));
    QVERIFY(FUserCommentary);
    QVERIFY(!FUserCommentary->IsReadOnly());
    // The global lists hold plain pointers while FUserCommentary stays the owner, so the entries
    // have to be removed before the module is freed.
    CommentaryModules.push_back(FUserCommentary.get());
    UserCommentaryModules.push_back(FUserCommentary.get());
    // The tests address tabs by number and count on MHCC being tab 0 and the user commentary tab
    // 1.
    QCOMPARE(CommentaryModules.front(), FLibrary->MHCC);

    FWindow = std::make_unique<QWidget>();
    // A fixed size keeps the page height comparable between runs; the scroll test needs an entry
    // taller than this window.
    FWindow->resize(700, 600);
    auto *layout = new QVBoxLayout(FWindow.get());
    FPanel = new TFrameCommentView(FWindow.get());
    layout->addWidget(FPanel);
    // Through this pointer, verse changes and links given to the fake main window come back to the
    // panel.
    FMain->CommentPanel = FPanel;
    FPanel->Initialize(CommentaryModules);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    QCOMPARE(FPanel->RzTabControl1->count(), 2);
    QCOMPARE(FPanel->CurrentCommentary(), FLibrary->MHCC);
}

void TCommentViewTest::cleanupTestCase()
{
    // The window goes first, since its panel refers to the modules and the main window released
    // below. The user commentary leaves the global lists before it is freed, and the library goes
    // last because the other objects use its modules.
    FWindow.reset();
    TFrameResourceView::KillBrowsersForever();
    std::erase(CommentaryModules, FUserCommentary.get());
    UserCommentaryModules.clear();
    FUserCommentary.reset();
    FMain.reset();
    FLibrary.reset();
}

void TCommentViewTest::init()
{
    // Each test starts in MHCC at Genesis 1:1 with an empty history.
    FPanel->Initialize(CommentaryModules);
    // Verifies both halves of the reset: Initialize has dropped the old history, and this first
    // load adds no step of its own.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerse0(0, false); }));
    QVERIFY(FPanel->BackList().empty());
    // Cleared last, so that the calls made by the reset do not count in a test that expects
    // exactly one call.
    FMain->Log.Clear();
}

// The action is passed in instead of being run beforehand, so that the wait surrounds the load it
// starts. An action that should load nothing is called directly, since there would be no page to
// wait for.
bool TCommentViewTest::LoadAndWait(const std::function<void()> &load)
{
    return LoadAndWaitUntilIdle(FPanel->FrameResourceView1, load);
}

QString TCommentViewTest::BodyText()
{
    // innerText is the text as rendered, without markup. It belongs to whatever page is current,
    // so a load has to be finished before this is called.
    return RunScript(FPanel->FrameResourceView1, QStringLiteral("document.body.innerText")).toString();
}

Qt::DropAction TCommentViewTest::DropOnSelector(const QMimeData &mime)
{
    // The source allows both actions and proposes a move, which leaves the choice of a copy to the
    // panel.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // The enter event is sent before the drop, as in a real drag. Both sends are synchronous, so
    // the mime data need only live until this method returns.
    QDragEnterEvent enter(QPoint(5, 5), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(FPanel->vComboEdit, &enter);
    QDropEvent drop(QPointF(5, 5), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(FPanel->vComboEdit, &drop);
    // The handler may change the action on the event, so it is read back after delivery; a refused
    // drop counts as no action.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

int TCommentViewTest::EntryIndexAfter(int index) const
{
    // Starts one past the given index: with 1, which has no entry, the first candidate is index 2,
    // Genesis 1:3.
    for (int i = index + 1; i < BibleVerseCount; ++i) {
        if (FLibrary->MHCC->DoesEntryExist(i))
            return i;
    }
    return -1;
}

int TCommentViewTest::LastEntryIndex() const
{
    for (int i = BibleVerseCount - 1; i >= 0; --i) {
        if (FLibrary->MHCC->DoesEntryExist(i))
            return i;
    }
    return -1;
}

// --- following the verse

void TCommentViewTest::FollowsTheVerseWithTheCommentOfGenesis1v1()
{
    // The verse is given to the main window, not to the panel, so the forwarding between them is
    // part of the test. Verse number 1 must arrive as entry 0.
    QVERIFY(LoadAndWait([this] { FMain->SetLastGoToVerse(Verse(1, 1, 1)); }));
    QCOMPARE(FPanel->Entry(), 0);
    QCOMPARE(FPanel->EntryThrough(), 0);
    QVERIFY(FPanel->ContentExists());
    QCOMPARE(FPanel->vComboEdit->text(), QStringLiteral("Gen 1:1"));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetDockingCaption")).value(1), QStringLiteral("MHCC: Gen 1:1"));
    QCOMPARE(FMain->Log.Count(QStringLiteral("ShowCommentary")), 1);

    const QString text = BodyText();
    QVERIFY2(!text.contains(QStringLiteral("No MHCC text")), qPrintable(text.left(300)));
    QVERIFY2(text.contains(QStringLiteral("Genesis 1:1")), qPrintable(text.left(300)));
    // The entry's own words are on the page, under the title and the verse heading.
    QString longestWord;
    // The entry is HTML while the page text is plain, so the markup is removed before the words
    // are compared. The longest word is the one least likely to occur in the headings by chance.
    const QString plain = QTextDocumentFragment::fromHtml(FLibrary->MHCC->GetEntryText(0)).toPlainText();
    for (const QString &word : plain.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts)) {
        if (word.size() > longestWord.size())
            longestWord = word;
    }
    // An empty entry would leave an empty word, which is contained in any text and would make the
    // next check pass for nothing.
    QVERIFY(longestWord.size() >= 6);
    QVERIFY2(text.contains(longestWord), qPrintable(longestWord));
    const QString headingLink =
        RunScript(FPanel->FrameResourceView1,
                  QStringLiteral("document.querySelector('#Ilxpaneltitle a').getAttribute('href')"))
            .toString();
    QVERIFY2(headingLink.startsWith(QStringLiteral("lectrix://bible/Gen")), qPrintable(headingLink));

    // MHCC has something for the verse, the empty user commentary has not.
    QCOMPARE(FPanel->RzTabControl1->TabColor(0), TabColors.RzTabsCorrespondingColor);
    QCOMPARE(FPanel->RzTabControl1->TabColor(1), TabColors.RzTabsInactiveColor);
    QCOMPARE(FPanel->ActionVerseGuide->text(), QStringLiteral("Verse Guide for Gen 1:1"));
    // MHCC is a read-only commentary, so editing is off although the verse has an entry.
    QVERIFY(!FPanel->ActionEditEntry->isEnabled());
}

void TCommentViewTest::BiblePanelVerseChangeReachesTheCommentary()
{
    auto *bible = new TFrameBibleView(FWindow.get());
    FWindow->layout()->addWidget(bible);
    // The main window has to know the Bible panel before its first verse change.
    FMain->BiblePanel = bible;
    bible->Initialize(BibleModules, CommentaryModules, BookModules, BibleViewProperties, false);
    // A number counted from 1, so the matching entry is one less. The lambdas below capture it by
    // value.
    const int john3v16 = Verse(43, 3, 16);
    QVERIFY(LoadAndWait([bible, john3v16] { bible->SetVerse(john3v16, false, false); }));
    QCOMPARE(FPanel->Entry(), john3v16 - 1);
    QCOMPARE(FPanel->CurrentEntryTitle(), QStringLiteral("John 3:16"));
    QVERIFY(BodyText().contains(QStringLiteral("John 3:16")));
    // Shows the path taken: the Bible panel reports its verse to the main window, which passes it
    // on to the commentary.
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetLastGoToVerse")).value(0), QString::number(john3v16));
    // A verse of the same chapter is followed too.
    QVERIFY(LoadAndWait([bible, john3v16] { bible->SetVerse(john3v16 + 1, false, false); }));
    // The verse is now john3v16 + 1, whose entry index is john3v16.
    QCOMPARE(FPanel->Entry(), john3v16);
    // Cleared before the delete, so the shared main window keeps no pointer to a panel that is
    // gone.
    FMain->BiblePanel = nullptr;
    delete bible;
}

void TCommentViewTest::VerseWithoutEntryOffersNeighbourLinksThatLoad()
{
    // Confirms the premise in the library's data: Genesis 1:2, index 1, has no comment of its own.
    QVERIFY(!FLibrary->MHCC->DoesEntryExist(1));
    const int next = EntryIndexAfter(1);
    QVERIFY(next > 1);
    QVERIFY(LoadAndWait([this] { FMain->SetLastGoToVerse(Verse(1, 1, 2)); }));
    QCOMPARE(FPanel->Entry(), 1);
    QVERIFY(!FPanel->ContentExists());
    const QString text = BodyText();
    QVERIFY2(text.contains(QStringLiteral("No MHCC text for this verse.")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("Preceding in this commentary: Cmt. on Gen 1:1")), qPrintable(text));
    // next is an index, while ReadableVerseRef takes a number counted from 1, hence the plus one.
    const QString nextText =
        QStringLiteral("Next in this commentary: Cmt. on ") + FLibrary->KJV->ReadableVerseRef(next + 1, false, true);
    QVERIFY2(text.contains(nextText), qPrintable(text));
    // A read-only commentary offers no editing.
    QVERIFY(!text.contains(QStringLiteral("Edit this comment")));
    // Nothing shown yet is worth a history step: the empty verse followed an entry, which is in the back list.
    QCOMPARE(FPanel->BackList().size(), size_t(1));

    // The "Next" link goes through the main window's link service back into this panel.
    QVERIFY(LoadAndWait([this] {
        // The preceding and the next link both point into MHCC. last-of-type picks the last link
        // among its siblings, which is the next one.
        ClickElement(FPanel->FrameResourceView1, QStringLiteral("#Ilxpaneltitle a[href*=\"cmty+MHCC\"]:last-of-type"));
    }));
    QCOMPARE(FPanel->Entry(), next);
    QVERIFY(FPanel->ContentExists());
    QCOMPARE(FMain->Log.Count(QStringLiteral("LoadResourceLink")), 1);
}

void TCommentViewTest::NextAndPreviousEntryStepToEntriesAndWrap()
{
    const int second = EntryIndexAfter(0);
    const int last = LastEntryIndex();
    // Also rules out the -1 of a failed search. At least three entries are needed, because with
    // two a step forward and a wrap backwards would end at the same place.
    QVERIFY(second > 0 && last > second);

    QVERIFY(LoadAndWait([this] { FPanel->NextEntryButton->click(); }));
    QCOMPARE(FPanel->Entry(), second);
    QVERIFY(LoadAndWait([this] { FPanel->PrevEntryButton->click(); }));
    QCOMPARE(FPanel->Entry(), 0);
    // Before the first entry comes the last one, after the last the first.
    QVERIFY(LoadAndWait([this] { FPanel->PreviousEntry(); }));
    QCOMPARE(FPanel->Entry(), last);
    QVERIFY(LoadAndWait([this] { FPanel->NextEntry(); }));
    QCOMPARE(FPanel->Entry(), 0);

    // The wheel over the closed selector steps too: down is the next entry.
    QVERIFY(LoadAndWait([this] {
        // Qt reports 120 units for one notch of a usual wheel, and a negative value means turned
        // towards the user, so this is one step down.
        QWheelEvent wheel(QPointF(5, 5), FPanel->vComboEdit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(FPanel->vComboEdit, &wheel);
    }));
    QCOMPARE(FPanel->Entry(), second);

    // From a verse without an entry the step goes to the first later verse that has one.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerse0(1, false); }));
    QVERIFY(LoadAndWait([this] { FPanel->NextEntry(); }));
    QCOMPARE(FPanel->Entry(), EntryIndexAfter(1));
}

void TCommentViewTest::TypedRangeShowsToTheEndOfTheChapterAndOneCommentOnRequest()
{
    // Counts the entries from index 2 to 30, which is Genesis 1:3 to 1:31, so the expected number
    // of headings comes from the library itself.
    int inRange = 0;
    for (int i = 2; i <= 30; ++i)
        inRange += FLibrary->MHCC->DoesEntryExist(i) ? 1 : 0;
    // With fewer than two entries the page would not have to be the multiple-entry form tested
    // here.
    QVERIFY(inRange >= 2);

    FPanel->vComboEdit->setFocus();
    FPanel->vComboEdit->setText(QStringLiteral("Gen 1:3-2:5"));
    // Setting the text alone loads nothing; Return is what submits it.
    QVERIFY(LoadAndWait([this] { QTest::keyClick(FPanel->vComboEdit, Qt::Key_Return); }));
    QCOMPARE(FPanel->Entry(), 2);
    // The typed end, 2:5, lies in the next chapter, so the range is cut at the last verse of
    // chapter 1: verse 31, index 30.
    QCOMPARE(FPanel->EntryThrough(), 30);
    QCOMPARE(FPanel->CurrentEntryTitle(), QStringLiteral("Genesis 1:3-31"));
    QCOMPARE(FPanel->vComboEdit->text(), QStringLiteral("Genesis 1:3-31"));
    // The range starts at verse 3, so it is not the whole chapter although it runs to the
    // chapter's end.
    QVERIFY(!FPanel->ShowingExpandedChapter());
    QVERIFY(FPanel->ContentExists());
    // Each entry found in the range has one heading; verses without a comment add none.
    QCOMPARE(RunScript(FPanel->FrameResourceView1,
                       QStringLiteral("document.querySelectorAll('div.lxmulticmtheading').length"))
                 .toInt(),
             inRange);
    QVERIFY(BodyText().contains(QStringLiteral("(Multiple entries.)")));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetDockingCaption")).value(1), QStringLiteral("MHCC: Genesis 1:3-31"));

    // "View only this comment" of the first heading shows that entry alone.
    const int first = EntryIndexAfter(1);
    QVERIFY(
        LoadAndWait([this] { ClickElement(FPanel->FrameResourceView1, QStringLiteral("div.lxmulticmtheading > a")); }));
    QCOMPARE(FPanel->Entry(), first);
    QCOMPARE(FPanel->EntryThrough(), first);
    // The history keeps both ends of the range, so that Back can restore the whole of it. QCOMPARE
    // needs the same type on both sides, hence the casts.
    QCOMPARE(FPanel->BackList().front().Entry, uint16_t(2));
    QCOMPARE(FPanel->BackList().front().EntryThrough, uint16_t(30));
}

void TCommentViewTest::WholeChapterRangeIsMarkedAsExpanded()
{
    // Unlike the calls ending in Verse0, this one takes verse numbers counted from 1: 1 to 31 is
    // all of Genesis 1.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerseRange(Verse(1, 1, 1), Verse(1, 1, 31), true); }));
    QVERIFY(FPanel->ShowingExpandedChapter());
    QVERIFY(FPanel->ActionExpandToChapter->isChecked());
    QVERIFY(BodyText().contains(QStringLiteral("(Showing all text from chapter.)")));
    QVERIFY(!FPanel->ActionEditEntry->isEnabled());
}

void TCommentViewTest::WritableUserCommentaryOffersEditAfterTabSwitch()
{
    QVERIFY(LoadAndWait([this] { FPanel->RzTabControl1->SetTabIndex(1); }));
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    // The verse stays the same when the commentary changes.
    QCOMPARE(FPanel->Entry(), 0);
    // The link carries the entry index, 0 for Genesis 1:1, so the page itself says which entry is
    // to be edited.
    QCOMPARE(RunScript(FPanel->FrameResourceView1,
                       QStringLiteral("document.querySelector('a[href=\"editc:0\"]').textContent"))
                 .toString(),
             QStringLiteral("Edit this comment"));
    const QString text = BodyText();
    QVERIFY2(text.contains(QStringLiteral("No MyNotes text for this verse.")), qPrintable(text.left(300)));
    QVERIFY(FPanel->ActionEditEntry->isEnabled());
    // The verse can be edited, but there is no text yet that could be cleared.
    QVERIFY(!FPanel->ActionClearEntry->isEnabled());
    // The commentary left behind is one step back; its tab now shows it has nothing here.
    QCOMPARE(FPanel->BackList().size(), size_t(1));
    // A history item remembers the module as well as the verse, which is how Back can change the
    // tab.
    QCOMPARE(FPanel->BackList().front().Module, FLibrary->MHCC);
    QCOMPARE(FMain->Log.Count(QStringLiteral("TabsChanged")), 1);
    QCOMPARE(FPanel->RzTabControl1->TabColor(1), TabColors.RzTabsInactiveColor);

    // Back to MHCC; the verse without a comment is no state worth coming forward to.
    QVERIFY(LoadAndWait([this] { FPanel->GoBack(0); }));
    QCOMPARE(FPanel->CurrentCommentary(), FLibrary->MHCC);
    QCOMPARE(FPanel->Entry(), 0);
    QVERIFY(FPanel->ForwardList().empty());
    QVERIFY(BodyText().contains(QStringLiteral("Genesis 1:1")));
}

void TCommentViewTest::TabsFollowTheirModulesAndReInitKeepsTheLastOne()
{
    TlxModuleTabBar *tabs = FPanel->RzTabControl1;
    // The flag lives in the module, and ShowFavoriteTabs has to be called before the tabs follow
    // it.
    FUserCommentary->ShowTab = false;
    FPanel->ShowFavoriteTabs();
    QVERIFY(tabs->isTabVisible(0));
    QVERIFY(!tabs->isTabVisible(1));
    QVERIFY(!FPanel->ForcedUnhiddenTab());
    QVERIFY(!FPanel->TabIsVisible(FUserCommentary.get()));

    // No module marked: the first tab alone, marked as forced.
    FLibrary->MHCC->ShowTab = false;
    FPanel->ShowFavoriteTabs();
    QVERIFY(tabs->isTabVisible(0));
    QVERIFY(!tabs->isTabVisible(1));
    QVERIFY(FPanel->ForcedUnhiddenTab());
    // Restored at once, because the module is shared and a later test would otherwise find its tab
    // hidden.
    FLibrary->MHCC->ShowTab = true;

    // Loading into a hidden tab shows it and keeps it shown.
    QVERIFY(LoadAndWait([this] { FPanel->LoadModuleAndEntryByVerse0(1, 0, false, 0, 0, -1, true); }));
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    QVERIFY(tabs->isTabVisible(1));

    // Only MHCC has something at Genesis 1:1: the next such tab is MHCC, and from there there is no other.
    QVERIFY(LoadAndWait([this] { FPanel->NextTab(false); }));
    QCOMPARE(FPanel->CurrentCommentary(), FLibrary->MHCC);
    // Called without a wait: no other tab has an entry here, so no page is loaded.
    FPanel->NextTab(true);
    QCOMPARE(FPanel->CurrentCommentary(), FLibrary->MHCC);

    // After the list changed the tabs keep their visibility and the last module shown is selected again.
    QVERIFY(LoadAndWait([this] { FPanel->RzTabControl1->SetTabIndex(1); }));
    QVERIFY(LoadAndWait([this] { FPanel->ReInitTabs(CommentaryModules); }));
    QCOMPARE(FPanel->CurrentCommentary(), FUserCommentary.get());
    // ShowTab is still false for this module. The tab stays visible because rebuilding carries
    // over the visibility the tabs had, not the flags.
    QVERIFY(tabs->isTabVisible(1));
    QCOMPARE(FPanel->Entry(), 0);
    QVERIFY(FPanel->BackList().empty());
    // Puts the flag and the tabs back for the tests that follow.
    FUserCommentary->ShowTab = true;
    FPanel->ShowAllTabs();
    QVERIFY(tabs->isTabVisible(1));
}

void TCommentViewTest::BackRestoresEntryAndScrollBookmark()
{
    // The longest entry of Genesis, so that the page scrolls.
    int longest = 0;
    // Verse(2, 1, 1) - 1 is the index of Exodus 1:1, so the loop ends with the last verse of
    // Genesis. Entry 0 exists and serves as the first candidate; on equal lengths the earlier
    // entry wins.
    for (int i = 0; i < Verse(2, 1, 1) - 1; ++i) {
        if (FLibrary->MHCC->DoesEntryExist(i) &&
            FLibrary->MHCC->GetEntryText(i).size() > FLibrary->MHCC->GetEntryText(longest).size())
            longest = i;
    }
    TFrameResourceView *view = FPanel->FrameResourceView1;
    QVERIFY(LoadAndWait([this, longest] { FPanel->LoadEntryTextByVerse0(longest, false); }));
    QSignalSpy state(view, &TFrameResourceView::PageStateChanged);
    view->SetPosition(200, false);
    // The view reaches the position some time after the call. A bookmark taken too early would
    // describe another place.
    QVERIFY(WaitUntil([view] { return view->Position() == 200; }));
    const QString bookmark = FPanel->ScrollBookmark();
    QVERIFY(!bookmark.isEmpty());

    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByVerse0(0, false); }));
    // Loading another entry stores the one being left, together with the bookmark of its position
    // at that moment.
    QCOMPARE(FPanel->BackList().front().Entry, uint16_t(longest));
    QCOMPARE(FPanel->BackList().front().ScrollBookmark, bookmark);
    QVERIFY(FPanel->ActionBack->isEnabled());
    // The caption takes a verse number, so the entry index is raised by one.
    QCOMPARE(FPanel->BackMenuCaptions().value(0),
             QStringLiteral("MHCC - ") + FLibrary->KJV->ReadableVerseRef(longest + 1, true, true));

    QVERIFY(LoadAndWait([this, &bookmark] {
        FPanel->ActionBack->trigger();
        // The bookmark is handed to the view, which places it once the page is laid out.
        QCOMPARE(FPanel->ScrollBookmark(), bookmark);
    }));
    QCOMPARE(FPanel->Entry(), longest);
    // The page lands where it was left.
    QVERIFY(WaitUntil([view] { return qAbs(view->Position() - 200) <= 1; }));
    // The steps in order: entry 0, the longest entry, entry 0 again gives a back list of the
    // longest and then 0. Going back takes the longest off, leaves the older 0 and moves the
    // current 0 to the forward list.
    QCOMPARE(FPanel->BackList().size(), size_t(1));
    QCOMPARE(FPanel->BackList().front().Entry, uint16_t(0));
    QCOMPARE(FPanel->ForwardList().front().Entry, uint16_t(0));
    QVERIFY(FPanel->ActionForward->isEnabled());
}

// --- guards

void TCommentViewTest::EntryAndModuleNumbersOutsideTheListsDoNothing()
{
    // Title numbers run from 0, so the count itself is the first number outside the list.
    const int titles = int(FLibrary->MHCC->EntryTitles().size());
    // Each case sits just past a limit. With two tabs, module 2 is one too many. An index may
    // reach BibleVerseCount - 1, whereas a range counts from 1, so its first bad end is
    // BibleVerseCount + 1. Name is the message shown on failure.
    const struct
    {
        const char *Name;
        std::function<void()> Call;
    } cases[] = {
        {"entry number -1", [this] { FPanel->LoadEntryTextByNum(-1, true); }},
        {"entry number past the titles", [this, titles] { FPanel->LoadEntryTextByNum(titles, true); }},
        {"module -1", [this] { FPanel->LoadModuleAndEntryByVerse0(-1, 5, true, 0, 0, -1, true); }},
        {"module past the tabs", [this] { FPanel->LoadModuleAndEntryByVerse0(2, 5, true, 0, 0, -1, true); }},
        {"verse index past the Bible",
         [this] { FPanel->LoadModuleAndEntryByVerse0(0, BibleVerseCount, false, 0, 0, -1, true); }},
        {"reversed range", [this] { FPanel->LoadEntryTextByVerseRange(20, 10, true); }},
        {"range past the Bible", [this] { FPanel->LoadEntryTextByVerseRange(1, BibleVerseCount + 1, true); }},
    };
    // The calls run one after another without a reset, so each has to leave the state untouched
    // for the next.
    for (const auto &c : cases) {
        c.Call();
        QVERIFY2(FPanel->Entry() == 0 && FPanel->EntryThrough() == 0, c.Name);
        QVERIFY2(FPanel->CurrentCommentary() == FLibrary->MHCC, c.Name);
        QVERIFY2(FPanel->BackList().empty(), c.Name);
    }
    // A refused call must not even report to the main window; the log has been empty since init.
    QVERIFY(FMain->Log.Calls().empty());

    // A legacy entry-number link inside the titles loads that entry.
    QVERIFY(LoadAndWait([this] { FPanel->LoadEntryTextByNum(1, true); }));
    // Entry numbers count titles, not verses: number 1 is the second title, which belongs to the
    // first entry after Genesis 1:1.
    QCOMPARE(FPanel->Entry(), EntryIndexAfter(0));
    // The selector's index is the entry number, while Entry() is the verse index; the two differ
    // as soon as a verse without a comment has been passed.
    QCOMPARE(FPanel->vComboEdit->ItemIndex(), 1);
}

void TCommentViewTest::ForwardFromAClearedPanelAddsNoEmptyBackItem()
{
    const int second = EntryIndexAfter(0);
    QVERIFY(LoadAndWait([this, second] { FPanel->LoadEntryTextByVerse0(second, false); }));
    QVERIFY(LoadAndWait([this] { FPanel->GoBack(0); }));
    // Going back from the second entry put it on the forward list, which gives GoForward something
    // to return to.
    QCOMPARE(FPanel->ForwardList().size(), size_t(1));
    FPanel->ClearViewer();
    // -1 means that nothing is shown.
    QCOMPARE(FPanel->Entry(), -1);
    QVERIFY(LoadAndWait([this] { FPanel->GoForward(0); }));
    QCOMPARE(FPanel->Entry(), second);
    // Moving forward normally stores the entry being left. The panel was cleared and had none, so
    // the back list stays empty.
    QVERIFY(FPanel->BackList().empty());
    QVERIFY(FPanel->ForwardList().empty());

    // Reload after a clear shows an empty page and no entry.
    FPanel->ClearViewer();
    FPanel->Reload();
    QCOMPARE(FPanel->Entry(), -1);
    QCOMPARE(FPanel->ActionVerseGuide->text(), QStringLiteral("Verse Guide for ..."));
}

void TCommentViewTest::UnrecognizedTypedReferenceAndDropsWithoutReference()
{
    // Created before the first input, so that the messages are recorded here instead of waiting
    // for someone to close them.
    TDialogAnswers answers;
    FPanel->vComboEdit->setFocus();
    // Three ways to be unreadable: a book that does not exist, a bracket left open before a
    // plausible reference, and text in other scripts.
    for (const QString &typed : {QStringLiteral("no such book 9:9"), QStringLiteral("[Gen 1"),
                                 QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA \u2014 \u4E00")}) {
        FPanel->vComboEdit->setText(typed);
        QTest::keyClick(FPanel->vComboEdit, Qt::Key_Return);
    }
    QCOMPARE(answers.Texts(), QStringList(3, QStringLiteral("Unrecognized reference.")));
    // Blank text is ignored.
    FPanel->vComboEdit->setText(QStringLiteral("   "));
    QTest::keyClick(FPanel->vComboEdit, Qt::Key_Return);
    // Still the three messages from the loop, so the blank input raised none.
    QCOMPARE(answers.MessageBoxes.size(), size_t(3));
    QCOMPARE(FPanel->Entry(), 0);

    QMimeData mime;
    mime.setText(QStringLiteral("nothing to see here"));
    // Called without a wait because no load may follow; the unchanged entry and history show that
    // the drop had no effect.
    DropOnSelector(mime);
    QCOMPARE(FPanel->Entry(), 0);
    QVERIFY(FPanel->BackList().empty());
}

void TCommentViewTest::DroppedReferenceShowsItsFirstVerse()
{
    QMimeData mime;
    // The text holds two references, and the first of them, John 3:16, decides what is shown.
    mime.setText(QStringLiteral("Compare John 3:16 and Romans 5:8."));
    // Captured by reference, because the callback given to LoadAndWait cannot return a value.
    Qt::DropAction performed = Qt::IgnoreAction;
    QVERIFY(LoadAndWait([this, &mime, &performed] { performed = DropOnSelector(mime); }));
    QCOMPARE(FPanel->Entry(), Verse(43, 3, 16) - 1);
    // A move is performed as a copy: the text stays where it came from.
    QCOMPARE(performed, Qt::CopyAction);
    QCOMPARE(FPanel->vComboEdit->text(), QStringLiteral("John 3:16"));
}

void TCommentViewTest::CloneHasNoHistoryAndCannotBeUncloned()
{
    auto *clone = new TFrameCommentView(FWindow.get());
    clone->SetIsClonedFrame(true);
    clone->Initialize(CommentaryModules);
    QVERIFY(clone->IsClonedFrame());
    // isVisibleTo asks whether the tabs would show if the clone did. The clone itself was never
    // shown, so isVisible would be false whatever the state of the tabs.
    QVERIFY(!clone->RzTabControl1->isVisibleTo(clone));
    QVERIFY(!clone->ActionClone->isVisible());
    // Turning a clone back must throw and leave the flag set, as the next line confirms.
    QVERIFY_THROWS_EXCEPTION(Exception, clone->SetIsClonedFrame(false));
    QVERIFY(clone->IsClonedFrame());
    // A panel enters the global list once when it is created and leaves it on destruction. The
    // second count uses the deleted pointer merely as an address to look for.
    QCOMPARE(std::count(AllCommentViews.begin(), AllCommentViews.end(), clone), 1);
    QVERIFY(!clone->ActionBack->isEnabled());
    QVERIFY(!clone->ActionForward->isEnabled());
    delete clone;
    QCOMPARE(std::count(AllCommentViews.begin(), AllCommentViews.end(), clone), 0);
}

// Written out instead of using Qt's test macro, because the environment and the URL scheme have to
// be set up before the application object exists.
int main(int argc, char **argv)
{
    // Only a default: a platform chosen by the caller is kept. Qt reads the variable when
    // QApplication is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine requires custom URL schemes to be registered before the application object is
    // created.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    // Declared after app and so destroyed before it, which matters because the fixture can still
    // hold widgets if the tests end early.
    TCommentViewTest test;
    return RunQtTest(&test, argc, argv);
}
#include "CommentViewTest.moc"
