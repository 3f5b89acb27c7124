// Shared module types.
#include "engine/core/LXModuleCommonTypes.h"

TEntryIndexArray_16bit EntryIndexArrayTo16bit(const TEntryIndexArray &Source)
{
    TEntryIndexArray_16bit result;
    result.reserve(Source.size());
    for (int32_t entry : Source)
        result.push_back(static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFFu));
    return result;
}
