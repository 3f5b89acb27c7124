// The English-Strong's index: which Strong's numbers stand behind an English word, or which English renderings stand
// for a Strong's number, collated from one search over a Bible whose verse text carries Strong's tags.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class TLXBibleModule;

// What the walk over the matching verses finds in one verse: its match count and, for each match with a tag run after
// it, the run and the rendering.
struct TEsiMatchFinding
{
    // The raw tag run of the heading and the rendering.
    QString Run;
    QString Rendering;
};
struct TEsiVerseFindings
{
    int32_t Verse = 0;
    int Count = 0;
    std::vector<TEsiMatchFinding> Matches;
};
// The findings of one block of verses, with its distinct matched strings; Stopped when the collation was abandoned.
struct TEsiBlockFindings
{
    std::vector<TEsiVerseFindings> Verses;
    QStringList Matched;
    bool Stopped = false;
    std::exception_ptr Error;
};

enum TLXEsiSearchType {
    // The text cannot be indexed (a number mixed with words, "@").
    esiError,
    // The whole text is a Strong's number query.
    esiStrongs,
    // An English word or expression.
    esiEnglish,
};

struct TLXEsiStrongsNumber
{
    bool Hebrew = false;
    uint16_t Value = 0;
    friend bool operator==(const TLXEsiStrongsNumber &, const TLXEsiStrongsNumber &) = default;
};
using TLXEsiStrongsNumbers = std::vector<TLXEsiStrongsNumber>;

// A Strong's tag in verse text: the marker (code 2 Hebrew, code 3 Greek) and five characters holding the number
// ("$" and four hexadecimal digits, or five decimal digits).
inline constexpr int EsiTagLength = 6;
inline bool IsEsiTagMarker(QChar c)
{
    return c.unicode() == 2 || c.unicode() == 3;
}

// The verses of a heading or a rendering, added in ascending order as the index walks its verses. Kept as a list,
// not as a bit set of every verse: an index of a common word holds tens of thousands of them.
class TLXEsiVerses
{
public:
    void Add(int32_t verse)
    {
        if (FVerses.empty() || FVerses.back() != verse)
            FVerses.push_back(static_cast<uint16_t>(verse));
    }
    const TVerseList &VerseList() const { return FVerses; }
    // Bit v-1 for verse v, BibleVerseCount bits.
    TBooleanArray VersesBits() const;
    // The verses as ranges that never cross a chapter end, at most maxCount of them (0 or less: all); more tells
    // whether verses remain.
    TVerseRangeList VerseRangeList(int maxCount, bool &more) const;
    TVerseRangeList VerseRangeList() const
    {
        bool more = false;
        return VerseRangeList(0, more);
    }

private:
    TVerseList FVerses;
};

// One English rendering under a heading: the verses that hold it before the heading's tags, and its matches.
class TLXEsiIndexItemDetail : public TLXEsiVerses
{
public:
    int32_t Count() const { return FCount; }
    void AddMatch(int32_t verse)
    {
        Add(verse);
        ++FCount;
    }

private:
    int32_t FCount = 0;
};

// One heading: a run of Strong's numbers with the English renderings found before it.
class TLXEsiIndexItems : public TLXEsiVerses
{
public:
    // Reads the numbers of a raw tag run, six characters at a time, up to the first group whose number cannot be
    // read.
    explicit TLXEsiIndexItems(const QString &rawStrongs);

    const TLXEsiStrongsNumbers &StrongsNumbers() const { return FStrongsNumbers; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &Items(int index) const { return FItems.at(static_cast<size_t>(index)).Rendering; }
    const TLXEsiIndexItemDetail &Details(int index) const { return FItems.at(static_cast<size_t>(index)).Detail; }
    // The sum of the renderings' counts.
    int32_t MatchCount() const;

    // Counts one match of rendering (found ignoring ASCII case; a new rendering keeps this spelling) in verse.
    void AddMatch(const QString &rendering, int32_t verse);
    // Highest count first; equal counts by text ignoring case.
    void SortByCount();

private:
    struct TItem
    {
        QString Rendering;
        TLXEsiIndexItemDetail Detail;
    };
    TLXEsiStrongsNumbers FStrongsNumbers;
    std::vector<TItem> FItems;
    // Rendering in ASCII lower case to its item, while the index is built.
    QHash<QString, size_t> FItemOf;
};

class TLXEsiIndex
{
public:
    TLXEsiIndex() = default;
    TLXEsiIndex(const TLXEsiIndex &) = delete;
    TLXEsiIndex &operator=(const TLXEsiIndex &) = delete;

