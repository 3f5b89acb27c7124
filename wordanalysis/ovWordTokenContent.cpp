// Word-token content: ordered sections of word tokens that the word trees and previews read, and its phrase search.
#include "wordanalysis/ovWordTokenContent.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const QString NotFinalizedMessage = QStringLiteral("Content has not been finalized.");

// One section: a list shared with its owner, where it came from, and whether text may run on into the next one.
struct TovWordTokenContentItem
{
    // AddContent rejects null and empty lists, so a section in the content has at least token 0.
    std::shared_ptr<const TWordTokenList> WordTokenList;
    const void *Source = nullptr;
    int32_t SourceIndex = 0;
    // Belongs to the boundary after this section. A backward walk therefore tests the flag of the
    // section it enters, not of the one it leaves.
    bool HardStop = false;
};

// Sections go in through AddContent, Finalize closes the content, and the entry points for reading
// and searching throw until then. Nothing changes the sections or counts after that, so readers
// need no lock. Positions are a section index plus a token index within that section.
class TovWordTokenContent final : public IovImmutableWordTokenContent,
                                  public std::enable_shared_from_this<TovWordTokenContent>
{
public:
    TovWordTokenContent(std::shared_ptr<const TWordTokenDictionary> dictionary, bool caseSensitive)
        : FWordTokenDictionary(std::move(dictionary)), FCaseSensitive(caseSensitive)
    {
        if (FWordTokenDictionary)
            FWordTokenCounts.reserve(FWordTokenDictionary->size());
    }

    std::shared_ptr<const TWordTokenDictionary> GetWordTokenDictionary() const override { return FWordTokenDictionary; }
    bool GetCaseSensitive() const override { return FCaseSensitive; }

    bool GetIsEmpty() const override
    {
        CheckFinalized();
        return FWordTokenContentList.empty();
    }

    // The starting point of a scan: {0, 0} forward, the last token of the last section backward.
    // With sections of 3 and 5 tokens the backward start is {1, 4}.
    TovWordTokenContentTokenPtr GetTokenPtr(bool reverse) const override
    {
        CheckFinalized();
        if (FWordTokenContentList.empty())
            throw Exception(QStringLiteral("Invalid content for token pointer."));
        if (!reverse)
            return {0, 0};
        const int32_t last = SectionCount() - 1;
        return {last, TokenCount(last) - 1};
    }

    // The section index is tested before TokenCount is called, which would throw for a bad one.
    bool IsTokenPtrValid(const TovWordTokenContentTokenPtr &tokenPtr) const override
    {
        CheckFinalized();
        return tokenPtr._ListIndex >= 0 && tokenPtr._TokenIndex >= 0 && tokenPtr._ListIndex < SectionCount() &&
               tokenPtr._TokenIndex < TokenCount(tokenPtr._ListIndex);
    }

    // Moves one token. False means one of two things: the content ended, which leaves tokenPtr
    // outside it, or a hard stop was crossed, which leaves tokenPtr on the valid token beyond the
    // stop. With ignoreHardStop, false can mean just the end of the content.
    bool AdvanceTokenPtr(TovWordTokenContentTokenPtr &tokenPtr, bool reverse, bool ignoreHardStop) const override
    {
        const TovWordTokenContentItem &current = Section(tokenPtr._ListIndex);
        if (!reverse) {
            ++tokenPtr._TokenIndex;
            if (tokenPtr._TokenIndex < int32_t(current.WordTokenList->size()))
                return true;
            const bool allowed = ignoreHardStop || !current.HardStop;
            ++tokenPtr._ListIndex;
            if (tokenPtr._ListIndex >= SectionCount())
                return false;
            tokenPtr._TokenIndex = 0;
            return allowed;
        }
        --tokenPtr._TokenIndex;
        if (tokenPtr._TokenIndex >= 0)
            return true;
        --tokenPtr._ListIndex;
        if (tokenPtr._ListIndex < 0)
            return false;
        const TovWordTokenContentItem &previous = Section(tokenPtr._ListIndex);
        tokenPtr._TokenIndex = int32_t(previous.WordTokenList->size()) - 1;
        return ignoreHardStop || !previous.HardStop;
    }

    // Returns the number of steps moved, so a caller that wants the tokens covered, the start
    // included, adds 1. From index 4 of a 10-token section it returns 5 forward and 4 backward.
    int32_t AdvanceTokenPtrEndSection(TovWordTokenContentTokenPtr &tokenPtr, bool reverse) const override
    {
        const int32_t count = int32_t(Section(tokenPtr._ListIndex).WordTokenList->size());
        const int32_t start = tokenPtr._TokenIndex;
        if (!reverse) {
            tokenPtr._TokenIndex = count - 1;
            return count - 1 - start;
        }
        tokenPtr._TokenIndex = 0;
        return start;
    }

    // Runs on through whole sections until a hard stop or the end of the content, again returning
    // steps. With sections of 5, 7 and 3 tokens and a hard stop on the second, {0, 2} moves
    // forward to {1, 6} and returns 2 + 7 = 9.
    int32_t AdvanceTokenPtrHardStop(TovWordTokenContentTokenPtr &tokenPtr, bool reverse) const override
    {
        int32_t moved = AdvanceTokenPtrEndSection(tokenPtr, reverse);
        if (!reverse) {
            while (tokenPtr._ListIndex + 1 < SectionCount() && !Section(tokenPtr._ListIndex).HardStop) {
                ++tokenPtr._ListIndex;
                const int32_t count = TokenCount(tokenPtr._ListIndex);
                tokenPtr._TokenIndex = count - 1;
                moved += count;
            }
            return moved;
        }
        // The boundary in front of a section is described by the flag of the section before it.
        while (tokenPtr._ListIndex > 0 && !Section(tokenPtr._ListIndex - 1).HardStop) {
            --tokenPtr._ListIndex;
            tokenPtr._TokenIndex = 0;
            moved += TokenCount(tokenPtr._ListIndex);
        }
        return moved;
    }

    // Section throws for a bad section index and the test below for a bad token index, so a
    // pointer that ran off the content is reported instead of read.
    uint32_t WordTokenAtPtr(const TovWordTokenContentTokenPtr &tokenPtr) const override
    {
        const TWordTokenList &tokens = *Section(tokenPtr._ListIndex).WordTokenList;
        if (tokenPtr._TokenIndex < 0 || tokenPtr._TokenIndex >= int32_t(tokens.size()))
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        return tokens[size_t(tokenPtr._TokenIndex)];
    }

    void GetContentDetailsAtTokenPtr(const TovWordTokenContentTokenPtr &tokenPtr, const void *&source,
                                     int32_t &sourceIndex) const override
    {
        const TovWordTokenContentItem &item = Section(tokenPtr._ListIndex);
        if (tokenPtr._TokenIndex < 0 || tokenPtr._TokenIndex >= int32_t(item.WordTokenList->size()))
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        source = item.Source;
        sourceIndex = item.SourceIndex;
    }

    // Both checks come before the first change, so a rejected list leaves sections and counts as
    // they were. A list added twice is counted twice.
    void AddContent(std::shared_ptr<const TWordTokenList> aWordTokenList, const void *aSource, int32_t aSourceIndex,
                    bool aHardStop) override
    {
        if (FFinalized.load(std::memory_order_acquire))
            throw Exception(QStringLiteral("Content has been finalized."));
        if (!aWordTokenList || aWordTokenList->empty())
            throw Exception(QStringLiteral("An empty token list is not valid."));
        for (const uint32_t token : *aWordTokenList)
            ++FWordTokenCounts[token];
        FWordTokenContentList.push_back({std::move(aWordTokenList), aSource, aSourceIndex, aHardStop});
    }

    void Finalize() override
    {
        if (FFinalized.load(std::memory_order_acquire))
            return;
        // A copy of an implicitly shared hash costs nothing until the original is written again.
        FWordTokenDictionary = FWordTokenDictionary
                                   ? std::make_shared<const TWordTokenDictionary>(*FWordTokenDictionary)
                                   : std::make_shared<const TWordTokenDictionary>();
        // Stored last, with release order: a thread that reads true through the acquire load also
        // sees the finished sections, counts and dictionary copy.
        FFinalized.store(true, std::memory_order_release);
    }

    std::shared_ptr<IovWordTokenContentSearch> InitSearch(const TWordTokenList &tokens, bool reverse) override;

    // Occurrences over all sections, 0 for a token the content does not hold.
    int32_t WordTokenCount(uint32_t wordToken) const override { return FWordTokenCounts.value(wordToken, 0); }

    // Lists the distinct tokens, most frequent first when sorted and in hash order otherwise.
    // Counts of 2 for token 7, 2 for token 3 and 5 for token 9 give 9, 3, 7.
    void CopyWordTokensUsed(TWordTokenList &dest, bool sort) const override
    {
        dest.clear();
        dest.reserve(size_t(FWordTokenCounts.size()));
        for (auto it = FWordTokenCounts.cbegin(); it != FWordTokenCounts.cend(); ++it)
            dest.push_back(it.key());
        if (!sort)
            return;
        // Equal counts keep a fixed order (by token), so that the same content always lists alike.
        std::sort(dest.begin(), dest.end(), [this](uint32_t a, uint32_t b) {
            const int32_t countA = FWordTokenCounts.value(a);
            const int32_t countB = FWordTokenCounts.value(b);
            return countA != countB ? countA > countB : a < b;
        });
    }

private:
    void CheckFinalized() const
    {
        if (!FFinalized.load(std::memory_order_acquire))
            throw Exception(NotFinalizedMessage);
    }
    int32_t SectionCount() const { return int32_t(FWordTokenContentList.size()); }
    const TovWordTokenContentItem &Section(int32_t index) const
    {
        if (index < 0 || index >= SectionCount())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        return FWordTokenContentList[size_t(index)];
    }
    int32_t TokenCount(int32_t index) const { return int32_t(Section(index).WordTokenList->size()); }

    std::atomic<bool> FFinalized{false};
    std::shared_ptr<const TWordTokenDictionary> FWordTokenDictionary;
    bool FCaseSensitive;
    std::vector<TovWordTokenContentItem> FWordTokenContentList;
    QHash<uint32_t, int32_t> FWordTokenCounts;
};

