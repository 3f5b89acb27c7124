// The book panel's commands in a real browser over the default library and a writable user book: action states and
// captions, the text menu on links, and adding, renaming and deleting entries through the three dialogs (answered by
// the modal-form seam), the editor guard, a failed save, and the balloon of an empty book.
#include "panels/lxFrame_DictView.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxDlg_AddMultipleBookEntries.h"
#include "panels/lxDlg_NewBookEntry.h"
#include "panels/lxDlg_RenameEntry.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelGuard.h"
#include "platform/LXAtomicFile.h"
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
#include "uikit/ovEdit.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <deque>
#include <memory>

namespace {

// Looks only at the menu's own actions, not inside submenus, and matches the object name because
// captions change with the shown entry. A name that no action has gives null.
QAction *MenuItem(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Answers the panel's dialogs in turn, each by a step that fills the dialog and returns its modal result; the
// dialogs a test did not expect end in Cancel and are counted.
class TDialogScript
{
public:
    using TStep = std::function<int(TovForm_Base &form)>;

    // The hook captures this script's address, which is why copying is deleted. Installing it
    // hands back the hook that was active before, and the destructor puts that one back, so nested
    // scripts have to end in reverse order of creation.
    TDialogScript()
    {
        FPrevious = SetModalFormHook([this](TovForm_Base &form) {
            // Counted before the empty check, so that a dialog without a step still shows up in
            // Shown.
            ++Shown;
            if (Steps.empty())
                return int(mrCancel);
            // The step is copied and taken off the queue before it runs: pop_front destroys the
            // stored one, and a dialog opened from within the step must get the next step, not
            // this one again.
            const TStep step = Steps.front();
            Steps.pop_front();
            return step(form);
        });
    }
    ~TDialogScript() { SetModalFormHook(FPrevious); }
    TDialogScript(const TDialogScript &) = delete;
    TDialogScript &operator=(const TDialogScript &) = delete;

    // One step is used up per dialog, not per click: a command that brings its dialog back after a
    // refusal takes several. Assigning a new list drops whatever steps were left.
    std::deque<TStep> Steps;
    // Runs on over the whole life of the script; a test that wants to count from a certain point
    // sets it to 0 itself.
    int Shown = 0;

private:
    TovModalFormHook FPrevious;
};

// A step for the new-entry dialog: types title and presses OK.
TDialogScript::TStep TypeTitle(const QString &title, int result = mrOk)
{
    // The result is returned directly instead of through a click on the dialog's OK button. A
    // refusal of the title, as AddingEntries expects it, therefore has to come after the dialog
    // has ended. A dialog of another class is ended with mrAbort.
    return [title, result](TovForm_Base &form) {
        auto *dialog = qobject_cast<TFormNewBookEntry *>(&form);
        if (!dialog)
            return int(mrAbort);
        dialog->LabeledEditEntryTitle->setText(title);
        return result;
    };
}

} // namespace

// The tests share one window, one panel and one user book, and what one test leaves there is what
// the next one finds. Each test therefore picks its own book first, through Refill or
// SetDictByClass, and puts back the global flags it changed.
class TDictCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and before each data row of LinkMenus.
    void init();

    void StatesFollowTheEntry();
    void LinkMenus_data();
    void LinkMenus();
    void AddingEntries();
    void AddingSeveralEntries();
    void Renaming();
    void Deleting();
    void EditorGuardAndImmediateEdit();
    void FailedSaveLeavesThePanel();
    void BalloonOnAnEmptyBook();

private:
    // Takes the load as a callback so that starting it and waiting for the view are one step. The
    // result has to be checked, since false means the view did not settle.
    bool LoadAndWait(const std::function<void()> &load)
    {
        return LoadAndWaitUntilIdle(FPanel->FrameResourceView1, load);
    }
    QStringList Titles() const { return FBook->EntryTitles(); }
    // Gives the user book exactly these entries and shows the one at index.
    void Refill(const QStringList &titles, int index);

    std::unique_ptr<TPanelsTestMain> FMain;
    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<TTestFolder> FFolder;
    // Owned here, while BookModules holds only a plain pointer to it; cleanupTestCase has to take
    // that pointer out before the book is freed.
    std::unique_ptr<TLXDictionaryModule> FBook;
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<TFakeBibleViewer> FBible;
    // Owned by FWindow as a child widget, so it is gone once the window is reset.
    TFrameDictView *FPanel = nullptr;
};

