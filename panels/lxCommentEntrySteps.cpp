// Bounded walks over the verse indexes of a commentary.
#include "panels/lxCommentEntrySteps.h"

#include <algorithm>

TVerseList BuildEntryVerseList(int SlotCount, int VerseCount, const TEntryExistsTest &HasEntry)
{
    TVerseList slots(static_cast<size_t>(std::max(SlotCount, 0)), 0);
    size_t next = 0;
    for (int index = 0; index < VerseCount && next < slots.size(); ++index) {
        if (HasEntry(index))
            slots[next++] = static_cast<uint16_t>(index + 1);
    }
    return slots;
}

int StepToEntry(int Start, int Stop, int Direction, int VerseCount, const TEntryExistsTest &HasEntry)
{
    if (VerseCount <= 0)
        return -1;
    const auto wrap = [VerseCount](int index) {
        if (index < 0)
            return VerseCount - 1;
        return index >= VerseCount ? 0 : index;
    };
    int index = wrap(Start);
    for (int steps = 0; steps < VerseCount; ++steps) {
        if (index == Stop || HasEntry(index))
            return index;
        index = wrap(index + Direction);
    }
    return -1;
}
