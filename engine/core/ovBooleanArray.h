// A fixed-size bit set combined word by word; it carries verse and entry sets of searches.
#pragma once

#include "platform/Exception.h"

#include <bit>
#include <cstdint>
#include <vector>

// A bit set was created with a negative size or combined with a mask that does not cover it.
LX_DECLARE_EXCEPTION(EBooleanArrayError, Exception);

using TBLongWordArray = std::vector<uint32_t>;
using PBLongWordArray = uint32_t *;

// Item i is bit (i mod 32) of word (i div 32), least significant bit first. The word array always has
// Count div 32 + 2 words, so at least one spare word lies past the last item; the mask operations and
// FlipAll work on every word, spare words included. Item access has no range check: pass 0 to Count-1.
class TBooleanArray
{
public:
    // count items, all clear. Raises EBooleanArrayError for a negative count.
    explicit TBooleanArray(int32_t count);

    int32_t Count() const { return FCount; }
    int32_t WordCount() const { return static_cast<int32_t>(BitsArray.size()); }

    bool GetItemValue(int32_t item) const { return (BitsArray[WordOf(item)] & BitOf(item)) != 0; }
    void SetItemValue(int32_t item, bool value)
    {
        if (value)
            BitsArray[WordOf(item)] |= BitOf(item);
        else
            BitsArray[WordOf(item)] &= ~BitOf(item);
    }
    bool Values(int32_t item) const { return GetItemValue(item); }

    // Combine every word with the word of the same index in source; a longer source's extra words are
    // ignored. Raises EBooleanArrayError when source is null or has fewer items than this set.
    void AndMask(const TBooleanArray *source);
    void OrMask(const TBooleanArray *source);
    void XorMask(const TBooleanArray *source);
    // Inverts every word, so the spare bits past Count become set too.
    void FlipAll();
    void Clear();
    // Number of set items among 0 to Count-1 (spare bits are not counted).
    int32_t CountSet() const;
    // Calls visit(item) for every set item among 0 to Count-1, ascending; empty words are passed over whole.
    template <typename TVisit> void ForEachSetItem(TVisit visit) const
    {
        for (size_t w = 0; w < BitsArray.size(); ++w)
            for (uint32_t bits = BitsArray[w]; bits != 0; bits &= bits - 1) {
                const int32_t item = static_cast<int32_t>(w * 32 + static_cast<size_t>(std::countr_zero(bits)));
                if (item >= FCount)
                    return;
                visit(item);
            }
    }

    uint32_t *GetBitsArray() { return BitsArray.data(); }
    const uint32_t *GetBitsArray() const { return BitsArray.data(); }

private:
    static size_t WordOf(int32_t item) { return static_cast<uint32_t>(item) / 32; }
    static uint32_t BitOf(int32_t item) { return uint32_t{1} << (static_cast<uint32_t>(item) % 32); }
    void CheckMask(const TBooleanArray *source, const char *operation) const;

    int32_t FCount;
    TBLongWordArray BitsArray;
};
