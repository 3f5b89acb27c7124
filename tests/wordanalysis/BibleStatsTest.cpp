// Tests of the passage statistics on a fixture Bible: counting, the whole-Bible cache, whole chapters and books,
// extremes, report text and comparers.
#include "wordanalysis/BibleStats.h"

#include "platform/LXSortedStringList.h"
#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Alpha 1: verses 1-3, Alpha 2: 4-5, Beta 1: 6-7, Beta 2: 8.
TTreeBible &StatsBible()
{
    // Built on first use and then shared by the tests in this file, so they treat it as read-only.
    // The verses hold 4, 4, 3, 3, 2, 2, 2 and 1 words, 21 in all, and the totals expected below
    // come from these numbers.
    static TTreeBible bible(TTreeBible::TChapters(),
                            {
                                {{QStringLiteral("God loved the world."), QStringLiteral("loving God is love"),
                                  QStringLiteral("The lord said")},
                                 {QStringLiteral("Love is kind"), QStringLiteral("loves more")}},
                                {{QStringLiteral("he loved"), QStringLiteral("love love")}, {QStringLiteral("end")}},
                            });
    return bible;
}

const TLXBibleModule &Bible()
{
    return StatsBible().Module();
}

struct TCounted
{
    TWordCounts Counts;
    int32_t TotalWords = 0;
    int32_t VerseCount = 0;
};

TCounted Count(const TVerseRangeList &ranges, const TLXSortedStringList *exclusions, bool stem, bool caseSensitive)
{
    TCounted counted;
    // An entry planted in advance must be gone from the result, which shows that CountPassageWords
    // replaces the map and does not add to it.
    counted.Counts.insert(QStringLiteral("stale"), 9);
    CountPassageWords(Bible(), ranges, exclusions, stem, caseSensitive, counted.Counts, counted.TotalWords,
                      counted.VerseCount);
    return counted;
}

} // namespace

TEST(BibleStats, CountsWordsWithExclusionsCaseAndStems)
{
    const TLXSortedStringList exclusions(QStringList{QStringLiteral("the"), QStringLiteral("GOD")});
    struct TCase
    {
        const char *Name;
        TVerseRangeList Ranges;
        const TLXSortedStringList *Exclusions;
        bool Stem;
        bool CaseSensitive;
        TWordCounts Expected;
        int32_t TotalWords;
        int32_t VerseCount;
    };
    // In the second case the 8 words lose "god" twice and "the" once, so the total is 5: excluded
    // words are left out of it. In the family case verses 1-2 and 4-7 hold 17 words, and loved,
    // loving, love and loves add up to 8 under love. In verses 5-6 the bare love is absent and
    // loves and loved are equally long, so loves, met first, names the family.
    const std::vector<TCase> cases = {
        {"plain, lower-cased",
         {{1, 2}},
         nullptr,
         false,
         false,
         {{"god", 2}, {"loved", 1}, {"the", 1}, {"world", 1}, {"loving", 1}, {"is", 1}, {"love", 1}},
         8,
         2},
        {"exclusions by the list's own case rule",
         {{1, 2}},
         &exclusions,
         false,
         false,
         {{"loved", 1}, {"world", 1}, {"loving", 1}, {"is", 1}, {"love", 1}},
         5,
         2},
        {"case kept",
         {{3, 4}},
         nullptr,
         false,
         true,
         {{"The", 1}, {"lord", 1}, {"said", 1}, {"Love", 1}, {"is", 1}, {"kind", 1}},
         6,
         2},
        {"a family of forms under its shortest",
         {{1, 2}, {4, 7}},
         nullptr,
         true,
         false,
         {{"god", 2}, {"love", 8}, {"the", 1}, {"world", 1}, {"is", 2}, {"kind", 1}, {"more", 1}, {"he", 1}},
         17,
         6},
        {"equal lengths keep the first seen",
         {{5, 6}},
         nullptr,
         true,
         false,
         {{"loves", 2}, {"more", 1}, {"he", 1}},
         4,
         2},
        {"a reversed range gives nothing", {{5, 4}}, nullptr, false, false, {}, 0, 0},
    };
    for (const TCase &c : cases) {
        const TCounted counted = Count(c.Ranges, c.Exclusions, c.Stem, c.CaseSensitive);
        EXPECT_EQ(counted.Counts, c.Expected) << c.Name;
        EXPECT_EQ(counted.TotalWords, c.TotalWords) << c.Name;
        EXPECT_EQ(counted.VerseCount, c.VerseCount) << c.Name;
    }
}

