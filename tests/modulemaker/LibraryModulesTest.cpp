// The default library's commentary, topical book and lexicons made from small SWORD exports.
#include "modulemaker/LibraryModules.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/DefaultLibrary.h"
#include "modulemaker/OsisLibraryText.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

// Wraps text in the paired sID and eID milestones that open and close an OSIS paragraph.
// MhccModule turns such a pair into one HTML paragraph, so Paragraph("Light.") comes back below as
// "<p>Light.</p>" followed by a single line end.
QString Paragraph(const QString &text)
{
    return u"<div sID=\"p\" type=\"x-p\"/>%1<div eID=\"p\" type=\"x-p\"/>"_qs.arg(text);
}

// An export of exactly MhccExpectedKeys keys: the given ones, one key in each book so that the books are known,
// and headings that name no verse.
std::vector<TSwordEntry> MhccExport(const std::vector<TSwordEntry> &keys)
{
    std::vector<TSwordEntry> entries = keys;
    const QStringList books = BibleLongBookNames();
    // Genesis gets its 1:1 key with no text, so that whatever comment appears on Genesis 1:1 must
    // come from an introduction. The other books get a short paragraph such as "On Exodus."
    for (int b = 0; b < books.size(); ++b)
        entries.push_back({u"%1 1:1"_qs.arg(books[b]), b == 0 ? QString() : Paragraph(u"On %1."_qs.arg(books[b]))});
    // The order compares books and nothing else. Stability is what keeps the given keys ahead of
    // the added 1:1 key of the same book, so "Exodus 0:0" stays before "Exodus 1:1". Chapters and
    // verses are not sorted: a given Genesis 1:3 still stands before the added Genesis 1:1.
    std::stable_sort(entries.begin(), entries.end(), [&](const TSwordEntry &a, const TSwordEntry &b) {
        TSwordVerseKey ka, kb;
        ParseSwordVerseKey(a.Key, ka);
        ParseSwordVerseKey(b.Key, kb);
        return books.indexOf(ka.Book) < books.indexOf(kb.Book);
    });
    // The headings go in after the sort because they carry no book to sort by. They fill the list
    // up to MhccExpectedKeys, so a test may pass more or fewer keys without changing the total.
    for (int i = static_cast<int>(entries.size()); i < MhccExpectedKeys; ++i)
        entries.push_back({u"[ Heading %1 ]"_qs.arg(i), QString()});
    return entries;
}

// Returns the text of the first entry with this title. The fallback "(none)" keeps a missing entry
// distinct from one whose text is empty.
QString Text(const TLibraryModuleSpec &spec, const QString &title)
{
    for (const TLXBuildEntry &entry : spec.Entries)
        if (entry.Title == title)
            return entry.Text();
    return u"(none)"_qs;
}

} // namespace

TEST(MhccModule, IntroductionsGoBeforeVerseOneOfTheirChapter)
{
    // Leviticus stands before Exodus here, so the sort in MhccExport has work to do. Genesis 0:0
    // and Numbers 2:0 hold markup without words, which must add nothing to a comment.
    const std::vector<TSwordEntry> keys = {
        {u"Genesis 0:0"_qs, u"<div type=\"book\" sID=\"g\"/>"_qs},
        {u"Genesis 1:0"_qs, Paragraph(u"Chapter one."_qs)},
        {u"Genesis 1:3"_qs, Paragraph(u"Light."_qs)},
        {u"Leviticus 19:0"_qs, Paragraph(u"laws."_qs)},
        {u"Leviticus 19:1"_qs, Paragraph(u"Holy."_qs)},
        {u"Exodus 0:0"_qs, Paragraph(u"Exodus intro."_qs)},
        {u"Numbers 2:0"_qs, u"<chapter n=\"2\"/>"_qs},
    };
    const TLibraryModuleSpec spec = MhccModule(MhccExport(keys), EnglishTestBible());
    EXPECT_TRUE(spec.IsCommentary);
    EXPECT_EQ(spec.ShortTitle, u"MHCC"_qs);
    // Genesis 1:1 has no text of its own; the chapter introduction makes its comment.
    EXPECT_EQ(Text(spec, u"Gen 1:1"_qs), u"<p>Chapter one.</p>\r\n"_qs);
    EXPECT_EQ(Text(spec, u"Gen 1:3"_qs), u"<p>Light.</p>\r\n"_qs);
    // The introduction at 19:0 is joined in front of the text of 19:1. Both keep their own
    // paragraph, and the single line end comes after the pair.
    EXPECT_EQ(Text(spec, u"Lev 19:1"_qs), u"<p>laws.</p><p>Holy.</p>\r\n"_qs);
    // A book's introduction counts as chapter 1.
    EXPECT_EQ(Text(spec, u"Ex 1:1"_qs), u"<p>Exodus intro.</p><p>On Exodus.</p>\r\n"_qs);
    // A chapter key whose content is a bare tag makes no entry at all, not an entry with empty
    // text.
    EXPECT_EQ(Text(spec, u"Num 2:1"_qs), u"(none)"_qs);
    // 65 books have a comment at 1:1 from MhccExport. The other three entries are Genesis 1:1,
    // Genesis 1:3 and Leviticus 19:1; the Exodus introduction merges into an entry already
    // counted.
    EXPECT_EQ(spec.Entries.size(), 65u + 3u);
}

