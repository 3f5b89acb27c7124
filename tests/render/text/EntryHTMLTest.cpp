// Module entry HTML: legacy links, placeholders and asset URLs, active content, plain text, and the small helpers.
#include "render/text/LXEntryHTML.h"

#include "library/LXUserModuleFiles.h"
#include "render/text/LXHtmlSanitize.h"
#include "render/text/LXUrlScheme.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Checks how the stored HTML of module entries is changed for display, editing and plain text. The
// fixture sets up a ten-entry book with an asset folder, a commentary with one entry and no asset
// folder, and an image store, all inside the test's own folder. Single steps (old links, canonical
// links, asset paths, active content, plain text) are tested first on small cases, and
// PrepareEntryHTML, which combines such steps, is compared with golden files. The image store
// folder is a shared setting, so it is set before each test and cleared after it.
class TEntryHTMLTest : public TRenderTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because its folder and its helpers for adding modules are
        // used right below.
        TRenderTest::SetUp();
        TLibraryFixture book;
        book.ShortTitle = QStringLiteral("FIXB");
        // Gives entries 0 to 9, so that entry number 3 is "Topic 3" and a large number lies
        // outside the book.
        for (int i = 0; i < 10; ++i)
            book.Entries.push_back(FixtureEntry(QStringLiteral("Topic %1").arg(i), {QStringLiteral("text")}));
        Book = AddBook(book);
        TLibraryFixture commentary;
        commentary.ShortTitle = QStringLiteral("FIXC");
        commentary.Entries = {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("x")})};
        Commentary = AddCommentary(commentary);
        Assets = Folder.path() + QStringLiteral("/FIXB-Assets");
        QDir().mkpath(Assets + QStringLiteral("/img"));
        // The blank in the name is deliberate: it makes the tests cover encoded and plain
        // spellings of one path.
        Folder.write(QStringLiteral("FIXB-Assets/img/a b.png"), "png");
        // Lies beside the asset folder, not in it, as the target for paths that lead out.
        Folder.write(QStringLiteral("secret.png"), "secret");
        // A link that sits inside the asset folder but points outside it, so a check of the path
        // text alone would not notice.
        QFile::link(Folder.file(QStringLiteral("secret.png")), Assets + QStringLiteral("/img/out.png"));
        ImageStore = Folder.path() + QStringLiteral("/Images");
        QDir().mkpath(ImageStore);
        Folder.write(QStringLiteral("Images/map one.png"), "map");
        SetImageStoreFolder(ImageStore);
    }

    void TearDown() override
    {
        // Cleared before the base class tears down, so that the setting does not keep pointing
        // into this test's folder.
        SetImageStoreFolder(QString());
        TRenderTest::TearDown();
    }

    // UpgradeLegacyLinks changes its argument in place, so this works on a copy and lets a case be
    // checked in one expression.
    QString Upgraded(const QString &html, const TLXDictionaryModule *module)
    {
        QString text = html;
        UpgradeLegacyLinks(text, module);
        return text;
    }

    // Replaces the test's own folder in generated text so golden files stay the same on every machine.
    QString WithoutFolder(QString text) const { return text.replace(Folder.path(), QStringLiteral("{FOLDER}")); }
    // Also the asset folder's key as NAME~N: a second folder of one name gets a number, and folders register in the
    // order the tests of the process run.
    QString Normalised(const QString &text) const
    {
        // The number is optional in the pattern, so NAME/ and NAME~2/ both come out as NAME~N/.
        return WithoutFolder(text).replace(QRegularExpression(QStringLiteral("(lectrix://asset/[^/~\"]+)(?:~\\d+)?/")),
                                           QStringLiteral("\\1~N/"));
    }

    TLXDictionaryModule *Book = nullptr;
    TLXCommentaryModule *Commentary = nullptr;
    QString Assets;
    QString ImageStore;
};

