// Word lists of Bible modules with their verse runs, word counts and per-verse word tokens.
#include "tests/engine/bible/BibleModuleTestSupport.h"

#include "engine/text/LXParseWords.h"

#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <set>

namespace {

// Verses counts from 0 while the module numbers verses from 1, so Verses[0] is verse 1. The word
// runs, counts and tokens expected in several tests below are worked out by hand from these five
// texts, so a changed word here shifts them.
TLXBibleModuleDescription MarkedFixture()
{
    TLXBibleModuleDescription d = SmallBibleFixture();
    d.StrongsAvailable = true;
    d.HasFootnotes = true;
    d.HasItalics = true;
    d.RedLetter = true;
    // Five words are text: In, the, beginning, God, created. The number and the note in braces
    // must stay out of the plain word count and the text word list.
    d.Verses[0].Text = QStringLiteral("In the beginning God") + H + "00430 [created]{Or, made the world}";
    d.Verses[1].Text = QStringLiteral("The LORD") + H + "03068 God" + H + "00430 said, +r/Let there be light-r/.";
    // Verse 3 is there to show a verse without text: it counts 0 words and gives an empty token
    // list.
    d.Verses[2].HasText = false;
    d.Verses[3].Text = QStringLiteral("God's love") + G + "00026 {Gr. agape; love}";
    // The same word stands here three times in two letter cases, yet the verse may appear only
    // once in the run of "love" and once in that of "Love".
    d.Verses[4].Text = QStringLiteral("Love, love, and more love.");
    return d;
}

// The verses whose plain text holds word, found by splitting every verse; a possessive ("God's") also stands for
// its plain word.
TVerseList VersesContaining(TLXBibleModule &module, const QString &word)
{
    TVerseList verses;
    for (int v = 1; v <= module.NumberOfVerses(); ++v) {
        // Supplied words come in square brackets; without them "[created]" compares as "created".
        QString text = module.GetVerseText(v);
        text.remove(u'[');
        text.remove(u']');
        const QStringList words = SplitIntoWords(text);
        // Verse 4 has only "God's", which matches the entry "God's" directly and the entry "God"
        // through the second comparison, so it belongs to both runs.
        const bool holds = std::any_of(words.begin(), words.end(), [&word](const QString &w) {
            return w == word || WordWithoutPossessive(w) == word;
        });
        // Each verse is added at most once and in rising order, which the equality with the stored
        // run depends on.
        if (module.HasVerse(v) && holds)
            verses.push_back(uint16_t(v));
    }
    return verses;
}

TLXWriterIndexedItem Item(const char *word, TVerseList verses)
{
    return {QString::fromUtf8(word), std::move(verses)};
}

} // namespace

TEST(BibleWordLists, StoredListsMatchTheVerseTexts)
{
    TTestFolder folder;
    const auto module = OpenFixture(folder, MarkedFixture());
    const TLXWordListPtr words = module->CaseSenstiveWordList();
    ASSERT_EQ(words->size(), module->NumberOfWords());
    for (const char *expected : {"LORD", "God", "God's", "created", "light", "Love", "love"})
        EXPECT_TRUE(words->contains(QString::fromUtf8(expected))) << expected;
    // The position in the list is the key to the run: WordVerses(j) must belong to the word at j,
    // so list and runs have to stay in step.
    for (int j = 0; j < words->size(); ++j)
        EXPECT_EQ(module->WordVerses(j), VersesContaining(*module, (*words)[j])) << (*words)[j].toStdString();
    // The pointers are compared here, so both calls must hand out the same list object and not an
    // equal copy.
    EXPECT_EQ(module->IndexedWordList(), words);
    // An index just below or just past the list gives an empty run instead of an error.
    EXPECT_TRUE(module->WordVerses(-1).empty());
    EXPECT_TRUE(module->WordVerses(int32_t(words->size())).empty());

    const TLXWordListPtr strongs = module->IndexedStrongsNumbersList();
    // Sorted as text, not as numbers.
    EXPECT_EQ(*strongs, QStringList({"G26", "H3068", "H430"}));
    // Positions follow the sorted order: G26 stands in verse 4, H3068 in verse 2, and H430 in
    // verses 1 and 2.
    EXPECT_EQ(module->StrongsNumberVerses(0), (TVerseList{4}));
    EXPECT_EQ(module->StrongsNumberVerses(1), (TVerseList{2}));
    EXPECT_EQ(module->StrongsNumberVerses(2), (TVerseList{1, 2}));

    const TLXWordListPtr notes = module->IndexedFootnotesWordList();
    const int agape = int(notes->indexOf(QStringLiteral("agape")));
    // indexOf gives -1 for a missing word, so the test stops before asking for the verses of item
    // -1.
    ASSERT_GE(agape, 0);
    EXPECT_EQ(module->FootnoteWordVerses(agape), (TVerseList{4}));
    // "world" stands only in the note of verse 1, so it must be in the footnote list and not in
    // the text list.
    EXPECT_TRUE(notes->contains(QStringLiteral("world")));
    EXPECT_FALSE(words->contains(QStringLiteral("world")));
}

