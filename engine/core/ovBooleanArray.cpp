// The bit set of search results.
#include "engine/core/ovBooleanArray.h"

#include <algorithm>
#include <bit>

TBooleanArray::TBooleanArray(int32_t Count) : FCount(Count)
{
    if (Count < 0)
        throw EBooleanArrayError(QStringLiteral("A set of items cannot have a negative size (%1).").arg(Count));
    BitsArray.assign(static_cast<size_t>(Count) / 32 + 2, 0);
}

void TBooleanArray::SetItemValue(int32_t Item, bool Value)
{
    if (Value)
        BitsArray[WordOf(Item)] |= BitOf(Item);
    else
        BitsArray[WordOf(Item)] &= ~BitOf(Item);
}

// A mask that covers fewer items would leave the result undefined past its end; say so instead of
// silently keeping the set as it was.
void TBooleanArray::CheckMask(const TBooleanArray *Source, const char *Operation) const
{
    if (Source == nullptr)
        throw EBooleanArrayError(QStringLiteral("%1: no mask set was given.").arg(QLatin1String(Operation)));
    if (Source->FCount < FCount)
        throw EBooleanArrayError(QStringLiteral("%1: the mask set has %2 items, fewer than the %3 items of the set.")
                                     .arg(QLatin1String(Operation))
                                     .arg(Source->FCount)
                                     .arg(FCount));
}

void TBooleanArray::AndMask(const TBooleanArray *Source)
{
    CheckMask(Source, "AndMask");
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] &= Source->BitsArray[i];
}

void TBooleanArray::OrMask(const TBooleanArray *Source)
{
    CheckMask(Source, "OrMask");
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] |= Source->BitsArray[i];
}

void TBooleanArray::XorMask(const TBooleanArray *Source)
{
    CheckMask(Source, "XorMask");
    for (size_t i = 0; i < BitsArray.size(); ++i)
        BitsArray[i] ^= Source->BitsArray[i];
}

void TBooleanArray::FlipAll()
{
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
    if (restBits != 0)
        result += std::popcount(BitsArray[fullWords] & ((uint32_t{1} << restBits) - 1));
    return result;
}
