// The commentary panel's bounded walks: the selector's verse list never grows past its slots, and the step to the
// previous or next entry wraps at the ends, comes back to the shown entry when it is the only one, and gives up
// after one pass when no index has an entry.
#include "panels/lxCommentEntrySteps.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEntryExistsTest EntriesAt(const std::set<int> &indexes, int *calls = nullptr)
{
    // The set is captured by value because callers pass temporaries that are gone before the
    // function is used.
    return [indexes, calls](int index) {
        if (calls)
            ++*calls;
        return indexes.count(index) > 0;
    };
}

// Entries holds indexes from 0 and Expected holds verse numbers from 1, so entries 0, 4 and 9 are
// listed as verses 1, 5 and 10.
struct TVerseListCase
{
    const char *Name;
    int SlotCount;
    int VerseCount;
    std::set<int> Entries;
    // As long as SlotCount, with unused slots at the end left 0, which is no verse number; a zero
    // or negative count gives an empty list.
    TVerseList Expected;
};

TEST(BuildEntryVerseList, FillsSlotsInVerseOrderAndNeverPastTheLast)
{
    const std::vector<TVerseListCase> cases = {
        {"as many entries as slots", 3, 10, {0, 4, 9}, {1, 5, 10}},
        {"more entries than slots drops the later verses", 2, 10, {1, 2, 3, 8}, {2, 3}},
        {"fewer entries than slots leaves zeros", 4, 10, {7}, {8, 0, 0, 0}},
        {"no slots", 0, 10, {1, 2}, {}},
        {"negative slot count", -3, 10, {1}, {}},
        {"entries beyond the verse count are not visited", 2, 5, {4, 5, 6}, {5, 0}},
        {"no entries at all", 2, 10, {}, {0, 0}},
    };
    for (const TVerseListCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BuildEntryVerseList(c.SlotCount, c.VerseCount, EntriesAt(c.Entries)), c.Expected);
    }
}

TEST(BuildEntryVerseList, StopsScanningOnceTheSlotsAreFull)
{
    int calls = 0;
    const TVerseList verses = BuildEntryVerseList(2, BibleVerseCount, EntriesAt({0, 1, 2, 3}, &calls));
    EXPECT_EQ(verses, (TVerseList{1, 2}));
    // Indexes 0 and 1 fill both slots, so index 2 must not be asked although it has an entry.
    EXPECT_EQ(calls, 2);
}

struct TStepCase
{
    const char *Name;
    // First index asked, one step from Stop in the walking direction. It may lie outside the
    // Bible, such as count or -1, and then wraps to the other end.
    int Start;
    // The shown entry's index, where the walk ends, or -1 when nothing is shown. Reaching it
    // returns it even if it has no entry: the last row starts at 11, finds nothing and gives 10.
    int Stop;
    int Direction;
    std::set<int> Entries;
    int Expected;
};

TEST(StepToEntry, FindsTheNeighbourWrapsAndEndsAfterOnePass)
{
    constexpr int count = BibleVerseCount;
    const std::vector<TStepCase> cases = {
        {"next entry later in the Bible", 6, 5, 1, {2, 5, 40}, 40},
        {"previous entry earlier in the Bible", 4, 5, -1, {2, 5, 40}, 2},
        {"next at the last entry wraps to the first", 41, 40, 1, {2, 5, 40}, 2},
        {"previous at the first entry wraps to the last", 1, 2, -1, {2, 5, 40}, 40},
        {"the only entry is found again", 6, 5, 1, {5}, 5},
        {"previous of the only entry is found again", 4, 5, -1, {5}, 5},
        {"next from nothing shown starts at the first verse", 0, -1, 1, {0, 9}, 0},
        {"previous from nothing shown starts at the last verse", -2, -1, -1, {0, 9}, 9},
        {"next past the last verse wraps to the first", count, count - 1, 1, {3}, 3},
        {"previous below the first verse wraps to the last", -1, 0, -1, {count - 1}, count - 1},
        {"no entry anywhere with nothing shown gives up", 0, -1, 1, {}, -1},
        {"no entry anywhere backwards with nothing shown gives up", -2, -1, -1, {}, -1},
        {"a shown verse without entries is reached again", 11, 10, 1, {}, 10},
    };
    for (const TStepCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StepToEntry(c.Start, c.Stop, c.Direction, count, EntriesAt(c.Entries)), c.Expected);
    }
}

TEST(StepToEntry, AskedAtMostOncePerVerse)
{
    int calls = 0;
    EXPECT_EQ(StepToEntry(0, -1, 1, BibleVerseCount, EntriesAt({}, &calls)), -1);
    // With nothing shown there is no entry to stop at, so one full pass over the indexes has to
    // end the walk.
    EXPECT_EQ(calls, BibleVerseCount);
    // With no verses the answer is -1 even though the lookup would say yes to index 0.
    EXPECT_EQ(StepToEntry(0, -1, 1, 0, EntriesAt({0})), -1);
}

} // namespace
