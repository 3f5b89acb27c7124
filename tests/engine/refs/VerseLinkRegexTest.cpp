// The verse-reference recognizer: forms of references, partial references, options, HTML and positions.
#include "engine/refs/VerseLinkRegex.h"
#include "engine/bible/LX5Bible.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the verse-reference recognizer over short texts and compares its parse nodes with expected
// strings. NewRecognizer builds one with chosen options, ExpectParses feeds it texts in turn, and
// Describe turns the nodes into one line of positions, readable ranges and range counts. A
// recognizer keeps the result of its latest parse until the next parse or Clear, so checks that
// follow a parse read that result. Fields such as OutOfRangeVerses are set on a living recognizer
// and stay in force for the later cases of the same test.
struct TRecognizerOptions
{
    // Lets "Romans" alone stand for chapters 1 to 16; otherwise a book name without a number gives
    // nothing.
    bool AllowBookOnly = false;
    QStringList Exclusions;
    // Lets one letter name a book, so that "J 3:16" is read as John.
    bool SingleChar = false;
    // Joins references across a full stop: "John 3:16. Rom 5:8" becomes one node instead of two.
    bool Loose = false;
    // Accepts a comma straight after the book name, as in "John, 3:16".
    bool Comma = false;
    bool Roman = true;
};

std::unique_ptr<TVerseLinkRegex> NewRecognizer(const std::function<void(TRecognizerOptions &)> &change = {})
{
    TRecognizerOptions o;
    // Calling an empty std::function would throw, and the default argument is empty.
    if (change)
        change(o);
    // Four of these arguments are plain bools, so swapping two of them would compile and quietly
    // test another option.
    return std::make_unique<TVerseLinkRegex>(EnglishTestBible(), o.AllowBookOnly, o.Exclusions, o.SingleChar, o.Loose,
                                             o.Comma, o.Roman);
}

// The nodes of a parse as "start-end:first-last,first-last|...", with short readable ranges.
std::string Describe(const TVerseLinkRegex &recognizer)
{
    // Two nodes come out as "1-9 John 3:16 [1] | 12-18 Rom 5:8 [1]". Positions count from 1 and
    // include the last character. No nodes give an empty string, which is what the cases for
    // rejected texts expect.
    std::string out;
    for (int i = 0; i < recognizer.ParseNodeCount(); ++i) {
        const TVerseLinkParseNode node = recognizer.ParseNode(i);
        if (i > 0)
            out += " | ";
        out += std::to_string(node.StartPos) + "-" + std::to_string(node.EndPos) + " ";
        out += EnglishTestBible().ReadableVerseRefs(node.VerseRangeList, false, false, true, true).toStdString();
        // The count shows whether ranges were merged, which the readable text may hide: "John
        // 3:16, 17" is one range, "John 3:36, 4:1" two.
        out += " [" + std::to_string(node.RangeCount()) + "]";
    }
    return out;
}

} // namespace

struct TParseCase
{
    const char *Text;
    const char *Expected;
};

void ExpectParses(TVerseLinkRegex &recognizer, std::initializer_list<TParseCase> cases, bool filterHtml = false)
{
    // The same recognizer serves all cases, so each parse must replace the nodes of the one
    // before; an empty expectation after a match would otherwise fail.
    for (const TParseCase &c : cases) {
        recognizer.ParseFull(QString::fromUtf8(c.Text), filterHtml);
        EXPECT_EQ(Describe(recognizer), c.Expected) << c.Text;
    }
}

