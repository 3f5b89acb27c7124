// Entry pages of commentaries and books: head and title block, verse tags, legacy tags, numbered hits and marked
// verse links; the default library's MHCC, Nave's and Strong's Greek entries against golden pages.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXEntryPageHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXPageBuild.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

namespace {

// Placed in the page exactly as given, so a marker comment is enough to show where the head
// content ends up.
const QString Styles = QStringLiteral("<style>/* resource */</style>");
// The two markers fence the title block. Tests use the end marker to cut off the head and title,
// and MarkVerseLinksInRange uses it to decide where marking may begin. The line breaks in TitleEnd
// belong to the exact text that the page comparisons expect.
const QString TitleStart = QStringLiteral("<!--LX_PANEL_TITLE_START-->");
const QString TitleEnd = QStringLiteral("<!--LX_PANEL_TITLE_END-->\r\n\r\n");

// The verses whose bits are set.
std::vector<int32_t> SetBits(const QBitArray &bits)
{
    std::vector<int32_t> verses;
    // Verse numbers start at 1 and bits at 0, so bit 30 is reported as verse 31. The result is in
    // ascending order, which lets the tests compare it directly with a sorted list.
    for (qsizetype i = 0; i < bits.size(); ++i)
        if (bits.testBit(i))
            verses.push_back(static_cast<int32_t>(i + 1));
    return verses;
}

// Fixture that supplies a plain page input and shorthand for KJV verse numbers and links. Each
// test changes only the input fields it is about.
class TEntryPageTest : public TRenderTest
{
protected:
    void TearDown() override
    {
        // AppClosing is global and makes BuildResourceTextSource return nothing, so it is cleared
        // here even if a test ends before resetting it. Otherwise later tests would fail for no
        // reason of their own.
        AppClosing = false;
        TRenderTest::TearDown();
    }

    // Search keys, marked verses, the starting key count and the cancel callback stay at their
    // defaults, so a page built from this input alone has no hits.
    TLXEntryPageInput Input(const QString &text, const QString &title = QStringLiteral("Title")) const
    {
        TLXEntryPageInput input;
        input.Text = text;
        input.Title = title;
        input.StylesR = Styles;
        // The three channels differ so that a swapped one would show: this colour must come out as
        // #102030 in the hit style, with the yellow below as its background.
        input.MainColor = QColor(0x10, 0x20, 0x30);
        input.KeyHilightColor = QColor(0xFF, 0xFF, 0x00);
        input.GreekFontName = QStringLiteral("Symbol");
        input.HebrewFontName = QStringLiteral("Basic Hebrew");
        return input;
    }

    QString Link(int32_t first, int32_t last) const
    {
        return BuildBibleLink(TVerseRange{first, last}, KJV(), false, false);
    }
    // Numbers run on through the whole Bible from Genesis 1:1 as 1, so within Genesis 1 the verse
    // and its number are the same: Genesis 1:10 is 10.
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }
};

// The styles go directly after the opening head tag, or into a new head if there is none. The
// title block goes directly after the body tag, else after the head. Tags match in either case and
// keep their own spelling, and a new head is put in front of an existing body.
TEST_F(TEntryPageTest, HeadAndTitleBlockGoWhereThePageHasRoomForThem)
{
    const QString block = TitleStart + QStringLiteral("<div id=\"Ilxpaneltitle\"><b>Title</b></div>") + TitleEnd;
    struct TCase
    {
        const char *Name;
        QString Text;
        QString Page;
    };
    const std::vector<TCase> cases = {
        {"no head, no body", QStringLiteral("entry text"),
         QStringLiteral("<head>") + Styles + QStringLiteral("</head>") + block + QStringLiteral("entry text")},
        {"body in capitals", QStringLiteral("<html><HEAD><title>t</title></HEAD><BODY class=\"x\">entry</BODY></html>"),
         QStringLiteral("<html><HEAD>") + Styles + QStringLiteral("<title>t</title></HEAD><BODY class=\"x\">") + block +
             QStringLiteral("entry</BODY></html>")},
        {"head without body", QStringLiteral("<head></head>entry"),
         QStringLiteral("<head>") + Styles + QStringLiteral("</head>") + block + QStringLiteral("entry")},
        {"HTML 4 document type removed",
         QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><body>entry</body>"),
         QStringLiteral("<head>") + Styles + QStringLiteral("</head><body>") + block + QStringLiteral("entry</body>")},
    };
    for (const TCase &c : cases) {
        const TLXEntryPageResult result = BuildResourceTextSource(Input(c.Text));
        ASSERT_TRUE(result.Built) << c.Name;
        EXPECT_EQ(result.Page, c.Page) << c.Name;
        // With neither search keys nor marked verses the key count stays at its starting value and
        // no first hit is named.
        EXPECT_EQ(result.KeyCount, 0) << c.Name;
        EXPECT_TRUE(result.FirstHitID.isEmpty()) << c.Name;
    }
}

