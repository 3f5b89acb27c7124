// The English-Strong's index on a tagged fixture Bible: classification, headings and their order, renderings, search
// texts, abandoned collations, and the menu links of its document.
#include "tools/study/LXEsiIndex.h"
#include "tools/study/LXEsiIndexDoc.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "tests/tools/study/StudyTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

// Checks the index from its text rules up to whole collations, with small inputs whose results can
// be counted by hand. The table-driven tests call the classifier, the menu link parser and the
// rendering finder directly, without a Bible. The fixture tests collate a text over the tagged
// Bible and then look headings up by their raw key, since positions shift with the search. Numbers
// recur between tests: the five G26 matches under "love" come back in the search for G26 itself,
// together with one from a longer run.
TEST(EsiIndexClassification, TextsAreStrongsEnglishOrRefused)
{
    // A text made up of Strong's numbers passes through unchanged, in either letter case, while an
    // English text gains " @*". Mixing the two is refused, with or without the @. H12345 has too
    // many digits for a number and so counts as an English word.
    const struct
    {
        const char *Text;
        TLXEsiSearchType Type;
        const char *Searched;
    } cases[] = {
        {"H430", esiStrongs, "H430"},
        {"g2316 h430", esiStrongs, "g2316 h430"},
        {"!\"G26 G27\"", esiStrongs, "!\"G26 G27\""},
        {"love", esiEnglish, "love @*"},
        {"faith & hope", esiEnglish, "faith & hope @*"},
        {"love H25", esiError, ""},
        {"love@G26", esiError, ""},
        {"love @ G26", esiError, ""},
        {"H12345", esiEnglish, "H12345 @*"},
        {"", esiError, ""},
    };
    for (const auto &c : cases) {
        QString searched;
        EXPECT_EQ(TLXEsiIndex::Classify(QString::fromUtf8(c.Text), searched), c.Type) << c.Text;
        // A refused text has no defined search text here, so the empty strings in those rows are
        // not compared.
        if (c.Type != esiError) {
            EXPECT_EQ(searched, QString::fromUtf8(c.Searched)) << c.Text;
        }
    }
}

TEST(EsiIndexDocMenuLinks, MenuLinksParseToHeadingAndItem)
{
    const struct
    {
        QString Link;
        bool Parses;
        int Heading;
        int Item;
    } cases[] = {
        {QStringLiteral("esi:menu12"), true, 12, -1},
        {QStringLiteral("esi:menu3x0"), true, 3, 0},
        {QStringLiteral("about:blank#esi:menu5x17"), true, 5, 17},
        {QStringLiteral("esi:menu3x"), true, 3, -1},
        {QStringLiteral("esi:menux"), false, -1, -1},
        {QStringLiteral("esi:menu"), false, -1, -1},
        {QStringLiteral("esi:menu99999999999"), false, -1, -1},
        {QStringLiteral("esi:menu1x99999999999"), false, -1, -1},
        {QStringLiteral("esi:menu\u0663"), false, -1, -1},
        {QStringLiteral("lectrix://strongs/G26"), false, -1, -1},
    };
    for (const auto &c : cases) {
        // Both start at 7, a value no row expects, so a parser that left them untouched on failure
        // would be caught: it has to write -1 to both.
        int heading = 7, item = 7;
        EXPECT_EQ(TLXEsiIndexDoc::ParseMenuItemIndex(c.Link, heading, item), c.Parses) << c.Link.toStdString();
        EXPECT_EQ(heading, c.Heading) << c.Link.toStdString();
        EXPECT_EQ(item, c.Item) << c.Link.toStdString();
    }
}

// Adds lookups by key and a compact text form of a heading to the base fixture, which supplies the
// tagged Bible and Collated.
class EsiIndexFixture : public TStudyFixtureBibleTest
{
protected:
    // The heading of a key, or -1.
    static int HeadingOf(const TLXEsiIndex &index, const QString &key)
    {
        for (int i = 0; i < index.Count(); ++i)
            if (index.RawHeadCaption(i) == key)
                return i;
        // The -1 also lets a test assert that a key has no heading at all.
        return -1;
    }
    static QStringList Renderings(const TLXEsiIndexItems &head)
    {
        // The list keeps the index's own order, so comparing it checks the sorting of renderings
        // as well as their counts.
        QStringList list;
        for (int i = 0; i < head.Count(); ++i)
            list << QStringLiteral("%1 (%2)").arg(head.Items(i)).arg(head.Details(i).Count());
        return list;
    }
};

