// The book strings the reference recognizer accepts: claim order, abbreviations, ordinals and the patterns.
#include "engine/refs/VerseLinkBookNames.h"
#include "engine/text/PerlRegEx.h"
#include "modulemaker/BibleBookNames.h"

#include <gtest/gtest.h>

namespace {

// Builds tables that map book strings to book numbers 1 to 66 and checks which book wins each
// string, then checks the regular expression generated from such a table. A string belongs to the
// first book that claims it, so the order of short names, long names and extra abbreviations
// decides the results. BookOf gives 0 for an unknown string. The later tests fill small tables by
// hand to pin the exact pattern text, and the last runs a real pattern over sample references.
TBookStringTable EnglishTable(const QStringList &shortNames, bool singleChar = false,
                              const QStringList &exclusions = {}, TBookTableForm form = TBookTableForm::Full)
{
    TBookStringTable table;
    BuildBookStringTable(table, TBookNameSource{shortNames, BibleLongBookNames(), 66}, form, singleChar, exclusions);
    return table;
}

// Short names that claim nothing, so the other steps decide.
QStringList NoShortNames()
{
    // One empty entry per book keeps positions aligned with book numbers: index 0 is book 1.
    return QStringList(66, QString());
}

} // namespace

TEST(VerseLinkBookNames, FirstClaimDecidesSharedStrings)
{
    // With no short names, "jo" could start Joshua, Job, Joel, Jonah or John and goes to John, 43.
    // One more letter can change the owner: "jud" is Jude, 65, but "judg" is Judges, 7.
    const TBookStringTable table = EnglishTable(NoShortNames());
    const struct
    {
        const char *Text;
        int Book;
    } cases[] = {
        {"jud", 65},       {"judg", 7},       {"jo", 43},
        {"job", 18},       {"phil", 50},      {"phile", 57},
        {"1c", 46},        {"1s", 9},         {"1 sa", 9},
        {"1 s", 0},        {"1st sam", 9},    {"1stsa", 9},
        {"first sa", 9},   {"first s", 0},    {"i sam", 9},
        {"i. samuel", 9},  {"isa", 9},        {"i.sa", 9},
        {"ii kings", 12},  {"second ki", 12}, {"iii jo", 64},
        {"3rd john", 64},  {"gn", 1},         {"sos", 22},
        {"canticles", 22}, {"ca", 22},        {"song of songs", 22},
        {"jn", 43},        {"1 jn", 62},      {"rv", 66},
        {"ps", 19},        {"psalm", 19},     {"GENESIS", 1},
        {"ge", 1},         {"g", 0},          {"1k", 11},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table.BookOf(QString::fromLatin1(c.Text)), c.Book) << c.Text;
    // Two-letter forms come only from names that begin with a letter.
    EXPECT_EQ(table.BookOf(QStringLiteral("1 ")), 0);
}

TEST(VerseLinkBookNames, ShortNamesClaimFirstAndOptionsAddOrDrop)
{
    QStringList shortNames = NoShortNames();
    // Index 31 is book 32, Jonah. Without this entry "jn" belongs to John, 43, as the test above
    // shows.
    shortNames[31] = QStringLiteral("Jn");
    EXPECT_EQ(EnglishTable(shortNames).BookOf(QStringLiteral("jn")), 32);
    EXPECT_EQ(EnglishTable(BibleShortBookNames()).BookOf(QStringLiteral("1 chron")), 13);
    // "isa" of "isamuel" (1 Samuel, an Old Testament book before Isaiah) loses to a short name only.
    EXPECT_EQ(EnglishTable(BibleShortBookNames()).BookOf(QStringLiteral("isa")), 23);

    // Single letters are claimed only with this option; without it "g" gives 0 above.
    EXPECT_EQ(EnglishTable(NoShortNames(), true).BookOf(QStringLiteral("j")), 43);
    EXPECT_EQ(EnglishTable(NoShortNames(), true).BookOf(QStringLiteral("m")), 40);

    // Exclusions ignore case and remove just the exact string: "joh" goes, while the longer "john"
    // stays.
    const TBookStringTable excluded = EnglishTable(NoShortNames(), false, {QStringLiteral("JOH"), QStringLiteral("x")});
    EXPECT_EQ(excluded.BookOf(QStringLiteral("joh")), 0);
    EXPECT_EQ(excluded.BookOf(QStringLiteral("john")), 43);
    // The minimal form has a smaller ordinal table.
    const TBookStringTable minimal = EnglishTable(NoShortNames(), false, {}, TBookTableForm::Minimal);
    EXPECT_EQ(minimal.BookOf(QStringLiteral("i.sa")), 9);
    EXPECT_EQ(minimal.BookOf(QStringLiteral("first sa")), 0);
    EXPECT_EQ(minimal.BookOf(QStringLiteral("1stsa")), 0);
}

