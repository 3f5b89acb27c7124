// The 8-bit regular-expression wrapper: matching from offsets, groups, replacing, limits and hostile subjects.
#include "engine/text/PerlRegEx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Checks a regular-expression object that keeps a pattern, a subject and its latest match.
// SetSubject comes first; Match searches from the start, MatchFrom from a byte offset, and
// MatchAgain goes on after the latest match, while the text, offset and group readers report what
// that search left. MatchesWhole and ReplaceAll take their text as an argument instead. The
// remaining tests cover bad patterns, the match limit, malformed UTF-8 and objects used on several
// threads.
TEST(PerlRegEx, FindsMatchesAndGroupsFromAnOffsetSeeingTheTextBefore)
{
    TPerlRegEx re(QByteArrayLiteral("(?<!\\d)(\\d+)(?:-(\\d+))?"), false);
    re.SetSubject(QByteArrayLiteral("a 12-15 x7 3"));
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 2);
    EXPECT_EQ(re.MatchedText(), QByteArrayLiteral("12-15"));
    EXPECT_EQ(re.GroupCount(), 2);
    EXPECT_EQ(re.Group(2), QByteArrayLiteral("15"));
    // From offset 3 the lookbehind still sees the "1" before it, so "2" is not a match.
    ASSERT_TRUE(re.MatchFrom(3));
    EXPECT_EQ(re.MatchedText(), QByteArrayLiteral("15"));
    ASSERT_TRUE(re.MatchAgain());
    EXPECT_EQ(re.MatchedText(), QByteArrayLiteral("7"));
    // The count follows the match, not the pattern: the optional second group took no part in
    // matching 7, so the count falls from 2 to 1 and its offset is -1.
    EXPECT_EQ(re.GroupCount(), 1);
    EXPECT_EQ(re.GroupOffset(2), -1);
    ASSERT_TRUE(re.MatchAgain());
    EXPECT_EQ(re.MatchedOffset(), 11);
    EXPECT_FALSE(re.MatchAgain());
    EXPECT_FALSE(re.FoundMatch());
    // MatchAt tries only the given offset and does not search on: the letter at 0 fails, the 7 at
    // 9 fits.
    EXPECT_FALSE(re.MatchAt(0));
    EXPECT_TRUE(re.MatchAt(9));
    // An offset beyond the 12 bytes of the subject is a plain miss, not an error.
    EXPECT_FALSE(re.MatchFrom(99));
}

TEST(PerlRegEx, CaseLessUtf8PatternsAndWholeTextTests)
{
    TPerlRegEx re(QByteArrayLiteral("^[ .,;]*(?:f+|cf|through|with)[ .,;]*$"), true);
    EXPECT_TRUE(re.MatchesWhole(QByteArrayLiteral(" CF. ")));
    EXPECT_TRUE(re.MatchesWhole(QByteArrayLiteral("ff")));
    EXPECT_FALSE(re.MatchesWhole(QByteArrayLiteral(" see ")));
    TPerlRegEx dash(QString::fromUtf8("[-\u2014]").toUtf8(), false);
    dash.SetSubject(QString::fromUtf8("a\u2014b").toUtf8());
    ASSERT_TRUE(dash.Match());
    // Lengths count bytes. The dash is one character to the pattern but three bytes in UTF-8.
    EXPECT_EQ(dash.MatchedLength(), 3);
}

TEST(PerlRegEx, ReplacesEveryMatchWithGroupReferences)
{
    // The reference $1 puts the punctuation back, so only the blank after it disappears. The blank
    // before the hyphen is not part of a match and stays.
    TPerlRegEx spacing(QByteArrayLiteral("([-.,:;]) "), false);
    EXPECT_EQ(spacing.ReplaceAll(QByteArrayLiteral("3: 16, 17 - 18"), QByteArrayLiteral("$1")),
              QByteArrayLiteral("3:16,17 -18"));
    TPerlRegEx blanks(QByteArrayLiteral("\\s+"), false);
    EXPECT_EQ(blanks.ReplaceAll(QByteArray(5000, ' ') + "x", QByteArrayLiteral(" ")), QByteArrayLiteral(" x"));
    EXPECT_EQ(blanks.ReplaceAll(QByteArray(), QByteArrayLiteral(" ")), QByteArray());
}

TEST(PerlRegEx, BadPatternRaisesWithAMessage)
{
    try {
        // The constructor compiles the pattern, so the exception comes from here and no object
        // exists afterwards.
        TPerlRegEx re(QByteArrayLiteral("(unclosed"), false);
        FAIL() << "no exception";
    } catch (const ERegExCompileError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("offset")));
    }
}

