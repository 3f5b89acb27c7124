// Searches over the default library's KJV: counts a reader can check against the text, and a cancelled search.
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Runs real searches and checks them in three ways: against a plain reading of the verse text,
// against fixed counts and well-known verses, and against the same search done in pieces. Run
// builds a new request for each call, so no options or keys carry over between searches.
// ScanForWords is the slow reference for phrases, and Verse turns book, chapter and verse into the
// running number that results use. Comparisons rely on verse lists being in ascending order. The
// hyphen test changes a program-wide setting and must put it back.
class BibleSearchKJV : public TDefaultKJVTest
{
protected:
    // With evaluate false the text is taken as words in a row; with true it is read as an
    // expression, which the tests use for Strong's numbers and "@". Leaving ranges empty searches
    // the whole Bible.
    static TVerseList Run(const QString &text, TLXBibleSearchOptions options = {}, bool evaluate = false,
                          TVerseRangeList ranges = {})
    {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = text;
        s.Options = options;
        s.Evaluate = evaluate;
        s.Ranges = std::move(ranges);
        return RunBibleSearch(s);
    }
    // The verses whose plain words (ignoring case) hold words one after another, found by reading every verse; a
    // possessive ("love's") stands for its plain word too.
    static TVerseList ScanForWords(const QStringList &words)
    {
        TVerseList verses;
        for (int32_t v = 1; v <= Module->NumberOfVerses(); ++v) {
            const QStringList text = SplitIntoWords(Module->GetVerseText(v).toLower());
            // Requires at + words.size() to be within the verse, which the loop below ensures. A
            // word fits as written or through its plain form, so "love's" in the text fits "love"
            // in the query.
            const auto matchesAt = [&](qsizetype at) {
                for (qsizetype i = 0; i < words.size(); ++i)
                    if (text[at + i] != words[i] && WordWithoutPossessive(text[at + i]) != words[i])
                        return false;
                return true;
            };
            // Adding on the left, instead of subtracting on the right, makes a verse shorter than
            // the query simply run no rounds.
            for (qsizetype i = 0; i + words.size() <= text.size(); ++i)
                if (matchesAt(i)) {
                    verses.push_back(uint16_t(v));
                    // One match is enough: a verse is listed once however often it holds the
                    // words.
                    break;
                }
        }
        return verses;
    }
    int32_t Verse(int32_t book, int32_t chapter, int32_t inChapter) const
    {
        return Module->GetVerseNum(book, chapter, inChapter);
    }
};

} // namespace

TEST_F(BibleSearchKJV, PhrasesAndWordsAgreeWithTheText)
{
    const TVerseList beginning = Run(QStringLiteral("in the beginning"));
    EXPECT_EQ(beginning, ScanForWords({"in", "the", "beginning"}));
    // The fixed count catches an error that the search and the scan might share, such as both
    // splitting words wrongly.
    EXPECT_EQ(beginning.size(), 17u);
    EXPECT_EQ(beginning.front(), Verse(1, 1, 1));
    // Book 43 is John, so this is "In the beginning was the Word".
    EXPECT_NE(std::find(beginning.begin(), beginning.end(), Verse(43, 1, 1)), beginning.end());

    const TVerseList love = Run(QStringLiteral("love"));
    EXPECT_EQ(love, ScanForWords({"love"}));
    // With "for love's sake" (Philemon 1:9).
    EXPECT_EQ(love.size(), 281u);
    EXPECT_NE(std::find(love.begin(), love.end(), Verse(57, 1, 9)), love.end());
    const TVerseList stems = Run(QStringLiteral("love"), {bsoStemming});
    EXPECT_EQ(stems.size(), 421u);
    // Stemming may add verses but must not lose one: the 281 exact verses have to be among the
    // 421. std::includes needs both lists sorted.
    EXPECT_TRUE(std::includes(stems.begin(), stems.end(), love.begin(), love.end()));
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("love"), false), int32_t(love.size()));
}