TEST(BibleWordLists, HandMadeListsAndTheLowerCaseList)
{
    TTestFolder folder;
    TLXBibleModuleDescription d = SmallBibleFixture();
    // The runs of "Lord" and "lord" overlap in verse 2: together they cover verses 1, 2 and 3, so
    // the count expected below is 3 and not 4.
    d.Words = TLXWriterIndexedList{Item("Lord", {1, 2}), Item("lord", {2, 3}), Item("123", {1}), Item("'tis", {4}),
                                   Item("-", {5}),       Item("Abide", {6}),   Item("a,b", {7})};
    // Stored out of order: the reader sorts and keeps each item's own verses.
    d.StrongsNumbers = TLXWriterIndexedList{Item("H430", {1, 2}), Item("G26", {3}), Item("H1", {4})};
    d.FootnoteWords = TLXWriterIndexedList{Item("note", {2})};
    const auto module = OpenFixture(folder, d);
    // The text word list keeps its stored order, unlike the Strong's list, which is sorted on
    // reading.
    EXPECT_EQ(*module->CaseSenstiveWordList(), QStringList({"Lord", "lord", "123", "'tis", "-", "Abide", "a,b"}));
    // "Lord" and "lord" become one entry, and the entries starting with a digit, an apostrophe or
    // a hyphen drop out. "a,b" stays and sorts before "abide" because a comma comes before
    // letters.
    EXPECT_EQ(*module->WordList(), QStringList({"a,b", "abide", "lord"}));
    EXPECT_EQ(*module->IndexedStrongsNumbersList(), QStringList({"G26", "H1", "H430"}));
    EXPECT_EQ(module->StrongsNumberVerses(0), (TVerseList{3}));
    // H1 was stored third with verse 4; after sorting it is at position 1 and its run has moved
    // with it.
    EXPECT_EQ(module->StrongsNumberVerses(1), (TVerseList{4}));
    EXPECT_EQ(module->StrongsNumberVerses(2), (TVerseList{1, 2}));
    EXPECT_TRUE(module->StrongsNumberVerses(3).empty());
    EXPECT_EQ(*module->IndexedFootnotesWordList(), QStringList({"note"}));
    EXPECT_EQ(module->FootnoteWordVerses(0), (TVerseList{2}));

    // A verse holding the word in two letter cases counts once.
    EXPECT_EQ(module->AssignVerseCountsToWords({"abide", "lord", "zebra"}), (std::vector<int32_t>{1, 3, 0}));
    // "the" and "of" are the two common English words among the four, so the ratio is 2 / 4 = 0.5,
    // which binary floating point holds exactly and plain equality can check.
    EXPECT_EQ(module->CalcEnglishStopWordRatio({"abide", "the", "Lord", "of"}), 0.5);
}

TEST(BibleWordLists, EmptyListsAreNotRead)
{
    TTestFolder folder;
    TLXBibleModuleDescription d = SmallBibleFixture();
    d.Words = TLXWriterIndexedList{};
    const auto module = OpenFixture(folder, d);
    EXPECT_EQ(module->NumberOfWords(), 0);
    EXPECT_TRUE(module->CaseSenstiveWordList()->isEmpty());
    EXPECT_TRUE(module->WordList()->isEmpty());
    EXPECT_TRUE(module->IndexedStrongsNumbersList()->isEmpty());
    EXPECT_TRUE(module->IndexedFootnotesWordList()->isEmpty());
    // With no words there is nothing to show that the text is English, so the module counts as
    // non-English.
    EXPECT_TRUE(module->NonEnglish());
}

