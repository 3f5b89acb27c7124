// Checks of the default library that the build made beside the program: KJV, WEB, paragraph map, Strong's data.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/text/LXParseWords.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Checks the library files lying beside the built program against known facts about their
// contents. The KJV module is opened once and shared by the tests through the fixture, while the
// WEB module, paragraph map and Strong's data are opened by the tests that need them. The index
// tests read a Bible verse by verse, rebuild its word, footnote and Strong's lists from the text,
// and compare them with the stored ones in both directions. Verses are addressed by one running
// number from 1 to 31102.
QString LibraryFile(const QString &name)
{
    return BuiltProgramFolder() + u'/' + name;
}

// Holds the KJV for the whole suite. A null FKJV means the file was not there, in which case
// SetUp() skips each test before its body runs; the bodies therefore use the pointer without
// testing it.
class DefaultLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QFileInfo::exists(LibraryFile("Modules/KJV.lx8bible")))
            FKJV = std::make_unique<TLXBibleModule>(LibraryFile("Modules/KJV.lx8bible"));
    }
    // Releases the module when the suite ends rather than leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { FKJV.reset(); }
    void SetUp() override
    {
        if (!FKJV)
            GTEST_SKIP() << "the default library was not built in " << qPrintable(BuiltProgramFolder());
    }
    static std::unique_ptr<TLXBibleModule> FKJV;
};
std::unique_ptr<TLXBibleModule> DefaultLibrary::FKJV;

// These are running verse numbers through the whole Bible, not positions within a book. They hold
// for the KJV and the WEB alike, since both have 31102 verses.
constexpr int Genesis1_1 = 1;
constexpr int Genesis1_4 = 4;
constexpr int John3_16 = 26137;
constexpr int Psalm119_1 = 15900;
constexpr int Romans16_27 = 28364;

TEST_F(DefaultLibrary, KJVHeader)
{
    EXPECT_EQ(FKJV->NumberOfVerses(), 31102);
    EXPECT_EQ(FKJV->NumberOfBooks(), 66);
    EXPECT_EQ(FKJV->NumberOfChaptersInBible(), 1189);
    EXPECT_EQ(FKJV->Title(), "King James Version");
    EXPECT_EQ(FKJV->ShortTitle(), "KJV");
    EXPECT_EQ(FKJV->Info().LXid, "LX8BIB");
    EXPECT_EQ(FKJV->ModuleBuildType(), TModuleBuildType::mbtOfficial);
    EXPECT_TRUE(FKJV->StrongsAvailable() && FKJV->HasItalics() && FKJV->HasFootnotes() && FKJV->HasRedletters());
    EXPECT_TRUE(FKJV->UTF8());
    EXPECT_TRUE(FKJV->SupportsOptionalHyphenation());
    // ASSERT ends the test at the first missing verse instead of reporting thousands of them.
    for (int v = 1; v <= 31102; ++v)
        ASSERT_TRUE(FKJV->HasVerse(v)) << v;
    int32_t book = 0, chapter = 0, verse = 0;
    FKJV->GetReference(John3_16, book, chapter, verse);
    // The three numbers are compared as one list, so a failure prints the whole reference
    // together.
    EXPECT_EQ(QStringList({QString::number(book), QString::number(chapter), QString::number(verse)}),
              QStringList({"43", "3", "16"}));
}

TEST_F(DefaultLibrary, KJVVerseTexts)
{
    EXPECT_EQ(FKJV->GetVerseText(Genesis1_1), "In the beginning God created the heaven and the earth.");
    // The options of GetVerseText() are told apart by position: the third argument adds footnotes,
    // the fourth red-letter marks, the fifth Strong's numbers, the sixth Strong's words, and the
    // seventh drops the closing "<<...>>" note.
    EXPECT_EQ(FKJV->GetVerseText(Genesis1_1, false, false, false, true),
              "In the beginning H7225 God H430 created H1254 the heaven H8064 and H853 the earth H776.");
    EXPECT_EQ(FKJV->GetVerseText(Genesis1_4),
              "And God saw the light, that [it was] good: and God divided the light from the darkness.");
    EXPECT_EQ(FKJV->GetVerseText(Genesis1_4, false, true),
              QString::fromUtf8("And God saw the light, that [it was] good: and God divided the light from the "
                                "darkness.{the light from…: Heb. between the light and between the darkness}"));
    const QString john = FKJV->GetVerseText(John3_16, false, false, true);
    EXPECT_TRUE(john.startsWith("+r/For God so loved the world")) << qPrintable(john);
    EXPECT_TRUE(john.endsWith("everlasting life.-r/")) << qPrintable(john);
    EXPECT_TRUE(FKJV->GetVerseText(Psalm119_1).startsWith(QString::fromUtf8("<<א ALEPH.>> Blessed")));
    EXPECT_TRUE(FKJV->GetVerseText(Romans16_27).endsWith("by Phebe servant of the church at Cenchrea.>>"));
    EXPECT_EQ(FKJV->GetVerseText(Romans16_27, false, false, false, false, false, true),
              "To God only wise, [be] glory through Jesus Christ for ever. Amen.");
    // No source markup, stray code or typographic apostrophe is left in any verse.
    for (int v = 1; v <= 31102; ++v) {
        // Notes and red-letter marks are asked for as well, so that leftovers inside them are
        // found too. The character 0xB6 is the paragraph sign.
        const QString text = FKJV->GetVerseText(v, true, true, true);
        ASSERT_FALSE(text.contains(u'\\') || text.contains(QChar(0x2019)) || text.contains(QChar(0xB6)) ||
                     text.contains(QStringLiteral("</")) || text.contains(QStringLiteral("<w ")))
            << v << qPrintable(text);
    }
}

