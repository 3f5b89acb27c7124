// The builders of the search results tree: title rules, excerpt windows and pages, node texts and the guides' sort.
#include "engine/search/LXBibleSearchTypes.h"
#include "tools/results/SearchResultTitles.h"
#include "tools/results/lxSRExcerpts.h"
#include "tools/results/lxSRNodes.h"

#include <gtest/gtest.h>

namespace {
// The three flags stand in the order in which NormalizeTitle takes them, so a row reads like the
// call it makes. Keep the order when adding a field: the flags are plain bools, and two of them
// swapped would still compile.
struct TTitleCase
{
    const char *Title;
    bool DashesToSpaces;
    bool DropNumberPrefix;
    bool InvertArticle;
    const char *Expected;
};

TEST(ResultTitles, NormalizeTitle)
{
    // Titles are repeated with other flags so that the effect of a flag shows by comparison. "12.
    // The Law" with InvertArticle alone keeps its number and gives "12. Law, The"; with the first
    // two flags instead it loses number and article and gives "Law". Trailing dots go even with no
    // flag set, as in "Flood...", but a title that is nothing except a dot keeps it, so the result
    // does not become empty.
    const TTitleCase cases[] = {
        {"The Sermon on the Mount", true, true, false, "Sermon on the Mount"},
        {"Abraham 2", true, true, false, "Abraham"},
        {"12. The Law", false, false, true, "12. Law, The"},
        {"12. The Law", true, true, false, "Law"},
        {"The Lamb", false, false, true, "Lamb, The"},
        {"\"Quoted\" Word", false, false, false, "Quoted Word"},
        {"Burnt-Offering", true, true, false, "Burnt Offering"},
        {"Burnt-Offering", false, false, false, "Burnt-Offering"},
        {"Love, The", true, true, false, "Love"},
        {"Flood...", false, false, false, "Flood"},
        {"3a-2 Second Part", false, false, false, "3a-2 Second Part"},
        {"3a-2 Second Part", false, true, false, "Second Part"},
        {".", false, false, false, "."},
        {"A Title <b> & \"c\"", false, false, true, "Title <b> & c, A"},
    };
    for (const TTitleCase &c : cases)
        EXPECT_EQ(NormalizeTitle(QString::fromUtf8(c.Title), c.DashesToSpaces, c.DropNumberPrefix, c.InvertArticle),
                  QString::fromUtf8(c.Expected))
            << c.Title;
}

TEST(ResultTitles, AdjustModuleTitleMovesALeadingArticle)
{
    EXPECT_EQ(AdjustModuleTitle(QStringLiteral("The Treasury of Scripture")),
              QStringLiteral("Treasury of Scripture, The"));
    EXPECT_EQ(AdjustModuleTitle(QStringLiteral("An Exposition")), QStringLiteral("Exposition, An"));
    EXPECT_EQ(AdjustModuleTitle(QStringLiteral("Matthew Henry's Concise Commentary")),
              QStringLiteral("Matthew Henry's Concise Commentary"));
    // The article has to be a whole word: "Theology" begins with the letters of "The" and still
    // stays as it is.
    EXPECT_EQ(AdjustModuleTitle(QStringLiteral("Theology")), QStringLiteral("Theology"));
}

TEST(ResultTitles, NumberPrefixSplitsForDrawing)
{
    QString prefix;
    QString rest;
    // The prefix takes the dot and the space with it, so prefix and rest put together give the
    // title again: "12. " and "Law". The assertion ends the test on failure, because the two
    // strings are read next.
    ASSERT_TRUE(SplitTitleNumberPrefix(QStringLiteral("12. Law"), prefix, rest));
    EXPECT_EQ(prefix, QStringLiteral("12. "));
    EXPECT_EQ(rest, QStringLiteral("Law"));
    // A number at the end is no prefix; the function tells this by its return value.
    EXPECT_FALSE(SplitTitleNumberPrefix(QStringLiteral("Law 12"), prefix, rest));
}

// Hits written as [ and ] for readability.
QString Marked(QString text)
{
    // Square brackets in a test text always become hit markers, so a table row cannot contain a
    // literal bracket.
    text.replace(u'[', ExcerptHitOpen);
    text.replace(u']', ExcerptHitClose);
    return text;
}

QString Readable(QString html)
{
    // The reverse of Marked for the built HTML, with a pair of braces for each excerpt block.
    // Markup other than the exact opening tag replaced here stays in the string, so an unexpected
    // tag makes the comparison fail.
    html.replace(ExcerptHitOpen, u'[');
    html.replace(ExcerptHitClose, u']');
    html.replace(QStringLiteral("<div class=\"entrycontentmore\">"), QStringLiteral("{"));
    html.replace(QStringLiteral("</div>"), QStringLiteral("}"));
    return html;
}

struct TWindowCase
{
    const char *Name;
    const char *Text;
    int Window;
    // The number of hit runs after which the walk stops looking for more. Runs can still be
    // larger, because a further hit that begins inside the last window is shown too.
    int MaxRuns;
    const char *Expected;
    int Runs;
};

TEST(ExcerptWindows, Table)
{
    // Window counts characters on either side of a hit. With 8, the text before [four] is cut to
    // "o three " and then back to the whole word "three"; behind it " five si" shrinks to " five".
    // With 5, the tail after [a] reaches into [cc], which is then shown whole and counted, so one
    // allowed run gives two shown. With 3 the tail is just " bb" and the second hit stays out.
    // Windows that do not meet become separate blocks.
    const TWindowCase cases[] = {
        {"no hit", "nothing here", 5, 3, "", 0},
        {"empty", "", 5, 3, "", 0},
        {"whole text", "a [b] c", 75, 3, "{a [b] c}", 1},
        {"cut on both sides at words", "one two three [four] five six seven", 8, 3, "{\u2026three [four] five\u2026}",
         1},
        {"nested runs count once", "x [a [b] c] y", 2, 1, "{x [a [b] c] y}", 1},
        {"third run ends the walk", "[a] [b] [c] dddddddddd [e]", 1, 3, "{[a] [b] [c] \u2026}", 3},
        {"a run in the tail is shown whole", "[a] bb [cc] dd", 5, 1, "{[a] bb [cc]\u2026}", 2},
        {"a run past the tail is not", "[a] bb [cc] dd", 3, 1, "{[a] bb\u2026}", 1},
        {"separate blocks", "[a] 0123456789 0123456789 [b]", 2, 3, "{[a] 0\u2026}{\u20269 [b]}", 2},
        {"escaped", "x < [y] & z", 75, 3, "{x &lt; [y] &amp; z}", 1},
    };
    for (const TWindowCase &c : cases) {
        const TExcerptWindows result = BuildExcerptWindows(Marked(QString::fromUtf8(c.Text)), c.Window, c.MaxRuns);
        // The count is checked apart from the HTML, since nested markers appear in the text twice
        // but count as one run.
        EXPECT_EQ(Readable(result.Html), QString::fromUtf8(c.Expected)) << c.Name;
        EXPECT_EQ(result.RunsShown, c.Runs) << c.Name;
    }
}

TEST(ExcerptWindows, OpeningOfATextWithoutHits)
{
    // Forty times five characters make 200, too long to be shown whole. The cut falls behind a
    // word, without the space that follows it, and the limit of 151 is 150 characters and the
    // single ellipsis character.
    const QString longText = QString(QStringLiteral("word ")).repeated(40);
    const QString opening = ExcerptOpening(longText);
    EXPECT_TRUE(opening.endsWith(QStringLiteral("word\u2026"))) << qPrintable(opening);
    EXPECT_LE(opening.size(), 151);
    EXPECT_EQ(ExcerptOpening(QStringLiteral("Short")), QStringLiteral("Short"));
}

TEST(ExcerptWindows, HighlightSpans)
{
    // The colours are passed as bare hex digits, text colour first and background second; the
    // function adds the # signs itself.
    EXPECT_EQ(ApplyKeyHighlight(Marked(QStringLiteral("a [b]")), QStringLiteral("000000"), QStringLiteral("FFFF00")),
              QStringLiteral("a <span style=\"color:#000000;background-color:#FFFF00;font-weight:bold;"
                             "-ms-high-contrast-adjust: none;\">b</span>"));
}

// Starts and LastOfLastPage are zero-based entry indexes, and the last one is inclusive.
struct TPagingCase
{
    int Count;
    std::vector<int> Starts;
    int LastOfLastPage;
};

TEST(ExcerptPages, PageStarts)
{
    // The counts lie around the page size of 50. With 51 entries a second page holds just entry
    // 50; with exactly 50 there is no empty second page.
    const TPagingCase cases[] = {{120, {0, 50, 100}, 119}, {51, {0, 50}, 50}, {50, {0}, 49}, {1, {0}, 0}, {0, {}, -1}};
    for (const TPagingCase &c : cases) {
        EXPECT_EQ(ExcerptPageStarts(c.Count), c.Starts) << c.Count;
        // No entries means no page, and calling back() on an empty vector is undefined. The -1 of
        // that row is therefore not compared.
        if (!c.Starts.empty()) {
            EXPECT_EQ(ExcerptPageLast(c.Starts.back(), c.Count), c.LastOfLastPage) << c.Count;
        }
    }
}

TEST(ExcerptPages, NavigationText)
{
    // The indexes passed are zero-based and inclusive, the text counts from one: 0 and 49 read "1
    // to 50". The module title is escaped before it is set in bold.
    const QString first = ExcerptNavigationText(0, 49, 120, QStringLiteral("KJV & <Co>"), false);
    EXPECT_TRUE(
        first.contains(QStringLiteral("Showing matching entries 1 to 50 of 120 in <b>KJV &amp; &lt;Co&gt;</b>.")));
    // The link carries the zero-based start of the page it leads to, the form in which the tree's
    // PreviewLinkClick receives it.
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"loadview:50\">Next&nbsp;50&nbsp;&rarr;</a>")));
    EXPECT_FALSE(first.contains(QStringLiteral("Previous")));
    const QString last = ExcerptNavigationText(100, 119, 120, QStringLiteral("M"), false);
    EXPECT_TRUE(last.contains(QStringLiteral("<a href=\"loadview:50\">&larr;&nbsp;Previous&nbsp;50</a> ")));
    EXPECT_FALSE(last.contains(QStringLiteral("Next")));
    // The Next link names the size of the page it leads to, not the page size: from 50 to 99 of
    // 120, the next page starts at 100 and has 20 entries left.
    const QString middle = ExcerptNavigationText(50, 99, 120, QStringLiteral("M"), false);
    EXPECT_TRUE(middle.contains(QStringLiteral("</a> &nbsp;|&nbsp;<a href=\"loadview:100\">Next&nbsp;20")));
    EXPECT_TRUE(
        ExcerptNavigationText(0, 49, 51, QStringLiteral("M"), false).contains(QStringLiteral("Next&nbsp;1&nbsp;")));
    // When one page holds the whole result the text drops the range, and a single entry gets its
    // own singular wording. The last argument adds the link to the Bible search.
    const QString all = ExcerptNavigationText(0, 49, 50, QStringLiteral("M"), true);
    EXPECT_TRUE(all.contains(QStringLiteral("Showing all 50 matching entries in <b>M</b>.")));
    EXPECT_TRUE(ExcerptNavigationText(0, 0, 1, QStringLiteral("M"), false)
                    .contains(QStringLiteral("Showing the 1 matching entry in <b>M</b>.")));
    EXPECT_TRUE(
        all.contains(QStringLiteral("<a href=\"srtf:loadbiblesearch\">View these results as a Bible search...</a>")));
}