TEST(VerseLinkRegex, ReadsTheCommonForms)
{
    auto r = NewRecognizer();
    // A number's role depends on what surrounds it. In "John 3:16, 17" the 17 is a verse, in "John
    // 3:36, 4:1" the 4 is a chapter because a colon follows, and in "Jude 5" it is a verse since
    // the book has one chapter. With HTML filtering off, "&amp;" is no separator and ends the
    // reference at 3:16.
    ExpectParses(*r, {
                         {"John 3:16-18", "1-12 John 3:16-18 [1]"},
                         {"John 3:16, 17", "1-13 John 3:16-17 [1]"},
                         {"John 3:36, 4:1", "1-14 John 3:36; John 4:1 [2]"},
                         {"Rom 5:8; 1 Cor 2:3", "1-18 Rom 5:8; 1 Cor 2:3 [2]"},
                         {"Rom 5; Gal 2:1", "1-14 Rom 5; Gal 2:1 [2]"},
                         {"Rom 5:8, 10; 6:1-4", "1-18 Rom 5:8,10; Rom 6:1-4 [3]"},
                         {"1 Cor 13", "1-8 1 Cor 13 [1]"},
                         {"Gen 1:1-2:3", "1-11 Gen 1:1-2:3 [1]"},
                         {"Jn 3.16-18", "1-10 John 3:16-18 [1]"},
                         {"Gen 2-3", "1-7 Gen 2-3 [1]"},
                         {"Jude 5", "1-6 Jude 5 [1]"},
                         {"Jude 1:5", "1-8 Jude 5 [1]"},
                         {"John chapter 3 verse 16", "1-23 John 3:16 [1]"},
                         {"John ch. 3 vs 4 and 6", "1-21 John 3:4,6 [2]"},
                         {"John 3:16 &amp; 17", "1-9 John 3:16 [1]"},
                         {"I Samuel 3:4, 1st Sam 2; Second Kings 4:1", "1-41 1 Sam 3:4; 1 Sam 2; 2 Kings 4:1 [3]"},
                         {"Genesis. 1:1, Gen_2:1", "1-21 Gen 1:1; Gen 2:1 [2]"},
                         {"Genesisx 1:1", ""},
                         {"4:5", ""},
                         {"", ""},
                     });
}

TEST(VerseLinkRegex, SpacedDashesAndVerseWordsAfterAVerse)
{
    auto r = NewRecognizer();
    // The full stop has two roles: in "John 3.16. 4.1" it parts chapter from verse and also one
    // reference from the next, while in "Ps 23:1.2" it joins verse 2 to verse 1.
    ExpectParses(*r, {
                         // A dash with blanks around it joins like one without.
                         {"John 3:16 - 18", "1-14 John 3:16-18 [1]"},
                         {"Gen 1:1 \u2013 2:3", "1-13 Gen 1:1-2:3 [1]"},
                         {"John 3:16 ,; 18", "1-15 John 3:16,18 [2]"},
                         // A verse word after a verse names another verse of the same chapter, not a chapter.
                         {"John 3:16 vs 18", "1-15 John 3:16,18 [2]"},
                         {"John 3:16 verse 17", "1-18 John 3:16-17 [1]"},
                         {"Ps 23:1.2", "1-9 Ps 23:1-2 [1]"},
                         {"John 3.16. 4.1", "1-14 John 3:16; John 4:1 [2]"},
                         {"Gen 1:1-2:3", "1-11 Gen 1:1-2:3 [1]"},
                     });
}

TEST(VerseLinkRegex, RomanChaptersAndVerseWords)
{
    auto roman = NewRecognizer();
    // The numeral cl is 150, the last psalm, and is accepted; cclvi is 256 and drops the whole
    // reference. The full stop after "xxiii" stays outside the node, which ends at 11 of 12
    // characters.
    ExpectParses(*roman, {
                             {"Psalm xxiii.", "1-11 Ps 23 [1]"},
                             {"Ps. cl: 6", "1-9 Ps 150:6 [1]"},
                             {"Psalm cclvi.", ""},
                             // The v is read as a roman numeral after the chapter, so the reference ends there.
                             {"John 3 v. 4", "1-6 John 3 [1]"},
                             {"John 3 vs. 4", "1-12 John 3:4 [1]"},
                         });
    auto arabic = NewRecognizer([](TRecognizerOptions &o) { o.Roman = false; });
    EXPECT_FALSE(arabic->UsingRomanNumeralChapters());
    ExpectParses(*arabic, {{"Psalm xxiii.", ""}, {"John 3 v. 4", "1-6 John 3 [1]"}, {"Ps 23", "1-5 Ps 23 [1]"}});
}

TEST(VerseLinkRegex, OutOfRangeChaptersAndVerses)
{
    auto r = NewRecognizer();
    // By default the two limits act differently: a chapter too high drops the reference, but a
    // verse too high is pulled back to the chapter's last, so 3:99 becomes 3:36. The node still
    // spans the text as written.
    ExpectParses(*r, {{"John 22", ""}, {"John 3:99", "1-9 John 3:36 [1]"}, {"John 21:25", "1-10 John 21:25 [1]"}});
    r->OutOfRangeVerses = pehFail;
    ExpectParses(*r, {{"John 3:99", ""}, {"John 3:36", "1-9 John 3:36 [1]"}});
    // Allowing the chapter does not invent verses: John 22 becomes the last verse of the book,
    // 21:25.
    r->OutOfRangeChapters = pehAllow;
    ExpectParses(*r, {{"John 22", "1-7 John 21:25 [1]"}});
}

