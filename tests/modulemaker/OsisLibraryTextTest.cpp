// OSIS entries of the commentary, topical book and lexicons as library module HTML.
#include "modulemaker/OsisLibraryText.h"
#include "modulemaker/OsisTags.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(OsisReferences, VersesOfTheFixedVersification)
{
    struct TCase
    {
        QString Ref;
        // First and last verse of each range, both included, as numbers that count from 1 at
        // Genesis 1:1. An empty list means that the reference names no verse.
        TVerseRangeList Ranges;
    };
    // Exodus 6:16 is verse 1672, or 0x688: 1533 verses of Genesis, 123 in Exodus 1 to 5, then 16.
    // Genesis 50 has 26 verses, so its first is 1534 - 26 = 1508, and Exodus 1 ends at 1533 + 22 =
    // 1555. The empty results cover a chapter or verse past the end, books outside the 66, a range
    // running backwards, a book without a chapter, and a reference with one part too many.
    const TCase cases[] = {
        {u"Gen.1.1"_qs, {{1, 1}}},
        {u"Exod.6.16-Exod.6.20"_qs, {{0x688, 0x688 + 4}}},
        {u"1John.5.20"_qs, {{0x77B5, 0x77B5}}},
        {u"Rev.22.21"_qs, {{31102, 31102}}},
        // A whole chapter: its first to last verse (Numbers 17 has 13 verses).
        {u"Num.17"_qs, {{0x1096, 0x1096 + 12}}},
        {u"Gen.50-Exod.1"_qs, {{1534 - 26, 1533 + 22}}},
        // References to no verse.
        {u"Col.8.16"_qs, {}},
        {u"Wis.2"_qs, {}},
        {u"PrAzar.1.1"_qs, {}},
        {u"Gen.1.32"_qs, {}},
        {u"Gen.0.1"_qs, {}},
        {u"Gen.1.2-Gen.1.1"_qs, {}},
        {u"Gen"_qs, {}},
        {u"Gen.1.1.1"_qs, {}},
        {u""_qs, {}},
    };
    // The reference is added to the failure message because the loop runs many cases through the
    // same line.
    for (const TCase &c : cases)
        EXPECT_EQ(OsisRefToVerseRanges(c.Ref), c.Ranges) << qPrintable(c.Ref);
    EXPECT_EQ(FixedVerseNumber(43, 3, 16), 26137);
    // Zero stands for "no such verse", which is possible because real numbers start at 1. John 3
    // ends at verse 36, and there is no book after 66.
    EXPECT_EQ(FixedVerseNumber(43, 3, 37), 0);
    EXPECT_EQ(FixedVerseNumber(67, 1, 1), 0);
}

TEST(OsisLinkEncode, EscapesAsInternalLinksDo)
{
    EXPECT_EQ(OsisLinkEncode(u"PRIEST"_qs), u"PRIEST"_qs);
    EXPECT_EQ(OsisLinkEncode(u"ABSTINENCE, TOTAL"_qs), u"ABSTINENCE,%20TOTAL"_qs);
    // A double quote becomes "[q]" and not a percent code, so it cannot end the quoted href
    // attribute the link is placed in. The percent sign must itself be escaped, or "100%" would
    // read as the start of a code.
    EXPECT_EQ(OsisLinkEncode(u"say \"hi\" 100%"_qs), u"say%20[q]hi[q]%20100%25"_qs);
    // A no-break space is written like an ordinary blank, the accented letter stays as it is, and
    // angle brackets and line ends are percent-encoded.
    EXPECT_EQ(OsisLinkEncode(u"a\u00A0b\u00E9<>\r\n"_qs), u"a%20b\u00E9%3C%3E%0D%0A"_qs);
    // Of this punctuation, the tilde and the caret are the two characters that get escaped; the
    // rest passes through unchanged.
    EXPECT_EQ(OsisLinkEncode(u"-$&=?@_.+!*'(),:/#|][~^"_qs), u"-$&=?@_.+!*'(),:/#|][%7E%5E"_qs);
}

TEST(OsisTags, ScanGivesTextAndTagsInOrder)
{
    // Both callbacks append to one list, so the comparison checks the order between text and tags
    // as well as their content.
    QStringList seen;
    ScanOsis(
        u"a<b x=\"1\" y='2'/>c</d><!-- note -->e<f"_qs,
        [&](QStringView text) { seen << u"text:"_qs + text.toString(); },
        [&](const TOsisTag &tag) {
            seen << u"tag:%1%2%3 %4"_qs.arg(tag.Closing ? u"/"_qs : QString(), tag.Name,
                                            tag.SelfClosing ? u"/"_qs : QString(), tag.Attribute(u"y"));
        });
    // The comment is dropped, but the empty stretch before it is still reported, so a text
    // callback must accept an empty view. The single-quoted attribute is read like a double-quoted
    // one, an attribute that is absent reads as empty, and "<f" without a closing bracket stays
    // text.
    EXPECT_EQ(seen,
              (QStringList{u"text:a"_qs, u"tag:b/ 2"_qs, u"text:c"_qs, u"tag:/d "_qs, u"text:"_qs, u"text:e<f"_qs}));
}