TEST(BibleStats, ListsDistinctWordsAndCountedLists)
{
    QStringList words{QStringLiteral("old")};
    GetDistinctWords(&words, Bible(), {{6, 8}});
    EXPECT_EQ(words, (QStringList{QStringLiteral("end"), QStringLiteral("he"), QStringLiteral("love"),
                                  QStringLiteral("loved")}));
    EXPECT_EQ(MessageOf([] { GetDistinctWords(nullptr, Bible(), {{1, 1}}); }), QStringLiteral("SL cannot be nil."));

    TWordCounts counts;
    CountRangeWords(Bible(), {{6, 7}}, counts);
    const TLXSortedStringList exclusions(QStringList{QStringLiteral("LOVE")});
    TCountedWordList list{{QStringLiteral("old"), 1}};
    int32_t excludedWords = -1;
    int32_t excludedTotal = -1;
    // Verses 6-7 hold he, loved and love twice. LOVE removes one distinct word but two
    // occurrences, which is why the two outputs differ: 1 and 2.
    WordCountsToList(counts, list, &exclusions, excludedWords, excludedTotal);
    // The comparer returns a three-way number, so it is turned into the yes-or-no order std::sort
    // needs. The words he and loved both count 1, and the tie is settled alphabetically.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return CompareWordCountDesc(a, b) < 0; });
    EXPECT_EQ(list, (TCountedWordList{{QStringLiteral("he"), 1}, {QStringLiteral("loved"), 1}}));
    EXPECT_EQ(excludedWords, 1);
    EXPECT_EQ(excludedTotal, 2);
}

TEST(BibleStats, TheWholeBibleCountsAreKeptInLowerCase)
{
    TBiblesTotalWordCount cache;
    // The word stands once in verse 2, once in verse 4 as Love and twice in verse 7. The stored
    // keys are lower case but the query is not converted, so a caller who passes Love gets 0, the
    // same answer as for an absent word.
    EXPECT_EQ(cache.GetWordCount(Bible(), QStringLiteral("love")), 4);
    EXPECT_EQ(cache.GetWordCount(Bible(), QStringLiteral("Love")), 0);
    EXPECT_EQ(cache.GetWordCount(Bible(), QStringLiteral("absent")), 0);
    TWordCounts copy{{QStringLiteral("stale"), 1}};
    cache.AssignWordListCountsTo(Bible(), copy);
    EXPECT_EQ(copy, cache.GetWordListCounts(Bible()));
    // Comparing addresses shows that the second call returns the stored map; equal contents would
    // also pass if the Bible were counted again.
    EXPECT_EQ(&cache.GetWordListCounts(Bible()), &cache.GetWordListCounts(Bible())) << "counted once";
}

