// Bible searches: term lookup in the word index, phrases with a parallel re-check, boolean expressions, character
// strings and regular expressions over verse text, and the one entry point that runs a search request.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>

class TCharSet;
class TLXBibleModule;

// A search that cannot run as asked (a word list missing, a pattern that needs too much work).
LX_DECLARE_EXCEPTION(EBibleSearchError, Exception);

// --- term lookup (never reads verse text)

// The verses of one query term with its modifiers ("~" similar spelling, "=" same stem, "_" case, "*"/"?"
// patterns), limited to firstVerse..lastVerse. A Strong's token in a module with Strong's numbers is looked up
// exactly in the Strong's list; other terms in the word list, and in the footnote words with bsoIncludeFootnotes.
// The index words that matched are added to matchingWords.
TBooleanArray LookupSearchTerm(const TLXBibleModule &bible, const QString &term, TLXBibleSearchOptions options,
                               int32_t firstVerse, int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords);
// The number of verses holding text in the word list (ignoring case unless matchCase); a verse holding two case
// forms counts once.
int32_t GetVerseCountForWord(const TLXBibleModule &bible, const QString &text, bool matchCase);

// --- character strings and regular expressions (these read every verse of the searched ranges)

// Distinct matched texts of a regular-expression search with the number of their matches, sorted by code unit.
using TMatchStringCounts = std::map<QString, int32_t>;

// Verses whose text holds characterString (ignoring case unless bsoCaseSensitive), every range searched in turn.
// Sets the string-search keys, MatchCount (occurrences without overlap) and VerseMatchCounts. The verses are read
// in blocks on SearchThreadPool, with the results of one scan in range order. shouldContinue is asked once per verse,
// from those threads but one call at a time, and never again once it said stop; a stopped search returns the
// verses found so far. An empty string finds nothing.
TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              const TVerseRangeList &verseRangeList,
                                              const TShouldContinueSearch &shouldContinue = {});
// One range; firstVerse <= 0 means 1, lastVerse <= 0 or past the module means its last verse.
TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              int32_t firstVerse, int32_t lastVerse,
                                              const TShouldContinueSearch &shouldContinue = {});
// Verses whose text matches the regular expression (PCRE2, UTF-8, caseless unless bsoCaseSensitive), as above;
// matchStringList (optional) counts each distinct matched text. Raises ERegExCompileError with the compiler's
// message for a pattern that does not compile, and EBibleSearchError when a verse needs more matching work than
// the limits allow.
TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  const TVerseRangeList &verseRangeList, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue = {});
TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  int32_t firstVerse, int32_t lastVerse, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue = {});

// Whether the words of text (split with separators) hold the phrase of node somewhere; the library modules' phrase
// search re-checks its entries with it.
bool TextMatchesPhraseNode(const QString &text, const TCharSet &separators, const TLXSearchKeyNode &node,
                           bool skipStrongs, bool htmlMode, bool skipStopWords);

// --- the public searches over verse ranges, and the dispatcher
// Range rules of the phrase, word and expression searches: a list of one range bounds the search; any other list
// searches the whole module, and a list of two or more ranges then keeps only the hits inside them. In the
// first/last forms -1 means the first or last verse of the module.

// text as one phrase; sets IncludeFootnotes and PhraseSkipStopWords of the keys and appends one node.
TVerseList GetVersesWithPhrase(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList,
                               const TShouldContinueSearch &shouldContinue);
TVerseList GetVersesWithPhrase(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                               TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse,
                               const TShouldContinueSearch &shouldContinue);
// The list form searches text as a phrase without a stop callback; the first/last form looks text up as one
// term with its modifiers, without splitting it into words.
TVerseList GetVersesWithWord(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, const TVerseRangeList &verseRangeList);
TVerseList GetVersesWithWord(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions searchOptions,
                             TLXSearchKeysData &searchKeysData, int32_t firstVerse, int32_t lastVerse);
// expression as a boolean expression (see LX5BibleSearchInternal.h, EvaluateExpression).
TVerseList GetVersesMatchingExpression(const TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       const TVerseRangeList &verseRangeList,
                                       const TShouldContinueSearch &shouldContinue);
TVerseList GetVersesMatchingExpression(const TLXBibleModule &bible, const QString &expression,
                                       TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                       int32_t firstVerse, int32_t lastVerse,
                                       const TShouldContinueSearch &shouldContinue);

// Runs the request on searchData.Bible and returns the matching verses, ascending. An empty Ranges becomes the
// whole module; the result keys are reset first. Chooses, first match wins: proximity, character string, regular
// expression, boolean expression (Evaluate), phrase. shouldContinue may stop any of them; searchData.Stopped then
// tells that the result is incomplete. Raises ERegExCompileError and EBibleSearchError for unusable patterns, and
// the module's errors for damaged text outside the phrase re-check; verses the phrase re-check cannot read stay in
// the result, are listed in SearchResultKeysData.SearchProperties (UnreadVerses) and, unless ReportReadFailures is
// off, handed to the program's error reporter.
TVerseList RunBibleSearch(TLXBibleSearchDataStruct &searchData, const TShouldContinueSearch &shouldContinue = {});

// The consequence a report of damaged data says for the loss of count parts, after a comma ("so a search could not look
// for the words there").
QString UnreadPartsLoss(TUnreadVersesLoss loss, qsizetype count);

// Hands the unread verses to the program's error reporter as one report of the module's damage (ReportUnreadParts,
// UnreadPartsMessage): it lists at most twenty of the verses not reported before, says how many more there are, what
// the user lost, and quotes the error of the first it lists. Nothing when none is left. Any thread.
void ReportUnreadVerses(const TLXBibleModule &bible, const TUnreadVerses &unread,
                        TUnreadVersesLoss loss = TUnreadVersesLoss::SearchUnchecked);

// Reports the unread verses of a search's result: those it could not check (TUnreadVersesLoss::SearchUnchecked) and
// those it found but whose text cannot be shown (MatchTextNotShown), each kind as ReportUnreadVerses does. Any thread.
void ReportUnreadHits(const TLXBibleModule &bible, const TUnreadVerses &unread);
// How many of the unread verses the search found (found) or could not check (not found).
int CountUnreadHits(const TUnreadVerses &unread, bool found);

// The result of a search run for the program's own use while the user typed (ReportReadFailures off) is the user's
// now: its unread verses are reported (ReportUnreadVerses) and a search run again from searchData reports. Any
// thread.
void ReportSearchTakenOver(TLXBibleSearchDataStruct &searchData);
