// Entry indexing: verse references of vrl tags, scripref elements and Bible links, and the words of an entry.
#include "engine/bible/LX5Bible.h"
#include "library/ModuleBuildProcs.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

QString Hex(int32_t value)
{
    return QString::number(value, 16).toUpper();
}

// Indexes one text as entry entry and keeps the lists and warnings for the checks.
struct TIndexed
{
    QString Text;
    QString Warnings;
    TVerseEntryLists Lists = NewVerseEntryLists();

    explicit TIndexed(const QString &input, bool splitByChapter = false, int32_t entry = 7) : Text(input)
    {
        std::shared_ptr<IVerseRefStringParser> parser;
        std::shared_ptr<ILXUrlBibleLinkRegex> link;
        Warnings = IndexEntryVerseLinks(Text, EnglishTestBible(), entry, Lists, parser, link, splitByChapter);
    }
    // The verses whose list holds any entry, ascending.
    std::vector<int32_t> Verses() const
    {
        std::vector<int32_t> verses;
        for (size_t v = 0; v < Lists.size(); ++v)
            if (!Lists[v].empty())
                verses.push_back(static_cast<int32_t>(v + 1));
        return verses;
    }
};

std::vector<int32_t> Span(int32_t first, int32_t last)
{
    std::vector<int32_t> verses;
    for (int32_t v = first; v <= last; ++v)
        verses.push_back(v);
    return verses;
}

// Genesis 1:1 and the whole of Obadiah (21 verses, a span short enough to be indexed whole).
std::vector<int32_t> Obadiah()
{
    std::vector<int32_t> verses{1};
    for (int32_t v = V(31, 1, 1); v <= V(31, 1, 21); ++v)
        verses.push_back(v);
    return verses;
}

} // namespace

TEST(VerseRangesToVrlList, WritesUpperCaseHexAndDistances)
{
    EXPECT_EQ(VerseRangesToVrlList({}), QString());
    EXPECT_EQ(VerseRangesToVrlList({{1, 1}}), u"1"_qs);
    EXPECT_EQ(VerseRangesToVrlList({{1, 3}}), u"1+2"_qs);
    EXPECT_EQ(VerseRangesToVrlList({{688, 692}, {31102, 31102}}), u"2B0+4,797E"_qs);
    // A range written backwards names only its first verse.
    EXPECT_EQ(VerseRangesToVrlList({{10, 5}}), u"A"_qs);
}

TEST(EntryIndexing, ScriprefBecomesAVrlTagWithTheReadableReference)
{
    const int32_t john316 = V(43, 3, 16);
    ASSERT_EQ(john316, 26137);
    const TIndexed indexed(u"<p>See <SCRIPREF>John 3:16</ScripRef> now.</p>"_qs);
    EXPECT_EQ(indexed.Text, u"<p>See <vrl:6619>John 3:16</vrl> now.</p>"_qs);
    EXPECT_EQ(indexed.Verses(), std::vector<int32_t>{john316});
    EXPECT_EQ(indexed.Lists[john316 - 1], TEntryIndexArray{7});
    EXPECT_TRUE(indexed.Warnings.isEmpty()) << qPrintable(indexed.Warnings);
}

TEST(EntryIndexing, ScriprefTextIsCleanedBeforeParsing)
{
    const TIndexed indexed(u"<scripref>  Gen 1:\r\n1-3\n</scripref>"_qs);
    EXPECT_EQ(indexed.Text, u"<vrl:1+2>Gen 1:1-3</vrl>"_qs);
    EXPECT_EQ(indexed.Verses(), Span(1, 3));
}

