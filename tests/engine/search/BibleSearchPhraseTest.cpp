// Phrase search: word order re-checked on verse text, stop words, Strong's numbers, words of Christ, footnotes, stops.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "platform/LXErrorReport.h"
#include "tests/support/DamagedBible.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class BibleSearchPhrase : public TSearchFixtureTest
{
protected:
    static TVerseSet Search(const QString &phrase, TLXBibleSearchOptions options = {}, const QStringList &terms = {},
                            const TShouldContinueSearch &shouldContinue = {})
    {
        TLXSearchKeyNode node;
        TSearchProperties readFailures;
        const TVerseSet set = SearchPhrase(*Module, phrase, options, 1, Module->NumberOfVerses(), terms, node,
                                           readFailures, shouldContinue);
        EXPECT_TRUE(readFailures.UnreadVerses.empty());
        return set;
    }
};

// Stops once it has been asked allowed times.
TShouldContinueSearch StopAfter(int allowed, std::atomic<int> &calls)
{
    return [allowed, &calls](const TLXBibleModule *, bool &mayContinue) {
        if (calls.fetch_add(1) >= allowed)
            mayContinue = false;
    };
}

} // namespace

TEST_F(BibleSearchPhrase, WordOrderStopWordsFootnotesAndWordsOfChrist)
{
    struct TCase
    {
        const char *Phrase;
        TLXBibleSearchOptions Options;
        std::vector<int> Verses;
    };
    const TCase cases[] = {
        {"in the beginning", {}, {1, 32}},
        {"the beginning in", {}, {3}},
        {"beginning God", {}, {1}},
        {"beginning God", {bsoPhraseSkipStopWords}, {1, 13}},
        {"God created", {}, {1}},
        {"God H430 created", {}, {1}},
        {"beginning H430", {}, {}},
        {"loving Lord", {}, {7}},
        {"loving Lord", {bsoWordsOfChristOnly}, {}},
        {"I love you", {bsoWordsOfChristOnly}, {7}},
        {"love", {bsoWordsOfChristOnly}, {7}},
        {"to-day love", {}, {}},
        {"to-day love", {bsoIncludeFootnotes}, {4}},
        {"brought light", {}, {7}},
        {"lord", {}, {2, 3, 7}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SetVerses(Search(QString::fromUtf8(c.Phrase), c.Options)), c.Verses) << c.Phrase;
}

TEST_F(BibleSearchPhrase, NodeEntriesAndPunctuationOnly)
{
    TLXSearchKeyNode node;
    TSearchProperties report;
    EXPECT_FALSE(SearchPhrase(*Module, QStringLiteral(", . ;"), {}, 1, 100, {}, node, report, {}));
    EXPECT_EQ(node.Count(), 0);
    const TVerseSet set = SearchPhrase(*Module, QStringLiteral("\"The LORD\""), {}, 1, 100, {}, node, report, {});
    EXPECT_EQ(SetVerses(set), std::vector<int>{2});
    ASSERT_EQ(node.Count(), 2);
    EXPECT_EQ(node.MatchSequence[1].WordList, (QStringList{"LORD", "Lord", "lord"}));
    EXPECT_FALSE(node.ContainsStrongsInNode);
    TLXSearchKeyNode tagged;
    SearchPhrase(*Module, QStringLiteral("love"), {}, 1, 100, {"G26"}, tagged, report, {});
    EXPECT_TRUE(tagged.ContainsStrongsInNode);
    EXPECT_EQ(tagged.TranslatedFrom, QStringList{"G26"});
}

TEST_F(BibleSearchPhrase, StrongsTermsAfterTheLastWord)
{
    EXPECT_EQ(SetVerses(Search(QStringLiteral("love"), {}, {"G26"})), std::vector<int>{8});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("love"), {}, {"G1"})), std::vector<int>{});
    // "God's" (verse 8) stands for "God" too; the next Strong's number after it is love's G26.
    EXPECT_EQ(SetVerses(Search(QStringLiteral("God"), {}, {"*"})), (std::vector<int>{1, 8}));
    EXPECT_EQ(SetVerses(Search(QStringLiteral("beginning God"), {}, {"H430"})), std::vector<int>{1});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("God"), {}, {"!", "H430"})), std::vector<int>{8});

    struct TCase
    {
        QStringList Words;
        QStringList Terms;
        bool Matches;
        int First, Last;
    };
    const TCase cases[] = {
        {{"love", "G26", "G5368", "x"}, {"G5368"}, true, 1, 2},
        {{"love", "x", "G26"}, {"G26"}, true, 2, 2},
        {{"love", "x"}, {"G26"}, false, -1, -1},
        {{"love", "G26"}, {"!", "G26"}, false, -1, -1},
        {{"love", "G5368"}, {"!", "G26"}, true, 1, 1},
        {{"love", "G26", "G5368"}, {"\"", "G26", "G5368", "\""}, true, 1, 2},
        {{"love", "G26", "G5368"}, {"\"", "G5368", "G26", "\""}, false, -1, -1},
        {{"love", "G26"}, {"\"", "G26", "G5368", "\""}, false, -1, -1},
        {{"love", "G26"}, {"!", "\"", "G26", "G5368", "\""}, true, 1, 1},
        {{"love", "G26"}, {"*"}, true, 1, 1},
        {{"love", "G26"}, {"*", "!"}, false, -1, -1},
        {{"love", "G26"}, {"\""}, false, -1, -1},
    };
    for (const TCase &c : cases) {
        int first = -1, last = -1;
        EXPECT_EQ(StrongsAttachmentMatches(c.Words, 0, c.Terms, first, last), c.Matches)
            << c.Terms.join(u' ').toStdString();
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
}