TEST(BibleWordLists, LanguageFromTheStopWords)
{
    TTestFolder folder;
    TLXBibleModuleDescription english = SmallBibleFixture();
    // Joining the whole stop word list into one verse puts those words into the module's word
    // list, whatever the other verses hold.
    english.Verses[0].Text = StopWordList().Words().join(u' ');
    // The two modules share one folder, so they need different file names.
    EXPECT_FALSE(OpenFixture(folder, english, "English.lx8bible")->NonEnglish());
    TLXBibleModuleDescription other = SmallBibleFixture();
    other.Verses[0].Text = QStringLiteral("Im Anfang schuf Gott Himmel und Erde");
    EXPECT_TRUE(OpenFixture(folder, other, "Other.lx8bible")->NonEnglish());
}

TEST(BibleWordLists, ReleasingTheWordListNeverFreesItUnderAReader)
{
    TTestFolder folder;
    const auto module = OpenFixture(folder, MarkedFixture());
    // Opening extracts the list in the background.
    module->WaitForWordTable();
    bool wasThere = false;
    // The argument reports whether the list was in memory before the call. It is true after the
    // background extraction, false right after a release, when the call builds the list again, and
    // true once more after that.
    module->ForceWordListExtraction(wasThere);
    EXPECT_TRUE(wasThere);
    module->ReclaimWordListMemory();
    module->ForceWordListExtraction(wasThere);
    EXPECT_FALSE(wasThere);
    module->ForceWordListExtraction(wasThere);
    EXPECT_TRUE(wasThere);

    // A reader's pointer keeps its list alive after the module lets go of it. Because held still
    // exists, the rebuilt list cannot get the same address, so comparing the pointers is a sound
    // way to tell them apart.
    const TLXWordListPtr held = module->CaseSenstiveWordList();
    module->ReclaimWordListMemory();
    EXPECT_TRUE(held->contains(QStringLiteral("God")));
    const TLXWordListPtr rebuilt = module->CaseSenstiveWordList();
    EXPECT_NE(rebuilt, held);
    EXPECT_EQ(*rebuilt, *held);

    // Readers look words up while another thread keeps releasing the list.
    std::atomic<bool> stop{false};
    // The lambda uses stop and module by reference, so the test must not return before
    // waitForFinished below.
    auto releaser = QtConcurrent::run([&] {
        while (!stop)
            module->ReclaimWordListMemory();
    });
    // The values are not used; the list only sets the number of lookups to 2000.
    const QList<int> rounds(2000, 0);
    const QList<bool> found = QtConcurrent::blockingMapped(rounds, [&module](int) {
        // Each lookup works on its own pointer from start to end, since a second call could return
        // a newly built list.
        const TLXWordListPtr list = module->CaseSenstiveWordList();
        return list->contains(QStringLiteral("light"));
    });
    // The flag must be set before the wait, or the releasing loop would never end.
    stop = true;
    releaser.waitForFinished();
    EXPECT_FALSE(found.contains(false));
}