TEST_F(BibleSearchKJV, PossessivesAreFoundByTheirPlainWord)
{
    // "eagles' wings" (Exodus 19:4) and "eagles' feathers" (Daniel 4:33).
    const TVerseList eagles = Run(QStringLiteral("eagles"));
    for (const int32_t verse : {Verse(2, 19, 4), Verse(27, 4, 33)})
        EXPECT_NE(std::find(eagles.begin(), eagles.end(), verse), eagles.end()) << verse;
    // The query has no apostrophe, yet as a phrase it must find "eagles' wings", and in that verse
    // alone.
    EXPECT_EQ(Run(QStringLiteral("eagles wings")), TVerseList{uint16_t(Verse(2, 19, 4))});
}

TEST_F(BibleSearchKJV, ASampleOfWordsAndPhrasesAgreesWithAScanOfTheText)
{
    // Each verse's words in lower case, each with its plain form when it is a possessive.
    std::vector<std::vector<std::pair<QString, QString>>> verses(size_t(Module->NumberOfVerses()));
    for (int32_t v = 1; v <= Module->NumberOfVerses(); ++v)
        for (const QString &word : SplitIntoWords(Module->GetVerseText(v).toLower()))
            verses[size_t(v - 1)].emplace_back(word, WordWithoutPossessive(word));
    // Applies the same rule as ScanForWords to the words already in memory, so the 40 queries
    // don't read the Bible's text again. Index v holds verse v + 1, hence the shift when a verse
    // is listed.
    const auto scan = [&](const QStringList &query) {
        TVerseList found;
        for (size_t v = 0; v < verses.size(); ++v) {
            const auto &words = verses[v];
            for (size_t i = 0; i + size_t(query.size()) <= words.size(); ++i) {
                bool match = true;
                for (qsizetype q = 0; q < query.size() && match; ++q)
                    match = words[i + size_t(q)].first == query[q] || words[i + size_t(q)].second == query[q];
                if (match) {
                    found.push_back(uint16_t(v + 1));
                    break;
                }
            }
        }
        return found;
    };
    // A fixed pseudo-random sample: one to three words in a row from verses spread over the whole Bible, letters
    // only so that no query character is an operator or a modifier.
    uint32_t state = 20261214;
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
    // platform. The low 8 bits are dropped because in a generator of this kind they repeat after
    // very short cycles. bound must not be 0.
    const auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    int checked = 0;
    // Skipped samples do not count, so the loop ends after 40 real comparisons.
    while (checked < 40) {
        const auto &words = verses[next(uint32_t(verses.size()))];
        const size_t length = 1 + next(3);
        // A verse with too few words is passed over; otherwise the unsigned subtraction below
        // could reach 0 or wrap around.
        if (words.size() < length)
            continue;
        // For 10 words and a length of 3 the bound is 8, giving starts 0 to 7; the last one takes
        // words 7, 8 and 9.
        const size_t at = next(uint32_t(words.size() - length + 1));
        QStringList query;
        // The second string is empty unless the word is a possessive. Where it is set the plain
        // form is searched, so "love's" in the verse becomes "love" in the query.
        for (size_t i = at; i < at + length; ++i)
            query << (words[i].second.isEmpty() ? words[i].first : words[i].second);
        const bool lettersOnly = std::all_of(query.begin(), query.end(), [](const QString &w) {
            return std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); });
        });
        if (!lettersOnly)
            continue;
        EXPECT_EQ(Run(query.join(u' ')), scan(query)) << qPrintable(query.join(u' '));
        ++checked;
    }
}

