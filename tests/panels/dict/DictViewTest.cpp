// The book panel and the passage selector in a real browser (offscreen) over the default library: best matches for
// dropped and typed text, links, history, forced reloads, the lexicon search line, vanished entries, tabs and clones;
// the selector's live updates, Enter, leaving and its menu. One program, one browser; every wait is for an event.
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "uikit/lxMenuGrid.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "platform/Exception.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXUrlScheme.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/web/ViewWaits.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <climits>
#include <functional>
#include <memory>

namespace {

// Gives the position of the first title that equals the text exactly, case included, or -1 when
// the list has none. The cast is there because Qt counts list positions in a wider type than the
// int entry numbers the panel takes.
int TitleIndex(const TLXDictionaryModule *book, const QString &title)
{
    return static_cast<int>(book->EntryTitles().indexOf(title));
}

} // namespace

// Qt Test runs the test slots in the order they are declared here, with init() before each. They
// share one window, one panel, one selector and the global BookModules, so a test starts from
// whatever the one before it left: it must first bring the panel to a known entry, and must put
// back any module list, flag or hook it changes.
class TDictViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void NaveAnswersAaronsDroppedAndTypedBeforeTheTabChange();
    void TopicLinkReachesTheMainWindowAndBackReturns();
    void SameEntryReloadsOnlyWhenForced();
    void LexiconEntryHasItsSearchLine();
    void VanishedEntrySaysSoAndTitlesAreEscaped();
    void EntryNumbersOutsideTheTitlesClearThePanel();
    void HistoryMenuMovesKeepEveryItem();
    void PreviousAndNextEntryWrap();
    void FavouriteTabsWithNoneMarkedShowTheFirst();
    void CloneRefusesToUnclone();
    void StyleChangesInARowReloadOnce();

    void SelectorReportsLiveEditsAndEnter();
    void SelectorRestoresTheCaptionWhenLeft();
    void SelectorMenuOffersPassagesBooksAndPresets();

private:
    // Runs the action and waits until the view shows a loaded page whose source holds Text.
    bool ShowsAfter(const std::function<void()> &action, const QString &text);
    // The same for the page of an entry (its title block) or any entry of a module.
    bool ShowsEntry(const std::function<void()> &action, const TLXDictionaryModule *module, int entry);
    bool ShowsModule(const std::function<void()> &action, const TLXDictionaryModule *module);
    QString PageTitle();
    QString PageText();

    // The panel and the helper use the modules of this library, so it is made before them and
    // released after them.
    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<TPanelsTestMain> FMain;
    // Also held by the global BibleInfoHelperIntf; this typed pointer lets the selector tests set
    // the active verse and the preset ranges.
    std::shared_ptr<TFakeBibleInfoHelper> FHelper;
    std::unique_ptr<QWidget> FWindow;
    // This and the two pointers below are owned by FWindow as its child widgets and are gone once
    // the window is reset.
    TFrameDictView *FPanel = nullptr;
    TlxPassageSelector *FSelector = nullptr;
    QLineEdit *FOther = nullptr;
};

// Builds the shared window once. A failed check returns from here at once, and Qt Test then skips
// the test slots, so none of them runs on a half-built window.
void TDictViewTest::initTestCase()
{
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    // The display properties the settings would give the book panel.
    BookViewProperties.Colors = DefaultColors;
    BookViewProperties.Font.FontName = QStringLiteral("DejaVu Sans");
    BookViewProperties.Font.Size = 12;
    // The library comes first because the helper takes a reference to its KJV and the panel is
    // initialized with BookModules further down.
    FLibrary = std::make_unique<TPanelsLibrary>();
    QVERIFY2(FLibrary->Complete(), qPrintable(TPanelsLibrary::ModulesFolder()));
    FMain = std::make_unique<TPanelsTestMain>();
    FHelper = std::make_shared<TFakeBibleInfoHelper>(*FLibrary->KJV);
    BibleInfoHelperIntf = FHelper;
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(900, 700);
    auto *layout = new QVBoxLayout(FWindow.get());
    auto *row = new QHBoxLayout;
    FSelector = new TlxPassageSelector(FWindow.get());
    FOther = new QLineEdit(FWindow.get());
    row->addWidget(FSelector);
    row->addWidget(FOther);
    layout->addLayout(row);
    FPanel = new TFrameDictView(FWindow.get());
    // The name matters: a clicked link is logged with the name of the panel it came from, and the
    // topic link test compares that with "DictPanel".
    FPanel->setObjectName(QStringLiteral("DictPanel"));
    layout->addWidget(FPanel, 1);
    FPanel->Initialize(BookModules);
    // Links clicked in the panel go through the main window, which can move the panel on only if
    // it knows it.
    FMain->DictPanel = FPanel;
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    // Qt gives keyboard focus only within an active window, and the tests below rely on setFocus()
    // and on leaving a field. Without the wait, those focus changes could come late or not at all.
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
}

// Takes things down from user to used: the window with its panel, then the browsers, then the
// helper that refers to the KJV, and last the library.
void TDictViewTest::cleanupTestCase()
{
    FWindow.reset();
    TFrameResourceView::KillBrowsersForever();
    // Both references to the helper are dropped while the library still exists, since the helper
    // was built on its KJV.
    BibleInfoHelperIntf.reset();
    FHelper.reset();
    FMain.reset();
    FLibrary.reset();
}

// Empties the records before each test, so that counts such as the single LoadResourceLink in the
// topic link test cover that test alone.
void TDictViewTest::init()
{
    FMain->Log.Clear();
    FMain->LinkErrors.clear();
}

