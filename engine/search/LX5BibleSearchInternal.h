// The searches' own building blocks, shared by their source files and their tests; callers use LX5BibleSearch.h.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// A verse set of a search; empty (no value) when nothing was searched, which callers treat as no verses.
using TVerseSet = std::optional<TBooleanArray>;

// The verses listed for an item of a word list.
using TIndexRecords = std::function<TVerseList(int32_t item)>;

// The lookup in one word list; item j of wordList has the verses indexRecords(j); empty items match nothing. A
// null wordList or an empty term gives an empty set.
TBooleanArray LookupTermInWordList(const TLXBibleModule &bible, const QString &term, const QStringList *wordList,
                                   const TIndexRecords &indexRecords, TLXBibleSearchOptions options, int32_t firstVerse,
                                   int32_t lastVerse, TLXSearchKeyMatchingWords &matchingWords);
// The number of verses holding word (ignoring case unless matchCase); a verse holding two case forms counts once.
// Raises EBibleSearchError "IndexList nil (%s, %s)" (title, word) for a null wordList.
int32_t CountWordVerses(const TLXBibleModule &bible, const QString &word, const QStringList *wordList,
                        const TIndexRecords &indexRecords, bool matchCase);

// Whether word is one of the stop words (StopWordList).
bool IsStopWord(QStringView word);
// s without its hyphens.
QString WithoutHyphens(const QString &s);

// The module's texts of every verse in the form verseText gives, read in parallel on SearchThreadPool; what
// verseText raises is kept as the verse's failure.
TLXBibleModule::TVerseTextCorpusPtr MakeVerseTextCorpus(const TLXBibleModule &bible, const QByteArray &key,
                                                        const std::function<QString(int32_t verse)> &verseText);

// --- phrases

// Calls shouldContinue (when set) with bible as sender; true when the search may go on.
bool SearchMayContinue(const TShouldContinueSearch &shouldContinue, const TLXBibleModule &bible);

// The verses of firstVerse..lastVerse holding the words of phrase in order; one entry per word is appended to
// node. Candidates come from the word index and are re-checked against the verse text in parallel on
// SearchThreadPool. strongsTerms (from an "@" operator) require the last word to carry those Strong's numbers.
// No value when the phrase has no words. A search stopped by shouldContinue holds only confirmed verses. Verses
// whose text cannot be read stay in and are noted in readFailures (UnreadVerses).
TVerseSet SearchPhrase(const TLXBibleModule &bible, const QString &phrase, TLXBibleSearchOptions options,
                       int32_t firstVerse, int32_t lastVerse, const QStringList &strongsTerms, TLXSearchKeyNode &node,
                       TSearchProperties &readFailures, const TShouldContinueSearch &shouldContinue);
// Clears the candidates whose text does not hold the phrase of node, a block of verses per pool task (a few verses
// are checked on the calling thread). A verse whose text
// cannot be read keeps its bit: it is noted in readFailures when given, and the verses are handed to the program's
// error reporter (ReportUnreadVerses; nothing while a TQuietUnreadParts lives on the calling thread). When
// shouldContinue stops the search, the verses not yet confirmed are cleared and the result is false.
bool ExcludeNonValidMatches(const TLXBibleModule &bible, const TLXSearchKeyNode &node, TLXBibleSearchOptions options,
                            TBooleanArray &candidates, const TShouldContinueSearch &shouldContinue,
                            TSearchProperties *readFailures = nullptr);
// Adds the unread verses to those of to, which stay ascending and each once.
void NoteVerseReadFailures(TSearchProperties &to, const TUnreadVerses &unread);
// Whether the phrase holds Strong's terms: an entry that stands for Strong's numbers, or "@" terms. Then the Strong's
// tokens of a text are words of their own that a match never passes over: an "@" word passing over the tag of the
// word before it would be found a second time, starting on that tag.
bool NodeHoldsStrongsTerms(const TLXSearchKeyNode &node);
// Whether the entries of node from termIndex on match words from at on. Stop words between two terms are passed
// over with skipStopWords; Strong's tokens with skipStrongsTokens unless the phrase holds Strong's terms
// (NodeHoldsStrongsTerms).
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
TVerseSet EvaluateExpression(const TLXBibleModule &bible, const QString &expression, TLXBibleSearchOptions options,
                             int32_t firstVerse, int32_t lastVerse, TLXSearchKeysData &keys,
                             const QStringList &strongsTerms, const TShouldContinueSearch &shouldContinue);
// "@" between a Strong's query (or "*") and an expression: every phrase of the expression must end on a word
// tagged as the query asks. No value when neither side is a Strong's query or "*", or both are.
TVerseSet EvaluateStrongsOperator(const TLXBibleModule &bible, const QString &left, const QString &right,
                                  TLXBibleSearchOptions options, int32_t firstVerse, int32_t lastVerse,
                                  TLXSearchKeysData &keys, const TShouldContinueSearch &shouldContinue);

// The global verse numbers of the set items (item + 1), ascending; none for no value.
TVerseList BooleanArrayToVerseList(const TVerseSet &set);
