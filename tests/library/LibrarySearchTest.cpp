// Searching one library module: word modifiers, boolean expressions, phrases confirmed in parallel, stops.
#include "library/LXCommentaryModule.h"
#include "platform/LXErrorReport.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// Entries 0..7 have the texts below; entries 8..27 ("Z00".."Z19") say "filler", the even ones "grace" too.
TLibraryFixture SearchBook()
{
    TLibraryFixture f;
    f.Entries = {
        FixtureEntry(u"Aaron Priest"_qs, {u"<p>Aaron the priest, brother of Moses.</p>"_qs}),
        FixtureEntry(u"Grace"_qs, {u"<p>Grace and peace; the law of grace.</p>"_qs}),
        FixtureEntry(u"Kindness"_qs, {u"<p>Loving kindness and tender mercies.</p>"_qs}),
        FixtureEntry(u"Law"_qs, {u"<p>The law of the Lord is perfect.</p>"_qs}),
        FixtureEntry(u"Lord"_qs, {u"<p>The LORD is my shepherd; the Lord God.</p>"_qs}),
        FixtureEntry(u"Love"_qs, {u"<p>God is love; loved and loving.</p>"_qs}),
        FixtureEntry(u"Mercy"_qs, {u"<p>His mercy endureth; mercie shown.</p>"_qs}),
        FixtureEntry(u"Race"_qs, {u"<p>The race is not to the swift, nor peace to the law.</p>"_qs}),
    };
    // The numbers are padded to two digits because the builder sorts by title: unpadded, Z10 would
    // come before Z2 and the entries would leave the indexes the tests expect. Number i becomes
    // entry 8 + i, so even numbers fall on even entries.
    for (int i = 0; i < 20; ++i)
        f.Entries.push_back(
            FixtureEntry(u"Z%1"_qs.arg(i, 2, 10, QChar(u'0')), {i % 2 == 0 ? u"filler grace"_qs : u"filler"_qs}));
    return f;
}

class LibrarySearch : public ::testing::Test
{
protected:
    // The module is built once and shared by the tests of this suite, which only search it. Each
    // test brings its own keys, so no result passes from one to another.
    static void SetUpTestSuite()
    {
        Folder = new TTestFolder;
        Module = new TLXDictionaryModule(WriteLibraryFixture(*Folder, SearchBook(), u"Search.lx5book"_qs), false);
    }
    static void TearDownTestSuite()
    {
        // The module goes first, because its file lies in the folder.
        delete Module;
        delete Folder;
    }

    // Drops the collected keys and passes no stop callback, for tests that look only at the
    // entries. The default -1 for both ends searches the whole book.
    static TEntryIndexArray Expression(const QString &text, TLXResourceSearchOptions options = {}, int32_t first = -1,
                                       int32_t last = -1)
    {
        TLXSearchKeysData keys;
        return Module->GetEntriesMatchingExpression(text, options, keys, {}, first, last);
    }

    static inline TTestFolder *Folder = nullptr;
    static inline TLXDictionaryModule *Module = nullptr;
};

// Both ends are included: Range(3, 6) is 3, 4, 5, 6. A first above last gives an empty list.
TEntryIndexArray Range(int32_t first, int32_t last)
{
    TEntryIndexArray entries;
    for (int32_t i = first; i <= last; ++i)
        entries.push_back(i);
    return entries;
}

// The entries with "grace" as a whole word: 1 and the even ones from 8 to 26, eleven in all. They
// are in ascending order, which matters because the tests compare lists element by element.
TEntryIndexArray GraceEntries()
{
    TEntryIndexArray entries{1};
    for (int32_t i = 8; i < 28; i += 2)
        entries.push_back(i);
    return entries;
}

} // namespace