TEST(BibleStats, WholeChaptersAndBooks)
{
    struct TCase
    {
        TVerseList Verses;
        bool WholeChapters;
        int32_t ChapterCount;
        bool WholeBooks;
        TBookNumberList Books;
    };
    // The count is of complete chapters, even when the answer is false: verses 1-4 complete Alpha
    // 1 and leave Alpha 2 without verse 5, so 1 and false. Verses 1-6 complete Alpha, so book 1 is
    // listed, but verse 6 alone from Beta makes both answers false.
    const std::vector<TCase> cases = {
        {{1, 2, 3}, true, 1, false, {}},
        {{1, 2, 3, 4}, false, 1, false, {}},
        // One verse is never "whole", even when it is a whole chapter.
        {{8}, false, 1, false, {}},
        {{6, 7, 8}, true, 2, true, {2}},
        {{1, 2, 3, 4, 5, 6}, false, 2, false, {1}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, true, 4, true, {1, 2}},
    };
    for (const TCase &c : cases) {
        int32_t chapterCount = -1;
        EXPECT_EQ(VersesAreWholeChapters(Bible(), c.Verses, chapterCount), c.WholeChapters) << c.Verses.size();
        EXPECT_EQ(chapterCount, c.ChapterCount) << c.Verses.size();
        int32_t bookCount = -1;
        TBookNumberList books{99};
        EXPECT_EQ(VersesAreWholeBooks(Bible(), c.Verses, bookCount, books), c.WholeBooks) << c.Verses.size();
        EXPECT_EQ(books, c.Books) << c.Verses.size();
        EXPECT_EQ(bookCount, int32_t(c.Books.size()));
    }
}

TEST(BibleStats, ExtremesKeepTiesInOrder)
{
    int32_t longest = 0;
    int32_t shortest = 0;
    TVerseRangeList longestRanges;
    TVerseRangeList shortestRanges;
    // The ranges hold 3, 2, 3 and 1 verses. The two of length 3 come back in input order, and 7-7
    // counts by itself although it lies inside 6-8.
    FindLongestShortestRanges(Bible(), {{1, 3}, {4, 5}, {6, 8}, {7, 7}}, longest, shortest, longestRanges,
                              shortestRanges);
    EXPECT_EQ(longest, 3);
    EXPECT_EQ(shortest, 1);
    EXPECT_EQ(longestRanges, (TVerseRangeList{{1, 3}, {6, 8}}));
    EXPECT_EQ(shortestRanges, (TVerseRangeList{{7, 7}}));
    EXPECT_EQ(
        MessageOf([&] { FindLongestShortestRanges(Bible(), {}, longest, shortest, longestRanges, shortestRanges); }),
        QStringLiteral("Verse range list cannot be empty."));
    // The failed call has already emptied the list filled above, so results of an earlier call do
    // not survive an error.
    EXPECT_TRUE(longestRanges.empty());

    int32_t maxVerses = 0, minVerses = 0, maxChapters = 0, minChapters = 0;
    TBookNumberList maxVerseBooks, minVerseBooks, maxChapterBooks, minChapterBooks;
    // Alpha has 5 verses in 2 chapters and Beta 3 verses in 2 chapters. With equal chapter counts
    // both books are highest and lowest at once and stand in both lists.
    FindBookVerseChapterExtremes(Bible(), {1, 2}, maxVerses, minVerses, maxChapters, minChapters, maxVerseBooks,
                                 minVerseBooks, maxChapterBooks, minChapterBooks);
    EXPECT_EQ(maxVerses, 5);
    EXPECT_EQ(minVerses, 3);
    EXPECT_EQ(maxVerseBooks, TBookNumberList{1});
    EXPECT_EQ(minVerseBooks, TBookNumberList{2});
    EXPECT_EQ(maxChapters, 2);
    EXPECT_EQ(minChapters, 2);
    EXPECT_EQ(maxChapterBooks, (TBookNumberList{1, 2}));
    EXPECT_EQ(minChapterBooks, (TBookNumberList{1, 2}));
    EXPECT_EQ(MessageOf([&] {
                  FindBookVerseChapterExtremes(Bible(), {}, maxVerses, minVerses, maxChapters, minChapters,
                                               maxVerseBooks, minVerseBooks, maxChapterBooks, minChapterBooks);
              }),
              QStringLiteral("Book list cannot be empty."));

    int32_t maxWords = 0, minWords = 0;
    TBookNumberList maxWordBooks, minWordBooks;
    // Alpha is passed twice and is listed twice: repeated books are not merged. Its verses add up
    // to 4 + 4 + 3 + 3 + 2 = 16 words, Beta's to 2 + 2 + 1 = 5.
    FindBookWordCountExtremes(Bible(), {1, 2, 1}, maxWords, minWords, maxWordBooks, minWordBooks);
    EXPECT_EQ(maxWords, 16);
    EXPECT_EQ(minWords, 5);
    EXPECT_EQ(maxWordBooks, (TBookNumberList{1, 1}));
    EXPECT_EQ(minWordBooks, TBookNumberList{2});

    int32_t maxVerseWords = 0, minVerseWords = 0, maxRangeWords = 0, minRangeWords = 0, totalWords = 0;
    TVerseList maxWordVerses, minWordVerses;
    TVerseRangeList maxWordRanges, minWordRanges;
    // Verses 1 and 2 have 4 words each and 6 and 7 have 2 each, so the verse lists tie within a
    // range while the range totals 8 and 4 differ.
    FindVerseWordCountExtremes(Bible(), {{1, 2}, {6, 7}}, maxVerseWords, minVerseWords, maxRangeWords, minRangeWords,
                               totalWords, maxWordVerses, minWordVerses, maxWordRanges, minWordRanges);
    EXPECT_EQ(maxVerseWords, 4);
    EXPECT_EQ(minVerseWords, 2);
    EXPECT_EQ(maxWordVerses, (TVerseList{1, 2}));
    EXPECT_EQ(minWordVerses, (TVerseList{6, 7}));
    EXPECT_EQ(maxRangeWords, 8);
    EXPECT_EQ(minRangeWords, 4);
    EXPECT_EQ(maxWordRanges, (TVerseRangeList{{1, 2}}));
    EXPECT_EQ(minWordRanges, (TVerseRangeList{{6, 7}}));
    EXPECT_EQ(totalWords, 12);
    EXPECT_EQ(MessageOf([&] {
                  FindVerseWordCountExtremes(Bible(), {}, maxVerseWords, minVerseWords, maxRangeWords, minRangeWords,
                                             totalWords, maxWordVerses, minWordVerses, maxWordRanges, minWordRanges);
              }),
              QStringLiteral("Verse range list cannot be empty."));
}

