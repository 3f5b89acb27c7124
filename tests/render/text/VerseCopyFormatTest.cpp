// Verse copy formats of the default library's KJV: the twelve styles on a few ranges as plain text, HTML and linked
// HTML, cutting clipboard text, the clipboard itself, and commentary text for ranges.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXCommentaryModule.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const char *const StyleLetters = "ABCDEFGHIJKL";

class TVerseCopyFormatTest : public TRenderTest
{
protected:
    int32_t V(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }

    QString Plain(int style, int32_t first, int32_t last, TPropertiesFormatting format = {}) const
    {
        format.VerseExportStyle = style;
        return FormatVerseRange(first, last, KJV(), format, false, false, false);
    }

    // The verse text as the plain styles show it: without brackets.
    QString VerseText(int32_t verse) const
    {
        QString text = KJV().GetVerseText(verse, false, false, false).trimmed();
        text.remove(u'[');
        text.remove(u']');
        return text;
    }
};

TEST_F(TVerseCopyFormatTest, StylesOnTheRangesOfThePart)
{
    const int32_t john16 = V(43, 3, 16);
    const QString v16 = VerseText(john16);
    const QString v17 = VerseText(john16 + 1);
    ASSERT_TRUE(v16.startsWith(QStringLiteral("For God so loved the world")));
    struct TCase
    {
        const char *Name;
        QString Actual;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"A, John 3:16-17", Plain(vesRefBeforeLong, john16, john16 + 1),
         QStringLiteral("John 3:16-17  ") + v16 + u' ' + v17},
        {"A with the version tag",
         Plain(vesRefBeforeLong, john16, john16,
               [] {
                   TPropertiesFormatting f;
                   f.IncludeVersionTag = true;
                   f.KJVTagOverride = 2;
                   return f;
               }()),
         QStringLiteral("John 3:16 (AV)  ") + v16},
        {"C, one verse", Plain(vesRefAfterLong, john16, john16), v16 + QStringLiteral(" (John 3:16)")},
        {"D, Gen 1:1-2", Plain(vesRefAfterShort, 1, 2),
         VerseText(1) + u' ' + VerseText(2) + QStringLiteral(" (Gen 1:1-2)")},
        {"D with the version tag",
         Plain(vesRefAfterShort, 1, 1,
               [] {
                   TPropertiesFormatting f;
                   f.IncludeVersionTag = true;
                   return f;
               }()),
         VerseText(1) + QStringLiteral(" (Gen 1:1 KJV)")},
        {"E across a chapter", Plain(vesChapterRefLong, V(1, 1, 31), V(1, 2, 1)),
         QStringLiteral("Genesis 1:31 ") + VerseText(V(1, 1, 31)) + QStringLiteral("\r\n\r\nGenesis 2:1 ") +
             VerseText(V(1, 2, 1)) + QStringLiteral("\r\n\r\n")},
        {"E in one chapter", Plain(vesChapterRefLong, 1, 2),
         QStringLiteral("Genesis 1:1 ") + VerseText(1) + QStringLiteral("\r\n\r\n2 ") + VerseText(2) +
             QStringLiteral("\r\n\r\n")},
        {"H", Plain(vesEveryRefShort, 1, 2),
         QStringLiteral("Gen 1:1 ") + VerseText(1) + QStringLiteral("\r\nGen 1:2 ") + VerseText(2) +
             QStringLiteral("\r\n")},
        {"I", Plain(vesNumbersLong, john16, john16 + 1),
         QStringLiteral("John 3:16-17   ") + v16 + QStringLiteral("  17 ") + v17},
        {"K, one verse", Plain(vesNumbersAfterLong, john16, john16), v16 + QStringLiteral("  John 3:16")},
        {"K, several verses", Plain(vesNumbersAfterLong, john16, john16 + 1),
         QStringLiteral("16 ") + v16 + QStringLiteral("  17 ") + v17 + QStringLiteral("  John 3:16-17")},
        {"B into another book", Plain(vesRefBeforeShort, V(1, 50, 26), V(2, 1, 1)).section(QStringLiteral("  "), 0, 0),
         QStringLiteral("Gen 50:26 - Ex 1:1")},
        {"B across chapters", Plain(vesRefBeforeShort, V(1, 1, 31), V(1, 2, 1)).section(QStringLiteral("  "), 0, 0),
         QStringLiteral("Gen 1:31-2:1")},
        {"A in a one-chapter book",
         Plain(vesRefBeforeLong, V(65, 1, 3), V(65, 1, 4)).section(QStringLiteral("  "), 0, 0),
         QStringLiteral("Jude 3-4")},
        {"reversed range", Plain(vesRefBeforeLong, 5, 4), QString()},
        {"outside the Bible", Plain(vesRefBeforeLong, KJV().NumberOfVerses(), KJV().NumberOfVerses() + 1), QString()},
        {"verse 0", Plain(vesRefBeforeLong, 0, 1), QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Actual, c.Expected) << c.Name;
}

