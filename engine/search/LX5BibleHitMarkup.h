// Counting, locating and marking the hits of a finished search's keys in one text, and per verse of a result.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "engine/text/LXParseWords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

// The distinct matched word sequences of the hits, sorted, each with the number of times it was added.
// Case-insensitive lists compare ignoring case and receive lower-cased items.
class TMatchedWordList
{
public:
    explicit TMatchedWordList(bool caseSensitive = false) : FItems(TOrder{caseSensitive}) {}

    bool CaseSensitive() const { return FItems.key_comp().CaseSensitive; }
    // Empties the list and sets how it compares.
    void Reset(bool caseSensitive) { FItems = TItems(TOrder{caseSensitive}); }
    // Adds item unless an equal item is present, and raises that item's counter by one.
    void Add(const QString &item) { ++FItems[item]; }
    // Adds every item of other with its counter.
    void Merge(const TMatchedWordList &other)
    {
        for (const auto &[item, count] : other.FItems)
            FItems[item] += count;
    }
    int Count() const { return int(FItems.size()); }
    // The counter of item, 0 when absent.
    int32_t Counter(const QString &item) const;
    // The items in order.
    QStringList Items() const;

private:
    struct TOrder
    {
        bool CaseSensitive = false;
        bool operator()(const QString &a, const QString &b) const
        {
            return QString::compare(a, b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) < 0;
        }
    };
    using TItems = std::map<QString, int32_t, TOrder>;
    TItems FItems;
};

// Finds the phrases of keys in text, counts them, appends where each starts to matchLocations (0-based, when
// given) and, when openTag or closeTag is not empty, wraps each marked run in them; returns the number of hits.
// - Hits are counted node by node and, within a node, from the end of the text towards its start; hits of one
//   node never overlap. markOnlyMatch -1 marks every hit, n only the hit of that number in this order.
// - Unless skipStrongs, Strong's markers (code 2 or 3 and five characters) are words such as "H430"/"G26".
//   With extendStrongsMatches a hit on a marker covers the English words it tags and the markers around it;
//   extendAllMatches widens every hit so.
// - skipFootnoteMatches counts hits inside footnotes ("{" ... "}") without locating, marking or listing them;
//   searchFootnotes also searches the footnotes' words (a second pass).
// - htmlMode splits only the body and passes over tags. spanAware keeps openings and closings from enclosing the
//   boundary of a span element, so a hit across span tags is marked in several pieces.
// - matchedWords (when given) receives each located hit's words joined by blanks, followed by " @" and the
//   Strong's numbers that satisfied an "@" operator.
// The rebuilt text is allocated once at its final length.
int HighlightSearchMatches(QString &text, const TCharSet &separators, const TLXSearchKeysData &keys,
                           const QString &openTag, const QString &closeTag, TMatchLocations *matchLocations,
                           bool skipStrongs, bool htmlMode, bool skipFootnoteMatches, bool searchFootnotes,
                           TMatchedWordList *matchedWords, bool extendStrongsMatches, bool extendAllMatches,
                           int markOnlyMatch, bool spanAware);

// Counts and locates the hits of searchData's keys in each verse of verses, read from searchData.Bible as the
// search read it (Strong's markers when the keys hold Strong's numbers, footnotes with IncludeFootnotes, only the
// words of Christ with bsoWordsOfChristOnly). Fills VerseMatchCounts, AllMatchOffsets (BibleVerseCount entries)
// and MatchCount of the keys and returns the total. matchedWords (when given) is emptied first and compares case
// as the search did. Without key nodes nothing changes and the result is 0. Raises Exception for a verse
// outside the module; a verse whose text cannot be read (a damaged module) counts no hit and is added to the keys'
// UnreadVerses, which the caller reports when the user sees the result (ReportUnreadVerses).
int CountBibleSearchMatches(TLXBibleSearchDataStruct &searchData, const TVerseList &verses,
                            TMatchedWordList *matchedWords);
// The same, asking shouldStop (when set) every few verses, from the threads that count blocks of verses in parallel
// on SearchThreadPool: an answer of true ends the count soon and gives -1, the counts then being incomplete.
int CountBibleSearchMatches(TLXBibleSearchDataStruct &searchData, const TVerseList &verses,
                            TMatchedWordList *matchedWords, const std::function<bool()> &shouldStop);