TEST(MhccMarkup, TitlesTablesParagraphsAndReferences)
{
    const QString osis =
        u"<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><title type=\"x-ms\">Genesis</title> "
        u"<div sID=\"gen3\" type=\"introduction\"/> <div sID=\"gen4\" type=\"x-p\"/> Genesis  is a\nname. "
        u"<div eID=\"gen4\" type=\"x-p\"/> <div eID=\"gen3\" type=\"introduction\"/> <title type=\"x-s2\">Chapter "
        u"1</title> <table> <row><cell>God creates.</cell><cell>(1-2)</cell></row> </table> <div sID=\"gen15\" "
        u"type=\"x-p\"/><hi type=\"bold\">Verses 1-2</hi> <div eID=\"gen15\" type=\"x-p\"/> <chapter n=\"1\" "
        u"sID=\"Gen.1\"/>Light, <reference osisRef=\"1John.5.20\">1Jo 5:20</reference>; see <reference "
        u"osisRef=\"Wis.2.1\">Wis 2:1</reference> and <reference osisRef=\"Gen.8.13-Gen.8.19\">8:13-19</reference>."_qs;
    // The title type selects h3 or h4, runs of white space shrink to one blank, and loose text
    // after the last paragraph gets a paragraph of its own. Verse links hold a hexadecimal start
    // and the number of further verses: Genesis 8:13 is verse 184 + 13 = 197, or C5, and 13 to 19
    // adds 6. The Wisdom reference names no verse here and stays plain text.
    EXPECT_EQ(MhccEntryToHtml(osis),
              u"<h3>Genesis</h3><p>Genesis is a name.</p><h4>Chapter 1</h4><table> <tr><td>God creates.</td><td>"
              u"(1-2)</td></tr> </table><p><b>Verses 1-2</b></p><p>Light, <vrl:77B5>1Jo 5:20</vrl>; see Wis 2:1 and "
              u"<vrl:%1+6>8:13-19</vrl>.</p>"_qs.arg(QString::number(FixedVerseNumber(1, 8, 13), 16).toUpper()));
    // An entry made of milestones alone gives an empty string and not an empty paragraph.
    EXPECT_EQ(MhccEntryToHtml(u"<chapter n=\"2\" osisID=\"Gen.2\" sID=\"Gen.2\"/> <div eID=\"gen38\" "
                              u"type=\"x-p\"/>"_qs),
              QString());
    // Blanks between tags do not count as text.
    EXPECT_FALSE(HtmlHasText(u"<p> </p><h4></h4>"_qs));
    EXPECT_TRUE(HtmlHasText(u"<p>x</p>"_qs));
}

TEST(NaveMarkup, BreaksListsReferencesAndTopicLinks)
{
    const QString osis =
        u"<entryFree n=\"AARON\"> <def> <lb/>\u2192 Lineage of <ref osisRef=\"Exod.6.16-Exod.6.20\">Ex 6:16-20</ref>; "
        u"<ref osisRef=\"Num.17\">Nu 17</ref>; <ref osisRef=\"Col.8.16\">Col 8:16</ref> <list><item>One</item>"
        u"<item>See <ref target=\"Nave:PRIEST\">PRIEST</ref>, <ref target=\"Nave:NOWHERE\">NOWHERE</ref> and "
        u"<ref target=\"Nave:SIN, FORGIVENESS OF\">SIN</ref></item></list> <lb/> </def> </entryFree>"_qs;
    QStringList asked;
    // Plays the part of the title lookup. It records what it was asked and returns an empty string
    // for NOWHERE, which tells the converter that there is no such topic.
    const auto resolve = [&](const QString &target) {
        asked << target;
        return target == u"NOWHERE" ? QString() : target;
    };
    // The breaks at the start and end of the definition vanish. The added verse count is
    // hexadecimal too: Numbers 17 has 13 verses, so 12 follow the first and the link says "+C".
    // NOWHERE and Colossians 8:16 keep their words without a link.
    EXPECT_EQ(NaveEntryToHtml(osis, resolve),
              u"\u2192 Lineage of <vrl:688+4>Ex 6:16-20</vrl>; <vrl:1096+C>Nu 17</vrl>; Col 8:16 <ul><li>One</li><li>"
              u"See <a href=\"lectrix://book+Nave/PRIEST\">PRIEST</a>, NOWHERE and <a "
              u"href=\"lectrix://book+Nave/SIN,%20FORGIVENESS%20OF\">SIN</a></li></ul>"_qs);
    // The resolver receives the target without its "Nave:" prefix and before any encoding, once
    // for each topic reference in reading order. Verse references do not reach it.
    EXPECT_EQ(asked, (QStringList{u"PRIEST"_qs, u"NOWHERE"_qs, u"SIN, FORGIVENESS OF"_qs}));
}

