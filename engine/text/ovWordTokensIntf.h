// Word tokens: 32-bit numbers standing for words within one dictionary, and the interfaces of token content.
#pragma once

#include "platform/StringLists.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Token to word. A token is never 0 and is valid only with the dictionary it was made for.
using TWordTokenDictionary = QHash<uint32_t, QString>;
using TWordTokenList = std::vector<uint32_t>;

// The token that stands, or would stand, for word in dictionary; the dictionary is not changed.
uint32_t WordToToken(const QString &word, const TWordTokenDictionary &dictionary);
// The same, adding the pair to dictionary when it is not there.
uint32_t WordToTokenAdd(const QString &word, TWordTokenDictionary &dictionary);
// Appends the tokens of the words of text to list. Without caseSensitive the text is upper-cased first.
// Words absent from dictionary are added with addNewWords, otherwise given the token they would get.
// dictionary is only read when addNewWords is false.
void TextToWordTokens(const QString &text, bool caseSensitive, TWordTokenList &list, TWordTokenDictionary &dictionary,
                      bool addNewWords);
// The words of the tokens joined by single blanks. A token missing from dictionary raises EListError
// "Item not found".
QString WordTokenListToText(const TWordTokenList &list, const TWordTokenDictionary &dictionary);
QString WordTokenArrayToText(const std::vector<uint32_t> &tokens, const TWordTokenDictionary &dictionary);

// A token's position in word-token content: section number and token number within the section.
struct TovWordTokenContentTokenPtr
{
    int32_t _ListIndex = -1;
    int32_t _TokenIndex = -1;

    static TovWordTokenContentTokenPtr InvalidPtr() { return {-1, -1}; }
    friend bool operator==(const TovWordTokenContentTokenPtr &, const TovWordTokenContentTokenPtr &) = default;
};

class IovWordTokenContentSearch;

// Ordered sections of word tokens, each with a source object, a source index and a hard-stop flag. Filled with
// AddContent and closed with Finalize; the reading methods raise "Content has not been finalized." before that.
// Sections share the token lists they are given, so a list outlives its owner's cache while the content lives.
// Implemented by the word analysis.
class IovImmutableWordTokenContent
{
public:
    virtual ~IovImmutableWordTokenContent() = default;

    // The dictionary given at creation; once finalized, the content's own copy of it as it was then, so that a
    // writer adding words to the original never races the readers of the content.
    virtual std::shared_ptr<const TWordTokenDictionary> GetWordTokenDictionary() const = 0;
    virtual bool GetCaseSensitive() const = 0;
    // No sections.
    virtual bool GetIsEmpty() const = 0;
    // Position of the first token, or with reverse of the last.
    virtual TovWordTokenContentTokenPtr GetTokenPtr(bool reverse) const = 0;
    virtual bool IsTokenPtrValid(const TovWordTokenContentTokenPtr &tokenPtr) const = 0;
    // Moves one token on, into the next section when needed.
    virtual bool AdvanceTokenPtr(TovWordTokenContentTokenPtr &tokenPtr, bool reverse, bool ignoreHardStop) const = 0;
    // Moves to the end (or start) of the current section; returns the tokens passed.
    virtual int32_t AdvanceTokenPtrEndSection(TovWordTokenContentTokenPtr &tokenPtr, bool reverse) const = 0;
    // Moves to the next hard stop; returns the tokens passed.
    virtual int32_t AdvanceTokenPtrHardStop(TovWordTokenContentTokenPtr &tokenPtr, bool reverse) const = 0;
    virtual uint32_t WordTokenAtPtr(const TovWordTokenContentTokenPtr &tokenPtr) const = 0;
    virtual void GetContentDetailsAtTokenPtr(const TovWordTokenContentTokenPtr &tokenPtr, const void *&source,
                                             int32_t &sourceIndex) const = 0;
    virtual void AddContent(std::shared_ptr<const TWordTokenList> aWordTokenList, const void *aSource,
                            int32_t aSourceIndex, bool aHardStop) = 0;
    virtual void Finalize() = 0;
    // Starts a phrase search for tokens.
    virtual std::shared_ptr<IovWordTokenContentSearch> InitSearch(const TWordTokenList &tokens, bool reverse) = 0;
    // Occurrences of a token; 0 when absent.
    virtual int32_t WordTokenCount(uint32_t wordToken) const = 0;
    // The distinct tokens of the content.
    virtual void CopyWordTokensUsed(TWordTokenList &dest, bool sort) const = 0;
};

// A phrase search over word-token content.
class IovWordTokenContentSearch
{
public:
    virtual ~IovWordTokenContentSearch() = default;

    virtual std::shared_ptr<IovImmutableWordTokenContent> GetContent() const = 0;
    virtual bool GetComplete() const = 0;
    virtual int32_t GetLastMatchSectionSpan() const = 0;
    // The next occurrence of the searched tokens.
    virtual bool Match(TovWordTokenContentTokenPtr &tokenPtr) = 0;
};