TEST(VerseLinkRegex, PartialReferencesAfterABook)
{
    auto r = NewRecognizer();
    // A reference without a book borrows it from the one before, so "4:5" after "cf." is John 4:5,
    // and "vs 18" borrows the chapter too. Before the first book there is nothing to borrow, so a
    // leading "4:5" is ignored.
    ExpectParses(*r, {
                         {"John 3:16 ... and later 4:5", "1-9 John 3:16 [1]"},
                         {"John 3:16 cf. 4:5", "1-9 John 3:16 [1] | 15-17 John 4:5 [1]"},
                         {"John 3:16 through ch. 4", "1-9 John 3:16 [1] | 19-23 John 4 [1]"},
                         {"John 3:16 with vs 18, 20", "1-9 John 3:16 [1] | 16-24 John 3:18,20 [2]"},
                         {"4:5 before John 3:16", "12-20 John 3:16 [1]"},
                         // A bare number after a reference is not a chapter.
                         {"John 3:16 f. 5", "1-9 John 3:16 [1]"},
                     });
    // This call also takes "4:5" after ordinary words, which ParseFull passed over in the first
    // case above.
    r->ParseFullAndPartial(QStringLiteral("John 3:16 ... and later 4:5"), false, false);
    EXPECT_EQ(Describe(*r), "1-9 John 3:16 [1] | 25-27 John 4:5 [1]");
    r->ParseFullAndPartial(QStringLiteral("John 3:16 and vs 18"), false, false);
    EXPECT_EQ(Describe(*r), "1-9 John 3:16 [1] | 15-19 John 3:18 [1]");
    // The same text through ParseFull gives only the first reference, so the difference lies in
    // the call and not in the recognizer's settings.
    r->ParseFull(QStringLiteral("John 3:16 and vs 18"), false);
    EXPECT_EQ(Describe(*r), "1-9 John 3:16 [1]");
    // After the chapter-and-verse text a "v" is taken for a roman numeral, which ends the reference.
    r->ParseFullAndPartial(QStringLiteral("John 3:16 and v. 18"), false, false);
    EXPECT_EQ(Describe(*r), "1-9 John 3:16 [1]");
}

TEST(VerseLinkRegex, CombiningAndSpans)
{
    auto r = NewRecognizer();
    // By default a dash between two books does not make a range; each side becomes its own node.
    ExpectParses(*r, {{"Gen 1 - Exod 2", "1-5 Gen 1 [1] | 9-14 Ex 2 [1]"},
                      {"John 3:16. Rom 5:8", "1-9 John 3:16 [1] | 12-18 Rom 5:8 [1]"},
                      {"John 3:16 # Rom 5:8", "1-19 John 3:16; Rom 5:8 [2]"}});
    r->AllowBookSpans = true;
    ExpectParses(*r, {{"Gen 1 - Exod 2", "1-14 Gen 1-Ex 2 [1]"}, {"Gen 50:24-Ex 1:7", "1-16 Gen 50:24-Ex 1:7 [1]"}});
    // AllowBookSpans is still on here. "Rom 5" covers a whole chapter and therefore stands apart
    // from Galatians, while "Rom 5:1" is a single verse and still combines.
    r->DontCombineNodesWithOverChapters = true;
    ExpectParses(*r, {{"Rom 5; Gal 2:1", "1-5 Rom 5 [1] | 8-14 Gal 2:1 [1]"},
                      {"Rom 5:1; Gal 2:1", "1-16 Rom 5:1; Gal 2:1 [2]"}});
    auto loose = NewRecognizer([](TRecognizerOptions &o) { o.Loose = true; });
    ExpectParses(*loose, {{"John 3:16. Rom 5:8", "1-18 John 3:16; Rom 5:8 [2]"}});
}

TEST(VerseLinkRegex, BookNameOptions)
{
    auto bookOnly = NewRecognizer([](TRecognizerOptions &o) { o.AllowBookOnly = true; });
    ExpectParses(*bookOnly,
                 {{"Romans", "1-6 Rom 1-16 [1]"}, {"read Jude and Rom 5", "6-10 Jude 1-25 [1] | 15-19 Rom 5 [1]"}});
    // Reads the result of the last case above: 25 verses of Jude and 21 of Romans 5.
    EXPECT_EQ(bookOnly->GetParsedVerseList().size(), 25u + 21u);
    auto r = NewRecognizer();
    ExpectParses(*r, {{"Romans", ""}, {"J 3:16", ""}, {"John, 3:16", ""}, {"Jn 3:16", "1-7 John 3:16 [1]"}});
    auto single = NewRecognizer([](TRecognizerOptions &o) { o.SingleChar = true; });
    ExpectParses(*single, {{"J 3:16", "1-6 John 3:16 [1]"}});
    auto comma = NewRecognizer([](TRecognizerOptions &o) { o.Comma = true; });
    ExpectParses(*comma, {{"John, 3:16", "1-10 John 3:16 [1]"}});
    auto excluding = NewRecognizer([](TRecognizerOptions &o) { o.Exclusions = {QStringLiteral("JN")}; });
    ExpectParses(*excluding, {{"Jn 3:16", ""}, {"Joh 3:16", "1-8 John 3:16 [1]"}});
}

