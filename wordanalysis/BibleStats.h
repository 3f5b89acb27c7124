// Passage statistics: word counts of passages (with exclusions and stemming), the whole-Bible count cache, whole
// chapters and books, extremes, small HTML pieces for reports and the comparers of report rows.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TLXBibleModule;
class TLXSortedStringList;

// One row per Bible book of a search report.
struct TBookResultsData
{
    int32_t BookNumber = 0;
    int32_t BookVerseCount = 0;
    int32_t TotalMatchesInBook = 0;
    int32_t BookWordCount = 0;
    int32_t FirstResultVerse = 0;
    int32_t VerseMatchesInBook = 0;
};

using TBookNumberList = std::vector<int32_t>;
// Word (compared exactly) to count.
using TWordCounts = QHash<QString, int32_t>;

// A word of a counted word list with its count.
struct TCountedWord
{
    QString Word;
    int32_t Count = 0;
    friend bool operator==(const TCountedWord &, const TCountedWord &) = default;
};
using TCountedWordList = std::vector<TCountedWord>;

// --- counting

// Fills counts with the words of every verse of the ranges in order (a range ending before it starts gives
// nothing): the verse text without markup, lower-cased by the user's locale unless caseSensitive, split into
// words (Strong's numbers skipped). A word the exclusion list holds (by the list's own comparison) is skipped;
// with stem, the words of one Porter stem count together under the shortest form met (the first of equal length).
// totalWords counts the words counted, verseCount the verses visited.
void CountPassageWords(const TLXBibleModule &bible, const TVerseRangeList &ranges,
                       const TLXSortedStringList *exclusions, bool stem, bool caseSensitive, TWordCounts &counts,
                       int32_t &totalWords, int32_t &verseCount);
// The same without exclusions, stems or case.
void CountRangeWords(const TLXBibleModule &bible, const TVerseRangeList &ranges, TWordCounts &counts);
// The distinct lower-case words of the ranges, sorted. Raises "SL cannot be nil." without a list.
void GetDistinctWords(QStringList *sl, const TLXBibleModule &bible, const TVerseRangeList &ranges);
// The counts as a list (in the table's order), leaving out the words the exclusion list holds; excludedWords and
// excludedTotal count those left out and their occurrences.
void WordCountsToList(const TWordCounts &counts, TCountedWordList &list, const TLXSortedStringList *exclusions,
                      int32_t &excludedWords, int32_t &excludedTotal);

// Whole-Bible word counts per module (lower-case words), counted on first request and kept for the program's life.
// Main thread only.
class TBiblesTotalWordCount
{
public:
    TBiblesTotalWordCount() = default;
    TBiblesTotalWordCount(const TBiblesTotalWordCount &) = delete;
    TBiblesTotalWordCount &operator=(const TBiblesTotalWordCount &) = delete;

    const TWordCounts &GetWordListCounts(const TLXBibleModule &bible);
    // 0 for a word the Bible does not have (or a capitalised form: the keys are lower case).
    int32_t GetWordCount(const TLXBibleModule &bible, const QString &text);
    void AssignWordListCountsTo(const TLXBibleModule &bible, TWordCounts &dest);

private:
    struct TCachedCounts
    {
        // The module file the counts were made from: a module freed and another opened at the same address is
        // counted anew.
        QString FileName;
        std::unique_ptr<TWordCounts> Counts;
    };
    std::unordered_map<const TLXBibleModule *, TCachedCounts> BibleWordListCounts;
};
extern TBiblesTotalWordCount GlobalBiblesTotalWordCount;

// --- books and verses

// True when verses holds more than one verse and every chapter that holds a listed verse is listed whole;
// chapterCount is the number of chapters listed whole either way.
bool VersesAreWholeChapters(const TLXBibleModule &bible, const TVerseList &verses, int32_t &chapterCount);
// The same for books; books lists the whole books ascending.
bool VersesAreWholeBooks(const TLXBibleModule &bible, const TVerseList &verses, int32_t &bookCount,
                         TBookNumberList &books);
// The longest and shortest range lengths and every range of each, in list order. Raises "Verse range list cannot
// be empty.".
void FindLongestShortestRanges(const TLXBibleModule &bible, const TVerseRangeList &ranges, int32_t &longest,
                               int32_t &shortest, TVerseRangeList &longestRanges, TVerseRangeList &shortestRanges);
// Books with the most and fewest verses and chapters, ties in list order. Raises "Book list cannot be empty.".
void FindBookVerseChapterExtremes(const TLXBibleModule &bible, const TBookNumberList &books, int32_t &maxVerses,
                                  int32_t &minVerses, int32_t &maxChapters, int32_t &minChapters,
                                  TBookNumberList &maxVerseBooks, TBookNumberList &minVerseBooks,
                                  TBookNumberList &maxChapterBooks, TBookNumberList &minChapterBooks);
// Books with the most and fewest words. Raises "Book list cannot be empty.".
void FindBookWordCountExtremes(const TLXBibleModule &bible, const TBookNumberList &books, int32_t &maxWords,
                               int32_t &minWords, TBookNumberList &maxWordBooks, TBookNumberList &minWordBooks);
// Verses and ranges with the most and fewest words, and the words of all ranges. Raises "Verse range list cannot be
// empty.".
void FindVerseWordCountExtremes(const TLXBibleModule &bible, const TVerseRangeList &ranges, int32_t &maxVerseWords,
                                int32_t &minVerseWords, int32_t &maxRangeWords, int32_t &minRangeWords,
                                int32_t &totalWords, TVerseList &maxWordVerses, TVerseList &minWordVerses,
                                TVerseRangeList &maxWordRanges, TVerseRangeList &minWordRanges);

// --- report text (references are the module's short ones; texts are HTML-escaped)

// A horizontal bar drawn as a left border width pixels wide.
QString HTMLBarDiv(int width, const QString &color, const QString &content);
// The references of the first maxCount verses joined by "; ", as links when asked, then "; and N others." for the
// rest.
QString VerseListToRefsHTML(const TVerseList &verses, int maxCount, const TLXBibleModule &bible, bool asLinks,
                            bool activeLinks);
QString VerseRangeListToRefsHTML(const TVerseRangeList &ranges, int maxCount, const TLXBibleModule &bible,
                                 bool asLinks);
// The first maxCount book names joined by "; ", each linked to the whole book when asked.
QString BookListToNamesHTML(const TBookNumberList &books, int maxCount, const TLXBibleModule &bible, bool asLinks);
// One reference text for the first maxCount ranges (long book names below 5 ranges), " and others" after it when
// the list is longer.
QString VerseRangesToShortRefs(const TVerseRangeList &ranges, int maxCount, const TLXBibleModule &bible);
// The first maxCount ranges as global verse numbers ("5" or "5-9") joined by "; ", " and others" when longer.
QString VerseRangesToNumberText(const TVerseRangeList &ranges, int maxCount);

// --- comparers: negative when a comes first

int CompareBookResultsByMatchRatio(const TBookResultsData &a, const TBookResultsData &b);
int CompareBookResultsByVerseMatchRatio(const TBookResultsData &a, const TBookResultsData &b);
int CompareBookResultsByMatches(const TBookResultsData &a, const TBookResultsData &b);
int CompareBookResultsByVerseMatches(const TBookResultsData &a, const TBookResultsData &b);
int CompareWordCountAsc(const TCountedWord &a, const TCountedWord &b);
int CompareWordCountDesc(const TCountedWord &a, const TCountedWord &b);
// Equal counts compare equal.
int CompareWordCountOnly(const TCountedWord &a, const TCountedWord &b);
