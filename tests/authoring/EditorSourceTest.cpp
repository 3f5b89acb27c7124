// The entry editor's window-free pieces: base styles, the written document, the save pipeline, the link builders,
// the reference at the caret, find and replace on plain text, the clean options and the rewrite of image sources.
#include "authoring/LXCleanOptionBoxes.h"
#include "authoring/LXEditorFind.h"
#include "authoring/LXEditorLinks.h"
#include "authoring/LXEditorSource.h"
#include "authoring/LXEditorVerseAtCaret.h"
#include "authoring/LXImageDownloader.h"
#include "authoring/LXImageSources.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlDocument.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"
#include "settings/LXSettings.h"
#include "tests/authoring/AuthoringTestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <deque>

namespace {

// Takes entry text through the steps of editing and saving: base styles put in, the document
// written out, references tagged, outside images copied, styles taken out again. Further tests
// cover the link builders, the reference at the caret, find and replace, the clean option boxes
// and the rewriting of image sources. Most are tables of input and expected output, often with a
// second pass to show that the result is stable. TPlainTextFindView takes the editor's place, so
// the find and replace code runs through the same interface without a window.
class EditorSource : public TAuthoringTest
{
protected:
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }
    // Works on a copy because AdjustBaseStyles changes its argument. With true it puts the styles
    // in, with false it takes them out.
    QString Design(const QString &source) const
    {
        QString text = source;
        AdjustBaseStyles(text, true, CommentaryViewProperties);
        return text;
    }
};

// A view over a plain text with a selection, for the find and replace steps.
class TPlainTextFindView : public IEditorFindView
{
public:
    explicit TPlainTextFindView(QString text) : FText(std::move(text)) {}
    bool FindFirst(const QString &text, unsigned options) override
    {
        // Starts at the beginning of the text wherever the selection is.
        return SelectMatch(FindInText(FText, text, 0, options), text);
    }
    bool FindNext(const QString &text, unsigned options) override
    {
        // Starts behind the selection, so the current match is not found again. It does not wrap;
        // FindNextInEditor has to do that.
        return SelectMatch(FindInText(FText, text, FSelStart + FSelLength, options), text);
    }
    qsizetype SelectionStart() const override { return FSelStart; }
    void SetSelectionStart(qsizetype position) override { Select(position, 0); }
    void ReplaceSelection(const QString &text) override
    {
        // The caret ends behind the new text, so a later search does not look inside the
        // replacement. Without this, putting "concat" in place of "cat" would match its own result
        // for ever.
        FText.replace(FSelStart, FSelLength, text);
        FSelStart += text.size();
        FSelLength = 0;
    }

    const QString &Text() const { return FText; }
    qsizetype SelectionLength() const { return FSelLength; }
    void Select(qsizetype start, qsizetype length)
    {
        // The start is limited first because the room left for the length depends on it. In a text
        // of 3 characters, start 5 and length 2 become 3 and 0.
        FSelStart = std::clamp<qsizetype>(start, 0, FText.size());
        FSelLength = std::clamp<qsizetype>(length, 0, FText.size() - FSelStart);
    }

private:
    bool SelectMatch(qsizetype at, const QString &what)
    {
        // A negative position means no match, and the old selection then stays, which lets a
        // caller go on from where it was.
        if (at < 0)
            return false;
        Select(at, what.size());
        return true;
    }

    QString FText;
    qsizetype FSelStart = 0;
    qsizetype FSelLength = 0;
};

// The marker that takes the place of the slashes around a reference that must not become a link.
const QString Marker = QString::fromLatin1(EditorNoParseMarker);

} // namespace

