// Tests of the Bible-module writer: its bytes read back by hand and through the module reader, word indexes,
// encodings and refused descriptions.
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/ovZDecompress.h"
#include "modulemaker/LXBibleModuleWriter.h"
#include "platform/StringLists.h"
#include "tests/support/BibleFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds small or sparse Bible descriptions, writes them as module files, and compares the result
// with expected values. Some tests decode the header, tables and compressed blocks straight from
// the bytes, others open the file with TLXBibleModule, and some call the indexing and markup
// functions without writing anything. The helpers below follow offsets counted from the start of
// the file. H and G are the control characters that introduce a Hebrew or Greek Strong's number in
// verse text, followed by five decimal digits or by "$" and four hexadecimal ones: H + "$1C39" is
// H7225.
const QString H(QChar(2));
const QString G(QChar(3));

// The pointer leads into the array's own buffer, so it holds only while the array is alive and
// unchanged.
const uint8_t *Bytes(const QByteArray &file)
{
    return reinterpret_cast<const uint8_t *>(file.constData());
}

QByteArray Inflate(const QByteArray &file, const TCompressedStringData &block)
{
    return ZDecompressBuffer(Bytes(file) + block.Offset, block.CompressedLength, block.UncompressedLength);
}

// A list is stored as one compressed UTF-8 string, its items separated by commas and quoted with
// double quotes where needed.
QStringList ReadList(const QByteArray &file, const TCompressedStringData &block)
{
    return SplitDelimitedText(QString::fromUtf8(Inflate(file, block)), u',', u'"', true);
}

// Follows two steps: the item's fixed-size record in the table gives an offset and a count, and at
// that offset lie count little-endian 16-bit verse numbers. The offset is counted from the start
// of the file, not from the table.
std::vector<uint16_t> IndexRun(const QByteArray &file, uint32_t table, int item)
{
    const auto record = TIndexOffsetAndCount_16bit::Read(Bytes(file) + table + item * TIndexOffsetAndCount_16bit::Size);
    std::vector<uint16_t> verses;
    for (int i = 0; i < record.Count; ++i)
        verses.push_back(ReadLE16(Bytes(file) + record.Offset + 2 * i));
    return verses;
}

