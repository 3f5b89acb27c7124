// Verse-reference tags: list decoding, linked display text, expansion, tagging references in HTML, the editor's hash
// form, stripping and blanking.
#include "render/text/LXVerseTags.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks verse-reference tags against fixed verse numbers and exact output strings. A tag holds a
// list of hexadecimal verse numbers, counted from 1 at Genesis 1:1, each with an optional plus
// sign and a count of further verses. The tests decode such lists, turn them into named links,
// expand tags inside HTML, and go back from plain references to tags by way of the editor's form.
// KJV() supplies the numbering throughout, and global link settings switched inside some tests
// change the expected names and links.
class TVerseTagsTest : public TRenderTest
{
protected:
    // Running number of a verse: Genesis 2:25 is 31 + 25 = 56, since Genesis 1 has 31 verses.
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }

    // Takes the display path without a highlight class or optional outputs, so the result holds
    // just links and names.
    QString Linked(const QString &list)
    {
        bool found = false;
        return VRLListToLinkedHTML(list, KJV(), found, QString(), 0, 0, nullptr, nullptr);
    }

    // The ranges that the Bible links of Html read back to, in order.
    std::vector<TVerseRangeList> LinkTargets(const QString &html)
    {
        std::vector<TVerseRangeList> targets;
        const QRegularExpression href(QStringLiteral("href=\"(lectrix://(?:bible|verselist)/[^\"]*)\""));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            TLXLink link;
            const QString text = it.next().captured(1);
            EXPECT_TRUE(ParseLink(link, text, &KJV())) << text.toStdString() << ": " << link.Error.toStdString();
            targets.push_back(link.ParsedVerseRanges);
        }
        return targets;
    }
};