// Runs the action first and then polls the view. If the view already shows the text and the action
// starts no load, the answer is true at once, so a caller that wants to prove a move must start
// from another page.
bool TDictViewTest::ShowsAfter(const std::function<void()> &action, const QString &text)
{
    TFrameResourceView *view = FPanel->FrameResourceView1;
    action();
    return WaitUntil([view, &text] {
        // The text check is what tells the new page from the old one: until a new load starts, the
        // old page is loaded, idle and uncovered too. Capturing the text by reference works
        // because the wait ends before this function returns.
        return view->IsLoaded() && !view->IsLoading() && !view->IsCovered() && view->DocumentSource().contains(text);
    });
}

// Compares with the page source, so both titles are escaped as the page has them: "Apple <b>" is
// sought as "Apple &lt;b&gt;". The closing tag at the end keeps AARON from matching a longer title
// that begins with it. The entry must be a valid index into the titles.
bool TDictViewTest::ShowsEntry(const std::function<void()> &action, const TLXDictionaryModule *module, int entry)
{
    return ShowsAfter(action, QStringLiteral("<div id=\"Ilxpaneltitle\"><b>") + EscapeHTMLText(module->Title()) +
                                  QStringLiteral("<br>") + EscapeHTMLText(module->EntryTitles()[entry]) +
                                  QStringLiteral("</b>"));
}

// Stops after the line break between book and entry title, so any entry of the book will do. This
// serves moves where the panel itself chooses the entry, as with SetDictByClass.
bool TDictViewTest::ShowsModule(const std::function<void()> &action, const TLXDictionaryModule *module)
{
    return ShowsAfter(action, QStringLiteral("<div id=\"Ilxpaneltitle\"><b>") + EscapeHTMLText(module->Title()) +
                                  QStringLiteral("<br>"));
}

// Reads the text as rendered, not the source: entities are decoded and the line break comes back
// as "\n", hence expected values such as the book title, "\n" and "AARON". A page without a title
// block gives an empty string.
QString TDictViewTest::PageTitle()
{
    return RunScript(FPanel->FrameResourceView1,
                     QStringLiteral("(function(){var e=document.getElementById('Ilxpaneltitle');"
                                    "return e?e.innerText:'';})()"))
        .toString();
}

// Reads the whole rendered body, so a caller can show that a message is the only text on the page.
QString TDictViewTest::PageText()
{
    return RunScript(FPanel->FrameResourceView1, QStringLiteral("document.body.innerText")).toString();
}

// --- book panel

void TDictViewTest::NaveAnswersAaronsDroppedAndTypedBeforeTheTabChange()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    const int aaron = TitleIndex(nave, QStringLiteral("AARON"));
    QVERIFY(aaron >= 0);
    QVERIFY(ShowsEntry([this] { FPanel->SetDictByName(QStringLiteral("nave")); }, nave, 0));
    QCOMPARE(FPanel->CurrentDictionary(), nave);
    QCOMPARE(FPanel->Entry(), 0);
    // Ten entries away from AARON. The panel is moved there before a lookup because ShowsEntry
    // would pass at once if AARON were already on show.
    const int other = aaron + 10;
    QVERIFY(ShowsEntry([&] { FPanel->LoadEntryTextByNum(other, 0, 0, true); }, nave, other));

    // A text dropped on the selector (as a move) is copied and looked up.
    QMimeData mime;
    mime.setText(QStringLiteral("  aarons  "));
    TovVirtualComboEdit *selector = FPanel->vComboEdit;
    const QPoint at = selector->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(selector, &enter);
    QVERIFY(enter.isAccepted());
    // The drag offers both copy and move. Settling on copy matters because a drag source usually
    // deletes its text after a move.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The dropped text has blanks around it, a plural ending and lower case, so it equals no
    // title; only a best match search leads from it to AARON.
    QVERIFY(ShowsEntry([&] { QCoreApplication::sendEvent(selector, &drop); }, nave, aaron));
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(FPanel->Entry(), aaron);
    QCOMPARE(PageTitle(), nave->Title() + QStringLiteral("\nAARON"));
    // The selector gives up the dropped text and shows the title that was found.
    QCOMPARE(selector->text(), QStringLiteral("AARON"));
    QCOMPARE(FMain->Log.LastArgs(QStringLiteral("SetDockingCaption")).value(1), QStringLiteral("Nave: AARON"));
    // Another tab shows AARON's correspondence: Nave itself has it.
    const int naveTab = static_cast<int>(std::find(BookModules.begin(), BookModules.end(), nave) - BookModules.begin());
    // The position in BookModules serves as the tab number, since the tabs stand in the order of
    // that list.
    QCOMPARE(FPanel->RzTabControl1->TabColor(naveTab), TabColors.RzTabsCorrespondingColor);

    // A long text of another script is looked up by its first characters; nothing escapes the handler.
    QMimeData hebrew;
    // The last character lies outside the basic plane and takes two UTF-16 units, so the text is
    // 20002 units long and ends in a surrogate pair.
    hebrew.setText(QString(20000, QChar(0x05D0)) + QStringLiteral("\U0001F600"));
    QVERIFY(ShowsEntry([&] { FPanel->LoadEntryTextByNum(other, 0, 0, true); }, nave, other));
    QDragEnterEvent longEnter(at, Qt::CopyAction, &hebrew, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(selector, &longEnter);
    QVERIFY(longEnter.isAccepted());
    QDropEvent longDrop(QPointF(at), Qt::CopyAction, &hebrew, Qt::LeftButton, Qt::NoModifier);
    // No wait follows: the lookup must have set the entry by the time sendEvent returns. Which
    // entry it finds is left open; it must be a valid one and differ from the one shown before.
    QCoreApplication::sendEvent(selector, &longDrop);
    QVERIFY(FPanel->Entry() >= 0);
    QVERIFY(FPanel->Entry() != other);

    // Typed on the Greek lexicon's tab, then a click on the Nave tab: the best match of the typed text.
    QVERIFY(ShowsModule([&] { FPanel->SetDictByClass(FLibrary->StrGrk); }, FLibrary->StrGrk));
    QCOMPARE(FPanel->CurrentDictionary(), FLibrary->StrGrk);
    selector->setFocus();
    // Selecting everything makes the typed keys replace the Greek title instead of adding to it.
    selector->selectAll();
    QTest::keyClicks(selector, QStringLiteral("aarons"));
    // Closes any list the typing opened, leaving the typed text in the field; the next check makes
    // sure that closing does not put a title in its place.
    selector->CloseDropDown();
    QCOMPARE(selector->text(), QStringLiteral("aarons"));
    // A right press on a tab never selects it.
    const QRect naveRect = FPanel->RzTabControl1->tabRect(naveTab);
    QTest::mouseClick(FPanel->RzTabControl1, Qt::RightButton, {}, naveRect.center());
    QCOMPARE(FPanel->CurrentDictionary(), FLibrary->StrGrk);
    // The click must use the text in the selector, not the Greek entry on show: "aarons" leads to
    // AARON in Nave, though it was typed while the other book was open.
    QVERIFY(ShowsEntry([&] { QTest::mouseClick(FPanel->RzTabControl1, Qt::LeftButton, {}, naveRect.center()); }, nave,
                       aaron));
    QCOMPARE(FPanel->CurrentDictionary(), nave);
    QCOMPARE(FPanel->Entry(), aaron);
    QCOMPARE(selector->text(), QStringLiteral("AARON"));
    // Just a lower limit, so further notices of the same kind do not fail the test.
    QVERIFY(FMain->Log.Count(QStringLiteral("TabsChanged")) >= 2);
    // Coming back into the panel, the selector's first click selects its whole text; the next places the cursor.
    FOther->setFocus();
    // The focus was moved to the other field first; without that, this click would not count as
    // coming back into the panel. The point lies near the left edge, so the click by itself would
    // only place the cursor.
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(4, selector->height() / 2));
    QVERIFY(WaitUntil([selector] { return selector->selectedText() == selector->text(); }));
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(4, selector->height() / 2));
    QVERIFY(!selector->hasSelectedText());

    // Another typed title, in lower case, is found as well.
    QVERIFY(ShowsModule([&] { FPanel->SetDictByClass(FLibrary->StrGrk); }, FLibrary->StrGrk));
    selector->setFocus();
    selector->selectAll();
    // The expected entry is exact here: the typed text is the title at that number, differing in
    // nothing but case.
    QTest::keyClicks(selector, nave->EntryTitles()[other].toLower());
    selector->CloseDropDown();
    QVERIFY(ShowsEntry([&] { QTest::mouseClick(FPanel->RzTabControl1, Qt::LeftButton, {}, naveRect.center()); }, nave,
                       other));
    QCOMPARE(FPanel->Entry(), other);
}

