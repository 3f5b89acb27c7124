// Decoding and encoding of the Bible module header and records with explicit little-endian loads.
#include "engine/bible/LX5BibleFormat.h"

#include "engine/core/LXAdler.h"

#include "engine/core/LXBinaryReading.h"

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

} // namespace

TLXBibleVerseData TLXBibleVerseData::Read(const uint8_t *record)
{
    namespace R = LXBibleVerseRecord;
    TLXBibleVerseData result;
    result.TextOffset = ReadLE32(record + R::TextOffset);
    result.TextUncompressedLength = ReadLE16(record + R::TextUncompressedLength);
    result.TextCompressedLength = ReadLE16(record + R::TextCompressedLength);
    result.Book = record[R::Book];
    result.Chapter = record[R::Chapter];
    result.Verse = record[R::Verse];
    return result;
}

void TLXBibleVerseData::Write(uint8_t *record) const
{
    namespace R = LXBibleVerseRecord;
    WriteLE32(record + R::TextOffset, TextOffset);
    WriteLE16(record + R::TextUncompressedLength, TextUncompressedLength);
    WriteLE16(record + R::TextCompressedLength, TextCompressedLength);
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
    i.NumberOfBooks = ReadLE16(header + H::NumberOfBooks);
    i.NumberOfVerses = ReadLE16(header + H::NumberOfVerses);
    i.NumberOfWords = ReadLE32(header + H::NumberOfWords);
    i.NumberOfFootnoteWords = ReadLE32(header + H::NumberOfFootnoteWords);
    i.NumberOfStrongsNumbers = ReadLE32(header + H::NumberOfStrongsNumbers);
    i.StrongsAvailable = header[H::StrongsAvailable] != 0;
    i.HasItalics = header[H::HasItalics] != 0;
    i.UsesSpecialFont = header[H::UsesSpecialFont] != 0;
    i.HasFootnotes = header[H::HasFootnotes] != 0;
    i.SpecialFont = ReadShortString(header + H::SpecialFont, H::SpecialFontFieldSize);
    i.OffsetVerseDataArray = ReadLE32(header + H::OffsetVerseDataArray);
    i.OffsetBookVerseIndexTable = ReadLE32(header + H::OffsetBookVerseIndexTable);
    i.OffsetMaxChapterTable = ReadLE32(header + H::OffsetMaxChapterTable);
    i.OffsetWordListIndexData = ReadLE32(header + H::OffsetWordListIndexData);
    i.OffsetStrongsListIndexData = ReadLE32(header + H::OffsetStrongsListIndexData);
    i.OffsetFootnotesWordListIndexData = ReadLE32(header + H::OffsetFootnotesWordListIndexData);
    i.CSLWordList = TCompressedStringData::Read(header + H::CSLWordList);
    i.CSLStrongsList = TCompressedStringData::Read(header + H::CSLStrongsList);
    i.CSLFootnotesWordList = TCompressedStringData::Read(header + H::CSLFootnotesWordList);
    i.CSLBooksLong = TCompressedStringData::Read(header + H::CSLBooksLong);
    i.CSLBooksShort = TCompressedStringData::Read(header + H::CSLBooksShort);
    i.CSLAuthorDetail = TCompressedStringData::Read(header + H::CSLAuthorDetail);
    i.Encoding = ReadLE16(header + H::Encoding);
    i.EncodeUTF8 = header[H::EncodeUTF8] != 0;
    i.RedLetter = header[H::RedLetter] != 0;
    i.CSLDirectives = TCompressedStringData::Read(header + H::CSLDirectives);
    i.LXid = ReadShortString(header + H::LXid, H::LXidFieldSize);
    i.ModuleHash = ReadLE32(header + H::ModuleHash);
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
    WriteLE16(header + H::NumberOfBooks, NumberOfBooks);
    WriteLE16(header + H::NumberOfVerses, NumberOfVerses);
    WriteLE32(header + H::NumberOfWords, NumberOfWords);
    WriteLE32(header + H::NumberOfFootnoteWords, NumberOfFootnoteWords);
    WriteLE32(header + H::NumberOfStrongsNumbers, NumberOfStrongsNumbers);
    header[H::StrongsAvailable] = StrongsAvailable;
    header[H::HasItalics] = HasItalics;
    header[H::UsesSpecialFont] = UsesSpecialFont;
    header[H::HasFootnotes] = HasFootnotes;
    WriteShortString(header + H::SpecialFont, H::SpecialFontFieldSize, SpecialFont);
    WriteLE32(header + H::OffsetVerseDataArray, OffsetVerseDataArray);
    WriteLE32(header + H::OffsetBookVerseIndexTable, OffsetBookVerseIndexTable);
    WriteLE32(header + H::OffsetMaxChapterTable, OffsetMaxChapterTable);
    WriteLE32(header + H::OffsetWordListIndexData, OffsetWordListIndexData);
    WriteLE32(header + H::OffsetStrongsListIndexData, OffsetStrongsListIndexData);
    WriteLE32(header + H::OffsetFootnotesWordListIndexData, OffsetFootnotesWordListIndexData);
    CSLWordList.Write(header + H::CSLWordList);
    CSLStrongsList.Write(header + H::CSLStrongsList);
    CSLFootnotesWordList.Write(header + H::CSLFootnotesWordList);
    CSLBooksLong.Write(header + H::CSLBooksLong);
    CSLBooksShort.Write(header + H::CSLBooksShort);
    CSLAuthorDetail.Write(header + H::CSLAuthorDetail);
    WriteLE16(header + H::Encoding, Encoding);
    header[H::EncodeUTF8] = EncodeUTF8;
    header[H::RedLetter] = RedLetter;
    CSLDirectives.Write(header + H::CSLDirectives);
    WriteShortString(header + H::LXid, H::LXidFieldSize, LXid);
    WriteLE32(header + H::ModuleHash, ModuleHash);
    return bytes;
}

uint32_t ComputeBibleHeaderHash(const uint8_t *header, uint32_t start)
{
    uint32_t value = start;
    Adler32Update(value, header, LXBibleHeader::HashedLength);
    return value;
}