TEST_F(EsiIndexFixture, AnEnglishSearchGroupsRenderingsUnderTheirTagRuns)
{
    // The spaces around the word must be trimmed before the search text is built, or they would
    // show in EnglishRootSearch and in "love @*" below.
    const auto index = Collated(QStringLiteral("  love "));
    ASSERT_TRUE(index->SearchCompleted());
    EXPECT_EQ(index->SearchType(), esiEnglish);
    EXPECT_EQ(index->EnglishRootSearch(), "love");
    EXPECT_EQ(index->SearchData().Text, "love @*");
    EXPECT_TRUE(index->SearchData().Evaluate);
    // Keys sort Hebrew before Greek, by number, a run after the shorter run it begins with.
    QStringList seen;
    for (int i = 0; i < index->Count(); ++i)
        seen << index->RawHeadCaption(i);
    // A key is a chain of parts, each a 0 for Hebrew or a 1 for Greek, then $ and four hexadecimal
    // digits. So 0$00A0 is H160, 1$001A is G26, and 1$001A1$0E04 is the run G26 G3588. The fixed
    // width is what makes plain text order agree with number order.
    EXPECT_EQ(seen, (QStringList{"0$00A0", "0$01AE0$01AE0$0002", "0$06C2", "0$1D32", "1$0019", "1$001A", "1$001A1$0E04",
                                 "1$0026", "1$14F8"}));
    // "is" G2076 right before "love" G26 gives no heading of its own.
    EXPECT_EQ(HeadingOf(*index, QStringLiteral("1$081C")), -1);
    const TLXEsiIndexItems &agape = index->IndexHeads(HeadingOf(*index, QStringLiteral("1$001A")));
    // Renderings go by falling count, then alphabetically without regard to case: abide, I, Zeal.
    // The counts 2 + 1 + 1 + 1 give the MatchCount of 5 below, while the verse list names just
    // three verses, because a verse with several matches is listed once.
    EXPECT_EQ(Renderings(agape), (QStringList{"love (2)", "abide love (1)", "I love (1)", "Zeal love (1)"}));
    EXPECT_EQ(agape.StrongsNumbers(), (TLXEsiStrongsNumbers{{false, 26}}));
    EXPECT_EQ(agape.MatchCount(), 5);
    EXPECT_EQ(ListOf(agape.VerseList()), (std::vector<int>{40, 80, 120}));
    EXPECT_EQ(ListOf(agape.Details(0).VerseList()), (std::vector<int>{40, 80}));
    EXPECT_EQ(Renderings(index->IndexHeads(HeadingOf(*index, QStringLiteral("0$00A0")))), QStringList{"and love (1)"});
    // Renderings that differ in capitals or in the possessive ending stay separate items.
    EXPECT_EQ(Renderings(index->IndexHeads(HeadingOf(*index, QStringLiteral("0$1D32")))),
              (QStringList{"Love (1)", "love's (1)"}));
    EXPECT_EQ(Renderings(index->IndexHeads(HeadingOf(*index, QStringLiteral("1$001A1$0E04")))),
              QStringList{"[the] love (1)"});
    EXPECT_EQ(Renderings(index->IndexHeads(HeadingOf(*index, QStringLiteral("1$0026")))), QStringList{"R&D love (1)"});
    // A number repeated within a run is kept: 0$01AE twice and 0$0002 give 430, 430 and 2, in the
    // order of the tags.
    EXPECT_EQ(index->IndexHeads(HeadingOf(*index, QStringLiteral("0$01AE0$01AE0$0002"))).StrongsNumbers(),
              (TLXEsiStrongsNumbers{{true, 430}, {true, 430}, {true, 2}}));
    // Matches are summed over the nine headings, but a verse counts once however many matches it
    // holds, hence 14 against 8.
    EXPECT_EQ(index->TotalMatchCount(), 14);
    EXPECT_EQ(index->TotalVerseCount(), 8);
    EXPECT_EQ(index->MatchedStrings(), (QStringList{"love", "love's"}));
    const TVerseMatchCounts &perVerse = index->SearchData().SearchResultKeysData.SearchProperties.VerseMatchCounts;
    // The counts are stored from zero, so verse 40 sits in slot 39.
    EXPECT_EQ(perVerse[40 - 1], 4);
    EXPECT_EQ(perVerse[11 - 1], 2);
}