void TDictViewTest::TopicLinkReachesTheMainWindowAndBackReturns()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    const int aaron = TitleIndex(nave, QStringLiteral("AARON"));
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(nave, aaron, 0, 0); }, nave, aaron));
    // Looks for the first book link that has a size on the page, because an element without one
    // cannot be hit by a click. It marks that link with an id for ClickElement and returns the
    // href as written in the page, which is compared with the logged link below.
    const QString href =
        RunScript(FPanel->FrameResourceView1,
                  QStringLiteral("(function(){var l=document.querySelectorAll('a[href^=\"lectrix://book\"]');"
                                 "for(var i=0;i<l.length;++i){var r=l[i].getBoundingClientRect();"
                                 "if(r.width>0&&r.height>0){l[i].id='topiclink';return l[i].getAttribute('href');}}"
                                 "return '';})()"))
            .toString();
    QVERIFY2(!href.isEmpty(), "AARON links no topic");
    const qsizetype before = FPanel->BackList().size();
    ClickElement(FPanel->FrameResourceView1, QStringLiteral("#topiclink"), {}, TClickMouse::Unrecorded);
    // Only this click can make the count one, since init() emptied the log.
    QVERIFY(WaitUntil([this] { return FMain->Log.Count(QStringLiteral("LoadResourceLink")) == 1; }));
    const QStringList args = FMain->Log.LastArgs(QStringLiteral("LoadResourceLink"));
    QCOMPARE(args.value(0), href);
    QCOMPARE(args.value(args.size() - 1), QStringLiteral("DictPanel"));
    QVERIFY(FMain->LinkErrors.isEmpty());
    // The link may lead into any book, so the test takes the entry the panel has now and only asks
    // that it differs from AARON. The page is then checked against the current book for the same
    // reason.
    const int topic = FPanel->Entry();
    QVERIFY(topic != aaron);
    // The empty action adds nothing: the click has already started the load, and this just waits
    // for it to finish.
    QVERIFY(ShowsEntry([] {}, FPanel->CurrentDictionary(), topic));
    // Following the link adds one item, the entry that was left, at the front of the back list.
    // With a new step the forward list is empty, so its action is disabled.
    QCOMPARE(FPanel->BackList().size(), size_t(before + 1));
    QCOMPARE(FPanel->BackList().front().Entry, aaron);
    QVERIFY(FPanel->ActionBack->isEnabled());
    QVERIFY(!FPanel->ActionForward->isEnabled());

    QVERIFY(ShowsEntry([this] { FPanel->ActionBack->trigger(); }, nave, aaron));
    QCOMPARE(FPanel->Entry(), aaron);
    // Going back moves the entry just left onto the forward list, which held nothing before.
    QCOMPARE(FPanel->ForwardList().size(), size_t(1));
    QCOMPARE(FPanel->ForwardList().front().Entry, topic);
    QVERIFY(FPanel->ActionForward->isEnabled());
}