// The title must reach the page unescaped: its &amp; is not escaped a second time and its link
// still works. The subtitle sits in the same div but outside the bold part, after a line break.
TEST_F(TEntryPageTest, TitleIsTheCallersHTMLAndTheSubtitleFollowsIt)
{
    // Panels put links under the module's title and escape the module's own texts themselves.
    TLXEntryPageInput input =
        Input(QStringLiteral("x"), QStringLiteral("Fish &amp; Loaves<br><a href=\"v\">Gen 1:1</a>"));
    input.SpecialSubTitle = QStringLiteral("<i>second</i>");
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_TRUE(result.Page.contains(
        QStringLiteral("<div id=\"Ilxpaneltitle\"><b>Fish &amp; Loaves<br><a href=\"v\">Gen 1:1</a></b><br><span "
                       "class=\"lxsmallerfont\"><i>second</i></span></div>")))
        << result.Page.toStdString();
}

// A vrl tag holds hexadecimal verse numbers, with +n adding the n verses that follow. 1F+2 is 31
// plus two more, so 31 to 33; Genesis 1 has 31 verses, so the last two are Genesis 2:1 and 2:2.
// The reference replaces the words between the tags. An empty list is skipped, but a malformed tag
// stops the scan, so even a well-formed tag after it stays as text.
TEST_F(TEntryPageTest, VerseTagsBecomeLinkedReferences)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        // Text that must be on the page, and text that must not.
        QStringList Kept;
        QStringList Gone;
        // Verse numbers expected in VersesLinked, ascending as SetBits returns them.
        std::vector<int32_t> Linked;
    };
    const std::vector<TCase> cases = {
        {"list 1F+2: the words give way to Genesis 1:31 to 2:2",
         QStringLiteral("<vrl:1F+2>In the beginning</vrl>."),
         {QStringLiteral("href=\"lectrix://bible/")},
         {QStringLiteral("In the beginning"), QStringLiteral("vrl")},
         {31, 32, 33}},
        {"an empty list stays and the scan goes on",
         QStringLiteral("<vrl:>kept</vrl> and <vrl:1>gone</vrl>"),
         {QStringLiteral("<vrl:>kept</vrl> and <a ")},
         {QStringLiteral("gone")},
         {1}},
        {"a tag without end tag ends the expansion",
         QStringLiteral("<vrl:1>a</vrl> <vrl:2>b <vrl:3>c"),
         {QStringLiteral("<vrl:2>b <vrl:3>c")},
         {QStringLiteral(">a<")},
         {1}},
        {"a tag whose > comes after the end tag ends the expansion",
         QStringLiteral("<vrl:1 x</vrl> <vrl:2>b</vrl>"),
         {QStringLiteral("<vrl:1 x</vrl> <vrl:2>b</vrl>")},
         {},
         {}},
    };
    for (const TCase &c : cases) {
        const TLXEntryPageResult result = BuildResourceTextSource(Input(c.Text));
        ASSERT_TRUE(result.Built) << c.Name;
        // Only the part after the title block is searched, so nothing in the head or title can
        // satisfy or spoil a check.
        const QString body = result.Page.mid(result.Page.indexOf(TitleEnd) + TitleEnd.size());
        for (const QString &kept : c.Kept)
            EXPECT_TRUE(body.contains(kept)) << c.Name << ": " << body.toStdString();
        for (const QString &gone : c.Gone)
            EXPECT_FALSE(body.contains(gone)) << c.Name << ": " << body.toStdString();
        EXPECT_EQ(SetBits(result.VersesLinked), c.Linked) << c.Name;
        EXPECT_EQ(result.HasVersesLinked, !c.Linked.empty()) << c.Name;
        // The bit array covers the whole Bible even when no verse was linked, so callers can test
        // any verse's bit without checking the size first.
        EXPECT_EQ(result.VersesLinked.size(), KJV().NumberOfVerses()) << c.Name;
    }
}

