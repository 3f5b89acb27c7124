// Tests of reading SWORD exports and placing their entries on global verse numbers.
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/SwordBibleConversion.h"
#include "modulemaker/SwordExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

TEST(SwordExport, SplitsEntriesAtKeyLines)
{
    // The sample covers text before the first key, a key line ending in CR LF, blank lines after
    // an entry, a key followed directly by the next key, and a last line without a line end.
    const auto entries = ParseSwordExport("ignored\n$$$[ Module Heading ]\n\n$$$Genesis 1:1\r\nIn the\nbeginning\n\n"
                                          "$$$Genesis 1:2\n$$$I Samuel 3:4\nlast");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Key, "[ Module Heading ]");
    EXPECT_EQ(entries[0].Text, "");
    EXPECT_EQ(entries[1].Key, "Genesis 1:1");
    // The line break inside the verse is kept, while the blank line before the next key is
    // removed.
    EXPECT_EQ(entries[1].Text, "In the\nbeginning");
    EXPECT_EQ(entries[2].Text, "");
    EXPECT_EQ(entries[3].Text, "last");
}

TEST(SwordExport, VerseKeys)
{
    TSwordVerseKey key;
    // The book name may contain blanks and a Roman numeral, so a key cannot be split at its first
    // blank.
    ASSERT_TRUE(ParseSwordVerseKey("I Samuel 3:4", key));
    EXPECT_EQ(key.Book, "I Samuel");
    EXPECT_EQ(key.Chapter, 3);
    EXPECT_EQ(key.Verse, 4);
    ASSERT_TRUE(ParseSwordVerseKey("Revelation of John 0:0", key));
    EXPECT_EQ(key.Book, "Revelation of John");
    // Chapter 0 is accepted, since exports use it for the introduction to a book.
    EXPECT_EQ(key.Chapter, 0);
    EXPECT_FALSE(ParseSwordVerseKey("[ Testament 1 Heading ]", key));
    // A key with a chapter but no verse is refused, just like a heading.
    EXPECT_FALSE(ParseSwordVerseKey("Genesis 1", key));
}

TEST(SwordExport, MissingProgramIsReported)
{
    EXPECT_THROW(ExportSwordModule("engKJV2006eb", "/nonexistent/mod2imp"), ESwordExportError);
}

// A whole export in canonical order, each verse's text naming its global number; tweak may change it.
std::vector<TSwordEntry> WholeExport(const std::function<void(std::vector<TSwordEntry> &)> &tweak = {})
{
    // The module heading comes first, as a key that names no book and must be passed over.
    std::vector<TSwordEntry> entries{{"[ Module Heading ]", ""}};
    int global = 0;
    const auto verses = WholeBibleVerses();
    int lastBook = 0, lastChapter = 0;
    for (const auto &v : verses) {
        ++global;
        const QString book = QStringLiteral("Book%1").arg(v.Book);
        if (v.Book != lastBook)
            entries.push_back({book + " 0:0", "<title>Book title</title>"});
        // The book is compared along with the chapter because neighbouring books can have one
        // chapter each. From 2 John to 3 John to Jude the chapter number stays 1, and their 1:0
        // keys would otherwise be left out.
        if (v.Chapter != lastChapter || v.Book != lastBook)
            entries.push_back({QStringLiteral("%1 %2:0").arg(book).arg(v.Chapter), "<chapter/>"});
        lastBook = v.Book;
        lastChapter = v.Chapter;
        entries.push_back(
            {QStringLiteral("%1 %2:%3").arg(book).arg(v.Chapter).arg(v.Verse), QStringLiteral("v%1").arg(global)});
    }
    // The change is applied to the finished list, so a test can look up any key by name. An empty
    // function leaves the export as it is.
    if (tweak)
        tweak(entries);
    return entries;
}

QStringList BookKeys()
{
    QStringList names;
    for (int b = 1; b <= 66; ++b)
        names << QStringLiteral("Book%1").arg(b);
    return names;
}

// The tests use the result directly as an index, so the key they ask for has to exist. An
// insertion moves later entries, which is why they look up positions afresh for each change.
int EntryIndex(const std::vector<TSwordEntry> &entries, const QString &key)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Key == key)
            return int(i);
    return -1;
}

TEST(SwordBibleConversion, PlacesEveryVerseAndMarksChapterStarts)
{
    const auto entries = WholeExport();
    // The names are collected from the verse keys in the order of the export, and the heading
    // contributes none.
    EXPECT_EQ(SwordBookNames(entries), BookKeys());
    const TConvertedBible bible = ConvertSwordBible(entries, BookKeys(), true);
    ASSERT_EQ(bible.Verses.size(), 31102u);
    EXPECT_EQ(bible.Verses[0].Text, "v1");
    EXPECT_EQ(bible.Verses[31101].Text, "v31102");
    EXPECT_TRUE(bible.Remarks.isEmpty());
    ASSERT_EQ(bible.ParagraphMap.size(), 31102);
    EXPECT_EQ(bible.ParagraphMap[0], 1);
    EXPECT_EQ(bible.ParagraphMap[1], 0);
    EXPECT_EQ(bible.ParagraphMap[31], 1); // Genesis 2:1
    // The Bible has 1189 chapters. With no other marks in this export, the count shows that the
    // first verse of each chapter, and nothing else, starts a paragraph.
    EXPECT_EQ(bible.ParagraphMap.count('\1'), 1189);
}

