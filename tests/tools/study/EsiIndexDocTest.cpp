// The HTML document of an English-Strong's index on the tagged fixture Bible: headings, glosses, renderings, sample
// verse links, options, and the definition lines of lexicon entries.
#include "tools/study/LXEsiIndexDoc.h"

#include "library/LXModules.h"
#include "tests/tools/study/StudyTestSupport.h"

#include <gtest/gtest.h>

namespace {

class EsiIndexDocFixture : public TStudyFixtureBibleTest
{
protected:
    void SetUp() override
    {
        // ReferenceBible is a global, so the old one is kept for TearDown. The swap comes before
        // the index is collated, so that collating and building see the same Bible.
        FReference = ReferenceBible;
        ReferenceBible = Bible;
        Index = Collated(QStringLiteral("love"));
    }
    // Without this, later tests in the same program would go on using the fixture Bible as their
    // reference.
    void TearDown() override { ReferenceBible = FReference; }

    // A key strings together one part per number: 1 for Greek or 0 for Hebrew, a dollar sign, then
    // the number as four hex digits. "1$001A" is G26, since hex 1A is 26, and "0$01AE" is H430. An
    // unknown key gives -1.
    int HeadingOf(const QString &key) const
    {
        for (int i = 0; i < Index->Count(); ++i)
            if (Index->RawHeadCaption(i) == key)
                return i;
        return -1;
    }
    // The lines of heading i in the document.
    static QString HeadingHTML(const QString &doc, int i)
    {
        // The closing quote belongs to the search text: without it, heading 1 would also match
        // heading 10.
        const qsizetype start = doc.indexOf(QStringLiteral("id=\"LXesiHead%1\"").arg(i));
        if (start < 0)
            return QString();
        // The id stands behind the class in the heading's tag, so a search from there skips this
        // heading and finds the next. For the last heading there is none, and the length -1 takes
        // the rest of the document.
        const qsizetype end = doc.indexOf(QStringLiteral("<div class=\"LXesiHead\""), start);
        return doc.mid(start, end < 0 ? -1 : end - start);
    }
    // With a null counter there is nothing to compare the build number with, so the build is not
    // abandoned.
    QString Build(TLXEsiIndexDoc &doc) { return doc.BuildSourceDoc(1, nullptr); }

    std::unique_ptr<TLXEsiIndex> Index;

private:
    TLXBibleModule *FReference = nullptr;
};

} // namespace

TEST_F(EsiIndexDocFixture, HeadingsCarryTheirNumbersCountsAndMenuLinks)
{
    TLXEsiIndexDoc builder(Index.get());
    const QString doc = Build(builder);
    ASSERT_TRUE(doc.startsWith(TLXEsiIndexDoc::DocumentHead()));
    EXPECT_EQ(doc.count(QStringLiteral("<div class=\"LXesiHead\"")), Index->Count());
    const int agape = HeadingOf(QStringLiteral("1$001A"));
    const QString head = HeadingHTML(doc, agape);
    // Renderings are counted from 0 within their heading: the item ending in x0 is the first,
    // "love" with 2 of the heading's 5 places, and the menu link ending in x3 belongs to the
    // fourth. The heading's own menu link has no x part.
    for (const QString &piece :
         {QStringLiteral("<input id=\"EsiCollapsable%1\" class=\"EsiToggle\" type=\"checkbox\" checked>").arg(agape),
          QStringLiteral("<label for=\"EsiCollapsable%1\" class=\"EsiLblToggle\">").arg(agape),
          QStringLiteral("<b><a href=\"lectrix://strongs/G26\">G26</a></b>"),
          QStringLiteral("(5) <a href=\"esi:menu%1\" class=\"LXesibutton\">\u2630</a>").arg(agape),
          QStringLiteral("<div class=\"EsiCollapsibleContent\">"),
          QStringLiteral("<div class=\"LXesidefinition\">\r\nStrong's Lexicon module not installed.\r\n</div>"),
          QStringLiteral("<li class=\"LXesidetailsitem\" id=\"LXesidetailsitem%1x0\">\r\nlove (2)").arg(agape),
          QStringLiteral("<a href=\"esi:menu%1x3\" class=\"LXesibutton\">\u2630</a>").arg(agape)})
        EXPECT_TRUE(head.contains(piece)) << piece.toStdString() << "\n" << head.toStdString();
    // The heading closes its content and itself.
    EXPECT_TRUE(head.trimmed().endsWith(QStringLiteral("</ul>\r\n</div>\r\n</div>\r\n</div>")));
}