TEST(StrongsLexiconMarkup, GreekEntry)
{
    const QString osis =
        u"<entryFree n=\"03056\">     <orth>\u03BB\u03CC\u03B3\u03BF\u03C2</orth> <orth type=\"writing\">LO/GOS</orth>"
        u"   <orth rend=\"bold\" type=\"trans\">l\u00F3gos</orth>    <pron rend=\"italic\">log'-os</pron><lb/> <lb/> "
        u"<def><orig>from <ref target=\"StrongsGreek:3004\">G3004</ref> or <ref target=\"StrongsGreek:0175\">H0175"
        u"</ref>;</orig><lb/> something said; Latin <foreign xml:lang=\"la\">verbum</foreign>. </def> "
        u"</entryFree>"_qs;
    // The result is the headword line, a marker line and the definition. The spelling with type
    // "writing" is left out. In the second reference the letter of the link follows the visible
    // "H0175" and not the target, which says StrongsGreek, and the leading zero is dropped. Breaks
    // around the headword disappear, while the one inside the definition becomes a br tag.
    EXPECT_EQ(StrongsLexiconEntryLines(osis, false),
              (QStringList{u"<span class=\"lxunicodegreek\">\u03BB\u03CC\u03B3\u03BF\u03C2</span> l\u00F3gos "
                           u"<i>log'-os</i>"_qs,
                           u"<!--DEFINITIONBEGIN-->"_qs,
                           u"from <a href=\"lectrix://strongs/G3004\">G3004</a> or <a "
                           u"href=\"lectrix://strongs/H175\">H0175</a>;<br> something said; Latin <i>verbum</i>."_qs}));
    // A number without a word keeps an empty headword line.
    EXPECT_EQ(StrongsLexiconEntryLines(u"<entryFree n=\"02717\">   <def>Not Used </def> </entryFree>"_qs, false),
              (QStringList{QString(), u"<!--DEFINITIONBEGIN-->"_qs, u"Not Used"_qs}));
}

TEST(StrongsLexiconMarkup, HebrewEntryKeepsItsSpanClassForTheHeadword)
{
    const QString osis =
        u"<entryFree n=\"64\"> \t\t<orth>\u05D0\u05D1\u05DC</orth><lb/> \t\t<orth rend=\"bold\" type=\"trans\">'\u00E2b"
        u"\u00EAl k<hi rend=\"super\">e</hi>r\u00E2m</orth> \t\t<pron rend=\"italic\">aw-bale'</pron><lb/> \t\t<def>"
        u"From <ref target=\"StrongsHebrew:58\">H58</ref>; <hi rend=\"italic\">meadow</hi> in <hi "
        u"rend=\"bold\">Palestine:</hi> - <orth>\u05D0\u05D1</orth> <ref osisRef=\"Jude.5.14\">Jude 5:14</ref>."
        u"</def> \t</entryFree>"_qs;
    const QStringList lines = StrongsLexiconEntryLines(osis, true);
    // Stops the test before the indexing below if the marker or definition line is missing.
    ASSERT_EQ(lines.size(), 3);
    // The raised "e" is merged into the transliteration as an ordinary letter, and the bold of the
    // transliteration is not carried over.
    EXPECT_EQ(lines[0], u"<span class=\"lxunicodehebrew\">\u05D0\u05D1\u05DC</span> '\u00E2b\u00EAl ker\u00E2m "
                        u"<i>aw-bale'</i>"_qs);
    // A second Hebrew word, inside the definition, stays bare; the span is reserved for the
    // headword. Jude has a single chapter, so the reference to 5:14 becomes plain text.
    EXPECT_EQ(lines[2], u"From <a href=\"lectrix://strongs/H58\">H58</a>; <i>meadow</i> in <b>Palestine:</b> - "
                        u"\u05D0\u05D1 Jude 5:14."_qs);
    EXPECT_FALSE(lines[2].contains(u"lxunicodehebrew"_qs));
}
