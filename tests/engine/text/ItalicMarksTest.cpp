// Supplied-word brackets of verse text in each italics mode, nested and span-cut runs, and angle brackets.
#include "engine/text/LXItalicMarks.h"

#include <gtest/gtest.h>

namespace {

// Takes the text by value because FormatVerseItalics changes its argument in place. The two
// comment strings serve as the markup around a supplied word when custom is set, and do not appear
// otherwise.
QString Format(QString text, int mode, bool custom = false, bool spanAware = false, bool keepBrackets = false,
               bool convertAngle = false)
{
    FormatVerseItalics(text, mode, custom, spanAware, keepBrackets, convertAngle,
                       QStringLiteral("<!--lxcopyitalicon-->"), QStringLiteral("<!--lxcopyitalicoff-->"));
    return text;
}

} // namespace

TEST(ItalicMarks, EachModeGivesItsForm)
{
    // Mode 7 shows what an unnamed mode number does: the brackets stay, as with
    // ItalicsModeBrackets. Hidden mode with the brackets kept gives the same text.
    const struct
    {
        int Mode;
        bool KeepBrackets;
        const char *Expected;
    } cases[] = {
        {ItalicsModeItalic, false, "the <I>LORD</I> God"}, {ItalicsModeItalic, true, "the [<I>LORD</I>] God"},
        {ItalicsModeBrackets, false, "the [LORD] God"},    {ItalicsModeHidden, false, "the LORD God"},
        {ItalicsModeHidden, true, "the [LORD] God"},       {7, false, "the [LORD] God"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QStringLiteral("the [LORD] God"), c.Mode, false, false, c.KeepBrackets), c.Expected)
            << c.Mode << " " << c.KeepBrackets;
}

TEST(ItalicMarks, NestedBracketsShowUprightInsideTheRun)
{
    // An inner bracket ends the italics, is printed upright and starts them again, so the element
    // is closed and reopened around each inner bracket.
    EXPECT_EQ(Format(QStringLiteral("[a [b] c]"), ItalicsModeItalic), "<I>a </I>[<I>b</I>]<I> c</I>");
    // Between the two closing brackets in a row the italics are reopened with nothing to show,
    // which is where the empty element in the result comes from.
    EXPECT_EQ(Format(QStringLiteral("[a [b [c]] d]"), ItalicsModeItalic),
              "<I>a </I>[<I>b </I>[<I>c</I>]<I></I>]<I> d</I>");
    // Custom markup leaves inner brackets as brackets.
    EXPECT_EQ(Format(QStringLiteral("[a [b] c]"), ItalicsModeItalic, true),
              "<!--lxcopyitalicon-->a [b] c<!--lxcopyitalicoff-->");
}

TEST(ItalicMarks, CustomMarkupReplacesEachBracket)
{
    EXPECT_EQ(Format(QStringLiteral("x [y] z"), ItalicsModeItalic, true),
              "x <!--lxcopyitalicon-->y<!--lxcopyitalicoff--> z");
    // When the brackets are kept, they stand outside the markup, not within it.
    EXPECT_EQ(Format(QStringLiteral("x [y] z"), ItalicsModeItalic, true, false, true),
              "x [<!--lxcopyitalicon-->y<!--lxcopyitalicoff-->] z");
    // Custom markup is never cut at spans.
    EXPECT_EQ(Format(QStringLiteral("[a<span>b</span>]"), ItalicsModeItalic, true, true),
              "<!--lxcopyitalicon-->a<span>b</span><!--lxcopyitalicoff-->");
}

TEST(ItalicMarks, StrayBracketsAreReplacedOnTheirOwn)
{
    // Brackets are not matched into pairs before they are replaced: a lone closing one gives only
    // the end tag, a lone opening one only the start tag.
    EXPECT_EQ(Format(QStringLiteral("a] b"), ItalicsModeItalic), "a</I> b");
    EXPECT_EQ(Format(QStringLiteral("a [b"), ItalicsModeItalic), "a <I>b");
    EXPECT_EQ(Format(QString(), ItalicsModeItalic), "");
}

TEST(ItalicMarks, SpanAwareRunsNeverCrossASpanTag)
{
    // The run is cut at both span tags: "a ", "b" and " c" each get an element of their own, so
    // the italics nest properly inside the span or beside it.
    EXPECT_EQ(Format(QStringLiteral("x [a <span class=\"h\">b</span> c] y"), ItalicsModeItalic, false, true),
              "x <I>a </I><span class=\"h\"><I>b</I></span><I> c</I> y");
    // Tags outside bracketed runs stay untouched; a run without a closing bracket is not cut.
    EXPECT_EQ(Format(QStringLiteral("<span>[a]</span> [b <span>c"), ItalicsModeItalic, false, true),
              "<span><I>a</I></span> <I>b <span>c");
    // An unterminated tag inside a run is copied as it stands.
    EXPECT_EQ(Format(QStringLiteral("[a <span b]"), ItalicsModeItalic, false, true), "<I>a <span b</I>");
    // Without spanAware the element crosses the tag.
    EXPECT_EQ(Format(QStringLiteral("[a<span>b</span>]"), ItalicsModeItalic), "<I>a<span>b</span></I>");
}

TEST(ItalicMarks, AngleBracketsBecomeSquareAfterTheItalics)
{
    const QString text = QStringLiteral("a ") + QChar(0x2329) + "b" + QChar(0x232A) + " [c]";
    // The converted brackets around "b" are not taken for a supplied word, because they become
    // square only after the italics are done. In the other order "b" would turn italic here and
    // lose its brackets in hidden mode.
    EXPECT_EQ(Format(text, ItalicsModeItalic, false, false, false, true), "a [b] <I>c</I>");
    EXPECT_EQ(Format(text, ItalicsModeHidden, false, false, false, true), "a [b] c");
    EXPECT_EQ(Format(text, ItalicsModeItalic),
              QStringLiteral("a ") + QChar(0x2329) + "b" + QChar(0x232A) + " <I>c</I>");
}

TEST(ItalicMarks, CopyMarkersStandAroundEachSuppliedWord)
{
    // Passes empty custom markup and uses curly braces as the copy markers, so that the markers
    // are easy to tell from the brackets and tags.
    const auto format = [](QString text, int mode, bool custom, bool keep) {
        FormatVerseItalics(text, mode, custom, false, keep, false, QString(), QString(), QStringLiteral("{"),
                           QStringLiteral("}"));
        return text;
    };
    // The markers enclose the whole replacement, including the kept brackets in the next case.
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeItalic, false, false), "the {<I>LORD</I>} God");
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeItalic, false, true), "the {[<I>LORD</I>]} God");
    // The empty given markup of the bracket class leaves only the markers.
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeItalic, true, false), "the {LORD} God");
    // Hidden mode sets the markers where it removes the brackets. Where the brackets simply stay,
    // as in the two cases below, no markers are added.
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeHidden, false, false), "the {LORD} God");
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeHidden, false, true), "the [LORD] God");
    EXPECT_EQ(format(QStringLiteral("the [LORD] God"), ItalicsModeBrackets, false, false), "the [LORD] God");
}
