// Decoding and encoding of the Bible module header and records with explicit little-endian loads.
#include "engine/bible/LX5BibleFormat.h"

#include "engine/core/LXAdler.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

QByteArray ReadShortString(const uint8_t *Field, int FieldSize)
{
    const int Length = std::min<int>(Field[0], FieldSize - 1);
    return QByteArray(reinterpret_cast<const char *>(Field + 1), Length);
}

void WriteShortString(uint8_t *Field, int FieldSize, const QByteArray &Value)
{
    const int Length = std::min<int>(int(Value.size()), FieldSize - 1);
    Field[0] = uint8_t(Length);
    std::memcpy(Field + 1, Value.constData(), size_t(Length));
}

uint16_t U16(const uint8_t *Data)
{
    return qFromLittleEndian<uint16_t>(Data);
}
uint32_t U32(const uint8_t *Data)
{
    return qFromLittleEndian<uint32_t>(Data);
}

} // namespace

TLXBibleVerseData TLXBibleVerseData::Read(const uint8_t *Record)
{
    namespace R = LXBibleVerseRecord;
    TLXBibleVerseData Result;
    Result.TextOffset = U32(Record + R::TextOffset);
    Result.TextUncompressedLength = U16(Record + R::TextUncompressedLength);
    Result.TextCompressedLength = U16(Record + R::TextCompressedLength);
    Result.Book = Record[R::Book];
    Result.Chapter = Record[R::Chapter];
    Result.Verse = Record[R::Verse];
    return Result;
}

void TLXBibleVerseData::Write(uint8_t *Record) const
{
    namespace R = LXBibleVerseRecord;
    qToLittleEndian<uint32_t>(TextOffset, Record + R::TextOffset);
    qToLittleEndian<uint16_t>(TextUncompressedLength, Record + R::TextUncompressedLength);
    qToLittleEndian<uint16_t>(TextCompressedLength, Record + R::TextCompressedLength);
    Record[R::Book] = Book;
    Record[R::Chapter] = Chapter;
    Record[R::Verse] = Verse;
}

TLXBInfo TLXBInfo::Read(const uint8_t *Header)
{
    namespace H = LXBibleHeader;
    TLXBInfo I;
    I.Notice = ReadShortString(Header + H::Notice, H::NoticeFieldSize);
    I.Title = ReadShortString(Header + H::Title, H::TitleFieldSize);
    I.ShortTitle = ReadShortString(Header + H::ShortTitle, H::ShortTitleFieldSize);
    I.NumberOfBooks = U16(Header + H::NumberOfBooks);
    I.NumberOfVerses = U16(Header + H::NumberOfVerses);
    I.NumberOfWords = U32(Header + H::NumberOfWords);
    I.NumberOfFootnoteWords = U32(Header + H::NumberOfFootnoteWords);
    I.NumberOfStrongsNumbers = U32(Header + H::NumberOfStrongsNumbers);
    I.StrongsAvailable = Header[H::StrongsAvailable] != 0;
    I.HasItalics = Header[H::HasItalics] != 0;
    I.UsesSpecialFont = Header[H::UsesSpecialFont] != 0;
    I.HasFootnotes = Header[H::HasFootnotes] != 0;
    I.SpecialFont = ReadShortString(Header + H::SpecialFont, H::SpecialFontFieldSize);
    I.OffsetVerseDataArray = U32(Header + H::OffsetVerseDataArray);
    I.OffsetBookVerseIndexTable = U32(Header + H::OffsetBookVerseIndexTable);
    I.OffsetMaxChapterTable = U32(Header + H::OffsetMaxChapterTable);
    I.OffsetWordListIndexData = U32(Header + H::OffsetWordListIndexData);
    I.OffsetStrongsListIndexData = U32(Header + H::OffsetStrongsListIndexData);
    I.OffsetFootnotesWordListIndexData = U32(Header + H::OffsetFootnotesWordListIndexData);
    I.CSLWordList = TCompressedStringData::Read(Header + H::CSLWordList);
    I.CSLStrongsList = TCompressedStringData::Read(Header + H::CSLStrongsList);
    I.CSLFootnotesWordList = TCompressedStringData::Read(Header + H::CSLFootnotesWordList);
    I.CSLBooksLong = TCompressedStringData::Read(Header + H::CSLBooksLong);
    I.CSLBooksShort = TCompressedStringData::Read(Header + H::CSLBooksShort);
    I.CSLAuthorDetail = TCompressedStringData::Read(Header + H::CSLAuthorDetail);
    I.Encoding = U16(Header + H::Encoding);
    I.EncodeUTF8 = Header[H::EncodeUTF8] != 0;
    I.RedLetter = Header[H::RedLetter] != 0;
    I.CSLDirectives = TCompressedStringData::Read(Header + H::CSLDirectives);
    I.LXid = ReadShortString(Header + H::LXid, H::LXidFieldSize);
    I.ModuleHash = U32(Header + H::ModuleHash);
    return I;
}

