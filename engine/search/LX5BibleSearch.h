// Bible searches: term lookup in the word index, phrases with a parallel re-check, boolean expressions, character
// strings and regular expressions over verse text, and the one entry point that runs a search request.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "engine/text/LXParseWords.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class TLXBibleModule;

// A search that cannot run as asked (a word list missing, a pattern that needs too much work).
LX_DECLARE_EXCEPTION(EBibleSearchError, Exception);

// A verse set of a search; empty (no value) when nothing was searched, which callers treat as no verses.
using TVerseSet = std::optional<TBooleanArray>;

// The verses listed for item item of a word list.
using TIndexRecords = std::function<TVerseList(int32_t item)>;

// --- term lookup (never reads verse text)

// The verses of one query term with its modifiers ("~" similar spelling, "=" same stem, "_" case, "*"/"?"
// patterns), limited to firstVerse..lastVerse. A Strong's token in a module with Strong's numbers is looked up
// exactly in the Strong's list; other terms in the word list, and in the footnote words with bsoIncludeFootnotes.
// The index words that matched are added to matchingWords.
TBooleanArray LookupSearchTerm(TLXBibleModule &bible, const QString &term, TLXBibleSearchOptions options,
                               int32_t firstVerse, int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords);
// The lookup in one word list; item j of wordList has the verses indexRecords(j); empty items match nothing. A
// null wordList or an empty term gives an empty set.
TBooleanArray LookupTermInWordList(TLXBibleModule &bible, const QString &term, const QStringList *wordList,
                                   const TIndexRecords &indexRecords, TLXBibleSearchOptions options, int32_t firstVerse,
                                   int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords);
// The number of verses holding word (ignoring case unless matchCase); a verse holding two case forms counts once.
// Raises EBibleSearchError "IndexList nil (%s, %s)" (title, word) for a null wordList.
int32_t CountWordVerses(TLXBibleModule &bible, const QString &word, const QStringList *wordList,
                        const TIndexRecords &indexRecords, bool matchCase);
// CountWordVerses over the module's word list.
int32_t GetVerseCountForWord(TLXBibleModule &bible, const QString &text, bool matchCase);

// --- phrases

// Calls shouldContinue (when set) with bible as sender; true when the search may go on.
bool SearchMayContinue(const TShouldContinueSearch &shouldContinue, TLXBibleModule &bible);

// The verses of firstVerse..lastVerse holding the words of phrase in order; one entry per word is appended to
// node. Candidates come from the word index and are re-checked against the verse text in parallel on
// SearchThreadPool. strongsTerms (from an "@" operator) require the last word to carry those Strong's numbers.
// No value when the phrase has no words. A search stopped by shouldContinue holds only confirmed verses.
TVerseSet SearchPhrase(TLXBibleModule &bible, const QString &phrase, TLXBibleSearchOptions options, int32_t firstVerse,
                       int32_t lastVerse, const QStringList &strongsTerms, TLXSearchKeyNode &node,
                       const TShouldContinueSearch &shouldContinue);
// Clears the candidates whose text does not hold the phrase of node, one verse per pool task. A verse whose text
// cannot be read is cleared too. When shouldContinue stops the search, the verses not yet confirmed are cleared
// and the result is false.
bool ExcludeNonValidMatches(TLXBibleModule &bible, const TLXSearchKeyNode &node, TLXBibleSearchOptions options,
                            TBooleanArray &candidates, const TShouldContinueSearch &shouldContinue);
// Whether the words of text (split with separators) hold the phrase of node somewhere.
bool TextMatchesPhraseNode(const QString &text, const TCharSet &separators, const TLXSearchKeyNode &node,
                           bool skipStrongs, bool htmlMode, bool skipStopWords);
// Whether the entries of node from termIndex on match words from at on. Stop words between two terms are passed
// over with skipStopWords; Strong's tokens with skipStrongsTokens unless the phrase itself holds Strong's numbers.
// lastWord is the position of the word matched by the last entry; firstStrongs/lastStrongs the run of Strong's
// numbers that satisfied the node's TranslatedFrom (-1 otherwise).
bool MatchPhraseNodeAt(const QStringList &words, int at, bool skipStrongsTokens, const TLXSearchKeyNode &node,
                       bool skipStopWords, int termIndex, int &firstStrongs, int &lastStrongs, int &lastWord);
// Whether the Strong's numbers following the word at at satisfy terms: any of the numbers, "!" for none of them,
// a quoted sequence for exactly that run, "*" for any number.
bool StrongsAttachmentMatches(const QStringList &words, int at, const QStringList &terms, int &firstStrongs,
                              int &lastStrongs);

// --- boolean expressions