TEST_F(TVerseTagsTest, DecodeListItems)
{
    // Numbers are hexadecimal: 7A is 122, and 7A+3 reaches 125. The count is read from at most
    // four digits: 00003 is read as 0000 and gives one verse, the G in 1234G is not reached, but
    // the G in 12G4 falls within the four and spoils the list.
    const struct
    {
        const char *List;
        TVerseRangeList Ranges;
    } cases[] = {
        {"7A+3", {{122, 125}}},
        {"7a+3", {{122, 125}}},
        {"7A+00003", {{122, 122}}},
        {"7A+1234G", {{122, 122 + 0x1234}}},
        {"1,3+2,26", {{1, 1}, {3, 5}, {0x26, 0x26}}},
        {"797E+1", {{31102, 31102}}},
        {"797E", {{31102, 31102}}},
        {"1,", {{1, 1}}},
        {"0,1", {{1, 1}}},
        {"797F,2", {{2, 2}}},
        {"1+7FFFFFFF", {{1, 1}}},
        {"1,,2", {}},
        {",1", {}},
        {"", {}},
        {"0", {}},
        {"FFFFFFFF", {}},
        {"FFFFFFFF+FFFF", {}},
        {"100000001", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1, 2", {}},
        {"1+", {}},
        {"1+12G4", {}},
        {"+1", {}},
        {"x", {}},
    };
    // A malformed item empties the whole result, as in 1,,2, whereas a well-formed number outside
    // the Bible, such as 0 or 797F (31103), just drops out. A count running past the last verse,
    // 797E (31102), leaves the first verse alone. Large numbers must not wrap: 100000001 cut to 32
    // bits would be verse 1.
    for (const auto &c : cases)
        EXPECT_EQ(DecodeVRLList(QLatin1String(c.List)), c.Ranges) << c.List;
    // The flat form spells out ranges and keeps list order, so the 2 stays last.
    EXPECT_EQ(DecodeVRLVerseList(QStringLiteral("1,3+2,2")), (TVerseList{1, 3, 4, 5, 2}));
    EXPECT_TRUE(DecodeVRLVerseList(QStringLiteral("1,,2")).empty());
}

TEST_F(TVerseTagsTest, LinkedReferencesOfTheExample)
{
    // Hexadecimal 26 is 38, and 38 - 31 = 7 gives Genesis 2:7. The text leaves out book and
    // chapter while they stay the same, but each target names them in full.
    EXPECT_EQ(Linked(QStringLiteral("1,3+2,26")),
              QStringLiteral("<a href=\"lectrix://bible/Gen1.1\"><b>Gen</b> 1:1</a>,<a href=\"lectrix://bible/"
                             "Gen1.3-5\">3-5</a>; <a href=\"lectrix://bible/Gen2.7\">2:7</a>"));
    PreferFullBookNamesLinks = true;
    EXPECT_TRUE(Linked(QStringLiteral("1")).contains(QStringLiteral("<b>Genesis</b> 1:1")));
    PreferFullBookNamesLinks = false;
    // The whole list now shares one link; the semicolon is encoded as %3B in the target and shown
    // plainly in the text.
    LinkMultipleVerses = true;
    EXPECT_EQ(Linked(QStringLiteral("1,3+2,26")),
              QStringLiteral("<a href=\"lectrix://verselist/Gen1.1,3-5%3B2.7\"><b>Gen</b> 1:1,3-5; 2:7</a>"));
}

TEST_F(TVerseTagsTest, WholeChaptersBooksAndSpans)
{
    const auto list = [&](int32_t first, int32_t last) { return VerseRangesToVrlList({{first, last}}); };
    // Verses 1 to 31 are exactly Genesis 1, so target and text both drop the verse numbers.
    EXPECT_EQ(Linked(list(1, 31)), QStringLiteral("<a href=\"lectrix://bible/Gen1\"><b>Gen</b> 1</a>"));
    EXPECT_EQ(Linked(list(1, Verse(1, 2, 25))),
              QStringLiteral("<a href=\"lectrix://bible/Gen1-2\"><b>Gen</b> 1-2</a>"));
    // A book with a single chapter shows bare verse numbers, even for its full range, while the
    // target keeps the chapter.
    const int32_t jude1 = Verse(65, 1, 1);
    EXPECT_EQ(Linked(list(jude1, Verse(65, 1, 25))),
              QStringLiteral("<a href=\"lectrix://bible/Jude1.1-25\"><b>Jude</b> 1-25</a>"));
    EXPECT_EQ(Linked(list(Verse(1, 50, 26), Verse(2, 1, 1))),
              QStringLiteral("<a href=\"lectrix://bible/Gen50.26-Ex1.1\"><b>Gen</b> 50:26-Ex 1:1</a>"));
    // Two ranges in one chapter join with ","; another chapter of the same book with "; " and chapter:verse; a
    // verse after whole chapters of its book starts again with chapter:verse.
    const QString mixed = Linked(VerseRangesToVrlList(
        {{1, 1}, {3, 4}, {32, 32}, {Verse(1, 3, 1), Verse(1, 3, 24)}, {Verse(1, 4, 2), Verse(1, 4, 2)}}));
    QString visible = mixed;
    visible.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    EXPECT_EQ(visible, QStringLiteral("Gen 1:1,3-4; 2:1; 3; 4:2"));
}

TEST_F(TVerseTagsTest, SkippedItemsHighlightBitsAndItems)
{
    // Items that are not hexadecimal or lie outside the Bible are skipped, not an error.
    EXPECT_EQ(Linked(QStringLiteral("1,zz,,797F,3")),
              QStringLiteral("<a href=\"lectrix://bible/Gen1.1\"><b>Gen</b> 1:1</a>,<a href=\"lectrix://bible/"
                             "Gen1.3\">3</a>"));
    LinkMultipleVerses = true;
    EXPECT_EQ(Linked(QStringLiteral("zz,1")),
              QStringLiteral("<a href=\"lectrix://verselist/Gen1.1\"><b>Gen</b> 1:1</a>"));
    EXPECT_EQ(Linked(QStringLiteral("zz")), QString());
    LinkMultipleVerses = false;

    bool found = false;
    // One bit per verse, at index verse number minus 1.
    QBitArray bits(KJV().NumberOfVerses());
    QStringList items;
    // Verse 4 lies in the range 3 to 5, so that link gets the highlight span.
    const QString html = VRLListToLinkedHTML(QStringLiteral("1,3+2,797E+1"), KJV(), found,
                                             QStringLiteral("KlxVerseMatchHighlight"), 4, 4, &bits, &items);
    EXPECT_TRUE(found);
    // Items come back clipped to the Bible: 797E+1 is returned as 797E.
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("3+2"), QStringLiteral("797E")}));
    // 1 + 3 + 1 verses: 1, 3 to 5, and 31102 at bit 31101.
    EXPECT_EQ(bits.count(true), 5);
    EXPECT_TRUE(bits.testBit(0) && bits.testBit(2) && bits.testBit(4) && bits.testBit(31101));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"lectrix://bible/Gen1.3-5\"><span "
                                             "class=\"KlxVerseMatchHighlight\" id=\"lxskeyhFFFF\">3-5</span></a>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Gen</b> 1:1")));
}