TEST(PhraseMatching, SkippedWordsNeverStartAPhrase)
{
    int first, last, lastWord = -1;
    const TLXSearchKeyNode node = NodeOf({"beginning", "God"});
    const QStringList words{"the", "beginning", "of", "H430", "God"};
    EXPECT_FALSE(MatchPhraseNodeAt(words, 0, true, node, true, 0, first, last, lastWord));
    EXPECT_TRUE(MatchPhraseNodeAt(words, 1, true, node, true, 0, first, last, lastWord));
    EXPECT_EQ(lastWord, 4);
    EXPECT_FALSE(MatchPhraseNodeAt(words, 1, true, node, false, 0, first, last, lastWord));
    EXPECT_FALSE(MatchPhraseNodeAt(words, 1, false, node, true, 0, first, last, lastWord));
    // A phrase of Strong's numbers is broken by other numbers.
    EXPECT_FALSE(
        MatchPhraseNodeAt({"H430", "H7", "God"}, 0, true, NodeOf({"H430", "God"}), false, 0, first, last, lastWord));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("x, God's love!"), WordSeparatorChars, NodeOf({"God", "love"}),
                                      false, false, false));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("any word"), WordSeparatorChars, NodeOf({"*", "word"}), false,
                                      false, false));
    EXPECT_FALSE(TextMatchesPhraseNode(QStringLiteral("the word"), WordSeparatorChars, NodeOf({"\x01", "word"}), false,
                                       false, false));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("holy word"), WordSeparatorChars, NodeOf({"\x01", "word"}), false,
                                      false, false));
    EXPECT_FALSE(
        TextMatchesPhraseNode(QStringLiteral("word"), WordSeparatorChars, TLXSearchKeyNode{}, false, false, false));
}

TEST_F(BibleSearchPhrase, AStoppedReCheckKeepsOnlyConfirmedVerses)
{
    TBooleanArray candidates(Module->NumberOfVerses());
    for (const int v : {1, 3, 32})
        candidates.SetItemValue(v - 1, true);
    TBooleanArray stopped = candidates;
    const TLXSearchKeyNode node = NodeOf({"In|in", "the", "beginning"});
    std::atomic<int> calls{0};
    EXPECT_FALSE(ExcludeNonValidMatches(*Module, node, {}, stopped, StopAfter(0, calls)));
    EXPECT_EQ(SetVerses(stopped), std::vector<int>{});
    EXPECT_TRUE(ExcludeNonValidMatches(*Module, node, {}, candidates, {}));
    EXPECT_EQ(SetVerses(candidates), (std::vector<int>{1, 32}));
    // Stopped while the words are looked up: nothing unconfirmed comes back.
    for (int allowed : {0, 2, 3}) {
        std::atomic<int> asked{0};
        EXPECT_EQ(SetVerses(Search(QStringLiteral("in the beginning"), {}, {}, StopAfter(allowed, asked))),
                  std::vector<int>{})
            << allowed;
    }
}

namespace {

// The end of a report of unread verses: the error of the first verse it lists.
QString ReportEnd(const TLXBibleModule &bible, int32_t verse, const QString &cause)
{
    return QStringLiteral("The error reading %1: %2.").arg(bible.ReadableVerseRef(verse, false, false), cause);
}

} // namespace