QByteArray TLXBInfo::Write() const
{
    namespace H = LXBibleHeader;
    QByteArray Bytes(H::Size, '\0');
    auto *Header = reinterpret_cast<uint8_t *>(Bytes.data());
    WriteShortString(Header + H::Notice, H::NoticeFieldSize, Notice);
    WriteShortString(Header + H::Title, H::TitleFieldSize, Title);
    WriteShortString(Header + H::ShortTitle, H::ShortTitleFieldSize, ShortTitle);
    qToLittleEndian<uint16_t>(NumberOfBooks, Header + H::NumberOfBooks);
    qToLittleEndian<uint16_t>(NumberOfVerses, Header + H::NumberOfVerses);
    qToLittleEndian<uint32_t>(NumberOfWords, Header + H::NumberOfWords);
    qToLittleEndian<uint32_t>(NumberOfFootnoteWords, Header + H::NumberOfFootnoteWords);
    qToLittleEndian<uint32_t>(NumberOfStrongsNumbers, Header + H::NumberOfStrongsNumbers);
    Header[H::StrongsAvailable] = StrongsAvailable;
    Header[H::HasItalics] = HasItalics;
    Header[H::UsesSpecialFont] = UsesSpecialFont;
    Header[H::HasFootnotes] = HasFootnotes;
    WriteShortString(Header + H::SpecialFont, H::SpecialFontFieldSize, SpecialFont);
    qToLittleEndian<uint32_t>(OffsetVerseDataArray, Header + H::OffsetVerseDataArray);
    qToLittleEndian<uint32_t>(OffsetBookVerseIndexTable, Header + H::OffsetBookVerseIndexTable);
    qToLittleEndian<uint32_t>(OffsetMaxChapterTable, Header + H::OffsetMaxChapterTable);
    qToLittleEndian<uint32_t>(OffsetWordListIndexData, Header + H::OffsetWordListIndexData);
    qToLittleEndian<uint32_t>(OffsetStrongsListIndexData, Header + H::OffsetStrongsListIndexData);
    qToLittleEndian<uint32_t>(OffsetFootnotesWordListIndexData, Header + H::OffsetFootnotesWordListIndexData);
    CSLWordList.Write(Header + H::CSLWordList);
    CSLStrongsList.Write(Header + H::CSLStrongsList);
    CSLFootnotesWordList.Write(Header + H::CSLFootnotesWordList);
    CSLBooksLong.Write(Header + H::CSLBooksLong);
    CSLBooksShort.Write(Header + H::CSLBooksShort);
    CSLAuthorDetail.Write(Header + H::CSLAuthorDetail);
    qToLittleEndian<uint16_t>(Encoding, Header + H::Encoding);
    Header[H::EncodeUTF8] = EncodeUTF8;
    Header[H::RedLetter] = RedLetter;
    CSLDirectives.Write(Header + H::CSLDirectives);
    WriteShortString(Header + H::LXid, H::LXidFieldSize, LXid);
    qToLittleEndian<uint32_t>(ModuleHash, Header + H::ModuleHash);
    return Bytes;
}

uint32_t ComputeBibleHeaderHash(const uint8_t *Header, uint32_t Start)
{
    uint32_t Value = Start;
    Adler32Update(Value, Header, LXBibleHeader::HashedLength);
    return Value;
}