// The legacy tags become font tags with the font names from the input, and the entity for a
// non-breaking hyphen becomes a plain hyphen. The entry text closes the page, so comparing the end
// is enough.
TEST_F(TEntryPageTest, LegacyFontTagsAndNonBreakingHyphens)
{
    const TLXEntryPageResult result = BuildResourceTextSource(
        Input(QStringLiteral("<lxgreek>logos</lxgreek>, <lxhebrew>dabar</lxhebrew>, well&#8209;known")));
    ASSERT_TRUE(result.Built);
    EXPECT_TRUE(result.Page.endsWith(
        QStringLiteral("<font face=\"Symbol\">logos</font>, <font face=\"Basic Hebrew\">dabar</font>, well-known")))
        << result.Page.toStdString();
}

// Two words match, while "lightly" does not, because only whole words count here. Numbering starts
// at the given 5, so the ids are 0005 and 0006 and the returned count is 7, the next free number.
// This lets a view that joins several entries pass the count on and keep its ids unique.
TEST_F(TEntryPageTest, SearchHitsAreNumberedFromTheViewsKeyCount)
{
    TLXEntryPageInput input = Input(QStringLiteral("<p>Light and light; lightly.</p>"));
    input.SearchKeys = KeysOf({QStringLiteral("light|Light")});
    input.KeyCount = 5;
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(HitIds(result.Page), (QStringList{QStringLiteral("lxskeyh0005"), QStringLiteral("lxskeyh0006")}));
    EXPECT_EQ(result.FirstHitID, QStringLiteral("lxskeyh0005"));
    EXPECT_EQ(result.KeyCount, 7);
    // The expected span holds a space before the word although the source has none there.
    EXPECT_TRUE(result.Page.contains(
        QStringLiteral("<span style=\"color:#102030;background-color:#FFFF00;font-weight:bold;-ms-high-contrast-"
                       "adjust:none\" id=\"lxskeyh0005\"> Light</span>")))
        << result.Page.toStdString();
}

// Ids have four hex digits and FFFF is the placeholder, so 0000 to FFFE gives 65535 numbered hits.
// Of the 70000 hits here, the remaining 4465 are still highlighted but share the id FFFF, and the
// count stops at 65535.
TEST_F(TEntryPageTest, HitsPastFFFEKeepThePlaceholder)
{
    QString text;
    for (int i = 0; i < 70000; ++i)
        text += QStringLiteral("x ");
    TLXEntryPageInput input = Input(text);
    input.SearchKeys = KeysOf({QStringLiteral("x")});
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    const QStringList ids = HitIds(result.Page);
    ASSERT_EQ(ids.size(), 70000);
    EXPECT_EQ(ids.first(), QStringLiteral("lxskeyh0000"));
    EXPECT_EQ(ids[0xFFFE], QStringLiteral("lxskeyhFFFE"));
    EXPECT_EQ(ids.count(QStringLiteral("lxskeyhFFFF")), 70000 - 0xFFFF);
    EXPECT_EQ(ids.indexOf(QStringLiteral("lxskeyhFFFF")), 0xFFFF);
    EXPECT_EQ(result.KeyCount, 0xFFFF);
    EXPECT_EQ(result.FirstHitID, QStringLiteral("lxskeyh0000"));
}

