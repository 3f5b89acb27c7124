// Decoding and encoding of the Bible module header and records with explicit little-endian loads.
#include "engine/bible/LX5BibleFormat.h"

#include "engine/core/LXAdler.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

QByteArray ReadShortString(const uint8_t *field, int fieldSize)
{
    const int length = std::min<int>(field[0], fieldSize - 1);
    return QByteArray(reinterpret_cast<const char *>(field + 1), length);
}

void WriteShortString(uint8_t *field, int fieldSize, const QByteArray &value)
{
    const int length = std::min<int>(int(value.size()), fieldSize - 1);
    field[0] = uint8_t(length);
    std::memcpy(field + 1, value.constData(), size_t(length));
}

uint16_t U16(const uint8_t *data)
{
    return qFromLittleEndian<uint16_t>(data);
}
uint32_t U32(const uint8_t *data)
{
    return qFromLittleEndian<uint32_t>(data);
}

} // namespace

TLXBibleVerseData TLXBibleVerseData::Read(const uint8_t *record)
{
    namespace R = LXBibleVerseRecord;
    TLXBibleVerseData result;
    result.TextOffset = U32(record + R::TextOffset);
    result.TextUncompressedLength = U16(record + R::TextUncompressedLength);
    result.TextCompressedLength = U16(record + R::TextCompressedLength);
    result.Book = record[R::Book];
    result.Chapter = record[R::Chapter];
    result.Verse = record[R::Verse];
    return result;
}

void TLXBibleVerseData::Write(uint8_t *record) const
{
    namespace R = LXBibleVerseRecord;
    qToLittleEndian<uint32_t>(TextOffset, record + R::TextOffset);
    qToLittleEndian<uint16_t>(TextUncompressedLength, record + R::TextUncompressedLength);
    qToLittleEndian<uint16_t>(TextCompressedLength, record + R::TextCompressedLength);
    record[R::Book] = Book;
    record[R::Chapter] = Chapter;
    record[R::Verse] = Verse;
}

TLXBInfo TLXBInfo::Read(const uint8_t *header)
{
    namespace H = LXBibleHeader;
    TLXBInfo i;
    i.Notice = ReadShortString(header + H::Notice, H::NoticeFieldSize);
    i.Title = ReadShortString(header + H::Title, H::TitleFieldSize);
    i.ShortTitle = ReadShortString(header + H::ShortTitle, H::ShortTitleFieldSize);
    i.NumberOfBooks = U16(header + H::NumberOfBooks);
    i.NumberOfVerses = U16(header + H::NumberOfVerses);
    i.NumberOfWords = U32(header + H::NumberOfWords);
    i.NumberOfFootnoteWords = U32(header + H::NumberOfFootnoteWords);
    i.NumberOfStrongsNumbers = U32(header + H::NumberOfStrongsNumbers);
    i.StrongsAvailable = header[H::StrongsAvailable] != 0;
    i.HasItalics = header[H::HasItalics] != 0;
    i.UsesSpecialFont = header[H::UsesSpecialFont] != 0;
    i.HasFootnotes = header[H::HasFootnotes] != 0;
    i.SpecialFont = ReadShortString(header + H::SpecialFont, H::SpecialFontFieldSize);
    i.OffsetVerseDataArray = U32(header + H::OffsetVerseDataArray);
    i.OffsetBookVerseIndexTable = U32(header + H::OffsetBookVerseIndexTable);
    i.OffsetMaxChapterTable = U32(header + H::OffsetMaxChapterTable);
    i.OffsetWordListIndexData = U32(header + H::OffsetWordListIndexData);
    i.OffsetStrongsListIndexData = U32(header + H::OffsetStrongsListIndexData);
    i.OffsetFootnotesWordListIndexData = U32(header + H::OffsetFootnotesWordListIndexData);
    i.CSLWordList = TCompressedStringData::Read(header + H::CSLWordList);
    i.CSLStrongsList = TCompressedStringData::Read(header + H::CSLStrongsList);
    i.CSLFootnotesWordList = TCompressedStringData::Read(header + H::CSLFootnotesWordList);
    i.CSLBooksLong = TCompressedStringData::Read(header + H::CSLBooksLong);
    i.CSLBooksShort = TCompressedStringData::Read(header + H::CSLBooksShort);
    i.CSLAuthorDetail = TCompressedStringData::Read(header + H::CSLAuthorDetail);
    i.Encoding = U16(header + H::Encoding);
    i.EncodeUTF8 = header[H::EncodeUTF8] != 0;
    i.RedLetter = header[H::RedLetter] != 0;
    i.CSLDirectives = TCompressedStringData::Read(header + H::CSLDirectives);
    i.LXid = ReadShortString(header + H::LXid, H::LXidFieldSize);
    i.ModuleHash = U32(header + H::ModuleHash);
    return i;
}