void TDictViewTest::SameEntryReloadsOnlyWhenForced()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    const int aaron = TitleIndex(nave, QStringLiteral("AARON"));
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(nave, aaron, 0, 0); }, nave, aaron));
    TFrameResourceView *view = FPanel->FrameResourceView1;
    const size_t history = FPanel->BackList().size();
    // The view is asked straight after the call, without running events. That proves something
    // because a load shows in IsLoading() at once, as the forced case below confirms.
    FPanel->LoadEntryTextByNum(aaron, 0, 0, true);
    QVERIFY(!view->IsLoading());
    FPanel->SetDictAndEntry(nave, aaron, 0, 0);
    QVERIFY(!view->IsLoading());
    QCOMPARE(FPanel->BackList().size(), history);
    // The second argument carries the mark that forces a reload; with 0 in that place the same
    // call did nothing above.
    FPanel->LoadEntryTextByNum(aaron, TFrameDictView::ForceReloadVerse, 0, true);
    QVERIFY(view->IsLoading());
    // The source looks the same before and after, so there is no new text to wait for. Waiting for
    // the load to end also leaves an idle view to the next test.
    QVERIFY(WaitUntil([view] { return view->IsLoaded() && !view->IsLoading() && !view->IsCovered(); }));
    QCOMPARE(FPanel->Entry(), aaron);
    // A forced reload is a new step: the entry it leaves goes into the history.
    QCOMPARE(FPanel->BackList().size(), history + 1);
    QCOMPARE(FPanel->BackList().front().Entry, aaron);
}

void TDictViewTest::LexiconEntryHasItsSearchLine()
{
    // Entries count from 0 and the lexicon numbers from 1, so entry 3055 is G3056. In the same way
    // entry 0 of the Hebrew lexicon gives H1 below.
    QVERIFY(ShowsEntry([this] { FPanel->SetDictAndEntry(FLibrary->StrGrk, 3055, 0, 0); }, FLibrary->StrGrk, 3055));
    const QString line = RunScript(FPanel->FrameResourceView1,
                                   QStringLiteral("document.querySelector('#Ilxpaneltitle .lxsmallerfont').innerHTML"))
                             .toString();
    QVERIFY2(line.contains(QStringLiteral("href=\"lectrix://search+KJVSL/G3056\">Search for G3056 in KJVSL</a>")),
             qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("href=\"lectrix://search+KJV/G3056\">KJV</a>")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("href=\"lectrix://esi[r=ge-re]/G3056\">load in ESI</a>")), qPrintable(line));
    // The Hebrew lexicon with "H"; a plain book has no line.
    QVERIFY(ShowsEntry([this] { FPanel->SetDictAndEntry(FLibrary->StrHeb, 0, 0, 0); }, FLibrary->StrHeb, 0));
    // The quote that closes the attribute is part of the sought text; without it, H10 or H1234
    // would match too.
    QVERIFY(RunScript(FPanel->FrameResourceView1,
                      QStringLiteral("document.querySelector('#Ilxpaneltitle .lxsmallerfont').innerHTML"))
                .toString()
                .contains(QStringLiteral("lectrix://search+KJVSL/H1\"")));
    // Counts matches instead of reading the line: with no such element, querySelector gives null
    // and reading innerHTML from it would throw in the page.
    QVERIFY(ShowsEntry([this] { FPanel->SetDictAndEntry(FLibrary->Nave, 0, 0, 0); }, FLibrary->Nave, 0));
    QCOMPARE(RunScript(FPanel->FrameResourceView1,
                       QStringLiteral("document.querySelectorAll('#Ilxpaneltitle .lxsmallerfont').length"))
                 .toInt(),
             0);
}

void TDictViewTest::VanishedEntrySaysSoAndTitlesAreEscaped()
{
    // Declared before the book, so it is destroyed after it: the book is closed before the folder
    // holding its file goes.
    TTestFolder folder;
    TLibraryFixture fixture;
    // Holds the characters HTML must escape, to show that the hint and the title block treat them
    // as text and not as markup.
    fixture.Title = QStringLiteral("Notes <&> \"mine\"");
    fixture.ShortTitle = QStringLiteral("NOTES");
    fixture.InternalID = QStringLiteral("USERMOD");
    fixture.Seed = LXModuleHashStartUserModule;
    fixture.Entries = {FixtureEntry(QStringLiteral("Apple <b>"), {QStringLiteral("Red fruit.")}),
                       FixtureEntryWithoutText(QStringLiteral("Pear"))};
    auto notes = std::make_unique<TLXDictionaryModule>(
        WriteLibraryFixture(folder, fixture, QStringLiteral("Notes.lx5book")), true);
    QVERIFY(!notes->IsReadOnly());
    // The list holds a plain pointer to a book owned by this function, so the entry has to be
    // taken out again before the function ends.
    BookModules.push_back(notes.get());
    FPanel->ReInitTabs(BookModules);
    const int tab = static_cast<int>(BookModules.size()) - 1;
    const QString hint = FPanel->RzTabControl1->tabToolTip(tab);
    QVERIFY2(hint.contains(QStringLiteral("Notes &lt;&amp;&gt; &quot;mine&quot;<br>(user editable)")),
             qPrintable(hint));

    // The numbers are looked up by title, so the test does not depend on the order in which the
    // book keeps its entries.
    const int apple = TitleIndex(notes.get(), QStringLiteral("Apple <b>"));
    const int pear = TitleIndex(notes.get(), QStringLiteral("Pear"));
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(notes.get(), pear, 0, 0); }, notes.get(), pear));
    // An editable book has a link in its title block that carries the entry number, even for Pear,
    // which has no text.
    QVERIFY(RunScript(FPanel->FrameResourceView1,
                      QStringLiteral("document.querySelector('#Ilxpaneltitle a').getAttribute('href')"))
                .toString() == QStringLiteral("editd:%1").arg(pear));
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(notes.get(), apple, 0, 0); }, notes.get(), apple));
    QCOMPARE(PageTitle(), QStringLiteral("Notes <&> \"mine\"\nApple <b>"));

    // After the rename the old number may still be valid, but the panel finds its entry again by
    // title. "Apple <b>" is no longer there, so the reload shows the message with the old title
    // and the entry becomes -1.
    notes->RenameEntry(apple, QStringLiteral("Quince"), FLibrary->KJV);
    QVERIFY(ShowsAfter([this] { FPanel->Reload(); }, QStringLiteral("no longer exists")));
    QCOMPARE(PageText().trimmed(), QStringLiteral("Entry Apple <b> no longer exists."));
    QCOMPARE(FPanel->Entry(), -1);

    // The tabs are rebuilt without the book and running builds are waited for while it still
    // exists; it is destroyed when the function returns.
    BookModules.pop_back();
    FPanel->ReInitTabs(BookModules);
    TFrameResourceView::WaitForBuilds();
}

