// On-disk layout of library module files (commentaries ".lx5cmty" to ".lx9cmty", books ".lx5book" to ".lx9book"):
// the 515-byte header, text-block decoding, comma text and stemmed title hashes, shared by reader and writer.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

// Offsets of the header fields. Short strings take one length byte plus their capacity.
namespace LXResourceHeader {
constexpr int Size = 515;
constexpr int Notice = 0; // 200 bytes of text without a length byte
constexpr int NoticeFieldSize = 200;
constexpr int Title = 200; // short string, capacity 60, UTF-8
constexpr int TitleCapacity = 60;
constexpr int ShortTitle = 261; // capacity 10
constexpr int ShortTitleCapacity = 10;
constexpr int InternalID = 272; // capacity 7
constexpr int InternalIDCapacity = 7;
constexpr int IsCommentary = 280;    // Boolean byte
constexpr int HasVerseIndexes = 281; // Boolean byte
constexpr int NumberOfEntriesWord = 282;
constexpr int NumberOfWords = 284;
constexpr int OffsetEntryDataArray = 288;
constexpr int OffsetWordListIndexData = 292;
constexpr int OffsetVerseIndexData = 296;
constexpr int CSLEntryTitlesList = 300; // TCompressedStringData
constexpr int CSLAuthorDetail = 312;
constexpr int CSLWordList = 324;
constexpr int NumberOfEntriesInt = 466;
constexpr int OffsetStemmedHashes = 472;
constexpr int LXid = 504; // short string, capacity 6
constexpr int LXidCapacity = 6;
constexpr int ModuleHash = 511;
// The checksum covers bytes 0 .. HashedLength-1.
constexpr int HashedLength = 511;
} // namespace LXResourceHeader

// Entries of the 16-bit layout (versions 5 to 7); the builder refuses this many or more.
constexpr int32_t LXResource16bitEntryLimit = 65535;
// Records of the verse index: one per verse of the fixed versification.
constexpr int32_t LXResourceVerseIndexCount = BibleVerseCount;

// The header bytes with typed access. Reading and writing go through the bytes, so a header read from a file
// writes back byte for byte and its checksum stays comparable.
class TLXResourceInfo
{
public:
    TLXResourceInfo() { FBytes.fill(0); }
    // The 515 bytes at p.
    static TLXResourceInfo Read(const uint8_t *p);

    const uint8_t *Data() const { return FBytes.data(); }
    QByteArray ToBytes() const;
    // The Adler-32 update of start over bytes 0..510.
    uint32_t ComputeHash(uint32_t start) const;

    // Version 5..9 from LXid ("LX5RSC" .. "LX9RSC" with length byte 6); 0 for anything else.
    int MinLXVersion() const;
    // The stored id text (at most its capacity), for messages.
    QByteArray LXidText() const { return ShortString(LXResourceHeader::LXid, LXResourceHeader::LXidCapacity); }
    void SetLXid(int version);

    QByteArray Title() const { return ShortString(LXResourceHeader::Title, LXResourceHeader::TitleCapacity); }
    QByteArray ShortTitle() const
    {
        return ShortString(LXResourceHeader::ShortTitle, LXResourceHeader::ShortTitleCapacity);
    }
    QByteArray InternalID() const
    {
        return ShortString(LXResourceHeader::InternalID, LXResourceHeader::InternalIDCapacity);
    }
    // Store the text as UTF-8, cut at a character boundary to fit the field.
    void SetTitle(const QString &value);
    void SetShortTitle(const QString &value);
    void SetInternalID(const QString &value);
    // Bytes 0..199; value must fit (longer text is cut).
    void SetNotice(const QByteArray &value);

    bool IsCommentary() const { return FBytes[LXResourceHeader::IsCommentary] != 0; }
    void SetIsCommentary(bool value) { FBytes[LXResourceHeader::IsCommentary] = value ? 1 : 0; }
    bool HasVerseIndexes() const { return FBytes[LXResourceHeader::HasVerseIndexes] != 0; }
    void SetHasVerseIndexes(bool value) { FBytes[LXResourceHeader::HasVerseIndexes] = value ? 1 : 0; }

    uint16_t NumberOfEntriesWord() const { return ReadLE16(At(LXResourceHeader::NumberOfEntriesWord)); }
    int32_t NumberOfEntriesInt() const { return ReadLE32Signed(At(LXResourceHeader::NumberOfEntriesInt)); }
    // Writes the count into the field of the layout and zero into the other.
    void SetEntryCount(int32_t count, bool use32Bit);
    uint32_t NumberOfWords() const { return ReadLE32(At(LXResourceHeader::NumberOfWords)); }
    void SetNumberOfWords(uint32_t value) { WriteLE32(At(LXResourceHeader::NumberOfWords), value); }

    uint32_t Offset(int field) const { return ReadLE32(At(field)); }
    void SetOffset(int field, uint32_t value) { WriteLE32(At(field), value); }
    TCompressedStringData Block(int field) const { return TCompressedStringData::Read(At(field)); }
    void SetBlock(int field, const TCompressedStringData &value) { value.Write(At(field)); }

    uint32_t ModuleHash() const { return ReadLE32(At(LXResourceHeader::ModuleHash)); }
    // Stamps the checksum computed from start.
    void StampHash(uint32_t start);

private:
    const uint8_t *At(int offset) const { return FBytes.data() + offset; }
    uint8_t *At(int offset) { return FBytes.data() + offset; }
    QByteArray ShortString(int offset, int capacity) const;
    void SetShortString(int offset, int capacity, const QByteArray &value);

    std::array<uint8_t, LXResourceHeader::Size> FBytes;
};

// The UTF-8 of text cut to at most maxBytes bytes without splitting a character (a surrogate pair stays whole).
QByteArray Utf8CutAtCharBoundary(const QString &text, int maxBytes);

// The text of an inflated block: UTF-8 after a byte-order mark; else, after skipping leading bytes 0..32 (never the
// last byte), UTF-8 when the rest is an HTML document (longer than 13 bytes, starting with "<!DOCTYPE", "<HTML" or
// "<HEAD" in any case) declaring "charset=utf-8" from its fifth character on; else code page 1252.
QString DecodeResourceText(const QByteArray &bytes);

// Comma text of titles and word lists: items joined by ",", quoted when they hold a comma or a double quote;
// a list of one empty item is two double quotes. Split with the comma as the only delimiter.
QString JoinResourceCommaText(const QStringList &items);
QStringList SplitResourceCommaText(const QString &text);

// The title with every "-" removed, cut to its leading run of letters; empty when it starts with another character.
QString LeadingLetters(const QString &title);
// The Porter stem of the lower-cased leading letters.
QString StemmedLeadingLetters(const QString &title);
// 0 for a title with a space or an empty stem; else the FNV-1a hash of the stem's UTF-16 code units.
uint32_t StemmedTitleHash(const QString &title);