TEST(PerlRegEx, CatastrophicBacktrackingStopsAtTheLimit)
{
    // The nested repeats can share out 40 letters in a number of ways that doubles with each
    // letter, and the c makes every one fail. Without the limit this would run practically for
    // ever. The b at the end keeps the subject from being ruled out just for lacking one.
    TPerlRegEx re(QByteArrayLiteral("(a+)+b"), false);
    re.SetMatchLimit(100000);
    re.SetSubject(QByteArray(40, 'a') + "cb");
    EXPECT_FALSE(re.Match());
    EXPECT_TRUE(re.LimitReached());
    re.SetSubject(QByteArrayLiteral("aab"));
    // A new subject clears the flag, so it tells only about the current text; the limit itself
    // stays set.
    EXPECT_FALSE(re.LimitReached());
    EXPECT_TRUE(re.Match());
}

TEST(PerlRegEx, InvalidUtf8SubjectsDoNotFail)
{
    TPerlRegEx re(QByteArrayLiteral("\\d+"), false);
    // The length is given because the stray bytes around the number are part of the test: 0xff and
    // 0xfe cannot occur in UTF-8, and 0xc3 lacks its second byte.
    re.SetSubject(QByteArray("\xff\xfe 42 \xc3", 7));
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedText(), QByteArrayLiteral("42"));
    TPerlRegEx empty(QByteArrayLiteral("x*"), false);
    empty.SetSubject(QByteArray("\xe2\x80\x94y", 4));
    int matches = 0;
    // The pattern matches the empty text before the dash, before y and at the end, at offsets 0, 3
    // and 4. Stepping by bytes would give five matches. The bound of 10 ends the loop if an empty
    // match does not move on.
    for (bool found = empty.Match(); found && matches < 10; found = empty.MatchAgain())
        ++matches;
    EXPECT_EQ(matches, 3);
    TPerlRegEx digits(QByteArrayLiteral("\\d"), false);
    EXPECT_EQ(digits.ReplaceAll(QByteArray("a1\xff", 3), QByteArrayLiteral("#")), QByteArray("a#\xff", 3));
    // A replacement that is not valid UTF-8 leaves the text unchanged.
    EXPECT_EQ(digits.ReplaceAll(QByteArrayLiteral("a1"), QByteArray("\xff", 1)), QByteArrayLiteral("a1"));
    EXPECT_TRUE(digits.MatchesWhole(QByteArrayLiteral("7")));
    EXPECT_FALSE(digits.MatchesWhole(QByteArray("\xed\xa0\x80", 3)));
}

// Expressions of one pattern share its compiled code but never their match state, on one thread or several; the
// case option and a changed pattern compile anew.
TEST(PerlRegEx, ExpressionsOfOnePatternKeepTheirOwnMatches)
{
    const QByteArray pattern("l(o+)ve");
    TPerlRegEx first(pattern, false);
    TPerlRegEx second(pattern, false);
    TPerlRegEx caseLess(pattern, true);
    first.SetSubject(QByteArrayLiteral("love and looove"));
    second.SetSubject(QByteArrayLiteral("LOVE, then loooove"));
    ASSERT_TRUE(first.Match());
    ASSERT_TRUE(second.Match());
    EXPECT_EQ(first.MatchedText(), QByteArrayLiteral("love"));
    EXPECT_EQ(second.MatchedText(), QByteArrayLiteral("loooove"));
    // The search of the second object in between must not move the place where the first one goes
    // on.
    ASSERT_TRUE(first.MatchAgain());
    EXPECT_EQ(first.Group(1), QByteArrayLiteral("ooo"));
    EXPECT_TRUE(caseLess.MatchesWhole(QByteArrayLiteral("LOVE")));
    EXPECT_FALSE(first.MatchesWhole(QByteArrayLiteral("LOVE")));
    second.SetRegEx(QByteArrayLiteral("then"));
    second.SetSubject(QByteArrayLiteral("LOVE, then loooove"));
    ASSERT_TRUE(second.Match());
    EXPECT_EQ(second.MatchedOffset(), 6);

    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&pattern, &found, t] {
            // Each thread has its own object and a run of o of its own length, 1 to 4. Match state
            // leaking between threads would show as a wrong group size, and the total would miss 4
            // times 200.
            TPerlRegEx own(pattern, false);
            const QByteArray text = "x l" + QByteArray(t + 1, 'o') + "ve";
            for (int i = 0; i < 200; ++i) {
                own.SetSubject(text);
                if (own.Match() && own.Group(1).size() == t + 1)
                    ++found;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(found.load(), 800);
}