void TDictViewTest::EntryNumbersOutsideTheTitlesClearThePanel()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(nave, 1, 0, 0); }, nave, 1));
    // Covers both sides of the valid range 0 to EntryCount() - 1: the nearest wrong numbers, -1
    // and EntryCount(), and the extremes of int, where careless arithmetic would overflow.
    for (const int entry : {-1, INT_MIN, nave->EntryCount(), INT_MAX}) {
        FPanel->LoadEntryTextByNum(entry, 0, 0, true);
        QCOMPARE(FPanel->Entry(), -1);
        QVERIFY(FPanel->CurrentEntryByTitle.isEmpty());
        QCOMPARE(FPanel->DockingCaption(), QStringLiteral("Nave: [Entry not loaded]"));
        // Going back to entry 1 shows that the panel still works after being cleared, and gives
        // the next number something to clear.
        QVERIFY(ShowsEntry([&] { FPanel->LoadEntryTextByNum(1, 0, 0, true); }, nave, 1));
    }
}

void TDictViewTest::HistoryMenuMovesKeepEveryItem()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    TLXDictionaryModule *greek = FLibrary->StrGrk;
    // Together with ClearViewer() this drops the steps of earlier tests, so that the positions in
    // the lists below can be counted exactly.
    FPanel->ReInitTabs(BookModules);
    FPanel->ClearViewer();
    QVERIFY(FPanel->BackList().empty());
    // Steps: Nave 1, 2, 3, Greek 10, Greek 11 (shown).
    FPanel->SetDictAndEntry(nave, 1, 0, 0);
    // These steps need no wait: the history is kept by the calls themselves, whether or not a page
    // finished loading. The last step alone is waited for.
    FPanel->SetDictAndEntry(nave, 2, 0, 0);
    FPanel->SetDictAndEntry(nave, 3, 0, 0);
    FPanel->SetDictAndEntry(greek, 10, 0, 0);
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(greek, 11, 0, 0); }, greek, 11));
    // The newest item stands first: Greek 10, Nave 3, Nave 2, Nave 1. Greek 11 is on show and
    // therefore in neither list.
    const QStringList back = FPanel->BackMenuCaptions();
    QCOMPARE(back.value(0), QStringLiteral("StrGrk - ") + greek->EntryTitles()[10]);
    QCOMPARE(back.value(1), QStringLiteral("Nave - ") + nave->EntryTitles()[3]);
    // The third item of the back menu: shows it; the forward list starts with the second, the first, then the entry
    // shown before; the back list starts with what was fourth.
    QVERIFY(ShowsEntry([this] { FPanel->GoBack(2); }, nave, 2));
    QCOMPARE(FPanel->CurrentDictionary(), nave);
    QCOMPARE(FPanel->Entry(), 2);
    QCOMPARE(FPanel->ForwardMenuCaptions(), QStringList({QStringLiteral("Nave - ") + nave->EntryTitles()[3],
                                                         QStringLiteral("StrGrk - ") + greek->EntryTitles()[10],
                                                         QStringLiteral("StrGrk - ") + greek->EntryTitles()[11]}));
    // Index 2 named the third item, Nave 2. It is now on show, the two newer ones went to the
    // forward list, and Nave 1 alone is left.
    QCOMPARE(FPanel->BackList().front().Entry, 1);
    QCOMPARE(FPanel->BackList().size(), size_t(1));
    // Forward two steps: back at Greek 10 with nothing lost.
    QVERIFY(ShowsEntry([this] { FPanel->GoForward(1); }, greek, 10));
    QCOMPARE(FPanel->Entry(), 10);
    // Index 1 named the second forward item. Nave 2, which was on show, went onto the back list
    // first and the skipped Nave 3 after it, so Nave 3 stands in front.
    QCOMPARE(FPanel->BackMenuCaptions(), QStringList({QStringLiteral("Nave - ") + nave->EntryTitles()[3],
                                                      QStringLiteral("Nave - ") + nave->EntryTitles()[2],
                                                      QStringLiteral("Nave - ") + nave->EntryTitles()[1]}));
    QCOMPARE(FPanel->ForwardMenuCaptions(), QStringList({QStringLiteral("StrGrk - ") + greek->EntryTitles()[11]}));
    // A new step empties the forward list; 101 new steps keep the newest 100 and the menus show 20.
    for (int entry = 20; entry <= 120; ++entry)
        FPanel->SetDictAndEntry(nave, entry, 0, 0);
    QVERIFY(FPanel->ForwardList().empty());
    // The step to 20 adds Greek 10, the step to 21 adds 20, and so on until the step to 120 adds
    // 119. The newest hundred are thus 119 down to 20; Greek 10 and the three older Nave items
    // have dropped off the end.
    QCOMPARE(FPanel->BackList().size(), size_t(TFrameDictView::MaxHistoryItems));
    QCOMPARE(FPanel->BackList().front().Entry, 119);
    QCOMPARE(FPanel->BackList().back().Entry, 20);
    QCOMPARE(FPanel->BackMenuCaptions().size(), qsizetype(TFrameDictView::MaxHistoryMenuItems));
    // The loop did not wait for its pages, so builds it started may still be running; the next
    // test should not meet them.
    TFrameResourceView::WaitForBuilds();
}

