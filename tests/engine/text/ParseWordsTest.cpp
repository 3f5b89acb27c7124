// Word splitting, expression splitting, Strong's tests, wildcard matching and the stop words.
#include "engine/text/LXParseWords.h"

#include <gtest/gtest.h>

namespace {

// Checks how search text is cut into words and how queries are read, by comparing literal inputs
// with expected lists, flags or strings. Split and Locations wrap SplitIntoWords with fresh
// outputs for each call: the first hands back the words, the second their start offsets. Later
// tests run FindWordSpans against SplitIntoWords, then cover possessives, search expressions,
// footnotes, Strong's numbers, wildcards and stop words. The tests share no mutable state, only
// the two marker strings below, so their order does not matter.
QStringList Split(const QString &text, const TCharSet &separators = WordSeparatorChars, bool skipStrongs = false,
                  bool htmlMode = false)
{
    TLXParsedStringLocations locations;
    QStringList words;
    // The last argument is false because the locations are dropped here; Locations passes true and
    // reads them.
    SplitIntoWords(locations, text, separators, words, skipStrongs, htmlMode, false);
    return words;
}

TLXParsedStringLocations Locations(const QString &text, bool htmlMode = false)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, WordSeparatorChars, words, false, htmlMode, true);
    // Starts and words are paired by index, so their counts must agree. The check is an EXPECT
    // because gtest's ASSERT macros return nothing and would not compile in a function with a
    // result.
    EXPECT_EQ(locations.size(), std::size_t(words.size()));
    return locations;
}

// The literal is broken after the escape because a hex escape takes in as many hex digits as
// follow it; written in one piece, the digits of 00430 would become part of the escape. The string
// is code 2 and then five digits.
const QString H430 = QStringLiteral("\x02"
                                    "00430");
const QString G26 = QStringLiteral("\x03"
                                   "00026");

} // namespace

TEST(ParseWords, CharacterClasses)
{
    // Codes 1 and 4 separate words, but 2 and 3 must stay out of the set, since they open the
    // Strong's words above.
    for (char16_t c : std::initializer_list<char16_t>{0,    1,    4,    9,    32,   u'!', u'"', u'(', u')', u',', u'.',
                                                      u':', u';', u'<', u'>', u'?', u'[', u']', u'`', u'{', u'}'})
        EXPECT_TRUE(WordSeparatorChars.Contains(c)) << int(c);
    // The apostrophe and the hyphen are not in the set, so the splitter has to judge them by their
    // neighbours. Codes 160 and 0x2014 are not in it either, yet they part words through the
    // Unicode classes tested below.
    for (char16_t c :
         std::initializer_list<char16_t>{2, 3, u'\'', u'-', u'a', u'0', u'*', u'~', u'=', u'_', u'@', 160, 0x2014})
        EXPECT_FALSE(WordSeparatorChars.Contains(c)) << int(c);
    // The query set lets code 1 and the question mark through, so a placeholder stays inside its
    // word.
    EXPECT_FALSE(QueryWordSeparatorChars.Contains(1));
    EXPECT_FALSE(QueryWordSeparatorChars.Contains(u'?'));
    EXPECT_TRUE(QueryWordSeparatorChars.Contains(u'!'));
    EXPECT_TRUE(PunctuationChars.Contains(u'-'));
    EXPECT_FALSE(PlainPunctuationChars.Contains(u'*'));
    EXPECT_TRUE(PlainPunctuationChars.Contains(u'+'));
    EXPECT_FALSE(PunctuationChars.Contains(u'A'));

    // Above code 126 the Unicode classes decide, whatever the set.
    const TCharSet none;
    for (char16_t c :
         std::initializer_list<char16_t>{0x00A0, 0x00AD, 0x00BF, 0x2014, 0x201C, 0x2060, 0x20AC, 0x00D7, 0x3000})
        EXPECT_TRUE(IsWordSeparator(QChar(c), none)) << int(c);
    // Letters and the Hebrew accent 0x0591 do not separate, so pointed words stay whole. The full
    // stop is below 127, where only the set decides, and this set is empty.
    for (char16_t c : std::initializer_list<char16_t>{0x00E9, 0x05D0, 0x0591, 0x007F, u'a', u'.'})
        EXPECT_FALSE(IsWordSeparator(QChar(c), none)) << int(c);
}