TEST(EntryIndexing, ScriprefTable)
{
    struct TCase
    {
        QString Input;
        QString Text;
        std::vector<int32_t> Verses;
        QString Warnings;
    };
    const TCase cases[] = {
        // Not a reference: the tags go, the text stays.
        {u"a <scripref>hello world</scripref> b"_qs,
         u"a hello world b"_qs,
         {},
         u"\"hello world\" is not a valid verse reference string."_qs},
        // A book name alone is no reference here.
        {u"<scripref>Obad</scripref>"_qs, u"Obad"_qs, {}, u"\"Obad\" is not a valid verse reference string."_qs},
        // A whole book: only its first verse is indexed, the tag keeps the range.
        {u"<scripref>Gen 1-50</scripref>"_qs,
         u"<vrl:1+5FC>Gen 1-50</vrl>"_qs,
         {1},
         u"\"Gen 1-50\" contains a reference spanning over 75 verses."_qs},
        // 76 verses apart is one more than indexed whole; 75 apart is indexed whole.
        {u"<scripref>Gen 1:1-3:21</scripref>"_qs,
         u"<vrl:1+4C>Gen 1:1-3:21</vrl>"_qs,
         {1},
         u"\"Gen 1:1-3:21\" contains a reference spanning over 75 verses."_qs},
        {u"<scripref>Gen 1:1-3:20</scripref>"_qs, u"<vrl:1+4B>Gen 1:1-3:20</vrl>"_qs, Span(1, 76), QString()},
        // Several ranges: each is judged alone.
        {u"<scripref>Gen 1-3; Obad 1-21</scripref>"_qs,
         u"<vrl:1+4F,%1+14>Gen 1-3; Obad 1:1-21</vrl>"_qs.arg(Hex(V(31, 1, 1))), Obadiah(),
         u"\"Gen 1-3; Obad 1-21\" contains a reference spanning over 75 verses."_qs},
        // Unbalanced: conversion stops there and the rest stays as it is.
        {u"<scripref>Gen 1:1</scripref> <scripref>Gen 1:2"_qs,
         u"<vrl:1>Gen 1:1</vrl> <scripref>Gen 1:2"_qs,
         {1},
         u"Unbalanced <scripref> </scripref> tags. Verse link parsing aborted for this entry."_qs},
        // The same verse twice is recorded once.
        {u"<scripref>Gen 1:1</scripref><scripref>Genesis 1:1</scripref>"_qs,
         u"<vrl:1>Gen 1:1</vrl><vrl:1>Gen 1:1</vrl>"_qs,
         {1},
         QString()},
    };
    for (const TCase &c : cases) {
        const TIndexed indexed(c.Input);
        EXPECT_EQ(indexed.Text, c.Text) << qPrintable(c.Input);
        EXPECT_EQ(indexed.Verses(), c.Verses) << qPrintable(c.Input);
        EXPECT_EQ(indexed.Warnings, c.Warnings) << qPrintable(c.Input);
    }
}

TEST(EntryIndexing, ExistingVrlTagsAreIndexedAndKept)
{
    struct TCase
    {
        QString Input;
        std::vector<int32_t> Verses;
        QString Warnings;
    };
    const TCase cases[] = {
        {u"<vrl:1+2>Gen 1:1-3</vrl>"_qs, Span(1, 3), QString()},
        {u"<vrl:1,5,A+1>x</vrl>"_qs, {1, 5, 10, 11}, QString()},
        // A distance past the Bible's end: the first verse only.
        {u"<vrl:797D+5>x</vrl>"_qs, {31101}, QString()},
        // More than 75 verses: the first verse only.
        {u"<vrl:1+4C>x</vrl>"_qs, {1}, QString()},
        {u"<vrl:1+4B>x</vrl>"_qs, Span(1, 76), QString()},
        // The distance is read from at most four characters.
        {u"<vrl:1+00020>x</vrl>"_qs, Span(1, 3), QString()},
        // Verse 0 and numbers past the Bible are not indexed.
        {u"<vrl:0,797F>x</vrl>"_qs, {}, QString()},
        // Items that are not hexadecimal are skipped and reported; the others still count.
        {u"<vrl:1,,zz,3+q,5>x</vrl>"_qs,
         {1, 5},
         u"\"\" is not a valid verse tag item. \"zz\" is not a valid verse tag item. \"3+q\" is not a valid verse tag "
         u"item."_qs},
        // Without ">" the scan ends.
        {u"<vrl:1"_qs, {}, QString()},
    };
    for (const TCase &c : cases) {
        const TIndexed indexed(c.Input);
        EXPECT_EQ(indexed.Text, c.Input);
        EXPECT_EQ(indexed.Verses(), c.Verses) << qPrintable(c.Input);
        EXPECT_EQ(indexed.Warnings, c.Warnings) << qPrintable(c.Input);
    }
}

