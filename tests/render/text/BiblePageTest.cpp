// Verse pages of the default library's KJV: every chapter builds in the table and the paragraph layout, with each
// verse's container once and in order, and nothing when there is no Bible or the build is cancelled.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/text/PerlRegEx.h"
#include "platform/LXErrorReport.h"
#include "render/text/BibleHighlighter.h"
#include "render/text/LXBiblePageHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXPageBuild.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <random>

namespace {

// The fixture pairs a chapter input, made by ChapterInput from the KJV, with BuildBibleTextSource,
// and the tests then change single fields of that input before building. Two things outlive one
// input: the ParagraphMap, which TearDown clears, and the KJV's Strong's switch, which a test that
// turns it on turns off again itself.
class TBiblePageTest : public TRenderTest
{
protected:
    void TearDown() override
    {
        // LoadParagraphMap writes to a map that is not this object's own state, so it is zeroed
        // here; otherwise a later test would build its paragraph pages with the breaks an earlier
        // one loaded.
        ParagraphMap.fill(0);
        TRenderTest::TearDown();
    }

    // The default library's paragraph map in ParagraphMap.
    void LoadParagraphMap() const
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void. After a failure here the map keeps what it held before.
        QFile file(BuiltProgramFolder() + QStringLiteral("/pmap.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The size is checked before the copy because std::copy writes as many elements as the
        // file has bytes and knows nothing of the map's end.
        ASSERT_EQ(bytes.size(), static_cast<qsizetype>(ParagraphMap.size()));
        std::copy(bytes.begin(), bytes.end(), ParagraphMap.begin());
    }

    // The verse list holds running verse numbers through the whole Bible, not numbers within the
    // chapter: Genesis 1 gives 1 to 31. The input only points to the KJV and does not own it.
    TLXVersePageInput ChapterInput(int book, int chapter, bool paragraphs) const
    {
        TLXVersePageInput input;
        input.Bible = &KJV();
        for (int verse = 1; verse <= KJV().GetMaxVerse(book, chapter); ++verse)
            input.VerseList.push_back(KJV().GetVerseNum(book, chapter, verse));
        input.ViewProperties = BibleViewProperties;
        // ParaMode has to be set before FromGlobals reads these properties, or the settings would
        // be derived from the other layout. Tests that change ViewProperties afterwards do not
        // derive Settings again.
        input.ViewProperties.ParaMode = paragraphs;
        input.Settings = TLXVersePageSettings::FromGlobals(input.ViewProperties);
        // A recognisable style block, so that a test can find it in the finished page and know
        // that the caller's styles were carried over.
        input.StylesB = QStringLiteral("<style>/* base */</style>");
        return input;
    }
};

TEST_F(TBiblePageTest, EveryChapterBuildsWithEachVerseContainerOnceAndInOrder)
{
    // The digits in the container's id are the running verse number, so the ids can be compared
    // directly with the input's verse list.
    const QRegularExpression container(QStringLiteral("id=\"Zlxbidvctnr(\\d+)\""));
    for (const bool paragraphs : {false, true})
        for (int book = 1; book <= 66; ++book)
            for (int chapter = 1; chapter <= KJV().GetMaxChapter(book); ++chapter) {
                const TLXVersePageInput input = ChapterInput(book, chapter, paragraphs);
                const TLXVersePageResult result = BuildBibleTextSource(input);
                ASSERT_TRUE(result.Built) << book << ' ' << chapter;
                // The ids are collected in page order and compared as a whole list, so one
                // comparison catches a verse that is missing, doubled or out of place.
                TVerseList found;
                for (auto it = container.globalMatch(result.Page); it.hasNext();)
                    found.push_back(it.next().captured(1).toInt());
                ASSERT_EQ(found, input.VerseList) << book << ' ' << chapter << " paragraphs " << paragraphs;
                ASSERT_TRUE(result.Page.contains(QStringLiteral("<style>/* base */</style>")));
            }
}

// One word span under Strong's wrapping: the word, a copy blank, the line break and the codes.
QString WordSpan(const QString &word, const QString &codes)
{
    // The blanks around the span belong to the expected text: two neighbouring spans are parted by
    // the blank that ends the first and the one that starts the second. The codes stand after the
    // line break, with copying switched off for the break alone.
    return QStringLiteral(" <span class=\"GlxStrongsSpan\">") + word +
           QStringLiteral("<!--lxcopyspc--><!--lxcopyoff--><br /><!--lxcopyon-->") + codes +
           QStringLiteral(" </span> ");
}

QString PlainSpan(const QString &content)
{
    // Text without codes gets the same span and blanks, but no line break and no copy marks; a
    // case that expects such a mark passes it in as part of the content.
    return QStringLiteral(" <span class=\"GlxStrongsSpan\">") + content + QStringLiteral(" </span> ");
}

TEST(StrongsWordSpans, WordsPunctuationNotesBracketsAndMarks)
{
    // The number is written in hexadecimal after the dollar sign: 01AE is 430 and, below, 090C is
    // 2316. The dollar sign also ends the C++ hex escape before it, which would otherwise swallow
    // the digits. The leading blank is part of the constant, and the case that needs the bare code
    // drops it with mid(1).
    const QString h430 = QStringLiteral(" \x02$01AE");
    const QString g2316 = QStringLiteral(" \x03$090C");
    // Each entry pairs a verse text with its exact wrapped form, blanks included. For "light", a
    // code and ": and", the colon moves in front of the code to give the word "light:", and "and"
    // becomes a plain span.
    const struct
    {
        QString Text;
        QString Wrapped;
    } cases[] = {
        {QStringLiteral("In the beginning") + h430 + QStringLiteral(" God"),
         WordSpan(QStringLiteral("In the beginning"), h430) + PlainSpan(QStringLiteral("God"))},
        // Punctuation after the codes joins the word, and so does a whole footnote there.
        {QStringLiteral("light") + h430 + QStringLiteral(": and"),
         WordSpan(QStringLiteral("light:"), h430) + PlainSpan(QStringLiteral("and"))},
        {QStringLiteral("day") + h430 + QStringLiteral("{Heb. one}. And"),
         WordSpan(QStringLiteral("day{Heb. one}."), h430) + PlainSpan(QStringLiteral("And"))},
        // A "{" without "}" stays outside the word.
        {QStringLiteral("day") + h430 + QStringLiteral("{open"),
         WordSpan(QStringLiteral("day"), h430) + PlainSpan(QStringLiteral("{open"))},
        // Several codes under one word; a word without text before its codes is "_".
        {QStringLiteral("God") + h430 + g2316, WordSpan(QStringLiteral("God"), h430 + g2316)},
        {h430.mid(1), WordSpan(QStringLiteral("_"), h430.mid(1))},
        // A supplied word in brackets before the word gets a span of its own.
        {QStringLiteral("[was] upon") + h430,
         PlainSpan(QStringLiteral("<!--lxcopyspc-->[was]")) + WordSpan(QStringLiteral(" upon"), h430)},
        {QStringLiteral("[was]upon") + h430,
         PlainSpan(QStringLiteral("<!--lxcopyspc-->[was]u")) + WordSpan(QStringLiteral("pon"), h430)},
        // Red-letter and small-font marks and the text before them are copied as they are; the sign of a
        // red-letter mark after the codes is not taken into the word.
        {QStringLiteral("said") + h430 + QStringLiteral("+r/Verily") + g2316 + QStringLiteral("-r/"),
         WordSpan(QStringLiteral("said"), h430) + QStringLiteral("+r/") + WordSpan(QStringLiteral("Verily"), g2316) +
             QStringLiteral("-r/")},
        {QStringLiteral("<<Title>> word") + h430, QStringLiteral("<<Title>>") + WordSpan(QStringLiteral("word"), h430)},
        // Letters outside ASCII keep their places.
        {QStringLiteral("\u05D0\u05DC\u05D4\u05D9\u05DD") + h430 + QStringLiteral(" caf\u00E9 \U0001D11E") + g2316 +
             QStringLiteral(" na\u00EFve"),
         WordSpan(QStringLiteral("\u05D0\u05DC\u05D4\u05D9\u05DD"), h430) +
             WordSpan(QStringLiteral("caf\u00E9 \U0001D11E"), g2316) + PlainSpan(QStringLiteral("na\u00EFve"))},
        // A lone surrogate stays in its place.
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + h430 + QStringLiteral(" \u00E9") + QChar(0xDC00),
         WordSpan(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), h430) +
             PlainSpan(QStringLiteral("\u00E9") + QChar(0xDC00))},
        {QStringLiteral("no codes at all"), PlainSpan(QStringLiteral("no codes at all"))},
        {QString(), QString()},
    };
    // One compiled expression serves the whole table, so the cases also show that a match in one
    // text leaves nothing behind that changes the next.
    const std::unique_ptr<TPerlRegEx> regex = NewStrongsWordSpansRegex();
    for (const auto &c : cases) {
        EXPECT_EQ(WrapStrongsWordSpans(c.Text, *regex, false), c.Wrapped) << c.Text.toStdString();
        // With the last argument true the text must come back exactly as it went in, codes and
        // marks included.
        EXPECT_EQ(WrapStrongsWordSpans(c.Text, *regex, true), c.Text);
    }
}

