// Tests of the Strong's data file writer: entry parsing, derived forms, and the file read back by its reader.
#include "modulemaker/StrongsDataWriter.h"
#include "engine/bible/LXStrongs.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(StrongsDataWriter, ParsesGreekAndHebrewEntries)
{
    const QString greek = QString::fromUtf8(
        R"(<entryFree n="00002">     <orth>Ἀαρών</orth> <orth type="writing">*)AARW/N</orth>   <orth rend="bold" type="trans">Aarṓn</orth>    <pron rend="italic">ah-ar-ohn'</pron><lb/> <def>Aaron &amp; more</def> </entryFree>)");
    const TStrongsForms g = ParseStrongsEntry(greek, false);
    EXPECT_EQ(g.Word, QString::fromUtf8("Ἀαρών"));
    // The plain form is derived from the Greek word itself. The spelling with type "writing" in
    // the same entry, "*)AARW/N", is passed over and must not be taken for the headword either.
    EXPECT_EQ(g.Word7bit, "Aaron");
    EXPECT_EQ(g.Translit, QString::fromUtf8("Aarṓn"));
    EXPECT_EQ(g.Pron, "ah-ar-ohn'");

    // This entry ends without its closing tag, and the forms are still read. The raised "e" inside
    // the transliteration joins the letters around it.
    const QString hebrew = QString::fromUtf8(
        R"(<entryFree n="2200"> 		<orth>זעק</orth><lb/> 		<orth rend="bold" type="trans">z<hi rend="super">e</hi>‛iq</orth> 		<pron rend="italic">zeh'-eek</pron>)");
    const TStrongsForms h = ParseStrongsEntry(hebrew, true);
    EXPECT_EQ(h.Word, QString::fromUtf8("זעק"));
    // The Hebrew plain form has consonants and no vowels: zayin gives "z", ayin a backquote and
    // qof "q". The vowels appear in the transliteration alone.
    EXPECT_EQ(h.Word7bit, "z`q");
    EXPECT_EQ(h.Translit, QString::fromUtf8("ze‛iq"));
    EXPECT_EQ(h.Pron, "zeh'-eek");

    // Without a word or pronunciation element the forms stay empty; the "Not Used" of the
    // definition is not taken for a word.
    const TStrongsForms unused =
        ParseStrongsEntry(R"(<entryFree n="02717">   <def>Not Used </def> </entryFree>)", false);
    EXPECT_TRUE(unused.Word.isEmpty() && unused.Word7bit.isEmpty() && unused.Translit.isEmpty() &&
                unused.Pron.isEmpty());
}

TEST(StrongsDataWriter, DerivedForms)
{
    struct TCase
    {
        const char *Word;
        const char *Expected;
    };
    // Accents and breathings are dropped, and one letter may give two, as psi gives "ps" and chi
    // "ch". A capital affects the first of them, hence "Christos". Punctuation passes through, as
    // the comma after "logos" shows.
    const TCase greek[] = {{"ἀγάπη", "agape"}, {"Χριστός", "Christos"}, {"ψυχή", "psuche"},
                           {"θεός", "theos"},  {"φῶς", "phos"},         {"λόγος,", "logos,"}};
    for (const auto &c : greek)
        EXPECT_EQ(GreekTo7bit(QString::fromUtf8(c.Word)), c.Expected) << c.Word;
    // Alef becomes an apostrophe, and a final mem gives the same "m" as the ordinary form would.
    // Shin, tsadi and tav take two letters each.
    const TCase hebrew[] = {{"אלהים", "'lhym"}, {"שׁלום", "shlvm"}, {"צדק", "tsdq"}, {"ברית", "bryth"}};
    for (const auto &c : hebrew)
        EXPECT_EQ(HebrewTo7bit(QString::fromUtf8(c.Word)), c.Expected) << c.Word;
    EXPECT_EQ(HebrewWithoutPoints(QString::fromUtf8("אֱלֹהִ֑ים")), QString::fromUtf8("אלהים"));
    // The dot inside the tav and the dot on the shin go as well, not just vowels and accents.
    EXPECT_EQ(HebrewWithoutPoints(QString::fromUtf8("תּשׁעים")), QString::fromUtf8("תשעים"));
}

