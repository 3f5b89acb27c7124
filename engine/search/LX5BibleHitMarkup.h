// Counting, locating and marking the hits of a finished search's keys in one text, and per verse of a result.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "engine/text/LXParseWords.h"

#include <QString>

#include <cstdint>
#include <map>

// The distinct matched word sequences of the hits, sorted, each with the number of times it was added.
// Case-insensitive lists compare ignoring case and receive lower-cased items.
class TMatchedWordList
{
public:
    explicit TMatchedWordList(bool CaseSensitive = false) : FItems(TOrder{CaseSensitive}) {}

    bool CaseSensitive() const { return FItems.key_comp().CaseSensitive; }
    // Empties the list and sets how it compares.
    void Reset(bool CaseSensitive) { FItems = TItems(TOrder{CaseSensitive}); }
    // Adds Item unless an equal item is present, and raises that item's counter by one.
    void Add(const QString &Item) { ++FItems[Item]; }
    int Count() const { return int(FItems.size()); }
    // The counter of Item, 0 when absent.
    int32_t Counter(const QString &Item) const;
    // The items in order.
    QStringList Items() const;

private:
    struct TOrder
    {
        bool CaseSensitive = false;
        bool operator()(const QString &A, const QString &B) const
        {
            return QString::compare(A, B, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) < 0;
        }
    };
    using TItems = std::map<QString, int32_t, TOrder>;
    TItems FItems;
};

// Finds the phrases of Keys in Text, counts them, appends where each starts to MatchLocations (0-based, when
// given) and, when OpenTag or CloseTag is not empty, wraps each marked run in them; returns the number of hits.
// - Hits are counted node by node and, within a node, from the end of the text towards its start; hits of one
//   node never overlap. MarkOnlyMatch -1 marks every hit, n only the hit of that number in this order.
// - Unless SkipStrongs, Strong's markers (code 2 or 3 and five characters) are words such as "H430"/"G26".
//   With ExtendStrongsMatches a hit on a marker covers the English words it tags and the markers around it;
//   ExtendAllMatches widens every hit so.
// - SkipFootnoteMatches counts hits inside footnotes ("{" ... "}") without locating, marking or listing them;
//   SearchFootnotes also searches the footnotes' words (a second pass).
// - HTMLMode splits only the body and passes over tags. SpanAware keeps openings and closings from enclosing the
//   boundary of a span element, so a hit across span tags is marked in several pieces.
// - MatchedWords (when given) receives each located hit's words joined by blanks, followed by " @" and the
//   Strong's numbers that satisfied an "@" operator.
// The rebuilt text is allocated once at its final length.
int HighlightSearchMatches(QString &Text, const TCharSet &Separators, const TLXSearchKeysData &Keys,
                           const QString &OpenTag, const QString &CloseTag, TMatchLocations *MatchLocations,
                           bool SkipStrongs, bool HTMLMode, bool SkipFootnoteMatches, bool SearchFootnotes,
                           TMatchedWordList *MatchedWords, bool ExtendStrongsMatches, bool ExtendAllMatches,
                           int MarkOnlyMatch, bool SpanAware);

// Counts and locates the hits of SearchData's keys in each verse of Verses, read from SearchData.Bible as the
// search read it (Strong's markers when the keys hold Strong's numbers, footnotes with IncludeFootnotes, only the
// words of Christ with bsoWordsOfChristOnly). Fills VerseMatchCounts, AllMatchOffsets (BibleVerseCount entries)
// and MatchCount of the keys and returns the total. MatchedWords (when given) is emptied first and compares case
// as the search did. Without key nodes nothing changes and the result is 0. Raises Exception for a verse
// outside the module.
int CountBibleSearchMatches(TLXBibleSearchDataStruct &SearchData, const TVerseList &Verses,
                            TMatchedWordList *MatchedWords);