TEST(BibleStats, ReportTextListsReferencesWithOverflowNotes)
{
    // The bar is drawn as a left border, the fourth of the CSS widths, so its length is the number
    // in pixels and needs no content of that width.
    EXPECT_EQ(HTMLBarDiv(42, QStringLiteral("lightgreen"), QStringLiteral("&nbsp;")),
              QStringLiteral("<div style=\"overflow:hidden;border-style:solid;border-width:0px 0px 0px 42px;"
                             "border-color:lightgreen;\">&nbsp;</div>"));
    const TVerseList six = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(VerseListToRefsHTML(six, 5, Bible(), false, false),
              QStringLiteral("Al 1:1; Al 1:2; Al 1:3; Al 2:1; Al 2:2; and 1 others."));
    EXPECT_EQ(VerseListToRefsHTML({1, 2, 3, 4, 5}, 5, Bible(), false, false),
              QStringLiteral("Al 1:1; Al 1:2; Al 1:3; Al 2:1; Al 2:2"));
    EXPECT_EQ(VerseListToRefsHTML({6}, 5, Bible(), true, false),
              QStringLiteral("<a href=\"lectrix://bible+TREE/Be1.1\">Be 1:1</a>"));
    EXPECT_EQ(VerseListToRefsHTML({6}, 5, Bible(), true, true),
              QStringLiteral("<a href=\"lectrix://activeverselist+TREE/Be1.1\">Be 1:1</a>"));
    // A whole chapter is cited by its number alone.
    EXPECT_EQ(VerseRangeListToRefsHTML({{1, 3}, {6, 7}}, 1, Bible(), false), QStringLiteral("Al 1; and 1 others."));
    EXPECT_EQ(VerseRangeListToRefsHTML({{1, 2}}, 1, Bible(), false), QStringLiteral("Al 1:1-2"));
    // Two books against a limit of 1: the book list ends after the first without a note. The link
    // covers the book through its chapter span 1-2.
    EXPECT_EQ(BookListToNamesHTML({1, 2}, 1, Bible(), true),
              QStringLiteral("<a href=\"lectrix://bible+TREE/Al1-2\">Al</a>"));
    // Long book names below five ranges, short ones from five on.
    EXPECT_EQ(VerseRangesToShortRefs({{1, 1}, {6, 6}}, 4, Bible()), QStringLiteral("Alpha 1:1; Beta 1:1"));
    EXPECT_EQ(VerseRangesToShortRefs({{1, 1}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {7, 7}}, 5, Bible()).left(6),
              QStringLiteral("Al 1:1"));
    EXPECT_TRUE(VerseRangesToShortRefs({{1, 1}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {7, 7}}, 5, Bible())
                    .endsWith(QStringLiteral(" and others")));
    EXPECT_EQ(VerseRangesToNumberText({{5, 5}, {6, 9}}, 5), QStringLiteral("5; 6-9"));
    EXPECT_EQ(VerseRangesToNumberText({{5, 5}, {6, 9}}, 1), QStringLiteral("5 and others"));
}

