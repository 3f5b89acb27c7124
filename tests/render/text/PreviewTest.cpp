// Strong's definitions, verse and entry previews, and the hints of every link action.
#include "render/text/LXLinkPreviews.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/bible/LXStrongs.h"
#include "render/text/LXLink.h"
#include "render/text/LXStrongsHTML.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"
#include "tests/support/doubles/FakeMain.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Pins down the HTML shown as a hint for Strong's numbers, verses, commentary entries and links.
// On top of the base environment the fixture loads the Strong's data and replaces two global
// hooks, the font check and the high-contrast check, so that results do not depend on the machine.
// Tests steer the output through Ezra, the lexicon pointers and the settings, then compare with
// literal text or golden files. What SetUp replaces, TearDown puts back before the base clears the
// modules.
class TPreviewTest : public TRenderTest
{
protected:
    void SetUp() override
    {
        TRenderTest::SetUp();
        ASSERT_NE(DefaultStrongsData(), nullptr);
        GlobalStrongsData = DefaultStrongsData();
        // Both hooks are saved before they are replaced below, or TearDown would restore the
        // test's own lambdas.
        FOldFontTest = StrongsFontInstalled;
        FOldContrast = PreviewHighContrast;
        PreviewHighContrast = [] { return false; };
        // The lambda reads Ezra at each call, so a test can switch the font off halfway through.
        // It holds a pointer to this fixture, which is why it must not stay installed after the
        // test.
        StrongsFontInstalled = [this](const QString &family) { return family == u"Ezra SIL" && Ezra; };
    }
    void TearDown() override
    {
        // ClearModuleGlobals does not touch this pointer, so it is dropped here; the data itself
        // stays alive inside DefaultStrongsData.
        GlobalStrongsData = nullptr;
        StrongsFontInstalled = FOldFontTest;
        PreviewHighContrast = FOldContrast;
        TRenderTest::TearDown();
    }

    // Running number of a verse in the whole Bible, the form that verse ranges take. Books count
    // from 1, so 19 is Psalms and 43 is John.
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }

    bool Ezra = true;

private:
    std::function<bool(const QString &)> FOldFontTest;
    std::function<bool()> FOldContrast;
};

TEST_F(TPreviewTest, StrongsKeys)
{
    const struct
    {
        const char *Key;
        bool Defined;
    } keys[] = {{"G3056", true}, {"g3056", true}, {"H430", true},   {"H12345", true}, {"X12", false}, {"G", false},
                {"G0", false},   {"H0", false},   {"G9999", false}, {"G12a", false},  {"", false},    {"G-1", false}};
    for (const auto &k : keys) {
        const QString html = StrongsDefinitionHTML(QLatin1String(k.Key));
        // Checks both directions: an undefined key must give the message and a defined one must
        // not.
        EXPECT_EQ(html.startsWith(QStringLiteral("Undefined ")), !k.Defined) << k.Key << html.toStdString();
    }
    EXPECT_EQ(StrongsDefinitionHTML(QStringLiteral("g3056")), StrongsDefinitionHTML(QStringLiteral("G3056")));
    // Only four digits count, so the 5 at the end of H12345 is dropped and the key reads as H1234.
    EXPECT_EQ(StrongsDefinitionHTML(QStringLiteral("H12345")), StrongsDefinitionHTML(QStringLiteral("H1234")));
    EXPECT_EQ(StrongsDefinitionHTML(QStringLiteral("X12")), QStringLiteral("Undefined X12"));
    // The rejected key is repeated in the message, so it has to be escaped or it would become
    // markup in the hint.
    EXPECT_EQ(StrongsDefinitionHTML(QStringLiteral("<b>")), QStringLiteral("Undefined &lt;b&gt;"));
}

