// The bit set of search results.
#include "engine/core/ovBooleanArray.h"

#include <algorithm>
#include <bit>

// Sizes the words of a bit set, combines sets word by word and counts their items; 70 items take
// 70 / 32 + 2 = 4 words. Each mask operation calls CheckMask before it touches a word, so a
// refused mask leaves the set unchanged. Bits past the last item may become set, and CountSet
// leaves them out.
TBooleanArray::TBooleanArray(int32_t count) : FCount(count)
{
    if (count < 0)
        throw EBooleanArrayError(QStringLiteral("A set of items cannot have a negative size (%1).").arg(count));
    BitsArray.assign(static_cast<size_t>(count) / 32 + 2, 0);
}

// A mask that covers fewer items would leave the result undefined past its end; say so instead of
// silently keeping the set as it was.
void TBooleanArray::CheckMask(const TBooleanArray *source, const char *operation) const
{
    if (source == nullptr)
        throw EBooleanArrayError(QStringLiteral("%1: no mask set was given.").arg(QLatin1String(operation)));
    if (source->FCount < FCount)
        throw EBooleanArrayError(QStringLiteral("%1: the mask set has %2 items, fewer than the %3 items of the set.")
                                     .arg(QLatin1String(operation))
                                     .arg(source->FCount)
                                     .arg(FCount));
}

void TBooleanArray::AndMask(const TBooleanArray *source)
{
    CheckMask(source, "AndMask");
    // A source with at least as many items also has at least as many words, so the index stays
    // inside both arrays.
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] &= source->BitsArray[i];
}

void TBooleanArray::OrMask(const TBooleanArray *source)
{
    CheckMask(source, "OrMask");
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] |= source->BitsArray[i];
}

void TBooleanArray::XorMask(const TBooleanArray *source)
{
    CheckMask(source, "XorMask");
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] ^= source->BitsArray[i];
}

void TBooleanArray::FlipAll()
{
    // With 40 items, flipping a cleared set turns on all 96 bits of its 3 words, yet CountSet
    // returns 40.
    for (uint32_t &word : BitsArray)
        word = ~word;
}

void TBooleanArray::Clear()
{
    std::fill(BitsArray.begin(), BitsArray.end(), 0);
}

int32_t TBooleanArray::CountSet() const
{
    const size_t fullWords = static_cast<size_t>(FCount) / 32;
    int32_t result = 0;
    for (size_t i = 0; i < fullWords; ++i)
        result += std::popcount(BitsArray[i]);
    const uint32_t restBits = static_cast<uint32_t>(FCount) % 32;
    // For 40 items, word 0 is counted whole and the mask 0xFF keeps the low 8 bits of word 1.
    if (restBits != 0)
        result += std::popcount(BitsArray[fullWords] & ((uint32_t{1} << restBits) - 1));
    return result;
}
