// The search, suggestion and word-forms threads: results handed over in the end handler, termination, the thread list.
#include "engine/search/LX5BibleSearchThreads.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/text/PerlRegEx.h"
#include "tests/engine/search/BibleSearchTestSupport.h"
#include "tests/support/DefaultLibrary.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// What an end handler saw; filled on the main thread.
struct TSearchEnd
{
    bool Ran = false;
    bool OnMainThread = false;
    bool Terminated = false;
    bool Complete = false;
    bool Stopped = false;
    bool Raised = false;
    TVerseList Verses;
};

struct TSuggestionEnd
{
    bool Ran = false;
    bool Completed = false;
    QString FirstWord;
    QStringList WordForms;
    TLXSuggestionListPtr List;
};

// Runs events until Done: the end handlers arrive as queued calls, so each wait ends with an event. A thread that
// never ends is a hang for ctest's timeout to report, never a return that frees the module under a running thread.
template <class F> void RunEventsUntil(F Done)
{
    while (!Done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TLXBibleSearchThread *MakeSearchThread(TLXBibleModule *Bible, const QString &Text, TSearchEnd &End,
                                       TLXBibleSearchOptions Options = {})
{
    auto *Thread = new TLXBibleSearchThread;
    TLXBibleSearchDataStruct Request;
    Request.Bible = Bible;
    Request.Text = Text;
    Request.Options = Options;
    Thread->SetSearchData(Request);
    Thread->OnTerminate = [&End](TThread *Sender) {
        auto *Search = static_cast<TLXBibleSearchThread *>(Sender);
        End.Ran = true;
        End.OnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        End.Terminated = Search->Terminated();
        End.Complete = Search->Complete();
        End.Stopped = Search->SearchData().Stopped;
        End.Raised = Search->FatalException() != nullptr;
        End.Verses = Search->VerseList();
    };
    return Thread;
}

TLXBibleGetSuggestionThread *MakeSuggestionThread(TLXBibleModule *Bible, const QString &Text, TSuggestionEnd &End)
{
    auto *Thread = new TLXBibleGetSuggestionThread(Bible, Text);
    Thread->OnTerminate = [&End](TThread *Sender) {
        auto *Suggest = static_cast<TLXBibleGetSuggestionThread *>(Sender);
        End.Ran = true;
        End.Completed = Suggest->Completed();
        End.FirstWord = Suggest->FirstWord();
        if (Suggest->WordForms() != nullptr)
            End.WordForms = *Suggest->WordForms();
        Suggest->ExchangeSuggestionListObject(End.List);
    };
    return Thread;
}

QStringList Texts(const TLXSuggestionList &List)
{
    QStringList Result;
    for (const TLXSuggestionItem &Item : List)
        Result.append(Item.Text);
    return Result;
}

class BibleSearchThreads : public TSearchFixtureTest
{
protected:
    void TearDown() override { EXPECT_EQ(WorkerThreadList.Count(), 0); }
};

} // namespace

TEST_F(BibleSearchThreads, SearchResultsArriveInTheEndHandler)
{
    TSearchEnd End;
    TLXBibleSearchThread *Thread = MakeSearchThread(Module, QStringLiteral("love"), End);
    EXPECT_TRUE(Thread->FreeOnTerminate);
    Thread->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.OnMainThread);
    EXPECT_TRUE(End.Complete);
    EXPECT_FALSE(End.Stopped);
    EXPECT_EQ(ListVerses(End.Verses), (std::vector<int>{7, 8, 14}));
}

TEST_F(BibleSearchThreads, ATerminatedSearchHandsOverNothing)
{
    TSearchEnd End;
    TLXBibleSearchThread *Thread = MakeSearchThread(Module, QStringLiteral("love"), End);
    Thread->Terminate();
    Thread->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.Terminated);
    EXPECT_FALSE(End.Complete);
    EXPECT_TRUE(End.Verses.empty());
}

TEST_F(BibleSearchThreads, ASearchThatRaisesKeepsTheErrorAndLeavesTheList)
{
    TSearchEnd End;
    TLXBibleSearchThread *Thread = MakeSearchThread(Module, QStringLiteral("(unclosed"), End, {bsoRegEx});
    Thread->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.Raised);
    EXPECT_FALSE(End.Complete);
}

