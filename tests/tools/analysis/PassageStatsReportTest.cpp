// Tests of the passage analysis pages: golden reports over the default library's KJV (Genesis 1-2, one verse, two
// whole books, two books and a verse, the whole Bible), and on fixture Bibles the preview's cut with ties, hidden
// words, the shares, the word list's three orders and its whole-Bible fallback.
#include "tools/analysis/PassageStatsReport.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares with tests/data/tools/analysis/NAME; LECTRIX_UPDATE_GOLDEN=1 writes the file instead.
::testing::AssertionResult MatchesAnalysisGolden(const QString &name, const QString &actual)
{
    // An update run returns success without comparing, so it shows nothing about whether the page
    // is right. The folder is made first because QFile::open creates a file but no directories.
    const QString path = TestDataFolder() + QStringLiteral("/tools/analysis/") + name;
    if (qEnvironmentVariableIntValue("LECTRIX_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        file.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    // Neither the read here nor the write above uses QIODevice::Text, so line ends are stored and
    // compared exactly as the report produced them, on each platform alike.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << path.toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Finds the first differing character so the failure shows 160 characters of each side from
    // there. For "abcd" against "abXd" it stops at 2. If one text is the start of the other, it
    // stops at the shorter length and that side prints as empty.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << name.toStdString() << " differs at " << at << ":\n expected "
                                         << expected.mid(at, 160).toStdString() << "\n actual   "
                                         << actual.mid(at, 160).toStdString();
}

// Runs reports over the default library's KJV, which is also made the ReferenceBible, so the pages
// carry no note about estimated narration. The settings and the reference are global and are set
// and undone around each test.
class PassageStatsReportKJV : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        // The expected texts hold numbers such as 1,429 with a comma between thousands. A fixed
        // default locale keeps the machine's own number format out of the comparison.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InitSettingsDefaults();
        ReferenceBible = Module;
    }
    void TearDown() override
    {
        // The global pointer is cleared so that it does not stay aimed at this test's module after
        // the test.
        ReferenceBible = nullptr;
        FinalizeSettings();
    }
    TVerseRange Chapters(int book, int first, int last) const
    {
        // Verse 255 lies beyond the end of any chapter, and GetVerseNum is relied on to bring it
        // back to the last verse. For Genesis 1 to 2 the range must then span 31 + 25 = 56 verses,
        // which the first test checks.
        return {Module->GetVerseNum(book, first, 1), Module->GetVerseNum(book, last, 255)};
    }
    // Takes the first range of the book's list, so the book must exist in the module.
    TVerseRange Book(int book) const { return Module->GetVRLForBookNum(book).front(); }
    QString Report(const TVerseRangeList &vrl)
    {
        // Starting from a fresh object drops counts and flags of an earlier report in the same
        // test. Data stays a member because the report fills it: tests read its flags afterwards
        // and can build the word list page from it without another analysis.
        Data = TPassageStatsData();
        Data.Bible = Module;
        Data.LastVRL = vrl;
        return BuildPassageStatsReport(Data);
    }
    TPassageStatsData Data;
};

// Book numbers count from 1 in the KJV's order of 66 books, as GetVerseNum and GetVRLForBookNum
// take them.
constexpr int StatsGenesis = 1;
constexpr int StatsRuth = 8;
constexpr int StatsJonah = 32;
constexpr int StatsMicah = 33;
constexpr int StatsJohn = 43;

} // namespace

TEST_F(PassageStatsReportKJV, GenesisOneAndTwo)
{
    // Two chapters are enough for rows comparing chapters, but the scope holds no whole book, so
    // no row may compare books.
    const QString page = Report({Chapters(StatsGenesis, 1, 2)});
    EXPECT_TRUE(page.contains(QStringLiteral("2 chapters; 56 verses.<br>1,429 total words; 281 unique words.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Most verses in a chapter: ")));
    EXPECT_FALSE(page.contains(QStringLiteral("in a book:")));
    EXPECT_EQ(Data.TotalVerseCount, 56);
    EXPECT_FALSE(Data.SingleVerse);
    EXPECT_FALSE(Data.WholeBible);
    EXPECT_TRUE(MatchesAnalysisGolden(QStringLiteral("genesis-1-2.html"), page));
}

TEST_F(PassageStatsReportKJV, OneVerse)
{
    const int verse = Module->GetVerseNum(StatsJohn, 3, 16);
    // Ranges include both ends, so equal ends mean one verse. Nothing can be compared within it:
    // the rows for most and fewest words go, and so do the word links.
    const QString page = Report({TVerseRange{verse, verse}});
    EXPECT_TRUE(Data.SingleVerse);
    EXPECT_FALSE(page.contains(QStringLiteral("words in a verse:")));
    EXPECT_FALSE(page.contains(QStringLiteral("Versification:")));
    EXPECT_FALSE(page.contains(QStringLiteral("lxstats://word/")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"lefttd\">Scope contains</td><td>1 verse.<br>")));
    EXPECT_TRUE(MatchesAnalysisGolden(QStringLiteral("john-3-16.html"), page));
}