TEST_F(TVerseTagsTest, ExpansionReplacesWellFormedTagsInOnePass)
{
    // The words inside a tag give way to the name made from its list; a tag with an empty list
    // vanishes together with its words.
    const QString html = QStringLiteral("a<vrl:1>Genesis one one</vrl>b<vrl:>gone</vrl>c<vrl:2>x</vrl>d");
    EXPECT_EQ(ExpandVRLTags(html, KJV(), nullptr),
              QStringLiteral("a<a href=\"lectrix://bible/Gen1.1\"><b>Gen</b> 1:1</a>bc<a href=\"lectrix://bible/"
                             "Gen1.2\"><b>Gen</b> 1:2</a>d"));
    // An opening without its end stops expansion there; so does a ">" after the next "</vrl>".
    EXPECT_EQ(ExpandVRLTags(QStringLiteral("<vrl:1A>x and more"), KJV(), nullptr),
              QStringLiteral("<vrl:1A>x and more"));
    EXPECT_EQ(ExpandVRLTags(QStringLiteral("<vrl:1</vrl>>x"), KJV(), nullptr), QStringLiteral("<vrl:1</vrl>>x"));
    // A nested tag: the outer one ends at the first "</vrl>", the second "</vrl>" stays.
    EXPECT_EQ(ExpandVRLTags(QStringLiteral("<vrl:1>a<vrl:2>b</vrl>c</vrl>"), KJV(), nullptr),
              QStringLiteral("<a href=\"lectrix://bible/Gen1.1\"><b>Gen</b> 1:1</a>c</vrl>"));
    // With the counter at one the input comes back unchanged, not half expanded.
    TLXCancelCounter cancel{1};
    EXPECT_EQ(ExpandVRLTags(html, KJV(), &cancel), html);
}

TEST_F(TVerseTagsTest, MarkingReferencesInHTML)
{
    const std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    ASSERT_TRUE(parser);
    // Several changes meet here: outer blanks are trimmed, the line break tag is rewritten,
    // slashes around a reference become no-parse comments that keep it untagged, and hash signs
    // stay inside the new tag.
    const QString marked = MarkVerseRefsInHTML(
        QStringLiteral(" <p>See Gen 1:1<br/>and /Gen 1:2/ or /Gen 1:4./ and #Gen 1:3#</p> "), *parser);
    EXPECT_EQ(marked, QStringLiteral("<p>See <vrl:1>Gen 1:1</vrl><br />and <!--LX_EDITOR_NOPARSE_TAG -->Gen "
                                     "1:2<!--LX_EDITOR_NOPARSE_TAG --> or <!--LX_EDITOR_NOPARSE_TAG -->Gen "
                                     "1:4.<!--LX_EDITOR_NOPARSE_TAG --> and <vrl:3>#Gen 1:3#</vrl></p>"));
    // Existing tags and links are left alone; a reference at the very end is tagged.
    EXPECT_EQ(MarkVerseRefsInHTML(QStringLiteral("<vrl:1>Gen 1:1</vrl> <a href=\"x\">Gen 1:2</a> Gen 1:5"), *parser),
              QStringLiteral("<vrl:1>Gen 1:1</vrl> <a href=\"x\">Gen 1:2</a> <vrl:5>Gen 1:5</vrl>"));
    // Positions are those of the text: characters beyond U+007E before a reference do not shift the tags.
    EXPECT_EQ(MarkVerseRefsInHTML(QStringLiteral("Ἐν ἀρχῇ — Gen 1:1"), *parser),
              QStringLiteral("Ἐν ἀρχῇ — <vrl:1>Gen 1:1</vrl>"));
}