// The marked range is 10 to 12. The link to verse 10, the tag for verse 12 and the link to 9-11,
// which only overlaps the range, are hits; the link to verse 20 is not. Starting at 3, they take
// the ids 3 to 5 and leave the count at 6.
TEST_F(TEntryPageTest, MarkedVersesWithoutSearchAreNumberedAndLinked)
{
    const int32_t v10 = Verse(1, 1, 10);
    // The tag takes hexadecimal, so verse 12 is written as C. All four values go into one arg
    // call, which replaces in a single pass, so a percent sign inside a link cannot be taken for a
    // placeholder.
    const QString text = QStringLiteral("<a href=\"%1\">Gen 1:10</a>, <a href=\"%2\">Gen 1:20</a>, <vrl:%3>x</vrl>, "
                                        "<a href=\"%4\">Gen 1:9-11</a>")
                             .arg(Link(v10, v10), Link(v10 + 10, v10 + 10), QString::number(v10 + 2, 16).toUpper(),
                                  Link(v10 - 1, v10 + 1));
    TLXEntryPageInput input = Input(text);
    input.HiLightVerseLow = v10;
    input.HiLightVerseHi = v10 + 2;
    input.KeyCount = 3;
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(HitIds(result.Page), (QStringList{QStringLiteral("lxskeyh0003"), QStringLiteral("lxskeyh0004"),
                                                QStringLiteral("lxskeyh0005")}))
        << result.Page.toStdString();
    EXPECT_EQ(result.FirstHitID, QStringLiteral("lxskeyh0003"));
    EXPECT_EQ(result.KeyCount, 6);
    // Every linked verse is recorded, in the marked range or not: 9 to 11 from the last link, 12
    // from the tag, and 20.
    EXPECT_EQ(SetBits(result.VersesLinked), (std::vector<int32_t>{v10 - 1, v10, v10 + 1, v10 + 2, v10 + 10}));
    EXPECT_TRUE(result.Page.contains(
        QStringLiteral("<span style=\"background-color:#FFFF00;font-weight:bold;-ms-high-contrast-adjust: none;\" "
                       "id=\"lxskeyh0003\">Gen 1:10</span></a>")))
        << result.Page.toStdString();
    EXPECT_TRUE(result.Page.contains(QStringLiteral(">Gen 1:20</a>")));
    EXPECT_TRUE(result.Page.contains(QStringLiteral("KlxVerseMatchHighlight")));
}

// From FFFD the count goes to FFFE and then FFFF, where it stays instead of overflowing to a fifth
// digit. The third and fourth links therefore both carry FFFF.
TEST_F(TEntryPageTest, MarkedVerseNumberingStopsAtFFFF)
{
    const int32_t v10 = Verse(1, 1, 10);
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("<a href=\"%1\">Gen 1:10</a> ").arg(Link(v10, v10));
    TLXEntryPageInput input = Input(text);
    input.HiLightVerseLow = v10;
    input.HiLightVerseHi = v10;
    input.KeyCount = 0xFFFD;
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(HitIds(result.Page), (QStringList{QStringLiteral("lxskeyhFFFD"), QStringLiteral("lxskeyhFFFE"),
                                                QStringLiteral("lxskeyhFFFF"), QStringLiteral("lxskeyhFFFF")}));
    EXPECT_EQ(result.KeyCount, 0xFFFF);
}

// The same input is tried with a cancelling callback, then with the application closing, then with
// neither. The last build must succeed, which proves that the two conditions, not the input,
// prevented the earlier ones.
TEST_F(TEntryPageTest, NothingWhenCancelledOrClosing)
{
    TLXEntryPageInput input = Input(QStringLiteral("<vrl:1>a</vrl> light"));
    input.SearchKeys = KeysOf({QStringLiteral("light")});
    input.Cancelled = [] { return true; };
    EXPECT_FALSE(BuildResourceTextSource(input).Built);
    // An empty callback is valid and means that nobody can cancel.
    input.Cancelled = nullptr;
    AppClosing = true;
    EXPECT_FALSE(BuildResourceTextSource(input).Built);
    AppClosing = false;
    EXPECT_TRUE(BuildResourceTextSource(input).Built);
}