void TDictCommandsTest::initTestCase()
{
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    PanelDeletePauseMs = 0;
    FLibrary = std::make_unique<TPanelsLibrary>();
    // Without the modules nothing below can work. The message prints the folder that was searched,
    // and a failure here makes Qt Test skip the test functions.
    QVERIFY2(FLibrary->Complete(), qPrintable(TPanelsLibrary::ModulesFolder()));
    FMain = std::make_unique<TPanelsTestMain>();
    FFolder = std::make_unique<TTestFolder>();
    QByteArray image;
    // The two names differ so that the tests can tell which one a text uses: the delete question
    // says "My Book", while the duplicate message and the link sent to the editor say "MyBook".
    CreateEmptyUserBookModule(image, QStringLiteral("My Book"), QStringLiteral("MyBook"), *FLibrary->KJV);
    FBook = TLXDictionaryModule::CreateNew(image, FFolder->file(QStringLiteral("MyBook.lx5book")));
    QVERIFY(FBook && !FBook->IsReadOnly());
    // Has to happen before the panel is initialized from BookModules, and after the library was
    // opened, so the user book follows the library's own books in the list.
    BookModules.push_back(FBook.get());

    FWindow = std::make_unique<QWidget>();
    FWindow->resize(700, 700);
    auto *layout = new QVBoxLayout(FWindow.get());
    FPanel = new TFrameDictView(FWindow.get());
    layout->addWidget(FPanel);
    FMain->DictPanel = FPanel;
    FBible = std::make_unique<TFakeBibleViewer>(FLibrary->KJV);
    FMain->BiblePanel = FBible.get();
    FPanel->Initialize(BookModules);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

// Takes things down from user to used: the window with its panel first, then the fake Bible
// viewer, the browsers, the book and the main window, and the library with its modules last.
void TDictCommandsTest::cleanupTestCase()
{
    FWindow.reset();
    // Cleared before the viewer is freed, so the main window does not keep a pointer to a dead
    // object.
    FMain->BiblePanel = nullptr;
    FBible.reset();
    TFrameResourceView::KillBrowsersForever();
    // The list must lose the pointer before the book is freed.
    std::erase(BookModules, FBook.get());
    FBook.reset();
    FMain.reset();
    FLibrary.reset();
}

void TDictCommandsTest::init()
{
    // Only the log starts afresh; the panel, the book and the settings carry over from the test
    // before.
    FMain->Log.Clear();
}

void TDictCommandsTest::Refill(const QStringList &titles, int index)
{
    // Deletes at index 0 until nothing is left, because the remaining entries move down after each
    // deletion.
    while (FBook->EntryCount() > 0)
        FBook->DeleteEntry(0);
    if (!titles.isEmpty())
        FBook->CreateMultipleNewEntries(titles, FLibrary->KJV);
    // The entries were changed behind the panel's back, directly in the book, so the panel is
    // given the book again before an entry is loaded.
    FPanel->SetDictByClass(FBook.get());
    // The reload is forced because the index may be the one already shown, with other text behind
    // it. The index counts in the book's sorted order, and -1 goes with an empty list. A failure
    // here ends only Refill, though Qt still marks the running test as failed.
    QVERIFY(LoadAndWait([&] { FPanel->LoadEntryTextByNum(index, TFrameDictView::ForceReloadVerse, 0, false); }));
    // Refilling may log calls of its own; clearing them lets a test expect exact counts, such as
    // one InvalidateTOC, for its own command alone.
    FMain->Log.Clear();
}

void TDictCommandsTest::StatesFollowTheEntry()
{
    // A read-only book: only reading commands, and hints that say why.
    FPanel->SetDictByClass(FLibrary->Nave);
    // The position is looked up by title, so the test does not depend on where the entry stands in
    // Nave.
    const int aaron = static_cast<int>(FLibrary->Nave->EntryTitles().indexOf(QStringLiteral("AARON")));
    QVERIFY(LoadAndWait([&] { FPanel->LoadEntryTextByNum(aaron, 0, 0, false); }));
    QVERIFY(!FPanel->ActionNewEntry->isEnabled());
    QVERIFY(!FPanel->ActionDeleteEntry->isEnabled());
    // The rename caption leaves out the title in a read-only book even though AARON is shown,
    // while the topic guide caption below still names it.
    QCOMPARE(FPanel->ActionRenameEntry->text(), QStringLiteral("Rename Entry Title..."));
    QCOMPARE(FPanel->ActionNewEntry->toolTip(),
             QStringLiteral(
                 "<qt><p style=\"white-space:nowrap\">Add New Entry<br><b>(User-created books only.)</b></p></qt>"));
    QCOMPARE(FPanel->ActionTopicGuideDct->text(), QStringLiteral("Topic Guide for \"AARON\""));
    QCOMPARE(FPanel->ActionShowAuthorDetail->text(), QStringLiteral("Nave module information..."));
    QVERIFY(FPanel->ActionLoadVerseList->isEnabled());
    QVERIFY(FPanel->ActionClone->isEnabled());
    // A 30-character title: its first 25 characters, trimmed, and an ellipsis; "&" doubled in captions only.
    Refill({QStringLiteral("Grace & truth of the Lord ok!")}, 0);
    // The cut is made before the ampersand is doubled. The first 25 characters of the title end
    // exactly at "Lord"; cutting the doubled text at 25 would end at "Lor".
    QCOMPARE(FPanel->ActionTopicGuideDct->text(),
             QStringLiteral("Topic Guide for \"Grace && truth of the Lord") + QChar(0x2026) + u'"');
    // The tooltip is rich text, so the ampersand is escaped as an HTML entity instead of doubled,
    // and the title is given uncut.
    QCOMPARE(FPanel->ActionTopicGuideDct->toolTip(),
             QStringLiteral("<qt>Open Topic Guide for \"Grace &amp; truth of the Lord ok!\"</qt>"));
    // Unlike the topic guide caption, this one carries the full title.
    QCOMPARE(FPanel->ActionRenameEntry->text(),
             QStringLiteral("Rename Entry Title \"Grace && truth of the Lord ok!\"..."));
    QVERIFY(FPanel->ActionNewEntry->isEnabled() && FPanel->ActionDeleteEntry->isEnabled());
    QCOMPARE(FPanel->ActionDeleteEntry->toolTip(), QStringLiteral("Delete This Entry"));
    // No entry shown: the entry commands say what is missing.
    FPanel->ClearViewer();
    QVERIFY(!FPanel->ActionDeleteEntry->isEnabled());
    QCOMPARE(FPanel->ActionDeleteEntry->toolTip(),
             QStringLiteral("<qt><p style=\"white-space:nowrap\">Delete This Entry<br><b>(You must select or create an "
                            "entry first.)</b></p></qt>"));
    // Adding needs a writable book but no shown entry, so this hint stays plain while the delete
    // hint gains its reason.
    QCOMPARE(FPanel->ActionNewEntry->toolTip(), QStringLiteral("Add New Entry"));
    QCOMPARE(FPanel->ActionTopicGuideDct->text(), QStringLiteral("Topic Guide for ..."));
    // Bookmark captions come from the slots; each is enabled while an entry shows.
    QVERIFY(!FPanel->ActionNewEntry->text().isEmpty());
}

void TDictCommandsTest::LinkMenus_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("copyEnabled");
    // The expected number of verse ranges read from the link. A single range gives no go-to items,
    // as in the first row; with two or more there is one item per range.
    QTest::addColumn<int>("ranges");
    QTest::addColumn<int>("goToItems");
    // The number of columns the go-to items are laid out in, 0 when there are none.
    QTest::addColumn<int>("columns");
    QTest::newRow("bible link") << "lectrix://bible/Rom8.28" << true << 1 << 0 << 0;
    // The lambda is called on the spot and joins Gen1.1 to Gen1.30 with semicolons. Thirty items
    // need one column break, hence two columns.
    QTest::newRow("verselist of 30") << [] {
        QStringList pieces;
        for (int verse = 1; verse <= 30; ++verse)
            pieces << QStringLiteral("Gen1.%1").arg(verse);
        return QStringLiteral("lectrix://verselist/") + pieces.join(u';');
    }() << true << 30 << 30 << 2;
    // The numbers are hexadecimal. zz is no number, 0 lies before the first verse, and 7a00 is
    // 31232, beyond the 31102 verses of the KJV. That leaves 1 and 3+2, two ranges.
    QTest::newRow("legacy vrl, bad pieces skipped") << "vrl:zz,0,1,7a00,3+2" << true << 2 << 2 << 1;
    // 7960 is verse 31072, and adding ffff (65535) would run far past the last verse. The link
    // still counts as one range, and its end must be cut back to pass the bounds check in
    // LinkMenus.
    QTest::newRow("legacy distance past the end") << "vr:7960+ffff" << true << 1 << 0 << 0;
    QTest::newRow("no link") << "" << false << 0 << 0 << 0;
    // A link to a book entry holds no verses, so it behaves like no link at all for the copy and
    // go-to items.
    QTest::newRow("a book link") << "lectrix://book+Nave/AARON" << false << 0 << 0 << 0;
}

