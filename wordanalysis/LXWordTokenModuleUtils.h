// Word-token content of Bible passages, and the verses and search patterns of phrase occurrences in it.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/text/ovWordTokensIntf.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TLXBibleModule;

// One occurrence of a phrase in a Bible's content.
struct TModuleContentMatchInfo
{
    // The Bible of the section where the occurrence starts; content comes only from Bibles, so null means none.
    const TLXBibleModule *Module = nullptr;
    // The global verse where the occurrence starts, and the one holding its last word.
    int32_t FirstIndex = 0;
    int32_t LastIndex = 0;
    std::shared_ptr<IovImmutableWordTokenContent> Content;
    // The occurrence's first token in Content.
    TovWordTokenContentTokenPtr MatchTokenPtr;
};
using TModuleContentMatches = std::vector<TModuleContentMatchInfo>;

// The sealed content of a passage, one section per verse that has words, under the module's token lock. A verse
// ends its section hard at the end of its book and of its range; a verse that an earlier range already added is
// left out, and the verse before it then ends hard too, so that no phrase joins verses that do not follow each
// other. Reversed ranges are skipped. cancelFlag is read before every verse; once it is non-zero the build stops and
// the content holds what was read so far. A verse outside the Bible raises the module's exception.
std::shared_ptr<IovImmutableWordTokenContent> BuildModuleWordTokenContent(const TLXBibleModule &module,
                                                                          bool caseSensitive,
                                                                          const TVerseRangeList &ranges,
                                                                          const std::atomic<int64_t> &cancelFlag);

// The occurrences of tokens in reading order, at most maxCount of them (all when maxCount <= 0).
TModuleContentMatches FindModuleContentMatches(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                               const TWordTokenList &tokens, int32_t maxCount);

// One range per occurrence in a Bible, consolidated when there is more than one.
TVerseRangeList MatchesToVerseRanges(const TModuleContentMatches &matches);
// Every verse that an occurrence touches, ascending, each once; empty unless the first occurrence is in a Bible.
TVerseList MatchesToVerseList(const TModuleContentMatches &matches);
// Regular expressions that mark the phrase in verse text searched verse by verse: the whole phrase, and for each
// occurrence that crosses a verse end its pieces, anchored at the verse ends they touch. Sorted, without duplicates
// (compared as the content compares words). A token missing from the dictionary raises EListError "Item not found".
QStringList MatchesToSearchTerms(const TWordTokenList &tokens, const TModuleContentMatches &matches);

// The pattern of the words of tokens: "\s*" between words, look-arounds so that a word never matches inside a
// longer one, "\A" before the first with anchorStart and "\z" after the last with anchorEnd.
QString PhrasePattern(const TWordTokenList &tokens, const TWordTokenDictionary &dictionary, bool anchorStart,
                      bool anchorEnd);