TEST_F(EsiIndexFixture, AStrongsSearchListsTheRenderingsOfItsNumber)
{
    const auto index = Collated(QStringLiteral("G26"));
    ASSERT_TRUE(index->SearchCompleted());
    EXPECT_EQ(index->SearchType(), esiStrongs);
    EXPECT_FALSE(index->SearchData().Evaluate);
    QStringList seen;
    for (int i = 0; i < index->Count(); ++i)
        seen << index->RawHeadCaption(i);
    // A longer run that contains the number gets its own heading, so G26 G3588 stands beside plain
    // G26. The total below is therefore 5 + 1 = 6.
    EXPECT_EQ(seen, (QStringList{"1$001A", "1$001A1$0E04"}));
    EXPECT_EQ(Renderings(index->IndexHeads(0)),
              (QStringList{"love (2)", "abide love (1)", "I love (1)", "Zeal love (1)"}));
    EXPECT_EQ(index->TotalMatchCount(), 6);
    EXPECT_EQ(index->TotalVerseCount(), 4);
    // The matched string is lower case although the search was typed as G26.
    EXPECT_EQ(index->MatchedStrings(), QStringList{"g26"});
}

TEST_F(EsiIndexFixture, ItemsGiveTheirBibleSearchTexts)
{
    // Both indexes must outlive the table below, which holds plain pointers to them.
    const auto english = Collated(QStringLiteral("love"));
    const int agape = HeadingOf(*english, QStringLiteral("1$001A"));
    const int pair = HeadingOf(*english, QStringLiteral("1$001A1$0E04"));
    const auto strongs = Collated(QStringLiteral("G26"));
    // Item -1 stands for the whole heading and 0 upwards for one rendering. A whole heading
    // searches for the typed English with the numbers, a rendering for its exact phrase with the
    // numbers, and StrongsOnly drops the English part. The brackets shown in "[the] love" are left
    // out of the search text. The pair heading has a single rendering, so item 1 is past its end;
    // this, item -2 and a heading out of range all give an empty string. A Strong's search has no
    // English to add, so its whole heading gives the number alone.
    const struct
    {
        const TLXEsiIndex *Index;
        int Head;
        int Item;
        bool StrongsOnly;
        QString Text;
    } cases[] = {
        {english.get(), agape, -1, false, QStringLiteral("love @ \"G26\"")},
        {english.get(), agape, -1, true, QStringLiteral("\"G26\"")},
        {english.get(), agape, 2, true, QStringLiteral("\"G26\"")},
        {english.get(), agape, 0, false, QStringLiteral("\"love\" @ \"G26\"")},
        {english.get(), pair, 0, false, QStringLiteral("\"the love\" @ \"G26 G3588\"")},
        {english.get(), pair, 1, false, QString()},
        {english.get(), pair, -2, false, QString()},
        {english.get(), -1, -1, false, QString()},
        {english.get(), english->Count(), 0, false, QString()},
        {strongs.get(), 0, -1, false, QStringLiteral("\"G26\"")},
        {strongs.get(), 0, 1, false, QStringLiteral("\"abide love\" @ \"G26\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Index->GetSearchTextForItem(c.Head, c.Item, c.StrongsOnly), c.Text) << c.Head << " " << c.Item;
}

TEST_F(EsiIndexFixture, RefusedTextsAndScopesGiveWhatTheyShould)
{
    // A text of spaces is refused just like an empty one. Refusal leaves the search marked as not
    // completed, which tells it apart from a search that ran and found nothing.
    for (const char *text : {"love H25", "love@G26", "", "   "}) {
        const auto index = Collated(QString::fromUtf8(text));
        EXPECT_EQ(index->SearchType(), esiError) << text;
        EXPECT_EQ(index->Count(), 0) << text;
        EXPECT_FALSE(index->SearchCompleted()) << text;
    }
    // A text of thousands of characters runs, and finds nothing.
    const auto longText = Collated(QString(5000, u'x'));
    EXPECT_EQ(longText->Count(), 0);
    // A scope of the Hebrew verses only: no Greek heading.
    const auto hebrew = Collated(QStringLiteral("love"), TVerseRangeList{{1, 11}});
    // Guards the loop below, which would prove nothing on an empty index.
    ASSERT_GT(hebrew->Count(), 0);
    for (int i = 0; i < hebrew->Count(); ++i)
        EXPECT_TRUE(hebrew->IndexHeads(i).StrongsNumbers().front().Hebrew) << hebrew->RawHeadCaption(i).toStdString();
}

TEST_F(EsiIndexFixture, AnAbandonedCollationLeavesAnEmptyIndex)
{
    // The collation is started with id 7 while the shared current id is already 8. The mismatch
    // marks it as superseded, and it must give up.
    std::atomic<int64_t> current{8};
    TLXEsiIndex index;
    index.Collate(*Bible, {}, {}, QStringLiteral("love"), 7, &current);
    EXPECT_FALSE(index.SearchCompleted());
    EXPECT_EQ(index.Count(), 0);
    EXPECT_TRUE(index.AllMatchingVerses().empty());
    // An abandoned collation ends in the same state as a refused text, with no partial headings or
    // verses left to read.
    EXPECT_EQ(index.SearchType(), esiError);
    // The same id is current: the collation completes.
    index.Collate(*Bible, {}, {}, QStringLiteral("love"), 8, &current);
    EXPECT_TRUE(index.SearchCompleted());
    EXPECT_GT(index.Count(), 0);
    // A second collation starts afresh.
    index.Collate(*Bible, {}, {}, QStringLiteral("love H25"), 8, &current);
    // Refusing a text on a reused index must also drop the headings of the collation before it.
    EXPECT_EQ(index.Count(), 0);
}

TEST(EsiIndexRendering, RenderingsReachBackToATagAPunctuationMarkOrTheVerseStart)
{
    // A tag in the text is one marker character followed by $ and four hexadecimal digits, six
    // characters in all. The positions in the table depend on this length.
    const QString tag = G + QStringLiteral("$001A");
    // At is where the matched word starts. In the second row x takes position 0, the tag 1 to 6
    // and the space 7, so "love" starts at 11 and the rendering reaches back to "of" at 8. In the
    // row "this; (love" the bracket stops the reach backwards. The rendering also runs forward to
    // the next tag, giving "love is kind". A match that starts on a tag with no words before it
    // gives "_".
    const struct
    {
        QString Text;
        int At;
        QString Rendering;
    } cases[] = {
        {QStringLiteral("the love") + tag, 4, QStringLiteral("the love")},
        {QStringLiteral("x") + tag + QStringLiteral(" of love") + tag, 11, QStringLiteral("of love")},
        {QStringLiteral("x") + tag + QStringLiteral("love") + tag, 7, QStringLiteral("love")},
        {QStringLiteral("this; (love") + tag, 7, QStringLiteral("love")},
        {QStringLiteral("love is kind") + tag, 0, QStringLiteral("love is kind")},
        {tag + QStringLiteral(" love"), 0, QStringLiteral("_")},
        {QStringLiteral("love") + tag + tag, 0, QStringLiteral("love")},
    };
    for (const auto &c : cases) {
        QString rendering;
        qsizetype runStart = 0, runEnd = 0;
        ASSERT_TRUE(EsiRenderingAt(c.Text, c.At, rendering, runStart, runEnd)) << c.Text.toStdString();
        EXPECT_EQ(rendering, c.Rendering) << c.Text.toStdString();
        // runStart is the position of the first marker and runEnd lies one past the run, so their
        // difference must be a whole number of tags.
        EXPECT_TRUE(IsEsiTagMarker(c.Text[runStart]));
        EXPECT_EQ((runEnd - runStart) % EsiTagLength, 0);
    }
    QString rendering;
    qsizetype runStart = 0, runEnd = 0;
    // Words that no tag follows cannot be assigned to a heading, so the call reports failure.
    EXPECT_FALSE(EsiRenderingAt(QStringLiteral("no tag at all"), 3, rendering, runStart, runEnd));
    // A run cut short by the end of the text ends there.
    EXPECT_TRUE(EsiRenderingAt(QStringLiteral("love") + G + "$00", 0, rendering, runStart, runEnd));
    // Four letters, the marker and "$00" make eight characters, so the run ends at the text's
    // length and not at the ten a full tag would need.
    EXPECT_EQ(runEnd, 8);
    // A tag that was cut short yields no number at all, not a number made from the digits that
    // remain.
    EXPECT_TRUE(TLXEsiIndexItems(G + QStringLiteral("$00")).StrongsNumbers().empty());
    // Without the $ the digits are read as decimal, so 00430 is 430. A tag that holds no number is
    // skipped and does not spoil the one before it.
    EXPECT_EQ(TLXEsiIndexItems(H + QStringLiteral("00430") + G + QStringLiteral("zzzzz")).StrongsNumbers(),
              (TLXEsiStrongsNumbers{{true, 430}}));
}
