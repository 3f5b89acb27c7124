// The omni search box in a window on the fake main window and the default library: typing, the drop-down and its
// counts, Enter, chosen rows, drops, bad input, and its background threads (stale results dropped, the limit of
// suggestion searches, a frame destroyed while they run).
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearchThreads.h"
#include "tests/support/WaitUntil.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tests/uikit/WindowManagerFocus.h"
#include "tools/search/lxDlg_SuggestWordSearch.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/search/lxOmniSearchThreads.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Drives the search box through key presses and dropped text, then checks the rows it lists and
// what reached the fake main window. The fixture puts the box and a button in one window and
// replaces the frame's StartThread hook, so a test can count worker threads, run them or hold them
// back. Started and Ended are the shared state: a thread must go through Track before it starts,
// and waiting pumps events until the two counters agree. Typing helpers settle the background work
// before rows are read. The last test checks the throttle alone, with a clock set by hand.
class OmniFrame : public TSearchTest
{
protected:
    void SetUp() override
    {
        TSearchTest::SetUp();
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        Frame = new TFrameOmniSearch(Window.get());
        Frame->StartThread = [this](TThread *thread) { Run(thread); };
        Other = new QPushButton(QStringLiteral("Other"), Window.get());
        layout->addWidget(Frame);
        layout->addWidget(Other);
        layout->addStretch(1);
        Window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().left() + 40,
                            QGuiApplication::primaryScreen()->availableGeometry().top() + 40, 420, 120);
        // Focus is requested before the window is shown; Qt remembers the widget and gives it the
        // focus on activation, which the wait below confirms before a test sends keys.
        Frame->vcEdit->setFocus();
        ASSERT_TRUE(ShowActiveUnderWindowManager(*Window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Frame->vcEdit->hasFocus(); }));
    }
    void TearDown() override
    {
        // Frame is null when a test has already destroyed the window; otherwise cancelling first
        // keeps the wait below short.
        if (Frame)
            Frame->CancelAllThreads();
        // The wrapped end handlers use this fixture's counters, so they must all have run before
        // it goes away. A tracked thread that is never started keeps Ended below Started, so a
        // test that holds threads has to start each of them.
        WaitForThreads();
        Window.reset();
        // The limit is a global that a test may have changed; it is computed again from the
        // processor count so the next test starts with the normal value.
        MaxSuggestionThreads = SuggestionThreadsFor(QThread::idealThreadCount());
        TSearchTest::TearDown();
    }

    // Types text into the emptied box and waits until its background work has ended.
    void Type(const QString &text)
    {
        // The box is emptied first so that the keys add up to exactly the given text. Each key is
        // an edit of its own: "love" passes through "l", "lo" and "lov", and each of these can
        // start threads.
        Frame->vcEdit->selectAll();
        QTest::keyClick(Frame->vcEdit, Qt::Key_Delete);
        QTest::keyClicks(Frame->vcEdit, text);
        Settle();
    }
    void Settle()
    {
        // Ended threads alone are not enough: a refresh still pending in TimerInvalidate could
        // leave the list behind the results that have already arrived.
        RunEventsUntil([this] { return !Frame->BackgroundWorkRunning() && !Frame->TimerInvalidate->Pending(); });
    }
    void Enter() { QTest::keyClick(Frame->vcEdit, Qt::Key_Return); }
    // Gives the index of the first row of this kind, or -1. Leaving text out passes a null string,
    // which matches any text; an empty string that is not null would match only rows with empty
    // text.
    int FindRow(TOmniSearchListAction kind, const QString &text = QString()) const
    {
        for (int i = 0; i < Frame->RowCount(); ++i) {
            const TOmniSearchListItem *row = Frame->Row(i);
            if (row->ListAction == kind && (text.isNull() || row->TextData == text))
                return i;
        }
        return -1;
    }
    // Needs at least one recorded search, since back() on an empty list is undefined; callers
    // assert that the list is not empty first.
    const TShownSearch &LastSearch() const { return Main->Searches.back(); }

    // Starts a thread of the box, counting it until its end handler has run.
    void Run(TThread *thread)
    {
        // Track has to come first: it replaces OnTerminate, which must be in place before the
        // thread can end.
        Track(thread);
        thread->Start();
    }
    void Track(TThread *thread)
    {
        // Counted here and not at the start, so a thread that a test holds back already counts as
        // outstanding.
        ++Started;
        // The original handler is moved into the new lambda before that lambda is assigned to the
        // same member, so the frame's own handling still runs inside the wrapper.
        thread->OnTerminate = [this, handler = std::move(thread->OnTerminate)](TThread *sender) {
            if (handler)
                handler(sender);
            // Raised after the frame's handler, so once Ended equals Started the results have been
            // handed over too, not just computed.
            ++Ended;
        };
    }
    // Waits until every thread started has ended and its end handler has run.
    void WaitForThreads()
    {
        RunEventsUntil([this] { return Ended == Started; });
    }

    // Started minus Ended is the number of outstanding threads, held ones included. Tests that
    // hold threads wait for that difference to equal the number they hold.
    int Started = 0;
    int Ended = 0;
    std::unique_ptr<QWidget> Window;
    // Owned by Window as a Qt child, like Other. Resetting Window deletes both, so a test that
    // does this must also clear this pointer.
    TFrameOmniSearch *Frame = nullptr;
    QPushButton *Other = nullptr;
};

