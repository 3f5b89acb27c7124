// Shared module types.
#include "engine/core/LXModuleCommonTypes.h"

// Keeps order and length while cutting each entry to 16 bits: 65537 becomes 1, -1 becomes 65535.
TEntryIndexArray_16bit EntryIndexArrayTo16bit(const TEntryIndexArray &source)
{
    TEntryIndexArray_16bit result;
    result.reserve(source.size());
    for (int32_t entry : source)
        result.push_back(static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFFu));
    return result;
}