// The verses of firstVerse..lastVerse matching a boolean expression: blank-separated terms (AND, or OR with
// bsoDefaultOR), quoted phrases, parentheses, and the operators, loosest first, "@" (Strong's numbers, only in
// modules that have them), "^" (either but not both), "|", "&" and "!" (and not; leading: every verse except).
// One key node is appended per phrase or word searched, except for the excluded side of "!". strongsTerms are
// the terms of an enclosing "@". No value for an empty expression.
TVerseSet EvaluateExpression(TLXBibleModule &bible, const QString &expression, TLXBibleSearchOptions options,
                             int32_t firstVerse, int32_t lastVerse, TLXSearchKeysData &keys,
                             const QStringList &strongsTerms, const TShouldContinueSearch &shouldContinue);
// "@" between a Strong's query (or "*") and an expression: every phrase of the expression must end on a word
// tagged as the query asks. No value when neither side is a Strong's query or "*", or both are.
TVerseSet EvaluateStrongsOperator(TLXBibleModule &bible, const QString &left, const QString &right,
                                  TLXBibleSearchOptions options, int32_t firstVerse, int32_t lastVerse,
                                  TLXSearchKeysData &keys, const TShouldContinueSearch &shouldContinue);

// --- character strings and regular expressions (these read every verse of the searched ranges)

// Distinct matched texts of a regular-expression search with the number of their matches, sorted by code unit.
using TMatchStringCounts = std::map<QString, int32_t>;

// The global verse numbers of the set items (item + 1), ascending; none for no value.
TVerseList BooleanArrayToVerseList(const TVerseSet &set);

// Verses whose text holds characterString (ignoring case unless bsoCaseSensitive), every range searched in turn.
// Sets the string-search keys, MatchCount (occurrences without overlap) and VerseMatchCounts. shouldContinue is
// asked once per verse; a stopped search returns the verses found so far. An empty string finds nothing.
TVerseList GetVersesContainingCharacterString(TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              const TVerseRangeList &verseRangeList,
                                              const TShouldContinueSearch &shouldContinue = {});
// One range; firstVerse <= 0 means 1, lastVerse <= 0 or past the module means its last verse.
TVerseList GetVersesContainingCharacterString(TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              int32_t firstVerse, int32_t lastVerse,
                                              const TShouldContinueSearch &shouldContinue = {});
// Verses whose text matches the regular expression (PCRE2, UTF-8, caseless unless bsoCaseSensitive), as above;
// matchStringList (optional) counts each distinct matched text. Raises ERegExCompileError with the compiler's
// message for a pattern that does not compile, and EBibleSearchError when a verse needs more matching work than
// the limits allow.
TVerseList GetVersesMatchingRegEx(TLXBibleModule &bible, const QString &regEx, TLXBibleSearchOptions searchOptions,
                                  TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList,
                                  TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue = {});
TVerseList GetVersesMatchingRegEx(TLXBibleModule &bible, const QString &regEx, TLXBibleSearchOptions searchOptions,
                                  TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse,
                                  TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue = {});

// --- the public searches over verse ranges, and the dispatcher
// Range rules of the phrase, word and expression searches: a list of one range bounds the search; any other list
// searches the whole module, and a list of two or more ranges then keeps only the hits inside them. In the
// first/last forms -1 means the first or last verse of the module.

// text as one phrase; sets IncludeFootnotes and PhraseSkipStopWords of the keys and appends one node.
TVerseList GetVersesWithPhrase(TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList,
                               const TShouldContinueSearch &shouldContinue);
TVerseList GetVersesWithPhrase(TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse,
                               const TShouldContinueSearch &shouldContinue);
// The list form searches text as a phrase without a stop callback; the first/last form looks text up as one
// term with its modifiers, without splitting it into words.
TVerseList GetVersesWithWord(TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList);
TVerseList GetVersesWithWord(TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse);
// expression as a boolean expression (EvaluateExpression).
TVerseList GetVersesMatchingExpression(TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       const TVerseRangeList &verseRangeList,
                                       const TShouldContinueSearch &shouldContinue);
TVerseList GetVersesMatchingExpression(TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       int32_t firstVerse, int32_t lastVerse,
                                       const TShouldContinueSearch &shouldContinue);

// Runs the request on searchData.Bible and returns the matching verses, ascending. An empty Ranges becomes the
// whole module; the result keys are reset first. Chooses, first match wins: proximity, character string, regular
// expression, boolean expression (Evaluate), phrase. shouldContinue may stop any of them; searchData.Stopped then
// tells that the result is incomplete. Raises ERegExCompileError and EBibleSearchError for unusable patterns, and
// the module's errors for damaged text outside the phrase re-check.
TVerseList RunBibleSearch(TLXBibleSearchDataStruct &searchData, const TShouldContinueSearch &shouldContinue = {});