TEST_F(LibrarySearch, WordModifiers)
{
    struct TCase
    {
        QString Word;
        TLXResourceSearchOptions Options;
        TEntryIndexArray Entries;
        // The spellings found in the book, not the word as typed. Titles are indexed as well, so
        // "aaron" also finds its entry's title, and "Kindness" comes from a title while "kindness"
        // comes from a text.
        QStringList Matched;
    };
    // The marks in front act like options: _ matches case as rsoCaseSensitive does, ~ searches
    // fuzzily as rsoFuzzy does, and = finds other forms of the word, so "=loving" also gives
    // "love" and "loved". * stands for any run of letters and ? for one. "~_=" has marks but no
    // word left, and finds nothing.
    const TCase cases[] = {
        {u"aaron"_qs, {}, {0}, {u"Aaron"_qs}},
        {u"lov*"_qs, {}, {2, 5}, {u"love"_qs, u"loved"_qs, u"Love"_qs, u"Loving"_qs, u"loving"_qs}},
        {u"*ness"_qs, {}, {2}, {u"kindness"_qs, u"Kindness"_qs}},
        {u"*erc*"_qs, {}, {2, 6}, {u"mercie"_qs, u"mercies"_qs, u"Mercy"_qs, u"mercy"_qs}},
        {u"m?rcy"_qs, {}, {6}, {u"Mercy"_qs, u"mercy"_qs}},
        {u"l*d"_qs, {}, {3, 4, 5}, {u"LORD"_qs, u"Lord"_qs, u"loved"_qs}},
        {u"race"_qs,
         {rsoSubString},
         [] {
             TEntryIndexArray e = GraceEntries();
             // Entry 7 holds "race" itself. Put in behind entry 1 it keeps the list ascending: 1,
             // 7, 8, 10 and so on.
             e.insert(e.begin() + 1, 7);
             return e;
         }(),
         {u"grace"_qs, u"Grace"_qs, u"Race"_qs, u"race"_qs}},
        {u"_Lord"_qs, {}, {3, 4}, {u"Lord"_qs}},
        {u"LORD"_qs, {rsoCaseSensitive}, {4}, {u"LORD"_qs}},
        {u"=loving"_qs, {}, {2, 5}, {u"love"_qs, u"loved"_qs, u"Love"_qs, u"Loving"_qs, u"loving"_qs}},
        {u"~kindnes"_qs, {}, {2}, {u"kindness"_qs, u"Kindness"_qs}},
        {u"kindnes"_qs, {}, {}, {}},
        {u"kindnes"_qs, {rsoFuzzy}, {2}, {u"kindness"_qs, u"Kindness"_qs}},
        {u"~mercy"_qs, {}, {6}, {u"Mercy"_qs, u"mercy"_qs}},
        {u"~_="_qs, {}, {}, {}},
        {u"absent"_qs, {}, {}, {}},
    };
    for (const TCase &c : cases) {
        TLXSearchKeysData keys;
        EXPECT_EQ(Module->GetEntriesWithWord(c.Word, c.Options, keys, -1, -1), c.Entries) << qPrintable(c.Word);
        // A search adds one node with one term even when nothing matches, as for "absent"; its
        // word list is then empty. These are assertions that end the test because the next lines
        // index the first node and term.
        ASSERT_EQ(keys.Count(), 1);
        ASSERT_EQ(keys.SearchNodes[0].Count(), 1);
        QStringList matched = keys.SearchNodes[0].MatchSequence[0].WordList;
        // The order of the matched words is not part of the check, so both lists are sorted the
        // same way before they are compared.
        matched.sort();
        QStringList expected = c.Matched;
        expected.sort();
        EXPECT_EQ(matched, expected) << qPrintable(c.Word);
    }
}

TEST_F(LibrarySearch, AStarSelectsEveryEntryOfTheRange)
{
    TLXSearchKeysData keys;
    // The range includes both ends, and -1 for both below means entries 0 to 27. As the matched
    // word the star reports itself, not the words of the book.
    EXPECT_EQ(Module->GetEntriesWithWord(u"*"_qs, {}, keys, 3, 6), Range(3, 6));
    EXPECT_EQ(keys.SearchNodes[0].MatchSequence[0].WordList, QStringList{u"*"_qs});
    EXPECT_EQ(Module->GetEntriesWithWord(u"*"_qs, {}, keys, -1, -1), Range(0, 27));
}