// The problem with the elements of a piece of page HTML: a closing tag that does not close the innermost open
// element, or an element left open; empty when they nest properly. Void elements, comments and the Ignored
// elements are skipped.
QString NestingProblem(const QString &html, const QStringList &ignored = {})
{
    // These elements have no closing tag, so putting them on the stack would report them as left
    // open.
    static const QStringList voids = {QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("img"),
                                      QStringLiteral("wbr")};
    // A stack of the open element names, innermost last. For "<b><i></b>" it holds b and i when
    // the closing tag at position 6 arrives; the last name is i, not b, so the result is "</b> at
    // 6 closes b,i".
    QStringList open;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const bool closing = at + 1 < html.size() && html[at + 1] == u'/';
        qsizetype end = at + (closing ? 2 : 1);
        // The name ends at the first character that is not an ASCII letter or digit, so attributes
        // and the slash of "<br/>" stay out of it, while a name such as h1 stays whole.
        while (end < html.size() && html[end].isLetterOrNumber() && html[end].unicode() < 128)
            ++end;
        const QString name = html.mid(at + (closing ? 2 : 1), end - at - (closing ? 2 : 1)).toLower();
        // A comment gives an empty name because "!" is no letter, and the empty test must come
        // first since name[0] needs a character. Ignored names are dropped for opening and closing
        // tags alike, so the stack stays balanced.
        if (name.isEmpty() || !name[0].isLetter() || voids.contains(name) || ignored.contains(name))
            continue;
        if (!closing)
            open.append(name);
        else if (open.isEmpty() || open.last() != name)
            return QStringLiteral("</%1> at %2 closes %3").arg(name).arg(at).arg(open.join(u','));
        else
            open.removeLast();
    }
    return open.isEmpty() ? QString() : QStringLiteral("left open: ") + open.join(u',');
}