TEST(VerseLinkRegex, HtmlIsBlankedWithoutMovingPositions)
{
    auto r = NewRecognizer();
    // Markup is overwritten by blanks of equal length, so positions still fit the original text:
    // after "<p>" John starts at 4, and the blanked "&amp;" now lets 17 join. Text inside links,
    // vrl tags and the head is blanked too. "<i>John</i> 3:16" gives nothing because the angle
    // brackets themselves remain between name and number.
    ExpectParses(*r,
                 {
                     {"<p>John 3:16 &amp; 17</p>", "4-21 John 3:16-17 [1]"},
                     {"<a href='x'>John 3:16</a> Rom 5:8", "27-33 Rom 5:8 [1]"},
                     {"<vrl:5F>John 3:16</vrl>, Rom 5:8", "26-32 Rom 5:8 [1]"},
                     {"<head><title>Gen 1:1</title></head><b>Rom&nbsp;5:8</b>", "39-50 Rom 5:8 [1]"},
                     {"<i>John</i> 3:16", ""},
                 },
                 true);
    QByteArray text("<P CLASS='x'>A&AMP;B</P>");
    r->FilterOutHTML(text);
    // The filter works in place and ignores case. The brackets and the ampersand stay, and the 11
    // characters inside the first tag become 11 blanks.
    EXPECT_EQ(text, QByteArray("<           >A&    B<  >"));
}

TEST(VerseLinkRegex, PositionsAreThoseOfTheCallersString)
{
    auto r = NewRecognizer();
    // Positions count UTF-16 units: the accented letter takes 1, the emoji 2 and 3, then a blank
    // and a quotation mark, so John starts at 6. Counting bytes or whole characters would give
    // another number.
    const QString text = QStringLiteral("\u00e9\U0001F600 \u201cJohn 3:16\u2013 18\u201d \u00a0Rom\u00a05:8");
    ASSERT_EQ(r->ParseFull(text, false), 2);
    const TVerseLinkParseNode john = r->ParseNode(0);
    EXPECT_EQ(john.StartPos, 6);
    // mid counts from 0 while nodes count from 1 and include their end, hence the minus one and
    // the plus one.
    EXPECT_EQ(text.mid(john.StartPos - 1, john.EndPos - john.StartPos + 1), QStringLiteral("John 3:16\u2013 18"));
    EXPECT_EQ(john.ParsedText, QByteArray("John 3:16- 18"));
    EXPECT_EQ(john.VerseRangeList, (TVerseRangeList{{V(43, 3, 16), V(43, 3, 18)}}));
    const TVerseLinkParseNode rom = r->ParseNode(1);
    EXPECT_EQ(rom.StartPos, text.indexOf(QStringLiteral("Rom")) + 1);
    EXPECT_EQ(rom.EndPos, text.size());
    // The limit of 7 stops before "~b". Line breaks and the no-break space become blanks, both
    // dashes become hyphens and the control character becomes the given "?", one output byte per
    // input unit, which keeps positions aligned.
    EXPECT_EQ(ToParseTextEx(QStringLiteral("a\r\n\u2012\u2015\u00a0\u007f~b"), 7, true, '?'), QByteArray("a  -- ?"));
    // A limit beyond the end of the text is harmless, and with false the line breaks are kept.
    EXPECT_EQ(ToParseTextEx(QStringLiteral("a\r\n"), 99, false, '?'), QByteArray("a\r\n"));
    EXPECT_EQ(ToParseText(QStringLiteral("\u00fc"), '~'), QByteArray("~"));
}