TEST(ExcerptPages, DocumentHasPlaceholdersPerEntry)
{
    // The ids count from zero, so the second heading belongs to excerpt1. The flag after the
    // headings is true for a Bible, which gets no footers. The navigation text is placed in the
    // document twice.
    const QString bible = ExcerptPageDocument(
        QStringLiteral("NAV"), {QStringLiteral("<h>1</h>"), QStringLiteral("<h>2</h>")}, true, Qt::white, Qt::black);
    EXPECT_TRUE(bible.contains(QStringLiteral("<div id=\"excerpt1\" class=\"entrycontent\"><i>Loading...</i></div>")));
    EXPECT_FALSE(bible.contains(QStringLiteral("footer0")));
    EXPECT_EQ(bible.count(QStringLiteral("NAV")), 2);
    const QString book =
        ExcerptPageDocument(QStringLiteral("NAV"), {QStringLiteral("<h>1</h>")}, false, Qt::white, Qt::black);
    EXPECT_TRUE(book.contains(QStringLiteral("<div id=\"footer0\" class=\"entryfooter\">Loading preview...</div>")));
    // The styles darken the colours by HLS lightness steps.
    EXPECT_TRUE(book.contains(QStringLiteral("background-color: #FAFAFA; margin: 1em 0 0 0;")));
}