// The words of verse text or verse HTML outside tags (the title markers "<<" and ">>" of psalms are no tags).
QStringList WordsOf(const QString &text)
{
    // The text is read once, character by character, and a word is stored when the first character
    // that is not part of it arrives. For example, "<<A Psalm>> LORD's&nbsp;day" gives A, Psalm,
    // LORD's and day.
    QStringList words;
    QString word;
    bool inTag = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled sign is looked for before a single one; otherwise the second "<" of a title
        // marker would open a tag and hide the title's words.
        const bool marker = (c == u'<' || c == u'>') && i + 1 < text.size() && text[i + 1] == c;
        if (marker) {
            // Steps over the second sign of the pair. The pair still counts as a break, so it ends
            // a word that touches it.
            ++i;
        } else if (c == u'<') {
            // There is no continue here, so the "<" goes on to end the word before it. A tag
            // inside a word therefore splits it: "light</b>ing" gives light and ing, which makes
            // the comparison notice markup placed within a word.
            inTag = true;
        } else if (c == u'>') {
            inTag = false;
            continue;
        }
        // Apostrophes and underscores count as letters, so "LORD's" is one word. The "&" and ";"
        // of an entity do not, which leaves its name standing alone as a word.
        const bool wordChar = !inTag && !marker && (c.isLetterOrNumber() || c == u'\'' || c == u'_');
        if (wordChar)
            word += c;
        if (!wordChar && !word.isEmpty()) {
            // "&nbsp;" is a blank, not a word.
            if (word != u"nbsp")
                words.append(word);
            word.clear();
        }
    }
    // Text that ends in a word has no character after it to trigger the store inside the loop.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

