// The bit set of search results: layout, item access, word-wise combination and its refusals.
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests a set of numbered items packed into 32-bit words, with item n at bit n % 32 of word n /
// 32. The array holds Count / 32 + 2 words, so there are spare bits behind the last item;
// whole-word operations change them, while counting and listing must ignore them. These helpers
// build a set from item numbers and read it back, either as items through Values or as raw words
// including the spare ones, so a test can check both views.
TBooleanArray SetWithItems(int32_t count, std::initializer_list<int32_t> items)
{
    TBooleanArray set(count);
    for (int32_t item : items)
        set.SetItemValue(item, true);
    return set;
}

std::vector<int32_t> SetItems(const TBooleanArray &set)
{
    std::vector<int32_t> items;
    for (int32_t i = 0; i < set.Count(); ++i)
        if (set.Values(i))
            items.push_back(i);
    return items;
}

std::vector<uint32_t> Words(const TBooleanArray &set)
{
    return {set.GetBitsArray(), set.GetBitsArray() + set.WordCount()};
}

} // namespace

// 31102 / 32 is 971, plus 2 gives 973 words. The same sum gives 2 words for no items and 3 for 32.
TEST(BooleanArray, VerseSetHasSpareWordsAllClear)
{
    TBooleanArray set(BibleVerseCount);
    EXPECT_EQ(set.Count(), 31102);
    EXPECT_EQ(set.WordCount(), 973);
    EXPECT_EQ(Words(set), std::vector<uint32_t>(973, 0));
    EXPECT_EQ(TBooleanArray(0).WordCount(), 2);
    EXPECT_EQ(TBooleanArray(32).WordCount(), 3);
}

TEST(BooleanArray, NegativeSizeIsRefused)
{
    EXPECT_THROW(TBooleanArray(-1), EBooleanArrayError);
}

TEST(BooleanArray, ItemsMapToBitsLeastSignificantFirst)
{
    TBooleanArray set(100);
    for (int32_t item : {0, 31, 32, 63, 99})
        set.SetItemValue(item, true);
    // Items 0 and 31 are the lowest and highest bits of word 0, and 32 and 63 the same of word 1.
    // Item 99 is 3 × 32 + 3, so it is bit 3 of word 3, value 8.
    EXPECT_EQ(Words(set), (std::vector<uint32_t>{0x80000001u, 0x80000001u, 0, 0x00000008u, 0}));
    EXPECT_EQ(SetItems(set), (std::vector<int32_t>{0, 31, 32, 63, 99}));
    EXPECT_EQ(set.CountSet(), 5);

    set.SetItemValue(31, false);
    set.SetItemValue(30, false); // clearing a clear bit changes nothing
    EXPECT_FALSE(set.GetItemValue(31));
    EXPECT_EQ(set.GetBitsArray()[0], 0x00000001u);
}

TEST(BooleanArray, MasksCombineEveryWord)
{
    struct Case
    {
        const char *name;
        // A member pointer lets one loop run the three operations on fresh sets.
        void (TBooleanArray::*operation)(const TBooleanArray *);
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"And", &TBooleanArray::AndMask, {5, 64}},
        {"Or", &TBooleanArray::OrMask, {1, 5, 40, 64, 69}},
        {"Xor", &TBooleanArray::XorMask, {1, 40, 69}},
    };
    for (const Case &c : cases) {
        // With 70 items the chosen numbers fall into words 0, 1 and 2, so an operation that
        // stopped after the first word would fail.
        TBooleanArray target = SetWithItems(70, {1, 5, 64});
        const TBooleanArray mask = SetWithItems(70, {5, 40, 64, 69});
        (target.*c.operation)(&mask);
        EXPECT_EQ(SetItems(target), c.expected) << c.name;
    }
}