TEST(MhccModule, AnExportOfAnotherSizeFailsLoudly)
{
    // MhccExport({}) has exactly the expected number of keys, so the one pushed next makes the
    // export one too long, although Genesis 1:2 is itself a real verse.
    std::vector<TSwordEntry> entries = MhccExport({});
    entries.push_back({u"Genesis 1:2"_qs, u"again"_qs});
    EXPECT_THROW(MhccModule(entries, EnglishTestBible()), ELibrarySourceError);
    // A key outside the versification.
    entries = MhccExport({{u"Genesis 1:99"_qs, Paragraph(u"x"_qs)}});
    // The number of keys is right this time, since MhccExport pads with one heading fewer. What
    // remains to be refused is verse 99 of a chapter that has 31 verses.
    EXPECT_THROW(MhccModule(entries, EnglishTestBible()), ELibrarySourceError);
}

TEST(NaveModule, TopicReferencesNameExistingTitles)
{
    // The references differ from the stored titles in various ways: a missing qualifier (ANGEL), a
    // plural (HORSES), lower case (horse), a trailing blank ("BRASS ") and a misspelling (PREIST).
    // QQQQ matches nothing, and SIN occurs twice.
    const std::vector<TSwordEntry> topics = {
        {u"ABSTINENCE, TOTAL"_qs, u"<def>See <ref target=\"Nave:ABSTINENCE\">ABSTINENCE</ref></def>"_qs},
        {u"ANGEL (A SPIRIT)"_qs, u"<def><ref target=\"Nave:ANGEL\">ANGEL</ref></def>"_qs},
        {u"HORSE"_qs, u"<def><ref target=\"Nave:HORSES\">HORSES</ref> <ref target=\"Nave:horse\">x</ref></def>"_qs},
        {u"PRIEST"_qs, u"<def><ref target=\"Nave:BRASS \">BRASS</ref> <ref target=\"Nave:QQQQ\">QQQQ</ref></def>"_qs},
        {u"BRASS"_qs, u"<def><ref target=\"Nave:PRIESTS\">PRIESTS</ref> <ref target=\"Nave:PREIST\">P</ref></def>"_qs},
        {u"SIN"_qs, u"<def>one</def>"_qs},
        {u"SIN"_qs, u"<def>two</def>"_qs},
    };
    // Starts at a value no count can have, so the final check also proves that NaveModule wrote
    // its result here.
    int unresolved = -1;
    const TLibraryModuleSpec spec = NaveModule(topics, EnglishTestBible(), &unresolved);
    EXPECT_EQ(spec.ShortTitle, u"Nave"_qs);
    EXPECT_TRUE(spec.WriteStemmedHashes);
    // Both SIN topics stay as separate entries. The assertion also guards the indexing that
    // follows.
    ASSERT_EQ(spec.Entries.size(), topics.size());
    // The link address carries the full title that was found, in encoded form, while the visible
    // words stay as the source had them.
    EXPECT_EQ(spec.Entries[0].Text(), u"See <a href=\"lectrix://book+Nave/ABSTINENCE,%20TOTAL\">ABSTINENCE</a>\r\n"_qs);
    EXPECT_EQ(spec.Entries[1].Text(), u"<a href=\"lectrix://book+Nave/ANGEL%20(A%20SPIRIT)\">ANGEL</a>\r\n"_qs);
    EXPECT_EQ(spec.Entries[2].Text(),
              u"<a href=\"lectrix://book+Nave/HORSE\">HORSES</a> <a href=\"lectrix://book+Nave/HORSE\">x</a>\r\n"_qs);
    // A target that cannot be resolved leaves its plain text without a link, and is what the
    // unresolved count records.
    EXPECT_EQ(spec.Entries[3].Text(), u"<a href=\"lectrix://book+Nave/BRASS\">BRASS</a> QQQQ\r\n"_qs);
    // A misspelt topic is found by the program's own title lookup.
    EXPECT_EQ(
        spec.Entries[4].Text(),
        u"<a href=\"lectrix://book+Nave/PRIEST\">PRIESTS</a> <a href=\"lectrix://book+Nave/PRIEST\">P</a>\r\n"_qs);
    EXPECT_EQ(unresolved, 1);
}

