// The head block of every page: where it goes, what it holds, and the bytes a page is served as.
#include "render/view/LXPageHead.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how a page is made ready for the browser: where the head block goes, what it holds, which
// bytes result, and where the body of a plain page starts. PageHeadInsertPosition finds the place
// behind leading blanks, comments and declarations, PageHeadBlock builds the policy and styles,
// and PreparePageBytes yields the finished page as UTF-8 behind a byte order mark.
struct THeadCase
{
    const char *Name;
    const char *Html;
    // The text that must stand right before the head block.
    const char *Before;
};

// Each Before text is a prefix of its Html, so its length is the wanted position: 15 for the html5
// doctype. An unterminated comment gives 0, since a block placed behind its start would be
// swallowed by it.
const THeadCase HeadCases[] = {
    {"empty", "", ""},
    {"plain text", "hello", ""},
    {"html5 doctype", "<!DOCTYPE html><html><head></head></html>", "<!DOCTYPE html>"},
    {"html4 doctype", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"},
    // Without its ">" the declaration runs on to the next one, as a browser reads it.
    {"unclosed doctype", "<!DOCTYPE html\r\n<html><p>", "<!DOCTYPE html\r\n<html>"},
    {"lower-case doctype", "<!doctype html><p>x", "<!doctype html>"},
    {"comments and blanks", "  <!-- a -->\n<!DOCTYPE html> <!-- b --><html>",
     "  <!-- a -->\n<!DOCTYPE html> <!-- b -->"},
    {"processing instruction", "<?xml version=\"1.0\"?><html>", "<?xml version=\"1.0\"?>"},
    {"head of its own first", "<html><head><title>t</title></head>", ""},
    {"style block first", "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=8\"><style>b{}</style>", ""},
    {"unterminated comment", "<!-- never closed <html>", ""},
    {"second doctype is content", "<!DOCTYPE html><!DOCTYPE html><p>", "<!DOCTYPE html>"},
    // Comments end where the browser ends them, so that module text behind such an ending is never skipped.
    {"empty comment closed at once", "<!--><p>text</p><!-- -->", "<!-->"},
    {"dash comment closed at once", "<!---><p>text</p><!-- -->", "<!--->"},
    {"comment closed by bang", "<!-- a --!><p>text</p><!-- -->", "<!-- a --!>"},
    {"dashes before the end", "<!-- a ---><p>", "<!-- a --->"},
    {"bang not before the end", "<!-- a --! b --><p>", "<!-- a --! b -->"},
    {"empty comment of four dashes", "<!----><p>", "<!---->"},
};

TEST(PageHeadTest, HeadBlockGoesBehindLeadingDeclarations)
{
    for (const THeadCase &c : HeadCases) {
        SCOPED_TRACE(c.Name);
        const QString html = QString::fromUtf8(c.Html);
        // left() returns the whole string for a negative or too large position, so such a value
        // fails wherever content follows the prefix.
        EXPECT_EQ(QString::fromUtf8(c.Before), html.left(PageHeadInsertPosition(html)));
    }
}

TEST(PageHeadTest, PolicyIsTheFirstElementAndHidesRootAndNoscript)
{
    const QString block = PageHeadBlock(QStringLiteral("body{color:red}"));
    // A policy in a meta element does not apply to content before it, so it has to come first.
    EXPECT_TRUE(block.startsWith(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"")));
    EXPECT_TRUE(block.contains(QLatin1String(PageContentSecurityPolicy)));
    EXPECT_TRUE(block.contains(QStringLiteral("html{visibility:hidden!important}")));
    EXPECT_TRUE(block.contains(QStringLiteral("noscript{display:none!important}")));
    // The caller's styles come last in the style element; the built-in rules hold against later
    // ones through their !important.
    EXPECT_TRUE(block.contains(QStringLiteral("body{color:red}</style>")));
}

TEST(PageHeadTest, PolicyAllowsNoScriptFrameFormOrRemoteLoad)
{
    const QString policy = QLatin1String(PageContentSecurityPolicy);
    // The default of none also covers scripts and frames as long as no directive of their own
    // overrides it, hence the check that script-src is absent. Forms and the base address do not
    // fall back to it and must be named.
    EXPECT_TRUE(policy.startsWith(QStringLiteral("default-src 'none';")));
    EXPECT_TRUE(policy.contains(QStringLiteral("form-action 'none'")));
    EXPECT_TRUE(policy.contains(QStringLiteral("base-uri 'none'")));
    EXPECT_FALSE(policy.contains(QStringLiteral("script-src")));
    EXPECT_FALSE(policy.contains(QStringLiteral("http")));
    EXPECT_FALSE(policy.contains(QStringLiteral("*")));
}

TEST(PageHeadTest, BytesAreUtf8WithOneByteOrderMark)
{
    // The text brings its own mark and a charset that does not match the output. The old mark must
    // not survive as a second one; the charset element may stay, because browsers let the mark
    // win.
    const QString html = QStringLiteral("\uFEFF<!DOCTYPE html><meta charset=\"windows-1252\"><p>\u00E9 \u05D0</p>");
    const QByteArray bytes = PreparePageBytes(html, QString());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html><meta http-equiv=\"Content-Security-Policy\""));
    EXPECT_EQ(-1, bytes.indexOf("\xEF\xBB\xBF", 3));
    EXPECT_TRUE(bytes.endsWith(QStringLiteral("<meta charset=\"windows-1252\"><p>\u00E9 \u05D0</p>").toUtf8()));
}

TEST(PageHeadTest, LargePagePassesWhole)
{
    // 3,145,728 characters of one byte each; the mark and the head block make the result larger.
    const QString body = QString(3 * 1024 * 1024, u'x');
    const QByteArray bytes = PreparePageBytes(body, QString());
    EXPECT_TRUE(bytes.endsWith(body.right(100).toUtf8()));
    EXPECT_GT(bytes.size(), 3 * 1024 * 1024);
}

// Where a page's body content starts, or -1 when the page cannot take its body into a document read from its head.
TEST(PageHeadTest, BodyStartOnlyForPlainPages)
{
    struct TCase
    {
        const char *Name;
        const char *Html;
        int Start;
    };
    // The start lies right behind the body tag: 6 + 6 + 7 + 1 + 8 + 7 + 6 = 41 in the first row. A
    // comment before the body, a quoted closing bracket or a second body tag gives -1 rather than
    // a doubtful position. Behind the last body end just white space and end tags may follow, so
    // text between two such ends still gives 6.
    const TCase cases[] = {
        {"head and body", "<html><head><title>t</title></head><body><p>x</p></body></html>\r\n", 41},
        {"body with attributes", "<head></head><BODY class=a>x", 27},
        {"no body tag", "<style>p{}</style><p>x</p>", -1},
        {"a word starting with body", "<bodyx><body>x", 13},
        {"comment before the body", "<head><!-- <body> --></head><body>x", -1},
        {"quoted attribute", "<body title=\"a>b\">x", -1},
        {"second body tag", "<body>x<body class=b>y", -1},
        {"html tag in the body", "<body>x<html lang=en>", -1},
        {"frameset in the body", "<body>x<frameset>", -1},
        {"white space and end tags after the body", "<body>x</body>\r\n</html>\r\n", 6},
        {"content after the body end", "<body>x</body><p>y</p>", -1},
        {"comment after the body end", "<body>x</body><!-- c -->", -1},
        {"text between two body end tags", "<body>x</body>y</body>", 6},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Start, PageBodyStart(QString::fromUtf8(c.Html)));
    }
}

} // namespace