TEST_F(OmniFrame, LoveDropDownAndEnter)
{
    Type(QStringLiteral("love"));
    EXPECT_TRUE(Frame->vcEdit->Dropped());
    ASSERT_GE(Frame->RowCount(), 3);
    EXPECT_EQ(Frame->RowDisplay(0).Text(), QStringLiteral("Go to Verse: love (not a verse reference)"));
    // Bold marks the row that a plain Enter runs. "love" is no reference, so the search row below
    // is bold instead of this one.
    EXPECT_FALSE(Frame->Row(0)->Bold);
    const TOmniSearchListItem *search = Frame->Row(1);
    EXPECT_EQ(search->ListAction, osliDefBibleSearch);
    EXPECT_TRUE(search->Bold);
    EXPECT_EQ(Frame->RowDisplay(1).Text(), QStringLiteral("KJV search: love"));
    // The count shown here comes from the background search; the Enter further down must deliver
    // the same 281 verses.
    EXPECT_EQ(Frame->RowDisplay(1).Info, QStringLiteral("(281 verses)"));
    // Word forms, then suggestions with their own counts.
    const int forms = FindRow(osliBibleSearchWordForms);
    // Also stops the test when the row is missing, because FindRow then gives -1 and the lines
    // below would use it as an index.
    ASSERT_GT(forms, 1);
    EXPECT_TRUE(Frame->Row(forms)->TextData.contains(QStringLiteral("loved")));
    // The row displays the forms themselves but searches for the typed word with "=" appended.
    EXPECT_EQ(Frame->Row(forms)->BibleSearchData->Text, QStringLiteral("love="));
    int counted = 0;
    // Suggestions are looked for below the word forms row. One with verses is enough, as a
    // suggestion may also have none.
    for (int i = forms + 1; i < Frame->RowCount(); ++i) {
        if (Frame->Row(i)->ListAction == osliBibleSearchSuggestion && !Frame->Row(i)->BibleSearchResults.empty())
            ++counted;
    }
    EXPECT_GT(counted, 0);
    EXPECT_EQ(Frame->vcEdit->Count(), Frame->RowCount());

    // No row is highlighted yet, so this runs the default search and not a chosen row.
    Enter();
    ASSERT_EQ(Main->Searches.size(), 1u);
    EXPECT_EQ(LastSearch().Verses.size(), 281u);
    EXPECT_EQ(LastSearch().Terms, QStringLiteral("love"));
    EXPECT_EQ(LastSearch().Module, QStringLiteral("KJV"));
    EXPECT_EQ(LastSearch().Verb, QStringLiteral("Search"));
    EXPECT_GT(LastSearch().KeyNodes, 0);
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("AddBibleSearchToMRU")), QStringList({QStringLiteral("love")}));
    EXPECT_FALSE(Frame->vcEdit->Dropped());
    EXPECT_EQ(Frame->vcEdit->selectedText(), QStringLiteral("love"));
}