using TWordVerses = std::map<QString, TVerseList>;

void AddWords(TWordVerses &map, const QStringList &words, int verse)
{
    for (const QString &w : words) {
        TVerseList &verses = map[w];
        // A word that occurs twice in a verse is recorded once: the second time, back() already
        // equals the verse. This works only because callers go through the verses in ascending
        // order, which also keeps each list sorted. Verse numbers up to 31102 fit in 16 bits.
        if (verses.empty() || verses.back() != verse)
            verses.push_back(uint16_t(verse));
    }
}

// The words, and the plain word of each possessive ("eagles'", "God's"), which the indexes list too.
QStringList WithPlainPossessives(const QStringList &words)
{
    QStringList all = words;
    // The loop runs over the original list while plain words are appended to the copy, so added
    // words are not examined again. An empty result from WordWithoutPossessive() means the word is
    // not a possessive.
    for (const QString &w : words)
        if (const QString plain = WordWithoutPossessive(w); !plain.isEmpty())
            all << plain;
    return all;
}

// Every item of an indexed list with the verses of its index record.
TWordVerses IndexedList(const QStringList &items, const std::function<TVerseList(int)> &verses)
{
    // The callback turns a position in the list into its verses, which lets one function serve all
    // three indexes.
    TWordVerses map;
    for (int j = 0; j < items.size(); ++j)
        map[items[j]] = verses(j);
    return map;
}

// The first item whose verses differ between the two maps, or empty when they agree.
std::string FirstDifference(const TWordVerses &index, const TWordVerses &text)
{
    // This loop finds items that the text lacks or gives other verses. The second loop then needs
    // to look only for items missing from the index, as shared ones have been compared here.
    for (const auto &[item, verses] : index)
        if (!text.count(item) || text.at(item) != verses)
            return QStringLiteral("%1: %2 verses in the index, %3 in the text")
                .arg(item)
                .arg(verses.size())
                .arg(text.count(item) ? text.at(item).size() : 0)
                .toStdString();
    // Taking verses[0] needs a list that is not empty; AddWords() sees to that by adding a verse
    // whenever it creates an entry.
    for (const auto &[item, verses] : text)
        if (!index.count(item))
            return QStringLiteral("%1: only in the text (%2 verses, first %3)")
                .arg(item)
                .arg(verses.size())
                .arg(verses[0])
                .toStdString();
    return {};
}

// The word, footnote-word and Strong's indexes equal what reading every verse through the reader gives.
// Returns the verses of each Strong's number found in the text.
TWordVerses CheckIndexesAgainstText(TLXBibleModule &bible)
{
    TWordVerses words, notes, strongs;
    static const QRegularExpression strongsNumber(QStringLiteral("\\b[GH]\\d+\\b"));
    for (int v = 1; v <= bible.NumberOfVerses(); ++v) {
        QString text = bible.GetVerseText(v);
        // The brackets are deleted, not replaced by spaces, so a word that is only partly italic
        // stays whole: "[be]fore" would become "before".
        if (bible.HasItalics()) {
            text.remove(u'[');
            text.remove(u']');
        }
        if (bible.HasVerse(v))
            AddWords(words, WithPlainPossessives(SplitIntoWords(text)), v);
        AddWords(notes, WithPlainPossessives(SplitIntoWords(KeepOnlyFootnotes(bible.GetVerseText(v, false, true)))), v);
        QStringList numbers;
        // The fifth argument writes the numbers into the text as "H7225", where the pattern picks
        // them out. Repeats within a verse are dropped by AddWords().
        for (auto it = strongsNumber.globalMatch(bible.GetVerseText(v, false, false, false, true)); it.hasNext();)
            numbers << it.next().captured(0);
        AddWords(strongs, numbers, v);
    }
    EXPECT_EQ(FirstDifference(IndexedList(*bible.IndexedWordList(), [&](int j) { return bible.WordVerses(j); }), words),
              "");
    EXPECT_EQ(
        FirstDifference(
            IndexedList(*bible.IndexedFootnotesWordList(), [&](int j) { return bible.FootnoteWordVerses(j); }), notes),
        "");
    EXPECT_EQ(FirstDifference(
                  IndexedList(*bible.IndexedStrongsNumbersList(), [&](int j) { return bible.StrongsNumberVerses(j); }),
                  strongs),
              "");
    return strongs;
}

