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

// The verses listed for item Item of a word list.
using TIndexRecords = std::function<TVerseList(int32_t Item)>;

// --- term lookup (never reads verse text)

// The verses of one query term with its modifiers ("~" similar spelling, "=" same stem, "_" case, "*"/"?"
// patterns), limited to FirstVerse..LastVerse. A Strong's token in a module with Strong's numbers is looked up
// exactly in the Strong's list; other terms in the word list, and in the footnote words with bsoIncludeFootnotes.
// The index words that matched are added to MatchingWords.
TBooleanArray LookupSearchTerm(TLXBibleModule &Bible, const QString &Term, TLXBibleSearchOptions Options,
                               int32_t FirstVerse, int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords);
// The lookup in one word list; item j of WordList has the verses IndexRecords(j); empty items match nothing. A
// null WordList or an empty term gives an empty set.
TBooleanArray LookupTermInWordList(TLXBibleModule &Bible, const QString &Term, const QStringList *WordList,
                                   const TIndexRecords &IndexRecords, TLXBibleSearchOptions Options, int32_t FirstVerse,
                                   int32_t LastVerse, TLXSearchKeyMatchingWords &MatchingWords);
// The number of verses holding Word (ignoring case unless MatchCase); a verse holding two case forms counts once.
// Raises EBibleSearchError "IndexList nil (%s, %s)" (title, word) for a null WordList.
int32_t CountWordVerses(TLXBibleModule &Bible, const QString &Word, const QStringList *WordList,
                        const TIndexRecords &IndexRecords, bool MatchCase);
// CountWordVerses over the module's word list.
int32_t GetVerseCountForWord(TLXBibleModule &Bible, const QString &Text, bool MatchCase);

// --- phrases

// Calls ShouldContinue (when set) with Bible as sender; true when the search may go on.
bool SearchMayContinue(const TShouldContinueSearch &ShouldContinue, TLXBibleModule &Bible);

// The verses of FirstVerse..LastVerse holding the words of Phrase in order; one entry per word is appended to
// Node. Candidates come from the word index and are re-checked against the verse text in parallel on
// SearchThreadPool. StrongsTerms (from an "@" operator) require the last word to carry those Strong's numbers.
// No value when the phrase has no words. A search stopped by ShouldContinue holds only confirmed verses.
TVerseSet SearchPhrase(TLXBibleModule &Bible, const QString &Phrase, TLXBibleSearchOptions Options, int32_t FirstVerse,
                       int32_t LastVerse, const QStringList &StrongsTerms, TLXSearchKeyNode &Node,
                       const TShouldContinueSearch &ShouldContinue);
// Clears the candidates whose text does not hold the phrase of Node, one verse per pool task. A verse whose text
// cannot be read is cleared too. When ShouldContinue stops the search, the verses not yet confirmed are cleared
// and the result is false.
bool ExcludeNonValidMatches(TLXBibleModule &Bible, const TLXSearchKeyNode &Node, TLXBibleSearchOptions Options,
                            TBooleanArray &Candidates, const TShouldContinueSearch &ShouldContinue);
// Whether the words of Text (split with Separators) hold the phrase of Node somewhere.
bool TextMatchesPhraseNode(const QString &Text, const TCharSet &Separators, const TLXSearchKeyNode &Node,
                           bool SkipStrongs, bool HTMLMode, bool SkipStopWords);
// Whether the entries of Node from TermIndex on match Words from At on. Stop words between two terms are passed
// over with SkipStopWords; Strong's tokens with SkipStrongsTokens unless the phrase itself holds Strong's numbers.
// LastWord is the position of the word matched by the last entry; FirstStrongs/LastStrongs the run of Strong's
// numbers that satisfied the node's TranslatedFrom (-1 otherwise).
bool MatchPhraseNodeAt(const QStringList &Words, int At, bool SkipStrongsTokens, const TLXSearchKeyNode &Node,
                       bool SkipStopWords, int TermIndex, int &FirstStrongs, int &LastStrongs, int &LastWord);
// Whether the Strong's numbers following the word at At satisfy Terms: any of the numbers, "!" for none of them,
// a quoted sequence for exactly that run, "*" for any number.
bool StrongsAttachmentMatches(const QStringList &Words, int At, const QStringList &Terms, int &FirstStrongs,
                              int &LastStrongs);

// --- boolean expressions

// The verses of FirstVerse..LastVerse matching a boolean expression: blank-separated terms (AND, or OR with
// bsoDefaultOR), quoted phrases, parentheses, and the operators, loosest first, "@" (Strong's numbers, only in
// modules that have them), "^" (either but not both), "|", "&" and "!" (and not; leading: every verse except).
// One key node is appended per phrase or word searched, except for the excluded side of "!". StrongsTerms are
// the terms of an enclosing "@". No value for an empty expression.
TVerseSet EvaluateExpression(TLXBibleModule &Bible, const QString &Expression, TLXBibleSearchOptions Options,
                             int32_t FirstVerse, int32_t LastVerse, TLXSearchKeysData &Keys,
                             const QStringList &StrongsTerms, const TShouldContinueSearch &ShouldContinue);