void TDictViewTest::PreviousAndNextEntryWrap()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(nave, 0, 0, 0); }, nave, 0));
    const int last = nave->EntryCount() - 1;
    QVERIFY(ShowsEntry([this] { FPanel->PreviousEntry(); }, nave, last));
    QCOMPARE(FPanel->Entry(), last);
    // The selector's current row follows the entry, also when the move did not come from the
    // selector.
    QCOMPARE(FPanel->vComboEdit->ItemIndex(), last);
    QVERIFY(ShowsEntry([this] { FPanel->NextEntry(); }, nave, 0));
    QCOMPARE(FPanel->Entry(), 0);
    // The right spin button is "next".
    QTest::mouseClick(FPanel->findChild<QWidget *>(QStringLiteral("SpinNext")), Qt::LeftButton);
    QCOMPARE(FPanel->Entry(), 1);
    TFrameResourceView::WaitForBuilds();
}

void TDictViewTest::FavouriteTabsWithNoneMarkedShowTheFirst()
{
    // ShowTab belongs to the shared modules, so the marks are kept here and put back in the last
    // loop.
    std::vector<bool> saved;
    for (TLXDictionaryModule *module : BookModules) {
        saved.push_back(module->ShowTab);
        module->ShowTab = false;
    }
    // With no book marked, following the marks strictly would leave no tab at all. The first tab
    // is shown regardless, and the flag records that it was forced.
    FPanel->ShowFavoriteTabs();
    QVERIFY(FPanel->FForcedUnhiddenTab);
    QVERIFY(FPanel->RzTabControl1->isTabVisible(0));
    for (int i = 1; i < FPanel->RzTabControl1->count(); ++i)
        QVERIFY(!FPanel->RzTabControl1->isTabVisible(i));
    FPanel->ShowAllTabs();
    QVERIFY(!FPanel->FForcedUnhiddenTab);
    // ShowAllTabs() ran while every mark was off, so each tab must be visible whatever its saved
    // mark is.
    for (size_t i = 0; i < BookModules.size(); ++i) {
        BookModules[i]->ShowTab = saved[i];
        QVERIFY(FPanel->RzTabControl1->isTabVisible(static_cast<int>(i)));
    }
}

void TDictViewTest::CloneRefusesToUnclone()
{
    // The clone has both a parent and a unique_ptr. That works because a widget destroyed first
    // takes itself out of its parent's children, so the window does not delete it again.
    auto clone = std::make_unique<TFrameDictView>(FWindow.get());
    clone->Initialize(BookModules);
    // A view enters this list when it is made and leaves it when it is destroyed, as the count
    // after the reset shows.
    QCOMPARE(AllDictViews.size(), size_t(2));
    clone->SetIsClonedFrame(true);
    QVERIFY(clone->IsClonedFrame());
    QVERIFY(clone->FrameResourceView1->IsInClonedFrame);
    // The clone is never shown, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the tab bar would appear if the clone did.
    QVERIFY(!clone->RzTabControl1->isVisibleTo(clone.get()));
    // Setting the state it already has is allowed; only the way back throws.
    clone->SetIsClonedFrame(true);
    bool refused = false;
    try {
        clone->SetIsClonedFrame(false);
    } catch (const Exception &e) {
        refused = e.Message() == QStringLiteral("Cannot un-clone a frame");
    }
    QVERIFY(refused);
    QVERIFY(clone->IsClonedFrame());
    QVERIFY(!clone->ActionBack->isEnabled());
    clone.reset();
    QCOMPARE(AllDictViews.size(), size_t(1));
}

void TDictViewTest::StyleChangesInARowReloadOnce()
{
    TLXDictionaryModule *nave = FLibrary->Nave;
    QVERIFY(ShowsEntry([&] { FPanel->SetDictAndEntry(nave, 2, 0, 0); }, nave, 2));
    // Removes the captions logged while the entry was loaded, so the count below starts with the
    // style changes.
    FMain->Log.Clear();
    QEvent first(QEvent::StyleChange);
    QEvent second(QEvent::StyleChange);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    // Both changes arrive before the event loop gets to run a queued reload.
    QCoreApplication::sendEvent(FPanel, &first);
    QCoreApplication::sendEvent(FPanel, &second);
    // Queued after the reload: when it runs, every reload the two changes queued has run.
    bool after = false;
    // Calls queued for one object run in the order they were posted, which is why this one works
    // as an end marker.
    QMetaObject::invokeMethod(
        FPanel, [&after] { after = true; }, Qt::QueuedConnection);
    QVERIFY(WaitUntil([&after] { return after; }));
    // One reload: the entry found again by its title (one caption) and the reload's own caption.
    QCOMPARE(FMain->Log.Count(QStringLiteral("SetDockingCaption")), 2);
    QCOMPARE(FPanel->Entry(), 2);
    QVERIFY(WaitUntil([this] { return !FPanel->FrameResourceView1->IsLoading(); }));
}

