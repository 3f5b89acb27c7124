// Small sets of enumeration members stored as bits.
#include "platform/EnumSet.h"

#include <gtest/gtest.h>

namespace {

// Checks a set type that stores member n as bit n of a small integer, here three members in one
// byte with ckBlue as the last.
enum TColourKind : uint8_t { ckRed, ckGreen, ckBlue };
using TColourKinds = TEnumSet<TColourKind, uint8_t, ckBlue>;

} // namespace

TEST(EnumSet, MemberNIsBitN)
{
    EXPECT_EQ(TColourKinds({ckRed}).Bits(), 1);
    // Bits 1 and 2 give 2 + 4 = 6.
    EXPECT_EQ(TColourKinds({ckGreen, ckBlue}).Bits(), 6);
    EXPECT_TRUE(TColourKinds().IsEmpty());
    EXPECT_EQ(TColourKinds::All().Bits(), 7);
}

TEST(EnumSet, BitsWithoutMembersAreDropped)
{
    EXPECT_EQ(TColourKinds::FromBits(0xFF), TColourKinds::All());
    // 0x0A is bits 1 and 3; no member has bit 3, so 2 is left.
    EXPECT_EQ(TColourKinds::FromBits(0x0A).Bits(), 2);
}

TEST(EnumSet, IncludeExcludeAndSetArithmetic)
{
    TColourKinds s{ckRed};
    s.Include(ckBlue);
    EXPECT_TRUE(s.Contains(ckBlue));
    s.Exclude(ckRed);
    EXPECT_FALSE(s.Contains(ckRed));
    // Plus is union, minus is difference and the asterisk below is intersection.
    EXPECT_EQ(TColourKinds({ckRed}) + TColourKinds({ckGreen}), TColourKinds({ckRed, ckGreen}));
    EXPECT_EQ(TColourKinds::All() - TColourKinds({ckGreen}), TColourKinds({ckRed, ckBlue}));
    EXPECT_EQ(TColourKinds({ckRed, ckGreen}) * TColourKinds({ckGreen, ckBlue}), TColourKinds({ckGreen}));
}