TEST(EntryIndexing, SplittingVrlRangesByChapterCutsWholeChaptersToTheirFirstVerse)
{
    // Genesis 1:30 to 3:2: the end of chapter 1 and the start of 3 stay, the whole of chapter 2 becomes 2:1.
    const int32_t first = V(1, 1, 30), last = V(1, 3, 2);
    const QString tag = u"<vrl:%1+%2>x</vrl>"_qs.arg(Hex(first), Hex(last - first));
    std::vector<int32_t> expected{first, first + 1, V(1, 2, 1), V(1, 3, 1), V(1, 3, 2)};
    EXPECT_EQ(TIndexed(tag, true).Verses(), expected);
    // Without splitting this span of 29 verses is indexed whole.
    EXPECT_EQ(TIndexed(tag, false).Verses(), Span(first, last));
}

TEST(EntryIndexing, BibleLinksAreIndexedWithoutASpanLimit)
{
    const TIndexed indexed(
        u"<a href=\"lectrix://bible+KJV/Gen 1-3\">Gen 1-3</a> and <a href='bible/Rev 22:21'>x</a>"_qs);
    std::vector<int32_t> expected = Span(1, V(1, 3, 24));
    expected.push_back(31102);
    EXPECT_EQ(indexed.Verses(), expected);
    EXPECT_TRUE(indexed.Warnings.isEmpty());
}

TEST(EntryIndexing, EntriesAreAppendedOncePerEntry)
{
    TVerseEntryLists lists = NewVerseEntryLists();
    std::shared_ptr<IVerseRefStringParser> parser;
    std::shared_ptr<ILXUrlBibleLinkRegex> link;
    for (int32_t entry : {2, 2, 5}) {
        QString text = u"<vrl:1>a</vrl> <scripref>Gen 1:1</scripref>"_qs;
        IndexEntryVerseLinks(text, EnglishTestBible(), entry, lists, parser, link, false);
    }
    EXPECT_EQ(lists[0], (TEntryIndexArray{2, 5}));
    EXPECT_TRUE(parser && link);
    QString empty;
    EXPECT_TRUE(IndexEntryVerseLinks(empty, EnglishTestBible(), 9, lists, parser, link, false).isEmpty());
}

TEST(EntryIndexing, WordsWithPossessivesAndStrayMarks)
{
    TModuleWordList words;
    IndexEntryWords(u"<p>Moses's law; the brethren' -hyphen 'quoted \\slash `grave don't</p>"_qs, 3, words, true);
    IndexEntryWords(u"MOSES'S"_qs, 4, words, false);
    // Tag names are not words in HTML mode.
    const QStringList expected{u"brethren"_qs, u"brethren'"_qs, u"don't"_qs, u"grave"_qs,   u"hyphen"_qs,
                               u"law"_qs,      u"MOSES"_qs,     u"Moses"_qs, u"MOSES'S"_qs, u"Moses's"_qs,
                               u"quoted"_qs,   u"slash"_qs,     u"the"_qs};
    EXPECT_EQ(words.SortedWords(), expected);
    EXPECT_EQ(words.Words.value(u"Moses"_qs), TEntryIndexArray{3});
    EXPECT_EQ(words.Words.value(u"MOSES"_qs), TEntryIndexArray{4});
}

TEST(EntryIndexing, WordOccurrencesKeepEntriesAscendingWithoutRepeats)
{
    TModuleWordList words;
    for (int32_t entry : {0, 0, 1, 4, 4})
        AddWordOccurrence(u"grace"_qs, entry, words);
    EXPECT_EQ(words.Words.value(u"grace"_qs), (TEntryIndexArray{0, 1, 4}));
    // Words differing in case are separate; the file order is the case-sensitive collation.
    AddWordOccurrence(u"Grace"_qs, 2, words);
    AddWordOccurrence(u"abel"_qs, 2, words);
    EXPECT_EQ(words.SortedWords(), (QStringList{u"abel"_qs, u"Grace"_qs, u"grace"_qs}));
}