// --- passage selector

void TDictViewTest::SelectorReportsLiveEditsAndEnter()
{
    TLXBibleModule *kjv = FLibrary->KJV;
    QSignalSpy changed(FSelector, &TlxPassageSelector::PassageChanged);
    FSelector->Clear();
    FSelector->setFocus();
    QTest::keyClicks(FSelector, QStringLiteral("John 3"));
    // Each release after which the text parses reports; the text stays as typed.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(FSelector->text(), QStringLiteral("John 3"));
    QCOMPARE(FSelector->Passage().size(), size_t(1));
    QCOMPARE(FSelector->Passage()[0].First, kjv->GetVerseNum(43, 3, 1));
    // No chapter has 255 verses, so that number stands for the end of the chapter: "John 3"
    // becomes the range from its first to its last verse.
    QCOMPARE(FSelector->Passage()[0].Last, kjv->GetVerseNum(43, 3, 255));
    // Enter rewrites the text as the passage's caption.
    FSelector->selectAll();
    QTest::keyClicks(FSelector, QStringLiteral("jn 3:16"));
    QCOMPARE(FSelector->text(), QStringLiteral("jn 3:16"));
    // Typing has already reported changes; clearing after it leaves the one that Enter causes.
    changed.clear();
    QTest::keyClick(FSelector, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(FSelector->Passage()[0].First, kjv->GetVerseNum(43, 3, 16));
    QCOMPARE(FSelector->text(), FHelper->BIHGetVRLCaption(FSelector->Passage(), false, nullptr));
    QVERIFY(FSelector->text() != QStringLiteral("jn 3:16"));

    // Bad text with Enter: the helper's explanation, the passage kept, the text selected; nothing reported.
    QStringList messages;
    // Takes the place of the real message box, which would wait for a user. The hook refers to the
    // local list, so the previous one must be set again before this function returns.
    const TovMessageBoxHook previous = SetMessageBoxHook([&messages](const TovMessageBoxRequest &request) {
        messages.append(request.Text);
        return QMessageBox::Ok;
    });
    changed.clear();
    FSelector->selectAll();
    QTest::keyClicks(FSelector, QStringLiteral("[xyzzy "));
    // Keys outside Latin-1 cannot be typed by the test library: the rest goes in as pasted text.
    FSelector->insert(QStringLiteral("\u2013 \u0416"));
    QTest::keyClick(FSelector, Qt::Key_Return);
    // Exactly one message, made from the whole text including the pasted part.
    QCOMPARE(messages, QStringList({FHelper->BIHGetUserTextErrorMessage(QStringLiteral("[xyzzy \u2013 \u0416"))}));
    QCOMPARE(FSelector->selectedText(), FSelector->text());
    QCOMPARE(FSelector->Passage()[0].First, kjv->GetVerseNum(43, 3, 16));
    QCOMPARE(changed.count(), 0);

    // Enter on an empty text empties the passage and still reports.
    FSelector->clear();
    // clear() is the line edit's own and empties just the text, so the passage was still John 3:16
    // until this key. Key_Enter is the keypad key; Key_Return was used above.
    QTest::keyClick(FSelector, Qt::Key_Enter);
    QVERIFY(FSelector->Passage().empty());
    QCOMPARE(changed.count(), 1);
    // Still the one message from the bad text: an empty field is not an error.
    QVERIFY(messages.size() == 1);
    SetMessageBoxHook(previous);
}

void TDictViewTest::SelectorRestoresTheCaptionWhenLeft()
{
    TLXBibleModule *kjv = FLibrary->KJV;
    const TVerseRangeList passage{{kjv->GetVerseNum(1, 1, 1), kjv->GetVerseNum(1, 1, 3)}};
    QSignalSpy changed(FSelector, &TlxPassageSelector::PassageChanged);
    // Setting the passage from code changes the text without a report; the signal is for what the
    // user does.
    FSelector->SetPassage(passage);
    QCOMPARE(changed.count(), 0);
    const QString caption = FSelector->text();
    QVERIFY(!caption.isEmpty());
    FSelector->setFocus();
    FSelector->selectAll();
    QTest::keyClicks(FSelector, QStringLiteral("qqq"));
    QCOMPARE(changed.count(), 0);
    // Moving the focus is what triggers the restoring: the typed text made no passage, so the
    // caption of the one still held comes back.
    FOther->setFocus();
    QCOMPARE(FSelector->text(), caption);
    // With no passage the typed text stays.
    FSelector->Clear();
    FSelector->setFocus();
    QTest::keyClicks(FSelector, QStringLiteral("qqq"));
    FOther->setFocus();
    QCOMPARE(FSelector->text(), QStringLiteral("qqq"));
    FSelector->Clear();
}

void TDictViewTest::SelectorMenuOffersPassagesBooksAndPresets()
{
    TLXBibleModule *kjv = FLibrary->KJV;
    FHelper->ActiveVerse = kjv->GetVerseNum(43, 3, 16);
    // 53 characters long, so that the menu has to shorten it: it keeps the first 40 and adds an
    // ellipsis.
    const QString longRefs = QStringLiteral("Gen 1:1; Gen 1:3; Gen 1:5; Gen 1:7; Gen 1:9; Gen 1:11");
    // One of each form: a name in brackets before the passage, a long passage, a separator, a
    // passage without a name, and a named text that is no passage.
    FHelper->PresetRanges = {QStringLiteral("[Gospel & Law] Matt 1:1-2"), QStringLiteral("[Long] ") + longRefs,
                             QStringLiteral("-"), QStringLiteral("John 3:16"), QStringLiteral("[Empty] nothing here")};
    QMenu *menu = FSelector->BuildMenu();
    QStringList captions;
    // Separators are written as "-" so that list positions equal action positions: 0 to 2 for the
    // Bible panel, 4 to 6 for the Bible and its testaments, 8 for the book grid, 10 to 14 for the
    // presets.
    for (QAction *action : menu->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    const QString verse = FHelper->BIHGetVRLCaption({{FHelper->ActiveVerse, FHelper->ActiveVerse}}, true, nullptr);
    QCOMPARE(captions.value(0), QStringLiteral("Bible Panel Verse (%1)").arg(verse));
    QVERIFY(captions.value(1).startsWith(QStringLiteral("Bible Panel Chapter (")));
    QVERIFY(captions.value(2).startsWith(QStringLiteral("Bible Panel Book (")));
    QCOMPARE(captions.mid(3, 5),
             QStringList({QStringLiteral("-"), QStringLiteral("Entire Bible"), QStringLiteral("Old Testament"),
                          QStringLiteral("New Testament"), QStringLiteral("-")}));
    QCOMPARE(captions.value(8), QStringLiteral("Book"));
    QCOMPARE(captions.value(9), QStringLiteral("-"));
    // The ampersand is doubled because a single one in an action's text marks a shortcut letter
    // and would not be shown.
    QCOMPARE(captions.value(10), QStringLiteral("Gospel && Law (Matt 1:1-2)"));
    QCOMPARE(captions.value(11), QStringLiteral("Long (") + longRefs.left(40) + QChar(0x2026) + u')');
    // The preset "-" is a separator line.
    QCOMPARE(captions.value(12), QStringLiteral("-"));
    // The caption alone proves nothing here, since an action with the text "-" would give the same
    // one in the loop above.
    QVERIFY(menu->actions().value(12)->isSeparator());
    QCOMPARE(captions.value(13), QStringLiteral("John 3:16"));
    QCOMPARE(captions.value(14), QStringLiteral("Empty (nothing here)"));
    QVERIFY(menu->actions().value(10)->isEnabled());
    // A preset that does not parse stays in the menu but cannot be chosen.
    QVERIFY(!menu->actions().value(14)->isEnabled());
    QCOMPARE(captions.mid(15), QStringList({QStringLiteral("-"), QStringLiteral("Edit Pre-defined Ranges...")}));

    // The book grid: every book, columns from 21, 40 (with a bar) and 60; a choice sets that book.
    auto *grid = menu->findChild<TlxMenuGrid *>(QStringLiteral("BookGrid"));
    QVERIFY(grid);
    QCOMPARE(grid->Items().size(), size_t(66));
    // Items count from 0 and books from 1, so book 21 is item 20. The bar at book 40 marks the
    // start of the New Testament.
    for (int i = 0; i < 66; ++i) {
        const int book = i + 1;
        QCOMPARE(grid->Items()[static_cast<size_t>(i)].ColumnBreak, book == 21 || book == 40 || book == 60);
        QCOMPARE(grid->Items()[static_cast<size_t>(i)].Bar, book == 40);
    }
    // Item 19 is the last of the first column and shares its left edge with item 0; item 20 begins
    // the second column, further right and at the top again.
    QCOMPARE(grid->ItemRect(19).left(), grid->ItemRect(0).left());
    QVERIFY(grid->ItemRect(20).left() > grid->ItemRect(19).left());
    QCOMPARE(grid->ItemRect(20).top(), grid->ItemRect(0).top());
    QSignalSpy changed(FSelector, &TlxPassageSelector::PassageChanged);
    // The signal is sent by hand, which tests the selector's answer without opening the menu. Item
    // 42 is book 43; 255 as chapter and verse again stands for the end.
    Q_EMIT grid->ItemChosen(42);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(FSelector->Passage()[0].First, kjv->GetVerseNum(43, 1, 1));
    QCOMPARE(FSelector->Passage()[0].Last, kjv->GetVerseNum(43, 255, 255));
    menu->actions().value(4)->trigger();
    // Verses are numbered through the whole Bible from 1, so the last number equals their count.
    QCOMPARE(FSelector->Passage()[0].First, 1);
    QCOMPARE(FSelector->Passage()[0].Last, kjv->NumberOfVerses());
    QCOMPARE(changed.count(), 2);

    // Only the whole Bible: one item and its separator; without the configure item, presets alone (four and their
    // separator).
    FSelector->MenuPassageTypes = PassageTypeBit(ptEntireBible);
    captions.clear();
    // The menu is built anew from the current settings, so the changed passage types take effect
    // with this call.
    for (QAction *action : FSelector->BuildMenu()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, QStringList({QStringLiteral("Entire Bible"), QStringLiteral("-")}));
    FSelector->MenuPassageTypes = PassageTypeBit(ptPresets);
    FSelector->ShowConfigurePresetsInMenu = false;
    QCOMPARE(FSelector->BuildMenu()->actions().size(), 5);
    // Puts the shared selector and the helper's presets back for whatever runs later.
    FSelector->MenuPassageTypes = AllPassageTypes;
    FSelector->ShowConfigurePresetsInMenu = true;
    FHelper->PresetRanges.clear();
}

int main(int argc, char **argv)
{
    // QApplication reads the platform when it is made, so this must come before it. A value
    // already in the environment is kept, which lets the tests run on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser's sandbox cannot start in some environments, such as a container run as root,
    // and the pages would then not load.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine requires custom URL schemes to be registered before the application object
    // exists; otherwise the lectrix links would not work as their own scheme.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TDictViewTest test;
    return RunQtTest(&test, argc, argv);
}

#include "DictViewTest.moc"
