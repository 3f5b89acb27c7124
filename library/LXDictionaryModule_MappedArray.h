// A block of a module's mapped file, viewed for the life of the object: the module's arrays, and the whole file while
// an edit copies from it.
#pragma once

#include "engine/core/LXFileMapper2.h"
#include "library/LXDictionaryModule.h"

class TLXDictionaryModule::TMappedArray
{
public:
    TMappedArray(TLXMappedFile2 &file, uint32_t offset, uint32_t length)
        : FFile(file), FData(file.MapView(offset, length))
    {
    }
    ~TMappedArray()
    {
        try {
            FFile.UnMapView(FData);
        } catch (const std::exception &) {
            // A view that cannot be released here goes with the mapping.
        }
    }
    TMappedArray(const TMappedArray &) = delete;
    TMappedArray &operator=(const TMappedArray &) = delete;

    const uint8_t *Data() const { return FData; }

private:
    TLXMappedFile2 &FFile;
    const uint8_t *FData;
};