TEST_F(PassageStatsReportKJV, TwoWholeBooksAndThenAVerseMore)
{
    // Ruth has 4 chapters and 85 verses, Jonah 4 chapters and 48 verses, which gives the 8
    // chapters and 133 verses expected below.
    const QString books = Report({Book(StatsRuth), Book(StatsJonah)});
    for (const char *row : {"Most chapters in a book:", "Fewest verses in a book:", "Most verses in a chapter: ",
                            "Most words in a book:", "Most words in a chapter:", "Fewest words in a verse:"})
        EXPECT_TRUE(books.contains(QLatin1String(row))) << row;
    EXPECT_TRUE(books.contains(QStringLiteral("2 books; 8 chapters; 133 verses.")));
    EXPECT_TRUE(MatchesAnalysisGolden(QStringLiteral("ruth-jonah.html"), books));

    // One verse of Micah means the scope is no longer made of whole books. The rows on chapters
    // per book, verses per chapter and words per book must vanish, while the words in a chapter
    // are still compared.
    const int micah = Module->GetVerseNum(StatsMicah, 1, 1);
    const QString more = Report({Book(StatsRuth), Book(StatsJonah), TVerseRange{micah, micah}});
    for (const char *row : {"Most chapters in a book:", "Most verses in a chapter: ", "Most words in a book:"})
        EXPECT_FALSE(more.contains(QLatin1String(row))) << row;
    EXPECT_TRUE(more.contains(QStringLiteral("Most words in a chapter:")));
    // The opening cell tag stands right before the number, which proves that no count of books or
    // chapters comes ahead of the 134 verses.
    EXPECT_TRUE(more.contains(QStringLiteral("<td>134 verses.<br>")));
    EXPECT_TRUE(MatchesAnalysisGolden(QStringLiteral("ruth-jonah-micah-1-1.html"), more));
}

TEST_F(PassageStatsReportKJV, TheWholeBible)
{
    // Verses are numbered through the whole Bible from 1, so this single range covers it. Each
    // word's share would be 100% here, which is why nothing about distinctiveness may appear.
    const QString page = Report({TVerseRange{1, Module->NumberOfVerses()}});
    EXPECT_TRUE(Data.WholeBible);
    EXPECT_FALSE(page.contains(QStringLiteral("Distinctiveness")));
    EXPECT_FALSE(page.contains(QStringLiteral("Words are sorted by how unique")));
    // Unique words are written plain, the total of words with separators.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d{1,3}(,\\d{3})+ total words; \\d{5} unique words\\."))
                    .match(page)
                    .hasMatch());
    EXPECT_TRUE(MatchesAnalysisGolden(QStringLiteral("whole-bible.html"), page));
    // Asks for the order by share, which has no meaning for the whole Bible. The page must mark
    // the use count as its sort column instead.
    Data.WordListSortMode = wlsmUnique;
    const QString list = BuildPassageStatsWordListPage(Data);
    EXPECT_FALSE(list.contains(QStringLiteral("Passage&nbsp;Distinctiveness")));
    EXPECT_TRUE(list.contains(QStringLiteral("<b>Use&nbsp;Count&nbsp;&darr;</b>")));
    // The tag is matched without its closing bracket so that shaded rows, which carry a class
    // attribute, are counted too.
    EXPECT_GT(list.count(QStringLiteral("<tr")), 12000);
}

TEST_F(PassageStatsReportKJV, AnotherBibleNotesTheEstimatedNarration)
{
    const int verse = Module->GetVerseNum(StatsJohn, 3, 16);
    // With no reference set, even the KJV does not count as the reference Bible, so the note must
    // appear. Setting it back below and reporting the same verse again shows that the note depends
    // on this pointer alone.
    ReferenceBible = nullptr;
    const QString page = Report({TVerseRange{verse, verse}});
    EXPECT_TRUE(page.contains(
        QStringLiteral("<br><span style=\"font-size:0.8em\">Based on estimated KJV narration.</span></td></tr>")));
    ReferenceBible = Module;
    EXPECT_FALSE(Report({TVerseRange{verse, verse}}).contains(QStringLiteral("Based on estimated")));
}

// --- fixture Bibles