TEST_F(LibrarySearch, Expressions)
{
    struct TCase
    {
        QString Expression;
        TEntryIndexArray Entries;
    };
    TEntryIndexArray graceNotLaw = GraceEntries();
    // Of the entries with "grace" only entry 1 also has "law", so removing the first element gives
    // the expected result of "grace ! law".
    graceNotLaw.erase(graceNotLaw.begin());
    TEntryIndexArray notFiller = Range(0, 7);
    // Words side by side are joined as with &, also before a !. In "(peace | priest) & ! race" the
    // bracket gives 0, 1 and 7, and entry 7 goes because it holds "race". A missing closing
    // bracket or quotation mark is taken as standing at the end.
    const TCase cases[] = {
        {u"grace"_qs, GraceEntries()},
        {u"grace law"_qs, {1}},
        {u"grace | law"_qs,
         [] {
             // "law" is in entries 1, 3 and 7. Entry 1 is already in the list, so only 3 and 7 are
             // put in, at the places that keep it ascending.
             TEntryIndexArray e = GraceEntries();
             e.insert(e.begin() + 1, {3});
             e.insert(e.begin() + 2, {7});
             return e;
         }()},
        {u"grace ^ filler"_qs,
         [] {
             // ^ keeps entries that have exactly one of the two words. Entry 1 has only "grace"
             // and the odd entries from 9 to 27 only "filler"; the even ones from 8 on have both
             // and cancel out.
             TEntryIndexArray e{1};
             for (int32_t i = 9; i < 28; i += 2)
                 e.push_back(i);
             return e;
         }()},
        {u"grace & ! law"_qs, graceNotLaw},
        {u"grace ! law"_qs, graceNotLaw},
        {u"! filler"_qs, notFiller},
        {u"| grace"_qs, GraceEntries()},
        {u"grace |"_qs, GraceEntries()},
        {u"(peace | priest) & ! race"_qs, {0, 1}},
        {u"\"the law\""_qs, {1, 3, 7}},
        {u"\"law the\""_qs, {}},
        // Lone operators, empty items and unbalanced marks.
        {u"&"_qs, {}},
        {u"| & !"_qs, {}},
        {u"()"_qs, {}},
        {u"\"\""_qs, {}},
        {QString(), {}},
        {u"(grace"_qs, GraceEntries()},
        {u"grace)"_qs, GraceEntries()},
        {u"\"the law"_qs, {1, 3, 7}},
        {u"..."_qs, {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Expression(c.Expression), c.Entries) << qPrintable(c.Expression);
    // rsoDefaultOR changes how words side by side are joined: "grace law" then finds all entries
    // with either word instead of entry 1 alone.
    EXPECT_EQ(Expression(u"grace law"_qs, {rsoDefaultOR}), Expression(u"grace | law"_qs));
}

TEST_F(LibrarySearch, NegationStaysInsideTheRange)
{
    // A negation is taken against the searched range, not the book. Otherwise entries without
    // "grace" outside 10 to 20, such as 0 and 2, would appear here.
    EXPECT_EQ(Expression(u"! grace"_qs, {}, 10, 20), (TEntryIndexArray{11, 13, 15, 17, 19}));
    EXPECT_EQ(Expression(u"filler ! grace"_qs, {}, 10, 20), (TEntryIndexArray{11, 13, 15, 17, 19}));
    EXPECT_EQ(Expression(u"grace"_qs, {}, 10, 20), (TEntryIndexArray{10, 12, 14, 16, 18, 20}));
}

TEST_F(LibrarySearch, NegatedWordsAreNotKeys)
{
    TLXSearchKeysData keys;
    Module->GetEntriesMatchingExpression(u"grace & ! law"_qs, {}, keys, {}, -1, -1);
    QStringList words;
    // Walks every term of every node, so the check does not depend on how the expression is split
    // into nodes. A "law" anywhere would show up in the sorted list.
    for (const TLXSearchKeyNode &node : keys.SearchNodes)
        for (const TLXSearchKeyMatchingWords &term : node.MatchSequence)
            words += term.WordList;
    words.sort();
    EXPECT_EQ(words, (QStringList{u"Grace"_qs, u"grace"_qs}));
}

TEST_F(LibrarySearch, PhrasesAreConfirmedAgainstTheText)
{
    TLXSearchKeysData keys;
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"law of"_qs, {}, keys, {}, -1, -1), (TEntryIndexArray{1, 3}));
    ASSERT_EQ(keys.Count(), 1);
    // A phrase is one node whose sequence has a term for each word, here "law" and "of".
    EXPECT_EQ(keys.SearchNodes[0].Count(), 2);
    // Grace and Race hold both words, but apart.
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"peace law"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{});
    // Entry 1 reads "peace; the law" and entry 7 "peace to the law". With the option the stop
    // words between are skipped and both match; without it, the words must be neighbours.
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"peace law"_qs, {rsoPhraseSkipStopWords}, keys, {}, -1, -1),
              (TEntryIndexArray{1, 7}));
    // Stop words between the words are passed over when asked.
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"law Lord"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{});
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"law Lord"_qs, {rsoPhraseSkipStopWords}, keys, {}, -1, -1),
              TEntryIndexArray{3});
    // The order of the words counts: entry 2 says "Loving kindness", so only the phrase in that
    // order finds it.
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"kindness loving"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{});
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"loving kindness"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{2});
    // A book entry whose text fails is tried by its title.
    EXPECT_EQ(Module->GetEntriesWithPhrase(u"aaron priest"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{0});
    // A phrase without words has no result.
    EXPECT_TRUE(Module->GetEntriesWithPhrase(u"..."_qs, {}, keys, {}, -1, -1).empty());
}

