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

// The token that stands, or would stand, for Word in Dictionary; the dictionary is not changed.
uint32_t WordToToken(const QString &Word, const TWordTokenDictionary &Dictionary);
// The same, adding the pair to Dictionary when it is not there.
uint32_t WordToTokenAdd(const QString &Word, TWordTokenDictionary &Dictionary);
// Appends the tokens of the words of Text to List. Without CaseSensitive the text is upper-cased first.
// Words absent from Dictionary are added with AddNewWords, otherwise given the token they would get.
// Dictionary is only read when AddNewWords is false.
void TextToWordTokens(const QString &Text, bool CaseSensitive, TWordTokenList &List, TWordTokenDictionary &Dictionary,
                      bool AddNewWords);
// The words of the tokens joined by single blanks. A token missing from Dictionary raises EListError
// "Item not found".
QString WordTokenListToText(const TWordTokenList &List, const TWordTokenDictionary &Dictionary);
QString WordTokenArrayToText(const std::vector<uint32_t> &Tokens, const TWordTokenDictionary &Dictionary);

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
// AddContent and closed with Finalize; every reading method raises "Content has not been finalized." before that.
// Implemented by the word analysis.
class IovImmutableWordTokenContent
{
public:
    virtual ~IovImmutableWordTokenContent() = default;

    virtual std::shared_ptr<TWordTokenDictionary> GetWordTokenDictionary() const = 0;
    virtual bool GetCaseSensitive() const = 0;
    // No sections.
    virtual bool GetIsEmpty() const = 0;
    // Position of the first token, or with Reverse of the last.
    virtual TovWordTokenContentTokenPtr GetTokenPtr(bool Reverse) const = 0;
    virtual bool IsTokenPtrValid(const TovWordTokenContentTokenPtr &TokenPtr) const = 0;
    // Moves one token on, into the next section when needed.
    virtual bool AdvanceTokenPtr(TovWordTokenContentTokenPtr &TokenPtr, bool Reverse, bool IgnoreHardStop) const = 0;
    // Moves to the end (or start) of the current section; returns the tokens passed.
    virtual int32_t AdvanceTokenPtrEndSection(TovWordTokenContentTokenPtr &TokenPtr, bool Reverse) const = 0;
    // Moves to the next hard stop; returns the tokens passed.
    virtual int32_t AdvanceTokenPtrHardStop(TovWordTokenContentTokenPtr &TokenPtr, bool Reverse) const = 0;
    virtual uint32_t WordTokenAtPtr(const TovWordTokenContentTokenPtr &TokenPtr) const = 0;
    virtual void GetContentDetailsAtTokenPtr(const TovWordTokenContentTokenPtr &TokenPtr, const void *&Source,
                                             int32_t &SourceIndex) const = 0;
    virtual void AddContent(const TWordTokenList &AWordTokenList, const void *ASource, int32_t ASourceIndex,
                            bool AHardStop) = 0;
    virtual void Finalize() = 0;
    // Starts a phrase search for Tokens.
    virtual std::shared_ptr<IovWordTokenContentSearch> InitSearch(const TWordTokenList &Tokens, bool Reverse) = 0;
    // Occurrences of a token; 0 when absent.
    virtual int32_t WordTokenCount(uint32_t WordToken) const = 0;
    // The distinct tokens of the content.
    virtual void CopyWordTokensUsed(TWordTokenList &Dest, bool Sort) const = 0;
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
    virtual bool Match(TovWordTokenContentTokenPtr &TokenPtr) = 0;
};