// Scans a content for a token sequence, forward or (with the sequence given reversed) backward; one thread's.
class TovWTContentSearch final : public IovWordTokenContentSearch
{
public:
    // An empty content is complete from the start, because GetTokenPtr would throw on it.
    TovWTContentSearch(std::shared_ptr<IovImmutableWordTokenContent> content, const TWordTokenList &tokens,
                       bool reverse)
        : FSearchTokens(tokens), FSingleToken(tokens.size() == 1), FContent(std::move(content)), FReverse(reverse)
    {
        if (FSearchTokens.empty())
            throw Exception(QStringLiteral("Search token list cannot be empty"));
        FComplete = FContent->GetIsEmpty();
        if (!FComplete)
            FPtr = FContent->GetTokenPtr(FReverse);
    }

    std::shared_ptr<IovImmutableWordTokenContent> GetContent() const override { return FContent; }
    bool GetComplete() const override { return FComplete; }
    int32_t GetLastMatchSectionSpan() const override { return FLastMatchSectionSpan; }

    // Returns one occurrence per call and resumes one token after its start, so overlapping ones
    // are found too: "a a" in "a a a" matches at 0 and at 1. When nothing is left, tokenPtr
    // becomes invalid and the result is false.
    bool Match(TovWordTokenContentTokenPtr &tokenPtr) override
    {
        FLastMatchSectionSpan = 0;
        while (!FComplete) {
            const bool found =
                FContent->WordTokenAtPtr(FPtr) == FSearchTokens[0] && (FSingleToken || RestOfSequenceFollows());
            const TovWordTokenContentTokenPtr start = FPtr;
            // Hard stops are ignored here, since a new match may begin after one. At the end of
            // the content FPtr is no longer readable; FComplete keeps the next call from using it,
            // while a match just found is still returned.
            if (!FContent->AdvanceTokenPtr(FPtr, FReverse, true))
                FComplete = true;
            if (found) {
                // Turns the difference of section indexes into a signed count of sections touched:
                // 1 within one section, 2 across one boundary, and -1 or -2 backward.
                FLastMatchSectionSpan += FReverse ? -1 : 1;
                tokenPtr = start;
                return true;
            }
        }
        tokenPtr = TovWordTokenContentTokenPtr::InvalidPtr();
        return false;
    }

private:
    // Compares from the second token on with a copy of FPtr, so a failed attempt does not move the
    // scan. A phrase may cross a section end but not a hard stop.
    bool RestOfSequenceFollows()
    {
        TovWordTokenContentTokenPtr ptr = FPtr;
        for (size_t i = 1; i < FSearchTokens.size(); ++i) {
            if (!FContent->AdvanceTokenPtr(ptr, FReverse, false))
                return false;
            FLastMatchSectionSpan = ptr._ListIndex - FPtr._ListIndex;
            if (FContent->WordTokenAtPtr(ptr) != FSearchTokens[i])
                return false;
        }
        return true;
    }

    TWordTokenList FSearchTokens;
    bool FSingleToken;
    std::shared_ptr<IovImmutableWordTokenContent> FContent;
    bool FReverse;
    TovWordTokenContentTokenPtr FPtr;
    bool FComplete = false;
    int32_t FLastMatchSectionSpan = 0;
};

// The search shares ownership of the content, which stays alive as long as the search does.
// shared_from_this needs the content to be held by a shared_ptr, as NewWordTokenContent makes it.
std::shared_ptr<IovWordTokenContentSearch> TovWordTokenContent::InitSearch(const TWordTokenList &tokens, bool reverse)
{
    CheckFinalized();
    return std::make_shared<TovWTContentSearch>(shared_from_this(), tokens, reverse);
}

} // namespace

std::shared_ptr<IovImmutableWordTokenContent>
NewWordTokenContent(std::shared_ptr<const TWordTokenDictionary> dictionary, bool caseSensitive)
{
    return std::make_shared<TovWordTokenContent>(std::move(dictionary), caseSensitive);
}