TEST_F(BibleSearchThreads, WordFormsShareTheStemOfTheTypedWord)
{
    QStringList Results{QStringLiteral("stale")};
    std::unique_ptr<TLXBibleGetWordFormsThread> Thread(
        TThread::CreateRunning<TLXBibleGetWordFormsThread>(QStringLiteral("  Loving "), Module, &Results));
    EXPECT_FALSE(Thread->FreeOnTerminate);
    Thread->WaitFor();
    EXPECT_EQ(Results, (QStringList{QStringLiteral("love"), QStringLiteral("loved"), QStringLiteral("loving")}));

    std::unique_ptr<TLXBibleGetWordFormsThread> Blank(
        TThread::CreateRunning<TLXBibleGetWordFormsThread>(QStringLiteral("   "), Module, &Results));
    Blank->WaitFor();
    EXPECT_TRUE(Results.isEmpty());
}

TEST_F(BibleSearchThreads, SuggestionsForTypedWords)
{
    TSuggestionEnd End;
    TLXBibleGetSuggestionThread *Thread = MakeSuggestionThread(Module, QStringLiteral("in the beg"), End);
    EXPECT_TRUE(Thread->FreeOnTerminate);
    EXPECT_TRUE(Thread->AllowExpandWords());
    Thread->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.Completed);
    EXPECT_EQ(End.FirstWord, QStringLiteral("in"));
    ASSERT_NE(End.List, nullptr);
    EXPECT_TRUE(Texts(*End.List).contains(QStringLiteral("\"in the beginning\"")));
    EXPECT_TRUE(End.WordForms.isEmpty());
}

TEST_F(BibleSearchThreads, OneTypedWordGetsItsFormsButNotItself)
{
    TSuggestionEnd End;
    MakeSuggestionThread(Module, QStringLiteral("love"), End)->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.Completed);
    ASSERT_NE(End.List, nullptr);
    EXPECT_FALSE(Texts(*End.List).contains(QStringLiteral("love")));
    EXPECT_FALSE(End.List->empty());
    EXPECT_EQ(End.WordForms, (QStringList{QStringLiteral("love"), QStringLiteral("loved"), QStringLiteral("loving")}));
}

TEST_F(BibleSearchThreads, ExpandedSequencesOnlyWhenAllowed)
{
    for (const bool Allow : {true, false}) {
        TSuggestionEnd End;
        TLXBibleGetSuggestionThread *Thread = MakeSuggestionThread(Module, QStringLiteral("the lord"), End);
        Thread->SetAllowExpandWords(Allow);
        Thread->Start();
        RunEventsUntil([&End] { return End.Ran; });
        ASSERT_NE(End.List, nullptr);
        const QStringList Items = Texts(*End.List);
        EXPECT_EQ(Items.contains(QStringLiteral("\"the lord's house\"")), Allow) << Items.join(u'|').toStdString();
        if (!Allow) {
            for (const QString &Item : Items)
                EXPECT_EQ(Item.count(u' '), 1) << Item.toStdString();
        }
    }
}

TEST_F(BibleSearchThreads, NothingToSuggestOrTerminatedLeavesCompletedFalse)
{
    for (const bool TerminateFirst : {false, true}) {
        TSuggestionEnd End;
        TLXBibleGetSuggestionThread *Thread =
            MakeSuggestionThread(Module, TerminateFirst ? QStringLiteral("in the") : QStringLiteral("  "), End);
        if (TerminateFirst)
            Thread->Terminate();
        Thread->Start();
        RunEventsUntil([&End] { return End.Ran; });
        EXPECT_FALSE(End.Completed) << TerminateFirst;
        if (!TerminateFirst) {
            EXPECT_EQ(End.List, nullptr);
        } else if (End.List != nullptr) {
            EXPECT_TRUE(End.List->empty());
        }
    }
}

