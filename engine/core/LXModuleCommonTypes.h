// Types shared by the module formats and searches: global verse numbers, verse ranges and lists,
// entry-number arrays, on-disk block pointers, the module build type and the module-loading exceptions.
#pragma once

#include "engine/core/LXBinaryReading.h"
#include "platform/Exception.h"

#include <cstdint>
#include <vector>

// Global verse numbers are 1-based in one fixed versification of 66 books, 1,189 chapters and 31,102 verses.
constexpr int32_t BibleVerseCount = 31102;
constexpr int32_t BibleChapterCount = 1189;
constexpr int32_t BibleBookCount = 66;
constexpr int32_t OldTestamentLastVerse = 23145;
constexpr int32_t NewTestamentFirstVerse = 23146;

// An inclusive range of global verse numbers.
struct TVerseRange
{
    int32_t First = 0;
    int32_t Last = 0;

    friend bool operator==(const TVerseRange &, const TVerseRange &) = default;
};

using TVerseRangeList = std::vector<TVerseRange>;
using PVerseRangeList = TVerseRangeList *;
// Global verse numbers, as a rule ascending.
using TVerseList = std::vector<uint16_t>;

using TEntryIndexArray = std::vector<int32_t>;
using TEntryIndexArray_16bit = std::vector<uint16_t>;

// The low 16 bits of each entry number.
TEntryIndexArray_16bit EntryIndexArrayTo16bit(const TEntryIndexArray &source);

// Who built a module; decided from the header checksum when the module is opened. Stored in one byte.
enum class TModuleBuildType : uint8_t { mbtOfficial = 0, mbtUserModule = 1, mbtUserBuild = 2 };

// The module file cannot be used; the message is meant for the user's load-error log.
LX_DECLARE_EXCEPTION(EModuleLoadError, Exception);
// The module is skipped without any report.
LX_DECLARE_EXCEPTION(EModuleLoadRejectNoError, Exception);

// On-disk pointer to one zlib stream: 12 bytes, little-endian.
struct TCompressedStringData
{
    uint32_t Offset = 0;
    uint32_t CompressedLength = 0;
    uint32_t UncompressedLength = 0;

    static constexpr int Size = 12;
    // The record from / to its little-endian file bytes at p (p needs no alignment).
    static TCompressedStringData Read(const uint8_t *p) { return {ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8)}; }
    void Write(uint8_t *p) const
    {
        WriteLE32(p, Offset);
        WriteLE32(p + 4, CompressedLength);
        WriteLE32(p + 8, UncompressedLength);
    }
};
using PCompressedStringData = TCompressedStringData *;

// On-disk pointer to a run of Count numbers: a 32-bit offset and the count, little-endian.
template <typename TCount> struct TIndexOffsetAndCount
{
    uint32_t Offset = 0;
    TCount Count = 0;

    static constexpr int Size = 4 + int(sizeof(TCount));
    static TIndexOffsetAndCount Read(const uint8_t *p) { return {ReadLE32(p), ReadLEAs<TCount>(p + 4)}; }
    void Write(uint8_t *p) const
    {
        WriteLE32(p, Offset);
        WriteLEAs<TCount>(p + 4, Count);
    }
};
// The Bible format's runs of unsigned 16-bit verse numbers (6 bytes), and the library formats' runs (8 bytes).
using TIndexOffsetAndCount_16bit = TIndexOffsetAndCount<uint16_t>;
using PIndexOffsetAndCount_16bit = TIndexOffsetAndCount_16bit *;
using TIndexOffsetAndCount_32bit = TIndexOffsetAndCount<int32_t>;
using PIndexOffsetAndCount_32bit = TIndexOffsetAndCount_32bit *;