TEST(VerseLinkRegex, ResultsAndClear)
{
    auto r = NewRecognizer();
    // A range written backwards is put in order: 3-1 becomes verses 1 to 3, numbered from Genesis
    // 1:1 as 1.
    ASSERT_EQ(r->ParseFull(QStringLiteral("Gen 1:3-1 and see Rom 5:8"), false), 2);
    EXPECT_EQ(r->VerseRangesFound(), 2);
    EXPECT_EQ(r->GetAllParsedVerseRanges(), (TVerseRangeList{{1, 3}, {V(45, 5, 8), V(45, 5, 8)}}));
    EXPECT_EQ(r->GetParsedVerseListForNode(0), (TVerseList{1, 2, 3}));
    EXPECT_EQ(r->GetParsedVerseList().size(), 4u);
    EXPECT_TRUE(r->ParseNode(0).AllLessThanChapter(EnglishTestBible()));
    // Valid indexes are 0 and 1; an index equal to the count already throws.
    EXPECT_THROW(r->GetParseNode(2), std::out_of_range);
    r->Clear();
    EXPECT_EQ(r->ParseNodeCount(), 0);
    EXPECT_TRUE(r->GetAllParsedVerseRanges().empty());
    TVerseLinkParseNode wholeChapter;
    // Genesis 1 has 31 verses, so this range is exactly one chapter and no longer less than one. A
    // node without ranges, below, counts as less.
    wholeChapter.VerseRangeList = {{1, 31}};
    EXPECT_FALSE(wholeChapter.AllLessThanChapter(EnglishTestBible()));
    EXPECT_TRUE(TVerseLinkParseNode().AllLessThanChapter(EnglishTestBible()));
}

TEST(VerseLinkRegex, MinimalVariant)
{
    auto r = TVerseLinkRegex::CreateMin(EnglishTestBible(), false, false);
    EXPECT_FALSE(r->UsingRomanNumeralChapters());
    ExpectParses(*r, {{"John 3:16-18", "1-12 John 3:16-18 [1]"},
                      {"Rom 5:8; 1 Cor 2:3", "1-10 Rom 5:8; Rom 1 [2]"},
                      {"Psalm xxiii.", ""}});
    // Unlike the full recognizer, this variant still reads text between vrl tags; the tag's 7
    // characters put John at 8.
    ExpectParses(*r, {{"<vrl:5>John 3:16</vrl>", "8-16 John 3:16 [1]"}}, true);
}

TEST(VerseLinkRegex, LongAndHostileTextsKeepEveryReference)
{
    auto r = NewRecognizer();
    const QString many = QStringLiteral("John 3:16, ").repeated(20000);
    // All 20,000 repeats end up in one node and equal ranges are not merged. The node ends two
    // characters before the text does, leaving out the last comma and blank.
    ASSERT_EQ(r->ParseFull(many, false), 1);
    EXPECT_EQ(r->VerseRangesFound(), 20000);
    EXPECT_EQ(r->ParseNode(0).EndPos, many.size() - 2);

    // None of the 15,000 tags is ever closed. An opening tag without its partner must not blank
    // the rest of the text, or the reference at the end would be lost.
    const QString unclosed = QStringLiteral("<a href=x><head><vrl 1>").repeated(5000) + QStringLiteral(" Rom 5:8");
    ASSERT_EQ(r->ParseFull(unclosed, true), 1);
    // The reference is 7 characters long and ends the text, so counting from 1 it starts at size
    // minus 6.
    EXPECT_EQ(r->ParseNode(0).StartPos, unclosed.size() - 6);
    EXPECT_EQ(r->GetAllParsedVerseRanges(), (TVerseRangeList{{V(45, 5, 8), V(45, 5, 8)}}));

    // No exact result is laid down for these texts, only what must hold for any input: nodes come
    // in order, do not overlap and stay inside the text, and their verse numbers lie within the
    // limits below.
    for (const QString &noise : {QStringLiteral("John 3:16 ") + QStringLiteral("1 2 3 4 5 6 7 8 9 ").repeated(5000),
                                 QStringLiteral("Rom 5:8") + QStringLiteral(",;.:-").repeated(20000) + "4:5",
                                 QStringLiteral("Gen ").repeated(20000) + QStringLiteral("1234567890").repeated(1000),
                                 QStringLiteral("Ps xxiii. v. ch. vs. and & ").repeated(5000)}) {
        const int nodes = r->ParseFullAndPartial(noise, true, false);
        // Starting from 0 makes the first check demand a position of at least 1.
        int32_t previousEnd = 0;
        for (int i = 0; i < nodes; ++i) {
            const TVerseLinkParseNode node = r->ParseNode(i);
            EXPECT_GT(node.StartPos, previousEnd);
            EXPECT_LE(node.EndPos, noise.size());
            previousEnd = node.EndPos;
            for (const TVerseRange &range : node.VerseRangeList) {
                EXPECT_GE(range.First, 1);
                EXPECT_LE(range.Last, 31102);
            }
        }
    }
}