TEST_F(DefaultLibrary, KJVIndexesMatchTheText)
{
    TWordVerses strongs = CheckIndexesAgainstText(*FKJV);
    const auto list = FKJV->IndexedWordList();
    EXPECT_EQ(FKJV->WordVerses(list->indexOf("beginning")).front(), Genesis1_1);
    const auto numbers = FKJV->IndexedStrongsNumbersList();
    // The lower bound matters because the comparison with the text would also pass if both sides
    // were nearly empty.
    EXPECT_GT(FKJV->StrongsNumberVerses(numbers->indexOf("H430")).size(), 2000u);
    EXPECT_EQ(FKJV->StrongsNumberVerses(numbers->indexOf("H430")), strongs["H430"]);
}

TEST_F(DefaultLibrary, WEBIndexesMatchTheText)
{
    // The fixture holds only the KJV, so the WEB is opened here and closed when the test ends. The
    // returned Strong's verses are not needed.
    TLXBibleModule web(LibraryFile("Modules/WEB.lx8bible"));
    CheckIndexesAgainstText(web);
}

TEST_F(DefaultLibrary, ParagraphMap)
{
    QFile file(LibraryFile("pmap.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray map = file.readAll();
    // One byte belongs to each verse, verse v at position v - 1. The size is asserted first
    // because the loop below indexes up to the last verse.
    ASSERT_EQ(map.size(), 31102);
    for (int v = 1; v <= 31102; ++v) {
        // The first verse of every chapter must begin a paragraph, whatever the source marks.
        if (FKJV->GetVerseForVerseNum(v) == 1) {
            ASSERT_NE(map[v - 1], 0) << v;
        }
    }
    EXPECT_EQ(map[1], 0); // Genesis 1:2 goes on the paragraph of 1:1
    EXPECT_NE(map[2], 0); // Genesis 1:3 begins one
    // Zero means that a verse continues a paragraph. More than 25000 zeros among 31102 verses
    // leaves at most 6101 paragraph starts, which rules out a map that marks nearly every verse.
    EXPECT_GT(map.count('\0'), 25000);
}

TEST_F(DefaultLibrary, StrongsData)
{
    TLXStrongsDataModule strongs(LibraryFile("stgdat.lx8"));
    EXPECT_EQ(strongs.MaxGreekNumber(), 5624);
    EXPECT_EQ(strongs.MaxHebrewNumber(), 8674);
    EXPECT_EQ(strongs.HebrewWordU(430), QString::fromUtf8("אלהים"));
    EXPECT_EQ(strongs.HebrewPron(430), "el-o-heem'");
    EXPECT_EQ(strongs.GreekWordU(26), QString::fromUtf8("ἀγάπη"));
    EXPECT_EQ(strongs.GreekWord7bit(26), "agape");
    // Number 2717 lies within the range but has no word, so the result is empty. Number 5625 is
    // one past the highest Greek number and gives "Not used" instead.
    EXPECT_EQ(strongs.GreekWordU(2717), "");
    EXPECT_EQ(strongs.GreekWordU(5625), "Not used");

    // Strong's words in verse text come from the data file the program loads.
    GlobalStrongsData = &strongs;
    const QString words = FKJV->GetVerseText(Genesis1_1, false, false, false, false, true);
    // The global pointer refers to a local object, so it is cleared right after the read and
    // cannot outlive it.
    GlobalStrongsData = nullptr;
    EXPECT_TRUE(words.startsWith(QString::fromUtf8("In the beginning ראשׁית God אלהים created"))) << qPrintable(words);
}

TEST_F(DefaultLibrary, WEB)
{
    TLXBibleModule web(LibraryFile("Modules/WEB.lx8bible"));
    EXPECT_EQ(web.ShortTitle(), "WEB");
    EXPECT_EQ(web.NumberOfVerses(), 31102);
    EXPECT_FALSE(web.HasItalics());
    EXPECT_FALSE(web.SupportsOptionalHyphenation());
    EXPECT_TRUE(web.GetVerseText(Genesis1_1).startsWith("In the beginning, God created the heavens and the earth."));
    // The verse counts towards the 31102 although it has no text, so the verses after it keep the
    // same numbers as in the KJV.
    EXPECT_FALSE(web.HasVerse(28363)); // Romans 16:26, left empty by the source
    const QString john = web.GetVerseText(John3_16, false, false, true);
    EXPECT_TRUE(john.startsWith("+r/For God so loved the world")) << qPrintable(john);
}

} // namespace