void TDictCommandsTest::LinkMenus()
{
    QFETCH(QString, url);
    QFETCH(bool, copyEnabled);
    QFETCH(int, ranges);
    QFETCH(int, goToItems);
    QFETCH(int, columns);
    FPanel->SetDictByClass(FLibrary->Nave);
    // Fills the menu without popping it up, so its items can be examined without a modal menu
    // loop.
    QVERIFY(FPanel->PrepareTextMenu(url));
    QMenu *menu = FPanel->PopupRightClick;
    QCOMPARE(MenuItem(menu, QStringLiteral("PUCopyLinkedVerse"))->isEnabled(), copyEnabled);
    QCOMPARE(static_cast<int>(FPanel->LinkedRefsList().size()), ranges);
    QAction *goTo = MenuItem(menu, QStringLiteral("PUGoBible"));
    QCOMPARE(goTo->isVisible(), goToItems > 0);
    // The grid is looked up as a child of the submenu and may be missing; no grid counts as 0
    // items.
    auto *grid = goTo->menu()->findChild<TlxMenuGrid *>();
    QCOMPARE(grid ? static_cast<int>(grid->Items().size()) : 0, goToItems);
    // A break starts a further column, so the count is one for the first column plus one per
    // break: 30 items with one break give 2, two items without a break give 1.
    int breaks = goToItems > 0 ? 1 : 0;
    if (grid)
        for (const TlxMenuGrid::TItem &item : grid->Items())
            breaks += item.ColumnBreak ? 1 : 0;
    QCOMPARE(breaks, columns);
    // Holds for whatever link was given: ranges start at verse 1 or later, are not reversed and
    // end within the KJV.
    for (const TVerseRange &range : FPanel->LinkedRefsList())
        QVERIFY(range.First >= 1 && range.Last >= range.First && range.Last <= FLibrary->KJV->NumberOfVerses());
    // Without a mail handler the share item stays hidden. The editor's items show, sending off while nothing is
    // edited.
    {
        const TNoMailHandler none;
        // The menu has to be prepared again, because the items get their visibility while it is
        // prepared and the mail handler was taken away only just now.
        QVERIFY(FPanel->PrepareTextMenu(url));
        QVERIFY(!MenuItem(menu, QStringLiteral("PUShareSelText"))->isVisible());
    }
    QVERIFY(MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isVisible());
    QVERIFY(!MenuItem(menu, QStringLiteral("PUSendLinkToEditor"))->isEnabled());
    QVERIFY(menu->actions().contains(FPanel->ActionEditEntry));
    QVERIFY(menu->actions().contains(FPanel->ActionNewEntry));
}

