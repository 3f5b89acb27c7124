// Short reference strings, all references of a text, and the Bible-link pattern.
#include "engine/refs/VerseRefStringParser.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

// Both ends belong to the range and are verse numbers counted through the whole Bible, so a single
// verse has the same number twice.
TVerseRange R(int32_t first, int32_t last)
{
    return {first, last};
}

} // namespace

TEST(VerseRefStringParser, ParsesTypedReferences)
{
    // With false as the second argument a bare book name is no reference, which is why "Romans"
    // gives nothing here. The book-only test below passes true and gets the whole book.
    const auto parser = NewVerseRefStringParser(EnglishTestBible(), false);
    const int32_t ps23 = V(19, 23, 1), ps23end = V(19, 23, 6);
    // The two padded cases fix how far into the text a reference may begin: after 38 blanks it is
    // still found, after 39 it is not. Numbers past the end fall back to the last one there is:
    // "John 30" gives John 21:25 and "John 3:99" gives John 3:36.
    const struct
    {
        QString Text;
        // MustStart refuses a reference that has other words before it. OnlyFirst ends at the
        // first word that is no part of a reference, not after the first range: "John 3:16, 4:1"
        // still gives two ranges, while "John 3:16 see Rom 5:8" gives one.
        bool MustStart, OnlyFirst;
        TVerseRangeList Expected;
    } cases[] = {
        {QStringLiteral("Psalm xxiii"), true, true, {R(ps23, ps23end)}},
        {QStringLiteral("ps XXIII"), true, true, {R(ps23, ps23end)}},
        {QString(39, u' ') + QStringLiteral("Psalm xxiii"), false, false, {}},
        {QString(38, u' ') + QStringLiteral("Psalm xxiii"), false, false, {R(ps23, ps23end)}},
        {QStringLiteral("John 3:16, 4:1"), true, true, {R(V(43, 3, 16), V(43, 3, 16)), R(V(43, 4, 1), V(43, 4, 1))}},
        {QStringLiteral("John 3:16 Rom 5:8"), true, true, {R(V(43, 3, 16), V(43, 3, 16)), R(V(45, 5, 8), V(45, 5, 8))}},
        {QStringLiteral("John 3:16 see Rom 5:8"),
         false,
         false,
         {R(V(43, 3, 16), V(43, 3, 16)), R(V(45, 5, 8), V(45, 5, 8))}},
        {QStringLiteral("John 3:16 see Rom 5:8"), false, true, {R(V(43, 3, 16), V(43, 3, 16))}},
        {QStringLiteral("see John 3:16"), true, false, {}},
        {QStringLiteral("see John 3:16"), false, false, {R(V(43, 3, 16), V(43, 3, 16))}},
        {QStringLiteral("John 30"), true, true, {R(V(43, 21, 25), V(43, 21, 25))}},
        {QStringLiteral("John 3:99"), true, true, {R(V(43, 3, 36), V(43, 3, 36))}},
        {QStringLiteral("Gen 1 - Exod 2"), true, true, {R(1, V(2, 2, 25))}},
        {QStringLiteral("Romans"), true, true, {}},
        {QString(), true, true, {}},
        {QStringLiteral("x"), true, true, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parser->ParseString(c.Text, c.MustStart, c.OnlyFirst), c.Expected) << qPrintable(c.Text);
    // The parser is used again for every string, so nodes left over from one parse would pile up.
    // None may remain, also after strings that gave no range.
    EXPECT_EQ(parser->_ParserObj().ParseNodeCount(), 0);
}

// A span typed backwards across books is put in order, and its readable form reads back as the same range.
TEST(VerseRefStringParser, BackwardSpansAcrossBooksComeInOrderAndReadBack)
{
    const TLXBibleModule &bible = EnglishTestBible();
    const auto parser = NewVerseRefStringParser(bible, false);
    const int32_t lastVerse = bible.NumberOfVerses();
    // Whole chapters typed backwards keep their outer ends: "Exod 2 - Gen 1" runs from the first
    // verse of Genesis 1 to Exodus 2:25, not from the start of one chapter to the start of the
    // other.
    const struct
    {
        QString Text;
        TVerseRange Expected;
    } cases[] = {
        {QStringLiteral("Rev 22:21-Gen 1:1"), R(1, lastVerse)},
        {QStringLiteral("Exod 2 - Gen 1"), R(1, V(2, 2, 25))},
        {QStringLiteral("Exod 1:7-Gen 50:24"), R(V(1, 50, 24), V(2, 1, 7))},
        {QStringLiteral("Gen 50:24-Ex 1:7"), R(V(1, 50, 24), V(2, 1, 7))},
    };
    for (const auto &c : cases) {
        const TVerseRangeList ranges = parser->ParseString(c.Text, true, true);
        EXPECT_EQ(ranges, TVerseRangeList{c.Expected}) << qPrintable(c.Text);
        // As the go-to box shows a passage.
        const QString readable = bible.ReadableVerseRefs(ranges, false, false, true, true);
        // The readable form is compared with what the first parse gave, so this checks the round
        // trip on its own, even where the expectation above has failed.
        EXPECT_EQ(parser->ParseString(readable, true, true), ranges)
            << qPrintable(c.Text + QStringLiteral(" -> ") + readable);
    }
}

// The default search-range presets are written with short forms ("Mt", "Jg", "Phm") that differ from the module's
// short book names; each must still give whole books.
TEST(VerseRefStringParser, ParsesTheDefaultSearchRangePresets)
{
    const auto parser = NewVerseRefStringParser(EnglishTestBible(), true);
    // The end of a book is found as the verse before the next book's first one. This needs a
    // following book, so the last argument can be at most 65; Jude, the last one used, is just
    // that.
    const auto books = [](int32_t first, int32_t last) {
        return R(V(first, 1, 1), EnglishTestBible().GetVerseNum(last + 1, 1, 1) - 1);
    };
    const struct
    {
        QString Text;
        TVerseRangeList Expected;
    } cases[] = {
        {QStringLiteral("Mt-Joh"), {books(40, 43)}},
        {QStringLiteral("Ro-Phm"), {books(45, 57)}},
        {QStringLiteral("Jos-Jg; 1Sa-2Ki"), {books(6, 7), books(9, 12)}},
        {QStringLiteral("Ge-De"), {books(1, 5)}},
        {QStringLiteral("Heb-Jude"), {books(58, 65)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parser->ParseString(c.Text, true, false), c.Expected) << qPrintable(c.Text);
}

TEST(VerseRefStringParser, BookOnlyParserAndRecognizerOptions)
{
    const auto parser = NewVerseRefStringParser(EnglishTestBible(), true);
    EXPECT_EQ(parser->ParseString(QStringLiteral("Romans"), true, true),
              (TVerseRangeList{R(V(45, 1, 1), V(45, 16, 27))}));
    // The options are read from the recognizer the parser itself uses. Allowing chapters and
    // verses out of range lets such a reference through to be cut back to the last verse, where
    // refusing it would give nothing.
    TVerseLinkRegex &recognizer = parser->_ParserObj();
    EXPECT_EQ(recognizer.OutOfRangeChapters, pehAllow);
    EXPECT_EQ(recognizer.OutOfRangeVerses, pehAllow);
    EXPECT_EQ(recognizer.PartialFullChapters, pehFail);
    EXPECT_TRUE(recognizer.AllowBookSpans);
    EXPECT_FALSE(recognizer.DontCombineNodesWithOverChapters);
    EXPECT_TRUE(recognizer.UsingRomanNumeralChapters());
}

TEST(VerseRefStringParser, RangesInTextSkipLinksAndTags)
{
    const TLXBibleModule &bible = EnglishTestBible();
    // Genesis 1:1 stands both in the link's address and in its text, and neither may be reported.
    // The expected ranges follow the order of the text, so Romans comes before John.
    const QString html = QStringLiteral("<p>See Rom 5:8. John 3:16 and <a href='bible/Gen 1:1'>Gen 1:1</a></p>");
    EXPECT_EQ(GetVerseRangesInText(bible, html, true),
              (TVerseRangeList{R(V(45, 5, 8), V(45, 5, 8)), R(V(43, 3, 16), V(43, 3, 16))}));
    // Here the two chapters come back as two ranges, 1 to 31 and Exodus 2:1-25. ParseString joins
    // the same text into one span across the books.
    EXPECT_EQ(GetVerseRangesInText(bible, QStringLiteral("Gen 1 - Exod 2"), false),
              (TVerseRangeList{R(1, 31), R(V(2, 2, 1), V(2, 2, 25))}));
    // Chapter and verse without a book before them are no reference.
    EXPECT_TRUE(GetVerseRangesInText(bible, QStringLiteral("nothing here 3:16"), false).empty());
}

TEST(VerseRefStringParser, LinkPatternFindsKindModuleReferenceAndText)
{
    // The regex below is a reference obtained from this object, so the object has to stay alive
    // through the whole loop.
    const auto link = NewUrlBibleLinkRegex();
    TPerlRegEx &regex = link->RegexObj();
    const struct
    {
        // The cases vary what a link may look like: double, single or no quotes, blanks around the
        // equals sign, capitals, an area tag in place of an anchor, and "+" or "|" before the
        // module. A link without a module gives an empty second group. The text group stays empty
        // when the link holds further tags, as with the bold "Rom".
        const char *Html;
        const char *Kind, *Module, *Reference, *Text;
        bool Found;
    } cases[] = {
        {R"(<a href="lectrix://bible+KJV/John 3:16">John 3:16</a>)", "bible", "KJV", "John 3:16", "John 3:16", true},
        {R"(<A HREF='bible/John 3:16'>x</a>)", "bible", "", "John 3:16", "x", true},
        {R"(<area shape=rect href=verselist|WEB\Gen 1:1-3>)", "verselist", "WEB", "Gen 1:1-3", "", true},
        {R"(<a class="x" href = "bible/Rom 5:8"><b>Rom</b></a>)", "bible", "", "Rom 5:8", "", true},
        {R"(<a href="http://example.com/bible/x">y</a>)", "", "", "", "", false},
        {R"(<abbr href="bible/Rom 5:8">)", "", "", "", "", false},
    };
    for (const auto &c : cases) {
        regex.SetSubject(c.Html);
        // This has to stop the test on a mismatch, because the groups read below mean nothing
        // without a match.
        ASSERT_EQ(regex.Match(), c.Found) << c.Html;
        if (!c.Found)
            continue;
        EXPECT_EQ(regex.Group(1), QByteArray(c.Kind)) << c.Html;
        EXPECT_EQ(regex.Group(2), QByteArray(c.Module)) << c.Html;
        EXPECT_EQ(regex.Group(3), QByteArray(c.Reference)) << c.Html;
        EXPECT_EQ(regex.Group(4), QByteArray(c.Text)) << c.Html;
    }
}
