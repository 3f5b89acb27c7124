// The HTML style remover against golden files (tests/data/library/htmlclean: NAME.html in, NAME.expected out, CR LF
// kept), and on hostile input: deep nesting, many attributes, huge texts.
#include "library/HTMLStyleRemover.h"
#include "library/HTMLInputBounds.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TGoldenCase
{
    const char *Name;
    THTMLCleanOptions Options;
};

constexpr THTMLCleanOptions None;
constexpr THTMLCleanOptions Defaults = DefaultHTMLCleanOptions;

// The pair of name and options must be unique, because both the expected file and the test name
// are made from it. Rows that repeat a name, such as the three for "table", run one input under
// different options, so their outputs show what an option changes.
const TGoldenCase GoldenCases[] = {
    {"div-with-bold-word", None},
    {"adjacent-bold-runs", {coKeepFontStyles}},
    {"underlined-link", {coKeepA, coKeepFontStyles}},
    {"less-than-in-text", None},
    {"no-break-spaces", None},
    {"no-break-spaces", {coKeepNBSP}},
    {"table", {coKeepTable}},
    {"table", {coKeepTable, coNoDefTableProperties}},
    {"table", None},
    {"ends-in-block", None},
    {"attribute-quotes", {coKeepA, coKeepImg}},
    {"script-links", {coKeepA, coKeepImg, coKeepFontStyles}},
    {"font-weights", {coKeepFontStyles}},
    {"text-styles", {coKeepFontStyles}},
    {"text-styles", None},
    {"font-tags", Defaults},
    {"block-elements", Defaults},
    {"block-elements", {coKeepBR, coKeepSupSub}},
    {"block-elements", None},
    {"map", {coKeepMap}},
    {"map", None},
    {"paragraph-align", {coKeepParaAlign}},
    {"paragraph-align", None},
    {"about-addresses", {coKeepA, coKeepImg}},
    {"broken-markup", Defaults},
    {"style-and-script", Defaults},
};

QString GoldenFolder()
{
    return TestDataFolder() + QStringLiteral("/library/htmlclean/");
}

// NAME.expected for the options the case has always had, NAME.OPTIONS.expected (options as hexadecimal bits) else.
QString ExpectedFile(const TGoldenCase &c)
{
    // The bits are padded to four hexadecimal digits: font-tags with Defaults (1023) reads
    // font-tags.03ff.expected, and no-break-spaces with coKeepNBSP (1 << 13) reads
    // no-break-spaces.2000.expected.
    return GoldenFolder() + QString::fromLatin1(c.Name) + u'.' +
           QString::number(c.Options.Bits(), 16).rightJustified(4, u'0') + QStringLiteral(".expected");
}

// Opens without QIODevice::Text, so CR LF reaches the comparison untranslated. A file that cannot
// be opened reads as an empty string, which is why the golden test first asserts that its input is
// not empty.
QString ReadUtf8(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class GoldenFiles : public ::testing::TestWithParam<TGoldenCase>
{
};

} // namespace

TEST_P(GoldenFiles, OutputIsAsStored)
{
    const TGoldenCase &c = GetParam();
    const QString input = ReadUtf8(GoldenFolder() + QString::fromLatin1(c.Name) + QStringLiteral(".html"));
    ASSERT_FALSE(input.isEmpty());
    const QString output = RemoveHTMLStyles(input, c.Options);
    // LECTRIX_UPDATE_GOLDEN=1 writes the files anew; each must then be read and judged before it is committed.
    if (qEnvironmentVariableIsSet("LECTRIX_UPDATE_GOLDEN")) {
        // The QFile lives only in this block. Its destructor flushes and closes it, so the
        // comparison below already reads the new bytes.
        QFile file(ExpectedFile(c));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(output.toUtf8());
    }
    EXPECT_EQ(output, ReadUtf8(ExpectedFile(c)));
}

// GoogleTest takes only letters, digits and underscores in these names, so dashes are replaced.
// The bits are decimal here, unlike in the file names: font-tags with Defaults becomes
// font_tags_1023.
INSTANTIATE_TEST_SUITE_P(HTMLStyleRemover, GoldenFiles, ::testing::ValuesIn(GoldenCases), [](const auto &caseInfo) {
    std::string name = std::string(caseInfo.param.Name) + "_" + std::to_string(caseInfo.param.Options.Bits());
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
});

TEST(HTMLStyleRemover, DefaultOptionsAreTheFirstTen)
{
    // 1023 is bits 0 to 9. The bit values are also part of the golden file names, so moving an
    // option to another bit makes the golden tests look for other files.
    EXPECT_EQ(DefaultHTMLCleanOptions.Bits(), 1023);
    EXPECT_TRUE(DefaultHTMLCleanOptions.Contains(coKeepBR));
    EXPECT_FALSE(DefaultHTMLCleanOptions.Contains(coKeepSupSub));
    EXPECT_EQ(THTMLCleanOptions({coKeepNBSP}).Bits(), 1 << 13);
}

TEST(HTMLStyleRemover, EmptyAndTextOnlyInput)
{
    EXPECT_EQ(RemoveHTMLStyles(QString(), Defaults), QString());
    EXPECT_EQ(RemoveHTMLStyles(u"just text"_qs, Defaults), u"just text"_qs);
    // The title's text goes with the head; only the content of the body is left.
    EXPECT_EQ(RemoveHTMLStyles(u"<html><head><title>t</title></head><body>b</body></html>"_qs, Defaults), u"b"_qs);
}