TEST_F(TBiblePageTest, EveryChapterUnderRandomHighlightsKeepsItsWordsAndNesting)
{
    TBibleHighlighter highlighter(QStringLiteral("random"));
    // The seed is fixed, so a failure can be repeated. The raw generator values are used with a
    // remainder because the C++ standard fixes their sequence, while the results of the library's
    // distributions may differ between implementations.
    std::mt19937 random(1189);
    // The three styles cover a background alone, a bottom border alone, and both together; the
    // third is copied from the second before its background is set.
    std::vector<TBHHighlightProperties> styles(3);
    styles[0].BackColorRGB = 0x00FFFF;
    styles[1].BorderColorRGB = 0xFF0000;
    styles[1].BorderSides = hbsBottom;
    styles[1].BorderStyle = hbstDotted;
    styles[2] = styles[1];
    styles[2].BackColorRGB = 0x80FF80;
    for (int32_t verse = 1; verse <= KJV().NumberOfVerses(); ++verse) {
        // A word is chosen with a chance of one in three and then goes into just one of the three
        // selections, so no word gets two styles. The ids run to word 39 whatever the verse's
        // length, so short verses also get ids beyond their last word.
        QString selection[3];
        for (int word = 0; word < 40; ++word)
            if (random() % 3 == 0)
                selection[random() % 3] += QStringLiteral("lx_vw_%1_KJV_%2 ").arg(verse).arg(word);
        for (int style = 0; style < 3; ++style)
            highlighter.SetHighlightingFromSelection(selection[style], styles[static_cast<size_t>(style)],
                                                     {hbReplaceAll});
    }
    // Captures the verse number and the text cell's content between the copy marks. The dot does
    // not match a line break here, so a verse whose markup runs over several lines would not be
    // found; the row count after the loop would show that.
    const QRegularExpression content(
        QStringLiteral("id=\"Zlxbidvctnr(\\d+)\".*?<td><!--lxcopyon-->(.*?)<!--lxcopyoff-->"));
    int marked = 0;
    for (int book = 1; book <= 66; ++book)
        for (int chapter = 1; chapter <= KJV().GetMaxChapter(book); ++chapter) {
            // A fresh input for every chapter; the highlighter is only pointed to, so it is
            // declared outside the loops and outlives all the builds.
            TLXVersePageInput input = ChapterInput(book, chapter, false);
            input.ViewProperties.ShowUserHighlights = true;
            input.Highlighter = &highlighter;
            const TLXVersePageResult result = BuildBibleTextSource(input);
            ASSERT_TRUE(result.Built) << book << ' ' << chapter;
            int rows = 0;
            for (auto it = content.globalMatch(result.Page); it.hasNext(); ++rows) {
                const QRegularExpressionMatch match = it.next();
                const int32_t verse = match.captured(1).toInt();
                const QString html = match.captured(2);
                ASSERT_EQ(NestingProblem(html), QString()) << book << ' ' << chapter << ": " << html.toStdString();
                // Both sides go through WordsOf, so the markup may differ freely as long as the
                // words and their order are those of the plain verse text.
                ASSERT_EQ(WordsOf(html), WordsOf(KJV().GetVerseText(verse, false, false, false)))
                    << book << ' ' << chapter << ": " << html.toStdString();
                marked += html.contains(QStringLiteral("LXBibleMarkupHighlight")) ? 1 : 0;
            }
            // Without this count a chapter in which the expression matched nothing would pass,
            // since the checks above run only for rows that were found.
            ASSERT_EQ(rows, static_cast<int>(input.VerseList.size())) << book << ' ' << chapter;
        }
    // Makes sure that highlights really reached the pages. If they were silently ignored, the
    // nesting and word checks would still pass on unmarked text.
    EXPECT_GT(marked, 20000);
}

