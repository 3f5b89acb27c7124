// The library search result store: one search over Bibles, commentaries and books, node by node.
#include "engine/bible/LX5Bible.h"
#include "library/LibrarySearchResultStore.h"
#include "modulemaker/LXBibleModuleWriter.h"
#include "platform/LXErrorReport.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The four modules searched here share the word grace, and each test builds its own set. Two
// things decide the expected bits: the texts written by the constructor, and the order in which
// AddAll registers the modules as nodes.
struct TModules
{
    // Declared first, so it is destroyed last: members go in reverse order, and the modules over
    // files in this folder are released before it.
    TTestFolder Folder;
    std::unique_ptr<TLXBibleModule> Bible;
    std::unique_ptr<TLXCommentaryModule> Commentary;
    std::unique_ptr<TLXDictionaryModule> Book;
    std::unique_ptr<TLXDictionaryModule> UserBook;

    TModules()
    {
        // The fixture keys are verse numbers counted from 1, while match bits count from 0. Verse
        // 2 holds grace, so a hit shows up as bit 1.
        Bible = std::make_unique<TLXBibleModule>(WriteBibleFixture(
            Folder, WholeBibleFixture({{1, u"In the beginning God created"_qs}, {2, u"grace upon grace"_qs}})));
        TLibraryFixture commentary;
        commentary.IsCommentary = true;
        // A commentary entry is numbered by its verse in the whole Bible: Gen 1:1 is entry 0 and
        // Rev 22:21 is entry 31101, the last of 31102.
        commentary.Entries = {FixtureEntry(u"Gen 1:1"_qs, {u"grace at the beginning"_qs}),
                              FixtureEntry(u"Rev 22:21"_qs, {u"The grace of our Lord"_qs})};
        Commentary =
            std::make_unique<TLXCommentaryModule>(WriteLibraryFixture(Folder, commentary, u"C.lx5cmty"_qs), false);
        TLibraryFixture book;
        // Grace matches through its title, since its text lacks the word, and Law matches through
        // its text. Peace matches neither way, so a search for grace must give entries 0 and 1.
        book.Entries = {FixtureEntry(u"Grace"_qs, {u"Unmerited favour"_qs}), FixtureEntry(u"Law"_qs, {u"no grace"_qs}),
                        FixtureEntry(u"Peace"_qs, {u"rest"_qs})};
        Book = std::make_unique<TLXDictionaryModule>(WriteLibraryFixture(Folder, book, u"B.lx5book"_qs), false);
        // The same entries are written again with the user module seed and opened writable. Nodes
        // 2 and 3 therefore find the same hits and differ just in what is kept about them.
        book.Seed = LXModuleHashStartUserModule;
        UserBook = std::make_unique<TLXDictionaryModule>(WriteLibraryFixture(Folder, book, u"U.lx5book"_qs), true);
    }

    // The order fixes the node numbers the tests use: 0 Bible, 1 commentary, 2 book, 3 user book.
    // The store gets raw pointers, so the tests declare it after the modules and it is destroyed
    // before them.
    void AddAll(TSearchResultStore &store)
    {
        store.AddNode(Bible.get(), Bible->NumberOfVerses());
        store.AddNode(Commentary.get(), Commentary->EntryCount());
        store.AddNode(Book.get(), Book->EntryCount());
        store.AddNode(UserBook.get(), UserBook->EntryCount());
    }
};

} // namespace

