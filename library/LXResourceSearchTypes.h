// The options of a search inside a library module, stored as one byte.
#pragma once

#include <cstdint>
#include <initializer_list>

// Members of the options; the value is the bit number in the stored byte.
enum TLXResourceSearchOption : uint8_t {
    rsoCaseSensitive = 0,
    rsoFuzzy = 1,
    rsoSubString = 2,
    rsoStemming = 3,
    rsoDefaultOR = 4,
    rsoPhraseSkipStopWords = 5,
};

// A set of TLXResourceSearchOption, bit n for the member of value n.
class TLXResourceSearchOptions
{
public:
    constexpr TLXResourceSearchOptions() = default;
    constexpr TLXResourceSearchOptions(std::initializer_list<TLXResourceSearchOption> members)
    {
        for (TLXResourceSearchOption m : members)
            Include(m);
    }
    // Bits that stand for no member are dropped.
    static constexpr TLXResourceSearchOptions FromBits(uint8_t bits)
    {
        TLXResourceSearchOptions result;
        result.FBits = static_cast<uint8_t>(bits & AllBits);
        return result;
    }

    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool Contains(TLXResourceSearchOption member) const { return (FBits >> member) & 1u; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(TLXResourceSearchOption member) { FBits = static_cast<uint8_t>(FBits | (1u << member)); }
    constexpr void Exclude(TLXResourceSearchOption member) { FBits = static_cast<uint8_t>(FBits & ~(1u << member)); }
    friend constexpr bool operator==(TLXResourceSearchOptions, TLXResourceSearchOptions) = default;

private:
    static constexpr uint8_t AllBits = (1u << (rsoPhraseSkipStopWords + 1)) - 1;
    uint8_t FBits = 0;
};