    // Classifies the trimmed text, runs its search over bible within ranges (empty: the whole Bible) and builds the
    // headings. With continueSearchId set, the collation goes on only while that id reads searchId (checked inside
    // the search, before each verse and before the renderings are sorted); an abandoned collation leaves the index
    // empty. Safe on any thread with the caller's own index; bible is only read.
    void Collate(const TLXBibleModule &bible, const TVerseRangeList &ranges, TLXBibleSearchOptions options,
                 const QString &rawSearchText, int64_t searchId, const std::atomic<int64_t> *continueSearchId);
    // Empty, esiError, not completed.
    void Clear();

    // The Bible search text of a heading (indexItem -1) or of one rendering; with strongsOnly the quoted numbers
    // alone. Empty for an index out of range.
    QString GetSearchTextForItem(int indexHead, int indexItem, bool strongsOnly) const;

    TLXEsiSearchType SearchType() const { return FSearchType; }
    int64_t SearchID() const { return FSearchID; }
    bool SearchCompleted() const { return FSearchCompleted; }
    const TVerseList &AllMatchingVerses() const { return FMatchingVerses; }
    // The search as it ran, with its keys and per-verse match counts.
    const TLXBibleSearchDataStruct &SearchData() const { return FSearchData; }
    int32_t TotalVerseCount() const { return FTotalVerseCount; }
    int32_t TotalMatchCount() const { return FTotalMatchCount; }
    // The distinct matched words, sorted ignoring case.
    const QStringList &MatchedStrings() const { return FMatchedStrings; }
    const QString &EnglishRootSearch() const { return FEnglishRootSearch; }

    // Headings in key order.
    int Count() const { return static_cast<int>(FIndex.size()); }
    const TLXEsiIndexItems &IndexHeads(int index) const { return *FIndex.at(static_cast<size_t>(index)).Items; }
    // The heading's key: its raw tag run with code 2 written "0" and code 3 "1".
    const QString &RawHeadCaption(int index) const { return FIndex.at(static_cast<size_t>(index)).Key; }

    // The classification of a trimmed text (an empty one is refused) and the text searched for it (English: text +
    // " @*").
    static TLXEsiSearchType Classify(const QString &trimmedText, QString &searchText);
    // "H430", "G26": the numbers written without leading zeros, joined by blanks, in double quotes.
    static QString QuotedNumbers(const TLXEsiStrongsNumbers &numbers);

private:
    bool StillCurrent() const;
    // Verses walked per block of the parallel walk.
    static constexpr size_t WalkBlockVerses = 64;
    void BuildHeadings(const TLXBibleModule &bible);
    void WalkBlock(const TLXBibleModule &bible, size_t block, TEsiBlockFindings &findings) const;
    TLXEsiIndexItems &HeadingFor(const QString &run);
    void TakeMatchedStrings(const QStringList &matched);

    struct THead
    {
        QString Key;
        std::unique_ptr<TLXEsiIndexItems> Items;
    };

    QString FEnglishRootSearch;
    const std::atomic<int64_t> *FShouldContinueCheck = nullptr;
    int64_t FSearchID = 0;
    TLXEsiSearchType FSearchType = esiError;
    TVerseList FMatchingVerses;
    TLXBibleSearchDataStruct FSearchData;
    bool FSearchCompleted = false;
    int32_t FTotalVerseCount = 0;
    int32_t FTotalMatchCount = 0;
    QStringList FMatchedStrings;
    // Sorted by key, by code unit ignoring ASCII case, once the walk is done.
    std::vector<THead> FIndex;
    // Raw run in ASCII upper case (hexadecimal digits as the module writes them) to its heading, while the walk adds
    // them.
    QHash<QString, size_t> FHeadOf;
};

// The rendering of the match at 0-based position at of a verse's tagged text: the text before the tag run that
// follows the match, back to the previous tag, a punctuation mark or the verse start; "_" when empty. runStart and
// runEnd receive the run's bounds ([runStart, runEnd)); false when no tag follows the match.
bool EsiRenderingAt(const QString &text, qsizetype at, QString &rendering, qsizetype &runStart, qsizetype &runEnd);