TEST(SearchResultStore, OneWordOverEveryKindOfModule)
{
    TModules modules;
    TSearchResultStore store(u"grace"_qs);
    EXPECT_TRUE(store.BibleSearchOptions.IsEmpty() && store.ResourceSearchOptions.IsEmpty());
    EXPECT_FALSE(store.EvaluateString);
    modules.AddAll(store);
    ASSERT_EQ(store.Count(), 4);
    for (int i = 0; i < store.Count(); ++i)
        store.ExecuteSearch(i, {}, true);
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(0).Matches), std::vector<int32_t>{1});
    // A commentary hit on entry 0 is Genesis 1:1.
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(1).Matches), (std::vector<int32_t>{0, 31101}));
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(2).Matches), (std::vector<int32_t>{0, 1}));
    // The total is the sum over the nodes: 1 verse, 2 commentary entries and 2 entries in each
    // book, 7 in all.
    EXPECT_EQ(store.ResultCount(), 1 + 2 + 2 + 2);
    // Only the editable user book keeps the titles of its hits.
    EXPECT_FALSE(store.GetResultNode(2).HasMatchedEntryTitlesByStringList());
    // A fatal check, because the next line dereferences the title list.
    ASSERT_TRUE(store.GetResultNode(3).HasMatchedEntryTitlesByStringList());
    EXPECT_EQ(*store.GetResultNode(3).FEntryTitles, (QStringList{u"Grace"_qs, u"Law"_qs}));
    // The keys record the matched words for marking.
    EXPECT_EQ(store.GetResultNodePointer(2)->SearchKeysData->SearchNodes.at(0).MatchSequence.at(0).WordList,
              (QStringList{u"Grace"_qs, u"grace"_qs}));
}

// A Bible verse and a book entry whose stored text zlib rejects: both stay matches. A word the index found there is a
// match whose text cannot be shown; a phrase the search could not look for there is not checked. The user hears of
// each once, with the module's file and the error, and what the damage cost.
TEST(SearchResultStore, MatchesWhoseTextCannotBeReadAreCountedAndReported)
{
    // Unchecked and Unshown are the counts expected for each of the two modules, not for both
    // together. Lost is the middle sentence of both reports.
    struct TCase
    {
        QString Search;
        int32_t Unchecked;
        int32_t Unshown;
        QString Lost;
    };
    // The index alone can answer a single word, so the damaged text counts as unshown. A phrase
    // needs the text itself to confirm the word order, so the same damage counts as unchecked.
    const TCase cases[] = {
        {u"grace"_qs, 0, 1, u" could not be read, so the search lists it as a match but cannot show its text. "_qs},
        {u"upon grace"_qs, 1, 0, u" could not be read, so a search could not look for the words there. "_qs},
    };
    for (const TCase &c : cases) {
        TTestFolder folder;
        // The damage hits verse number 2, which is match bit 1. Verse 1 also holds grace and stays
        // readable, so one count per module is expected, not two.
        TLXBibleModule bible(folder.write(u"D.lx8bible"_qs,
                                          DamagedBibleImage(WriteBibleModule(WholeBibleFixture(
                                                                {{1, u"grace first"_qs}, {2, u"grace upon grace"_qs}})),
                                                            2, TBibleDamage::ZlibRejects)));
        TLibraryFixture fixture;
        fixture.Entries = {FixtureEntry(u"Grace"_qs, {u"Unmerited favour"_qs}),
                           FixtureEntry(u"Law"_qs, {u"grace upon grace"_qs})};
        // Here the damaged part is given as an entry index from 0, so 1 means Law. Both modules
        // thus have their damage at match bit 1.
        TLXDictionaryModule book(folder.write(u"D.lx5book"_qs, DamagedLibraryImage(BuildLibraryFixture(fixture), 1)),
                                 false);
        // Held in an optional so that recording can end before the checks, while each case still
        // starts with a recorder of its own.
        auto recorder = std::make_optional<TErrorReports>();
        TSearchResultStore store(c.Search);
        store.AddNode(&bible, bible.NumberOfVerses());
        store.AddNode(&book, book.EntryCount());
        for (int i = 0; i < store.Count(); ++i)
            store.ExecuteSearch(i, {}, false);
        // Searched again: each part was reported once in the run.
        store.ExecuteSearch(1, {}, false);
        // Copied first, because the reset on the next line destroys the recorder and its messages.
        const QStringList reports = recorder->Messages;
        recorder.reset();
        EXPECT_TRUE(store.GetResultNode(0).Matches->GetItemValue(1)) << c.Search.toStdString();
        EXPECT_TRUE(store.GetResultNode(1).Matches->GetItemValue(1)) << c.Search.toStdString();
        for (int node = 0; node < store.Count(); ++node) {
            EXPECT_EQ(store.GetResultNode(node).UncheckedCount, c.Unchecked) << c.Search.toStdString();
            EXPECT_EQ(store.GetResultNode(node).UnshownCount, c.Unshown) << c.Search.toStdString();
        }
        // Two modules with one damaged part each: grace gives 0 unchecked and 2 unshown, the
        // phrase 2 and 0. Node 1 was searched twice, so this also shows that a repeated search
        // replaces its counts instead of adding to them.
        EXPECT_EQ(store.UncheckedCount(), 2 * c.Unchecked);
        EXPECT_EQ(store.UnshownCount(), 2 * c.Unshown);
        // Three searches ran, yet two reports are expected, in node order: the Bible first, then
        // the book.
        EXPECT_EQ(reports,
                  (QStringList{
                      u"The Bible module \"%1\" (%2) is damaged: the text of %3"_qs.arg(
                          bible.Title(), bible.FileName(), bible.ReadableVerseRef(2, false, false)) +
                          c.Lost +
                          u"The error reading %1: invalid block type."_qs.arg(bible.ReadableVerseRef(2, false, false)),
                      u"The module \"%1\" (%2) is damaged: the text of Law"_qs.arg(book.Title(), book.FileName()) +
                          c.Lost + u"The error reading Law: invalid block type."_qs}))
            << c.Search.toStdString();
    }
}