// An apostrophe is dropped at the start of a word but kept inside or after it: 'Tis gives Tis,
// while Moses' keeps its mark. One hyphen joins, as in well-known, and two part the words. A piece
// without a letter or digit, such as a lone star, gives no word. A Strong's marker begins a new
// word even with no separator before it, so God followed by H430 gives two.
TEST(ParseWords, SplitIntoWordsCases)
{
    const struct
    {
        QString Text;
        QStringList Words;
    } cases[] = {
        {u"Lord's house--his"_qs, {u"Lord's"_qs, u"house"_qs, u"his"_qs}},
        {u"In the beginning God created."_qs, {u"In"_qs, u"the"_qs, u"beginning"_qs, u"God"_qs, u"created"_qs}},
        {u"!?,.;:--- ' \"() ..."_qs, {}},
        {u""_qs, {}},
        {u"'Tis well-known, Moses' law"_qs, {u"Tis"_qs, u"well-known"_qs, u"Moses'"_qs, u"law"_qs}},
        {u"God"_qs + H430 + u" loved"_qs + G26, {u"God"_qs, H430, u"loved"_qs, G26}},
        {H430 + H430, {H430, H430}},
        {u"[supplied] {note} <<title>>"_qs, {u"supplied"_qs, u"note"_qs, u"title"_qs}},
        {u"peace\u2014and\u00A0joy\u201D"_qs, {u"peace"_qs, u"and"_qs, u"joy"_qs}},
        {u"- -- * 12"_qs, {u"12"_qs}},
        // Dashes pair up from the left of a run; the last of an odd run stays with the next word.
        {u"a---b"_qs, {u"a"_qs, u"-b"_qs}},
        {u"a----b"_qs, {u"a"_qs, u"b"_qs}},
        {u"x--y-z 1---"_qs, {u"x"_qs, u"y-z"_qs, u"1"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Split(c.Text), c.Words) << c.Text.toStdString();
}

TEST(ParseWords, SplitIntoWordsSkipsStrongsAndKeepsPlaceholders)
{
    // Skipping covers the marker form as well as typed numbers: H430, h7 and the hex form G$01AE
    // go. Hx stays because no digit follows its letter.
    EXPECT_EQ(Split(u"God"_qs + H430 + u" H430 h7 G$01AE Hx"_qs, WordSeparatorChars, true),
              (QStringList{u"God"_qs, u"Hx"_qs}));
    // A marker alone, without digits, has no digit or letter and is dropped.
    EXPECT_EQ(Split(u"a\x02 b"_qs), (QStringList{u"a"_qs, u"b"_qs}));
    // Code 1 and "?" stay inside query words only with the query separators.
    EXPECT_EQ(Split(u"\x01 lo?e"_qs, QueryWordSeparatorChars), (QStringList{u"\x01"_qs, u"lo?e"_qs}));
    // With the ordinary set the same text loses code 1 altogether, and lo?e falls into two words.
    EXPECT_EQ(Split(u"\x01 lo?e"_qs), (QStringList{u"lo"_qs, u"e"_qs}));
}

TEST(ParseWords, SplitIntoWordsLocationsAreZeroBasedStarts)
{
    // The opening quote at 0 is not part of the word, so Lord's starts at 1. The blank is at 7,
    // house starts at 8, the dashes are at 13 and 14, and his starts at 15.
    EXPECT_EQ(Locations(u"'Lord's house--his"_qs), (TLXParsedStringLocations{1, 8, 15}));
    // The start of a Strong's word is its marker, not its first digit.
    EXPECT_EQ(Locations(u"God"_qs + H430), (TLXParsedStringLocations{0, 3}));
    EXPECT_TRUE(Locations(u""_qs).empty());
}

TEST(ParseWords, SplitIntoWordsHtmlMode)
{
    const QString html = u"<html><head><title>skip me</title></head><body><p class=\"x\">Grace <b>and</b>"
                         u" peace</p></body> after"_qs;
    // Reading begins at the body, so the title is not indexed, and it ends at the closing body
    // tag, which leaves out the word after it.
    EXPECT_EQ(Split(html, WordSeparatorChars, false, true), (QStringList{u"Grace"_qs, u"and"_qs, u"peace"_qs}));
    // Body tags are recognised in upper case too, and a tag ends a word even without a blank: one
    // and two stay apart.
    EXPECT_EQ(Split(u"<BODY>one<i>two</i></BODY>three"_qs, WordSeparatorChars, false, true),
              (QStringList{u"one"_qs, u"two"_qs}));
    // Without a body the whole text is read; a tag that never closes ends the text.
    EXPECT_EQ(Split(u"a<b>c <unclosed d"_qs, WordSeparatorChars, false, true), (QStringList{u"a"_qs, u"c"_qs}));
    // A tag parts a run of dashes, and dashes inside tags are never words.
    EXPECT_EQ(Split(u"a-<i>-b</i> c<!--x-->--d"_qs, WordSeparatorChars, false, true),
              (QStringList{u"a-"_qs, u"-b"_qs, u"c"_qs, u"d"_qs}));
    // Separators without "<" and ">" still end words at tags.
    EXPECT_EQ(Split(u"x<b>y</b>"_qs, TCharSet{u' '}, false, true), (QStringList{u"x"_qs, u"y"_qs}));
    // Offsets count from the start of the raw text, tags included: the two opening tags take 6 and
    // 3 characters, so God starts at 9, and is starts at 17.
    const TLXParsedStringLocations locations = Locations(u"<body><b>God</b> is</body>"_qs, true);
    EXPECT_EQ(locations, (TLXParsedStringLocations{9, 17}));
}

// FindWordSpans reports only a start and a length, so it has to follow the same splitting rules as
// SplitIntoWords. If the two drifted apart, a position from one would point at the wrong word of
// the other.
TEST(ParseWords, WordSpansMatchTheSplitWords)
{
    const QString texts[] = {
        u"'Lord's house--his ---way"_qs,
        u"<body><b>God</b> is--<i>good</i></body>"_qs,
        u"In the beginning"_qs + H430 + u" God--created"_qs,
        u""_qs,
    };
    for (const QString &text : texts) {
        // Every text runs in both modes, so tags are also read as plain text and plain text also
        // goes through the tag handling.
        for (const bool htmlMode : {false, true}) {
            TLXParsedStringLocations locations;
            QStringList words;
            SplitIntoWords(locations, text, WordSeparatorChars, words, true, htmlMode, true);
            const std::vector<TLXWordSpan> spans = FindWordSpans(text, WordSeparatorChars, true, htmlMode);
            // This has to stop the test on a mismatch, because the loop below uses one index for
            // three lists.
            ASSERT_EQ(spans.size(), locations.size()) << text.toStdString();
            for (size_t i = 0; i < spans.size(); ++i) {
                EXPECT_EQ(spans[i].Start, locations[i]) << text.toStdString();
                EXPECT_EQ(spans[i].Length, words[static_cast<qsizetype>(i)].size()) << text.toStdString();
            }
        }
    }
}

TEST(ParseWords, WordWithoutPossessive)
{
    // An empty result stands for two cases: the word has no possessive ending, as in eagles, or
    // nothing is left before it, as in 's alone. One ending is taken off at most, so it's' becomes
    // it's and not it. The letter after the apostrophe may be in either case.
    const std::pair<const char *, const char *> cases[] = {
        {"eagles'", "eagles"},
        {"Moses's", "Moses"},
        {"LORD'S", "LORD"},
        {"a'", "a"},
        {"x's", "x"},
        {"'s", ""},
        {"'", ""},
        {"eagles", ""},
        {"it's'", "it's"},
        {"s'S", "s"},
        {"", ""},
        {"'S", ""},
        {"is", ""},
    };
    for (const auto &[word, plain] : cases)
        EXPECT_EQ(WordWithoutPossessive(QString::fromUtf8(word)), QString::fromUtf8(plain)) << word;
}

TEST(ParseWords, ReduceToWords)
{
    // Runs of separators shrink to one blank and the ends are trimmed. A hyphen survives between
    // letters, but a-1 becomes two words; x- loses its hyphen before a blank, while end- keeps it
    // at the end of the text. The marker of a Strong's number turns into a blank and its digits
    // remain.
    const struct
    {
        QString Text;
        QString Reduced;
    } cases[] = {
        {u"  In the beginning, God--created... "_qs, u"In the beginning God created"_qs},
        {u"well-known -x x- a-1 end-"_qs, u"well-known x x a 1 end-"_qs},
        {u"Lord's [house]"_qs, u"Lord's house"_qs},
        {u"God"_qs + H430 + u"!"_qs, u"God 00430"_qs},
        {u"..."_qs, u""_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReduceToWords(c.Text), c.Reduced) << c.Text.toStdString();
}

TEST(ParseWords, SplitSearchExpression)
{
    const TCharSet operators = SearchOperatorChars;
    // A bracketed group stays one token, but brackets around the whole expression are peeled off,
    // so ((a b)) gives a and b. A missing closing quote or inner bracket is added, and a stray
    // closing bracket is dropped. Operators need no blanks around them: faith|hope&!love gives six
    // tokens. Operators without any operand, and empty groups or quotes, give nothing.
    const struct
    {
        QString Text;
        QStringList Tokens;
    } cases[] = {
        {u"(a | b) c"_qs, {u"(a | b)"_qs, u"c"_qs}},
        {u"((a b))"_qs, {u"a"_qs, u"b"_qs}},
        {u"\"in the beginning\" & God"_qs, {u"\"in the beginning\""_qs, u"&"_qs, u"God"_qs}},
        {u"love \"one another"_qs, {u"love"_qs, u"\"one another\""_qs}},
        {u"& |"_qs, {}},
        {u"a ) b"_qs, {u"a"_qs, u"b"_qs}},
        {u"a) b"_qs, {u"a"_qs, u"b"_qs}},
        {u"(a (b"_qs, {u"a"_qs, u"(b)"_qs}},
        {u"faith|hope&!love"_qs, {u"faith"_qs, u"|"_qs, u"hope"_qs, u"&"_qs, u"!"_qs, u"love"_qs}},
        {u"() \"\" x"_qs, {u"x"_qs}},
        {u"(\"a (b\" c) d"_qs, {u"\"a (b\""_qs, u"c"_qs, u"d"_qs}},
        {u""_qs, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitSearchExpression(c.Text, operators), c.Tokens) << c.Text.toStdString();
    EXPECT_TRUE(ContainsSearchOperators(u"love~"));
    EXPECT_TRUE(ContainsSearchOperators(u"@G26"));
    EXPECT_TRUE(ContainsSearchOperators(u"a\x01"));
    // Brackets and quotes group words but do not count as operators, so a query with only these is
    // still plain.
    EXPECT_FALSE(ContainsSearchOperators(u"plain (words) \"here\""));
}

TEST(ParseWords, TextCleanUp)
{
    // Entities are left as they are and only the tags go. Blanks before the first text are
    // removed, and what follows B shrinks to one blank.
    EXPECT_EQ(HTMLBodyToPlainText(u"<html><body>  <p>A &amp; <b>B</b>\x01</p></body></html>"_qs), u"A &amp; B "_qs);
    EXPECT_EQ(HTMLBodyToPlainText(u"no tags"_qs), u"no tags"_qs);
    // Notes and their braces become blanks of the same number, so both results are as long as the
    // input and offsets still fit. With ab{cd}e{f, positions 2 to 5 are blanked; the unclosed note
    // at 7 runs to the end.
    EXPECT_EQ(BlankOutFootnotes(u"ab{cd}e{f"_qs), u"ab    e  "_qs);
    EXPECT_EQ(KeepOnlyFootnotes(u"ab{cd}e{f"_qs), u"   cd   f"_qs);
    EXPECT_EQ(KeepOnlyFootnotes(u"x{y}z"_qs), u"  y  "_qs);
    // The vowel points go and the six letters stay. The geresh U+05F3 is removed as well, but the
    // blank before it is kept.
    EXPECT_EQ(StripHebrewPoints(u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA \u05F3"_qs),
              u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA "_qs);
    // The separate passages are joined by one blank. A passage that is opened but not closed gives
    // nothing, as the next case shows.
    EXPECT_EQ(ExtractWordsOfChrist(u"He said, +r/Follow me,-r/ and +r/go.-r/ end"_qs), u"Follow me, go."_qs);
    EXPECT_EQ(ExtractWordsOfChrist(u"+r/one-r/ +r/unclosed"_qs), u"one"_qs);
    EXPECT_EQ(ExtractWordsOfChrist(u"plain"_qs), QString());
}

TEST(ParseWords, StrongsTests)
{
    // A token is H or G in either case, or a marker code, followed by decimal digits, or by a
    // dollar sign and hex digits. The whole word must fit: G12a fails on its last letter, and a
    // marker alone has no number.
    for (const char16_t *word : {u"H430", u"g26",
                                 u"\x02"
                                 "00430",
                                 u"G$01AE", u"h$ff", u"G1"})
        EXPECT_TRUE(IsStrongsToken(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
    for (const char16_t *word : {u"H", u"G12a", u"X430", u"G$0G", u"430", u"", u"\x02"})
        EXPECT_FALSE(IsStrongsToken(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();

    EXPECT_TRUE(ContainsStrongsNumber(u"see H430 here"));
    EXPECT_TRUE(ContainsStrongsNumber(u"(g26)"));
    // At most four digits are allowed, and the number must stand apart from other letters, which
    // rules out both xH12 and H12x.
    EXPECT_FALSE(ContainsStrongsNumber(u"H12345"));
    EXPECT_FALSE(ContainsStrongsNumber(u"xH12 H12x"));
    EXPECT_FALSE(ContainsStrongsNumber(u"H"));

    // Blanks, quotes and one leading exclamation mark may surround the numbers, and G1G2 counts as
    // two numbers. At least one number is needed, and any ordinary word makes the query a text
    // query.
    for (const char16_t *text : {u"H430", u" ! \"g26 H7\" ", u"G1G2", u"h1234 "})
        EXPECT_TRUE(IsStrongsNumberQuery(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    for (const char16_t *text : {u"", u"!", u"H12345", u"H430 love", u"\"\"", u"!!H1"})
        EXPECT_FALSE(IsStrongsNumberQuery(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();

    EXPECT_EQ(ExtractStrongsTerms(u"!\"g0026 H7\""_qs),
              (QStringList{u"!"_qs, u"\""_qs, u"G26"_qs, u"H7"_qs, u"\""_qs}));
    // Leading zeros go, but a number that is only zero keeps one. Unlike ContainsStrongsNumber,
    // this needs no word boundary and takes the first four digits, so xH12345 gives H1234.
    EXPECT_EQ(ExtractStrongsTerms(u"h0430 G0 xH12345"_qs), (QStringList{u"H430"_qs, u"G0"_qs, u"H1234"_qs}));
}

// The limit of four digits counts from the first digit that is not zero. H000000430 has nine
// digits but only three that count. The three functions must agree on this, or a query accepted as
// a number would yield another one.
TEST(ParseWords, LeadingZerosOfAStrongsNumberNeverCutItsDigits)
{
    // Five-digit forms copied from other tools name the same number as the short forms.
    for (const char16_t *text : {u"H430", u"H0430", u"h00430", u"H000000430"}) {
        const QString query = QString::fromUtf16(text);
        EXPECT_EQ(ExtractStrongsTerms(query), QStringList{u"H430"_qs}) << query.toStdString();
        EXPECT_TRUE(IsStrongsNumberQuery(query)) << query.toStdString();
        EXPECT_TRUE(ContainsStrongsNumber(query)) << query.toStdString();
    }
    EXPECT_EQ(ExtractStrongsTerms(u"G00026 g05368"_qs), (QStringList{u"G26"_qs, u"G5368"_qs}));
    // Five digits after the zeros are still too many.
    EXPECT_FALSE(ContainsStrongsNumber(u"H012345"));
    EXPECT_FALSE(IsStrongsNumberQuery(u"H012345"));
}

TEST(ParseWords, MatchesWildcard)
{
    // A question mark stands for exactly one character on either side, so a?c as the word also
    // matches the pattern abc. A star takes any number, none included, and must be able to give
    // characters back: for abcbc and a*bc, the first bc leaves text over, so the star has to
    // stretch to the second. With abcbcx no stretch reaches the end.
    const struct
    {
        const char16_t *Word;
        const char16_t *Pattern;
        bool Matches;
    } cases[] = {
        {u"abc", u"a?c", true},       {u"a?c", u"abc", true},   {u"abcbc", u"a*bc", true}, {u"abc", u"a*", true},
        {u"abc", u"abc", true},       {u"abc", u"ab", false},   {u"abc", u"*", true},      {u"axbyz", u"a*b*", true},
        {u"loveth", u"lov*th", true}, {u"ab", u"abc*", false},  {u"abc", u"*c", true},     {u"abxc", u"a*?c", true},
        {u"a?c", u"a*?c", true},      {u"lord", u"l**d", true}, {u"", u"*", true},         {u"", u"", true},
        {u"abc", u"b*", false},       {u"abd", u"a*c", false},  {u"loved", u"lo*d", true}, {u"lords", u"lo*d", false},
        {u"aXbYc", u"a*b*c", true},   {u"ab", u"a*b*c", false}, {u"ac", u"a?*c", false},   {u"abcbcx", u"a*bc", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWildcard(c.Word, c.Pattern), c.Matches)
            << QString::fromUtf16(c.Word).toStdString() << " / " << QString::fromUtf16(c.Pattern).toStdString();
}

TEST(ParseWords, StopWordList)
{
    const TStopWordList &list = StopWordList();
    EXPECT_EQ(list.Count(), 123);
    // Lookup ignores case but takes the word as it is: yours and tis' are not reduced to a listed
    // form.
    for (const char16_t *word : {u"a", u"THE", u"Thou", u"your", u"twas", u"cannot"})
        EXPECT_TRUE(list.Contains(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
    for (const char16_t *word : {u"God", u"", u"yours", u"tis'"})
        EXPECT_FALSE(list.Contains(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
    EXPECT_EQ(list.Words().front(), u"a"_qs);
    EXPECT_EQ(list.Words().back(), u"your"_qs);
    // Each call returns the same object, so callers may keep the reference.
    EXPECT_EQ(&StopWordList(), &list);
    // Words that differ only in case count once, and the first spelling given wins: A comes before
    // a, and b before B.
    EXPECT_EQ(TStopWordList({u"b"_qs, u"A"_qs, u"a"_qs, u"B"_qs}).Words(), (QStringList{u"A"_qs, u"b"_qs}));
}

TEST(ParseWords, DeeplyNestedGroupsAndLongPatterns)
{
    const int depth = 1000;
    // Each of the 1000 pairs encloses the whole expression, so all are peeled off and three tokens
    // remain.
    const QString nested = QString(depth, u'(') + u"a | b"_qs + QString(depth, u')');
    EXPECT_EQ(SplitSearchExpression(nested, SearchOperatorChars), (QStringList{u"a"_qs, u"|"_qs, u"b"_qs}));
    // A matcher that went one call deeper for each star could exhaust the stack here, and one that
    // retried every split would take very long. The failing case matters most, since it cannot
    // stop early.
    const QString stars(200000, u'*');
    EXPECT_TRUE(MatchesWildcard(u"abc", stars));
    EXPECT_FALSE(MatchesWildcard(u"abc", stars + u"x"_qs));
}