TEST(ExcerptPages, LightnessSteps)
{
    // A positive step darkens and a negative one lightens, on a scale of 0 to 255 that stops at
    // both ends. White less 5 is 250, hex FA; black raised by 85 is hex 55 in each channel; black
    // cannot get darker nor white lighter.
    EXPECT_EQ(HtmlColor(AdjustLightness(Qt::white, 5)), QStringLiteral("#FAFAFA"));
    EXPECT_EQ(HtmlColor(AdjustLightness(Qt::black, 5)), QStringLiteral("#000000"));
    EXPECT_EQ(HtmlColor(AdjustLightness(Qt::black, -85)), QStringLiteral("#555555"));
    EXPECT_EQ(HtmlColor(AdjustLightness(Qt::white, -10)), QStringLiteral("#FFFFFF"));
}

TEST(ResultNodes, TextsOfGroupAndModuleNodes)
{
    // The number in brackets is the size of the child list, so two empty nodes are enough to give
    // "[2]".
    TVirtualTreeNodeInfo group;
    group.Caption = QStringLiteral("Bibles");
    group.ShowChildCount = true;
    group.ChildNodeList = std::make_unique<TVirtualTreeNodeList>();
    group.ChildNodeList->push_back(std::make_unique<TVirtualTreeNodeInfo>());
    group.ChildNodeList->push_back(std::make_unique<TVirtualTreeNodeInfo>());
    EXPECT_EQ(NodeText(group, false), QStringLiteral("Bibles [2]"));
    TVirtualTreeNodeInfo module;
    module.Caption = QStringLiteral("KJV");
    // The count is a piece of its own with its own role, and it brings its leading space along, so
    // the pieces can simply be joined.
    module.ParenCount = 281;
    const auto pieces = NodeTextPieces(module, false);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Role, ncText);
    EXPECT_EQ(pieces[1].Text, QStringLiteral(" (281)"));
    EXPECT_EQ(pieces[1].Role, ncChildCount);
    // This caption type builds its text from an entry and a module. With neither set, each half
    // falls back to its own placeholder.
    TVirtualTreeNodeInfo deleted;
    deleted.CaptionType = ctEntryTitleModuleTitle;
    EXPECT_EQ(NodeText(deleted, false), QStringLiteral("[Data Obsolete] - [Deleted]"));
    TVirtualTreeNodeInfo moduleGroup;
    moduleGroup.CaptionType = ctCaptionPropertyModuleTitle;
    moduleGroup.Caption = QStringLiteral("Nave's");
    EXPECT_EQ(NodeTextPieces(moduleGroup, false).front().Role, ncModule);
}

TEST(ResultNodes, GuideSortIsStableAndByKind)
{
    // The captions differ in case on purpose: "A" and "a" compare equal and so must stay in the
    // order in which they were added, ahead of "b" and "c".
    TVirtualTreeNodeList list;
    for (const char *caption : {"b", "A", "c", "a"}) {
        auto node = std::make_unique<TVirtualTreeNodeInfo>();
        node->Caption = QString::fromUtf8(caption);
        node->CaptionType = ctCaptionPropertyModuleTitle;
        list.push_back(std::move(node));
    }
    auto normal = std::make_unique<TVirtualTreeNodeInfo>();
    normal->Caption = QStringLiteral("first");
    list.insert(list.begin(), std::move(normal));
    SortGuideNodes(list);
    QStringList order;
    for (const auto &node : list)
        order << node->Caption;
    // Nodes of another kind compare equal; equal captions keep their order.
    EXPECT_EQ(order, QStringList({QStringLiteral("first"), QStringLiteral("A"), QStringLiteral("a"),
                                  QStringLiteral("b"), QStringLiteral("c")}));
}
} // namespace