TEST(SwordBibleConversion, ChapterHeadingTextAndParagraphMarksMoveToTheirVerse)
{
    const auto entries = WholeExport([](auto &e) {
        e[EntryIndex(e, "Book19 119:0")].Text = "<chapter/> <title>A ALEPH.</title>";
        e[EntryIndex(e, "Book1 1:2")].Text = "v2 <div sID=\"p\" type=\"x-p\"/>";
        e[EntryIndex(e, "Book1 1:5")].Text = "¶ v5";
        e[EntryIndex(e, "Book1 2:0")].Text = "<div sID=\"q\" type=\"x-p\"/>";
    });
    const TConvertedBible bible = ConvertSwordBible(entries, BookKeys(), true);
    const auto skeleton = WholeBibleVerses();
    // The search gives an index from 0, so 1 is added to get the global verse number. The
    // subtraction further down goes back to the index.
    const int psalm119 =
        1 + int(std::find_if(skeleton.begin(), skeleton.end(),
                             [](const auto &v) { return v.Book == 19 && v.Chapter == 119 && v.Verse == 1; }) -
                skeleton.begin());
    ASSERT_EQ(psalm119, 15900);
    // The title under the chapter's 0 key is placed in front of verse 1, with its title marks and
    // a blank between.
    EXPECT_EQ(bible.Verses[psalm119 - 1].Text, QStringLiteral("<<A ALEPH.>> v%1").arg(psalm119));
    // The mark stands after the words of verse 2, so verse 2 itself does not start a paragraph.
    EXPECT_EQ(bible.ParagraphMap[1], 0);
    EXPECT_EQ(bible.ParagraphMap[2], 1); // after the mark at the end of verse 2
    EXPECT_EQ(bible.ParagraphMap[4], 1);
    EXPECT_EQ(bible.Verses[4].Text, "v5");
    // Genesis 2:1 already starts a paragraph as the first verse of its chapter; the extra mark
    // under 2:0 leaves the value at 1.
    EXPECT_EQ(bible.ParagraphMap[31], 1);
}

TEST(SwordBibleConversion, StrictConversionFailsLoudly)
{
    // In order: a missing verse, a verse beyond the end of its chapter, two verses in the wrong
    // order, and a verse given twice. Each is applied to a fresh export, so no case can hide
    // another.
    const std::function<void(std::vector<TSwordEntry> &)> faults[] = {
        [](auto &e) { e.erase(e.begin() + EntryIndex(e, "Book1 1:31")); },
        [](auto &e) {
            e.insert(e.begin() + EntryIndex(e, "Book1 2:0"), {"Book1 1:32", "extra"});
        },
        [](auto &e) { std::swap(e[EntryIndex(e, "Book1 1:3")], e[EntryIndex(e, "Book1 1:4")]); },
        [](auto &e) {
            e.insert(e.begin() + EntryIndex(e, "Book1 1:4"), {"Book1 1:3", "again"});
        },
    };
    for (size_t i = 0; i < std::size(faults); ++i)
        EXPECT_THROW(ConvertSwordBible(WholeExport(faults[i]), BookKeys(), true), EBibleConversionError)
            << "case " << i;
    // The export is complete here, but the list of names lacks the first book and no longer
    // matches it.
    EXPECT_THROW(ConvertSwordBible(WholeExport(), BookKeys().mid(1), true), EBibleConversionError);
}

TEST(SwordBibleConversion, LenientConversionKeepsExtraTextAndEmptyVerses)
{
    const auto entries = WholeExport([](auto &e) {
        // Genesis 1 ends at verse 31, so this text has no verse of its own to go to.
        e.insert(e.begin() + EntryIndex(e, "Book1 2:0"), {"Book1 1:32", "extra"});
        e[EntryIndex(e, "Book1 1:5")].Text = "";
        e.push_back({"Tobit 1:1", "not ours"});
    });
    const TConvertedBible bible = ConvertSwordBible(entries, BookKeys(), false);
    // The extra text is added, after a blank, to the last verse before it.
    EXPECT_EQ(bible.Verses[30].Text, "v31 extra");
    // An empty verse keeps its place with HasText false, so the verses after it do not shift.
    EXPECT_FALSE(bible.Verses[4].HasText);
    EXPECT_EQ(bible.Remarks.size(), 2);
    // The text of a book that is not among the given names must not end up in any verse.
    for (const auto &v : bible.Verses)
        EXPECT_FALSE(v.Text.contains("not ours"));
}

} // namespace