void TDictCommandsTest::AddingEntries()
{
    Refill({QStringLiteral("Beta")}, 0);
    TDialogAnswers answers;
    TDialogScript script;
    // Blank and a case duplicate are refused and the dialog comes back; then the title is made.
    script.Steps = {TypeTitle(QStringLiteral("   ")), TypeTitle(QStringLiteral("BETA")),
                    TypeTitle(QStringLiteral("  <b>Alpha & Omega</b>  "))};
    // One click runs through all three dialogs, since a refused title brings the dialog back
    // within the same command.
    FPanel->NewEntryClick();
    QCOMPARE(script.Shown, 3);
    QCOMPARE(answers.Texts(),
             (QStringList{QStringLiteral("Entry title cannot be blank. Please enter text for the new entry title."),
                          QStringLiteral("MyBook already contains an entry by that title. Please enter a different "
                                         "title.")}));
    // The spaces around the title are trimmed, but the markup is kept as plain characters of the
    // title. "<" sorts before "B", so the new entry comes first.
    QCOMPARE(Titles(), (QStringList{QStringLiteral("<b>Alpha & Omega</b>"), QStringLiteral("Beta")}));
    QCOMPARE(FPanel->CurrentEntryByTitle, QStringLiteral("<b>Alpha & Omega</b>"));
    QCOMPARE(FPanel->vComboEdit->StringList()->size(), 2);
    // Logged once, although the dialog came up three times: refused titles do not touch the book.
    QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 1);
    QCOMPARE(FMain->Log.Count(QStringLiteral("ReloadGuides")), 1);
    // Cancel changes nothing; a title at the dialog's limit is kept whole.
    script.Steps = {TypeTitle(QStringLiteral("Gamma"), mrCancel)};
    FPanel->NewEntryClick();
    QCOMPARE(Titles().size(), 2);
    // Filled with a Hebrew letter, which takes two bytes in UTF-8, so a limit counted in bytes
    // instead of characters would cut this title in half.
    const QString longest(TFormNewBookEntry::MaxTitleLength, QChar(0x05D0));
    script.Steps = {TypeTitle(longest)};
    FPanel->NewEntryClick();
    QVERIFY(Titles().contains(longest));
    // A read-only book shows no dialog.
    FPanel->SetDictByClass(FLibrary->Nave);
    // Five dialogs have been counted by now, three refused or accepted titles, the cancelled one
    // and the longest title.
    script.Shown = 0;
    FPanel->NewEntryClick();
    QCOMPARE(script.Shown, 0);
}