TEST_F(OmniFrame, SearchesOfTheDefaultLibrary)
{
    // Each text is paired with its number of verses. The pairs tell similar inputs apart: quotes
    // turn 36 verses into 17, and "&" finds 8 where "AND" finds 6.
    const std::vector<std::pair<QString, size_t>> cases = {
        {"in the beginning", 36},
        {"\"in the beginning\"", 17},
        {"faith & hope", 8},
        {"faith AND hope", 6},
        {"G26", 106},
    };
    for (const auto &[text, count] : cases) {
        Type(text);
        Enter();
        ASSERT_FALSE(Main->Searches.empty()) << text.toStdString();
        EXPECT_EQ(LastSearch().Terms, text);
        EXPECT_EQ(LastSearch().Verses.size(), count) << text.toStdString();
        // Emptied on each pass, so the check for a recorded search cannot be met by the search of
        // the previous text.
        Main->Searches.clear();
    }
    // Enter before the count is known searches at once, with the same result.
    Frame->vcEdit->selectAll();
    // Typed directly because Type would wait for the count. The first key replaces the selected
    // text, so no Delete is needed.
    QTest::keyClicks(Frame->vcEdit, QStringLiteral("love"));
    Enter();
    ASSERT_EQ(Main->Searches.size(), 1u);
    EXPECT_EQ(LastSearch().Verses.size(), 281u);
}

TEST_F(OmniFrame, ChosenSuggestionRunsItsPhrase)
{
    Type(QStringLiteral("in the beginning"));
    const int row = FindRow(osliBibleSearchSuggestion, QStringLiteral("\"in the beginning\""));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Frame->Row(row)->BibleSearchResults.size(), 17u);
    EXPECT_EQ(Frame->RowDisplay(row).Info, QStringLiteral("(17 verses)"));
    // Moving onto the row shows its text without the closing quote; Enter runs it.
    for (int i = 0; i <= row; ++i)
        QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    // Nothing is highlighted after typing, so the first Down lands on row 0 and it takes row + 1
    // presses to get here; row 3, for example, needs four.
    EXPECT_EQ(Frame->vcEdit->DroppedActiveItemIndex(), row);
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("\"in the beginning"));
    Enter();
    ASSERT_EQ(Main->Searches.size(), 1u);
    EXPECT_EQ(LastSearch().Verses.size(), 17u);
    // The closing quote is back although the box does not show it, so the search takes its text
    // from the row and not from the box.
    EXPECT_EQ(LastSearch().Terms, QStringLiteral("\"in the beginning\""));
    // A suggestion is searched as a phrase, while typed text is evaluated as an expression with
    // operators.
    EXPECT_FALSE(LastSearch().Evaluate);
}

TEST_F(OmniFrame, GoingToVerses)
{
    Type(QStringLiteral("jn 3:16"));
    EXPECT_TRUE(Frame->Row(0)->Bold);
    Enter();
    // The arguments are the range list and the verse to go to, both as verse numbers; John 3:16 is
    // verse 26137, a range of one.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("DoGoToVerseActions")),
              QStringList({FakeArg(TVerseRangeList{TVerseRange{26137, 26137}}), QStringLiteral("26137")}));
    EXPECT_EQ(Main->Log.Count(QStringLiteral("FocusBibleOnIdle")), 1);
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("John 3:16"));
    EXPECT_TRUE(Main->Searches.empty());

    Type(QStringLiteral("#1"));
    Enter();
    // "#" followed by a number names a verse by its position, so "#1" becomes Gen 1:1. value(1)
    // gives an empty string if the argument is absent, which fails the comparison instead of
    // reading past the list.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("DoGoToVerseActions")).value(1), QStringLiteral("1"));
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("Gen 1:1"));

    // An operator keeps Enter a search even for a reference.
    Type(QStringLiteral("John 3:16 !"));
    EXPECT_FALSE(Frame->Row(0)->Bold);
    Enter();
    // Still 2, from "jn 3:16" and "#1": the text with the operator added no jump.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("DoGoToVerseActions")), 2);

    // The go-to row of a text that is no reference explains why.
    Type(QStringLiteral("lvoe"));
    // Highlights the go-to row, so that Enter runs this row and not the default search for the
    // word.
    QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    EXPECT_EQ(Frame->vcEdit->DroppedActiveItemIndex(), 0);
    Enter();
    ASSERT_FALSE(Answers->Texts().isEmpty());
    EXPECT_TRUE(
        Answers->Texts().back().startsWith(QStringLiteral("Sorry, \"lvoe\" is not a recognized verse or passage")));
}

