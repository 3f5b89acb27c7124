// Small sets of enumeration members stored as the bits of one unsigned integer, bit n for the member of value n.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// TEnum's values run from 0 to Last; TBits is the stored width (uint8_t, uint16_t, ...), as files and settings keep it.
template <typename TEnum, typename TBits, TEnum Last> class TEnumSet
{
    static_assert(std::is_unsigned_v<TBits>);
    static_assert(static_cast<unsigned>(Last) < sizeof(TBits) * 8, "the members do not fit the stored width");

public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<TEnum> members)
    {
        for (TEnum m : members)
            Include(m);
    }
    // Bits that stand for no member are dropped.
    static constexpr TEnumSet FromBits(TBits bits)
    {
        TEnumSet result;
        result.FBits = static_cast<TBits>(bits & AllBits);
        return result;
    }
    static constexpr TEnumSet All() { return FromBits(AllBits); }

    constexpr TBits Bits() const { return FBits; }
    constexpr bool Contains(TEnum member) const { return (FBits >> static_cast<unsigned>(member)) & 1u; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(TEnum member) { FBits = static_cast<TBits>(FBits | Bit(member)); }
    constexpr void Exclude(TEnum member) { FBits = static_cast<TBits>(FBits & ~Bit(member)); }
    constexpr TEnumSet operator+(TEnumSet other) const { return FromBits(static_cast<TBits>(FBits | other.FBits)); }
    constexpr TEnumSet operator-(TEnumSet other) const { return FromBits(static_cast<TBits>(FBits & ~other.FBits)); }
    constexpr TEnumSet operator*(TEnumSet other) const { return FromBits(static_cast<TBits>(FBits & other.FBits)); }
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

private:
    static constexpr unsigned Bit(TEnum member) { return 1u << static_cast<unsigned>(member); }
    static constexpr TBits AllBits = static_cast<TBits>((uint64_t(1) << (static_cast<unsigned>(Last) + 1)) - 1);
    TBits FBits = 0;
};