TEST(HTMLStyleRemover, DeepNestingKeepsAllTextAndStaysShallow)
{
    // None of these tags contains an x, so the count below counts exactly the texts, one for each
    // level. The last variant opens three elements a level, 300,000 in all.
    for (const QString &open : {u"<div>"_qs, u"<b>"_qs, u"<span>"_qs, u"<li><dd>"_qs, u"<table><tr><td>"_qs}) {
        QString html;
        for (int level = 0; level < 100000; ++level)
            html += open + u'x';
        const QString output = RemoveHTMLStyles(html, Defaults);
        EXPECT_EQ(output.count(u'x'), 100000) << open.toStdString();
    }
}

TEST(HTMLStyleRemover, ManyFormattingElementsLeftOpenAcrossBlocksStayLinear)
{
    // Each unclosed formatting element is opened again after every block that closed it implicitly.
    QString html = u"<p>"_qs;
    // The 400 open elements all differ in tag or attribute value, since HTML parsers keep at most
    // three identical formatting elements for reopening and would otherwise shorten the list.
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<b id=%1><i class=%1>").arg(i);
    html += u"</p>"_qs;
    for (int i = 0; i < 50000; ++i)
        html += u"<div>x</div>"_qs;
    const QString output = RemoveHTMLStyles(html, Defaults);
    EXPECT_EQ(output.count(u'x'), 50000);
    // The input has about 604,000 characters, so the bound is about 30 million. Reopening all 400
    // elements in each of 50,000 blocks would write 20 million elements, at least 140 million
    // characters even without attributes.
    EXPECT_LT(output.size(), 50 * html.size());
}

TEST(HTMLStyleRemover, ManyAttributesAndHugeTextsPass)
{
    QString tag = u"<a href=\"x.htm\""_qs;
    for (int i = 0; i < 50000; ++i)
        tag += QStringLiteral(" a%1=%1").arg(i);
    const QString output = RemoveHTMLStyles(tag + u">link</a>"_qs + QString(1 << 20, u'y'), Defaults);
    // Of the 50,001 attributes only href may be left. The message shows just the first 100
    // characters, as the whole output is over a million long.
    EXPECT_TRUE(output.startsWith(u"<a href=\"x.htm\">link</a>"_qs)) << output.left(100).toStdString();
    EXPECT_EQ(output.count(u'y'), 1 << 20);
}

TEST(HTMLInputBounds, InputWithinTheLimitsComesBackUnchanged)
{
    const QByteArray html = "<!DOCTYPE html><p class=\"a\">x<b>y</b><!-- <div> --><script>if (a<b) x();</script>"
                            "<textarea><i></textarea><br/></p><?pi?></ bogus>";
    // The script element goes with its content even within the limits; the rest stays byte for
    // byte. The <div> in the comment and the <i> in the textarea are text there, not tags.
    EXPECT_EQ(BoundHTMLInput(html, {}), QByteArray("<!DOCTYPE html><p class=\"a\">x<b>y</b><!-- <div> -->"
                                                   "<textarea><i></textarea><br/></p><?pi?></ bogus>"));
}

TEST(HTMLInputBounds, ExcessStartTagsGoWithTheirEndTags)
{
    // Limits this small let one tag or attribute too many show the effect. In the first case the
    // third div is dropped with one end tag, and the closed divs then make room for the div around
    // y.
    THTMLInputLimits limits;
    limits.MaxOpenElements = 2;
    limits.MaxOpenFormatting = 1;
    limits.MaxAttributes = 2;
    EXPECT_EQ(BoundHTMLInput("<div><div><div>x</div></div></div><div>y</div>", limits),
              QByteArray("<div><div>x</div></div><div>y</div>"));
    EXPECT_EQ(BoundHTMLInput("<b><i>x</i></b><i>y</i>", limits), QByteArray("<b>x</b><i>y</i>"));
    // The > inside the quoted value does not end the tag; d and e are the third and fourth
    // attributes and go.
    EXPECT_EQ(BoundHTMLInput("<a b=1 c='>' d e>x</a>", limits), QByteArray("<a b=1 c='>'>x</a>"));
    // Paragraphs without end tags close one another.
    EXPECT_EQ(BoundHTMLInput("<p>1<p>2<p>3<p>4", limits), QByteArray("<p>1<p>2<p>3<p>4"));
    // End tags in comments and raw text never make room for more.
    EXPECT_EQ(BoundHTMLInput("<div><div><!-- </div></div> --><div>x", limits),
              QByteArray("<div><div><!-- </div></div> -->x"));
    EXPECT_EQ(BoundHTMLInput("<div><textarea></div></div></textarea><div>x", limits),
              QByteArray("<div><textarea></div></div></textarea><div>x"));
    // The textarea is kept although two divs are already open, but the div after it still finds
    // both places taken and is dropped.
    EXPECT_EQ(BoundHTMLInput("<div><div><textarea></div></div></textarea><div>x", limits),
              QByteArray("<div><div><textarea></div></div></textarea>x"));
}
