// Where the matches of string and regular-expression searches lie in verse text.
#include "render/text/LXTextMatches.h"

#include <gtest/gtest.h>

namespace {

using TMatches = std::vector<TLXTextMatch>;

TStringSearchProperties StringSearch(const QString &text, bool caseSensitive)
{
    TStringSearchProperties search;
    search.CharacterString = text;
    search.CaseSensitive = caseSensitive;
    return search;
}

TStringSearchProperties RegexSearch(const QString &pattern, bool caseSensitive = false)
{
    TStringSearchProperties search;
    search.RegEx = pattern;
    search.CaseSensitive = caseSensitive;
    return search;
}

TEST(TextMatchesTest, Matches)
{
    // A 40-character verse with 12 of one letter.
    const QString forty = QString(12, u'a') + QString(28, u'b');
    ASSERT_EQ(40, forty.size());
    struct TCase
    {
        const char *Name;
        TStringSearchProperties Search;
        QString Text;
        TMatches Expected;
    };
    const TCase cases[] = {
        {"lower-case lord in any case",
         StringSearch(QStringLiteral("lord"), false),
         QStringLiteral("The LORD is my Lord, O lord."),
         {{4, 4}, {15, 4}, {23, 4}}},
        {"case-sensitive",
         StringSearch(QStringLiteral("Lord"), true),
         QStringLiteral("The LORD is my Lord."),
         {{15, 4}}},
        {"no overlaps", StringSearch(QStringLiteral("aa"), false), QStringLiteral("aaaa"), {{0, 2}, {2, 2}}},
        // U+0130 lower-cases to two characters: the mark still covers "lord" of the text.
        {"lower-casing that grows the text",
         StringSearch(QStringLiteral("lord"), false),
         QStringLiteral("\u0130\u0130 LORD"),
         {{3, 4}}},
        {"text of another script",
         StringSearch(QStringLiteral("\u03BB\u03CC\u03B3\u03BF"), false),
         QStringLiteral("\u1F18\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD \u1F41 \u039B\u038C\u0393\u039F\u03A3"),
         {{13, 4}}},
        {"a few regular-expression matches",
         RegexSearch(QStringLiteral("lo\\w+")),
         QStringLiteral("For God so loved the world, lo"),
         {{11, 5}}},
        {"an expression covering the whole text",
         RegexSearch(QStringLiteral(".")),
         QStringLiteral("Jesus wept."),
         {{0, 11}}},
        {"12 matches in 40 characters are skipped", RegexSearch(QStringLiteral("a")), forty, {}},
        {"10 matches in 40 characters are marked",
         RegexSearch(QStringLiteral("a")),
         forty.mid(2),
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
        {"empty matches mark one character",
         RegexSearch(QStringLiteral("\\b")),
         QStringLiteral("ab cd"),
         {{0, 1}, {2, 1}, {3, 1}}},
        {"matches after astral characters",
         RegexSearch(QStringLiteral("lamb")),
         QStringLiteral("\U0001F411 the lamb"),
         {{7, 4}}},
        {"a pattern that does not compile", RegexSearch(QStringLiteral("(unclosed")), QStringLiteral("unclosed"), {}},
        {"a runaway pattern", RegexSearch(QStringLiteral("(a+)+$")), QString(30000, u'a') + u'b', {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLXTextMatcher matcher(c.Search);
        EXPECT_EQ(c.Expected, matcher.Matches(c.Text));
    }
    EXPECT_FALSE(TLXTextMatcher(RegexSearch(QStringLiteral("(unclosed"))).Valid());
    EXPECT_FALSE(TLXTextMatcher(TStringSearchProperties()).Valid());
}

} // namespace
