// Tests of the OSIS-to-verse-text mapping: one row per markup rule, plus paragraph marks and Strong's markers.
#include "modulemaker/OsisVerseText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Code 2 and code 3 are written as "#H" and "#G" in the table for readability.
QString Visible(QString text)
{
    return text.replace(QChar(2), QStringLiteral("#H")).replace(QChar(3), QStringLiteral("#G"));
}

struct TMappingCase
{
    // Also used as the last part of the test's name by the instantiation below. GoogleTest
    // therefore needs it to be unique within the table and made of letters, digits and
    // underscores.
    const char *Name;
    const char *Osis;
    // The stored text after Visible has replaced the control codes, so it is compared with "#H"
    // and "#G" in place.
    const char *Expected;
};

// GoogleTest finds this printer through the namespace of its argument, so it has to stay in the
// same namespace as TMappingCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TMappingCase &mappingCase, std::ostream *out)
{
    *out << mappingCase.Name << ": " << mappingCase.Osis;
}

class OsisMapping : public ::testing::TestWithParam<TMappingCase>
{
};

TEST_P(OsisMapping, GivesStoredText)
{
    const auto &c = GetParam();
    // Compares the text alone. The paragraph flags of the same result are tested separately in
    // OsisParagraphs.
    EXPECT_EQ(Visible(OsisToVerseText(QString::fromUtf8(c.Osis)).Text), QString::fromUtf8(c.Expected));
}

// The number after a marker is hexadecimal: 7225 gives 1C39 and 430 gives 01AE. A marker waits for
// the end of the whole word, so "tear" with an "s" after its tag becomes "tears#G$0478", yet it
// comes before a closing "-r/". Notes lose their leading annotateRef, and a blank is put in when a
// word follows a note directly. A blank at the end of the words of Christ moves outside the
// closing mark. Elements left open are closed at the end, and stray closing tags are ignored.
const TMappingCase MappingCases[] = {
    {"HebrewStrongs", R"(In the <w lemma="strong:H7225">beginning</w> <w lemma="strong:H0430">God</w>.)",
     "In the beginning#H$1C39 God#H$01AE."},
    {"GreekStrongs", R"(<w lemma="strong:G0026">love</w>)", "love#G$001A"},
    {"SeveralLemmas", R"(<w lemma="strong:H0853 strong:H0430">it</w>)", "it#H$0355#H$01AE"},
    {"WordGoingOnAfterItsTag", R"(with <w lemma="strong:G1144">tear</w>s, and <w lemma="strong:G1161">afrai</w>d)",
     "with tears#G$0478, and afraid#G$0489"},
    {"MarkersBeforeFollowingMarkup", R"(<q who="Jesus"><w lemma="strong:G2222">life</w></q>)", "+r/life#G$08AE-r/"},
    {"LemmaWithoutStrongs", R"(<w lemma="lemma.TR:x">word</w>)", "word"},
    {"SupplyedWords", R"(that <transChange type="added">it was</transChange> good)", "that [it was] good"},
    {"OtherTransChangeKeepsText", R"(<transChange type="amplified">so</transChange>)", "so"},
    {"Footnote",
     R"(darkness.<note placement="foot"><reference type="annotateRef">1.4 </reference>the light from…: Heb. <seg type="x-nested">between</seg></note>)",
     "darkness.{the light from…: Heb. between}"},
    {"FootnoteRunningIntoWord",
     R"(God<note placement="foot"><reference type="annotateRef">1:1 </reference>note</note><w lemma="strong:H1254">created</w>)",
     "God{note} created#H$04E6"},
    {"CrossReferenceDropped", R"(word<note type="crossReference"><reference>Gen 1:1</reference></note> on)", "word on"},
    {"WordsOfChrist", R"(said, <q marker="" who="Jesus">Verily, I say </q>unto)", "said, +r/Verily, I say-r/ unto"},
    {"OtherSpeakerDropped", R"(<q who="Moses">Go</q>)", "Go"},
    {"WordsOfChristMilestones", R"(<q who="Jesus" sID="q1"/>Come<q eID="q1"/> here)", "+r/Come-r/ here"},
    {"PsalmTitle",
     R"(<title canonical="true" type="psalm">A <w lemma="strong:H4210">Psalm</w> of David.</title> <lg sID="a"/> <l level="1" sID="b"/>LORD, how)",
     "<<A Psalm#H$1072 of David.>> LORD, how"},
    {"AcrosticTitle", R"(<title><foreign>א ALEPH.</foreign></title> Blessed)", "<<א ALEPH.>> Blessed"},
    {"Pilcrow", R"(<div sID="p1" type="x-p"/> ¶ And God said)", "And God said"},
    {"RightQuote", "Lord\xE2\x80\x99s house", "Lord's house"},
    {"UnclosedDivineName", R"(the <divineName>LORD my banner)", "the LORD my banner"},
    {"StrayCodes", R"(name \nd <w lemma="strong:H3068">JEHOVAH</w></divineName> was; the LORD\+nd*: or)",
     "name JEHOVAH#H$0BFC was; the LORD: or"},
    {"WhiteSpaceCollapsed", "  a \t\n  b  ", "a b"},
    {"Entities", "a &amp; b &lt;c&gt;", "a & b <c>"},
    {"UnclosedElementsClosedAtEnd", R"(<transChange type="added">open)", "[open]"},
    {"StrayCloseTagIgnored", R"(a</transChange> b)", "a b"},
    {"LoneLessThanKept", "a < b", "a < b"},
};