TEST_F(LibrarySearch, AStoppedPhraseKeepsOnlyConfirmedEntries)
{
    // Stop at once: nothing is confirmed, so nothing is kept, and the stop is reported.
    TLXSearchKeysData keys;
    // The same flag is passed to all three searches. The last one must set it back to false, so a
    // search writes the flag in both cases and callers need not clear it.
    bool stopped = false;
    const TShouldContinueSearch stop = [](const TLXBibleModule *, bool &mayContinue) { mayContinue = false; };
    EXPECT_TRUE(Module->GetEntriesWithPhrase(u"filler grace"_qs, {}, keys, stop, -1, -1, &stopped).empty());
    EXPECT_TRUE(stopped);
    // Stop after a few confirmations: what is kept is a confirmed part of the full result.
    std::atomic<int> asked{0};
    const TShouldContinueSearch stopLater = [&](const TLXBibleModule *, bool &mayContinue) {
        // The first three questions are answered with yes and all later ones with no, so at most
        // three entries can be confirmed.
        mayContinue = ++asked <= 3;
    };
    const TEntryIndexArray part =
        Module->GetEntriesWithPhrase(u"filler grace"_qs, {}, keys, stopLater, -1, -1, &stopped);
    EXPECT_TRUE(stopped);
    // Only an upper bound is checked, and membership below instead of a fixed list, since parallel
    // confirmation does not settle which entries are done before the stop.
    EXPECT_LE(part.size(), 3u);
    const TEntryIndexArray all = Module->GetEntriesWithPhrase(u"filler grace"_qs, {}, keys, {}, -1, -1, &stopped);
    EXPECT_FALSE(stopped);
    // The phrase stands in the ten even entries from 8 to 26. Entry 1 has "grace" but no "filler".
    EXPECT_EQ(all.size(), 10u);
    for (const int32_t entry : part)
        EXPECT_NE(std::find(all.begin(), all.end(), entry), all.end());
}