TEST(BibleStats, ComparersOrderReportRows)
{
    std::vector<TBookResultsData> rows = {
        {1, 10, 4, 100, 1, 2},
        {2, 10, 4, 50, 20, 5},
        {3, 20, 9, 0, 40, 5},
        {4, 5, 4, 50, 60, 5},
    };
    // Sorts the shared rows in place, so each call starts from the order the previous one left.
    // Ties settled by book number make the outcome independent of that, which matters because
    // std::sort does not keep equal elements in order.
    const auto order = [&](int (*compare)(const TBookResultsData &, const TBookResultsData &)) {
        std::sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) { return compare(a, b) < 0; });
        std::vector<int32_t> books;
        for (const TBookResultsData &row : rows)
            books.push_back(row.BookNumber);
        return books;
    };
    // Ratios 0.04, 0.08, none (no words), 0.08: ties by book.
    EXPECT_EQ(order(CompareBookResultsByMatchRatio), (std::vector<int32_t>{2, 4, 1, 3}));
    // Verse matches over verses give 2/10, 5/10, 5/20 and 5/5, so 0.2, 0.5, 0.25 and 1, highest
    // first.
    EXPECT_EQ(order(CompareBookResultsByVerseMatchRatio), (std::vector<int32_t>{4, 2, 3, 1}));
    EXPECT_EQ(order(CompareBookResultsByMatches), (std::vector<int32_t>{3, 1, 2, 4}));
    EXPECT_EQ(order(CompareBookResultsByVerseMatches), (std::vector<int32_t>{2, 3, 4, 1}));

    const TCountedWord a{QStringLiteral("a"), 2};
    const TCountedWord b{QStringLiteral("b"), 2};
    const TCountedWord c{QStringLiteral("c"), 1};
    EXPECT_LT(CompareWordCountAsc(c, a), 0);
    EXPECT_LT(CompareWordCountAsc(a, b), 0);
    EXPECT_LT(CompareWordCountDesc(a, c), 0);
    // The tie between a and b stays alphabetical in both directions, so the descending comparer is
    // not simply the ascending one with its sign turned.
    EXPECT_LT(CompareWordCountDesc(a, b), 0);
    // Without a tie-break equal counts compare as 0, so sorting with this one leaves the order of
    // a and b open.
    EXPECT_EQ(CompareWordCountOnly(a, b), 0);
    EXPECT_GT(CompareWordCountOnly(a, c), 0);
}