// Runs the one test body for each row of the table and names the run after the row, so a failure
// points at the rule concerned.
INSTANTIATE_TEST_SUITE_P(Markup, OsisMapping, ::testing::ValuesIn(MappingCases),
                         [](const auto &paramInfo) { return std::string(paramInfo.param.Name); });

TEST(OsisParagraphs, MarksBeforeTextStartThisVerseAndAfterTextTheNext)
{
    // A paragraph mark with no verse text before it belongs to this verse; once text has been
    // seen, the same mark belongs to the next one.
    const auto before = OsisToVerseText(QStringLiteral(R"(<div sID="p" type="x-p"/>Text)"));
    EXPECT_TRUE(before.ParagraphStart);
    EXPECT_FALSE(before.ParagraphNext);

    const auto after = OsisToVerseText(QStringLiteral(R"(Text. <div sID="p" type="x-p"/>)"));
    EXPECT_FALSE(after.ParagraphStart);
    EXPECT_TRUE(after.ParagraphNext);

    // A title does not count as verse text here, so a mark between the title and the words still
    // starts this verse.
    const auto titleFirst = OsisToVerseText(QStringLiteral(R"(<title>A Song.</title><lb type="x-p"/>Text)"));
    EXPECT_TRUE(titleFirst.ParagraphStart);

    EXPECT_TRUE(OsisToVerseText(QStringLiteral("¶ Text")).ParagraphStart);
    // An eID milestone ends a paragraph and sets neither flag, even when it follows the text.
    const auto none = OsisToVerseText(QStringLiteral(R"(Text <div eID="p" type="x-p"/>)"));
    EXPECT_FALSE(none.ParagraphStart);
    EXPECT_FALSE(none.ParagraphNext);
}

TEST(OsisStrongsMarker, IsCodeDollarAndFourUpperCaseHexDigits)
{
    // 430 is 1 * 256 + 174, or 1AE, padded to four digits. The code in front tells the languages
    // apart: 2 for Hebrew and 3 for Greek.
    EXPECT_EQ(StrongsMarker(true, 430), QChar(2) + QStringLiteral("$01AE"));
    EXPECT_EQ(StrongsMarker(false, 5624), QChar(3) + QStringLiteral("$15F8"));
    EXPECT_EQ(StrongsMarker(true, 1), QChar(2) + QStringLiteral("$0001"));
}

} // namespace