TEST_F(EsiIndexDocFixture, RenderingsAreEscapedWithSuppliedWordsInItalics)
{
    TLXEsiIndexDoc builder(Index.get());
    const QString doc = Build(builder);
    // The key is G26 followed by G3588, as hex 0E04 is 3588. The italic tags must arrive as markup
    // while an ampersand in the text is escaped, so the escaping has to apply to the words and not
    // to the finished line.
    EXPECT_TRUE(
        HeadingHTML(doc, HeadingOf(QStringLiteral("1$001A1$0E04"))).contains(QStringLiteral("<i>the</i> love (1)")));
    EXPECT_TRUE(HeadingHTML(doc, HeadingOf(QStringLiteral("1$0026"))).contains(QStringLiteral("R&amp;D love (1)")));
    EXPECT_FALSE(doc.contains(QStringLiteral("R&D")));
}

TEST_F(EsiIndexDocFixture, ARunOfSeveralNumbersGlossesARepeatedNumberOnce)
{
    TLXEsiIndexDoc builder(Index.get());
    const QString head = HeadingHTML(Build(builder), HeadingOf(QStringLiteral("0$01AE0$01AE0$0002")));
    // The key holds H430 twice and then H2. The heading links each number as it stands in the run,
    // so H430 appears twice, but the glosses go by distinct number, which makes two definitions
    // and not three.
    EXPECT_EQ(head.count(QStringLiteral("<a href=\"lectrix://strongs/H430\">H430</a>")), 2);
    EXPECT_EQ(head.count(QStringLiteral("<b>H430</b>")), 1);
    EXPECT_EQ(head.count(QStringLiteral("<b>H2</b>")), 1);
    EXPECT_EQ(head.count(QStringLiteral("class=\"LXesidefinition\"")), 2);
    EXPECT_TRUE(head.contains(QStringLiteral("(1)\r\n<a href=\"esi:menu")));
    // Without definitions there is no gloss at all.
    builder.Options = {doAutoExpandDetails};
    const QString bare = HeadingHTML(Build(builder), HeadingOf(QStringLiteral("0$01AE0$01AE0$0002")));
    EXPECT_FALSE(bare.contains(QStringLiteral("LXesidefinition")));
    EXPECT_FALSE(bare.contains(QStringLiteral("<b>H430</b>")));
}

TEST_F(EsiIndexDocFixture, SampleVerseLinksFollowTheLimit)
{
    const int agape = HeadingOf(QStringLiteral("1$001A"));
    TLXEsiIndexDoc builder(Index.get());
    // "love" under G26 stands in two chapters: one sample range and the mark of more.
    builder.MaxSampleVerseLinks = 1;
    QString head = HeadingHTML(Build(builder), agape);
    EXPECT_TRUE(head.contains(QStringLiteral("<br><vrl:28>Gen 2:9</vrl> \u2026"))) << head.toStdString();
    builder.MaxSampleVerseLinks = 5;
    head = HeadingHTML(Build(builder), agape);
    EXPECT_TRUE(head.contains(QStringLiteral("<br><vrl:28,50>Gen 2:9; 3:24</vrl>\r\n"))) << head.toStdString();
    // Zero means no samples at all, not an unlimited number, and the line break before them goes
    // too.
    builder.MaxSampleVerseLinks = 0;
    head = HeadingHTML(Build(builder), agape);
    EXPECT_FALSE(head.contains(QStringLiteral("<br>")));
    EXPECT_FALSE(head.contains(QStringLiteral("<vrl:")));
}