QByteArray TLXBInfo::Write() const
{
    namespace H = LXBibleHeader;
    QByteArray bytes(H::Size, '\0');
    auto *header = reinterpret_cast<uint8_t *>(bytes.data());
    WriteShortString(header + H::Notice, H::NoticeFieldSize, Notice);
    WriteShortString(header + H::Title, H::TitleFieldSize, Title);
    WriteShortString(header + H::ShortTitle, H::ShortTitleFieldSize, ShortTitle);
    qToLittleEndian<uint16_t>(NumberOfBooks, header + H::NumberOfBooks);
    qToLittleEndian<uint16_t>(NumberOfVerses, header + H::NumberOfVerses);
    qToLittleEndian<uint32_t>(NumberOfWords, header + H::NumberOfWords);
    qToLittleEndian<uint32_t>(NumberOfFootnoteWords, header + H::NumberOfFootnoteWords);
    qToLittleEndian<uint32_t>(NumberOfStrongsNumbers, header + H::NumberOfStrongsNumbers);
    header[H::StrongsAvailable] = StrongsAvailable;
    header[H::HasItalics] = HasItalics;
    header[H::UsesSpecialFont] = UsesSpecialFont;
    header[H::HasFootnotes] = HasFootnotes;
    WriteShortString(header + H::SpecialFont, H::SpecialFontFieldSize, SpecialFont);
    qToLittleEndian<uint32_t>(OffsetVerseDataArray, header + H::OffsetVerseDataArray);
    qToLittleEndian<uint32_t>(OffsetBookVerseIndexTable, header + H::OffsetBookVerseIndexTable);
    qToLittleEndian<uint32_t>(OffsetMaxChapterTable, header + H::OffsetMaxChapterTable);
    qToLittleEndian<uint32_t>(OffsetWordListIndexData, header + H::OffsetWordListIndexData);
    qToLittleEndian<uint32_t>(OffsetStrongsListIndexData, header + H::OffsetStrongsListIndexData);
    qToLittleEndian<uint32_t>(OffsetFootnotesWordListIndexData, header + H::OffsetFootnotesWordListIndexData);
    CSLWordList.Write(header + H::CSLWordList);
    CSLStrongsList.Write(header + H::CSLStrongsList);
    CSLFootnotesWordList.Write(header + H::CSLFootnotesWordList);
    CSLBooksLong.Write(header + H::CSLBooksLong);
    CSLBooksShort.Write(header + H::CSLBooksShort);
    CSLAuthorDetail.Write(header + H::CSLAuthorDetail);
    qToLittleEndian<uint16_t>(Encoding, header + H::Encoding);
    header[H::EncodeUTF8] = EncodeUTF8;
    header[H::RedLetter] = RedLetter;
    CSLDirectives.Write(header + H::CSLDirectives);
    WriteShortString(header + H::LXid, H::LXidFieldSize, LXid);
    qToLittleEndian<uint32_t>(ModuleHash, header + H::ModuleHash);
    return bytes;
}

uint32_t ComputeBibleHeaderHash(const uint8_t *header, uint32_t start)
{
    uint32_t value = start;
    Adler32Update(value, header, LXBibleHeader::HashedLength);
    return value;
}