TEST_F(TBiblePageTest, StrongsWordsAndFootnotesNestInEveryChapter)
{
    ASSERT_NE(DefaultStrongsData(), nullptr);
    // This switches the shared KJV object and not the input, so it stays in force for every build
    // until it is turned off below.
    KJV().SetShowStrongs(true);
    const QRegularExpression row(QStringLiteral("<tr id=\"Zlxbidvctnr(\\d+)\".*?</tr>"));
    const QRegularExpression margin(QStringLiteral("<td class=\"Elxtblvsmargin\"[^>]*>(.*?)</td>"));
    int notes = 0;
    for (int book = 1; book <= 66; ++book)
        for (int chapter = 1; chapter <= KJV().GetMaxChapter(book); ++chapter) {
            TLXVersePageInput input = ChapterInput(book, chapter, false);
            input.StrongsData = DefaultStrongsData();
            input.ViewProperties.ShowFootnotes = true;
            const TLXVersePageResult result = BuildBibleTextSource(input);
            ASSERT_TRUE(result.Built) << book << ' ' << chapter;
            for (auto it = row.globalMatch(result.Page); it.hasNext();) {
                // The capture is the whole row with its own tags, so the nesting of the row and
                // its cells is checked along with the verse's markup.
                const QString html = it.next().captured();
                // The italics of supplied words may run across word spans when nothing was searched: the page
                // builder splits them only around hits, and the browser's parser mends the rest.
                ASSERT_EQ(NestingProblem(html, {QStringLiteral("i")}), QString())
                    << book << ' ' << chapter << ": " << html.toStdString();
                // If the row has no margin cell, the match fails and the capture is an empty
                // string, which passes the next check and adds nothing to the count.
                const QString notesHtml = margin.match(html).captured(1);
                // The number links belong under the words of the verse; none may end up among the
                // footnotes.
                ASSERT_FALSE(notesHtml.contains(QStringLiteral("lectrix://strongs")))
                    << book << ' ' << chapter << ": " << notesHtml.toStdString();
                notes += static_cast<int>(notesHtml.count(QStringLiteral("<b>")));
            }
        }
    KJV().SetShowStrongs(false);
    // Shows that the margins held notes at all, since the link check passes on empty margins.
    EXPECT_GT(notes, 1000);

    TLXVersePageInput genesis = ChapterInput(1, 1, false);
    genesis.StrongsData = DefaultStrongsData();
    genesis.ViewProperties.ShowFootnotes = true;
    // The switch is on only for the build itself. It goes off again before the result is checked,
    // so a failing assertion here cannot leave it on for the tests that follow.
    KJV().SetShowStrongs(true);
    const TLXVersePageResult result = BuildBibleTextSource(genesis);
    KJV().SetShowStrongs(false);
    ASSERT_TRUE(result.Built);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-table-strongs-footnotes.html"), result.Page));
}

TEST_F(TBiblePageTest, NothingWithoutABibleOrWhenCancelled)
{
    TLXVersePageInput input = ChapterInput(1, 1, false);
    input.Cancelled = [] { return true; };
    EXPECT_FALSE(BuildBibleTextSource(input).Built);
    // The callback is cleared first, so that the second build can fail only because the Bible is
    // null.
    input.Cancelled = nullptr;
    input.Bible = nullptr;
    EXPECT_FALSE(BuildBibleTextSource(input).Built);
}

TEST_F(TBiblePageTest, VersesOutsideTheBibleGiveNoRow)
{
    TLXVersePageInput input = ChapterInput(1, 1, false);
    // One number below the first verse and one above the last, mixed with two real verses to show
    // that a bad number does not end the page. The cast is needed because a braced list allows no
    // narrowing, and the value fits into 16 bits.
    input.VerseList = {0, 1, static_cast<uint16_t>(KJV().NumberOfVerses() + 1), 2};
    const TLXVersePageResult result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(result.Page.count(QStringLiteral("id=\"Zlxbidvctnr")), 2);
}