// "@" between a Strong's query (or "*") and an expression: every phrase of the expression must end on a word
// tagged as the query asks. No value when neither side is a Strong's query or "*", or both are.
TVerseSet EvaluateStrongsOperator(TLXBibleModule &Bible, const QString &Left, const QString &Right,
                                  TLXBibleSearchOptions Options, int32_t FirstVerse, int32_t LastVerse,
                                  TLXSearchKeysData &Keys, const TShouldContinueSearch &ShouldContinue);

// --- character strings and regular expressions (these read every verse of the searched ranges)

// Distinct matched texts of a regular-expression search with the number of their matches, sorted by code unit.
using TMatchStringCounts = std::map<QString, int32_t>;

// The global verse numbers of the set items (item + 1), ascending; none for no value.
TVerseList BooleanArrayToVerseList(const TVerseSet &Set);

// Verses whose text holds CharacterString (ignoring case unless bsoCaseSensitive), every range searched in turn.
// Sets the string-search keys, MatchCount (occurrences without overlap) and VerseMatchCounts. ShouldContinue is
// asked once per verse; a stopped search returns the verses found so far. An empty string finds nothing.
TVerseList GetVersesContainingCharacterString(TLXBibleModule &Bible, const QString &CharacterString,
                                              TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                              const TVerseRangeList &VerseRangeList,
                                              const TShouldContinueSearch &ShouldContinue = {});
// One range; FirstVerse <= 0 means 1, LastVerse <= 0 or past the module means its last verse.
TVerseList GetVersesContainingCharacterString(TLXBibleModule &Bible, const QString &CharacterString,
                                              TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                              int32_t FirstVerse, int32_t LastVerse,
                                              const TShouldContinueSearch &ShouldContinue = {});
// Verses whose text matches the regular expression (PCRE2, UTF-8, caseless unless bsoCaseSensitive), as above;
// MatchStringList (optional) counts each distinct matched text. Raises ERegExCompileError with the compiler's
// message for a pattern that does not compile, and EBibleSearchError when a verse needs more matching work than
// the limits allow.
TVerseList GetVersesMatchingRegEx(TLXBibleModule &Bible, const QString &RegEx, TLXBibleSearchOptions SearchOptions,
                                  TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList,
                                  TMatchStringCounts *MatchStringList,
                                  const TShouldContinueSearch &ShouldContinue = {});
TVerseList GetVersesMatchingRegEx(TLXBibleModule &Bible, const QString &RegEx, TLXBibleSearchOptions SearchOptions,
                                  TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse,
                                  TMatchStringCounts *MatchStringList,
                                  const TShouldContinueSearch &ShouldContinue = {});

// --- the public searches over verse ranges, and the dispatcher
// Range rules of the phrase, word and expression searches: a list of one range bounds the search; any other list
// searches the whole module, and a list of two or more ranges then keeps only the hits inside them. In the
// first/last forms -1 means the first or last verse of the module.

// Text as one phrase; sets IncludeFootnotes and PhraseSkipStopWords of the keys and appends one node.
TVerseList GetVersesWithPhrase(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                               TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList,
                               const TShouldContinueSearch &ShouldContinue);
TVerseList GetVersesWithPhrase(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                               TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse,
                               const TShouldContinueSearch &ShouldContinue);
// The list form searches Text as a phrase without a stop callback; the first/last form looks Text up as one
// term with its modifiers, without splitting it into words.
TVerseList GetVersesWithWord(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                             TLXSearchKeysData &SearchKeysData, const TVerseRangeList &VerseRangeList);
TVerseList GetVersesWithWord(TLXBibleModule &Bible, const QString &Text, TLXBibleSearchOptions SearchOptions,
                             TLXSearchKeysData &SearchKeysData, int32_t FirstVerse, int32_t LastVerse);
// Expression as a boolean expression (EvaluateExpression).
TVerseList GetVersesMatchingExpression(TLXBibleModule &Bible, const QString &Expression,
                                       TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                       const TVerseRangeList &VerseRangeList,
                                       const TShouldContinueSearch &ShouldContinue);
TVerseList GetVersesMatchingExpression(TLXBibleModule &Bible, const QString &Expression,
                                       TLXBibleSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
                                       int32_t FirstVerse, int32_t LastVerse,
                                       const TShouldContinueSearch &ShouldContinue);

// Runs the request on SearchData.Bible and returns the matching verses, ascending. An empty Ranges becomes the
// whole module; the result keys are reset first. Chooses, first match wins: proximity, character string, regular
// expression, boolean expression (Evaluate), phrase. ShouldContinue may stop any of them; SearchData.Stopped then
// tells that the result is incomplete. Raises ERegExCompileError and EBibleSearchError for unusable patterns, and
// the module's errors for damaged text outside the phrase re-check.
TVerseList RunBibleSearch(TLXBibleSearchDataStruct &SearchData, const TShouldContinueSearch &ShouldContinue = {});