TEST(SuggestionOrder, SortsContinuationsOfTheTypedTextFirst)
{
    struct TCase
    {
        QStringList Typed;
        bool EndsWithBlank;
        TLXSuggestionList Items;
        QStringList Expected;
    };
    const TCase Cases[] = {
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
    for (const TCase &C : Cases) {
        TLXSuggestionList List = C.Items;
        SortSuggestions(List, C.Typed, C.EndsWithBlank);
        EXPECT_EQ(Texts(List), C.Expected) << C.Typed.join(u' ').toStdString();
    }
}

TEST(SuggestionOrder, DropsBeginningsCoveredByTheItemBefore)
{
    TLXSuggestionList List = {{"the lord god", 7}, {"the lord", 7}, {"the lo", 7},
                              {"the lord", 6},     {"lord", 6},     {"x", 1}};
    DropCoveredSuggestions(List);
    EXPECT_EQ(Texts(List), (QStringList{"the lord god", "the lo", "the lord", "lord", "x"}));
}

namespace {

class BibleSearchThreadsKJV : public TDefaultKJVTest
{
protected:
    void TearDown() override { EXPECT_EQ(WorkerThreadList.Count(), 0); }
};

} // namespace

TEST_F(BibleSearchThreadsKJV, TerminatedMidRunEndsIncomplete)
{
    struct TCase
    {
        const char *Text;
        TLXBibleSearchOptions Options;
    };
    // A phrase with a parallel re-check of thousands of verses, and a regular expression read over every verse.
    const TCase Cases[] = {{"and the", {bsoFuzzy}}, {"(a|e|i|o|u)+.*(x|z)+.*q", {bsoRegEx}}};
    for (const TCase &C : Cases) {
        // The terminate request races the search; a search that won the race is run again, so a loaded machine
        // cannot make the test fail, while a search that ignores the request still fails every attempt.
        bool StoppedMidRun = false;
        for (int Attempt = 0; Attempt < 20 && !StoppedMidRun; ++Attempt) {
            TSearchEnd End;
            TLXBibleSearchThread *Thread = MakeSearchThread(Module, QString::fromUtf8(C.Text), End, C.Options);
            Thread->Start();
            while (WorkerThreadList.Count() == 0 && !End.Ran)
                QCoreApplication::processEvents();
            Thread->Terminate();
            RunEventsUntil([&End] { return End.Ran; });
            EXPECT_TRUE(End.Terminated) << C.Text;
            if (End.Complete)
                continue;
            EXPECT_TRUE(End.Verses.empty()) << C.Text;
            StoppedMidRun = End.Stopped;
        }
        EXPECT_TRUE(StoppedMidRun) << C.Text;
    }
}

TEST_F(BibleSearchThreadsKJV, TypedPhraseSuggestionsAreQuotedAndAtMostFifteen)
{
    for (const char *Typed : {"in the beg", "in the"}) {
        TSuggestionEnd End;
        MakeSuggestionThread(Module, QString::fromUtf8(Typed), End)->Start();
        RunEventsUntil([&End] { return End.Ran; });
        EXPECT_TRUE(End.Completed);
        ASSERT_NE(End.List, nullptr);
        EXPECT_FALSE(End.List->empty());
        EXPECT_LE(End.List->size(), 15u);
        for (const TLXSuggestionItem &Item : *End.List)
            EXPECT_EQ(Item.Text.contains(u' '), Item.Text.startsWith(u'"') && Item.Text.endsWith(u'"'));
        if (QByteArray(Typed) == "in the beg") {
            EXPECT_TRUE(Texts(*End.List).contains(QStringLiteral("\"in the beginning\"")));
        }
    }
}

TEST_F(BibleSearchThreadsKJV, OneWordLoveListsItsFormsAndDropsItself)
{
    TSuggestionEnd End;
    MakeSuggestionThread(Module, QStringLiteral("love"), End)->Start();
    RunEventsUntil([&End] { return End.Ran; });
    EXPECT_TRUE(End.Completed);
    ASSERT_NE(End.List, nullptr);
    EXPECT_FALSE(End.List->empty());
    EXPECT_FALSE(Texts(*End.List).contains(QStringLiteral("love")));
    for (const char *Form : {"love", "loved", "loveth", "loving"})
        EXPECT_TRUE(End.WordForms.contains(QString::fromUtf8(Form))) << Form;
}

TEST_F(BibleSearchThreadsKJV, HostileTypedTextEndsWithABoundedList)
{
    const QString Texts[] = {QStringLiteral("*"),
                             QStringLiteral("e"),
                             QStringLiteral("the and of "),
                             QStringLiteral("\"( & ! ) ?"),
                             QString(3000, u'a'),
                             QStringLiteral("a ").repeated(200),
                             QStringLiteral("x ") + QChar(1) + u' ',
                             QStringLiteral("love~ =")};
    for (const QString &Typed : Texts) {
        TSuggestionEnd End;
        MakeSuggestionThread(Module, Typed, End)->Start();
        RunEventsUntil([&End] { return End.Ran; });
        EXPECT_TRUE(End.Completed) << Typed.left(20).toStdString();
        ASSERT_NE(End.List, nullptr);
        EXPECT_LE(End.List->size(), 15u);
    }
}
