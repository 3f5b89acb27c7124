// The commentary panel's walks over the verse indexes of a commentary: the list of verses with an entry that backs
// the entry selector, and the step to the previous or next entry. Both are bounded by the number of verses, so a
// module that reports more (or no) entries than its titles promise can neither overrun the list nor hang the step.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <functional>

// Answers whether the 0-based verse index has an entry.
using TEntryExistsTest = std::function<bool(int verseIndex0)>;

// slotCount slots, filled in order with index + 1 for every index 0 .. verseCount - 1 that has an entry; verses
// beyond the last slot are dropped, slots without a verse stay 0.
TVerseList BuildEntryVerseList(int slotCount, int verseCount, const TEntryExistsTest &hasEntry);

// Walks from start (wrapping from below 0 to verseCount - 1 and from verseCount to 0) by direction (+1 or -1) and
// returns the first index that equals stop or has an entry. At most one pass over the indexes: -1 when none is found.
int StepToEntry(int start, int stop, int direction, int verseCount, const TEntryExistsTest &hasEntry);