TEST_F(OmniFrame, CloneAndVerseListRows)
{
    Type(QStringLiteral("Romans 8:1-5"));
    const int list = FindRow(osliVerseList);
    ASSERT_GE(list, 0);
    for (int i = 0; i <= list; ++i)
        QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    Enter();
    ASSERT_EQ(Main->VerseLists.size(), 1u);
    // Romans 8:1-5 is one range, and the list receives its five single verses.
    EXPECT_EQ(Main->VerseLists[0].Verses.size(), 5u);
    EXPECT_EQ(Main->VerseLists[0].Caption, QStringLiteral("User Verses"));
    EXPECT_EQ(Main->VerseLists[0].Description, QStringLiteral("Verses entered by user"));
    // Tools that are not there yet offer no row.
    EXPECT_EQ(FindRow(osliTVG), -1);
    EXPECT_EQ(FindRow(osliRelatedVerseSearch), -1);
    EXPECT_EQ(FindRow(osliWordTree), -1);
}

TEST_F(OmniFrame, ModuleRowsShowTheModule)
{
    Type(QStringLiteral("mhc"));
    const int row = FindRow(osliModule);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Frame->Row(row)->Module, TLXModuleRef(Library->MHCC));
    EXPECT_EQ(Frame->RowDisplay(row).Info, QStringLiteral("(Commentary)"));
    for (int i = 0; i <= row; ++i)
        QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    Enter();
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("ShowModule")), QStringList({QStringLiteral("MHCC")}));
    // Cancelling the threads (before a module is closed) also drops the module rows.
    Type(QStringLiteral("mhc"));
    // Type has already waited for the work to end, so the rows must disappear through this call
    // itself and not because a thread was stopped before delivering them.
    Frame->CancelAllThreads();
    EXPECT_EQ(FindRow(osliModule), -1);
}

TEST_F(OmniFrame, ArrivingRowsKeepTheHighlightedRow)
{
    // The module thread being held back; null until the first one is requested.
    TThread *modules = nullptr;
    Frame->StartThread = [&](TThread *thread) {
        if (!dynamic_cast<TModuleListBuildThread *>(thread))
            return Run(thread);
        Track(thread);
        // Only the filter of the whole text is held; the others were superseded.
        if (modules)
            modules->Start();
        // Each newer thread releases the one before it. With one thread per key, "mh" starts the
        // thread of "m" and "mhc" starts that of "mh", which leaves the last one held.
        modules = thread;
    };
    QTest::keyClicks(Frame->vcEdit, QStringLiteral("mhc"));
    // One thread short of all: everything has ended except the held module thread, so the row
    // count taken next is stable.
    RunEventsUntil([this] { return Ended + 1 == Started && !Frame->TimerInvalidate->Pending(); });
    const int before = Frame->RowCount();
    QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    QTest::keyClick(Frame->vcEdit, Qt::Key_Down);
    ASSERT_EQ(Frame->vcEdit->DroppedActiveItemIndex(), 1);
    // The module rows arrive only now, while the user is already on row 1; the list must grow
    // without moving the highlight.
    modules->Start();
    WaitForThreads();
    RunEventsUntil([this] { return !Frame->TimerInvalidate->Pending(); });
    EXPECT_GT(Frame->RowCount(), before);
    EXPECT_EQ(Frame->vcEdit->Count(), Frame->RowCount());
    EXPECT_EQ(Frame->vcEdit->DroppedActiveItemIndex(), 1);
}