TEST(BibleModuleWriter, SmallModuleReadsBackByHand)
{
    const TLXBibleModuleDescription d = SmallBibleFixture();
    const QByteArray file = WriteBibleModule(d);
    const TLXBInfo info = TLXBInfo::Read(Bytes(file));

    EXPECT_EQ(info.Title, "Small Bible");
    EXPECT_EQ(info.ShortTitle, "SMALL");
    EXPECT_EQ(info.LXid, "LX8BIB");
    EXPECT_EQ(info.NumberOfBooks, 2);
    EXPECT_EQ(info.NumberOfVerses, 7);
    // The stored hash must equal one computed afresh from the header bytes with the official start
    // value.
    EXPECT_EQ(info.ModuleHash, ComputeBibleHeaderHash(Bytes(file), LXModuleHashStartOfficial));
    EXPECT_EQ(ReadList(file, info.CSLBooksLong), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(ReadList(file, info.CSLBooksShort), QStringList({"Al", "Be"}));
    // Each book has a 16-bit entry holding its first verse number. Alpha owns verses 1 to 5, so
    // Beta's entry, two bytes further on, is 6.
    EXPECT_EQ(ReadLE16(Bytes(file) + info.OffsetBookVerseIndexTable), 1);
    EXPECT_EQ(ReadLE16(Bytes(file) + info.OffsetBookVerseIndexTable + 2), 6);
    // One byte per book gives its number of chapters: two for Alpha, one for Beta.
    EXPECT_EQ(file[info.OffsetMaxChapterTable], 2);
    EXPECT_EQ(file[info.OffsetMaxChapterTable + 1], 1);

    for (int i = 0; i < 7; ++i) {
        // Verse records are 11 bytes each and stand in verse order, so verse 3 is found 22 bytes
        // into the array. Each record points to a text compressed on its own.
        const auto record = TLXBibleVerseData::Read(Bytes(file) + info.OffsetVerseDataArray + i * 11);
        EXPECT_EQ(record.Book, d.Verses[i].Book);
        EXPECT_EQ(record.Chapter, d.Verses[i].Chapter);
        EXPECT_EQ(record.Verse, d.Verses[i].Verse);
        const QByteArray text = ZDecompressBuffer(Bytes(file) + record.TextOffset, record.TextCompressedLength,
                                                  record.TextUncompressedLength);
        EXPECT_EQ(QString::fromUtf8(text), d.Verses[i].Text);
    }

    const QStringList words = ReadList(file, info.CSLWordList);
    ASSERT_EQ(words.size(), int(info.NumberOfWords));
    const std::map<QString, std::vector<uint16_t>> expected = {{"Alpha", {1, 2, 3, 4, 5}},
                                                               {"Beta", {6, 7}},
                                                               {"one", {1, 2, 3, 4, 6, 7}},
                                                               {"two", {2, 4, 5, 7}},
                                                               {"three", {3}}};
    ASSERT_EQ(words.size(), int(expected.size()));
    // at() throws for a word outside the expected map, so a stray word fails the test as surely as
    // a wrong verse list.
    for (int j = 0; j < words.size(); ++j)
        EXPECT_EQ(IndexRun(file, info.OffsetWordListIndexData, j), expected.at(words[j])) << qPrintable(words[j]);
    EXPECT_EQ(info.NumberOfStrongsNumbers, 0u);
    EXPECT_EQ(info.NumberOfFootnoteWords, 0u);
}

TEST(BibleModuleWriter, WordIndexesFollowTheMarkup)
{
    // Verse 1 mixes red-letter marks, italic brackets, Strong's markers and a footnote. Words
    // inside braces belong to the footnote index alone: "here" stands in the note of verse 1 and
    // in the text of verse 5, so the word index gives it verse 5 only.
    TLXBibleModuleDescription d = WholeBibleFixture({
        {1, "+r/In the [beginning]" + H + "$1C39 God" + H + "$01AE{Heb. a note here} made-r/ it" + G + "$001A"},
        {2, "God" + H + "00430 said God" + H + "$XYZ1{note}"},
        {5, "no markup here"},
    });
    d.StrongsAvailable = d.HasItalics = d.HasFootnotes = d.RedLetter = true;
    const TLXBibleWordIndexes indexes = ComputeWordIndexes(d);

    // Words and notes go into maps, which leaves their order untested. The Strong's list is
    // compared as it stands, so its order counts too.
    std::map<QString, std::vector<uint16_t>> words;
    for (const auto &item : indexes.Words)
        words[item.Item] = item.Verses;
    const std::map<QString, std::vector<uint16_t>> expectedWords = {
        {"In", {1}}, {"the", {1}},  {"beginning", {1}}, {"God", {1, 2}}, {"made", {1}},
        {"it", {1}}, {"said", {2}}, {"no", {5}},        {"markup", {5}}, {"here", {5}}};
    EXPECT_EQ(words, expectedWords);

    // Malformed markers are skipped; decimal and hexadecimal markers name the same number.
    const TLXWriterIndexedList expectedStrongs = {{"G26", {1}}, {"H430", {1, 2}}, {"H7225", {1}}};
    EXPECT_EQ(indexes.StrongsNumbers, expectedStrongs);

    std::map<QString, std::vector<uint16_t>> notes;
    for (const auto &item : indexes.FootnoteWords)
        notes[item.Item] = item.Verses;
    const std::map<QString, std::vector<uint16_t>> expectedNotes = {
        {"Heb", {1}}, {"a", {1}}, {"note", {1, 2}}, {"here", {1}}};
    EXPECT_EQ(notes, expectedNotes);
}

TEST(BibleModuleWriter, PossessivesAreListedUnderTheirPlainWordToo)
{
    // A possessive is indexed twice, as written and without its ending. "eagles" gets verses 1 and
    // 3: the first from "eagles'", the second from the plain word. Both "LORD'S" in capitals and
    // "Moses's" after an s must be recognised.
    TLXBibleModuleDescription d = WholeBibleFixture({
        {1, "on eagles' wings{the eagles' nest}"},
        {2, "the LORD'S house and Moses's rod"},
        {3, "eagles fly"},
    });
    d.HasFootnotes = true;
    const TLXBibleWordIndexes indexes = ComputeWordIndexes(d);
    std::map<QString, std::vector<uint16_t>> words;
    for (const auto &item : indexes.Words)
        words[item.Item] = item.Verses;
    // "the" has verse 2 only, because the one in verse 1 stands inside the footnote.
    const std::map<QString, std::vector<uint16_t>> expectedWords = {
        {"on", {1}},     {"eagles'", {1}}, {"eagles", {1, 3}}, {"wings", {1}}, {"the", {2}},
        {"LORD'S", {2}}, {"LORD", {2}},    {"house", {2}},     {"and", {2}},   {"Moses's", {2}},
        {"Moses", {2}},  {"rod", {2}},     {"fly", {3}}};
    EXPECT_EQ(words, expectedWords);
    std::map<QString, std::vector<uint16_t>> notes;
    for (const auto &item : indexes.FootnoteWords)
        notes[item.Item] = item.Verses;
    // Footnote words follow the same rule, so "eagles'" in the note also yields "eagles".
    const std::map<QString, std::vector<uint16_t>> expectedNotes = {
        {"the", {1}}, {"eagles'", {1}}, {"eagles", {1}}, {"nest", {1}}};
    EXPECT_EQ(notes, expectedNotes);
}

TEST(BibleModuleWriter, MarkupIsOnlyRemovedWhereTheHeaderSaysSo)
{
    const QString text = "+r/a" + H + "$0001 {b}-r/";
    // With every flag on, the red-letter marks, the number and the note go, and so does the space
    // left before the note. With every flag off the same characters are ordinary text and stay.
    EXPECT_EQ(VerseTextWithoutMarkup(text, true, true, true), "a");
    EXPECT_EQ(VerseTextWithoutMarkup(text, false, false, false), text.trimmed());
    // A note that is never closed runs to the end of the verse: it is cut from the text here, and
    // the next check still returns "two" as a footnote.
    EXPECT_EQ(VerseTextWithoutMarkup("x {unclosed note", false, false, true), "x");
    EXPECT_EQ(VerseFootnotes("a{one}b{two", false, false), QStringList({"one", "two"}));
    // Four markers give two items. "$01AE" is hexadecimal for 430 and "00026" is decimal 26; "$01"
    // has too few digits and "abcde" is no decimal number, so both are passed over.
    EXPECT_EQ(VerseStrongsItems("a" + H + "$01AE" + G + "00026" + H + "$01" + G + "abcde"),
              QStringList({"H430", "G26"}));
}

TEST(BibleModuleWriter, ReaderSeesWhatWasWritten)
{
    // Only three verses are given text: the first, John 3:16 and the last of the Bible. The rest
    // show how the reader treats verses without any.
    TLXBibleModuleDescription d = WholeBibleFixture({
        {1, "In the beginning" + H + "$1C39 God" + H + "$01AE [created]{a note}"},
        {26137, "+r/For God" + G + "$090C so loved-r/"},
        {31102, "The grace."},
    });
    d.StrongsAvailable = d.HasItalics = d.HasFootnotes = d.RedLetter = true;
    d.Directives = "[SpecHyphen]";
    d.AuthorDetail = "Detail, with a comma";
    TTestFolder folder;
    const QString fileName = WriteBibleFixture(folder, d);

    TLXBibleModule bible(fileName);
    EXPECT_EQ(bible.ModuleBuildType(), TModuleBuildType::mbtOfficial);
    EXPECT_EQ(bible.NumberOfVerses(), 31102);
    EXPECT_EQ(bible.NumberOfBooks(), 66);
    // Genesis 50 has no verse 255; the reader answers with the last verse of the chapter, which is
    // number 1533.
    EXPECT_EQ(bible.GetVerseNum(1, 50, 255), 1533);
    EXPECT_EQ(bible.GetLongBookTitle(66), "Revelation");
    EXPECT_EQ(bible.GetShortBookTitle(1), "Gen");
    EXPECT_EQ(bible.AuthorDetail(), "Detail, with a comma");
    EXPECT_TRUE(bible.SupportsOptionalHyphenation());
    // A plain read leaves out numbers and notes but keeps the italic brackets. In the next line
    // the fifth argument puts each Strong's number after its word.
    EXPECT_EQ(bible.GetVerseText(1), "In the beginning God [created]");
    EXPECT_EQ(bible.GetVerseText(1, false, false, false, true), "In the beginning H7225 God H430 [created]");
    EXPECT_EQ(bible.GetVerseText(26137, false, false, true), "+r/For God so loved-r/");
    // Verse 2 was given no text, and the reader stands a dash in its place.
    EXPECT_EQ(bible.GetVerseText(2), "-");

    const auto words = bible.IndexedWordList();
    const int god = words->indexOf("God");
    // indexOf() returns -1 for a missing word, so the test must stop here before the value is used
    // as an index.
    ASSERT_GE(god, 0);
    EXPECT_EQ(bible.WordVerses(god), TVerseList({1, 26137}));
    const auto strongs = bible.IndexedStrongsNumbersList();
    // The exact order is asserted because the next line relies on it: item 1 has to be H430.
    ASSERT_EQ(*strongs, QStringList({"G2316", "H430", "H7225"}));
    EXPECT_EQ(bible.StrongsNumberVerses(1), TVerseList({1}));
    const auto notes = bible.IndexedFootnotesWordList();
    EXPECT_EQ(*notes, QStringList({"a", "note"}));
}

TEST(BibleModuleWriter, GivenListsAreWrittenAsTheyStand)
{
    TLXBibleModuleDescription d = SmallBibleFixture();
    // A list set in the description replaces the one computed from the verses. The items hold a
    // comma, double quotes and a leading apostrophe, which a comma-separated list could easily
    // damage, and they are not in alphabetical order, so sorting would show up as well.
    d.Words = TLXWriterIndexedList{{"with,comma", {1}}, {"\"quoted\"", {2, 3}}, {"'lead", {4}}};
    TTestFolder folder;
    TLXBibleModule bible(WriteBibleFixture(folder, d));
    EXPECT_EQ(*bible.IndexedWordList(), QStringList({"with,comma", "\"quoted\"", "'lead"}));
    EXPECT_EQ(bible.WordVerses(1), TVerseList({2, 3}));
}

TEST(BibleModuleWriter, BuildTypeAndChecksum)
{
    TLXBibleModuleDescription d = SmallBibleFixture();
    d.BuildType = TModuleBuildType::mbtUserBuild;
    TTestFolder folder;
    EXPECT_EQ(TLXBibleModule(WriteBibleFixture(folder, d, "user.lx8bible")).ModuleBuildType(),
              TModuleBuildType::mbtUserBuild);

    // A changed header byte breaks the checksum until the header is hashed again.
    QByteArray file = WriteBibleModule(SmallBibleFixture());
    // The byte at Title is the length of the string and the one after it the first character, so
    // "Small Bible" becomes "Xmall Bible".
    file[LXBibleHeader::Title + 1] = 'X';
    const QString damaged = folder.write("damaged.lx8bible", file);
    // Opening must throw. The catch block checks the message, and ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        TLXBibleModule bible(damaged);
        ADD_FAILURE() << "a file with a wrong checksum opened";
    } catch (const EModuleLoadError &e) {
        EXPECT_EQ(e.Message(), "Module file has invalid or corrupt hash.");
    }
    // Rehashing changes the array in place and leaves the altered title alone, so the file opens
    // and shows it.
    RehashBibleModule(file);
    EXPECT_EQ(TLXBibleModule(folder.write("rehashed.lx8bible", file)).Title(), "Xmall Bible");
}