TEST(StrongsLexiconModule, OneEntryPerNumber)
{
    // Number 2 is absent, number 3 is repeated, and the last key is not a number.
    const std::vector<TSwordEntry> entries = {
        {u"00001"_qs, u"<entryFree n=\"1\"><orth>\u05D0</orth><def>first</def></entryFree>"_qs},
        {u"00003"_qs, u"<entryFree n=\"3\"><orth>\u05D2</orth><def>third</def></entryFree>"_qs},
        {u"00003"_qs, u"<entryFree n=\"3\"><orth>\u05D3</orth><def>again</def></entryFree>"_qs},
        {u"[ Heading ]"_qs, u"x"_qs},
    };
    const TLibraryModuleSpec spec = StrongsLexiconModule(entries, true);
    EXPECT_EQ(spec.ShortTitle, u"StrHeb"_qs);
    EXPECT_EQ(spec.FileName, u"StrHeb.lx8book"_qs);
    // The list runs without gaps from 1 to the highest number, 3. The repeated key and the heading
    // add no entry.
    ASSERT_EQ(spec.Entries.size(), 3u);
    EXPECT_EQ(spec.Entries[0].Title, u"H0001"_qs);
    EXPECT_EQ(spec.Entries[1].Title, u"H0002"_qs);
    // The gap at number 2 is filled by an entry with a title but no lines, which keeps H0003 at
    // index 2.
    EXPECT_FALSE(spec.Entries[1].Lines);
    // Of the two entries for number 3 the first is kept, so the text ends in "third" and not in
    // "again".
    EXPECT_TRUE(spec.Entries[2].Text().endsWith(u"third\r\n"_qs));
    EXPECT_EQ(StrongsLexiconModule({}, false).Entries.size(), 0u);
}

TEST(WriteLibraryModule, WritesOfficialVersionEightFilesAndReadsThemBack)
{
    TTestFolder folder;
    const TLibraryModuleSpec spec = MhccModule(
        MhccExport({{u"John 3:16"_qs, Paragraph(u"Love; <reference osisRef=\"Rom.5.8\">Ro 5:8</reference>."_qs)}}),
        EnglishTestBible());
    const QString line = WriteLibraryModule(spec, EnglishTestBible(), folder.path());
    EXPECT_TRUE(line.contains(u"MHCC.lx8cmty"_qs)) << qPrintable(line);
    const TLXCommentaryModule module(folder.file(u"MHCC.lx8cmty"_qs), false);
    EXPECT_EQ(module.MinLXVersion(), 8);
    EXPECT_EQ(module.ModuleBuildType(), TModuleBuildType::mbtOfficial);
    EXPECT_EQ(module.InternalID(), u"MHCC"_qs);
    const int32_t romans58 = FixedVerseNumber(45, 5, 8);
    // FixedVerseNumber counts from 1, while the reader's verse and entry indexes count from 0,
    // hence the subtraction on both sides. The comment on John 3:16 refers to Romans 5:8, so
    // looking up Romans 5:8 must lead back to the entry for John 3:16.
    EXPECT_EQ(module.GetVerseLinks(romans58 - 1), TEntryIndexArray{FixedVerseNumber(43, 3, 16) - 1});

    TLibraryModuleSpec book;
    book.FileName = u"B.lx8book"_qs;
    book.Title = u"Book"_qs;
    book.ShortTitle = u"B"_qs;
    // Titles out of alphabetical order, a line with leading blanks and a non-ASCII letter must all
    // pass through the writer without an exception.
    book.Entries = {{u"Zeta"_qs, QStringList{u"  leading blanks"_qs}}, {u"Alpha"_qs, QStringList{u"\u00E9"_qs}}};
    EXPECT_NO_THROW(WriteLibraryModule(book, EnglishTestBible(), folder.path()));
}