namespace {

// A Bible of one book, "Alpha", whose verses hold the texts given.
class TStatsBible
{
public:
    explicit TStatsBible(const QStringList &verses)
    {
        TLXBibleModuleDescription d;
        d.Title = QStringLiteral("Stats Bible");
        d.ShortTitle = QStringLiteral("STAT");
        d.LongBooks = {QStringLiteral("Alpha")};
        d.ShortBooks = {QStringLiteral("Al")};
        // All verses go into chapter 1 of book 1, numbered from 1 in list order, so the verse
        // numbers used in ranges equal the position plus one. The number is stored in 8 bits,
        // which limits a fixture to 255 verses.
        for (qsizetype i = 0; i < verses.size(); ++i)
            d.Verses.push_back({1, 1, uint8_t(i + 1), verses[i], true});
        FModule = std::make_unique<TLXBibleModule>(WriteBibleFixture(FFolder, d));
    }
    TLXBibleModule &Module() const { return *FModule; }

private:
    // Declared before the module so that it exists when the Bible file is written, and is
    // destroyed after the module that was opened from it.
    TTestFolder FFolder;
    std::unique_ptr<TLXBibleModule> FModule;
};

// Word wN written N times, for N in counts.
QString Repeated(const std::vector<int> &counts)
{
    // Counts {2, 1} give "w000 w000 w001". Padding to three digits keeps the words equally long,
    // so their alphabetical order is also their order by index.
    QStringList words;
    for (size_t i = 0; i < counts.size(); ++i)
        for (int n = 0; n < counts[i]; ++n)
            words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(u' ');
}

class PassageStatsReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InitSettingsDefaults();
    }
    void TearDown() override { FinalizeSettings(); }
    QString Report(TLXBibleModule &bible, const TVerseRangeList &vrl)
    {
        Data = TPassageStatsData();
        // Data keeps only a pointer to the test's own Bible, so a word list page must be built
        // while that Bible still exists.
        Data.Bible = &bible;
        Data.LastVRL = vrl;
        return BuildPassageStatsReport(Data);
    }
    TPassageStatsData Data;
};

// Cuts out the preview table alone, so that rows of other tables on the page do not enter the
// count.
QString PreviewTable(const QString &page)
{
    const qsizetype start = page.indexOf(QStringLiteral("<table class=\"wordpreview\">"));
    return page.mid(start, page.indexOf(QStringLiteral("</table>"), start) - start);
}

} // namespace

TEST_F(PassageStatsReportFixture, ThePreviewShowsThirtyOneWordsAndTheirTies)
{
    struct TCase
    {
        const char *Name;
        std::vector<int> Counts;
        int Shown;
        const char *Note;
    };
    // Counts run from 100 down to 1 without a tie, so the cut falls exactly after 31 words and
    // leaves 100 - 31 = 69 out.
    std::vector<int> hundred(100);
    for (int i = 0; i < 100; ++i)
        hundred[size_t(i)] = 100 - i;
    // The first 29 words get the counts 50 down to 22, the other 11 keep a count of 1. The 31st
    // place falls among those 11, so the preview grows to 29 + 11 = 40 words.
    std::vector<int> ties(40, 1);
    for (int i = 0; i < 29; ++i)
        ties[size_t(i)] = 50 - i;
    const TCase cases[] = {
        {"31 words", std::vector<int>(31, 2), 31, nullptr},
        {"100 words", hundred, 31, "excludes 69 less frequent words."},
        // Words 29 to 39 tie at the 31st place: all of them are shown.
        {"ties at the cut", ties, 40, nullptr},
    };
    for (const TCase &c : cases) {
        // The second verse stays out of the range, since a range over the entire fixture would
        // count as the whole Bible and lose its distinctiveness column.
        TStatsBible bible({Repeated(c.Counts), QStringLiteral("outside")});
        const QString page = Report(bible.Module(), {TVerseRange{1, 1}});
        EXPECT_EQ(PreviewTable(page).count(QStringLiteral("<tr>")), c.Shown) << c.Name;
        // A null note means that no word was left out. The headings then name full lists instead
        // of a selection.
        if (c.Note != nullptr) {
            EXPECT_TRUE(page.contains(QStringLiteral("This preview\n") + QLatin1String(c.Note))) << c.Name;
            EXPECT_TRUE(page.contains(QStringLiteral(">Top Words<"))) << c.Name;
            EXPECT_TRUE(page.contains(QStringLiteral(">Most Distinctive<"))) << c.Name;
        } else {
            EXPECT_TRUE(page.contains(QStringLiteral(">Word List<"))) << c.Name;
            EXPECT_TRUE(page.contains(QStringLiteral(">Distinctiveness<"))) << c.Name;
        }
    }
}