TEST_F(EsiIndexDocFixture, OptionsLimitsAndEmptyOrAbandonedDocuments)
{
    TLXEsiIndexDoc builder(Index.get());
    builder.Options = {doIncludeDefinitions};
    // One rendering per heading makes the number of list items equal to the number of headings.
    builder.MaxDetailItems = 1;
    const QString doc = Build(builder);
    // The blank and the closing bracket matter: the style sheet itself contains the word "checked"
    // in its selectors.
    EXPECT_FALSE(doc.contains(QStringLiteral(" checked>")));
    EXPECT_EQ(doc.count(QStringLiteral("<li class=")), Index->Count());

    // This search yields an index without headings. It gives a full document saying so, unlike the
    // null index at the end, which gives an empty text.
    const auto refused = Collated(QStringLiteral("love H25"));
    TLXEsiIndexDoc empty(refused.get());
    EXPECT_EQ(Build(empty), TLXEsiIndexDoc::DocumentHead() + QStringLiteral("\r\n<p>No results.</p>"));

    // The counter holds the number of the build still wanted. Build 2 no longer matches it and
    // returns nothing, while build 3 does and runs through.
    std::atomic<int64_t> current{3};
    EXPECT_TRUE(builder.BuildSourceDoc(2, &current).isEmpty());
    EXPECT_FALSE(builder.BuildSourceDoc(3, &current).isEmpty());
    EXPECT_TRUE(TLXEsiIndexDoc(nullptr).BuildSourceDoc(1, nullptr).isEmpty());
}

TEST(EsiIndexDocHead, TheStyleSheetUsesTheGlyphsWithoutAnIconFont)
{
    const QString head = TLXEsiIndexDoc::DocumentHead();
    // The checkbox is hidden and its label does the toggling, with one triangle for closed and
    // another for open. The plus selectors match direct neighbours, so checkbox, label and content
    // must follow each other in that order in the document.
    for (const QString &piece :
         {QStringLiteral("<head>\r\n<style type=\"text/css\">\r\n.LXesiHead {"),
          QStringLiteral("font-weight: 900;\r\nfont-size: 0.8em;"),
          QStringLiteral("input[type='checkbox'] {display: none;}"), QStringLiteral("{content: '\u25B8'; "),
          QStringLiteral(".EsiToggle:checked + .EsiLblToggle::before {content: '\u25BE';"),
          QStringLiteral(".EsiToggle:checked + .EsiLblToggle + .EsiCollapsibleContent { max-height: "
                         "none; }"),
          QStringLiteral("</style>\r\n</head>")})
        EXPECT_TRUE(head.contains(piece)) << piece.toStdString();
    EXPECT_FALSE(head.contains(QStringLiteral("font-family")));
}

TEST(EsiIndexDocDefinitions, LexiconEntriesBecomeSafeDefinitionLines)
{
    // Text before the begin marker is dropped, and without a marker nothing is returned. A
    // paragraph's opening tag becomes a blank and its closing tag vanishes, hence the blank before
    // "love".
    const struct
    {
        // Lines may end in either style and come out joined by a carriage return and line feed.
        // The line after the parts-of-speech marker gets a break in front and commas for its inner
        // breaks. When no line follows, the marker stays as it is.
        QString Entry;
        // In the last case the script element is gone with its content, and the link loses its
        // click handler but keeps its target.
        QString Lines;
    } cases[] = {
        {QStringLiteral("<span>word</span>\r\nno marker"), QString()},
        {QStringLiteral("head\r\n<!--DEFINITIONBEGIN-->\r\n<p>love</p>, affection"),
         QStringLiteral(" love, affection")},
        {QStringLiteral("<!--DEFINITIONBEGIN-->\nfirst\n<!--PARTSOFSPEECH-->\nnoun<br>masculine\nlast"),
         QStringLiteral("first\r\n<br>noun, masculine\r\nlast")},
        {QStringLiteral("<!--DEFINITIONBEGIN-->\nfirst\n<!--PARTSOFSPEECH-->"),
         QStringLiteral("first\r\n<!--PARTSOFSPEECH-->")},
        {QStringLiteral("<!--DEFINITIONBEGIN-->\n<span class=\"lxunicodehebrew\">x</span>"),
         QStringLiteral("<span class=\"lxunicodehebrew2\">x</span>")},
        {QStringLiteral("<!--DEFINITIONBEGIN-->\nkind<script>alert(1)</script> <a href=\"#\" onclick=\"go()\">see</a>"),
         QStringLiteral("kind <a href=\"#\">see</a>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TLXEsiIndexDoc::DefinitionLines(c.Entry), c.Lines) << c.Entry.toStdString();
}