TEST(StrongsDataWriter, RepeatedKeysKeepTheFirstAndGapsStayEmpty)
{
    // Number 2 is missing, number 3 comes twice with different words, and "x" is no number.
    const std::vector<TSwordEntry> entries = {
        {"00001", "<orth>א</orth>"}, {"00003", "<orth>ב</orth>"}, {"00003", "<orth>ג</orth>"}, {"x", "<orth>ד</orth>"}};
    const TStrongsList list = ConvertStrongsDictionary(entries, true);
    // The length is the highest number, not the count of entries, so number n is found at index n
    // - 1. The unused number 2 holds its place with an empty word.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Word, QString::fromUtf8("א"));
    EXPECT_TRUE(list[1].Word.isEmpty());
    EXPECT_EQ(list[2].Word, QString::fromUtf8("ב"));
}

TEST(StrongsDataWriter, FileReadsBackWithTheReader)
{
    // Index 0 holds number 1. Index 1 is left at its default value to show how an unused number
    // survives the round trip.
    TStrongsList greek(3);
    greek[0] = {QString::fromUtf8("ἀγάπη"), "agape", "agápē", "ag-ah'-pay"};
    greek[2] = {"g3", "g3-7", "g3-t", "g3-p"}; // number 2 unused
    TStrongsList hebrew(2);
    hebrew[0] = {QString::fromUtf8("אֱלֹהִים"), "'lhym", "'ĕlôhîym", "el-o-heem'"};
    hebrew[1] = {"h2", "h2-7", "h2-t", "h2-p"};

    TTestFolder folder;
    const QString file = folder.write("stgdat.lx8", WriteStrongsData(greek, hebrew));
    TLXStrongsDataModule strongs(file);
    EXPECT_EQ(strongs.MaxGreekNumber(), 3);
    EXPECT_EQ(strongs.MaxHebrewNumber(), 2);
    EXPECT_EQ(strongs.GreekWordU(1), QString::fromUtf8("ἀγάπη"));
    EXPECT_EQ(strongs.GreekWord7bit(1), "agape");
    EXPECT_EQ(strongs.GreekTranslit(3), "g3-t");
    EXPECT_EQ(strongs.GreekPron(3), "g3-p");
    EXPECT_EQ(strongs.GreekWordU(2), "");
    // An unused number inside the range reads as an empty string, while a number past the end of
    // the list reads as "Not used".
    EXPECT_EQ(strongs.GreekWordU(4), "Not used");
    EXPECT_EQ(strongs.HebrewWordU(1), QString::fromUtf8("אֱלֹהִים"));
    // The input gives just the pointed word for number 1; the form without points is derived from
    // it.
    EXPECT_EQ(strongs.HebrewWordU_NoPoints(1), QString::fromUtf8("אלהים"));
    EXPECT_EQ(strongs.HebrewWord7bit(1), "'lhym");
    EXPECT_EQ(strongs.HebrewTranslit(2), "h2-t");
    EXPECT_EQ(strongs.HebrewPron(2), "h2-p");
}

TEST(StrongsDataWriter, TrailingUnusedNumbersKeepTheirLines)
{
    TStrongsList greek(2);
    greek[0] = {"a", "a", "a", "a"};
    TTestFolder folder;
    TLXStrongsDataModule strongs(folder.write("stgdat.lx8", WriteStrongsData(greek, TStrongsList(1))));
    // The empty last number still counts. If trailing empty entries were trimmed, the maximum
    // would be 1 and number 2 would read as "Not used", as numbers past the end do in the test
    // above.
    EXPECT_EQ(strongs.MaxGreekNumber(), 2);
    EXPECT_EQ(strongs.GreekWordU(2), "");
    EXPECT_EQ(strongs.HebrewWordU(1), "");
}

} // namespace