TEST_F(TVerseCopyFormatTest, HTMLOptions)
{
    const int32_t john16 = V(43, 3, 16);
    TPropertiesFormatting f;
    f.VerseExportStyle = vesNumbersLong;
    f.BoldTags = true;
    f.SuperScriptInnerNumberTags = true;
    const QString html = FormatVerseRange(john16, john16 + 1, KJV(), f, true, false, false);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<b>John 3:16-17  </b> For God"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(" <b><sup>17</sup></b> For God sent"))) << html.toStdString();
    const QString linked = FormatVerseRange(john16, john16 + 1, KJV(), f, true, true, false);
    EXPECT_FALSE(linked.contains(QStringLiteral("<b>"))) << linked.toStdString();
    EXPECT_FALSE(linked.contains(QStringLiteral("<sup>")));
    EXPECT_EQ(linked.count(QStringLiteral("<a href=\"")), 2) << linked.toStdString();

    f.FontItalics = true;
    f.FontName = QStringLiteral("Some \"Font\"");
    f.FontSize = 11;
    const QString forced = FormatVerseRange(john16, john16, KJV(), f, true, false, true);
    EXPECT_TRUE(forced.startsWith(QStringLiteral(
        "<span style='font-family:\"Some &quot;Font&quot;\"; font-size:11pt'><span style=\"font-style:italic\">")))
        << forced.toStdString();
    EXPECT_TRUE(forced.endsWith(QStringLiteral("</span></span>")));
}

TEST_F(TVerseCopyFormatTest, EveryStyleOnTheGoldenRanges)
{
    struct TRangeCase
    {
        const char *Name;
        int32_t First;
        int32_t Last;
    };
    const std::vector<TRangeCase> ranges = {
        {"John 3:16-17", V(43, 3, 16), V(43, 3, 17)},
        {"Genesis 1:31-2:1", V(1, 1, 31), V(1, 2, 1)},
        {"Genesis 50:26-Exodus 1:1", V(1, 50, 26), V(2, 1, 1)},
        {"Jude 3-4", V(65, 1, 3), V(65, 1, 4)},
    };
    QString all;
    for (const bool everything : {false, true}) {
        TPropertiesFormatting f;
        if (everything) {
            f.IncludeBrackets = true;
            f.IncludeFootnotes = true;
            f.IncludeVersionTag = true;
            f.IncludeParaMarks = true;
            f.IncludeRedFormat = true;
            f.BoldTags = true;
            f.SuperScriptInnerNumberTags = true;
            f.ItalicFormatting = true;
        }
        for (int style = 0; style < 12; ++style) {
            f.VerseExportStyle = style;
            for (const TRangeCase &range : ranges)
                for (const auto &[kind, html, links] :
                     {std::tuple{"plain", false, false}, std::tuple{"html", true, false},
                      std::tuple{"linked", true, true}}) {
                    all += QStringLiteral("== %1 %2 %3%4 ==\n")
                               .arg(QString(QLatin1Char(StyleLetters[style])), QLatin1String(range.Name),
                                    QLatin1String(kind), everything ? QStringLiteral(" all options") : QString());
                    const QString text = FormatVerseRange(range.First, range.Last, KJV(), f, html, links, false);
                    EXPECT_FALSE(text.isEmpty()) << style << range.Name << kind;
                    EXPECT_FALSE(text.endsWith(u' ')) << style << range.Name << kind;
                    all += text + u'\n';
                }
        }
    }
    EXPECT_TRUE(MatchesGolden(QStringLiteral("copy/styles.txt"), all));
}