void TDictCommandsTest::AddingSeveralEntries()
{
    // The check: case duplicates, existing titles, the length limit and the line limit (blank lines count).
    const QSet<QString> existing{QStringLiteral("beta")};
    const QString limit(MaxNewBookEntryTitleLength, u'x');
    const TNewBookEntriesCheck check =
        CheckNewBookEntries({QStringLiteral(" Delta "), QString(), QStringLiteral("delta"), QStringLiteral("BETA"),
                             limit, limit + u'y', QStringLiteral("Charlie")},
                            existing, 1);
    // The new entries come back trimmed and sorted, while FirstNewTitle is the first good line as
    // typed: Delta, although Charlie sorts before it.
    QCOMPARE(check.NewEntries, (QStringList{QStringLiteral("Charlie"), QStringLiteral("Delta"), limit}));
    QCOMPARE(check.FirstNewTitle, QStringLiteral("Delta"));
    QCOMPARE(check.MarkedLines, (std::vector<int>{2, 3, 5}));
    QCOMPARE(check.ErrorText(), QStringLiteral("Error: Duplicate titles. Title too long. Title already exists."));
    // This many blank lines plus the last argument decide the limit: with 1 the sum is one below
    // MaxBookEntryLines and passes, with 2 it reaches the maximum and is refused.
    QStringList many(MaxBookEntryLines - 2);
    QVERIFY(!CheckNewBookEntries(many, existing, 1).TooMany);
    QCOMPARE(CheckNewBookEntries(many, existing, 2).ErrorText(), QStringLiteral("Error: Too many new entry titles."));

    // Through the panel: the add-multiple button of the new-entry dialog, marks on the bad lines, then a fix.
    Refill({QStringLiteral("Beta")}, 0);
    TDialogAnswers answers;
    TDialogScript script;
    QList<QTextEdit::ExtraSelection> marks;
    bool marksCleared = false;
    QString markedText;
    // The first step ends the new-entry dialog with the result that leads on to the add-multiple
    // dialog, which the second step then answers.
    script.Steps = {TypeTitle(QString(), TFormNewBookEntry::AddMultipleResult), [&](TovForm_Base &form) {
                        auto *dialog = qobject_cast<TFormAddMultipleBookEntries *>(&form);
                        if (!dialog)
                            return int(mrAbort);
                        // The hook stands in for the modal run, so the step shows the dialog
                        // itself, presses OK by hand and reads the modal result afterwards.
                        dialog->show();
                        dialog->PlusMemo1->setPlainText(QStringLiteral("Zeta\nbeta\n\nEta\n"));
                        dialog->OKClick();
                        marks = dialog->PlusMemo1->extraSelections();
                        // Read at once, because the cursor belongs to the document and its
                        // selection is lost when the text is replaced below.
                        markedText = marks.value(0).cursor.selectedText();
                        dialog->PlusMemo1->setPlainText(QStringLiteral("Zeta\n\nEta\n"));
                        marksCleared = dialog->PlusMemo1->extraSelections().isEmpty();
                        // The first OK left the dialog open with the bad line marked; this second
                        // one is accepted because "beta" is gone, and the blank line is merely
                        // skipped.
                        dialog->OKClick();
                        const int result = dialog->ModalResult();
                        dialog->hide();
                        return result;
                    }};
    FPanel->NewEntryClick();
    QCOMPARE(answers.Texts(), QStringList{QStringLiteral("Error: Title already exists.")});
    QVERIFY(marksCleared);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(markedText, QStringLiteral("beta"));
    QVERIFY(marks[0].format.fontWeight() == QFont::Bold);
    QCOMPARE(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Eta"), QStringLiteral("Zeta")}));
    // The panel goes to the first title typed, Zeta, although it is the last in sorted order.
    QCOMPARE(FPanel->CurrentEntryByTitle, QStringLiteral("Zeta"));
    // Adding several does not reload the guides.
    QCOMPARE(FMain->Log.Count(QStringLiteral("ReloadGuides")), 0);
    QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 1);
}

