// The two pages of the passage analysis: the report (scope, versification, word counts and a preview of the most
// frequent and most distinctive words) and the complete word list in three orders, built from one record.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "wordanalysis/BibleStats.h"

#include <QString>

#include <cstdint>

class TLXBibleModule;

enum TWordListSortMode : uint8_t { wlsmWord, wlsmFreq, wlsmUnique };

// What the pages read and the report writes. The report is built for Bible and LastVRL (not empty).
struct TPassageStatsData
{
    TLXBibleModule *Bible = nullptr;
    TVerseRangeList LastVRL;
    // Written by the report: the passage's verses as runs of consecutive verse numbers.
    TVerseRangeList LastVerseRangeListCompacted;
    // Written by the report: the number of distinct verses.
    int32_t TotalVerseCount = 0;
    // Written by the report: every word of the passage with its occurrences.
    TWordCounts PassageWordListCount;
    // Written by the report.
    bool SingleVerse = false;
    // Written by the report: the passage is exactly the whole Bible.
    bool WholeBible = false;
    TWordListSortMode WordListSortMode = wlsmFreq;
};

// The links of the pages.
inline const QString PassageStatsWordLink = QStringLiteral("lxstats://word/");
inline const QString PassageStatsWordListLink = QStringLiteral("lxstats://wordlist/");
inline const QString PassageStatsReloadLink = QStringLiteral("lxstats://reload/");
inline const QString PassageStatsSortWordsLink = QStringLiteral("lxstats://sort/words/");
inline const QString PassageStatsSortFreqLink = QStringLiteral("lxstats://sort/freq/");
inline const QString PassageStatsSortUniqueLink = QStringLiteral("lxstats://sort/unique/");

// The report page; fills the fields the record marks as written by it. Numbers are written by the user's locale.
QString BuildPassageStatsReport(TPassageStatsData &data);
// The word list page of the last report, in data.WordListSortMode (counts for the whole Bible instead of
// distinctiveness).
QString BuildPassageStatsWordListPage(const TPassageStatsData &data);

// Sorts words by their share of the Bible's occurrences (count in the passage over count in the whole Bible),
// larger first; then by the larger whole-Bible count; then by the words, ordinal.
void SortByDistinctiveness(TCountedWordList &list, const TLXBibleModule &bible);
// The share column: "-" below 1%, else the rounded percentage (halves to even; truncated from 95.5%), 100% in bold.
QString DistinctivenessShareText(int32_t passageCount, int32_t bibleCount);