TEST_F(LibrarySearch, DeepNestingEndsWithAMessage)
{
    QString nested = u"grace"_qs;
    // Each round adds one level of brackets around the last expression; the first gives "(law |
    // grace) grace". After 150 rounds the innermost "grace" is 150 brackets deep.
    for (int i = 0; i < 150; ++i)
        nested = u"(law | "_qs + nested + u") grace"_qs;
    try {
        Expression(nested);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // the handler below does not catch it.
        ADD_FAILURE() << "no error";
    } catch (const EResourceSearchError &e) {
        EXPECT_TRUE(e.Message().contains(u"nested too deeply"_qs)) << qPrintable(e.Message());
    }
    // A long run of one operator is no nesting: up to 1000 terms are searched, more are refused.
    QString chain = u"grace"_qs;
    // Counting from 1 adds 999 terms to the first "grace", which makes exactly 1000, the most
    // allowed. The single "law" appended further down is number 1001 and must be refused.
    for (int i = 1; i < 1000; ++i)
        chain += u" | law"_qs;
    EXPECT_EQ(Expression(chain), Expression(u"grace | law"_qs));
    // A run of ! groups from the right. "law ! filler" is 1, 3 and 7, and taking these from
    // "grace" leaves the even entries from 8 to 26. Grouped from the left, the result would be
    // empty, as those entries all have "filler".
    EXPECT_EQ(Expression(u"grace ! law ! filler"_qs), Expression(u"grace ! (law ! filler)"_qs));
    // "peace" and "law" share entries 1 and 7, yet the result is empty: an & without an operand
    // leaves nothing, whereas "grace |" keeps the entries of its one word.
    EXPECT_EQ(Expression(u"peace & & law & &"_qs), TEntryIndexArray{});
    try {
        Expression(chain + u" | law"_qs);
        ADD_FAILURE() << "no error";
    } catch (const EResourceSearchError &e) {
        EXPECT_EQ(e.Message(), u"The search expression has too many terms (more than 1000)."_qs);
    }
    // Moderate nesting is fine.
    EXPECT_EQ(Expression(u"((((grace))))"_qs), GraceEntries());
    // From the inside: "grace ! filler" is 1, with "law" 1, 3 and 7, of which "peace" keeps 1 and
    // 7, and "priest" adds 0.
    EXPECT_EQ(Expression(u"(priest | (peace & (law | (grace ! filler))))"_qs), (TEntryIndexArray{0, 1, 7}));
}

TEST(LibrarySearchFailures, AnEntryThatCannotBeReadStaysAHitAndIsReportedOnce)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    // C has both words in the wrong order. Its text can be read, so the phrase search can rule it
    // out, unlike A and B.
    fixture.Entries = {FixtureEntry(u"A"_qs, {u"holy ground"_qs}), FixtureEntry(u"B"_qs, {u"holy ground"_qs}),
                       FixtureEntry(u"C"_qs, {u"ground holy"_qs})};
    // Damage the compressed bytes of entry 0's and entry 1's texts, each its own way (inside the file, so the file
    // still opens): a block of the reserved type, and a stream whose header zlib does not know.
    QByteArray image = DamagedLibraryImage(BuildLibraryFixture(fixture), 0);
    const TLXResourceInfo header = TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(image.constData()));
    // The records of the entry data array have a fixed size, so entry 1's record starts one Size
    // after the array. Its Offset leads to the first byte of the compressed text, part of the zlib
    // header.
    image[TCompressedStringData::Read(reinterpret_cast<const uint8_t *>(image.constData()) +
                                      header.Offset(LXResourceHeader::OffsetEntryDataArray) +
                                      TCompressedStringData::Size)
              .Offset] = '\x01';
    const QString file = folder.write(u"Damaged.lx5book"_qs, image);
    const TLXDictionaryModule module(file, false);
    // Held in an optional so that recording can be ended before the checks below. The messages are
    // copied out first, because they go with the recorder.
    auto recorder = std::make_optional<TErrorReports>();
    TLXSearchKeysData keys;
    // Searching entry 0 alone first fixes the order of the reports: A is reported here, and the
    // next search, which meets A again, adds only B.
    EXPECT_EQ(module.GetEntriesWithPhrase(u"holy ground"_qs, {}, keys, {}, 0, 0), (TEntryIndexArray{0}));
    EXPECT_EQ(module.GetEntriesWithPhrase(u"holy ground"_qs, {}, keys, {}, -1, -1), (TEntryIndexArray{0, 1}));
    EXPECT_EQ(module.GetEntriesMatchingExpression(u"\"holy ground\" | other"_qs, {}, keys, {}, -1, -1),
              (TEntryIndexArray{0, 1}));
    // The word search finds all three entries, and like the repeated phrase it must add no third
    // report.
    EXPECT_EQ(module.GetEntriesWithWord(u"holy"_qs, {}, keys, -1, -1), (TEntryIndexArray{0, 1, 2}));
    const QStringList reports = recorder->Messages;
    recorder.reset();
    // The user hears of each entry once in the run, with the module, its file and the entry's title, each said once;
    // each report quotes the error of an entry it names.
    ASSERT_EQ(reports.size(), 2);
    const QString damaged = u"The module \""_qs + module.Title() + u"\" ("_qs + file + u") is damaged: "_qs;
    const QString lost = u" could not be read, so a search could not look for the words there. "_qs;
    EXPECT_EQ(reports[0], damaged + u"the text of A"_qs + lost + u"The error reading A: invalid block type."_qs);
    EXPECT_EQ(reports[1], damaged + u"the text of B"_qs + lost + u"The error reading B: incorrect header check."_qs);
}