TEST_F(EditorSource, BaseStylesGoInAndComeOutAgain)
{
    REQUIRE_KJV();
    // Blank text gets a whole skeleton document, so that the styles have a head to stand in.
    const QString skeleton = Design(QStringLiteral("  "));
    EXPECT_TRUE(skeleton.startsWith(QStringLiteral("<HTML>\r\n<HEAD>\r\n<")));
    EXPECT_TRUE(skeleton.endsWith(QStringLiteral("\r\n</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n")));
    EXPECT_TRUE(skeleton.contains(QStringLiteral("internallectrixbasestyles")));

    const QString document = QStringLiteral("<html><head><title>t</title></Head><body><p>x</p></body></html>");
    // The styles must come before the closing head tag, which is found whatever its case and keeps
    // its spelling.
    const QString designed = Design(document);
    EXPECT_LT(designed.indexOf(QStringLiteral("internallectrixbasestyles")),
              designed.indexOf(QStringLiteral("</Head>")));
    QString cleaned = designed;
    AdjustBaseStyles(cleaned, false, CommentaryViewProperties);
    // Only the white space the block stood in is left.
    EXPECT_EQ(cleaned.remove(QRegularExpression(QStringLiteral("\\s+(?=</Head>)"))), document);

    // Without a head the styles go in front and the text itself stays unchanged at the end.
    const QString headless = Design(QStringLiteral("<p>x</p>"));
    EXPECT_TRUE(headless.endsWith(QStringLiteral("<p>x</p>")));
    EXPECT_FALSE(headless.startsWith(QStringLiteral("<p>")));

    // Taking the styles out also removes a style or title that holds only blanks, along with the
    // white space before it.
    QString empties =
        QStringLiteral("<html><head>\r\n  <style>  </style>\r\n<title> </title></head><body>y</body></html>");
    AdjustBaseStyles(empties, false, CommentaryViewProperties);
    EXPECT_EQ(empties, QStringLiteral("<html><head></head><body>y</body></html>"));
    // Blank text gets no skeleton in this direction and keeps even its white space.
    QString blank = QStringLiteral(" \r\n");
    AdjustBaseStyles(blank, false, CommentaryViewProperties);
    EXPECT_EQ(blank, QStringLiteral(" \r\n"));
}

TEST_F(EditorSource, TheDocumentIsWrittenInTheEditorsForm)
{
    // Collects what the writer has to put right: upper-case tags, unquoted and valueless
    // attributes, list items left open, and a quoted url holding both a semicolon and a colon.
    const QString messy = QStringLiteral(
        "<HTML><HEAD><TITLE>T</TITLE><BASE href=\"http://x/\"><STYLE>p {COLOR: red}</STYLE></HEAD>\n"
        "<BODY BGCOLOR=white><P STYLE=\"COLOR: Red; Font-Weight: bold; background: url('A;B:C.png')\">One<BR>two &amp; "
        "\u00e9</P>   <DIV><TABLE><TR><TD>cell</TD></TR></TABLE>text <B>bold</B> <I>it</I></DIV>"
        "<PRE>\n\n  keep   this\n</PRE><INPUT TYPE=checkbox CHECKED><!--LX_EDITOR_NOPARSE_TAG -->"
        "<UL><LI>a<LI>b</UL></BODY></HTML>");
    const QString written = WriteHTMLDocument(messy, EditorSourceWriterOptions());
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("editor-document.html"), written.toUtf8()));
    // The output must be a fixed point, or an entry would change each time it is opened and saved.
    EXPECT_EQ(WriteHTMLDocument(written, EditorSourceWriterOptions()), written);
    EXPECT_FALSE(written.contains(QStringLiteral("<base")));
    EXPECT_TRUE(written.contains(QStringLiteral("<br />")));
    EXPECT_TRUE(written.contains(QStringLiteral("checked=\"checked\"")));
    // Property names become lower case while values keep theirs, and the semicolon and colon
    // inside the quoted url do not split the declaration.
    EXPECT_TRUE(
        written.contains(QStringLiteral("style=\"color: Red; font-weight: bold; background: url('A;B:C.png')\"")));
    // An HTML parser drops the first line break after a pre tag. The writer must put one back, or
    // the blank line would be lost on the next reading.
    EXPECT_TRUE(written.contains(QStringLiteral("<pre>\n\n  keep   this\n</pre>")));
    // The space between two inline elements is visible text and must stay.
    EXPECT_TRUE(written.contains(QStringLiteral("<b>bold</b> <i>it</i>")));
}