TEST_F(TPreviewTest, StrongsWithoutLexicons)
{
    // The base SetUp leaves both lexicon pointers null, so these definitions come from the
    // Strong's data alone.
    EXPECT_TRUE(
        MatchesGolden(QStringLiteral("strongs/G3056-data.html"), StrongsDefinitionHTML(QStringLiteral("G3056"))));
    EXPECT_TRUE(
        MatchesGolden(QStringLiteral("strongs/H430-data-ezra.html"), StrongsDefinitionHTML(QStringLiteral("H430"))));
    Ezra = false;
    EXPECT_TRUE(MatchesGolden(QStringLiteral("strongs/H430-data.html"), StrongsDefinitionHTML(QStringLiteral("H430"))));
    EXPECT_TRUE(StrongsDefinitionHTML(QStringLiteral("H430")).contains(QStringLiteral("Hebrew lexicon not loaded.")));
}

TEST_F(TPreviewTest, StrongsFromTheDefaultLexicons)
{
    // The lexicons belong to the cache behind DefaultBook; the globals only borrow them and are
    // set back to null by the base TearDown.
    GreekLexicon = DefaultBook(QStringLiteral("StrGrk.lx8book"));
    HebrewLexicon = DefaultBook(QStringLiteral("StrHeb.lx8book"));
    REQUIRE_DEFAULT_MODULE(GreekLexicon, "StrGrk");
    REQUIRE_DEFAULT_MODULE(HebrewLexicon, "StrHeb");
    EXPECT_TRUE(MatchesGolden(QStringLiteral("strongs/G3056.html"), StrongsDefinitionHTML(QStringLiteral("G3056"))));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("strongs/H430-ezra.html"), StrongsDefinitionHTML(QStringLiteral("H430"))));
    Ezra = false;
    EXPECT_TRUE(MatchesGolden(QStringLiteral("strongs/H430.html"), StrongsDefinitionHTML(QStringLiteral("H430"))));
    // The first number past the last entry must be undefined, so the upper limit follows the
    // loaded lexicon.
    EXPECT_TRUE(
        StrongsDefinitionHTML(QStringLiteral("G%1").arg(GreekLexicon->EntryCount() + 1)).startsWith(u"Undefined"));
}

// A definition that begins with its Hebrew headword is laid out left to right, as the hint's label lays it out, and
// every Hebrew word in it still reads right to left.
TEST_F(TPreviewTest, HebrewDefinitionsAreLaidOutLeftToRight)
{
    HebrewLexicon = DefaultBook(QStringLiteral("StrHeb.lx8book"));
    REQUIRE_DEFAULT_MODULE(HebrewLexicon, "StrHeb");
    const QString word = GlobalStrongsData->HebrewWordU(430);
    // The direction check below compares the positions 1 and size - 1 within the word. With two
    // letters both would be 1 and the check could not hold; with three they are 1 and 2.
    ASSERT_GE(word.size(), 3);
    for (const bool lexicon : {true, false})
        for (const bool ezra : {true, false}) {
            // Kept so that the lexicon can be put back after a pass without it; the later passes
            // and the cleared pointer share the same global.
            TLXDictionaryModule *const loaded = HebrewLexicon;
            if (!lexicon)
                HebrewLexicon = nullptr;
            Ezra = ezra;
            QTextDocument document;
            document.setHtml(StrongsDefinitionHTML(QStringLiteral("H430")));
            document.setTextWidth(500);
            // Asking for the size forces the layout to be worked out; the text lines read below
            // exist only after that.
            document.documentLayout()->documentSize();
            HebrewLexicon = loaded;
            int blocks = 0;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++blocks)
                EXPECT_EQ(block.textDirection(), Qt::LeftToRight)
                    << lexicon << ezra << ": " << block.text().toStdString();
            EXPECT_GE(blocks, 2);
            int words = 0;
            // Each search starts at the end of the last match, so every occurrence of the headword
            // is visited once.
            for (QTextCursor found = document.find(word); !found.isNull();
                 found = document.find(word, found.selectionEnd()), ++words) {
                const QTextBlock block = found.block();
                // The cursor counts from the start of the document but a block's layout from the
                // start of the block, so the block's position is subtracted.
                const int at = found.selectionStart() - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(at);
                ASSERT_TRUE(line.isValid());
                // In right-to-left text a later letter stands further left, so the position after
                // the first letter must have the larger x.
                EXPECT_GT(line.cursorToX(at + 1), line.cursorToX(at + int(word.size()) - 1))
                    << lexicon << ezra << ": " << block.text().toStdString();
            }
            // Guards against a pass in which the headword was not found and the loop checked
            // nothing.
            EXPECT_GE(words, 2) << lexicon << ezra;
        }
}