TEST_F(TBiblePageTest, GoldenChapterPages)
{
    ASSERT_NE(DefaultStrongsData(), nullptr);
    // Each italics mode has a golden file of its own, with the mode's number at the end of its
    // name.
    for (const int italics : {0, 1, 2}) {
        TLXVersePageInput input = ChapterInput(1, 1, false);
        input.StrongsData = DefaultStrongsData();
        input.ViewProperties.ShowFootnotes = true;
        input.ViewProperties.ItalicsMode = static_cast<uint8_t>(italics);
        const TLXVersePageResult result = BuildBibleTextSource(input);
        ASSERT_TRUE(result.Built);
        EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-table-italics-%1.html").arg(italics), result.Page));
    }
    // Strong's numbers under the words, in their own golden file.
    KJV().SetShowStrongs(true);
    TLXVersePageInput strongs = ChapterInput(1, 1, false);
    strongs.StrongsData = DefaultStrongsData();
    const TLXVersePageResult withStrongs = BuildBibleTextSource(strongs);
    KJV().SetShowStrongs(false);
    ASSERT_TRUE(withStrongs.Built);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-table-strongs.html"), withStrongs.Page));

    TLXVersePageInput john = ChapterInput(43, 3, false);
    // Set on the finished settings, because ChapterInput has already derived them and would not
    // see a later change elsewhere.
    john.Settings.ShowRedLettersBold = true;
    const TLXVersePageResult result = BuildBibleTextSource(john);
    ASSERT_TRUE(result.Built);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/john-3-red-letters-bold.html"), result.Page));
}

TEST_F(TBiblePageTest, GoldenParagraphPages)
{
    // The paragraph layout takes its breaks from the loaded map, so it must be filled before the
    // first build.
    LoadParagraphMap();
    for (const bool newlines : {false, true}) {
        TLXVersePageInput input = ChapterInput(1, 1, true);
        input.Settings.ParaModeNewlines = newlines;
        const TLXVersePageResult result = BuildBibleTextSource(input);
        ASSERT_TRUE(result.Built);
        EXPECT_TRUE(MatchesGolden(
            QStringLiteral("pages/genesis-1-paragraphs%1.html").arg(newlines ? QStringLiteral("-newlines") : QString()),
            result.Page));
    }
}

TEST_F(TBiblePageTest, GoldenPagesWithNumberedHits)
{
    // A search for "light": every hit numbered once, in page order.
    TLXVersePageInput input = ChapterInput(1, 1, false);
    // The key holds two alternatives, so that the capitalised "Light" is found as well as "light".
    input.SearchKeys = KeysOf({QStringLiteral("light|Light")});
    TLXVersePageResult result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    QStringList ids = HitIds(result.Page);
    // The page's ids and the reported count must agree. This is an assertion because the loop
    // below would otherwise compare a list of the wrong length.
    ASSERT_EQ(ids.size(), result.KeyCount);
    for (qsizetype i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], KeyHighlightID(i));
    // A lower bound that keeps the numbering check from passing on a page without hits.
    EXPECT_GE(result.KeyCount, 6);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-hits-light.html"), result.Page));

    // H430 in a Bible that does not show Strong's numbers: the words it tags are marked.
    ASSERT_FALSE(KJV().ShowStrongs());
    // The same input is used again, and assigning new keys replaces the search for "light"
    // completely.
    input.SearchKeys = KeysOf({QStringLiteral("H430")});
    result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    ids = HitIds(result.Page);
    ASSERT_EQ(ids.size(), result.KeyCount);
    EXPECT_GE(result.KeyCount, 30);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-hits-h430.html"), result.Page));
}