TEST(BibleSearchPhraseDamaged, AVerseWhoseTextCannotBeReadStaysAHitAndIsReportedOnce)
{
    // Verse 32 ("in the beginning was the Word") points past the end of the file; verse 1 still reads.
    QByteArray image = WriteBibleModule(SearchFixture());
    const uint32_t records = ReadImageLE32(image, LXBibleHeader::OffsetVerseDataArray);
    PatchLE32(image, records + 31 * LXBibleVerseRecord::Size, uint32_t(image.size()) - 1);
    TTestFolder folder;
    const std::unique_ptr<TLXBibleModule> bible = OpenImage(folder, image, QStringLiteral("Damaged.lx8bible"));
    const QString fileName = folder.file(QStringLiteral("Damaged.lx8bible"));
    // Why, without the file: the report names it once.
    const QString cause = QStringLiteral("Entry data pointer beyond file size. This module file is corrupt");
    const QString verse = bible->ReadableVerseRef(32, false, false);
    struct TCase
    {
        const char *Text;
        const char *Secondary; // a proximity search when set
        bool Evaluate;
        std::vector<int> Verses;
    };
    const TCase cases[] = {
        {"in the beginning", nullptr, false, {1, 32}},
        {"\"in the beginning\" | faith", nullptr, true, {1, 10, 11, 32}},
        // The unread verse may hold the phrase: it is excluded with it.
        {"beginning ! \"in the beginning\"", nullptr, true, {3, 13}},
        {"\"in the beginning\"", "created", false, {1}},
    };
    TErrorReports reports;
    for (const TCase &c : cases) {
        TLXBibleSearchDataStruct s;
        s.Bible = bible.get();
        s.Text = QString::fromUtf8(c.Text);
        s.Evaluate = c.Evaluate;
        if (c.Secondary != nullptr) {
            s.Options.Include(bsoProximity);
            s.TextSecondary = QString::fromUtf8(c.Secondary);
        }
        EXPECT_EQ(ListVerses(RunBibleSearch(s)), c.Verses) << c.Text;
        EXPECT_FALSE(s.Stopped);
        const TUnreadVerses &unread = s.SearchResultKeysData.SearchProperties.UnreadVerses;
        ASSERT_EQ(unread.size(), 1u) << c.Text;
        EXPECT_EQ(unread.front().Verse, 32) << c.Text;
        EXPECT_EQ(unread.front().Error, cause) << c.Text;
        // The next search starts with a clean list.
        s.Text = QStringLiteral("faith");
        s.Options = {};
        RunBibleSearch(s);
        EXPECT_TRUE(s.SearchResultKeysData.SearchProperties.UnreadVerses.empty());
    }
    // The user hears of the verse once in the run, saying each thing once: the module and its file, the verse, what
    // the search lost and the error.
    ASSERT_EQ(reports.Messages.size(), 1);
    const QString &report = reports.Messages.front();
    EXPECT_EQ(report, QStringLiteral("The Bible module \"%1\" (%2) is damaged: the text of %3 could not be read, so a "
                                     "search could not look for the words there. ")
                              .arg(bible->Title(), fileName, verse) +
                          ReportEnd(*bible, 32, cause))
        << report.toStdString();
    EXPECT_EQ(report.count(fileName), 1);
    // Counting the hits of the result passes over the verse that cannot be read.
    TLXBibleSearchDataStruct counted;
    counted.Bible = bible.get();
    counted.Text = QStringLiteral("in the beginning");
    const TVerseList found = RunBibleSearch(counted);
    EXPECT_EQ(CountBibleSearchMatches(counted, found, nullptr), 1);
    EXPECT_EQ(counted.SearchResultKeysData.SearchProperties.VerseMatchCounts[31], 0);
    // The phrase could not be looked for there: the verse stays not checked.
    ASSERT_EQ(counted.SearchResultKeysData.SearchProperties.UnreadVerses.size(), 1u);
    EXPECT_FALSE(counted.SearchResultKeysData.SearchProperties.UnreadVerses.front().Found);
    // Word searches never read verse text, so they find the damaged verse and report nothing; counting their hits
    // notes it as found but not read (a match whose text cannot be shown), for the result to count and report.
    TLXBibleSearchDataStruct word;
    word.Bible = bible.get();
    word.Text = QStringLiteral("Word");
    const TVerseList wordHits = RunBibleSearch(word);
    EXPECT_EQ(ListVerses(wordHits), std::vector<int>{32});
    EXPECT_TRUE(word.SearchResultKeysData.SearchProperties.UnreadVerses.empty());
    EXPECT_EQ(CountBibleSearchMatches(word, wordHits, nullptr), 0);
    const TUnreadVerses &unchecked = word.SearchResultKeysData.SearchProperties.UnreadVerses;
    ASSERT_EQ(unchecked.size(), 1u);
    EXPECT_EQ(unchecked.front().Verse, 32);
    EXPECT_EQ(unchecked.front().Error, cause);
    EXPECT_TRUE(unchecked.front().Found);
    EXPECT_EQ(reports.Messages.size(), 1);
}