TEST(VerseLinkBookNames, TableKeepsFirstClaimSortedWithPrefixes)
{
    TBookStringTable table;
    // A minimum of three letters gives abc, abcd, abcde, abcdef and abcdefg, hence five entries.
    table.AddBookNamePrefixes(QStringLiteral("abcdefg"), 1, 3);
    EXPECT_EQ(table.Count(), 5);
    // Add reports false for a string already taken, compared without regard to case, and the first
    // owner stays.
    EXPECT_FALSE(table.Add(QStringLiteral("ABCD"), 2));
    EXPECT_EQ(table.BookOf(QStringLiteral("abcd")), 1);
    EXPECT_FALSE(table.Add(QString(), 3));
    // The minimum of 9 exceeds the name's four characters, yet the name still adds one entry,
    // raising the count from 5 to 6.
    table.AddBookNamePrefixes(QStringLiteral("xy z"), 4, 9);
    EXPECT_EQ(table.Count(), 6);
    table.AddBookNamePrefixes(QStringLiteral("pq r"), 5, 1);
    EXPECT_EQ(table.BookOf(QStringLiteral("pq")), 5);
    // A prefix that would end in a blank is skipped, so "pq" is followed directly by "pq r".
    EXPECT_EQ(table.IndexOf(QStringLiteral("pq ")), -1);
    // Strictly less, so the check covers both sorting and the absence of duplicates.
    for (int i = 1; i < table.Count(); ++i)
        EXPECT_LT(table.Item(i - 1), table.Item(i));
    table.Delete(QStringLiteral("ABC"));
    EXPECT_EQ(table.BookOf(QStringLiteral("abc")), 0);
}

TEST(VerseLinkBookNames, PatternGroupsListLongestExtensionsFirst)
{
    // Strings with a common stem share a group: gen to genesis become "gen" plus the endings esis,
    // esi, es, e or nothing. A blank turns into " +", and characters special to a regular
    // expression are escaped.
    TBookStringTable table;
    table.AddBookNamePrefixes(QStringLiteral("genesis"), 1, 3);
    table.AddBookNamePrefixes(QStringLiteral("1 john"), 62, 4);
    table.Add(QStringLiteral("a.b(c"), 3);
    EXPECT_EQ(BuildBookRegex(table, false, TBookTableForm::Full, QStringLiteral("[._]")),
              QStringLiteral("\\b((?:1 +jo)(?:hn|h|)|(?:a\\.b\\(c)|(?:gen)(?:esis|esi|es|e|))[._]?(?![a-z])"));
    EXPECT_EQ(BuildBookRegex(table, true, TBookTableForm::Minimal, QStringLiteral("[._]")),
              QStringLiteral("(?<![.:])\\b((?:1 +jo)(?:|h|hn))[._]?(?![a-z])"));
    // An empty table must yield (?!), which never matches; an empty group would match at any word
    // boundary.
    EXPECT_EQ(BuildBookRegex(TBookStringTable(), true, TBookTableForm::Full, QStringLiteral("[._]")),
              QStringLiteral("(?<![.:])\\b((?!))[._]?(?![a-z])"));
}

TEST(VerseLinkBookNames, PatternMatchesWholeBookStrings)
{
    const TBookStringTable table = EnglishTable(BibleShortBookNames());
    TPerlRegEx regex(BuildBookRegex(table, false, TBookTableForm::Full, QStringLiteral("[,._]")).toUtf8(), true);
    // At most one closing mark belongs to the match, as in "Gen.". The final (?![a-z]) rejects
    // "genesisx" whichever ending is tried, and " +" lets "1   Sam" match with several blanks.
    const struct
    {
        const char *Text;
        const char *Match; // the whole match; empty for none
    } cases[] = {
        {"Genesis 1", "Genesis"},
        {"genesisx 1", ""},
        {"Gen. 1", "Gen."},
        {"Gen_1", "Gen_"},
        {"Gen, 1", "Gen,"},
        {"I. Samuel", "I. Samuel"},
        {"I.  Samuel", "I.  Samuel"},
        {"1   Sam 2", "1   Sam"},
        {"Songs 1", ""},
        {"Song of Songs", "Song of Songs"},
    };
    for (const auto &c : cases) {
        regex.SetSubject(c.Text);
        const bool found = regex.MatchAt(0);
        EXPECT_EQ(found ? regex.MatchedText() : QByteArray(), QByteArray(c.Match)) << c.Text;
    }
}