TEST(BibleModuleWriter, Encodings)
{
    TLXBibleModuleDescription d = SmallBibleFixture();
    d.Verses[0].Text = QString::fromUtf8("café – “quoted”");
    struct TCase
    {
        uint16_t Encoding;
        bool Utf8;
        bool Bom;
        QByteArray Expected;
    };
    // The same text takes one byte for "é" in the single-byte case, two in UTF-8 and two in
    // UTF-16. The byte order mark is a literal of its own because "caf" consists of hexadecimal
    // digits, which the preceding escape would otherwise swallow.
    const TCase cases[] = {
        {LXBibleEncodingBytes, true, false, QByteArray("caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D")},
        {LXBibleEncodingBytes, true, true,
         QByteArray("\xEF\xBB\xBF"
                    "caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D")},
        {LXBibleEncodingBytes, false, false, QByteArray("caf\xE9 \x96 \x93quoted\x94")},
        {LXBibleEncodingUTF16LE, false, false,
         QByteArray(reinterpret_cast<const char *>(d.Verses[0].Text.utf16()), d.Verses[0].Text.size() * 2)},
    };
    // The description is reused, so each round sets all three encoding fields. Reading the module
    // back must give the original text every time, which means the byte order mark may not show up
    // in the verse.
    for (const auto &c : cases) {
        d.Encoding = c.Encoding;
        d.EncodeUTF8 = c.Utf8;
        d.Utf8Bom = c.Bom;
        EXPECT_EQ(EncodeModuleText(d.Verses[0].Text, d), c.Expected);
        TTestFolder folder;
        TLXBibleModule bible(WriteBibleFixture(folder, d));
        EXPECT_EQ(bible.GetVerseText(1), d.Verses[0].Text) << c.Encoding << c.Utf8 << c.Bom;
        EXPECT_EQ(bible.GetLongBookTitle(1), "Alpha");
    }
}