// Text beside a block, as typing ("Line one", Enter, "Line two") and the code view make it: the line break written
// before the block does not come back as part of the text, so writing again, also what a browser gives back (line
// breaks as LF), changes nothing; the text reads as it did, the spaces that show are kept.
TEST_F(EditorSource, TextBesideBlocksIsWrittenTheSameEveryTime)
{
    // Blocks start on a new line, indented two spaces for each level, so the div inside the quote
    // gets four. Text after a block follows its closing tag directly, and no-break spaces are
    // written as &nbsp; to tell them from layout.
    const struct
    {
        const char *Name;
        QString Body;
        QString Written;
    } cases[] = {
        {"a line alone, with the blank a browser puts at the end of the body", QStringLiteral("Line one\r\n"),
         QStringLiteral("Line one")},
        {"typed lines", QStringLiteral("Line one<div>Line two</div>"),
         QStringLiteral("Line one\r\n  <div>Line two</div>\r\n")},
        {"bare text before a block", QStringLiteral("\r\n  Line one <p>Para</p>"),
         QStringLiteral("Line one\r\n  <p>Para</p>\r\n")},
        {"text between blocks", QStringLiteral("<div>a</div>\r\n middle \r\n<div>b</div>"),
         QStringLiteral("\r\n  <div>a</div>middle\r\n  <div>b</div>\r\n")},
        {"text after the last block", QStringLiteral("<div>a</div> tail <b>x</b> "),
         QStringLiteral("\r\n  <div>a</div>tail <b>x</b>")},
        {"text in a quote", QStringLiteral("<blockquote> quoted <div>in</div> after </blockquote>"),
         QStringLiteral("\r\n  <blockquote>quoted\r\n    <div>in</div>after</blockquote>\r\n")},
        {"no-break spaces", QStringLiteral("\u00A0a\u00A0 <div>b</div>"),
         QStringLiteral("&nbsp;a&nbsp;\r\n  <div>b</div>\r\n")},
        {"style element between words", QStringLiteral("word <style>p{}</style> next<div>b</div>"),
         QStringLiteral("word\r\n  <style>p{}</style> next\r\n  <div>b</div>\r\n")},
    };
    const QString head = QStringLiteral("<html><head></head><body>");
    const QString tail = QStringLiteral("</body></html>");
    for (const auto &c : cases) {
        // The cases hold only what stands inside the body; the same head and tail are put around
        // each.
        const QString written = WriteHTMLDocument(head + c.Body + tail, EditorSourceWriterOptions());
        EXPECT_EQ(written, QStringLiteral("<html>\r\n<head></head>\r\n<body>%1</body>\r\n</html>").arg(c.Written))
            << c.Name;
        EXPECT_EQ(WriteHTMLDocument(written, EditorSourceWriterOptions()), written) << c.Name;
        EXPECT_EQ(WriteHTMLDocument(QString(written).remove(u'\r'), EditorSourceWriterOptions()), written) << c.Name;
        QString before;
        QString after;
        // Asserted because the comparison below means nothing if the body text could not be read.
        ASSERT_TRUE(HTMLBodyInnerText(head + c.Body + tail, before));
        ASSERT_TRUE(HTMLBodyInnerText(written, after));
        EXPECT_EQ(after, before) << c.Name;
    }
}