// Calls the marking step directly, with the range 10 to 11. Links before the title's end marker
// are neither marked nor recorded; a text without the marker is scanned from its start. Links
// outside the range are recorded only, and an area tag has no text to wrap, so its verses are
// recorded without a mark.
TEST_F(TEntryPageTest, VerseLinksInRangeAreMarkedAfterTheTitleOnly)
{
    const int32_t v10 = Verse(1, 1, 10);
    const std::shared_ptr<IVerseRefStringParser> parser = NewVerseRefStringParser(KJV(), false);
    struct TCase
    {
        const char *Name;
        QString Text;
        QString Marked;
        std::vector<int32_t> Linked;
    };
    // This step gives every mark the placeholder id FFFF. The real numbers appear only in pages
    // from BuildResourceTextSource.
    const QString span = QStringLiteral("<span style=\"background-color:#FFFF00;font-weight:bold;-ms-high-contrast-"
                                        "adjust: none;\" id=\"lxskeyhFFFF\">");
    const std::vector<TCase> cases = {
        {"link in range",
         QStringLiteral("<a href=\"%1\">ten</a>").arg(Link(v10, v10)),
         QStringLiteral("<a href=\"%1\">%2ten</span></a>").arg(Link(v10, v10), span),
         {v10}},
        {"link before the title's end is skipped",
         QStringLiteral("<a href=\"%1\">t</a><!--LX_PANEL_TITLE_END--><a href=\"%2\">b</a>")
             .arg(Link(v10, v10), Link(v10 + 1, v10 + 1)),
         QStringLiteral("<a href=\"%1\">t</a><!--LX_PANEL_TITLE_END--><a href=\"%2\">%3b</span></a>")
             .arg(Link(v10, v10), Link(v10 + 1, v10 + 1), span),
         {v10 + 1}},
        {"link out of range is recorded, not marked",
         QStringLiteral("<A HREF='%1'>nine</A>").arg(Link(v10 - 1, v10 - 1)),
         QStringLiteral("<A HREF='%1'>nine</A>").arg(Link(v10 - 1, v10 - 1)),
         {v10 - 1}},
        {"area without link text, verse list",
         QStringLiteral("<area shape=rect href=\"lectrix://verselist/Gen1.10-11\">"),
         QStringLiteral("<area shape=rect href=\"lectrix://verselist/Gen1.10-11\">"),
         {v10, v10 + 1}},
        {"characters outside ASCII before the link keep the positions",
         QStringLiteral("Ωמ\U0001F600é <a href=\"%1\">ten</a> Ω").arg(Link(v10, v10)),
         QStringLiteral("Ωמ\U0001F600é <a href=\"%1\">%2ten</span></a> Ω").arg(Link(v10, v10), span),
         {v10}},
        {"link that is no reference",
         QStringLiteral("<a href=\"lectrix://bible/nothing\">n</a>"),
         QStringLiteral("<a href=\"lectrix://bible/nothing\">n</a>"),
         {}},
    };
    for (const TCase &c : cases) {
        // The text is changed in place, so each case works on a copy. The bits and the flag also
        // start fresh, or results would carry over from the previous case.
        QString text = c.Text;
        QBitArray bits(KJV().NumberOfVerses());
        bool linked = false;
        MarkVerseLinksInRange(text, v10, v10 + 1, *parser, bits, linked, QColor(0xFF, 0xFF, 0x00));
        EXPECT_EQ(text, c.Marked) << c.Name;
        EXPECT_EQ(SetBits(bits), c.Linked) << c.Name;
        EXPECT_EQ(linked, !c.Linked.empty()) << c.Name;
    }
}

// The default library's entries as whole pages.
class TDefaultEntryPageTest : public TEntryPageTest
{
protected:
    // The book entry with this exact title, -1 when absent.
    static int32_t EntryIndex(const TLXDictionaryModule &book, const QString &title)
    {
        // Compares whole titles including case, so "LIGHT" does not find a longer title that
        // contains it. Callers must check for -1 before asking for the entry's text.
        return static_cast<int32_t>(book.EntryTitles().indexOf(title));
    }

    // Checks what every page with hits must hold: ids numbered from 0 without gaps, no placeholder left, and the
    // first hit id is the first on the page.
    static void ExpectNumberedHits(const TLXEntryPageResult &result)
    {
        const QStringList ids = HitIds(result.Page);
        ASSERT_FALSE(ids.isEmpty());
        for (qsizetype i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i], KeyHighlightID(i));
        EXPECT_EQ(result.KeyCount, ids.size());
        EXPECT_EQ(result.FirstHitID, ids.first());
    }
};

