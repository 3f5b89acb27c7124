// Cleaning verse-page HTML for the clipboard with the copy markers.
#include "render/text/LXCopyMarkers.h"

#include <gtest/gtest.h>

namespace {

// Checks how ApplyCopyMarkers turns page HTML into clipboard HTML. A table of short cases covers
// the markers one by one, including selections that begin or end between a pair of them, and a
// second test runs a page of 5000 rows. Text between lxcopyon and lxcopyoff is kept, the other
// markers become tags, blanks or nothing, and the result is trimmed.
struct TCopyCase
{
    const char *Name;
    const char16_t *Html;
    // Decides whether hit markers become a highlighted span or vanish. Italics and superscripts
    // are written even when it is false.
    bool KeepMarkup;
    const char16_t *Expected;
};

// A break marker yields BR and a line break, as the case with two verses shows; at the end of the
// copy trimming takes the line break away and leaves the BR.
const TCopyCase CopyCases[] = {
    {"plain verse", u"<!--lxcopyon-->For God so loved<!--lxcopybr--><!--lxcopyoff-->", false, u"For God so loved<BR>"},
    // The selection began inside the left-out part before the first on-marker.
    {"starts in a left-out part", u"16</b></div><!--lxcopyon-->For God<!--lxcopyoff-->margin", false, u"For God"},
    {"off-marker without an on-marker after it", u"<!--lxcopyon-->the world<!--lxcopyoff--><td>margin", false,
     u"the world"},
    // A selection from the verse number's widgets into the middle of the text: no off-marker at all.
    {"from the widgets into the text", u"\u27F3</a></div></td><td><!--lxcopyon-->For God so", false, u"For God so"},
    {"no markers at all", u"<span>free</span> text", false, u"free text"},
    {"italics, superscripts, spaces and breaks",
     u"<!--lxcopyon-->a<!--lxcopyitalicon-->b<!--lxcopyitalicoff--><!--supon-->1<!--supoff--><!--lxcopyspc-->c"
     u"<!--lxcopybr--><!--lxcopyoff-->",
     false, u"a<I>b</I><SUP>1</SUP> c<BR>"},
    {"hits without markup", u"<!--lxcopyon-->so <!--lxcopymatchstart-->loved<!--lxcopymatchend--> the<!--lxcopyoff-->",
     false, u"so loved the"},
    {"hits with markup", u"<!--lxcopyon-->so <!--lxcopymatchstart-->loved<!--lxcopymatchend--> the<!--lxcopyoff-->",
     true, u"so <span style=\"background-color:#FFFF00;font-weight:bold\">loved</span> the"},
    {"tags of both cases go", u"<TR><TD class=x><SPAN>a</SPAN></TD></TR><tr><td><span>b</span></td></tr>", false,
     u"ab"},
    {"a tag in mixed case stays", u"<Span>a</Span><Td>b", false, u"<Span>a</Span><Td>b"},
    {"prefix also takes abbreviations", u"<abbr title=\"x\">Gen</abbr> and <b>bold</b>", false, u"Gen and <b>bold</b>"},
    {"two verses with a margin between",
     u"<!--lxcopyon-->One<!--lxcopybr--><!--lxcopyoff--><td>margin</td>"
     u"<!--lxcopyon-->Two<!--lxcopybr--><!--lxcopyoff-->",
     false, u"One<BR>\r\nTwo<BR>"},
    {"trimmed", u"  \r\n<!--lxcopyspc-->word\t ", false, u"word"},
};

TEST(CopyMarkersTest, CopiesAsTheMarkersSay)
{
    for (const TCopyCase &c : CopyCases) {
        // Names the case in a failure message, since the loop checks them all on one line.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(QString::fromUtf16(c.Expected),
                  ApplyCopyMarkers(QString::fromUtf16(c.Html), c.KeepMarkup, QStringLiteral("#FFFF00")));
    }
}

TEST(CopyMarkersTest, LongPageInOnePass)
{
    QString page;
    // Each row has two copied parts, the number and the text, and a margin to leave out. The one
    // arg call fills every %1 in the row.
    for (int i = 0; i < 5000; ++i)
        page += QStringLiteral("<tr id=\"Zlxbidvctnr%1\"><td><!--lxcopyon--><b>%1</b><!--lxcopyoff--></td><td>"
                               "<!--lxcopyon-->Verse %1 text<!--lxcopybr--><!--lxcopyoff--></td><td>margin</td></tr>")
                    .arg(i);
    const QString copy = ApplyCopyMarkers(page, false, QStringLiteral("#FFFF00"));
    // The two parts of a row join with nothing between them, and the bold tag survives.
    EXPECT_TRUE(copy.startsWith(QStringLiteral("<b>0</b>Verse 0 text<BR>")));
    EXPECT_TRUE(copy.endsWith(QStringLiteral("<b>4999</b>Verse 4999 text<BR>")));
    EXPECT_FALSE(copy.contains(QStringLiteral("margin")));
}

} // namespace