// Covers the old link forms one by one, including those that must stay because their target cannot
// be worked out.
TEST_F(TEntryHTMLTest, LegacyLinksBecomeInternalLinks)
{
    // Entry numbers are hexadecimal and count from 0: $1F is 31, which in the commentary is Gen
    // 2:1, since Genesis 1 takes entries 0 to 30. $FFFF is beyond the book's ten entries, so the
    // link stays. In vr:1+2 the second number is how many verses follow the first, giving Gen
    // 1:1-3. An lxcmt target that is no verse is still converted, with its blanks encoded, whereas
    // "g:12x" and "vr:zz" are left alone.
    const struct
    {
        const char *Before;
        const char *After;
        bool InCommentary;
    } cases[] = {
        {R"t(<a href="cen:$1F">x</a>)t", R"t(<a href="lectrix://cmty+FIXC/Gen2.1">x</a>)t", true},
        {R"t(<a href=cen:$3>x</a>)t", R"t(<a href="lectrix://book+FIXB/Topic%203">x</a>)t", false},
        {R"t(<a href="cen:$FFFF">x</a>)t", R"t(<a href="cen:$FFFF">x</a>)t", false},
        {R"t(<a href="g:1234">x</a>)t", R"t(<a href="lectrix://strongs/g1234">x</a>)t", false},
        {R"t(<A HREF="H:10">x</A>)t", R"t(<A HREF="lectrix://strongs/H10">x</A>)t", false},
        {R"t(<a href="g:12x">x</a>)t", R"t(<a href="g:12x">x</a>)t", false},
        {R"t(<a href="lxcmt:Gen 1:1">x</a>)t", R"t(<a href="lectrix://cmty/Gen1.1">x</a>)t", false},
        {R"t(<a href="lxcmt:FIXC|John%203:16">x</a>)t", R"t(<a href="lectrix://cmty+FIXC/John3.16">x</a>)t", false},
        {R"t(<a href="lxcmt:not a verse">x</a>)t", R"t(<a href="lectrix://cmty/not%20a%20verse">x</a>)t", false},
        {R"t(<a href="lxbook:FIXB|Topic 1">x</a>)t", R"t(<a href="lectrix://book+FIXB/Topic%201">x</a>)t", false},
        {R"t(<a href="lximage:maps/one.png">x</a>)t", R"t(<a href="lectrix://image/maps/one.png">x</a>)t", false},
        {R"t(<a href="vr:1+2">x</a>)t", R"t(<a href="lectrix://bible/Gen1.1-3">x</a>)t", false},
        {R"t(<a href="vrl:1,3">x</a>)t", R"t(<a href="lectrix://verselist/Gen1.1,3">x</a>)t", false},
        {R"t(<a href="vr:zz">x</a>)t", R"t(<a href="vr:zz">x</a>)t", false},
        {R"t(<a href="stgsrch:g123">x</a>)t", R"t(<a href="stgsrch:g123">x</a>)t", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            Upgraded(QLatin1String(c.Before), c.InCommentary ? static_cast<TLXDictionaryModule *>(Commentary) : Book),
            QLatin1String(c.After))
            << c.Before;
    // Without a module, entry numbers stay.
    EXPECT_EQ(Upgraded(QStringLiteral("<a href=\"cen:$1\">x</a>"), nullptr),
              QStringLiteral("<a href=\"cen:$1\">x</a>"));
    // Set only now, because the table above expects a stgsrch link to stay while no Bible is
    // chosen for it. The search link then carries that Bible's name.
    StrongsLinkedBible = &KJV();
    EXPECT_EQ(Upgraded(QStringLiteral("<a href=\"stgsrch:g123\">x</a>"), nullptr),
              QStringLiteral("<a href=\"lectrix://search+KJV/g123\">x</a>"));
}

// Brings different spellings of an internal link to one form and leaves outside links alone.
TEST_F(TEntryHTMLTest, CanonicalLinks)
{
    // A missing scheme is added, with or without a leading slash, and backslashes become slashes.
    // Quote style and the case of an existing scheme are kept. The http link has "bible" in its
    // path but must not be mistaken for an internal one.
    const struct
    {
        const char *Before;
        const char *After;
    } cases[] = {
        {R"t(<a href="/bible/Gen1.1">)t", R"t(<a href="lectrix://bible/Gen1.1">)t"},
        {R"t(<a href="bible/Gen1.1">)t", R"t(<a href="lectrix://bible/Gen1.1">)t"},
        {R"t(<a href='lectrix:\\book+X/Y'>)t", R"t(<a href='lectrix://book+X/Y'>)t"},
        {R"t(<a href="LECTRIX://bible/Gen1.1">)t", R"t(<a href="LECTRIX://bible/Gen1.1">)t"},
        {R"t(<a href="lectrix://bible/Gen1.1">)t", R"t(<a href="lectrix://bible/Gen1.1">)t"},
        {R"t(<a href="h:430">)t", R"t(<a href="lectrix://strongs/h430">)t"},
        {R"t(<a href="http://example.com/bible">)t", R"t(<a href="http://example.com/bible">)t"},
    };
    for (const auto &c : cases) {
        QString html = QLatin1String(c.Before);
        CanonicalizeLinksInHTML(html, QString(), false);
        EXPECT_EQ(html, QLatin1String(c.After)) << c.Before;
    }
}

// Resolves placeholders to URLs, then turns them back, and checks that paths leading out of a
// folder give an empty src.
TEST_F(TEntryHTMLTest, AssetsResolveInsideTheirFolderOnly)
{
    QString html =
        QStringLiteral(R"(<img src="{ModuleAssets}/img/a%20b.png"><img src='file:///%7BModuleAssets%7D/img/a b.png'>)"
                       R"(<img src="{ModuleAssets}/../secret.png"><img src="{ModuleAssets}/img/out.png">)"
                       R"(<a href="{ModuleAssets}/docs/a b.pdf">d</a><img src="{lximagestorepath}\map%20one.png">)"
                       R"t(<img src="%7Blximagestorepath%7D/../x.png"><img src="http://x/{ModuleAssets}/y.png">)t");
    ResolveImageAndAssetPaths(html, Assets);
    const QString asset = AssetURL(Assets, QStringLiteral("img/a b.png"));
    // Images get an asset URL, while the link to a document gets a file URL.
    EXPECT_EQ(WithoutFolder(html),
              QStringLiteral("<img src=\"%1\"><img src=\"%1\"><img src=\"\"><img src=\"\">"
                             "<a href=\"file://{FOLDER}/FIXB-Assets/docs/a b.pdf\">d</a><img src=\"%2\"><img src=\"\">"
                             "<img src=\"http://x/{ModuleAssets}/y.png\">")
                  .arg(asset, AssetURL(ImageStore, QStringLiteral("map one.png"))));
    // The way back from URL to file ends at the canonical path, so the expected path is made
    // canonical too.
    EXPECT_EQ(AssetURLToFilePath(QUrl(asset)), QFileInfo(Assets + QStringLiteral("/img/a b.png")).canonicalFilePath());

    QString back = html;
    EXPECT_TRUE(MakeAssetPathsRelative(*Book, back));
    EXPECT_TRUE(back.startsWith(QStringLiteral("<img src=\"{ModuleAssets}/img/a b.png\"><img src=\"{ModuleAssets}/img/"
                                               "a b.png\"><img src=\"\"><img src=\"\"><a href=\"file:///{ModuleAssets}/"
                                               "docs/a b.pdf\">d</a>")))
        << back.toStdString();
    // The image store is another folder: its asset URL stays.
    EXPECT_TRUE(back.contains(AssetURL(ImageStore, QStringLiteral("map one.png"))));
    // The path belongs to no asset folder of the book, so nothing changes and the function returns
    // false.
    QString nothing = QStringLiteral("<img src=\"file:///elsewhere/x.png\">");
    EXPECT_FALSE(MakeAssetPathsRelative(*Book, nothing));
}

// Compares exact output, because markup that is not active has to come through unchanged, down to
// its quoting and its missing quotes.
TEST_F(TEntryHTMLTest, ActiveContentIsRemovedAndEverythingElseKept)
{
    // Script, iframe, object and applet go with their content, and an unclosed script takes the
    // rest of the text. Embed, frame, base, meta and form lose only the tags. A script URL costs
    // the link its href but not its other attributes, and it is recognised after entities are
    // decoded and white space is ignored. A ">" inside quotes does not end a tag. Comments are
    // kept, and "--!>" ends one too. A "<" before a blank is text, while an unfinished tag at the
    // end is dropped.
    const struct
    {
        const char *Before;
        const char *After;
    } cases[] = {
        {"a<script>alert(1)</script>b", "ab"},
        {"a<SCRIPT type=x>alert('</p>')</SCRIPT >b", "ab"},
        {"a<script>never closed", "a"},
        {"<iframe src=x>fallback</iframe><object data=x><param></object><applet>j</applet>", ""},
        {"<embed src=x><frame src=y><base href=z><meta http-equiv=refresh content=0>", ""},
        {"<form action=x><input name=q>text</form>", "<input name=q>text"},
        {R"t(<a href="javascript:alert(1)" title="t">x</a>)t", R"t(<a title="t">x</a>)t"},
        {R"t(<a href=" JaVa&#x53;cript&colon;x">x</a>)t", R"t(<a>x</a>)t"},
        {"<a href='java\tscript:x'>x</a>", "<a>x</a>"},
        {R"t(<img src=x onerror="alert(1)" ONLOAD=y alt=z>)t", R"t(<img src=x alt=z>)t"},
        {R"t(<a href="vbscript:x">x</a>)t", R"t(<a>x</a>)t"},
        {R"t(<p onclick=x>t</p>)t", R"t(<p>t</p>)t"},
        {R"t(<a title="a>b" href="x">y</a>)t", R"t(<a title="a>b" href="x">y</a>)t"},
        {"<vrl:1A+3>Gen 1:1</vrl><!--lxcopyon--><lxgreek>x</lxgreek>",
         "<vrl:1A+3>Gen 1:1</vrl><!--lxcopyon--><lxgreek>x</lxgreek>"},
        {"<!-- <script>x</script> -->ok", "<!-- <script>x</script> -->ok"},
        {"<!-- x --!><script>y</script>", "<!-- x --!>"},
        {"a < b and c<d", "a < b and c"},
        {"text <img src=x onerror=y", "text "},
        {"<a title='unclosed>", ""},
        {"<p>ok</p><scr<script>ipt>z", "<p>ok</p><scr<script>ipt>z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveActiveContent(QString::fromUtf8(c.Before)), QString::fromUtf8(c.After)) << c.Before;
}

// Sends one entry that mixes verse tags, old links, assets, a script, a form and a table through
// PrepareEntryHTML with three sets of options.
TEST_F(TEntryHTMLTest, GoldenEntry)
{
    // One image path climbs out of the asset folder and the image store placeholder has no slash
    // after it, so both cases also pass through the whole chain.
    const QString stored = QStringLiteral(
        "<p>In <vrl:1>Gen 1:1</vrl> and <vrl:3+2>#Gen 1:3-5#</vrl>; see <a href=\"cen:$2\">topic two</a>, "
        "<a href=\"g:3056\">logos</a>, <a href=\"lxcmt:John 3:16\">a comment</a> and "
        "<a href=\"vrl:65F1+1\">John 3:16-17</a>.</p>\r\n"
        "<p><lxgreek>logos</lxgreek> <lxhebrew>elohim</lxhebrew></p>\r\n"
        "<p><img src=\"{ModuleAssets}/img/a b.png\" onload=\"x()\"> <img src=\"{ModuleAssets}/../../etc/passwd\"> "
        "<a href=\"{ModuleAssets}/docs/a.pdf\">a document</a> <img src=\"{lximagestorepath}map one.png\"></p>\r\n"
        "<script>document.write('x')</script><form action=\"http://example.com\">Name</form>\r\n"
        "<table><tr><td>cell one</td><td>cell two</td></tr></table>");
    // Normalised before comparing, because the asset URLs and file links hold the test's folder
    // and a key that may carry a number.
    const QString display = PrepareEntryHTML(stored, Book, &KJV(), false, true, true, false, false, false);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("entry/display.html"), Normalised(display)));
    const QString editorForm = PrepareEntryHTML(stored, Book, &KJV(), false, false, false, true, false, false);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("entry/unexpanded.html"), Normalised(editorForm)));
    // Plain text is compared without normalising, so it must not contain the folder's path, which
    // changes from run to run.
    const QString plain = PrepareEntryHTML(stored, Book, &KJV(), true, true, true, true, true, false);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("entry/plain.txt"), plain));
}

// A cut must not leave half a tag or half an entity at the end of a preview.
TEST_F(TEntryHTMLTest, PreviewsAreCutBeforeASplitTag)
{
    // The tag takes characters 29,999 to 30,004, and the entity below takes 29,998 to 30,002. The
    // results fit a cut at 30,000, which falls inside both, so the text ends before them.
    const QString source =
        QString(29998, u'x') + QStringLiteral("<span>") + QString(10000, u'y') + QStringLiteral("</span>");
    EXPECT_EQ(PrepareEntryHTML(source, nullptr, nullptr, true, true, true, true, true, false), QString(29998, u'x'));
    const QString entity = QString(29997, u'x') + QStringLiteral("&amp;") + QString(100, u'y');
    EXPECT_EQ(PrepareEntryHTML(entity, nullptr, nullptr, true, true, true, true, true, false), QString(29997, u'x'));
    // Without Truncate nothing is cut (a blank comes between the last x and the tag).
    EXPECT_EQ(PrepareEntryHTML(source, nullptr, nullptr, true, true, true, true, false, false).size(), 39999);
    // A counter that already stands at 1 makes the call return the word "Canceled" in place of any
    // text.
    TLXCancelCounter cancel{1};
    EXPECT_EQ(PrepareEntryHTML(source, nullptr, nullptr, true, true, true, true, true, false, &cancel),
              QStringLiteral("Canceled"));
}

TEST_F(TEntryHTMLTest, PlainText)
{
    // An inline tag becomes a blank, a paragraph end leaves an empty line, and a div or br gives
    // one line break. A table cell ends in a no-break space, with a tab between cells and a line
    // break between rows. Runs of white space shrink to one blank except inside pre.
    const struct
    {
        const char *Html;
        const char *Text;
    } cases[] = {
        {"a<b>c</b>d", "a c d"},
        {"  ", ""},
        {"<p>one</p><p>two</p>", "one\n\ntwo"},
        {"<div>one<br>two</div><div>three</div>", "one\ntwo\nthree"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\u00A0\tb\u00A0\nc\u00A0"},
        {"x<script>y</script><style>z</style>w", "x w"},
        {"<html><head><title>t</title></head><BODY>body   text\n here</BODY></html>", "body text here"},
        {"see <img src=x> here", "see [Image] here"},
        {"<pre>a  b\n c</pre>", "a  b\n c"},
        {"&amp; &lt;tag&gt; &eacute;", "& <tag> é"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlainTextFromHTML(QString::fromUtf8(c.Html)), QString::fromUtf8(c.Text)) << c.Html;
    // The document has a frameset, and "<body" occurs only inside a comment. The function then
    // returns its error text, not an empty string.
    EXPECT_EQ(PlainTextFromHTML(QStringLiteral("<html><frameset><frame></frameset></html><!--<body-->")),
              QStringLiteral("PlainTextFromHTML Error"));
}

TEST_F(TEntryHTMLTest, SmallHelpers)
{
    EXPECT_EQ(KeyHighlightID(10), QStringLiteral("lxskeyh000A"));
    EXPECT_EQ(KeyHighlightID(65535), QStringLiteral("lxskeyhFFFF"));
    // The id has four hexadecimal digits, so a number above 65535 is held at FFFF. Keys beyond
    // that share one id.
    EXPECT_EQ(KeyHighlightID(70000), QStringLiteral("lxskeyhFFFF"));
    // With the flag set, blanks turn into no-break spaces as well. EscapeHTMLText below leaves
    // blanks and Hebrew letters as they are but also escapes double quotes.
    EXPECT_EQ(HTMLEscape(QStringLiteral("a & <b> c"), true), QStringLiteral("a&nbsp;&amp;&nbsp;&lt;b&gt;&nbsp;c"));
    for (const auto &[text, escaped] :
         {std::pair{QStringLiteral("plain words"), QStringLiteral("plain words")},
          std::pair{QStringLiteral("\u05D0 \"q\" & <t>"), QStringLiteral("\u05D0 &quot;q&quot; &amp; &lt;t&gt;")},
          std::pair{QStringLiteral(">"), QStringLiteral("&gt;")}, std::pair{QString(), QString()}})
        EXPECT_EQ(EscapeHTMLText(text), escaped);
    // The no-break space is not treated as white space: it stays, and so does the blank after it.
    EXPECT_EQ(CollapseWhitespace(QStringLiteral("a \t\r\n b\u00A0 c")), QStringLiteral("a b\u00A0 c"));
    // Only the end is compared, as the name begins with a part that goes before the underscore.
    // The question mark is replaced by an underscore.
    EXPECT_TRUE(
        URLToCacheFileName(QStringLiteral("https://example.com/a/picture.png?x=1")).endsWith(u"_picture.png_x=1"));
    const QString long40 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.png");
    // The name is 40 characters long and only its last 31 are kept, which saves the extension. The
    // section call skips everything up to the first underscore.
    EXPECT_EQ(URLToCacheFileName(QStringLiteral("http://x.com/") + long40).section(u'_', 1), long40.right(31));
    // The underscore and the "a" take two characters, which leaves eight for the part in front.
    EXPECT_EQ(URLToCacheFileName(QStringLiteral("http://x/a")).size(), 10);
    // Tests the exact border: U+0080 is the first character outside ASCII, and 7F in the next
    // check is the last one inside.
    EXPECT_TRUE(StringListHasNonASCII({QStringLiteral("plain"), QStringLiteral("last") + QChar(0x0080)}));
    EXPECT_FALSE(StringListHasNonASCII({QStringLiteral("plain~\x7F")}));
    EXPECT_EQ(EncodedBibleLink(1, 3, KJV(), true), QStringLiteral("lectrix://bible+KJV/Gen1.1-3"));
    EXPECT_EQ(EncodedBibleLink(1, 1, KJV(), false), QStringLiteral("lectrix://bible/Gen1.1"));
    EXPECT_EQ(ModuleEntryLink(*Book, 1), QStringLiteral("lectrix://book+FIXB/Topic%201"));
    EXPECT_EQ(ModuleEntryLink(*Commentary, 0), QStringLiteral("lectrix://cmty+FIXC/Gen1.1"));
    // From here the same book counts as the Greek lexicon, so its links become Strong's links; the
    // check of its ordinary link has to come before this. Strong's numbers count from 1, so entry
    // 3055 is G3056, even though the book has only ten entries.
    GreekLexicon = Book;
    EXPECT_EQ(ModuleEntryLink(*Book, 3055), QStringLiteral("lectrix://strongs/G3056"));
    EXPECT_EQ(AssetFolderName(Book->ShortTitle()), QStringLiteral("FIXB-Assets/"));
    EXPECT_EQ(Book->AssetPath(), Folder.path() + QStringLiteral("/FIXB-Assets/"));
    // No asset folder was made for the commentary, so its path is empty.
    EXPECT_EQ(Commentary->AssetPath(), QString());
}

} // namespace