TEST(LibrarySearchFailures, SearchesRaiseWhileTheFileIsReplaced)
{
    // The subclass sets the flag directly, so the busy state can be tested without replacing a
    // file.
    class TReplacing : public TLXDictionaryModule
    {
    public:
        using TLXDictionaryModule::TLXDictionaryModule;
        void SetReplacing(bool value) { FModifying = value; }
    };
    TTestFolder folder;
    TReplacing module(WriteLibraryFixture(folder, SearchBook(), u"Busy.lx5book"_qs), false);
    module.SetReplacing(true);
    TLXSearchKeysData keys;
    // All three kinds of search must throw. An empty list could not be told from a search without
    // hits.
    EXPECT_THROW(module.GetEntriesWithWord(u"grace"_qs, {}, keys, -1, -1), Exception);
    EXPECT_THROW(module.GetEntriesWithPhrase(u"grace"_qs, {}, keys, {}, -1, -1), Exception);
    EXPECT_THROW(module.GetEntriesMatchingExpression(u"grace"_qs, {}, keys, {}, -1, -1), Exception);
}

TEST(LibrarySearchCommentary, PhrasesInCommentariesReadTheirVerses)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    // Given out of verse order on purpose: a commentary places each text by its verse, so Gen 1:1
    // is entry 0 and Gen 1:2 entry 1, whatever the order of the input.
    fixture.Entries = {FixtureEntry(u"Gen 1:1"_qs, {u"In the beginning God created."_qs}),
                       FixtureEntry(u"John 1:1"_qs, {u"In the beginning was the Word."_qs}),
                       FixtureEntry(u"Gen 1:2"_qs, {u"God and the beginning"_qs})};
    const TLXCommentaryModule module(WriteLibraryFixture(folder, fixture, u"Cmty.lx5cmty"_qs), false);
    TLXSearchKeysData keys;
    const TEntryIndexArray found = module.GetEntriesWithPhrase(u"the beginning"_qs, {}, keys, {}, -1, -1);
    ASSERT_EQ(found.size(), 3u);
    // Only Gen 1:1 has "beginning God". Gen 1:2 has the words the other way round, and John 1:1
    // continues with "was".
    EXPECT_EQ(module.GetEntriesWithPhrase(u"beginning God"_qs, {}, keys, {}, -1, -1), TEntryIndexArray{0});
    EXPECT_EQ(found.front(), 0);
}