TEST_F(TDefaultEntryPageTest, MHCCOnGenesisOneWithASearchAndMarkedVerses)
{
    TLXCommentaryModule *mhcc = DefaultCommentary(QStringLiteral("MHCC.lx8cmty"));
    REQUIRE_DEFAULT_MODULE(mhcc, "MHCC");
    CommentaryModules.push_back(mhcc);
    ASSERT_TRUE(mhcc->DoesEntryExist(0));
    TLXEntryPageInput input = Input(mhcc->GetEntryText(0), QStringLiteral("MHCC: Genesis 1:1"));
    input.Module = mhcc;
    input.SearchKeys = KeysOf({QStringLiteral("light|Light")});
    // Search keys and a marked range are set together here, so the golden page fixes how the two
    // combine.
    input.HiLightVerseLow = 1;
    input.HiLightVerseHi = 5;
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    ExpectNumberedHits(result);
    EXPECT_FALSE(result.Page.contains(QStringLiteral("<vrl")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/entry-mhcc-genesis-1-1.html"), result.Page));

    // An entry of Genesis 1 that points to 1 John 5:20, opened with that verse marked.
    const int32_t john520 = 0x77B5;
    int32_t entry = 0;
    // Entries are numbered from 0 by verse, so Genesis 1 takes 0 to 30. Reaching 31 means that no
    // entry has the tag, which the check after the loop turns into a failure.
    while (entry < 31 &&
           !(mhcc->DoesEntryExist(entry) && mhcc->GetEntryText(entry).contains(QStringLiteral("<vrl:77B5>"))))
        ++entry;
    ASSERT_LT(entry, 31);
    // A new input without search keys, so each hit on this page comes from the marked verse and
    // numbering begins at 0000.
    TLXEntryPageInput marked = Input(mhcc->GetEntryText(entry), QStringLiteral("MHCC"));
    marked.HiLightVerseLow = john520;
    marked.HiLightVerseHi = john520;
    const TLXEntryPageResult withMarks = BuildResourceTextSource(marked);
    ASSERT_TRUE(withMarks.Built);
    EXPECT_TRUE(withMarks.HasVersesLinked);
    EXPECT_TRUE(withMarks.VersesLinked.testBit(john520 - 1));
    ExpectNumberedHits(withMarks);
    EXPECT_TRUE(withMarks.Page.contains(QStringLiteral("<span class=\"KlxVerseMatchHighlight\" id=\"lxskeyh0000\">")))
        << withMarks.Page.toStdString();
}

TEST_F(TDefaultEntryPageTest, NavesTopicWithLinksIntoAMarkedRange)
{
    TLXDictionaryModule *nave = DefaultBook(QStringLiteral("Nave.lx8book"));
    REQUIRE_DEFAULT_MODULE(nave, "Nave's");
    BookModules.push_back(nave);
    const int32_t light = EntryIndex(*nave, QStringLiteral("LIGHT"));
    ASSERT_GE(light, 0);
    // Genesis 1:3-5, where light is made; the topic points there.
    TLXEntryPageInput input = Input(nave->GetEntryText(light), QStringLiteral("LIGHT"));
    input.Module = nave;
    // No search keys are set, so the numbered hits can come only from links that touch these three
    // verses.
    input.HiLightVerseLow = Verse(1, 1, 3);
    input.HiLightVerseHi = Verse(1, 1, 5);
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    ExpectNumberedHits(result);
    EXPECT_TRUE(result.Page.contains(QStringLiteral("KlxVerseMatchHighlight")));
    EXPECT_FALSE(result.Page.contains(QStringLiteral("<vrl")));
    EXPECT_TRUE(result.VersesLinked.testBit(Verse(1, 1, 3) - 1));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/entry-nave-light.html"), result.Page));
}

TEST_F(TDefaultEntryPageTest, StrongsGreekEntryPage)
{
    TLXDictionaryModule *greek = DefaultBook(QStringLiteral("StrGrk.lx8book"));
    REQUIRE_DEFAULT_MODULE(greek, "Strong's Greek");
    BookModules.push_back(greek);
    ASSERT_GT(greek->EntryCount(), 5000);
    const int32_t logos = EntryIndex(*greek, QStringLiteral("G3056"));
    // On failure the first five titles are printed, which shows at once whether the book names its
    // entries in another form.
    ASSERT_GE(logos, 0) << greek->EntryTitles().mid(0, 5).join(u',').toStdString();
    TLXEntryPageInput input = Input(greek->GetEntryText(logos), QStringLiteral("G3056"));
    input.Module = greek;
    // No verses are marked here, so this golden page covers search hits alone.
    input.SearchKeys = KeysOf({QStringLiteral("word|Word")});
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    ASSERT_TRUE(result.Built);
    ExpectNumberedHits(result);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/entry-strgrk-g3056.html"), result.Page));
}

} // namespace