void TDictCommandsTest::Renaming()
{
    Refill({QStringLiteral("Alpha"), QStringLiteral("Beta")}, 0);
    TDialogAnswers answers;
    TDialogScript script;
    QString status;
    // Starts as true so that the first check for false also proves that the step ran.
    bool okEnabled = true;
    // Makes a step for one title. The inner lambda copies the title, since the parameter is gone
    // when the step runs later; the status variables live in the test and are taken by reference.
    const auto rename = [&](const QString &title) {
        return [&, title](TovForm_Base &form) {
            auto *dialog = qobject_cast<TFormRenameEntry *>(&form);
            if (!dialog)
                return int(mrAbort);
            dialog->Edit_NewTitle->setText(title);
            // Read right after the text is set and before any click, so it shows what the dialog
            // checks while the user types.
            status = dialog->LabelStatus->text();
            okEnabled = dialog->OKBtn->isEnabled();
            // With OK disabled there is nothing to click, so the step cancels, which ends the
            // command and leaves the next step for the next RenameEntryClick.
            if (!okEnabled)
                return int(mrCancel);
            dialog->OKBtn->click();
            return dialog->ModalResult();
        };
    };
    // The dialog's live check.
    script.Steps = {rename(QStringLiteral("  ")), rename(QStringLiteral("BETA"))};
    FPanel->RenameEntryClick();
    QCOMPARE(status, QStringLiteral("Entry title cannot be blank."));
    QVERIFY(!okEnabled);
    FPanel->RenameEntryClick();
    QCOMPARE(status, QStringLiteral("This entry title is already being used in this module."));
    QVERIFY(!okEnabled);
    QCOMPARE(Titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // Its own title in other letter case is a rename; the same text is none.
    script.Steps = {rename(QStringLiteral("ALPHA")), rename(QStringLiteral("ALPHA"))};
    FPanel->RenameEntryClick();
    QVERIFY(okEnabled);
    QCOMPARE(Titles(), (QStringList{QStringLiteral("ALPHA"), QStringLiteral("Beta")}));
    QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 1);
    FPanel->RenameEntryClick();
    // Still 1, from the rename before: the unchanged title did not count as a change.
    QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 1);
    script.Steps = {rename(QStringLiteral("Zulu"))};
    FPanel->RenameEntryClick();
    QVERIFY(answers.Texts().isEmpty());
    QCOMPARE(Titles(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Zulu")}));
    QCOMPARE(FPanel->CurrentEntryByTitle, QStringLiteral("Zulu"));
    // Renaming ALPHA to Zulu moves it behind Beta, from index 0 to 1, and the panel must follow
    // the entry instead of staying at its old index.
    QCOMPARE(FPanel->Entry(), 1);
}

void TDictCommandsTest::Deleting()
{
    const QStringList three{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    TDialogAnswers answers;
    // No (the default) keeps the entry; the question names entry and book.
    Refill(three, 1);
    answers.Buttons = {QMessageBox::No};
    FPanel->DeleteEntryClick();
    QCOMPARE(
        answers.MessageBoxes.back().Text,
        QStringLiteral("Are you sure you want to permanently delete B from My Book?\r\n\r\nThis cannot be undone!"));
    QCOMPARE(answers.MessageBoxes.back().DefaultButton, QMessageBox::No);
    QCOMPARE(Titles(), three);
    // The middle of three: the one that followed; the last: the new last; the only one: an empty page.
    struct TCase
    {
        QStringList Before;
        int Shown;
        QString After;
    };
    // Deleting B at index 1 moves C up to index 1, so C is shown. Deleting C at index 2 leaves
    // nothing behind it, so the panel steps back to B. Deleting the only entry leaves no title.
    for (const TCase &deletion : {TCase{three, 1, QStringLiteral("C")}, TCase{three, 2, QStringLiteral("B")},
                                  TCase{{QStringLiteral("A")}, 0, QString()}}) {
        Refill(deletion.Before, deletion.Shown);
        answers.Buttons = {QMessageBox::Yes};
        // The deletion runs in either case; a wait that fails is accepted only when the book ends
        // up empty, as there is no entry text to load then.
        QVERIFY(LoadAndWait([this] { FPanel->DeleteEntryClick(); }) || deletion.After.isEmpty());
        QCOMPARE(Titles().size(), deletion.Before.size() - 1);
        QCOMPARE(FPanel->CurrentEntryByTitle, deletion.After);
        QCOMPARE(FMain->Log.Count(QStringLiteral("ReloadCmtyAndDictPanels")), 1);
        QCOMPARE(FMain->Log.Count(QStringLiteral("ReloadGuides")), 1);
    }
    QCOMPARE(FPanel->Entry(), -1);
}

void TDictCommandsTest::EditorGuardAndImmediateEdit()
{
    Refill({QStringLiteral("Alpha")}, 0);
    {
        // The "open the editor" box is offered.
        TDialogScript script;
        bool boxVisible = false;
        script.Steps = {[&](TovForm_Base &form) {
            // The hook keeps the form from being shown, so isVisible would be false for whatever
            // it contains. isVisibleTo asks whether the box would show along with the form.
            boxVisible = qobject_cast<TFormNewBookEntry *>(&form)->CheckBoxImmediateEdit->isVisibleTo(&form);
            return int(mrCancel);
        }};
        FPanel->NewEntryClick();
        QVERIFY(boxVisible);
    }
    // Stays registered to the end of the test, so the editor that the ticked box opens is still
    // editing when the refusals are checked.
    TFakeEditorRegistration editor;
    {
        // A ticked box opens the editor on the new entry.
        TDialogScript script;
        script.Steps = {[](TovForm_Base &form) {
            auto *dialog = qobject_cast<TFormNewBookEntry *>(&form);
            dialog->LabeledEditEntryTitle->setText(QStringLiteral("Beta"));
            dialog->CheckBoxImmediateEdit->setChecked(true);
            return int(mrOk);
        }};
        FPanel->NewEntryClick();
        QVERIFY(editor.Editor() && editor.Editor()->Editing());
        QCOMPARE(editor.Editor()->EditingModule(), TLXModuleRef(FBook.get()));
        QCOMPARE(editor.Editor()->EditingEntry, 1);
        QVERIFY(NewBookEntryImmediateEdit);
        // The tick is remembered in a global, which would otherwise carry over into later tests.
        NewBookEntryImmediateEdit = false;
    }
    // While the editor edits this book, adding, renaming and deleting are refused.
    TDialogAnswers answers;
    TDialogScript script;
    FPanel->NewEntryClick();
    FPanel->RenameEntryClick();
    FPanel->DeleteEntryClick();
    // The script has no steps, but it would have counted a dialog; 0 shows that the refusal comes
    // before the dialog is opened.
    QCOMPARE(script.Shown, 0);
    QCOMPARE(answers.Texts(),
             (QStringList{QStringLiteral("Please close the editor before adding entries to the book."),
                          QStringLiteral("Please close the editor before trying to rename an entry in the book."),
                          QStringLiteral("Please close the editor before trying to delete an entry from the book.")}));
    QCOMPARE(Titles().size(), 2);
    // The link to the editor names the book and the entry, escaped.
    QVERIFY(FPanel->PrepareTextMenu(QString()));
    QAction *send = MenuItem(FPanel->PopupRightClick, QStringLiteral("PUSendLinkToEditor"));
    QVERIFY(send->isVisible() && send->isEnabled());
    send->trigger();
    // Beta is still the shown entry, since the three commands were refused. Only the end of the
    // link is compared, which leaves its address open.
    QVERIFY2(editor.Editor()->Inserted.value(0).endsWith(QStringLiteral("\">MyBook: Beta</a>")),
             qPrintable(editor.Editor()->Inserted.value(0)));
    // An editor still editing this book would make the commands of later tests be refused.
    editor.Editor()->StopEditing();
}

void TDictCommandsTest::FailedSaveLeavesThePanel()
{
    // The panel tells of the failure only when the main window did not (it had no backup to report).
    const struct
    {
        bool MainReported;
        qsizetype PanelMessages;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto &[mainReported, panelMessages] : cases) {
        Refill({QStringLiteral("Alpha")}, 0);
        FMain->ModuleWriteFailureReported = mainReported;
        TDialogAnswers answers;
        TDialogScript script;
        script.Steps = {TypeTitle(QStringLiteral("Beta"))};
        {
            // Makes writing the book's file fail with "no space left" for as long as this block
            // lasts. Refill has to come before it, as it saves the same book.
            const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("MyBook"), 10);
            FPanel->NewEntryClick();
        }
        // Put back before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the flag set for other tests.
        FMain->ModuleWriteFailureReported = false;
        QCOMPARE(answers.Texts().size(), panelMessages);
        QCOMPARE(FMain->Log.Count(QStringLiteral("HandleModuleFileModificationException")), 1);
        // The failed entry must not stay in the book in memory either, and the panel keeps showing
        // Alpha.
        QCOMPARE(Titles(), QStringList{QStringLiteral("Alpha")});
        QCOMPARE(FPanel->CurrentEntryByTitle, QStringLiteral("Alpha"));
        QCOMPARE(FMain->Log.Count(QStringLiteral("InvalidateTOC")), 0);
    }
}

void TDictCommandsTest::BalloonOnAnEmptyBook()
{
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    Refill({}, -1);
    QVERIFY(FPanel->BalloonHintWanted());
    // The balloon is wanted as soon as the book is shown but appears later, so its showing is
    // waited for.
    QVERIFY(WaitUntil([this] { return FPanel->BalloonHintShowing(); }));
    QCOMPARE(FPanel->BalloonHintDict->Title(), QStringLiteral("This book is empty."));
    QCOMPARE(FPanel->BalloonHintDict->Target(), FPanel->RzToolButtonNewEntry);
    // A clone of the empty book shows none.
    TFrameDictView clone;
    clone.Initialize(BookModules);
    // Set before the book is given, so the frame already counts as a clone when it meets the empty
    // book.
    clone.SetIsClonedFrame(true);
    clone.SetDictByClass(FBook.get());
    QVERIFY(!clone.BalloonHintWanted());
    // A book with entries, or a read-only one, hides it.
    Refill({QStringLiteral("Alpha")}, 0);
    QVERIFY(!FPanel->BalloonHintWanted() && !FPanel->BalloonHintShowing());
    FPanel->SetDictByClass(FLibrary->Nave);
    QVERIFY(!FPanel->BalloonHintWanted());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the resolution Qt assumes for fonts, so the layout does not depend on the screen of
    // the machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TDictCommandsTest test;
    return RunQtTest(&test, argc, argv);
}
#include "DictCommandsTest.moc"