TEST_F(OmniFrame, DroppedText)
{
    // A long text: every reference in it as a verse list.
    const QString letter =
        QStringLiteral("Dear friends, please read Romans 8:28 and compare John 3:16 before we meet. ") +
        QString(130, u'.');
    // The dots hold no reference. They add 130 characters to the 76 of the sentence, and the
    // resulting 206 make the text count as long.
    Frame->HandleDropText(letter);
    ASSERT_EQ(Main->VerseLists.size(), 1u);
    EXPECT_EQ(Main->VerseLists[0].Verses.size(), 2u);
    EXPECT_EQ(Main->VerseLists[0].Description, QStringLiteral("Verse references from dropped text"));
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("Rom 8:28; John 3:16"));
    Settle();

    // A short phrase of the Bible: searched.
    Frame->HandleDropText(QStringLiteral("  in the beginning  "));
    ASSERT_EQ(Main->Searches.size(), 1u);
    // 17 is the count of the quoted phrase; the same words typed without quotes find 36. Dropped
    // text is therefore searched as a phrase, with the spaces around it ignored.
    EXPECT_EQ(LastSearch().Verses.size(), 17u);
    Settle();

    // A short text whose one reference starts at the start: gone to; at position 10 or later: a verse list.
    Frame->HandleDropText(QStringLiteral("Ps 23 is well known"));
    EXPECT_EQ(Main->Log.Count(QStringLiteral("DoGoToVerseActions")), 1);
    Settle();
    // "Read also " is ten characters long, so the reference starts exactly at position 10, the
    // first that gives a verse list.
    Frame->HandleDropText(QStringLiteral("Read also Ps 23"));
    EXPECT_EQ(Main->VerseLists.size(), 2u);
    Settle();

    // Nothing usable: nothing happens (a beep).
    Frame->HandleDropText(QStringLiteral("x"));
    Frame->HandleDropText(QStringLiteral("qwzx qwzx"));
    // Both counts are unchanged from the drops above, so neither text opened anything.
    EXPECT_EQ(Main->VerseLists.size(), 2u);
    EXPECT_EQ(Main->Searches.size(), 1u);

    // Megabytes are read from their first 100,000 characters.
    QString huge = QStringLiteral("See Gen 1:1. ");
    huge += QString(3'000'000, u'x');
    huge += QStringLiteral(" and Rev 22:21");
    Frame->HandleDropText(huge);
    ASSERT_EQ(Main->VerseLists.size(), 3u);
    // Gen 1:1 is verse 1 and stands at the start. Rev 22:21 comes after more than three million
    // characters, far beyond the part that is read, so it is absent.
    EXPECT_EQ(Main->VerseLists[2].Verses, (TVerseList{1}));
}