// The term after the exclamation mark is excluded. Entry 0 has grace in its title but favour in
// its text and drops out, while entry 1, "no grace", stays.
TEST(SearchResultStore, ExpressionsAndOptions)
{
    TModules modules;
    TSearchResultStore store(u"grace ! favour"_qs);
    store.EvaluateString = true;
    modules.AddAll(store);
    for (int i = 0; i < store.Count(); ++i)
        store.ExecuteSearch(i, {}, false);
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(2).Matches), std::vector<int32_t>{1});
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(0).Matches), std::vector<int32_t>{1});

    // With case respected, the title Grace matches at entry 0 and the lower-case word in entry 1
    // does not. Without the option both were found.
    TSearchResultStore caseSensitive(u"Grace"_qs);
    caseSensitive.ResourceSearchOptions = {rsoCaseSensitive};
    caseSensitive.AddNode(modules.Book.get(), modules.Book->EntryCount());
    caseSensitive.ExecuteSearch(0, {}, true);
    EXPECT_EQ(EntryBitsToIndexArray(*caseSensitive.GetResultNode(0).Matches), std::vector<int32_t>{0});
}

TEST(SearchResultStore, CancelledBeforeStartOrDuringABook)
{
    TModules modules;
    TSearchResultStore store(u"no grace"_qs);
    modules.AddAll(store);
    // Refuses at the first question, so the search ends before it has any hit to store.
    const TShouldContinueSearch stop = [](const TLXBibleModule *, bool &mayContinue) { mayContinue = false; };
    store.ExecuteSearch(2, stop, true);
    EXPECT_TRUE(EntryBitsToIndexArray(*store.GetResultNode(2).Matches).empty());
    EXPECT_EQ(store.ResultCount(), 0);
    // Stopped while the phrase's candidates are confirmed: none of the book's hits are stored.
    int asked = 0;
    // The first question is answered with yes and each later one with no, which lets the search
    // begin and then stops it midway.
    const TShouldContinueSearch stopInside = [&](const TLXBibleModule *, bool &mayContinue) {
        mayContinue = ++asked == 1;
    };
    store.ExecuteSearch(3, stopInside, true);
    // More than one question proves that the stop came inside the search and not at its start, as
    // it did for node 2.
    EXPECT_GT(asked, 1);
    EXPECT_TRUE(EntryBitsToIndexArray(*store.GetResultNode(3).Matches).empty());
    EXPECT_FALSE(store.GetResultNode(3).HasMatchedEntryTitlesByStringList());
    EXPECT_EQ(store.ResultCount(), 0);
    // The stopped node can be searched again. An empty callback means no cancelling, and the
    // phrase is found in entry 1, Law.
    store.ExecuteSearch(3, {}, true);
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(3).Matches), std::vector<int32_t>{1});
    EXPECT_EQ(store.ResultCount(), 1);
}