TEST_F(BibleSearchKJV, StrongsNumbersRegexAndProximity)
{
    const TVerseList elohim = Run(QStringLiteral("H430"), {}, true);
    EXPECT_EQ(elohim.size(), 2249u);
    const TLXWordListPtr numbers = Module->IndexedStrongsNumbersList();
    // The module's own index serves as the reference: the number's position in the word list is
    // what StrongsNumberVerses takes.
    EXPECT_EQ(elohim, Module->StrongsNumberVerses(int32_t(numbers->indexOf(QStringLiteral("H430")))));
    EXPECT_EQ(elohim.front(), Verse(1, 1, 1));
    EXPECT_EQ(Run(QStringLiteral("\\bJesus wept\\b"), {bsoRegEx}), TVerseList{uint16_t(Verse(43, 11, 35))});
    // "love" where the word is tagged G26 (agape), e.g. "God is love" in 1 John 4:8.
    const TVerseList agape = Run(QStringLiteral("love@G26"), {}, true);
    EXPECT_EQ(agape.size(), 80u);
    EXPECT_NE(std::find(agape.begin(), agape.end(), Verse(62, 4, 8)), agape.end());
    const TVerseList love = Run(QStringLiteral("love"));
    // Asking for a tag can only narrow the word search, so each of the 80 verses must also be a
    // plain hit for "love".
    EXPECT_TRUE(std::includes(love.begin(), love.end(), agape.begin(), agape.end()));
    // Here "^" ties the pattern to the start of a verse, and case counts.
    EXPECT_EQ(Run(QStringLiteral("^And God said"), {bsoRegEx, bsoCaseSensitive}).size(), 26u);

    TLXBibleSearchDataStruct s;
    s.Bible = Module;
    s.Options = {bsoProximity};
    s.Text = QStringLiteral("faith");
    s.TextSecondary = QStringLiteral("hope");
    // "hope" must lie within one verse of "faith". In 1 Corinthians 13, verse 2 has "faith" too,
    // but with no "hope" near enough, so verse 13, which has both, is the one result.
    s.VerseProximity = 1;
    s.VerseProximityType = bsptIgnoreChapters;
    s.Ranges = {{Verse(46, 13, 1), Verse(46, 13, 13)}};
    EXPECT_EQ(RunBibleSearch(s), TVerseList{uint16_t(Verse(46, 13, 13))});
}

TEST_F(BibleSearchKJV, AWholeBibleScanCountsAsScansOfItsPartsOneAfterAnother)
{
    // Parts of 400 verses are each scanned by the calling thread alone; the whole Bible in parallel blocks.
    struct TScan
    {
        TVerseList Verses;
        int32_t MatchCount = 0;
        // One slot for each verse, starting at zero, so that the counts of several scans can be
        // added index by index.
        TVerseMatchCounts Counts = TVerseMatchCounts(BibleVerseCount, 0);
        TMatchStringCounts Matched;
    };
    // Adds to what into already holds, so one call fills whole while many calls build up parts.
    // Appending keeps the verses in order only if the ranges are passed in ascending order. The
    // text search takes no Matched argument, so for those cases that map stays empty on both
    // sides.
    const auto scan = [](bool regEx, const QString &text, TLXBibleSearchOptions options, int32_t first, int32_t last,
                         TScan &into) {
        TLXSearchKeysData keys;
        const TVerseList verses = regEx
                                      ? GetVersesMatchingRegEx(*Module, text, options, keys, first, last, &into.Matched)
                                      : GetVersesContainingCharacterString(*Module, text, options, keys, first, last);
        into.Verses.insert(into.Verses.end(), verses.begin(), verses.end());
        into.MatchCount += keys.SearchProperties.MatchCount;
        for (size_t i = 0; i < into.Counts.size(); ++i)
            into.Counts[i] += keys.SearchProperties.VerseMatchCounts[i];
    };
    struct TCase
    {
        bool RegEx;
        const char *Text;
        TLXBibleSearchOptions Options;
    };
    for (const TCase &c : {TCase{true, "\\b[A-Z][a-z]+eth\\b", {bsoCaseSensitive}}, TCase{true, "lo+rd", {}},
                           TCase{true, "lov(e|ed|eth)", {}}, TCase{true, "\\bfather\\b", {bsoWordsOfChristOnly}},
                           TCase{true, "\\[\\w+\\]", {bsoKeepBrackets}}, TCase{false, "the lord", {}},
                           TCase{false, "father", {bsoWordsOfChristOnly}}}) {
        const QString text = QString::fromUtf8(c.Text);
        TScan whole, parts;
        scan(c.RegEx, text, c.Options, 1, Module->NumberOfVerses(), whole);
        // The parts neither overlap nor leave a gap: 1 to 400, 401 to 800 and so on, with std::min
        // cutting the last one at the final verse.
        for (int32_t first = 1; first <= Module->NumberOfVerses(); first += 400)
            scan(c.RegEx, text, c.Options, first, std::min(first + 399, Module->NumberOfVerses()), parts);
        // Without this, two empty results would agree and the comparisons below would prove
        // nothing.
        EXPECT_FALSE(whole.Verses.empty()) << c.Text;
        EXPECT_EQ(whole.Verses, parts.Verses) << c.Text;
        EXPECT_EQ(whole.MatchCount, parts.MatchCount) << c.Text;
        EXPECT_EQ(whole.Counts, parts.Counts) << c.Text;
        EXPECT_EQ(whole.Matched, parts.Matched) << c.Text;
    }
}

