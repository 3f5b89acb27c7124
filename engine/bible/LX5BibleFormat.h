// On-disk layout of Bible module files (".lx5bible" to ".lx9bible"), shared by the module reader and writer.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QByteArray>

#include <cstdint>

// Header checksum start values. A module whose header checksum was started from the official value was built by
// our module maker; one started from the user-build value was built by a user. Library modules use the
// user-module value for their editable form. Every reader and writer uses these constants.
constexpr uint32_t LXModuleHashStartOfficial = 0x1C3A5E77u;
constexpr uint32_t LXModuleHashStartUserModule = 0x3B1F7C05u;
constexpr uint32_t LXModuleHashStartUserBuild = 0x62D9A4B3u;

// The header: 618 packed bytes at offset 0. Offsets of its fields:
namespace LXBibleHeader {
constexpr int Size = 618;
constexpr int Notice = 0;          // short string, 200 bytes
constexpr int Title = 200;         // short string, 61 bytes, UTF-8
constexpr int ShortTitle = 261;    // short string, 11 bytes, UTF-8
constexpr int NumberOfBooks = 272; // uint16
constexpr int NumberOfVerses = 274;
constexpr int NumberOfWords = 276; // uint32
constexpr int NumberOfFootnoteWords = 280;
constexpr int NumberOfStrongsNumbers = 284;
constexpr int StrongsAvailable = 288; // Boolean byte
constexpr int HasItalics = 289;
constexpr int UsesSpecialFont = 290;
constexpr int HasFootnotes = 291;
constexpr int SpecialFont = 292;          // short string, 51 bytes, UTF-8
constexpr int OffsetVerseDataArray = 343; // uint32 file offsets
constexpr int OffsetBookVerseIndexTable = 347;
constexpr int OffsetMaxChapterTable = 351;
constexpr int OffsetWordListIndexData = 355;
constexpr int OffsetStrongsListIndexData = 359;
constexpr int OffsetFootnotesWordListIndexData = 363;
constexpr int CSLWordList = 367; // TCompressedStringData, 12 bytes each
constexpr int CSLStrongsList = 379;
constexpr int CSLFootnotesWordList = 391;
constexpr int CSLBooksLong = 403;
constexpr int CSLBooksShort = 415;
constexpr int CSLAuthorDetail = 427;
constexpr int StringTemp01 = 439; // short string, 61 bytes, reserved
constexpr int StringTemp02 = 500; // short string, 61 bytes, reserved
constexpr int Encoding = 561;     // uint16: 0 byte text, 1 UTF-16LE
constexpr int WordTemp02 = 563;
constexpr int LongWordTemp01 = 565;
constexpr int LongWordTemp02 = 569;
constexpr int EncodeUTF8 = 573; // Boolean byte
constexpr int RedLetter = 574;  // Boolean byte
constexpr int OffsetTemp01 = 575;
constexpr int OffsetTemp02 = 579;
constexpr int CSLDirectives = 583;
constexpr int CSLTemp02 = 595;
constexpr int LXid = 607;       // short string, 7 bytes
constexpr int ModuleHash = 614; // uint32
// The checksum covers bytes 0 .. HashedLength-1.
constexpr int HashedLength = 614;

// Field sizes of the short strings, length byte included.
constexpr int NoticeFieldSize = 200;
constexpr int TitleFieldSize = 61;
constexpr int ShortTitleFieldSize = 11;
constexpr int SpecialFontFieldSize = 51;
constexpr int StringTempFieldSize = 61;
constexpr int LXidFieldSize = 7;
} // namespace LXBibleHeader

// Accepted format ids; writers of this program write the newest.
constexpr const char *LXBibleIds[] = {"LX5BIB", "LX6BIB", "LX7BIB", "LX8BIB"};
constexpr const char *LXBibleIdCurrent = "LX8BIB";

// Values of the header's Encoding field.
constexpr uint16_t LXBibleEncodingBytes = 0;
constexpr uint16_t LXBibleEncodingUTF16LE = 1;

// Verse record: 11 packed bytes per global verse at OffsetVerseDataArray; record i describes verse i+1.
namespace LXBibleVerseRecord {
constexpr int Size = 11;
constexpr int TextOffset = 0;             // uint32; 0 = no text for this verse
constexpr int TextUncompressedLength = 4; // uint16
constexpr int TextCompressedLength = 6;   // uint16
constexpr int Book = 8;                   // uint8, 1-based
constexpr int Chapter = 9;                // uint8
constexpr int Verse = 10;                 // uint8
} // namespace LXBibleVerseRecord

// Per-book tables: a uint16 first global verse per book, and a uint8 chapter count per book.
constexpr int LXBookVerseIndexEntrySize = 2;
constexpr int LXMaxChapterEntrySize = 1;
// Index runs: each item of an indexed list has a TIndexOffsetAndCount_16bit record pointing to its uint16 verses.
constexpr int LXIndexVerseEntrySize = 2;

// One verse record, decoded.
struct TLXBibleVerseData
{
    uint32_t TextOffset = 0;
    uint16_t TextUncompressedLength = 0;
    uint16_t TextCompressedLength = 0;
    uint8_t Book = 0;
    uint8_t Chapter = 0;
    uint8_t Verse = 0;

    static TLXBibleVerseData Read(const uint8_t *record);
    void Write(uint8_t *record) const;
};

// The header, decoded. Short strings hold their raw bytes (UTF-8 for titles and font name).
struct TLXBInfo
{
    QByteArray Notice;
    QByteArray Title;
    QByteArray ShortTitle;
    uint16_t NumberOfBooks = 0;
    uint16_t NumberOfVerses = 0;
    uint32_t NumberOfWords = 0;
    uint32_t NumberOfFootnoteWords = 0;
    uint32_t NumberOfStrongsNumbers = 0;
    bool StrongsAvailable = false;
    bool HasItalics = false;
    bool UsesSpecialFont = false;
    bool HasFootnotes = false;
    QByteArray SpecialFont;
    uint32_t OffsetVerseDataArray = 0;
    uint32_t OffsetBookVerseIndexTable = 0;
    uint32_t OffsetMaxChapterTable = 0;
    uint32_t OffsetWordListIndexData = 0;
    uint32_t OffsetStrongsListIndexData = 0;
    uint32_t OffsetFootnotesWordListIndexData = 0;
    TCompressedStringData CSLWordList;
    TCompressedStringData CSLStrongsList;
    TCompressedStringData CSLFootnotesWordList;
    TCompressedStringData CSLBooksLong;
    TCompressedStringData CSLBooksShort;
    TCompressedStringData CSLAuthorDetail;
    uint16_t Encoding = LXBibleEncodingBytes;
    bool EncodeUTF8 = false;
    bool RedLetter = false;
    TCompressedStringData CSLDirectives;
    QByteArray LXid;
    uint32_t ModuleHash = 0;

    // Decodes the 618 header bytes at header.
    static TLXBInfo Read(const uint8_t *header);
    // The 618 header bytes; reserved fields are zero. ModuleHash is written as it stands (see ComputeBibleHeaderHash).
    QByteArray Write() const;
};

// The header checksum over bytes 0..613 of a 618-byte header, continued from start.
uint32_t ComputeBibleHeaderHash(const uint8_t *header, uint32_t start);