// What a report says the loss of its verses cost, for one verse and for more.
TEST(BibleSearchPhraseDamaged, TheLossIsSaidForOneVerseOrMore)
{
    struct TCase
    {
        TUnreadVersesLoss Loss;
        qsizetype Count;
        const char *Expected;
    };
    const TCase cases[] = {
        {TUnreadVersesLoss::MatchTextNotShown, 1, "so the search lists it as a match but cannot show its text"},
        {TUnreadVersesLoss::MatchTextNotShown, 2, "so the search lists them as matches but cannot show their text"},
        {TUnreadVersesLoss::SearchUnchecked, 1, "so a search could not look for the words there"},
        {TUnreadVersesLoss::TextNotShown, 3, "so the list shows a note in place of the text"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(UnreadPartsLoss(c.Loss, c.Count), QString::fromLatin1(c.Expected)) << c.Count;
}

// Verse 1's block points past the end of the file and verse 32's is not deflate data. A report lists only the verses
// not reported before and quotes the error of one it lists; a report counts once the user has seen it; a search for
// the program's own use only lists what it could not read, and the user hears of it when the result is opened.
TEST(BibleSearchPhraseDamaged, ReportsQuoteTheirOwnVersesAndCountOnceSeen)
{
    const QByteArray image =
        DamagedBibleImage(DamagedBibleImage(WriteBibleModule(SearchFixture()), 1, TBibleDamage::PointerPastEnd), 32,
                          TBibleDamage::ZlibRejects);
    TTestFolder folder;
    const std::unique_ptr<TLXBibleModule> bible = OpenImage(folder, image, QStringLiteral("TwoDamaged.lx8bible"));
    const QString firstCause = QStringLiteral("Entry data pointer beyond file size. This module file is corrupt");
    const QString secondCause = QStringLiteral("invalid block type");
    const QString first = ReportEnd(*bible, 1, firstCause);
    const QString second = ReportEnd(*bible, 32, secondCause);
    const QString firstRef = bible->ReadableVerseRef(1, false, false);
    const QString secondRef = bible->ReadableVerseRef(32, false, false);
    const auto search = [&bible](int32_t lastVerse, bool report) {
        TLXBibleSearchDataStruct s;
        s.Bible = bible.get();
        s.Text = QStringLiteral("in the beginning");
        s.Ranges = {TVerseRange{1, lastVerse}};
        s.ReportReadFailures = report;
        RunBibleSearch(s);
        return s.SearchResultKeysData.SearchProperties.UnreadVerses;
    };
    TErrorReports reports;
    // Counted for the program's own use: nothing reported, both verses listed with their own errors.
    const TUnreadVerses quiet = search(bible->NumberOfVerses(), false);
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_EQ(quiet[0].Error, firstCause);
    EXPECT_EQ(quiet[1].Error, secondCause);
    EXPECT_TRUE(reports.Messages.isEmpty());
    // The result opened: both verses reported; this report reaches only the log.
    reports.Shown = false;
    ReportUnreadVerses(*bible, quiet);
    ASSERT_EQ(reports.Messages.size(), 1);
    EXPECT_TRUE(
        reports.Messages[0].contains(QStringLiteral("the text of %1, %2 could not be read").arg(firstRef, secondRef)))
        << reports.Messages[0].toStdString();
    EXPECT_TRUE(reports.Messages[0].endsWith(first)) << reports.Messages[0].toStdString();
    // Not seen, so the next search that meets verse 1 reports it again; this time the user sees it.
    reports.Shown = true;
    search(31, true);
    ASSERT_EQ(reports.Messages.size(), 2);
    EXPECT_TRUE(reports.Messages[1].contains(QStringLiteral("the text of %1 could not be read").arg(firstRef)));
    EXPECT_TRUE(reports.Messages[1].endsWith(first)) << reports.Messages[1].toStdString();
    // The whole range meets both verses: the report lists the second alone, with its own error.
    search(bible->NumberOfVerses(), true);
    ASSERT_EQ(reports.Messages.size(), 3);
    EXPECT_TRUE(reports.Messages[2].contains(QStringLiteral("the text of %1 could not be read").arg(secondRef)))
        << reports.Messages[2].toStdString();
    EXPECT_FALSE(reports.Messages[2].contains(firstRef + u','));
    EXPECT_TRUE(reports.Messages[2].endsWith(second)) << reports.Messages[2].toStdString();
    // Both verses have been seen: opening the result again says nothing more.
    ReportUnreadVerses(*bible, quiet);
    EXPECT_EQ(reports.Messages.size(), 3);
}