TEST(SearchResultStore, RemovedModulesAndBadIndexes)
{
    TModules modules;
    TSearchResultStore store(u"grace"_qs);
    modules.AddAll(store);
    // A null module still takes a place, so there are five nodes and the valid indexes run from 0
    // to 4.
    store.AddNode(nullptr, 10);
    // Clears the module pointer of the matching node but keeps the node itself, so the indexes of
    // the others do not move.
    store.NilModuleInResults(modules.Book.get());
    EXPECT_TRUE(store.GetResultNode(2).Module.IsNull());
    EXPECT_FALSE(store.GetResultNode(1).Module.IsNull());
    // Searching a node without a module, whether cleared (2) or null from the start (4), must
    // neither raise nor find anything.
    store.ExecuteSearch(2, {}, true);
    store.ExecuteSearch(4, {}, true);
    EXPECT_TRUE(EntryBitsToIndexArray(*store.GetResultNode(2).Matches).empty());
    EXPECT_EQ(store.ResultCount(), 0);
    // The two values just outside the range: one below the first node and one past node 4.
    for (const int index : {-1, 5}) {
        try {
            store.GetResultNode(index);
            ADD_FAILURE();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), u"Index out of range (%1)"_qs.arg(index));
        }
        EXPECT_THROW(store.GetResultNodePointer(index), Exception);
        EXPECT_THROW(store.ExecuteSearch(index, {}, true), Exception);
    }
}

TEST(SearchResultStore, WordListsExtractedForTheSearchAreReleased)
{
    TModules modules;
    // A pattern needs the word table.
    TSearchResultStore store(u"grac*"_qs);
    store.AddNode(modules.Book.get(), modules.Book->EntryCount());
    store.ExecuteSearch(0, {}, true);
    // The call writes to its argument whether the lists were already there, and extracts them if
    // not. Starting from true makes the expected false a value the call must have written. It also
    // leaves the lists extracted for the next step.
    bool was = true;
    modules.Book->ForceWordListExtraction(was);
    EXPECT_FALSE(was);
    // Extracted before: kept.
    store.ExecuteSearch(0, {}, true);
    modules.Book->ForceWordListExtraction(was);
    EXPECT_TRUE(was);
    // Without memory management: kept.
    modules.Book->ReclaimWordListMemory();
    // With false as the last argument the search leaves in memory the lists it had to extract
    // itself.
    store.ExecuteSearch(0, {}, false);
    modules.Book->ForceWordListExtraction(was);
    EXPECT_TRUE(was);
}

TEST(SearchResultStore, APlainWordLeavesTheWordTableUnbuilt)
{
    TModules modules;
    TSearchResultStore store(u"grace"_qs);
    store.AddNode(modules.Book.get(), modules.Book->EntryCount());
    // Passing false matters: with true, a table built for this search could be released again
    // before the check below.
    store.ExecuteSearch(0, {}, false);
    EXPECT_GT(store.ResultCount(), 0);
    EXPECT_FALSE(modules.Book->WordTableBuilt());
}

TEST(SearchResultStore, TheCountGrowsWhileAnotherThreadReadsIt)
{
    TModules modules;
    TSearchResultStore store(u"grace"_qs);
    modules.AddAll(store);
    const std::vector<int32_t> seen = SearchNodesWatchingTheCount(store);
    // The running sums of 1, 2, 2 and 2 hits. The count moves by whole nodes, so a reader never
    // sees part of a node's hits.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 3, 5, 7}));
}