TEST_F(BibleSearchKJV, AWholeBibleRegExSearchReadsTheTextAsTheSettingsShowItNow)
{
    // Hyphenated words with their optional hyphens kept, dropped and kept again: each whole-Bible search finds what
    // a search of 400-verse parts, which read their verses one by one, finds then.
    const QString pattern = QStringLiteral("[a-z]-[a-z]");
    // Counts verses with a match, not the matches in them.
    const auto search = [&pattern](int32_t first, int32_t last) {
        TLXSearchKeysData keys;
        return GetVersesMatchingRegEx(*Module, pattern, {}, keys, first, last, nullptr).size();
    };
    // The destructor sets the option to false however the test ends, so a changed value does not
    // reach later tests in the same process.
    struct TRestore
    {
        ~TRestore() { RemoveOptionalHyphens.store(false); }
    } restore;
    std::vector<size_t> found;
    // The third round repeats the first setting, so text kept from the second round would show up
    // as a wrong count.
    for (const bool remove : {false, true, false}) {
        RemoveOptionalHyphens.store(remove);
        size_t parts = 0;
        for (int32_t first = 1; first <= Module->NumberOfVerses(); first += 400)
            parts += search(first, std::min(first + 399, Module->NumberOfVerses()));
        found.push_back(search(1, Module->NumberOfVerses()));
        EXPECT_EQ(found.back(), parts) << remove;
    }
    // Dropping optional hyphens leaves fewer verses for the pattern, and bringing them back must
    // restore the first count exactly.
    EXPECT_GT(found[0], found[1]);
    EXPECT_EQ(found[0], found[2]);
}

TEST_F(BibleSearchKJV, ACancelledSearchReturnsStoppedWithConfirmedVersesOnly)
{
    const TVerseList all = Run(QStringLiteral("of the"));
    // Atomic, so the count stays right even if the callback is called from several threads.
    std::atomic<int> calls{0};
    TLXBibleSearchDataStruct s;
    s.Bible = Module;
    s.Text = QStringLiteral("of the");
    // fetch_add returns the value before adding, so the first 50 calls leave mayContinue as it was
    // and the 51st is the first to ask for a stop.
    const TVerseList some = RunBibleSearch(s, [&calls](const TLXBibleModule *, bool &mayContinue) {
        if (calls.fetch_add(1) >= 50)
            mayContinue = false;
    });
    EXPECT_TRUE(s.Stopped);
    // The stop must have cut the search short, and what did come back must be part of the full
    // result, with no verse that was merely a candidate.
    EXPECT_LT(some.size(), all.size());
    EXPECT_TRUE(std::includes(all.begin(), all.end(), some.begin(), some.end()));
}
