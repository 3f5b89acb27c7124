// The library search: options and nodes of the dialog's choices, its module-set list, the runner's busy flag, the
// progress window (shown only for long searches, aborted silently) and searches of the default library.
#include "engine/bible/LX5Bible.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "platform/Exception.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/support/WaitUntil.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tools/search/lxBigSearchRules.h"
#include "tools/search/lxDlg_BigProgress.h"
#include "tools/search/lxDlg_BigSearch.h"
#include "tools/search/lxDlg_SearchResource.h"
#include "uikit/RzMRUComboBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

namespace {

// Counts the showings of a window.
class TShowCounter : public QObject
{
public:
    // The counter is a child of the window it watches and is deleted with it, which is why the
    // tests create it with new and never delete it. Showings before its construction are not
    // counted.
    explicit TShowCounter(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is only counted, then handed to the base filter, which does not stop it, so
        // the window behaves as it would without the counter.
        if (event->type() == QEvent::Show)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

class BigSearch : public TSearchTest
{
protected:
    void SetUp() override
    {
        TSearchTest::SetUp();
        // The reference sets, the remembered set item and the remembered module are globals, so a
        // test would otherwise start with the choices of the one before.
        GlobalReferenceSets->Clear();
        BigSearchRefSet = 0;
        BigSearchLastSingleModule.clear();
    }
    void TearDown() override
    {
        // The hooks are globals too, and some hold references to locals of the test that has just
        // ended. They are cleared before anything else so that no later search can call them.
        BigSearchEndWait = nullptr;
        BigSearchNodeHook = nullptr;
        FreeBigSearchForm();
        FreeBigProgressForm();
        GlobalReferenceSets->Clear();
        TSearchTest::TearDown();
    }
    // The modules of the store in node order. The comparisons thus check the order of the search
    // along with the choice of modules.
    static std::vector<TLXModuleRef> Nodes(const TSearchResultStore &store)
    {
        std::vector<TLXModuleRef> nodes;
        for (int i = 0; i < store.Count(); ++i)
            nodes.push_back(store.GetResultNode(i).Module);
        return nodes;
    }
    // Waits for the thread's end before the window would show, so that a short search never shows it.
    static void WaitForEveryEnd()
    {
        // The hook stands in for the timed wait. Its result tells whether the thread has ended:
        // true skips the progress window, false makes it show.
        BigSearchEndWait = [](TBigSearchThread &thread) {
            thread.WaitFor();
            return true;
        };
    }
};

TEST_F(BigSearch, OptionsOfTheChoices)
{
    struct TCase
    {
        QString Text;
        TSearchMethod Method;
        bool Evaluate;
        bool DefaultOr;
    };
    // Evaluation is off for a plain phrase alone: "grace of God" with smPhrase is taken literally,
    // while the operator in "love | peace" turns evaluation on even there. The OR default needs
    // smAny and plain words; the quotes of "new covenant" switch it off in spite of smAny.
    const std::vector<TCase> cases = {
        {"grace of God", smAll, true, false},     {"grace of God", smAny, true, true},
        {"grace of God", smPhrase, false, false}, {"grace of God", smBoolean, true, false},
        {"love | peace", smAll, true, false},     {"love | peace", smPhrase, true, false},
        {"\"new covenant\"", smAny, true, false},
    };
    for (const TCase &item : cases) {
        TBigSearchChoices choices;
        choices.Text = item.Text;
        choices.Method = item.Method;
        choices.Stemming = true;
        const std::unique_ptr<TSearchResultStore> store = NewBigSearchStore(choices);
        EXPECT_EQ(store->EvaluateString, item.Evaluate) << item.Text.toStdString() << " " << item.Method;
        EXPECT_EQ(store->BibleSearchOptions.Contains(bsoDefaultOR), item.DefaultOr) << item.Text.toStdString();
        EXPECT_EQ(store->ResourceSearchOptions.Contains(rsoDefaultOR), item.DefaultOr) << item.Text.toStdString();
        // Footnotes are searched although no choice asks for them.
        EXPECT_TRUE(store->BibleSearchOptions.Contains(bsoIncludeFootnotes));
        EXPECT_TRUE(store->BibleSearchOptions.Contains(bsoStemming));
        EXPECT_TRUE(store->ResourceSearchOptions.Contains(rsoStemming));
        EXPECT_FALSE(store->BibleSearchOptions.Contains(bsoFuzzy));
    }
    // The reverse check: whole option sets are compared, so an option that was not asked for, such
    // as stemming, would fail here. The footnote option exists on the Bible side only in this
    // comparison.
    TBigSearchChoices all;
    all.Text = QStringLiteral("  covenant  ");
    all.MatchCase = all.Substring = all.Fuzzy = true;
    const std::unique_ptr<TSearchResultStore> store = NewBigSearchStore(all);
    EXPECT_EQ(store->SearchString(), QStringLiteral("covenant"));
    EXPECT_EQ(store->BibleSearchOptions,
              (TLXBibleSearchOptions{bsoIncludeFootnotes, bsoCaseSensitive, bsoSubString, bsoFuzzy}));
    EXPECT_EQ(store->ResourceSearchOptions, (TLXResourceSearchOptions{rsoCaseSensitive, rsoSubString, rsoFuzzy}));
}

TEST_F(BigSearch, NodesOfEachSetItem)
{
    const TLXModuleRef kjv = Library->KJV, web = Library->WEB, kjvsl = Library->KJVSL, nave = Library->Nave,
                       grk = Library->StrGrk, heb = Library->StrHeb, mhcc = TLXModuleRef(Library->MHCC);
    const std::vector<TLXModuleRef> bibles = {kjv, web, kjvsl};
    const std::vector<TLXModuleRef> books = {nave, grk, heb};
    // Bibles come first, then books, then the commentary. The expected lists below keep this
    // order.
    ASSERT_EQ(Nodes(*NewLibraryWideSearchStore(QStringLiteral("x"))),
              (std::vector<TLXModuleRef>{kjv, web, kjvsl, nave, grk, heb, mhcc}));
    // One row for each fixed item of the dialog's list, in list order: the whole library,
    // everything but the Bibles, the Bibles, the books, the commentaries. The loop runs to
    // BigSearchFixedSetCount and indexes without a check, so a new fixed item needs a row here.
    const std::vector<std::vector<TLXModuleRef>> expected = {
        {kjv, web, kjvsl, nave, grk, heb, mhcc}, {nave, grk, heb, mhcc}, bibles, books, {mhcc}};
    for (int item = 0; item < BigSearchFixedSetCount; ++item) {
        TSearchResultStore store(QStringLiteral("x"));
        AddBigSearchSetNodes(store, item, nullptr);
        EXPECT_EQ(Nodes(store), expected[size_t(item)]) << item;
    }
    // The commentary is added before the Bible on purpose. The nodes come out the other way round,
    // because the library's order decides and not the set's.
    TLXReferenceSet set;
    set.Add(Library->MHCC->Title());
    set.Add(Library->WEB->Title());
    TSearchResultStore fromSet(QStringLiteral("x"));
    // An item index from BigSearchFixedSetCount on means a set of the user's, which has to be
    // passed along; without one the call throws.
    AddBigSearchSetNodes(fromSet, BigSearchFixedSetCount, &set);
    EXPECT_EQ(Nodes(fromSet), (std::vector<TLXModuleRef>{web, mhcc}));
    // Before any search the match list already has one place for each entry of the module. Count
    // is this size, CountSet the number of hits.
    EXPECT_EQ(fromSet.GetResultNode(1).Matches->Count(), Library->MHCC->EntryCount());
    TSearchResultStore noSet(QStringLiteral("x"));
    EXPECT_THROW(AddBigSearchSetNodes(noSet, BigSearchFixedSetCount, nullptr), EBigSearchError);

    TBigSearchChoices single;
    single.Text = QStringLiteral("x");
    // With SearchSet off the single module alone decides, and no set is looked at.
    single.SearchSet = false;
    single.SingleModule = nave;
    EXPECT_EQ(Nodes(*NewBigSearchStore(single)), (std::vector<TLXModuleRef>{nave}));
    EXPECT_EQ(Nodes(*NewResourceSearchStore(QStringLiteral("x"), mhcc, true)), (std::vector<TLXModuleRef>{mhcc}));
}

TEST_F(BigSearch, ModuleSetListAndSingleModule)
{
    // This set names its module by title, while the next one takes in the commentaries by a flag
    // and has no titles of its own.
    GlobalReferenceSets->New(QStringLiteral("Greek"))->Add(Library->StrGrk->Title());
    TLXReferenceSet *notes = GlobalReferenceSets->New(QStringLiteral("Notes"));
    notes->SetAllCommentaries(true);
    // The user's sets follow the five fixed items, numbered 0 to 4: "Greek" is 5 and "Notes" is 6,
    // seven items in all. The value must be set before the dialog is first shown, as that is when
    // it is taken over.
    BigSearchRefSet = 6;
    BigSearchLastSingleModule = Library->MHCC->Title();
    TFormBigSearch *dialog = GetBigSearchForm();
    EXPECT_EQ(dialog, GetBigSearchForm());
    // ShowModal blocks, so the first function acts on the open dialog while the second one is
    // waiting in it and checks the result.
    WhileModal(
        [&] {
            EXPECT_EQ(dialog->ComboBoxRefSet->count(), 7);
            // The first showing takes the remembered item.
            EXPECT_EQ(dialog->ComboBoxRefSet->currentText(), QStringLiteral("Notes"));
            EXPECT_EQ(dialog->SelectedSet(), notes);
            EXPECT_TRUE(dialog->RadioButtonSet->isChecked());
            EXPECT_FALSE(dialog->LXModuleSelectButton1->isEnabled());
            // The remembered module is found again by its title even while the set choice is the
            // active one.
            EXPECT_EQ(dialog->SingleModule(), TLXModuleRef(Library->MHCC));
            // Item 2 stands for the Bibles. Closing with the search button writes it to
            // BigSearchRefSet, and the store built afterwards has the three Bibles as its nodes.
            dialog->ComboBoxRefSet->setCurrentIndex(2);
            dialog->RzMRUComboBox1->SetText(QStringLiteral("covenant"));
            dialog->ButtonSearch->click();
        },
        [&] { EXPECT_EQ(dialog->ShowModal(), mrOk); });
    EXPECT_EQ(BigSearchRefSet, 2);
    EXPECT_EQ(Nodes(*dialog->BuildSearchStore()),
              (std::vector<TLXModuleRef>{Library->KJV, Library->WEB, Library->KJVSL}));
    // A set chosen in the sets dialog comes back selected; later showings keep the choice.
    dialog->LoadRefSetList(notes);
    EXPECT_EQ(dialog->ComboBoxRefSet->currentText(), QStringLiteral("Notes"));
    // BigSearchRefSet still holds 2 at this point. If this showing took over the remembered item
    // again, the selection would jump from "Notes" back to the Bibles.
    WhileModal([&] { dialog->ButtonRefSets->click(); }, [&] { EXPECT_EQ(dialog->ShowModal(), mrConfigureSets); });
    EXPECT_EQ(dialog->ComboBoxRefSet->currentText(), QStringLiteral("Notes"));
    dialog->SetSingleModule(Library->Nave);
    EXPECT_TRUE(dialog->RadioButtonSingle->isChecked());
    EXPECT_TRUE(dialog->LXModuleSelectButton1->isEnabled());
    EXPECT_EQ(Nodes(*dialog->BuildSearchStore()), (std::vector<TLXModuleRef>{Library->Nave}));
    // The search text went into the list of recent entries when the search button was pressed; key
    // 0 is read back here.
    EXPECT_EQ(Main->GetRzRegIniFilePrefs()->ReadString(QStringLiteral("MRUs"), QStringLiteral("BigSearch0"), {}),
              QStringLiteral("covenant"));
}

TEST_F(BigSearch, DefaultLibraryCounts)
{
    WaitForEveryEnd();
    // Taken before the searches, so that a brief showing during one of them would be counted as
    // well.
    const TShowCounter *shown = new TShowCounter(BigProgressForm());
    // The quotes turn the two words into a phrase and narrow the result from the entries with
    // "covenant", 187, to 19.
    const std::vector<std::pair<QString, int32_t>> cases = {{"covenant", 187}, {"\"new covenant\"", 19}};
    for (const auto &[text, count] : cases) {
        TBigSearchChoices choices;
        choices.Text = text;
        choices.SearchSet = false;
        choices.SingleModule = TLXModuleRef(Library->MHCC);
        const std::unique_ptr<TSearchResultStore> store = NewBigSearchStore(choices);
        ASSERT_TRUE(ExecuteBigSearchWithProgress(*store, true));
        EXPECT_EQ(store->ResultCount(), count) << text.toStdString();
        // With a single node the total of the store and the hits of that node have to agree.
        EXPECT_EQ(store->GetResultNode(0).Matches->CountSet(), count) << text.toStdString();
        EXPECT_EQ(shown->Count, 0);
    }
    EXPECT_FALSE(BigSearchIsRunning());
}

TEST_F(BigSearch, AShortSearchShowsNoWindowWithTheRealWait)
{
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchNode(store, TLXModuleRef(Library->MHCC));
    BigSearchEndWait = [](TBigSearchThread &thread) {
        // The real wait, but the thread is made to end first: no timing decides this test.
        thread.WaitFor();
        // The thread has ended by now, so the limit of 500 milliseconds is never used up, however
        // slow the machine is.
        return thread.WaitForEnd(std::chrono::milliseconds(500));
    };
    const TShowCounter *shown = new TShowCounter(BigProgressForm());
    EXPECT_TRUE(ExecuteBigSearchWithProgress(store, false));
    EXPECT_EQ(shown->Count, 0);
    EXPECT_GT(store.ResultCount(), 0);
}

TEST_F(BigSearch, ALongSearchShowsTheWindowWhichClosesWithTheEnd)
{
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchSetNodes(store, 0, nullptr);
    // The hook takes one permit for each node and holds the search thread until there is one, so
    // the search cannot end before the checks on the window are done.
    QSemaphore proceed;
    BigSearchNodeHook = [&proceed](int) { proceed.acquire(); };
    // Reports at once that the thread is still running, which brings up the window without any
    // real delay.
    BigSearchEndWait = [](TBigSearchThread &) { return false; };
    // Starts as the opposite of what is expected, so only the return value of the call can make
    // the check below succeed.
    bool completed = false;
    // The window closes when the thread ends, after this has returned.
    QTimer::singleShot(0, qApp, [&] {
        // Runs from the event loop that is active while the call below waits with its window open;
        // the timer is set up beforehand because that call does not return until the search is
        // over.
        TFormBigProgress *window = BigProgressForm();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Searching..."));
        EXPECT_TRUE(window->LabelFound->isVisibleTo(window));
        // The bar follows the index of the node, which ends at Count() - 1: seven modules give a
        // maximum of 6.
        EXPECT_EQ(window->ProgressBar->maximum(), store.Count() - 1);
        // A second library search meanwhile is refused and touches nothing.
        TSearchResultStore other(QStringLiteral("grace"));
        // The other store gets a real node, so that its zero hits show that it was not searched
        // rather than that it was empty.
        AddBigSearchNode(other, Library->Nave);
        EXPECT_TRUE(BigSearchIsRunning());
        EXPECT_FALSE(ExecuteBigSearchWithProgress(other, true));
        EXPECT_EQ(other.ResultCount(), 0);
        // One permit for each node lets the thread run to its end. The checks above are EXPECTs,
        // which go on after a failure; an ASSERT would return before this line and leave the
        // thread waiting for good.
        proceed.release(store.Count());
    });
    completed = ExecuteBigSearchWithProgress(store, true);
    EXPECT_TRUE(completed);
    EXPECT_GT(store.ResultCount(), 0);
    EXPECT_FALSE(BigProgressForm()->isVisible());
    EXPECT_FALSE(BigSearchIsRunning());
}

TEST_F(BigSearch, AbortEndsSilentlyAfterTheCurrentModule)
{
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchNode(store, TLXModuleRef(Library->MHCC));
    // Two signals in opposite directions: reached tells the test that the thread has arrived at
    // the node, and proceed lets the thread go on.
    QSemaphore proceed;
    QSemaphore reached;
    BigSearchNodeHook = [&](int) {
        reached.release();
        proceed.acquire();
    };
    BigSearchEndWait = [](TBigSearchThread &) { return false; };
    bool completed = true;
    QTimer::singleShot(0, qApp, [&] {
        TFormBigProgress *window = BigProgressForm();
        // One node: a busy bar and no hit count.
        EXPECT_EQ(window->ProgressBar->maximum(), 0);
        EXPECT_FALSE(window->LabelFound->isVisibleTo(window));
        // Waits until the thread is held inside the node, so the stop is pressed during a module
        // and not before the search has begun.
        reached.acquire();
        // Stop is only a request. The button is disabled against a second press, and the window
        // stays open because the thread has not ended yet.
        window->ButtonStop->click();
        EXPECT_FALSE(window->ButtonStop->isEnabled());
        EXPECT_TRUE(window->isVisible());
        proceed.release();
    });
    completed = ExecuteBigSearchWithProgress(store, false);
    // The return value is what tells an abort from a finished search; no message box appears and
    // the store holds no hits.
    EXPECT_FALSE(completed);
    EXPECT_EQ(store.ResultCount(), 0);
    EXPECT_TRUE(Answers->MessageBoxes.empty());
    EXPECT_FALSE(BigSearchIsRunning());
}

// A module whose search raises is named with the error once the run has ended; the modules after it are searched.
TEST_F(BigSearch, AModuleThatFailsIsNamedAndTheOthersKeepTheirHits)
{
    WaitForEveryEnd();
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchSetNodes(store, 0, nullptr);
    // At least three nodes put one module before the failing one and one after it, so the run is
    // seen to go on past the error.
    ASSERT_GE(store.Count(), 3);
    const int failing = 1;
    // Thrown on the search thread. The exception ends neither the thread nor the run: its text
    // becomes the Error of this node, and the call still returns true.
    BigSearchNodeHook = [failing](int index) {
        if (index == failing)
            throw Exception(QStringLiteral("The word list could not be read."));
    };
    EXPECT_TRUE(ExecuteBigSearchWithProgress(store, true));
    EXPECT_FALSE(BigSearchIsRunning());
    const TBigSearchNode failed = store.GetResultNode(failing);
    EXPECT_EQ(failed.Error, QStringLiteral("The word list could not be read."));
    EXPECT_EQ(failed.Matches->CountSet(), 0);
    EXPECT_TRUE(store.HasFailedNodes());
    for (int index = 0; index < store.Count(); ++index) {
        if (index == failing)
            continue;
        // Hits found before and after the failure are both kept.
        EXPECT_GT(store.GetResultNode(index).Matches->CountSet(), 0) << index;
    }
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    const TovMessageBoxRequest &message = Answers->MessageBoxes.front();
    EXPECT_EQ(message.Icon, QMessageBox::Warning);
    EXPECT_TRUE(message.Unasked);
    // A Bible gives its title itself; ModuleTitle serves the other kinds of module.
    const QString title = failed.Module.Bible() ? failed.Module.Bible()->Title() : ModuleTitle(failed.Module);
    EXPECT_EQ(message.Text, QStringLiteral("These modules could not be searched:\n\n") + title +
                                QStringLiteral(": The word list could not be read."));
}

// The default library's books accept long runs of one operator as the Bibles do; too deep a nesting fails in all.
TEST_F(BigSearch, LongExpressionsReachEveryModule)
{
    WaitForEveryEnd();
    // 150 terms, "faith" and "love" in turn, are joined by 149 operators. This is long but flat,
    // so the limit on nesting does not apply.
    QStringList terms;
    for (int i = 0; i < 150; ++i)
        terms << (i % 2 ? QStringLiteral("love") : QStringLiteral("faith"));
    TSearchResultStore store(terms.join(QStringLiteral(" | ")));
    // A store made directly does not get this from the text, as one from NewBigSearchStore would.
    // It has to be set for the | signs to count as operators.
    store.EvaluateString = true;
    AddBigSearchSetNodes(store, 0, nullptr);
    EXPECT_TRUE(ExecuteBigSearchWithProgress(store, true));
    EXPECT_FALSE(store.HasFailedNodes());
    for (int index = 0; index < store.Count(); ++index)
        EXPECT_GT(store.GetResultNode(index).Matches->CountSet(), 0) << index;
    EXPECT_TRUE(Answers->MessageBoxes.empty());

    // 101 pairs of parentheses are one more than the 100 levels allowed.
    TSearchResultStore deep(QString(101, u'(') + QStringLiteral("faith") + QString(101, u')'));
    deep.EvaluateString = true;
    AddBigSearchSetNodes(deep, 0, nullptr);
    // True even though each module failed: false is kept for an aborted or refused run, and
    // failures are read from the nodes.
    EXPECT_TRUE(ExecuteBigSearchWithProgress(deep, true));
    EXPECT_EQ(deep.ResultCount(), 0);
    for (int index = 0; index < deep.Count(); ++index)
        EXPECT_EQ(deep.GetResultNode(index).Error,
                  QStringLiteral("The search expression is nested too deeply (more than 100 levels)."));
    // The one reason is said once, not once per module.
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    EXPECT_EQ(
        Answers->MessageBoxes.front().Text,
        QStringLiteral("The search could not be run:\n\nThe search expression is nested too deeply (more than 100 "
                       "levels)."));
}

// Modules that fail the same way are named together before their one error; each error comes once, in the order of
// its first module.
TEST_F(BigSearch, ModulesWithOneErrorAreNamedTogether)
{
    WaitForEveryEnd();
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchSetNodes(store, 0, nullptr);
    // Nodes 0 to 2 are made to fail, so a fourth one is needed that is searched. With no module
    // left over, the message could be that of a search that could not be run at all.
    ASSERT_GE(store.Count(), 4);
    // The two modules with the same error are not neighbours; one with another error lies between
    // them, so grouping only adjacent modules would not be enough.
    BigSearchNodeHook = [](int index) {
        if (index == 0 || index == 2)
            throw Exception(QStringLiteral("The word list could not be read."));
        if (index == 1)
            throw Exception(QStringLiteral("The module file is damaged."));
    };
    EXPECT_TRUE(ExecuteBigSearchWithProgress(store, true));
    const auto title = [&store](int index) {
        const TLXModuleRef module = store.GetResultNode(index).Module;
        return module.Bible() ? module.Bible()->Title() : ModuleTitle(module);
    };
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    // Node 2 is named ahead of node 1, because it joins the error that node 0 was the first to
    // raise. The other error follows in a paragraph of its own.
    EXPECT_EQ(Answers->MessageBoxes.front().Text,
              QStringLiteral("These modules could not be searched:\n\n%1, %2: The word list could not be read.\n\n%3: "
                             "The module file is damaged.")
                  .arg(title(0), title(2), title(1)));
}

TEST_F(BigSearch, SearchResourceDialog)
{
    TDlgSearchResource dialog;
    WhileModal(
        [&] {
            // Spaces alone count as no text: OK then brings a message and leaves the dialog open,
            // so the same showing can go on to the link.
            dialog.RzMRUComboBox1->SetText(QStringLiteral("  "));
            dialog.OKBtn->click();
            EXPECT_TRUE(dialog.isVisible());
            // The signal is emitted directly in place of a click on the link. It closes the dialog
            // with a result of its own, by which the caller knows to open the full library search.
            dialog.RzURLLabel1->linkActivated(QStringLiteral("open"));
        },
        [&] { EXPECT_EQ(dialog.ShowModal(), mrOpenFullLibrarySearch); });
    EXPECT_EQ(Answers->Texts(), QStringList({QStringLiteral("Please specify text to search for.")}));
    WhileModal(
        [&] {
            dialog.RzMRUComboBox1->SetText(QStringLiteral(" grace "));
            dialog.OKBtn->click();
        },
        [&] { EXPECT_EQ(dialog.ShowModal(), mrOk); });
    // The recent entry keeps the text as it was typed, with its spaces, unlike the search string
    // of NewBigSearchStore, which is trimmed.
    EXPECT_EQ(Main->GetRzRegIniFilePrefs()->ReadString(QStringLiteral("MRUs"), QStringLiteral("SearchResource0"), {}),
              QStringLiteral(" grace "));
}

} // namespace