TEST(BibleWordLists, WordCounts)
{
    TTestFolder folder;
    const auto module = OpenFixture(folder, MarkedFixture());
    EXPECT_EQ(module->GetVerseWordCount(1), 5);
    EXPECT_EQ(module->GetVerseWordCount(3), 0);
    // The terms are verses 1 to 5, 20 words in all; "God's" counts as one word. Book 2 holds
    // verses 6 and 7.
    EXPECT_EQ(module->GetBookWordCount(1), 5 + 8 + 0 + 2 + 5);
    EXPECT_EQ(module->GetBookWordCount(2), module->GetVerseWordCount(6) + module->GetVerseWordCount(7));
    EXPECT_EQ(module->GetChapterWordCount(1, 2), 7);
    // A chapter the book does not have counts the verses that the verse numbers give for it.
    EXPECT_EQ(module->GetChapterWordCount(1, 5), module->GetVerseWordCount(5));

    // Raw Strong's markers count as words while they are shown, and the two counts never mix.
    module->SetShowStrongs(true);
    EXPECT_EQ(module->GetVerseWordCount(1), 6);
    // One more word for each marker: verse 2 has two (8 + 2 = 10), verses 1 and 4 have one each,
    // and the total is 24.
    EXPECT_EQ(module->GetBookWordCount(1), 6 + 10 + 0 + 3 + 5);
    module->SetShowStrongs(false);
    // A count kept from the time the markers were shown would give 6 here and 24 for the book.
    EXPECT_EQ(module->GetVerseWordCount(1), 5);
    EXPECT_EQ(module->GetBookWordCount(1), 20);

    // Verse 8 and book 3 are one past the fixture's seven verses and two books; 0 is one below the
    // first.
    const struct
    {
        std::function<void()> Call;
        const char *Message;
    } errors[] = {
        {[&] { module->GetVerseWordCount(0); }, "Verse number out of range"},
        {[&] { module->GetVerseWordCount(8); }, "Verse number out of range"},
        {[&] { module->GetBookWordCount(3); }, "Book value out of range"},
        {[&] { module->GetBookWordCount(0); }, "Book value out of range"},
    };
    for (const auto &error : errors) {
        try {
            error.Call();
            // Reached only when the call did not throw.
            ADD_FAILURE() << error.Message;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(error.Message));
        }
    }
}

TEST(BibleWordLists, VerseWordTokens)
{
    TTestFolder folder;
    TLXBibleModuleDescription d = MarkedFixture();
    d.Verses[5].Text = QStringLiteral("<<Psalm>> LORD Lord");
    const auto module = OpenFixture(folder, d);

    const auto tokens = module->GetVerseWordTokens(2, true);
    TWordTokenDictionary fresh;
    TWordTokenList expected;
    // The expected tokens start from an empty dictionary, so verse 2 must be the first verse
    // tokenized with case kept. An earlier verse would already have put its words into the
    // module's dictionary.
    TextToWordTokens(QStringLiteral("The LORD God said, Let there be light."), true, expected, fresh, true);
    EXPECT_EQ(*tokens, expected);
    // The second request returns the same list object, so the tokens are kept after the first one.
    EXPECT_EQ(module->GetVerseWordTokens(2, true), tokens);
    // Punctuation marks are tokens of their own, which is why the text comes back with a space
    // before the comma and the full stop.
    EXPECT_EQ(WordTokenListToText(*tokens, *module->GetWordTokenDict(true)),
              QStringLiteral("The LORD God said , Let there be light ."));

    // Italic brackets and span marks are not words; the span's content is.
    const auto first = module->GetVerseWordTokens(1, true);
    EXPECT_EQ(WordTokenListToText(*first, *module->GetWordTokenDict(true)),
              QStringLiteral("In the beginning God created"));
    const auto span = module->GetVerseWordTokens(6, false);
    ASSERT_EQ(span->size(), 3u);
    // With case ignored LORD and Lord share one token and read back in capitals; with case kept
    // they differ. Each setting has its own dictionary, and tokens must be read with the one they
    // were made from.
    EXPECT_EQ((*span)[1], (*span)[2]);
    EXPECT_EQ(WordTokenListToText(*span, *module->GetWordTokenDict(false)), QStringLiteral("PSALM LORD LORD"));
    const auto cased = module->GetVerseWordTokens(6, true);
    EXPECT_NE((*cased)[1], (*cased)[2]);

    EXPECT_TRUE(module->GetVerseWordTokens(3, true)->empty());
    try {
        module->GetVerseWordTokens(0, true);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("GetVerseWordTokens verse number (0) out of range."));
    }

    const auto dict = module->GetWordTokenDict(true);
    EXPECT_EQ(module->GetWordTokenDict(true), dict);
    // Clearing drops the token lists together with the dictionary. The old objects are still held
    // here, so the new ones must differ by address, while verse 2, again the first to be
    // tokenized, gets equal tokens.
    module->ClearWordTokenData();
    EXPECT_NE(module->GetWordTokenDict(true), dict);
    EXPECT_TRUE(module->GetWordTokenDict(true)->isEmpty());
    EXPECT_NE(module->GetVerseWordTokens(2, true), tokens);
    EXPECT_EQ(*module->GetVerseWordTokens(2, true), expected);
}