TEST_F(OmniFrame, BadInputNeverEscapes)
{
    const QStringList inputs = {QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2"),
                                QStringLiteral("\u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05b4\u05c1\u05d9\u05ea"),
                                QStringLiteral("\u7231"),
                                QStringLiteral("\""),
                                QStringLiteral("\"\"\""),
                                QStringLiteral("&"),
                                QStringLiteral("| ! ^"),
                                QStringLiteral("((((("),
                                QStringLiteral("love @"),
                                QStringLiteral("*"),
                                QStringLiteral("#") + QString(30, u'9'),
                                QStringLiteral("lectrix://bible/xyz"),
                                QString(250, u'a')};
    for (const QString &text : inputs) {
        Frame->vcEdit->selectAll();
        QTest::keyClick(Frame->vcEdit, Qt::Key_Delete);
        // Inserted in one step, not key by key, so the box has to deal with the whole text at
        // once.
        Frame->vcEdit->insert(text);
        EXPECT_LE(Frame->vcEdit->text().size(), TFrameOmniSearch::MaxTextLength);
        Frame->ProcessDefault(Frame->vcEdit->text(), true);
        // A search without hits may offer suggestions; they are declined.
        QTimer::singleShot(0, qApp, [] {
            // The timer is set before the call that may open the dialog, because that call does
            // not return while the dialog waits for an answer. The timer then fires in the
            // dialog's own event loop; if no dialog opened, it fires later and finds nothing.
            if (auto *suggestions = OpenWindow<TDlgSuggestSearch>())
                suggestions->CancelBtn->click();
        });
        Frame->ProcessDefault(Frame->vcEdit->text(), false);
        Settle();
    }
    // An override cursor left on the stack by any of the inputs would show up here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OmniFrame, EngineErrorsAreShownAndRestoreCursorAndStatus)
{
    TLXBibleSearchDataStruct request;
    request.Bible = Library->KJV;
    // The open bracket is never closed, so as a regular expression this cannot be compiled and the
    // engine has to report an error.
    request.Text = QStringLiteral("(unclosed");
    request.Options.Include(bsoRegEx);
    // Starts with one verse so that the check for an empty list proves that a failed search clears
    // old hits.
    TVerseList hits{1};
    Main->Log.Clear();
    EXPECT_FALSE(RunBibleSearchReporting(Frame, request, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The last status call must be the one that empties the text; an earlier one may have
    // announced the search.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("SetStatusText")), QStringList({QString(), QStringLiteral("false")}));
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    EXPECT_EQ(Answers->MessageBoxes[0].Icon, QMessageBox::Warning);
    EXPECT_FALSE(Answers->MessageBoxes[0].Text.isEmpty());
}

TEST_F(OmniFrame, FocusTextAndEscape)
{
    Frame->UpdateText(QStringLiteral("John 3"));
    EXPECT_TRUE(Frame->vcEdit->text().isEmpty()) << "the user may be typing";
    QTest::keyClick(Frame->vcEdit, Qt::Key_Escape);
    EXPECT_FALSE(Frame->vcEdit->hasFocus());
    EXPECT_FALSE(Frame->ActionESC->isEnabled());
    // The same call that was ignored above now takes effect, because Escape has taken the focus
    // out of the box.
    Frame->UpdateText(QStringLiteral("John 3"));
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("John 3"));
    EXPECT_EQ(Frame->vcEdit->selectedText(), QStringLiteral("John 3"));
    Frame->DoFocus(true, QStringLiteral("Rom"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Frame->vcEdit->hasFocus(); }));
    EXPECT_EQ(Frame->vcEdit->text(), QStringLiteral("Rom"));
    // The cursor stands behind the three letters with nothing selected, so further typing
    // continues the given text.
    EXPECT_EQ(Frame->vcEdit->cursorPosition(), 3);
    EXPECT_TRUE(Frame->TimerAnimateFocus->isActive());
    EXPECT_TRUE(Frame->ActionESC->isEnabled());
    EXPECT_TRUE(Frame->toolTip().isEmpty());
    Settle();
    // A null text keeps what is in the box and selects it, so the next key replaces it.
    Frame->DoFocus(false, QString());
    EXPECT_EQ(Frame->vcEdit->selectedText(), QStringLiteral("Rom"));
    // Leaving the box brings its tooltip back at once.
    Other->setFocus();
    EXPECT_TRUE(Frame->toolTip().startsWith(QStringLiteral("<b>Enter a verse reference or search here.</b><br>")));
}

// --- threads

TEST_F(OmniFrame, StaleSuggestionsAreDropped)
{
    std::vector<TThread *> held;
    Frame->StartThread = [this, &held](TThread *thread) {
        if (!dynamic_cast<TLXBibleGetSuggestionThread *>(thread))
            return Run(thread);
        Track(thread);
        held.push_back(thread);
    };
    QTest::keyClicks(Frame->vcEdit, QStringLiteral("lov"));
    QTest::keyClicks(Frame->vcEdit, QStringLiteral("e"));
    // One suggestion thread per key: "l", "lo", "lov" and "love". They are held in that order, so
    // held[3] belongs to the full text.
    ASSERT_EQ(held.size(), 4u);
    // The threads of "l", "lo" and "lov" were superseded before they ran: they end without a result.
    for (size_t i = 0; i < 3; ++i)
        held[i]->Start();
    // Everything has ended but held[3]; a row found now could only come from a superseded thread.
    RunEventsUntil([this] { return Ended == Started - 1; });
    EXPECT_EQ(FindRow(osliBibleSearchSuggestion), -1);
    // The box shows other text than the thread was made for (a highlighted row does that): its list is dropped.
    Frame->vcEdit->SetEditText(QStringLiteral("loved"));
    held[3]->Start();
    WaitForThreads();
    EXPECT_EQ(FindRow(osliBibleSearchSuggestion), -1);
    EXPECT_EQ(FindRow(osliBibleSearchWordForms), -1);
    // The current text's list is taken.
    Frame->StartThread = [this](TThread *thread) { Run(thread); };
    // The same word now gives suggestions, which shows that they were missing above because they
    // were dropped and not because there are none.
    Type(QStringLiteral("love"));
    EXPECT_GE(FindRow(osliBibleSearchSuggestion), 0);
}

TEST_F(OmniFrame, SuggestionSearchesRunUpToTheLimit)
{
    // The three values fit one thread fewer than the processors, but at least two: 1 and 2 both
    // give 2, and 8 gives 7.
    EXPECT_EQ(SuggestionThreadsFor(1), 2);
    EXPECT_EQ(SuggestionThreadsFor(2), 2);
    EXPECT_EQ(SuggestionThreadsFor(8), 7);
    for (const int limit : {2, 7}) {
        MaxSuggestionThreads = limit;
        std::vector<TThread *> held;
        int most = 0;
        Frame->StartThread = [&](TThread *thread) {
            auto *search = dynamic_cast<TLXBibleSearchThread *>(thread);
            // Suggestion searches are phrases; the default search is an expression.
            if (!search || search->SearchData().Evaluate)
                return Run(thread);
            // Sampled at each request for a thread, the moments when the number running could pass
            // the limit.
            most = std::max(most, Frame->SuggestionSearchesRunning());
            Track(thread);
            held.push_back(thread);
        };
        Frame->vcEdit->selectAll();
        QTest::keyClick(Frame->vcEdit, Qt::Key_Delete);
        QTest::keyClicks(Frame->vcEdit, QStringLiteral("the"));
        // Waits until only held threads are outstanding. The check for an empty list is needed
        // because the counters can also agree before the first suggestion search is requested.
        RunEventsUntil([&] { return !held.empty() && Ended + int(held.size()) == Started; });
        EXPECT_EQ(Frame->SuggestionSearchesRunning(), limit);
        EXPECT_EQ(int(held.size()), limit);
        // As each ends, the next starts, never more than the limit at once.
        size_t started = 0;
        // The list grows while it is walked: with a limit of 2, ending held[0] requests a third
        // search, so two are outstanding again. The loop ends when an ending thread brings no
        // successor.
        while (started < held.size()) {
            held[started++]->Start();
            RunEventsUntil([&] { return Ended + int(held.size() - started) == Started; });
        }
        EXPECT_LE(most, limit);
        // More searches than the limit must have come up in total, otherwise nothing ever had to
        // wait and the test would prove nothing.
        EXPECT_GT(held.size(), size_t(limit));
        EXPECT_FALSE(Frame->BackgroundWorkRunning());
        EXPECT_TRUE(Frame->vcEdit->hasFocus()) << "the progress window never takes the focus";
        // The previous hook refers to held and most, which cease to exist at the end of this pass,
        // so it is replaced before then.
        Frame->StartThread = [this](TThread *thread) { Run(thread); };
    }
}

TEST_F(OmniFrame, FrameDestroyedWhileThreadsRun)
{
    std::vector<TThread *> held;
    Frame->StartThread = [this, &held](TThread *thread) {
        Track(thread);
        held.push_back(thread);
    };
    QTest::keyClicks(Frame->vcEdit, QStringLiteral("love"));
    ASSERT_FALSE(held.empty());
    Window.reset();
    // The frame was deleted with its window; clearing the pointer keeps TearDown from calling into
    // it.
    Frame = nullptr;
    // The threads run with the frame gone; their end handlers find nothing to touch.
    for (TThread *thread : held)
        thread->Start();
    // Counting still works without the frame, because the wrapper set by Track lives in the thread
    // and uses the fixture.
    WaitForThreads();
    EXPECT_EQ(WorkerThreadList.Count(), 0);
}

TEST(OmniThrottle, ServesAtOnceThenOnceAtTheIntervalsEnd)
{
    qint64 now = 1000;
    int served = 0;
    TLeadingEdgeThrottle throttle(25, [&served] { ++served; });
    // Time is read from this variable, so the test decides how much of the interval of 25 has
    // passed.
    throttle.Clock = [&now] { return now; };
    throttle.Request();
    EXPECT_EQ(served, 1);
    now += 5;
    // At 1005 only 5 of the 25 have passed, so this request waits, and the one after it merges
    // with it: together they are served once.
    throttle.Request();
    throttle.Request();
    EXPECT_EQ(served, 1);
    EXPECT_TRUE(throttle.Pending());
    // The clock stays at 1005 here; the waiting request is served by a real timer that needs the
    // event loop.
    RunEventsUntil([&throttle] { return !throttle.Pending(); });
    EXPECT_EQ(served, 2);
    now += 30;
    // At 1035, 30 have passed since the last service at 1005, more than the interval, so this is
    // served at once.
    throttle.Request();
    EXPECT_EQ(served, 3);
    now += 1;
    throttle.Request();
    // The request at 1036 came 1 after the last service and was waiting; cancelling discards it
    // without serving it, so the count stays at 3.
    throttle.Cancel();
    EXPECT_FALSE(throttle.Pending());
    EXPECT_EQ(served, 3);
}

} // namespace
