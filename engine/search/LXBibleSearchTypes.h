// The Bible search request, its option set and the result keys that views read to mark hits.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "platform/EnumSet.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

class TLXBibleModule;

// Members of the search options; the value is the bit number in the stored 16-bit set.
enum TLXBibleSearchOption : uint8_t {
    bsoCaseSensitive = 0,
    bsoIncludeFootnotes = 1,
    bsoFuzzy = 2,
    bsoSubString = 3,
    bsoStemming = 4,
    bsoDefaultOR = 5,
    bsoWordsOfChristOnly = 6,
    bsoHebConsonantSearch = 7,
    bsoCharacterString = 8,
    bsoKeepBrackets = 9,
    bsoRegEx = 10,
    bsoRegExRemovePScripts = 11,
    bsoProximity = 12,
    bsoPhraseSkipStopWords = 13,
    bsoWordTree = 14,
};

// A set of TLXBibleSearchOption stored as 16 bits, bit n for the member of value n.
using TLXBibleSearchOptions = TEnumSet<TLXBibleSearchOption, uint16_t, bsoWordTree>;

enum TLXBibleSearchProximityType : uint8_t {
    bsptNVersesInChapter = 0,
    bsptSameChapter = 1,
    bsptIgnoreChapters = 2,
};

// The index words (or Strong's numbers) one query term matched, sorted by code unit without duplicates.
// "*" stands for any word; the single character code 1 for any word that is not a stop word.
struct TLXSearchKeyMatchingWords
{
    QStringList WordList;

    // Inserts word at its sorted place unless present.
    void AddWord(const QString &word);
    void Sort();
    int Count() const { return int(WordList.size()); }
    // Binary search for word; when absent, a trailing "'s"/"'S" (length >= 3) or else a trailing "'"
    // (length >= 2) is removed and the search repeated.
    bool WordExistsBinSearch(QStringView word) const;
    // The words joined by single blanks.
    QString Describe() const;
};

// One phrase or word searched: one entry per word of the phrase.
struct TLXSearchKeyNode
{
    std::vector<TLXSearchKeyMatchingWords> MatchSequence;
    // The phrase holds a Strong's number or carries "@" terms.
    bool ContainsStrongsInNode = false;
    // The Strong's terms of an "@" operator attached to the node.
    QStringList TranslatedFrom;

    int Count() const { return int(MatchSequence.size()); }
    void GrowSequence() { MatchSequence.emplace_back(); }
    // ">" + each entry's words + CR LF, for every entry.
    QString Describe() const;
};
using PLXSearchKeyNode = TLXSearchKeyNode *;

struct TRegexMatchStringInfo
{
    QString MatchedString;
    int32_t MatchCount = 0;
};
using TRegexMatchStringInfoArray = std::vector<TRegexMatchStringInfo>;

// Data of a character-string or regular-expression search.
struct TStringSearchProperties
{
    bool CaseSensitive = false;
    bool KeepBrackets = false;
    bool StripPScripts = false;
    bool RedWordsOnly = false;
    // The searched string, lower case unless the search is case-sensitive.
    QString CharacterString;
    QString RegEx;
    // One entry per distinct matched text.
    TRegexMatchStringInfoArray RegExMatchStringInfo;
};

// Hits per global verse (index = verse number - 1); always BibleVerseCount entries. Kept on the heap because
// the search record is copied into search threads.
using TVerseMatchCounts = std::vector<int32_t>;
// Character positions of the hits in one verse, 0-based (the original format counted from 1).
using TMatchLocations = std::vector<int32_t>;
// One entry per global verse (index = verse number - 1); BibleVerseCount entries once hits were counted.
using TMatchLocationsArray = std::vector<TMatchLocations>;

// A verse whose text could not be read (a damaged module), with why (ReadFailureCause: words that name neither the
// module nor its file).
struct TUnreadVerse
{
    int32_t Verse = 0;
    QString Error;
    // The search found the verse by the word index and lists it as a match whose text cannot be shown; else the search
    // could not check it (a phrase it could not look for there).
    bool Found = false;
};
using TUnreadVerses = std::vector<TUnreadVerse>;

// What the user lost by the verses (or entries) that could not be read: a search could not check them, a verse list
// shows a note in place of their text, or a search found them by the word index and lists them as matches without
// their text.
enum class TUnreadVersesLoss { SearchUnchecked, TextNotShown, MatchTextNotShown };

struct TSearchProperties
{
    int32_t MatchCount = 0;
    bool PhraseSkipStopWords = false;
    TVerseMatchCounts VerseMatchCounts = TVerseMatchCounts(BibleVerseCount, 0);
    TMatchLocationsArray AllMatchOffsets;
    bool IncludeFootnotes = false;
    TStringSearchProperties StringSearch;
    // The verses whose text the phrase re-check or the count of the hits (CountBibleSearchMatches) could not read,
    // ascending, each once; they stay in the result: those of the phrase re-check as not checked, those only the count
    // met as found (Found). A library module's search lists here the entries (entry + 1) whose phrase check could not
    // read them.
    TUnreadVerses UnreadVerses;
};

// The result keys of a search: one node per phrase or word searched, in the order the evaluator met them.
struct TLXSearchKeysData
{
    std::vector<TLXSearchKeyNode> SearchNodes;
    TSearchProperties SearchProperties;

    int Count() const { return int(SearchNodes.size()); }
    void GrowNodes() { SearchNodes.emplace_back(); }
    // Empties SearchNodes only.
    void Clear() { SearchNodes.clear(); }
    // Each node's description followed by CR LF.
    QString Describe() const;
};
using PLXSearchKeysData = TLXSearchKeysData *;

// True when any node carries Strong's terms or any matched word is a Strong's token; the verse text must then be
// read with its Strong's markers to mark hits.
bool SearchKeysContainStrongs(const TLXSearchKeysData &keys);

// One Bible search: the request and, after the search, its result keys.
struct TLXBibleSearchDataStruct
{
    TLXBibleSearchOptions Options;
    // Proximity window in verses on each side.
    int32_t VerseProximity = 0;
    TLXBibleSearchProximityType VerseProximityType = bsptNVersesInChapter;
    // Output of a proximity search: one range per verse of Text that found a partner.
    TVerseRangeList ProximityMatchList;
    // Text is a boolean expression; otherwise the whole text is one phrase.
    bool Evaluate = false;
    // Where to search; empty means the whole Bible.
    TVerseRangeList Ranges;
    // The module searched; not owned.
    const TLXBibleModule *Bible = nullptr;
    QString Text;
    // The second expression of a proximity search.
    QString TextSecondary;
    TLXSearchKeysData SearchResultKeysData;
    // Output: the stop callback ended the search early; the result holds only the verses confirmed until then.
    // Verses whose text could not be read stay in the result and are listed in SearchResultKeysData.SearchProperties
    // (UnreadVerses).
    bool Stopped = false;
    // The search hands the verses it could not read to the program's error reporter. Off for searches the program
    // runs for itself while the user types: their unread verses are only listed, and reported when the user asks for
    // the result (ReportUnreadVerses).
    bool ReportReadFailures = true;
};

// Asked during long searches; the handler clears continueSearch (true on entry) to stop. An empty function never
// stops a search.
using TShouldContinueSearch = std::function<void(const TLXBibleModule *sender, bool &continueSearch)>;