TEST_F(TVerseTagsTest, EditorFormAndBack)
{
    // Three verses are written as 1+2, the count being of further verses; John 3:16 is verse
    // 26137, hexadecimal 6619.
    const QString stored = MakeVRLTag({{1, 3}, {Verse(43, 3, 16), Verse(43, 3, 16)}}, KJV());
    EXPECT_EQ(stored, QStringLiteral("<vrl:1+2,6619>Gen 1:1-3; John 3:16</vrl>"));
    const QString editor =
        StripVRLTagsForEditor(QStringLiteral("<p>") + stored + QStringLiteral("</p>"), false, QString());
    EXPECT_EQ(editor, QStringLiteral("<p>Gen 1:1-3; John 3:16</p>"));
    const std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    const QString back = MarkVerseRefsInHTML(editor, *parser);
    // Cuts out the list between the first colon and the next closing bracket, which works because
    // no colon comes before the tag. Both references must share one tag, or the second range would
    // be missing.
    EXPECT_EQ(DecodeVRLList(back.section(u':', 1).section(u'>', 0, 0)),
              (TVerseRangeList{{1, 3}, {Verse(43, 3, 16), Verse(43, 3, 16)}}))
        << back.toStdString();

    // Covers both prefixes, an upper-case tag and an unquoted target. The link's words are
    // replaced by names from the list; a list that cannot be decoded leaves its link as it was.
    QString links = QStringLiteral("<a href=\"vr:1+2\">x</a> <A HREF=vrl:6619>y</A> <a href=\"vr:zz\">z</a>");
    VerseLinksToHashRefs(links);
    EXPECT_EQ(links, QStringLiteral("#Gen 1:1-3# #John 3:16# <a href=\"vr:zz\">z</a>"));
    EXPECT_EQ(
        StripVRLTagsForEditor(QStringLiteral("a<!--LX_EDITOR_NOPARSE_TAG -->Gen 1:1<!--lx_editor_noparse_tag -->"),
                              false, QString()),
        QStringLiteral("a/Gen 1:1/"));
}

TEST_F(TVerseTagsTest, StripScripRefAndBlank)
{
    const QString html = QStringLiteral("a<vrl:1>b</vrl>c<vrl:2");
    EXPECT_EQ(StripVRLTags(html), QStringLiteral("abc<vrl:2"));
    EXPECT_EQ(VRLTagsToScripRef(html), QStringLiteral("a<scripref>b</scripref>c<vrl:2"));
    // Blanking keeps the length: the 7 characters of the opening and the 6 of the ending become as
    // many spaces, so positions in the blanked copy also fit the original.
    QString blanked = QStringLiteral("a<vrl:1>b</vrl>c");
    BlankVRLTags(blanked);
    EXPECT_EQ(blanked, QStringLiteral("a       b      c"));
    const QString texts[] = {QStringLiteral("<vrl:1 <b>x</b></vrl>"), QStringLiteral("x<vrl:"),
                             QStringLiteral("</vrl</vrl>>"), QStringLiteral("<vrl:1>Ἐν</vrl><vrl:2>")};
    for (const QString &text : texts) {
        QString copy = text;
        BlankVRLTags(copy);
        EXPECT_EQ(copy.size(), text.size()) << text.toStdString();
    }
    // An opening with another bracket before its end stays as text, while the ending is still
    // blanked.
    QString unclosed = QStringLiteral("<vrl:1 <b>x</b></vrl>");
    BlankVRLTags(unclosed);
    EXPECT_EQ(unclosed, QStringLiteral("<vrl:1 <b>x</b>      "));
}

TEST_F(TVerseTagsTest, LinkVerseRefsForms)
{
    EXPECT_EQ(LinkVerseRefs(Verse(46, 13, 4), Verse(46, 13, 7), KJV()), QStringLiteral("1Cor13.4-7"));
    EXPECT_EQ(LinkVerseRefs(Verse(65, 1, 3), KJV()), QStringLiteral("Jude1.3"));
    // Verse 40 is 40 - 31 = 9 in chapter 2; the second range needs its chapter but not the book
    // again.
    EXPECT_EQ(LinkVerseRefs({{1, 2}, {40, 40}}, KJV()), QStringLiteral("Gen1.1-2;2.9"));
}

} // namespace