TEST_F(TBiblePageTest, GoldenPageWithUserHighlights)
{
    TBibleHighlighter highlighter(QStringLiteral("test"));
    TBHHighlightProperties yellow;
    yellow.BackColorRGB = 0x00FFFF;
    TBHHighlightProperties underline;
    underline.BorderColorRGB = 0xFF0000;
    underline.BorderSides = hbsBottom;
    underline.BorderStyle = hbstSolid;
    // The ids name the running verse number, the Bible and the word's place counted from 0, so
    // these are the first three words of Genesis 1:1.
    highlighter.SetHighlightingFromSelection(QStringLiteral("lx_vw_1_KJV_0 lx_vw_1_KJV_1 lx_vw_1_KJV_2"), yellow,
                                             {hbReplaceAll});
    highlighter.SetHighlightingFromSelection(QStringLiteral("lx_vw_3_KJV_4 lx_vw_3_KJV_5"), underline, {hbReplaceAll});
    TLXVersePageInput input = ChapterInput(1, 1, false);
    input.ViewProperties.ShowUserHighlights = true;
    input.Highlighter = &highlighter;
    const TLXVersePageResult result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    // Five words in two styles were marked, yet this exact class attribute must appear just once
    // on the page.
    EXPECT_EQ(result.Page.count(QStringLiteral("class=\"LXBibleMarkupHighlight\"")), 1);
    // Verse 31 has no highlight, and its first word still carries an id: words need one before
    // they are marked, since a selection names them by it.
    EXPECT_TRUE(result.Page.contains(QStringLiteral("id=\"lx_vw_31_KJV_0\"")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/genesis-1-highlights.html"), result.Page));
}

TEST_F(TBiblePageTest, GoldenRedWordsOnlySearch)
{
    TLXVersePageInput input = ChapterInput(43, 3, false);
    input.SearchKeys = KeysOf({QStringLiteral("world")});
    input.SearchKeys.SearchProperties.StringSearch.CharacterString = QStringLiteral("world");
    // The restriction belongs to the search properties and not to the page settings; the search
    // word is therefore given both as a key and as the search string.
    input.SearchKeys.SearchProperties.StringSearch.RedWordsOnly = true;
    const TLXVersePageResult result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_GT(result.KeyCount, 0);
    // Only the words of Christ are selectable content.
    EXPECT_TRUE(result.Page.contains(QStringLiteral("<span class=\"LXRedLetter Blxbcvcontenthl\">")));
    EXPECT_FALSE(result.Page.contains(QStringLiteral("<span class=\"Blxbcvcontenthl\">")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/john-3-red-words-only-search.html"), result.Page));
}

TEST_F(TBiblePageTest, GoldenCompareColumnAndListPage)
{
    TLXBibleModule *web = DefaultWEB();
    REQUIRE_DEFAULT_MODULE(web, "WEB");
    TLXVersePageInput compare = ChapterInput(43, 3, false);
    compare.CompareBible = web;
    const TLXVersePageResult withWEB = BuildBibleTextSource(compare);
    ASSERT_TRUE(withWEB.Built);
    EXPECT_TRUE(withWEB.Page.contains(QStringLiteral("For God so loved the world")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/john-3-compare-web.html"), withWEB.Page));

    // Page 3 of a list of 250 verses, 100 to a page.
    TLXVersePageInput list = ChapterInput(1, 1, false);
    // Only the chapter's view properties and settings are wanted here, so its verses are thrown
    // away before the list is filled.
    list.VerseList.clear();
    for (int32_t verse = 1000; verse < 1250; ++verse)
        list.VerseList.push_back(static_cast<uint16_t>(verse));
    list.AsVerseList = true;
    // The two numbers are places in the list, counted from 0 and both included. Place 200 is verse
    // 1000 + 200 = 1200 and place 249 is verse 1249, so the last page has 50 rows and verse 1199
    // belongs to the page before.
    list.NextPrev = {true, 200, 249};
    const TLXVersePageResult page = BuildBibleTextSource(list);
    ASSERT_TRUE(page.Built);
    EXPECT_EQ(page.Page.count(QStringLiteral("id=\"Zlxbidvctnr")), 50);
    EXPECT_TRUE(page.Page.contains(QStringLiteral("id=\"Zlxbidvctnr1200\"")));
    EXPECT_FALSE(page.Page.contains(QStringLiteral("id=\"Zlxbidvctnr1199\"")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/list-250-page-3.html"), page.Page));
}

// A copy of the KJV whose block of John 1:1 zlib rejects: a verse list shows a note in that verse's place and names
// the verse and why in its result, for the report that explains the damage; the chapter fails whole.
TEST_F(TBiblePageTest, AVerseListNamesTheVersesItCouldNotRead)
{
    // Declared before the damaged module, so it is destroyed after it: the copy is no longer in
    // use when the folder goes.
    TTestFolder folder;
    // Taken from the sound KJV. The copy has the same verse numbering, so the number serves for
    // damaging the file and for both lists below.
    const int32_t john11 = KJV().GetVerseNum(43, 1, 1);
    const QString copy = folder.file(QStringLiteral("KJV.lx8bible"));
    ASSERT_TRUE(WriteDamagedBible(KJV().FileName(), copy, john11, TBibleDamage::ZlibRejects));
    const TLXBibleModule damaged(copy);
    TLXVersePageInput list = ChapterInput(43, 1, false);
    list.Bible = &damaged;
    // The damaged verse is followed by a sound one, to show that the list goes on after the note
    // and that the damage stays within one verse.
    list.VerseList = {uint16_t(john11), uint16_t(john11 + 1)};
    list.AsVerseList = true;
    const TLXVersePageResult result = BuildBibleTextSource(list);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(result.Page.count(QStringLiteral("<i>The text of this verse could not be read.</i>")), 1);
    EXPECT_TRUE(result.Page.contains(QStringLiteral("The same was in the beginning with God.")));
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(result.UnreadVerses.size(), 1u);
    EXPECT_EQ(result.UnreadVerses.front().Verse, john11);
    // This is zlib's own wording, so the reason reaches the result unchanged.
    EXPECT_EQ(result.UnreadVerses.front().Error, QStringLiteral("invalid block type"));
    EXPECT_TRUE(result.UnreadCompareVerses.empty());
    // In the compare column the KJV's verse is the compare Bible's.
    list.Bible = &KJV();
    list.CompareBible = &damaged;
    const TLXVersePageResult compared = BuildBibleTextSource(list);
    EXPECT_TRUE(compared.UnreadVerses.empty());
    ASSERT_EQ(compared.UnreadCompareVerses.size(), 1u);
    EXPECT_EQ(compared.UnreadCompareVerses.front().Verse, john11);
    // This input leaves AsVerseList unset, and that is what turns the same damage from a note in
    // the page into an exception.
    TLXVersePageInput chapter = ChapterInput(43, 1, false);
    chapter.Bible = &damaged;
    EXPECT_THROW(BuildBibleTextSource(chapter), EDamagedData);
}

// Only the first row after a gap in a verse list carries a style, its rule above on every cell; the other cells
// have no style attribute at all, and the verse label's cell keeps its narrow width through its class.
TEST_F(TBiblePageTest, RuleAfterAGapOnEveryCellOfItsRowOnly)
{
    TLXVersePageInput list = ChapterInput(1, 1, false);
    // Verse 2 follows verse 1 directly, and the one gap lies between 2 and 5, so the rule is
    // expected above verse 5 alone.
    list.VerseList = {1, 2, 5};
    list.AsVerseList = true;
    list.DrawBreakBetweenNonConsecVerses = true;
    const TLXVersePageResult result = BuildBibleTextSource(list);
    ASSERT_TRUE(result.Built);
    // Here the dot also matches line breaks, so a row is captured whole even when its markup runs
    // over several lines. The second capture starts after the row's opening tag, which keeps that
    // tag's attributes out of the style count.
    const QRegularExpression row(QStringLiteral("<tr id=\"Zlxbidvctnr(\\d+)\"[^>]*>(.*?)</tr>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression cell(QStringLiteral("<td([^>]*)>"));
    int rows = 0;
    for (const QRegularExpressionMatch &match : row.globalMatch(result.Page)) {
        ++rows;
        const bool afterGap = match.captured(1) == QStringLiteral("5");
        QStringList attributes;
        for (const QRegularExpressionMatch &opening : cell.globalMatch(match.captured(2)))
            attributes << opening.captured(1);
        // The number of cells is asserted before the first and the last are read by index: the
        // verse label is at 0 and the footnote margin at 3.
        ASSERT_EQ(attributes.size(), 4) << match.captured(1).toStdString();
        EXPECT_TRUE(attributes[0].contains(QStringLiteral("class=\"Rlxbcvtagcell\"")));
        EXPECT_TRUE(attributes[3].contains(QStringLiteral("class=\"Elxtblvsmargin\"")));
        // Comparing with afterGap tests both directions at once: every cell of verse 5 must have
        // the rule, and no cell of the other rows may.
        for (const QString &attribute : attributes)
            EXPECT_EQ(attribute.contains(QStringLiteral(" style=\"border-top:1pt solid #")), afterGap)
                << match.captured(1).toStdString() << ' ' << attribute.toStdString();
        if (!afterGap) {
            // Stricter than the loop above: it rejects any style within the row, not just the
            // rule, including one on an element inside a cell.
            EXPECT_EQ(match.captured(2).count(QStringLiteral("style=")), 0) << match.captured(1).toStdString();
        }
    }
    // All the checks stand inside the loop, so without this count a page with no matching rows
    // would pass.
    EXPECT_EQ(rows, 3);
}

} // namespace