TEST_F(TPreviewTest, StrongsSpansShowTheHeadword)
{
    TLibraryFixture lexicon;
    lexicon.ShortTitle = QStringLiteral("StrHeb");
    // Sorting is off so that the entries stay in number order, with 00430 as the last of 430.
    lexicon.SortEntries = false;
    // The keys are padded with zeros to five digits: 7 becomes 00007.
    for (int i = 1; i <= 430; ++i)
        lexicon.Entries.push_back(FixtureEntry(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')), {QStringLiteral("x")}));
    lexicon.Entries.back() = FixtureEntry(
        QStringLiteral("00430"), {QStringLiteral("<p><span class=\"lxunicodehebrew\">a</span> and <span "
                                                 "class=\"lxunicodehebrew\">b</span>, <span class=\"lxunicodegreek\">c"
                                                 "</span><script>x</script></p>")});
    HebrewLexicon = AddBook(lexicon);
    const QString word = GlobalStrongsData->HebrewWordU(430);
    const QString withEzra = StrongsDefinitionHTML(QStringLiteral("H430"));
    // Both Hebrew spans, a and b, have their content replaced by the headword from the Strong's
    // data, set in the Hebrew font.
    EXPECT_EQ(withEzra.count(QStringLiteral("<font face=\"Ezra SIL\">%1</font></span>").arg(word)), 2)
        << withEzra.toStdString();
    // The Greek span is reduced to its text, and the script element disappears together with its
    // content.
    EXPECT_TRUE(withEzra.endsWith(QStringLiteral(", c</div>"))) << withEzra.toStdString();
    Ezra = false;
    const QString without = StrongsDefinitionHTML(QStringLiteral("H430"));
    // Without the font the spans keep the text of the entry, so a and b are back.
    EXPECT_TRUE(without.endsWith(QStringLiteral("<hr><br>a and b, c</div>"))) << without.toStdString();
}

TEST_F(TPreviewTest, VersePreviews)
{
    const QString gen11 = VerseRangesPreviewHTML({{1, 1}}, KJV(), QString());
    EXPECT_TRUE(gen11.startsWith(QStringLiteral("<b>Genesis 1:1</b> (KJV)<hr><br><b> <span style=\"color:")))
        << gen11.toStdString();
    for (int v = 1; v <= 5; ++v)
        EXPECT_TRUE(gen11.contains(QStringLiteral("%1 ").arg(v))) << v;
    // Verse 1 is shown with verses 1 to 5, so the opening of verse 6 must be absent.
    EXPECT_FALSE(gen11.contains(KJV().GetVerseText(6).left(40)));
    // Near the end of the chapter the context reaches backwards instead: verse 30 is shown with 27
    // to 31, again five verses.
    const QString gen130 = VerseRangesPreviewHTML({{30, 30}}, KJV(), QString());
    EXPECT_TRUE(gen130.contains(QStringLiteral("  27 ")));
    EXPECT_TRUE(gen130.contains(QStringLiteral("  31 ")));
    EXPECT_FALSE(gen130.contains(QStringLiteral("  26 ")));

    const QString twenty = VerseRangesPreviewHTML({{1, 20}}, KJV(), QString());
    // Sixteen verses are read; their text passes 1,500 characters, so the preview is cut there.
    EXPECT_TRUE(twenty.contains(QStringLiteral("<b>10</b>")));
    // The marker is added after the cut, so the limit is 1,500 characters plus the 16 of the
    // marker.
    EXPECT_LE(twenty.size(), 1500 + QStringLiteral("<br><b>[...]</b>").size());
    EXPECT_FALSE(twenty.contains(QStringLiteral("<b>17</b>")));
    EXPECT_TRUE(twenty.endsWith(QStringLiteral("<br><b>[...]</b>")));

    // With several ranges the Bible's title stands once at the top and each range gets its own
    // short reference.
    const QString two = VerseRangesPreviewHTML({{1, 3}, {Verse(43, 3, 16), Verse(43, 3, 16)}}, KJV(), QString());
    EXPECT_TRUE(two.startsWith(QStringLiteral("KJV<br><br><b>Gen 1:1-3</b> In the beginning"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("<br><br><b>John 3:16</b> For God so loved")));
    // A given title takes the place of the Bible's and is escaped. The ten-verse range is cut
    // after its first verse, which the marker shows.
    const QString ten = VerseRangesPreviewHTML({{1, 10}, {40, 40}}, KJV(), QStringLiteral("TSK: <x>"));
    EXPECT_TRUE(
        ten.startsWith(QStringLiteral("TSK: &lt;x&gt;<br><br><b>Gen 1:1-10</b> In the beginning God created the "
                                      "heaven and the earth. <b>[...]</b>")))
        << ten.toStdString();

    const QString long16 = VerseRangesPreviewHTML({{Verse(19, 119, 1), Verse(19, 119, 40)}}, KJV(), QString());
    EXPECT_LE(long16.size(), 1500 + 20);
    EXPECT_TRUE(long16.endsWith(QStringLiteral("<br><b>[...]</b>")));
    EXPECT_EQ(VerseRangesPreviewHTML({}, KJV(), QString()), QStringLiteral("Error: No verses defined."));
    // Ends outside the Bible are clamped; a reversed range is read forwards.
    EXPECT_TRUE(
        VerseRangesPreviewHTML({{31110, 31090}}, KJV(), QString()).contains(QStringLiteral("<b>Revelation 22:")));
}

// The linked verse's number among its context stands in the hint's text colour on a band of it, inverted, as the hint
// window lays it out.
TEST_F(TPreviewTest, LinkedVerseNumberIsInvertedInTheContext)
{
    // Forces the context form, in which the linked verse stands among its neighbours and needs to
    // be told apart.
    AlwaysUseContextPreview = true;
    QTextDocument document;
    document.setHtml(VerseRangesPreviewHTML({{Verse(2, 6, 23), Verse(2, 6, 23)}}, KJV(), QString()));
    const QTextCursor found = document.find(QStringLiteral("23 And Aaron"));
    ASSERT_FALSE(found.isNull());
    QTextCursor inside(&document);
    // A cursor reports the format of the character before it, so it is moved one place past the
    // start to read the format of the digit 2.
    inside.setPosition(found.selectionStart() + 1);
    const QTextCharFormat format = inside.charFormat();
    // The two tooltip colours are swapped: the background colour is used for the digits and the
    // text colour for the band behind them.
    EXPECT_EQ(format.foreground().color(), ColorFromTColor(MiscColors.ToolTipBGColor));
    EXPECT_EQ(format.background().style(), Qt::SolidPattern);
    EXPECT_EQ(format.background().color(), ColorFromTColor(MiscColors.ToolTipTextColor));
}

TEST_F(TPreviewTest, SmallerTextFollowsTheTooltipFont)
{
    AlwaysUseContextPreview = false;
    const int32_t ps3 = Verse(19, 3, 1);
    // The smaller text is one size below the tooltip font, so 10 gives 9. It does not go below 6:
    // a font of 5 gives 6, not 4.
    ToolTipFontSize = 10;
    EXPECT_TRUE(VerseRangesPreviewHTML({{ps3, ps3}}, KJV(), QString()).contains(QStringLiteral("<font size=\"9\">")));
    ToolTipFontSize = 5;
    EXPECT_TRUE(VerseRangesPreviewHTML({{ps3, ps3}}, KJV(), QString()).contains(QStringLiteral("<font size=\"6\">")));
}

TEST_F(TPreviewTest, VerseNumberPreviews)
{
    EXPECT_EQ(VerseNumberPreviewHTML(QStringLiteral("1"), KJV()), ContextPreviewHTML({{1, 1}}, KJV(), QString()));
    EXPECT_EQ(VerseNumberPreviewHTML(QStringLiteral("1-3"), KJV()), ContextPreviewHTML({{1, 3}}, KJV(), QString()));
    // 31103 is one past the last verse of the Bible. A range that ends there gives an empty result
    // here, while VerseRangesPreviewHTML clamps such an end.
    for (const char *bad : {"abc", "", "0", "31103", "1-x", "-1", "5-31103"})
        EXPECT_EQ(VerseNumberPreviewHTML(QLatin1String(bad), KJV()), QString()) << bad;
    // The hook may be replaced freely in a test because TearDown restores the saved one.
    PreviewHighContrast = [] { return true; };
    const QString contrast = VerseNumberPreviewHTML(QStringLiteral("1"), KJV());
    EXPECT_TRUE(contrast.contains(QStringLiteral("<br>  2 And the earth"))) << contrast.toStdString();
}

TEST_F(TPreviewTest, TrimmingPreviewText)
{
    QStringList lines;
    // An empty line follows each numbered one, to show that blank lines are removed and do not
    // count towards the ten lines kept.
    for (int i = 1; i <= 15; ++i)
        lines << QStringLiteral("line %1").arg(i) << QString();
    QString text = lines.join(u'\n');
    TrimPreviewText(text);
    EXPECT_EQ(text, QStringLiteral("line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10 "
                                   "<b>[...]</b>"));
    QString shortText = QStringLiteral("  short  ");
    TrimPreviewText(shortText);
    EXPECT_EQ(shortText, QStringLiteral("short"));
    // The emoji takes two UTF-16 units, the 700th and 701st of the text. A cut after 700 units
    // would split it, so the expected result leaves it out whole and ends after 699 letters.
    QString longText = QString(699, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
    TrimPreviewText(longText);
    EXPECT_EQ(longText, QString(699, u'a') + QStringLiteral(" <b>[...]</b>"));
    EXPECT_EQ(PreviewTextHTML(QStringLiteral("a <b> & c")), QStringLiteral("a &lt;b&gt; &amp; c"));
}

TEST_F(TPreviewTest, CommentaryPreviews)
{
    TLibraryFixture fixture;
    fixture.ShortTitle = QStringLiteral("FIXC");
    fixture.Title = QStringLiteral("Fixture <Commentary>");
    fixture.Entries = {
        FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("<p>On <vrl:1>Gen 1:1</vrl> & more.</p>")})};
    AddCommentary(fixture);
    // The title and the entry's ampersand are escaped, while the verse tag goes and its words
    // stay.
    EXPECT_EQ(
        CommentaryPreviewHTML(1, QStringLiteral("FIXC")),
        QStringLiteral("<b>Fixture &lt;Commentary&gt;:<br>Genesis 1:1</b> (preview)<hr><br>On Gen 1:1 &amp; more."));
    // A verse without an entry still names the module and the verse, but lacks the "(preview)"
    // note.
    EXPECT_EQ(CommentaryPreviewHTML(2, QStringLiteral("FIXC")),
              QStringLiteral("<b>Fixture &lt;Commentary&gt;:<br>Genesis 1:2</b><hr><br>No comment on this verse."));
    EXPECT_EQ(CommentaryPreviewHTML(1, QStringLiteral("NONE")), QStringLiteral("Error"));
    TLibraryFixture user = fixture;
    user.ShortTitle = QStringLiteral("MINE");
    // The seed marks the copy as a user module, which together with the writable flag below brings
    // out the editing hints.
    user.Seed = LXModuleHashStartUserModule;
    AddCommentary(user, true);
    EXPECT_TRUE(
        CommentaryPreviewHTML(1, QStringLiteral("MINE")).startsWith(QStringLiteral("Shift+Click to edit.<br>")));
    EXPECT_TRUE(
        CommentaryPreviewHTML(2, QStringLiteral("MINE")).endsWith(QStringLiteral("Click to create a comment.")));
}

TEST_F(TPreviewTest, MHCCPreviews)
{
    TLXCommentaryModule *mhcc = DefaultCommentary(QStringLiteral("MHCC.lx8cmty"));
    REQUIRE_DEFAULT_MODULE(mhcc, "MHCC");
    // The preview looks the module up by its short title among the open ones, so it has to be
    // registered first.
    CommentaryModules.push_back(mhcc);
    const QString gen11 = CommentaryPreviewHTML(1, QStringLiteral("MHCC"));
    EXPECT_TRUE(gen11.contains(QStringLiteral("(preview)<hr><br>"))) << gen11.toStdString();
    EXPECT_TRUE(gen11.endsWith(QStringLiteral(" <b>[...]</b>")));
    EXPECT_TRUE(CommentaryPreviewHTML(2, QStringLiteral("MHCC")).endsWith(QStringLiteral("No comment on this verse.")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("previews/mhcc-gen-1-1.html"), gen11));
}

TEST_F(TPreviewTest, HintsForEveryAction)
{
    TFakeMain main;
    main.HoverClickBibleSearchPreview = QStringLiteral("<i>12 verses</i>");
    TLibraryFixture commentary;
    commentary.ShortTitle = QStringLiteral("MYCMT");
    commentary.Title = QStringLiteral("My Notes");
    commentary.Seed = LXModuleHashStartUserModule;
    commentary.Entries = {
        FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("<p>My note on the first verse.</p>")})};
    AddCommentary(commentary, true);
    TLibraryFixture book;
    book.ShortTitle = QStringLiteral("FIXB");
    book.Title = QStringLiteral("A <Book> & co");
    book.Entries = {FixtureEntry(QStringLiteral("Faith"), {QStringLiteral("<p>Faith is <b>trust</b>.</p>")})};
    AddBook(book);
    TLibraryFixture userBook = book;
    userBook.ShortTitle = QStringLiteral("MYBOOK");
    userBook.Seed = LXModuleHashStartUserModule;
    AddBook(userBook, true);
    GreekLexicon = nullptr;

    // The edit links come in pairs, one to an entry that exists and one to an entry that does not
    // (Gen1.1 and Gen1.2, Faith and Hope). Two links carry angle brackets to show how the hint
    // treats them.
    const char *links[] = {
        "lectrix://edit+MYCMT/Gen1.1",
        "lectrix://edit+MYCMT/Gen1.2",
        "lectrix://edit+MYBOOK/Faith",
        "lectrix://edit+MYBOOK/Hope",
        "lectrix://tvg/<faith>",
        "lectrix://tskrefs/1/in the beginning/John1.1-3",
        "lectrix://bible/John3.16",
        "lectrix://verselist/Gen1.1-2;John3.16",
        "lectrix://activeverselist+KJV/Gen1.1-20",
        "lectrix://cmty+MYCMT/Gen1.1",
        "lectrix://book+FIXB/Faith",
        "lectrix://strongs/G3056",
        "lectrix://image/maps/Holy%20Land.png",
        "lectrix://search+KJV/love",
        "lectrix://search+KJV[r=Matt-Jn]/love",
        "lectrix://tree+KJV[r=John3]/born",
        "lectrix://esi[r=ge-re]/G5485",
        "lectrix://nothing/<x>",
    };
    // The hints are joined into one golden text in the order of the array, so adding or moving a
    // link changes that file.
    QString all;
    for (const char *text : links) {
        TLXLink link;
        const QString hint = LinkHintHTML(QLatin1String(text), link, nullptr);
        // Both values are filled in with a single call, so a percent sign inside the link, as in
        // Holy%20Land, is not taken for a place marker.
        all += QStringLiteral("== %1\n%2\n").arg(QLatin1String(text), hint);
        EXPECT_FALSE(hint.isEmpty()) << text;
    }
    EXPECT_TRUE(MatchesGolden(QStringLiteral("previews/hints.txt"), all));
}

} // namespace
