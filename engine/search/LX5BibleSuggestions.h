// Suggestions for typed search text: words spelled like a typed word, and word sequences of the Bible text that
// continue or loosely match typed words.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TLXBibleModule;

// One suggested word or word sequence; Count is the number of times a phrase suggestion was found (0 for close
// words).
struct TLXSuggestionItem
{
    QString Text;
    int32_t Count = 0;

    friend bool operator==(const TLXSuggestionItem &, const TLXSuggestionItem &) = default;
};
using TLXSuggestionList = std::vector<TLXSuggestionItem>;
// Each routine below builds a whole new list and only then stores it into the caller's pointer, so the caller never
// sees a half-built list; the caller owns it from then on.
using TLXSuggestionListPtr = std::unique_ptr<TLXSuggestionList>;

// Strings must score above this with the strcmp95 comparator to count as spelled alike.
inline constexpr double CloseWordThreshold = 0.825;

// The module's words spelled like aText (lower-cased by the user's locale): the word equal to it scores 1, the
// others their strcmp95 score; those above CloseWordThreshold, best first (equal scores by code unit), at most
// maxCount of them. An empty text gives an empty list.
void GetCloseWords(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                   int maxCount);

// The word sequences of the bible text that match aText as a phrase, lower-cased, each with its count. With
// partialLastWord the last word may continue ("beg" finds "beginning"); each of expandWords adds one more word that
// is not a stop word. loose searches fuzzily, and in an English module also by stem and passing over stop words.
// With limitCount above 0 the list is ordered by count (highest first), then length, then code unit, and cut to
// limitCount items; otherwise it is in alphabetical order. shouldContinue may stop the work; the list then holds
// what was found until then.
void GetPhraseSuggestions(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                          int expandWords, int limitCount, bool loose, bool partialLastWord,
                          const TShouldContinueSearch &shouldContinue);

// Suggestions for what the user typed: for one word (and expandWords of 0 or less) its close words, at most
// maxResults; for two or more words their phrase suggestions (limitCount maxResults, loose loosePhrase). Any other
// text (empty, only operators, one word with expandWords above 0) leaves newSuggestionList unchanged.
void SearchSuggestions(const TLXBibleModule &bible, const QString &aText, TLXSuggestionListPtr &newSuggestionList,
                       int expandWords, int maxResults, bool loosePhrase, const TShouldContinueSearch &shouldContinue);
