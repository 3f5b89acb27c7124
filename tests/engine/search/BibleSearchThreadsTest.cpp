// The search, suggestion and word-forms threads: results handed over in the end handler, termination, the thread list.
#include "engine/search/LX5BibleSearchThreads.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/text/PerlRegEx.h"
#include "tests/engine/search/BibleSearchTestSupport.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// What an end handler saw; filled on the main thread.
struct TSearchEnd
{
    // The tests poll this flag to learn that the handler has run, so the other fields mean nothing
    // while it is still false.
    bool Ran = false;
    bool OnMainThread = false;
    bool Terminated = false;
    bool Complete = false;
    bool Stopped = false;
    // Records only that the thread kept an exception; the exception object itself is not carried
    // out of the handler.
    bool Raised = false;
    TVerseList Verses;
};

struct TSuggestionEnd
{
    bool Ran = false;
    bool Completed = false;
    QString FirstWord;
    QStringList WordForms;
    // Receives the thread's own list by exchange rather than by copy, and stays null when the
    // thread had no list to hand over.
    TLXSuggestionListPtr List;
};

// Returns a thread that is set up but not started, so a test can still terminate it or install
// hooks before Start. The handler holds a reference to end, which therefore has to outlive the
// thread's end. The thread frees itself, so the returned pointer must not be touched once the
// handler has run.
TLXBibleSearchThread *MakeSearchThread(const TLXBibleModule *bible, const QString &text, TSearchEnd &end,
                                       TLXBibleSearchOptions options = {})
{
    auto *thread = new TLXBibleSearchThread;
    TLXBibleSearchDataStruct request;
    request.Bible = bible;
    request.Text = text;
    request.Options = options;
    thread->SetSearchData(request);
    // Installed before Start so that even a search that ends at once finds its handler. Everything
    // a test wants to check has to be copied here, because the thread object is gone afterwards.
    thread->OnTerminate = [&end](TThread *sender) {
        auto *search = static_cast<TLXBibleSearchThread *>(sender);
        // Setting the flag first does no harm: the handler and the polling test share the main
        // thread, so the wait cannot look at it until the remaining fields are filled.
        end.Ran = true;
        end.OnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        end.Terminated = search->Terminated();
        end.Complete = search->Complete();
        end.Stopped = search->SearchData().Stopped;
        end.Raised = search->FatalException() != nullptr;
        end.Verses = search->VerseList();
    };
    return thread;
}

// Works like MakeSearchThread: the thread is not started, end is captured by reference, and the
// results are taken out in the handler before the thread frees itself.
TLXBibleGetSuggestionThread *MakeSuggestionThread(const TLXBibleModule *bible, const QString &text, TSuggestionEnd &end)
{
    auto *thread = new TLXBibleGetSuggestionThread(bible, text);
    thread->OnTerminate = [&end](TThread *sender) {
        auto *suggest = static_cast<TLXBibleGetSuggestionThread *>(sender);
        end.Ran = true;
        end.Completed = suggest->Completed();
        end.FirstWord = suggest->FirstWord();
        // The forms are present only in some runs, so the pointer is checked first; without them
        // the copy in end stays an empty list.
        if (suggest->WordForms() != nullptr)
            end.WordForms = *suggest->WordForms();
        // After the swap end owns the list and the thread holds the null pointer that end.List had
        // before, so the list survives the freeing of the thread.
        suggest->ExchangeSuggestionListObject(end.List);
    };
    return thread;
}

class BibleSearchThreads : public TSearchFixtureTest
{
protected:
    // Checked after every test of this fixture: a thread that ended, whether normally, terminated
    // or by an exception, must have left the global thread list by then. A test that returned
    // without waiting for its thread would fail here.
    void TearDown() override { EXPECT_EQ(WorkerThreadList.Count(), 0); }
};

} // namespace

TEST_F(BibleSearchThreads, SearchResultsArriveInTheEndHandler)
{
    TSearchEnd end;
    TLXBibleSearchThread *thread = MakeSearchThread(Module, QStringLiteral("love"), end);
    // Because the thread frees itself, the test neither deletes it nor keeps it in a smart
    // pointer, and reads the outcome from end alone.
    EXPECT_TRUE(thread->FreeOnTerminate);
    thread->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.OnMainThread);
    EXPECT_TRUE(end.Complete);
    EXPECT_FALSE(end.Stopped);
    // The numbers are the verses of the search fixture that hold the typed word, in ascending
    // order.
    EXPECT_EQ(ListVerses(end.Verses), (std::vector<int>{7, 8, 14}));
}