TEST(BooleanArray, MaskWithFewerItemsOrNoneRaisesAndLeavesSetAlone)
{
    for (auto operation : {&TBooleanArray::AndMask, &TBooleanArray::OrMask, &TBooleanArray::XorMask}) {
        TBooleanArray target = SetWithItems(100, {3, 99});
        // 99 and 100 items both need 5 words, so the refusal must compare item counts, not word
        // counts.
        const TBooleanArray shorter = SetWithItems(99, {3, 4});
        try {
            (target.*operation)(&shorter);
            // Reached only if nothing was thrown; the catch is needed to look at the message,
            // which names both sizes.
            ADD_FAILURE() << "a shorter mask was accepted";
        } catch (const EBooleanArrayError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("99 items"))) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("100 items"))) << e.what();
        }
        EXPECT_THROW((target.*operation)(nullptr), EBooleanArrayError);
        // Checked after both refusals: the sizes and the null pointer must be tested before a word
        // changes.
        EXPECT_EQ(SetItems(target), (std::vector<int32_t>{3, 99}));
    }
}

TEST(BooleanArray, LongerMaskUsesItsFirstWords)
{
    TBooleanArray target(40); // 3 words
    target.FlipAll();
    TBooleanArray longer(200); // 8 words
    for (int32_t item : {2, 33, 70, 150})
        longer.SetItemValue(item, true);
    longer.GetBitsArray()[1] |= 0x80000000u; // spare bits of the target's last item word combine too

    target.AndMask(&longer);
    // Item 33 is bit 1 of word 1 and joins the extra top bit. Item 70 is bit 6 of word 2, a spare
    // word of the target, and survives there as 0x40. Item 150 lies in word 4, which the target
    // does not have.
    EXPECT_EQ(Words(target), (std::vector<uint32_t>{0x00000004u, 0x80000002u, 0x00000040u}));
    // As items, only 2 and 33 remain, since 70 is beyond the target's 40.
    EXPECT_EQ(SetItems(target), (std::vector<int32_t>{2, 33}));
}

TEST(BooleanArray, FlipAllSetsSpareBitsThatCountSetIgnores)
{
    TBooleanArray set(BibleVerseCount);
    set.FlipAll();
    for (int32_t item = 0; item < set.Count(); ++item)
        ASSERT_TRUE(set.Values(item)) << item;
    // 31102 = 971 * 32 + 30: bits 30 and 31 of word 971 and all of word 972 lie past the last item.
    EXPECT_EQ(set.GetBitsArray()[971], 0xFFFFFFFFu);
    EXPECT_EQ(set.GetBitsArray()[972], 0xFFFFFFFFu);
    EXPECT_EQ(set.CountSet(), 31102);

    set.SetItemValue(31101, false);
    set.SetItemValue(0, false);
    // Two real items were cleared while the spare bits stay set, so the count must still leave
    // those out.
    EXPECT_EQ(set.CountSet(), 31100);

    set.Clear();
    // Clear also zeroes the spare words but keeps the number of items.
    EXPECT_EQ(Words(set), std::vector<uint32_t>(973, 0));
    EXPECT_EQ(set.Count(), 31102);
}

TEST(BooleanArray, ForEachSetItemVisitsSetItemsInOrderAndNoSpareBits)
{
    // Collects what the callback receives, so the order of the visits is compared too.
    const auto visited = [](const TBooleanArray &set) {
        std::vector<int32_t> items;
        set.ForEachSetItem([&items](int32_t item) { items.push_back(item); });
        return items;
    };
    EXPECT_EQ(visited(SetWithItems(70, {0, 31, 32, 63, 64, 69})), (std::vector<int32_t>{0, 31, 32, 63, 64, 69}));
    EXPECT_EQ(visited(SetWithItems(70, {})), std::vector<int32_t>{});
    EXPECT_EQ(visited(TBooleanArray(0)), std::vector<int32_t>{});
    TBooleanArray all(33);
    all.FlipAll(); // the spare bits past item 32 are set too
    std::vector<int32_t> expected(33);
    for (int32_t i = 0; i < 33; ++i)
        expected[size_t(i)] = i;
    // FlipAll set all 96 bits of the three words, yet only items 0 to 32 may be visited.
    EXPECT_EQ(visited(all), expected);
    TBooleanArray cleared = all;
    cleared.SetItemValue(5, false);
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(visited(cleared), expected);
}