TEST(BibleModuleWriter, EmptyTextAndMissingText)
{
    TLXBibleModuleDescription d = SmallBibleFixture();
    // Clearing the text still leaves a verse that exists and reads as empty. Dropping HasText
    // makes the verse absent: HasVerse() is false and the text reads as a dash.
    d.Verses[0].Text.clear();
    d.Verses[1].HasText = false;
    TTestFolder folder;
    TLXBibleModule bible(WriteBibleFixture(folder, d));
    EXPECT_TRUE(bible.HasVerse(1));
    EXPECT_EQ(bible.GetVerseText(1), "");
    EXPECT_FALSE(bible.HasVerse(2));
    EXPECT_EQ(bible.GetVerseText(2), "-");
}

TEST(BibleModuleWriter, RefusesDescriptionsThatDoNotFit)
{
    // Each entry spoils one thing: strings too long for their header fields, fewer short book
    // names than books, book numbers outside 1 to 2, verses out of order, and an oversized text.
    // Giving the seventh verse to book 1 is an order fault, since the sixth already belongs to
    // book 2.
    const std::function<void(TLXBibleModuleDescription &)> faults[] = {
        [](auto &d) { d.Title = QString(61, 'x'); },
        [](auto &d) { d.ShortTitle = "ELEVENCHARS"; },
        [](auto &d) { d.LXid = "LX8BIBLE"; },
        [](auto &d) { d.ShortBooks.removeLast(); },
        [](auto &d) { d.Verses[2].Book = 3; },
        [](auto &d) { d.Verses[2].Book = 0; },
        [](auto &d) { std::swap(d.Verses[0], d.Verses[3]); },
        [](auto &d) { d.Verses[6].Book = 1; },
        [](auto &d) { d.Verses[0].Text = QString(70000, 'a'); },
    };
    for (size_t i = 0; i < std::size(faults); ++i) {
        // A fresh description for every round keeps the faults from adding up, so each refusal is
        // owed to one cause.
        TLXBibleModuleDescription d = SmallBibleFixture();
        faults[i](d);
        EXPECT_THROW(WriteBibleModule(d), EBibleModuleWriteError) << "case " << i;
    }
}

TEST(BibleModuleWriter, LayoutPointsAtTheParts)
{
    // The writer fills in the layout only when given a pointer; the other tests leave it out. The
    // header and the first verse record supply the expected offsets.
    TLXBibleModuleLayout layout;
    const QByteArray file = WriteBibleModule(SmallBibleFixture(), &layout);
    const TLXBInfo info = TLXBInfo::Read(Bytes(file));
    EXPECT_EQ(layout.IndexRunsOffset, info.OffsetWordListIndexData);
    EXPECT_EQ(layout.ListBlocksOffset, info.CSLWordList.Offset);
    EXPECT_EQ(layout.VerseTextsOffset, TLXBibleVerseData::Read(Bytes(file) + info.OffsetVerseDataArray).TextOffset);
}

} // namespace