TEST_F(BibleSearchThreads, ATerminatedSearchHandsOverNothing)
{
    TSearchEnd end;
    TLXBibleSearchThread *thread = MakeSearchThread(Module, QStringLiteral("love"), end);
    // Terminating before Start means the request is already set when the thread begins to run. The
    // end handler must still be called, otherwise the wait below would not see Ran.
    thread->Terminate();
    thread->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.Terminated);
    EXPECT_FALSE(end.Complete);
    EXPECT_TRUE(end.Verses.empty());
}

TEST_F(BibleSearchThreads, ASearchThatRaisesKeepsTheErrorAndLeavesTheList)
{
    TSearchEnd end;
    // The missing closing parenthesis makes the pattern invalid, and bsoRegEx is what has the text
    // read as a pattern at all. The error arises inside the thread and has to reach the handler
    // through FatalException instead of escaping.
    TLXBibleSearchThread *thread = MakeSearchThread(Module, QStringLiteral("(unclosed"), end, {bsoRegEx});
    thread->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.Raised);
    EXPECT_FALSE(end.Complete);
}

TEST_F(BibleSearchThreads, WordFormsShareTheStemOfTheTypedWord)
{
    // The old entry proves that the thread replaces the contents of the list instead of adding to
    // them.
    QStringList results{QStringLiteral("stale")};
    std::unique_ptr<TLXBibleGetWordFormsThread> thread(
        TThread::CreateRunning<TLXBibleGetWordFormsThread>(QStringLiteral("  Loving "), Module, &results));
    // This kind of thread does not free itself, which is what lets the unique_ptr own it and makes
    // the WaitFor call on it valid.
    EXPECT_FALSE(thread->FreeOnTerminate);
    // The thread writes through the pointer to results, so the list may be read only after this
    // wait. The blanks around the typed word and its capital letter make no difference to the
    // forms found.
    thread->WaitFor();
    EXPECT_EQ(results, (QStringList{QStringLiteral("love"), QStringLiteral("loved"), QStringLiteral("loving")}));

    // Results still holds the three forms of the first run, so an empty list afterwards shows that
    // blank text clears it rather than leaving it alone.
    std::unique_ptr<TLXBibleGetWordFormsThread> blank(
        TThread::CreateRunning<TLXBibleGetWordFormsThread>(QStringLiteral("   "), Module, &results));
    blank->WaitFor();
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(BibleSearchThreads, SuggestionsForTypedWords)
{
    TSuggestionEnd end;
    TLXBibleGetSuggestionThread *thread = MakeSuggestionThread(Module, QStringLiteral("in the beg"), end);
    EXPECT_TRUE(thread->FreeOnTerminate);
    EXPECT_TRUE(thread->AllowExpandWords());
    thread->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.Completed);
    EXPECT_EQ(end.FirstWord, QStringLiteral("in"));
    ASSERT_NE(end.List, nullptr);
    // A suggestion of several words comes back enclosed in double quotes, so the quotes belong to
    // the expected text.
    EXPECT_TRUE(Texts(*end.List).contains(QStringLiteral("\"in the beginning\"")));
    // Word forms are offered for a single typed word only; three words were typed here, so the
    // list stays empty.
    EXPECT_TRUE(end.WordForms.isEmpty());
}

TEST_F(BibleSearchThreads, OneTypedWordGetsItsFormsButNotItself)
{
    TSuggestionEnd end;
    MakeSuggestionThread(Module, QStringLiteral("love"), end)->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.Completed);
    ASSERT_NE(end.List, nullptr);
    // The suggestions leave out the word already typed, while the separate list of forms checked
    // below still includes it.
    EXPECT_FALSE(Texts(*end.List).contains(QStringLiteral("love")));
    EXPECT_FALSE(end.List->empty());
    EXPECT_EQ(end.WordForms, (QStringList{QStringLiteral("love"), QStringLiteral("loved"), QStringLiteral("loving")}));
}

TEST_F(BibleSearchThreads, ExpandedSequencesOnlyWhenAllowed)
{
    for (const bool allow : {true, false}) {
        TSuggestionEnd end;
        TLXBibleGetSuggestionThread *thread = MakeSuggestionThread(Module, QStringLiteral("the lord"), end);
        // Must come before Start, as the running thread works with this setting. It is on by
        // default, as the test above checks.
        thread->SetAllowExpandWords(allow);
        thread->Start();
        RunEventsUntil([&end] { return end.Ran; });
        ASSERT_NE(end.List, nullptr);
        const QStringList items = Texts(*end.List);
        // The third word is an expansion of the two typed ones, so this item may appear exactly
        // when expansion is allowed; comparing with allow covers both passes of the loop.
        EXPECT_EQ(items.contains(QStringLiteral("\"the lord's house\"")), allow) << items.join(u'|').toStdString();
        if (!allow) {
            // One blank means two words, as many as were typed: the last word may be completed,
            // but no further word is added.
            for (const QString &item : items)
                EXPECT_EQ(item.count(u' '), 1) << item.toStdString();
        }
    }
}