TEST(PassageStatsShares, RoundedTruncatedAndBold)
{
    struct TCase
    {
        int32_t Passage;
        int32_t Bible;
        const char *Text;
    };
    // Halves go to the even number: 1.5 gives 2%, 2.5 gives 2%, 94.5 gives 94%. High shares are
    // cut instead, so 95.5 gives 95% and 99.7 gives 99%, and 100% in bold is kept for words found
    // nowhere else. A share of 0.4 rounds to nothing and shows a dash, as does 0 of 0.
    const TCase cases[] = {
        {5, 5, "<b>100%</b>"}, {997, 1000, "99%"}, {4, 1000, "-"},   {955, 1000, "95%"}, {945, 1000, "94%"},
        {25, 1000, "2%"},      {15, 1000, "2%"},   {10, 1000, "1%"}, {1, 3, "33%"},      {0, 0, "-"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DistinctivenessShareText(c.Passage, c.Bible), QLatin1String(c.Text)) << c.Passage << "/" << c.Bible;
}

TEST_F(PassageStatsReportFixture, TheWordListSortsThreeWaysAndFallsBackToCountsForTheWholeBible)
{
    // alpha: 3 here of 3; beta: 4 here of 8; gamma: 1 here of 1; delta: 2 here of 6.
    TStatsBible bible({QStringLiteral("beta beta alpha alpha alpha gamma delta delta"), QStringLiteral("beta beta"),
                       QStringLiteral("beta beta beta beta delta delta delta delta")});
    Report(bible.Module(), {TVerseRange{1, 2}});
    // Changes only the sort mode and rebuilds the page from the Data of the latest Report call, so
    // the same lambda serves the passage and later the whole Bible. The words come back in the
    // order of their rows, read from the row links.
    const auto order = [&](TWordListSortMode mode) {
        Data.WordListSortMode = mode;
        const QString page = BuildPassageStatsWordListPage(Data);
        QStringList words;
        static const QRegularExpression row(QStringLiteral("<td><a href=\"lxstats://word/(\\w+)\">"));
        for (auto it = row.globalMatch(page); it.hasNext();)
            words << it.next().captured(1);
        return std::make_pair(words, page);
    };
    const auto [byWord, wordPage] = order(wlsmWord);
    EXPECT_EQ(byWord.join(u' '), QStringLiteral("alpha beta delta gamma"));
    EXPECT_TRUE(wordPage.contains(QStringLiteral("<b>Word&nbsp;&uarr;</b>")));
    EXPECT_TRUE(wordPage.contains(QStringLiteral("<a href=\"lxstats://sort/freq/\">Use&nbsp;Count</a>")));
    EXPECT_EQ(order(wlsmFreq).first.join(u' '), QStringLiteral("beta alpha delta gamma"));
    // Equal shares (alpha and gamma 100%): the word more frequent in the whole Bible first.
    const auto [byShare, sharePage] = order(wlsmUnique);
    // Shares are alpha 3/3 and gamma 1/1, both 100%, then beta 4/8 = 50% and delta 2/6 = 33%.
    // Alpha precedes gamma because it occurs 3 times in the Bible against once.
    EXPECT_EQ(byShare.join(u' '), QStringLiteral("alpha gamma beta delta"));
    EXPECT_TRUE(
        sharePage.contains(QStringLiteral("<td style=\"text-align:right\"><b>100%</b></td><td>(3/3)</td></tr>")));
    EXPECT_TRUE(sharePage.contains(QStringLiteral("<tr class=\"shade\"><td><a href=\"lxstats://word/alpha\">")));

    // The third verse completes the Bible, so the totals become beta 8, delta 6, alpha 3 and gamma
    // 1. The order by share is asked for, but the order by count must come back.
    Report(bible.Module(), {TVerseRange{1, 3}});
    ASSERT_TRUE(Data.WholeBible);
    const auto [whole, wholePage] = order(wlsmUnique);
    EXPECT_EQ(whole.join(u' '), QStringLiteral("beta delta alpha gamma"));
    EXPECT_FALSE(wholePage.contains(QStringLiteral("Distinctiveness")));
    EXPECT_TRUE(wholePage.contains(QStringLiteral("<td colspan=\"2\" style=\"text-align:right\"></td></tr>")));
}

TEST_F(PassageStatsReportFixture, WordsAreEscapedInThePage)
{
    TStatsBible bible({QStringLiteral("the and of to in that"), QStringLiteral("a&b <tag> o'er well-being"),
                       QStringLiteral("outside")});
    // Two separate ranges of one verse each are analyzed together, and the third verse keeps them
    // from being the whole Bible. The word from the angle brackets must not reach the page as a
    // raw tag.
    const QString common = Report(bible.Module(), {TVerseRange{1, 1}, TVerseRange{2, 2}});
    EXPECT_FALSE(common.contains(u'<' + QStringLiteral("tag>")));
    // The apostrophe belongs to the word and stays unchanged in its link.
    EXPECT_TRUE(common.contains(QStringLiteral("lxstats://word/o'er")));
}