TEST_F(TVerseCopyFormatTest, StrongsNumbersAsWords)
{
    const QString file = BuiltProgramFolder() + QStringLiteral("/stgdat.lx8");
    ASSERT_TRUE(QFileInfo::exists(file));
    TLXStrongsDataModule strongs(file);
    GlobalStrongsData = &strongs;
    KJV().SetShowStrongs(true);
    TPropertiesFormatting f;
    f.VerseExportStyle = vesRefBeforeLong;
    const QString plain = FormatVerseRange(1, 1, KJV(), f, false, false, false);
    const QString html = FormatVerseRange(1, 1, KJV(), f, true, false, false);
    KJV().SetShowStrongs(false);
    GlobalStrongsData = nullptr;
    // "In the beginning" carries H7225, whose transliteration follows the word.
    ASSERT_FALSE(strongs.HebrewTranslit(7225).isEmpty());
    EXPECT_TRUE(
        plain.startsWith(QStringLiteral("Genesis 1:1  In the beginning <%1>").arg(strongs.HebrewTranslit(7225))))
        << plain.toStdString();
    EXPECT_FALSE(plain.contains(QChar(2)));
    EXPECT_EQ(html.count(QStringLiteral("<font face=\"Ezra SIL\" color=\"")), plain.count(QStringLiteral(" <")));
    EXPECT_TRUE(html.contains(strongs.HebrewWordU(7225))) << html.toStdString();
}

TEST_F(TVerseCopyFormatTest, SeveralRanges)
{
    TPropertiesFormatting f;
    f.VerseExportStyle = vesRefBeforeShort;
    const TVerseRangeList ranges = {{1, 1}, {3, 3}};
    EXPECT_EQ(FormatVerseRanges(ranges, KJV(), f, false, false, false),
              QStringLiteral("Gen 1:1  ") + VerseText(1) + QStringLiteral("\r\n\r\nGen 1:3  ") + VerseText(3));
    EXPECT_EQ(FormatVerseRanges(ranges, KJV(), f, true, false, false),
              QStringLiteral("Gen 1:1  ") + VerseText(1) + QStringLiteral("<br><br>\r\n\r\nGen 1:3  ") + VerseText(3));
    EXPECT_EQ(FormatVerseRanges({}, KJV(), f, true, false, false), QString());
}

TEST_F(TVerseCopyFormatTest, ClipboardTextIsCutOutsideMarkup)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        qsizetype Max;
        bool Html;
        QString Expected;
        bool Cut;
    };
    const QString smile = QStringLiteral("\U0001F600");
    const std::vector<TCase> cases = {
        {"short enough", QStringLiteral("<b>abc</b>"), 10, true, QStringLiteral("<b>abc</b>"), false},
        {"plain text at the limit", QStringLiteral("abcdef"), 4, false, QStringLiteral("abcd"), true},
        {"plain text inside a surrogate pair", QStringLiteral("ab") + smile, 3, false, QStringLiteral("ab"), true},
        {"inside a tag", QStringLiteral("ab<font color=red>cd</font>"), 6, true, QStringLiteral("ab"), true},
        {"inside an entity", QStringLiteral("a&amp;b"), 4, true, QStringLiteral("a"), true},
        {"open elements closed within the limit", QStringLiteral("<b><i>abcdefghijklmnop</i></b>"), 20, true,
         QStringLiteral("<b><i>abcdef</i></b>"), true},
        {"void elements and comments need no closing", QStringLiteral("a<br><!-- x -->bcdefgh"), 18, true,
         QStringLiteral("a<br><!-- x -->bcd"), true},
    };
    for (const TCase &c : cases) {
        bool cut = !c.Cut;
        EXPECT_EQ(CutClipboardText(c.Text, c.Max, c.Html, cut), c.Expected) << c.Name;
        EXPECT_EQ(cut, c.Cut) << c.Name;
    }
}