TEST_F(BibleSearchThreads, NothingToSuggestOrTerminatedLeavesCompletedFalse)
{
    // The two passes differ in what they leave behind. Blank text produces no list at all, so the
    // pointer stays null; a thread terminated before its start may hand over either null or an
    // empty list, and both are accepted.
    for (const bool terminateFirst : {false, true}) {
        TSuggestionEnd end;
        TLXBibleGetSuggestionThread *thread =
            MakeSuggestionThread(Module, terminateFirst ? QStringLiteral("in the") : QStringLiteral("  "), end);
        if (terminateFirst)
            thread->Terminate();
        thread->Start();
        RunEventsUntil([&end] { return end.Ran; });
        EXPECT_FALSE(end.Completed) << terminateFirst;
        if (!terminateFirst) {
            EXPECT_EQ(end.List, nullptr);
        } else if (end.List != nullptr) {
            EXPECT_TRUE(end.List->empty());
        }
    }
}

// In the first case the typed words are "in the" without a blank after them. The three items that
// begin with this text come first by length, with 7, 10 and 16 characters, and "of the day" goes
// last although its count of 9 is the highest.
TEST(SuggestionOrder, SortsContinuationsOfTheTypedTextFirst)
{
    struct TCase
    {
        QStringList typed;
        // Tells whether the last typed word is finished. With a blank after "in the", "in the day"
        // leads with a count of only 1, and "in thee" falls to the end in spite of its 9, since it
        // continues the word and not the phrase.
        bool EndsWithBlank;
        TLXSuggestionList items;
        QStringList Expected;
    };
    const TCase cases[] = {
        // Shorter first among those that begin with the typed words, then the others.
        {{"in", "the"},
         false,
         {{"of the day", 9}, {"in the beginning", 5}, {"in thee", 3}, {"in the day", 5}},
         {"in thee", "in the day", "in the beginning", "of the day"}},
        // A longer sequence of the same count goes before its own beginning.
        {{"the", "lord"}, false, {{"the lord", 7}, {"the lord god", 7}}, {"the lord god", "the lord"}},
        // Equal length: higher count first, then code unit; hyphens are ignored when comparing.
        {{"to"}, false, {{"to-day", 2}, {"to dax", 2}, {"today", 9}}, {"today", "to-day", "to dax"}},
        // A typed blank prefers sequences that go on after the typed words.
        {{"in", "the"}, true, {{"in thee", 9}, {"in the day", 1}, {"in the", 4}}, {"in the day", "in the", "in thee"}},
    };
    for (const TCase &c : cases) {
        // The sort works in place, so it gets a copy of the constant case data.
        TLXSuggestionList list = c.items;
        SortSuggestions(list, c.typed, c.EndsWithBlank);
        EXPECT_EQ(Texts(list), c.Expected) << c.typed.join(u' ').toStdString();
    }
}

// An item goes when the one before it continues it with the same count: "the lord" with 7 is
// covered by "the lord god" with 7. "the lo" stays, as it ends inside a word; "the lord" with 6
// stays, as its count differs; "lord" stays, as the item before it ends with it but does not begin
// with it.
TEST(SuggestionOrder, DropsBeginningsCoveredByTheItemBefore)
{
    TLXSuggestionList list = {{"the lord god", 7}, {"the lord", 7}, {"the lo", 7},
                              {"the lord", 6},     {"lord", 6},     {"x", 1}};
    DropCoveredSuggestions(list);
    EXPECT_EQ(Texts(list), (QStringList{"the lord god", "the lo", "the lord", "lord", "x"}));
}

namespace {

class BibleSearchThreadsKJV : public TDefaultKJVTest
{
protected:
    void TearDown() override { EXPECT_EQ(WorkerThreadList.Count(), 0); }
};

} // namespace