TEST_F(EditorSource, EmptyStaysEmptyAndReferencesAreTagged)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))});
    const auto parser = CreateHTMLVerseParser();
    // The base styles put in by Design must not count as content, so an entry that was empty is
    // saved as empty.
    EXPECT_EQ(DesignSourceToEntryText(Design(QString()), *parser, *module), QString());
    // An empty paragraph is content and is kept, while white space alone in the body, as in the
    // next case, saves as nothing.
    EXPECT_EQ(
        DesignSourceToEntryText(Design(QStringLiteral("<html><body> <p></p>\r\n</body></html>")), *parser, *module)
            .isEmpty(),
        false);
    EXPECT_EQ(DesignSourceToEntryText(Design(QStringLiteral("<html><body>\r\n \r\n</body></html>")), *parser, *module),
              QString());
    EXPECT_EQ(CodeSourceToEntryText(QString(), *parser, *module), QString());

    // The expected list text is computed from the verse number of Romans 8:28, so the test does
    // not depend on how the numbers are written.
    const int32_t rom828 = Verse(45, 8, 28);
    const QString romList = VerseRangesToVrlList({{rom828, rom828}});
    // References between # or | signs are tagged with the signs left inside the tag. Slashes turn
    // a reference into marked plain text, and the full stop in the last one stays between its
    // markers.
    const QString saved = DesignSourceToEntryText(
        Design(QStringLiteral("<p>see #Gen 1:1# and |Rom 8:28| but not /Rom 8:28/ nor /Gen 1:1./</p>")), *parser,
        *module);
    EXPECT_TRUE(saved.contains(QStringLiteral("<vrl:1>#Gen 1:1#</vrl>"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<vrl:%1>|Rom 8:28|</vrl>").arg(romList)));
    EXPECT_TRUE(saved.contains(Marker + QStringLiteral("Rom 8:28") + Marker));
    EXPECT_TRUE(saved.contains(Marker + QStringLiteral("Gen 1:1.") + Marker));
    EXPECT_FALSE(saved.contains(QStringLiteral("internallectrixbasestyles")));
    // Reopening must give back the slashes and signs as typed, or the next save would turn a
    // reference the user had kept plain into a link.
    const QString reopened = StripVRLTagsForEditor(saved, false, QString());
    EXPECT_TRUE(reopened.contains(QStringLiteral("see #Gen 1:1# and |Rom 8:28| but not /Rom 8:28/ nor /Gen 1:1./")));
}

TEST_F(EditorSource, AnOutsideImageEndsInTheAssetFolder)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))});
    QDir(Folder.path()).mkpath(QStringLiteral("outside"));
    const QString picture = Folder.write(QStringLiteral("outside/pic.png"), PngBytes());
    // This file has a picture's name but not a picture's bytes, so the name alone must not get it
    // accepted.
    const QString notAnImage = Folder.write(QStringLiteral("outside/notes.png"), QByteArray("not a picture"));
    const QString assets = Folder.file(QStringLiteral("UCMT-Assets/"));
    const QString source = Design(
        QStringLiteral("<p><img src=\"%1\"><img src='%2'></p>").arg(FilePathToURL(picture), FilePathToURL(notAnImage)));
    TNetworkImageDownloader downloader;
    const QString localized = LocalizeDocumentImages(source, assets, downloader);
    // The local name is derived from the URL, so the test can work out which file to expect.
    const QString name = URLToCacheFileName(FilePathToURL(picture));
    EXPECT_TRUE(QFileInfo::exists(assets + name));
    // Exactly one file may be there: the rejected one must leave nothing behind. The test does not
    // make the folder itself.
    EXPECT_EQ(QDir(assets).entryList(QDir::Files), QStringList({name}));
    const auto parser = CreateHTMLVerseParser();
    const QString saved = DesignSourceToEntryText(localized, *parser, *module);
    // The saved text names the folder by its placeholder, so the path on this computer does not
    // get into the module.
    EXPECT_TRUE(saved.contains(QStringLiteral("src=\"file:///{ModuleAssets}/") + name + u'"')) << saved.toStdString();
    // An image that could not be taken over keeps its old address.
    EXPECT_TRUE(saved.contains(FilePathToURL(notAnImage)));
}