TEST_F(TVerseCopyFormatTest, ClipboardFormatsAndLimits)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    const int32_t john16 = V(43, 3, 16);
    CopyFormatting = TPropertiesFormatting();
    CopyFormatting.BoldTags = true;
    EXPECT_FALSE(CopyVerseRangeToClipboard(john16, john16 + 1, KJV()));
    const QMimeData *data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), FormatVerseRange(john16, john16 + 1, KJV(), CopyFormatting, false, false, false));
    EXPECT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().contains(FormatVerseRange(john16, john16 + 1, KJV(), CopyFormatting, true, false, false)));

    CopyFormatting.PlainTextClipboard = true;
    EXPECT_FALSE(CopyVerseListToClipboard({1, 0, static_cast<uint16_t>(KJV().NumberOfVerses() + 1)}, KJV()));
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
    EXPECT_EQ(clipboard->text(), FormatVerseRange(1, 1, KJV(), CopyFormatting, false, false, false));
    // Nothing inside the Bible: the clipboard stays as it was.
    EXPECT_FALSE(CopyVerseListToClipboard({0}, KJV()));
    EXPECT_EQ(clipboard->text(), FormatVerseRange(1, 1, KJV(), CopyFormatting, false, false, false));
    CopyFormatting.PlainTextClipboard = false;

    // Genesis 1-20 is well over 40,000 characters: the KJV is copied whole, any other Bible cut.
    const TVerseRangeList genesis = {{1, V(1, 20, 18)}};
    const QString kjvWhole = FormatVerseRanges(genesis, KJV(), CopyFormatting, false, false, false);
    ASSERT_GT(kjvWhole.size(), 50000);
    EXPECT_FALSE(CopyVerseRangesToClipboard(genesis, KJV()));
    EXPECT_EQ(clipboard->text(), kjvWhole);

    TLXBibleModule *web = DefaultWEB();
    REQUIRE_DEFAULT_MODULE(web, "WEB");
    ASSERT_GT(FormatVerseRanges(genesis, *web, CopyFormatting, false, false, false).size(), 50000);
    EXPECT_TRUE(CopyVerseRangesToClipboard(genesis, *web));
    EXPECT_EQ(clipboard->text().size(), ClipboardCharacterLimit);
    const QString html = clipboard->mimeData()->html();
    const QString fragment =
        html.section(QStringLiteral("<!--StartFragment-->"), 1).section(QStringLiteral("<!--EndFragment-->"), 0, 0);
    EXPECT_LE(fragment.trimmed().size(), ClipboardCharacterLimit);
    EXPECT_GT(fragment.trimmed().size(), ClipboardCharacterLimit - 200);
    CopyFormatting = TPropertiesFormatting();
}

TEST_F(TVerseCopyFormatTest, CommentaryTextForRanges)
{
    TLXCommentaryModule *mhcc = DefaultCommentary(QStringLiteral("MHCC.lx8cmty"));
    REQUIRE_DEFAULT_MODULE(mhcc, "MHCC");
    CommentaryModules.push_back(mhcc);
    const TVerseRangeList ranges = {{1, 3}, {V(43, 3, 16), V(43, 3, 16)}};
    const QString plain = CommentaryTextForRanges(ranges, KJV(), *mhcc, true, -1);
    EXPECT_TRUE(plain.startsWith(mhcc->Title() + QStringLiteral(" (") + mhcc->ShortTitle() +
                                 QStringLiteral(")\r\n\r\n[[Genesis 1:1]]")))
        << plain.left(200).toStdString();
    EXPECT_FALSE(plain.contains(u'<'));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("copy/mhcc-plain.txt"), plain));
    const QString html = CommentaryTextForRanges(ranges, KJV(), *mhcc, false, -1);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("copy/mhcc.html"), html));

    // A limit stops after the entry that passes it, and nothing comes from the next range.
    const QString limited = CommentaryTextForRanges(ranges, KJV(), *mhcc, true, 100);
    EXPECT_EQ(limited.count(QStringLiteral("[[")), 1);
    EXPECT_FALSE(limited.contains(QStringLiteral("John")));
    EXPECT_EQ(CommentaryTextForRanges({{5, 4}}, KJV(), *mhcc, true, -1), QString());
}

} // namespace