// The main thread and the search meet through two semaphores, so the terminate request falls
// inside the run without relying on timing. Each case must then end terminated, stopped,
// incomplete and without verses.
TEST_F(BibleSearchThreadsKJV, TerminatedMidRunEndsIncomplete)
{
    struct TCase
    {
        const char *Text;
        TLXBibleSearchOptions Options;
    };
    // A phrase with a parallel re-check of thousands of verses, and a regular expression read over every verse.
    const TCase cases[] = {{"and the", {bsoFuzzy}}, {"(a|e|i|o|u)+.*(x|z)+.*q", {bsoRegEx}}};
    for (const TCase &c : cases) {
        TSearchEnd end;
        TLXBibleSearchThread *thread = MakeSearchThread(Module, QString::fromUtf8(c.Text), end, c.Options);
        // The search's first question whether to go on waits until the terminate request is in, so the request
        // arrives mid-run for certain; later questions (other pool threads) pass.
        QSemaphore searchAsks;
        QSemaphore terminateSent;
        std::atomic<bool> firstQuestion{true};
        // The hook runs on the searching threads and refers to local variables of this loop pass,
        // so the pass must not end before the thread does; the wait for end.Ran below ensures
        // that.
        thread->BeforeStopCheck = [&] {
            // The atomic exchange gives true to exactly one caller, even when several pool threads
            // ask at once, so only one of them blocks and a single release is enough to let it go
            // on.
            if (firstQuestion.exchange(false)) {
                searchAsks.release();
                terminateSent.acquire();
            }
        };
        thread->Start();
        // Blocks the main thread until the search has asked its first question, so the search must
        // ask at least once for this test to proceed.
        searchAsks.acquire();
        // Has to precede the release below; otherwise the search could get past its first check
        // before the request is set.
        thread->Terminate();
        terminateSent.release();
        RunEventsUntil([&end] { return end.Ran; });
        EXPECT_TRUE(end.Terminated) << c.Text;
        EXPECT_FALSE(end.Complete) << c.Text;
        EXPECT_TRUE(end.Verses.empty()) << c.Text;
        EXPECT_TRUE(end.Stopped) << c.Text;
    }
}

TEST_F(BibleSearchThreadsKJV, TypedPhraseSuggestionsAreQuotedAndAtMostFifteen)
{
    for (const char *typed : {"in the beg", "in the"}) {
        TSuggestionEnd end;
        MakeSuggestionThread(Module, QString::fromUtf8(typed), end)->Start();
        RunEventsUntil([&end] { return end.Ran; });
        EXPECT_TRUE(end.Completed);
        ASSERT_NE(end.List, nullptr);
        EXPECT_FALSE(end.List->empty());
        EXPECT_LE(end.List->size(), 15u);
        // The comparison works both ways: an item with a blank must be quoted at both ends, and an
        // item of one word must not be.
        for (const TLXSuggestionItem &item : *end.List)
            EXPECT_EQ(item.Text.contains(u' '), item.Text.startsWith(u'"') && item.Text.endsWith(u'"'));
        if (QByteArray(typed) == "in the beg") {
            EXPECT_TRUE(Texts(*end.List).contains(QStringLiteral("\"in the beginning\"")));
        }
    }
}

TEST_F(BibleSearchThreadsKJV, OneWordLoveListsItsFormsAndDropsItself)
{
    TSuggestionEnd end;
    MakeSuggestionThread(Module, QStringLiteral("love"), end)->Start();
    RunEventsUntil([&end] { return end.Ran; });
    EXPECT_TRUE(end.Completed);
    ASSERT_NE(end.List, nullptr);
    EXPECT_FALSE(end.List->empty());
    EXPECT_FALSE(Texts(*end.List).contains(QStringLiteral("love")));
    // The typed word is missing from the suggestions but expected among its own forms, so "love"
    // is tested here as well.
    for (const char *form : {"love", "loved", "loveth", "loving"})
        EXPECT_TRUE(end.WordForms.contains(QString::fromUtf8(form))) << form;
}

TEST_F(BibleSearchThreadsKJV, HostileTypedTextEndsWithABoundedList)
{
    // These inputs try a lone wildcard, a single letter, stop words with a blank after them,
    // operators without words, a word of 3000 letters, 200 repeated words and a control character.
    // Unlike blank text, each of them must complete and hand over a list, even if it is empty.
    const QString texts[] = {QStringLiteral("*"),
                             QStringLiteral("e"),
                             QStringLiteral("the and of "),
                             QStringLiteral("\"( & ! ) ?"),
                             QString(3000, u'a'),
                             QStringLiteral("a ").repeated(200),
                             QStringLiteral("x ") + QChar(1) + u' ',
                             QStringLiteral("love~ =")};
    for (const QString &typed : texts) {
        TSuggestionEnd end;
        MakeSuggestionThread(Module, typed, end)->Start();
        RunEventsUntil([&end] { return end.Ran; });
        EXPECT_TRUE(end.Completed) << typed.left(20).toStdString();
        ASSERT_NE(end.List, nullptr);
        EXPECT_LE(end.List->size(), 15u);
    }
}