TEST_F(EditorSource, LinkBuildersWriteEncodedLinksAndEscapedAnchors)
{
    REQUIRE_KJV();
    const auto parser = NewVerseRefStringParser(KJV(), false);
    // The first field chooses a commentary or a book, then come the module, the entry and the
    // anchor text. Blank anchor text is replaced by one made from the request: "Cmt. on Gen 1:1",
    // "MHCC: Jude 3" or the book entry itself. In the link a space becomes %20 and an ampersand
    // &amp;. A commentary entry that is not a verse gives an empty result.
    const struct
    {
        TEntryLinkRequest Request;
        QString Expected;
    } cases[] = {
        {{true, QString(), QStringLiteral("Gen 1:1"), QString()},
         QStringLiteral("<a href=\"lectrix://cmty/Gen1.1\">Cmt. on Gen 1:1</a>")},
        {{true, QStringLiteral("MHCC"), QStringLiteral("Jude 3"), QStringLiteral("  ")},
         QStringLiteral("<a href=\"lectrix://cmty+MHCC/Jude1.3\">MHCC: Jude 3</a>")},
        {{false, QStringLiteral("Nave"), QStringLiteral("Grace & Truth"), QStringLiteral("see <this>")},
         QStringLiteral("<a href=\"lectrix://book+Nave/Grace%20&amp;%20Truth\">see &lt;this&gt;</a>")},
        {{false, QString(), QStringLiteral("Love"), QString()},
         QStringLiteral("<a href=\"lectrix://book/Love\">Love</a>")},
        {{true, QString(), QStringLiteral("not a verse"), QString()}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EntryLinkHTML(c.Request, *parser, KJV()), c.Expected) << c.Request.Entry.toStdString();

    // The whole Bible and an empty list both mean no limit, so neither writes a range part.
    EXPECT_EQ(BibleSearchRangePart(KJV().GetFullVerseRange(), KJV()), QString());
    EXPECT_EQ(BibleSearchRangePart({}, KJV()), QString());
    // Verses 1 to 31 are a complete chapter and shorten to gen1; the single verse is written out
    // in full.
    const QString part = BibleSearchRangePart({{1, 31}, {Verse(43, 3, 16), Verse(43, 3, 16)}}, KJV());
    EXPECT_EQ(part, QStringLiteral("[r=gen1;john3.16]"));
    // The search text is trimmed, its quotes become [q] and its space %20. The semicolon between
    // the ranges is encoded as %3B.
    EXPECT_EQ(SearchLinkText(QStringLiteral("KJV"), part, QStringLiteral(" faith \"hope\" ")),
              QStringLiteral("lectrix://search+KJV[r=gen1%3Bjohn3.16]/faith%20[q]hope[q]"));
    // With nothing to search for there is no link at all, while blank anchor text below falls back
    // to the search text.
    EXPECT_EQ(SearchLinkText(QStringLiteral("KJV"), QString(), QStringLiteral("  ")), QString());
    EXPECT_EQ(SearchAnchorText(QStringLiteral("  "), QStringLiteral("faith")), QStringLiteral("faith"));
}

TEST_F(EditorSource, TheReferenceAtTheCaretIsFound)
{
    REQUIRE_KJV();
    const auto parser = CreateHTMLVerseParser();
    // The caret may stand at either edge of a reference. In the first text the # signs are at 5
    // and 13, so the length is 9 and caret 14 is just behind it. A closing semicolon or full stop
    // belongs to the selection: "Gen 1:1;" is 8 characters from 4. In the last text the caret is
    // too far from the reference.
    const struct
    {
        QString Text;
        qsizetype Caret;
        bool Found;
        qsizetype Start;
        qsizetype Length;
    } cases[] = {
        {QStringLiteral("Read #Gen 1:1# now"), 14, true, 5, 9},
        {QStringLiteral("Read #Gen 1:1# now"), 10, true, 5, 9},
        {QStringLiteral("see Gen 1:1; and"), 12, true, 4, 8},
        {QStringLiteral("see Gen 1:1. Then"), 4, true, 4, 8},
        {QStringLiteral("nothing to see here"), 5, false, 0, 0},
        {QStringLiteral("Gen 1:1 and then a long way off"), 25, false, 0, 0},
    };
    for (const auto &c : cases) {
        const auto found = FindVerseReferenceAtCaret(c.Text, c.Caret, *parser);
        ASSERT_EQ(found.has_value(), c.Found) << c.Text.toStdString() << " at " << c.Caret;
        // The remaining checks need a result, and its absence was already expected for this case.
        if (!found)
            continue;
        EXPECT_EQ(found->SelStart, c.Start) << c.Text.toStdString();
        EXPECT_EQ(found->SelLength, c.Length) << c.Text.toStdString();
        EXPECT_EQ(found->Ranges, TVerseRangeList({{1, 1}}));
    }
    // One range gives text without a line break; two ranges are separated by one.
    EXPECT_FALSE(VerseTextForInsertion({{1, 1}}, KJV(), CopyFormatting).contains(QStringLiteral("<br>")));
    EXPECT_TRUE(VerseTextForInsertion({{1, 1}, {3, 3}}, KJV(), CopyFormatting).contains(QStringLiteral("<br>")));
}

TEST(EditorFind, SearchesRunForwardAndWrapOnlyWhenFindingAgain)
{
    // "cat" occurs at 0, inside "concat" at 7 and, with a capital, at 11. The numbers below follow
    // from that.
    TPlainTextFindView view(QStringLiteral("cat concat Cat"));
    EXPECT_TRUE(view.FindFirst(QStringLiteral("cat"), ftoWholeWords));
    EXPECT_EQ(view.SelectionStart(), 0);
    // The search goes on from 3, passes over 7 because it is not a whole word, and takes 11
    // because case is ignored.
    EXPECT_TRUE(FindNextInEditor(view, QStringLiteral("cat"), ftoWholeWords));
    EXPECT_EQ(view.SelectionStart(), 11);
    // Matching the case leaves nothing behind the last match, so the search wraps round to 0.
    EXPECT_TRUE(FindNextInEditor(view, QStringLiteral("cat"), ftoWholeWords | ftoMatchCase));
    EXPECT_EQ(view.SelectionStart(), 0);
    // Without whole words the match inside "concat" counts, so this stops at 7.
    EXPECT_TRUE(FindNextInEditor(view, QStringLiteral("cat"), ftoMatchCase));
    EXPECT_EQ(view.SelectionStart(), 7);
    EXPECT_FALSE(FindNextInEditor(view, QStringLiteral("dog"), 0));
    // An underscore is part of a word, so the match at 2 is refused and the one at 6 found.
    EXPECT_EQ(FindInText(QStringLiteral("a_cat cat"), QStringLiteral("cat"), 0, ftoWholeWords), 6);
}

TEST(EditorFind, ReplaceStepsAnswerAndCount)
{
    using A = TReplaceAnswer;
    // Each answer serves one question, and All takes the current match and the rest without asking
    // again. The count covers only what All replaced: after one Yes, three matches give 2. A match
    // answered with No is not offered again, as replacing does not wrap. Found stays true after
    // Cancel and is false only when there was no match or no text to find.
    const struct
    {
        const char *Name;
        QString Text;
        QString Find;
        QString Replacement;
        std::vector<TReplaceAnswer> Answers;
        QString Result;
        QString Line1;
        QString Line2;
        bool Found;
    } cases[] = {
        {"all, replacement holds the search text",
         "cat cat cat",
         "cat",
         "concat",
         {A::All},
         "concat concat concat",
         "Replaced 3 occurrence(s).",
         "",
         true},
        {"all of one match counts it",
         "one cat",
         "cat",
         "dog",
         {A::All},
         "one dog",
         "Replaced 1 occurrence(s).",
         "",
         true},
        {"all after a yes counts only its own",
         "x x x",
         "x",
         "y",
         {A::Yes, A::All},
         "y y y",
         "Replaced 2 occurrence(s).",
         "",
         true},
        {"yes, no, yes, then no wrap",
         "x x x",
         "x",
         "y",
         {A::Yes, A::No, A::Yes},
         "y x y",
         "No more matches for:",
         "x",
         true},
        {"cancel", "x x", "x", "y", {A::Yes, A::Cancel}, "y x", "", "", true},
        {"nothing found", "abc", "z", "y", {}, "abc", "Text not found:", "z", false},
        {"empty find text", "abc", "  ", "y", {}, "abc", "Please enter text to find.", "", false},
    };
    for (const auto &c : cases) {
        TPlainTextFindView view(c.Text);
        std::deque<TReplaceAnswer> answers(c.Answers.begin(), c.Answers.end());
        bool found = false;
        const TEditorMessage message = ReplaceInEditor(
            view, c.Find, c.Replacement, 0,
            [&] {
                // One question too many is reported and answered with Cancel, so that a replace
                // loop that does not stop cannot hang the test.
                if (answers.empty()) {
                    ADD_FAILURE() << c.Name << ": asked once too often";
                    return A::Cancel;
                }
                const A answer = answers.front();
                answers.pop_front();
                return answer;
            },
            found);
        EXPECT_EQ(view.Text(), c.Result) << c.Name;
        EXPECT_EQ(message.Line1, c.Line1) << c.Name;
        EXPECT_EQ(message.Line2, c.Line2) << c.Name;
        EXPECT_EQ(found, c.Found) << c.Name;
        // Answers left over would mean that fewer matches were offered than the case expects.
        EXPECT_TRUE(answers.empty()) << c.Name;
    }
}

TEST(CleanOptionBoxes, BoxesMapToTheirOptions)
{
    // 1023 has exactly the ten lowest bits set, and the default options must still give it after
    // going through the boxes and back.
    EXPECT_EQ(ChecksToCleanOptions(CleanOptionsToChecks(DefaultHTMLCleanOptions)).Bits(), 1023);
    // Box 3 stands for coKeepImg and coKeepMap together. With only one of them set it is not
    // ticked, so the single option is gone after the way back.
    const TCleanOptionChecks imgOnly = CleanOptionsToChecks(THTMLCleanOptions{coKeepImg});
    EXPECT_FALSE(imgOnly[3]);
    EXPECT_TRUE(ChecksToCleanOptions(imgOnly).IsEmpty());
    EXPECT_FALSE(
        ChecksToCleanOptions(CleanOptionsToChecks(THTMLCleanOptions{coKeepSupSub, coKeepBR})).Contains(coKeepSupSub));
    // The braces clear all boxes, so ticking box 3 alone must give both of its options and no
    // others.
    TCleanOptionChecks images{};
    images[3] = true;
    EXPECT_EQ(ChecksToCleanOptions(images), (THTMLCleanOptions{coKeepImg, coKeepMap}));
    EXPECT_EQ(QString::fromLatin1(CleanOptionBoxes[7].Caption), QStringLiteral("Keep Horizonal Lines (HR)"));
}

TEST_F(EditorSource, ImageSourcesAreRewrittenInEitherQuotes)
{
    REQUIRE_KJV();
    // The keys are decoded forms: a web address with a plain ampersand, or a file path with a real
    // space. A source in the text must be decoded before it is looked up.
    const QHash<QString, QString> map = {
        {QStringLiteral("http://x/a.png"), QStringLiteral("file:///{ModuleAssets}/0000AAAA_a.png")},
        {QStringLiteral("http://x/b.png?x=1&y=2"), QStringLiteral("file:///{ModuleAssets}/0000BBBB_b.png")},
        {QStringLiteral("/home/u/pics/c d.png"), QStringLiteral("file:///{ModuleAssets}/c%20d.png")},
    };
    // The kind of quotes, the spaces around the equals sign and the other attributes stay as they
    // were. &amp; is read as &, and a file URL with %20 as the path with a space. Quotes that do
    // not pair, a source not in the map and an address in an href change nothing.
    const struct
    {
        QString Text;
        bool Changed;
        QString Result;
    } cases[] = {
        {"<img src=\"http://x/a.png\">", true, "<img src=\"file:///{ModuleAssets}/0000AAAA_a.png\">"},
        {"<img src='http://x/a.png' alt=\"a\">", true, "<img src='file:///{ModuleAssets}/0000AAAA_a.png' alt=\"a\">"},
        {"<img SRC = \"http://x/b.png?x=1&amp;y=2\">", true, "<img SRC = \"file:///{ModuleAssets}/0000BBBB_b.png\">"},
        {"<img src=\"file:///home/u/pics/c%20d.png\">", true, "<img src=\"file:///{ModuleAssets}/c%20d.png\">"},
        {"<img src=\"http://x/a.png'>", false, ""},
        {"<img src=\"http://x/other.png\"><a href=\"http://x/a.png\">", false, ""},
        {"<a href=\"vrl:1\">Gen 1:1</a>", false, ""},
    };
    for (const auto &c : cases) {
        // The replacement is made in place, so each case works on a copy and the original is left
        // for comparison.
        QString text = c.Text;
        EXPECT_EQ(ReplaceImageSources(text, nullptr, map), c.Changed) << c.Text.toStdString();
        // When nothing was replaced, the text must come back exactly as it went in.
        EXPECT_EQ(text, c.Changed ? c.Result : c.Text) << c.Text.toStdString();
    }
}
