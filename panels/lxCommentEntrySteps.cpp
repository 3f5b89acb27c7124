// Bounded walks over the verse indexes of a commentary.
#include "panels/lxCommentEntrySteps.h"

#include <algorithm>

TVerseList BuildEntryVerseList(int slotCount, int verseCount, const TEntryExistsTest &hasEntry)
{
    TVerseList slots(static_cast<size_t>(std::max(slotCount, 0)), 0);
    size_t next = 0;
    for (int index = 0; index < verseCount && next < slots.size(); ++index) {
        if (hasEntry(index))
            slots[next++] = static_cast<uint16_t>(index + 1);
    }
    return slots;
}

int StepToEntry(int start, int stop, int direction, int verseCount, const TEntryExistsTest &hasEntry)
{
    if (verseCount <= 0)
        return -1;
    const auto wrap = [verseCount](int index) {
        if (index < 0)
            return verseCount - 1;
        return index >= verseCount ? 0 : index;
    };
    int index = wrap(start);
    for (int steps = 0; steps < verseCount; ++steps) {
        if (index == stop || hasEntry(index))
            return index;
        index = wrap(index + direction);
    }
    return -1;
}
