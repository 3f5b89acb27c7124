// Opening and checking a Bible module file, block decoding, navigation, book names and feature flags.
#include "engine/bible/LX5Bible.h"

#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovZDecompress.h"
#include "platform/CodePage1252.h"
#include "platform/StringLists.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString CorruptBlockMessage(const QString &FileName)
{
    return QStringLiteral("Entry data pointer beyond file size. This module file is corrupt: ") + FileName;
}

// A deflate stream cannot expand by more than about 1032:1, so a larger stated size can only come from a damaged
// pointer; asking for no more keeps such a pointer from reserving gigabytes while giving the same result.
qsizetype InflateLimit(uint32_t CompressedLength, uint32_t UncompressedLength)
{
    const uint64_t Limit = uint64_t{CompressedLength} * 1040 + 1024;
    return qsizetype(std::min<uint64_t>(UncompressedLength, Limit));
}

} // namespace

TLXBibleModule::TLXBibleModule(const QString &LXBibleFile) : FFileName(LXBibleFile)
{
    if (!QFileInfo(LXBibleFile).isFile())
        throw EModuleLoadError(QStringLiteral("%1 does not exist.").arg(LXBibleFile));
    OpenFile();
    CheckFileLayout();
    ReadBookTables();
    ReadNamesAndDirectives();
    DecideBuildType();
    if (FShortTitle == QLatin1String("KJV"))
        WordList();
    FRootModule = this;
}

TLXBibleModule::~TLXBibleModule() = default;

void TLXBibleModule::OpenFile()
{
    MappedFile = std::make_unique<TLXMappedFile2>(FFileName, false, true);
    ModulePointer = MappedFile->GetFullMapView();
    FFileSize = MappedFile->FileSize();
    if (FFileSize < uint32_t(LXBibleHeader::Size))
        throw EModuleLoadError(QStringLiteral("Invalid Bible module file header (%1).").arg(QString()));
    FInfo = TLXBInfo::Read(ModulePointer);
    const bool Accepted =
        std::any_of(std::begin(LXBibleIds), std::end(LXBibleIds), [this](const char *Id) { return FInfo.LXid == Id; });
    if (!Accepted)
        throw EModuleLoadError(
            QStringLiteral("Invalid Bible module file header (%1).").arg(QString::fromLatin1(FInfo.LXid)));
    FLongTitle = QString::fromUtf8(FInfo.Title);
    FShortTitle = QString::fromUtf8(FInfo.ShortTitle);
}

// Every table, record array and index run must lie inside the file before anything reads it in place.
void TLXBibleModule::CheckFileLayout() const
{
    const bool TablesInFile =
        ArrayInFile(FInfo.OffsetVerseDataArray, FInfo.NumberOfVerses, LXBibleVerseRecord::Size, FFileSize) &&
        ArrayInFile(FInfo.OffsetBookVerseIndexTable, FInfo.NumberOfBooks, LXBookVerseIndexEntrySize, FFileSize) &&
        ArrayInFile(FInfo.OffsetMaxChapterTable, FInfo.NumberOfBooks, LXMaxChapterEntrySize, FFileSize);
    if (!TablesInFile)
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    CheckIndexRuns(FInfo.OffsetWordListIndexData, FInfo.NumberOfWords);
    CheckIndexRuns(FInfo.OffsetStrongsListIndexData, FInfo.NumberOfStrongsNumbers);
    CheckIndexRuns(FInfo.OffsetFootnotesWordListIndexData, FInfo.NumberOfFootnoteWords);
}

void TLXBibleModule::CheckIndexRuns(uint32_t TableOffset, uint32_t Count) const
{
    if (!ArrayInFile(TableOffset, Count, TIndexOffsetAndCount_16bit::Size, FFileSize))
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    for (uint32_t Item = 0; Item < Count; ++Item) {
        const auto Run = TIndexOffsetAndCount_16bit::Read(ModulePointer + TableOffset +
                                                          uint64_t{Item} * TIndexOffsetAndCount_16bit::Size);
        if (!ArrayInFile(Run.Offset, Run.Count, LXIndexVerseEntrySize, FFileSize))
            throw EModuleLoadError(CorruptBlockMessage(FFileName));
    }
}

void TLXBibleModule::ReadBookTables()
{
    const int Books = FInfo.NumberOfBooks;
    BookVerseIndexes.resize(size_t(Books));
    MaxChapters.resize(size_t(Books));
    for (int B = 0; B < Books; ++B) {
        BookVerseIndexes[size_t(B)] =
            ReadLE16(ModulePointer + FInfo.OffsetBookVerseIndexTable + B * LXBookVerseIndexEntrySize);
        MaxChapters[size_t(B)] = ModulePointer[FInfo.OffsetMaxChapterTable + uint64_t(B)];
    }
    FBookVerseCount.assign(size_t(Books), -1);
    for (int ShowingStrongs = 0; ShowingStrongs < 2; ++ShowingStrongs) {
        FBookWordCount[ShowingStrongs].assign(size_t(Books), -1);
        FVerseWordCount[ShowingStrongs].assign(FInfo.NumberOfVerses, -1);
    }
}

void TLXBibleModule::ReadNamesAndDirectives()
{
    LongBooks = ReadCommaList(FInfo.CSLBooksLong);
    ShortBooks = ReadCommaList(FInfo.CSLBooksShort);
    FAuthorDetail = DecodeBlock(FInfo.CSLAuthorDetail, true);
    const QString Directives = DecodeBlock(FInfo.CSLDirectives, true);
    FHebrewOldTestament = Directives.contains(QLatin1String("[HebrewOldTestament]"));
    FRightToLeft = Directives.contains(QLatin1String("[RightToLeft]"));
    FAllHebrew = Directives.contains(QLatin1String("[AllHebrew]"));
    FSpecialHyphenationSupported = Directives.contains(QLatin1String("[SpecHyphen]"));
    FSupportsTSKLinking = Directives.contains(QLatin1String("[TSKSupport]"));
    FHebrewOldTestament = FHebrewOldTestament || FAllHebrew;
}

void TLXBibleModule::DecideBuildType()
{
    if (ComputeHeaderHash(LXModuleHashStartOfficial) == FInfo.ModuleHash)
        FModuleBuildType = TModuleBuildType::mbtOfficial;
    else if (ComputeHeaderHash(LXModuleHashStartUserBuild) == FInfo.ModuleHash)
        FModuleBuildType = TModuleBuildType::mbtUserBuild;
    else
        throw EModuleLoadError(QStringLiteral("Module file has invalid or corrupt hash."));
}

uint32_t TLXBibleModule::ComputeHeaderHash(uint32_t Init) const
{
    return ComputeBibleHeaderHash(ModulePointer, Init);
}

QString TLXBibleModule::DecodeBlock(const TCompressedStringData &Block, bool EmptyForZeroOffset) const
{
    if (Block.UncompressedLength == 0 || (EmptyForZeroOffset && Block.Offset == 0))
        return {};
    if (!BlockInFile(Block.Offset, Block.CompressedLength, FFileSize))
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    const QByteArray Data =
        ZDecompressBuffer(ModulePointer + Block.Offset, Block.CompressedLength,
                          InflateLimit(Block.CompressedLength, Block.UncompressedLength), FFileName);
    return DecodeText(Data.constData(), Data.size());
}

QString TLXBibleModule::DecodeText(const char *Data, int64_t Length) const
{
    if (FInfo.Encoding == LXBibleEncodingBytes) {
        // Only a stateless decoder keeps a lone byte-order mark as text.
        auto Utf8 = [](const char *Bytes, int64_t Count) {
            QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            return QString(Decoder(QByteArrayView(Bytes, qsizetype(Count))));
        };
        if (Length > 3 && uint8_t(Data[0]) == 0xEF && uint8_t(Data[1]) == 0xBB && uint8_t(Data[2]) == 0xBF)
            return Utf8(Data + 3, Length - 3);
        if (FInfo.EncodeUTF8)
            return Utf8(Data, Length);
        // The ANSI code page of user-built modules is code page 1252 here as well.
        return CP1252Decode(QByteArrayView(Data, qsizetype(Length)));
    }
    if (FInfo.Encoding == LXBibleEncodingUTF16LE) {
        QString Text(qsizetype(Length / 2), Qt::Uninitialized);
        for (int64_t I = 0; I < Length / 2; ++I)
            Text[qsizetype(I)] = QChar(ReadLE16(reinterpret_cast<const uint8_t *>(Data) + 2 * I));
        if (Length % 2 != 0)
            Text.append(QChar(char16_t(uint8_t(Data[Length - 1]))));
        return Text;
    }
    return {};
}

QStringList TLXBibleModule::ReadCommaList(const TCompressedStringData &Block) const
{
    const QString Text = DecodeBlock(Block, true);
    if (Text.isEmpty())
        return {};
    return SplitDelimitedText(Text, u',', u'"', true);
}

QString TLXBibleModule::SpecialFontName() const
{
    return QString::fromUtf8(FInfo.SpecialFont);
}

QDateTime TLXBibleModule::BuildTime() const
{
    return MappedFile->FileModifyTime();
}

bool TLXBibleModule::TestFileStillExists() const
{
    return MappedFile->TestFileStillExists();
}

// --- navigation

TLXBibleVerseData TLXBibleModule::VerseRecord(int32_t VerseNum) const
{
    if (VerseNum < 1 || VerseNum > NumberOfVerses())
        return {};
    return TLXBibleVerseData::Read(ModulePointer + FInfo.OffsetVerseDataArray +
                                   int64_t(VerseNum - 1) * LXBibleVerseRecord::Size);
}

void TLXBibleModule::GetReference(int32_t NVerse, int32_t &GBook, int32_t &GChapter, int32_t &GVerse) const
{
    const TLXBibleVerseData Record = VerseRecord(NVerse);
    GBook = Record.Book;
    GChapter = Record.Chapter;
    GVerse = Record.Verse;
}

int32_t TLXBibleModule::GetBookFirstVerse(int32_t Book) const
{
    if (Book < 1)
        return 1;
    if (Book > NumberOfBooks())
        return NumberOfVerses();
    return BookVerseIndexes[size_t(Book - 1)];
}

int32_t TLXBibleModule::GetMaxChapter(int32_t Book) const
{
    if (Book < 1 || Book > NumberOfBooks())
        return 0;
    return MaxChapters[size_t(Book - 1)];
}

int32_t TLXBibleModule::NumberOfChaptersInBible() const
{
    int32_t Sum = 0;
    for (int32_t Book = 1; Book <= NumberOfBooks(); ++Book)
        Sum += GetMaxChapter(Book);
    return Sum;
}

int32_t TLXBibleModule::GetVerseNum(int32_t Book, int32_t Chapter, int32_t Verse) const
{
    if (Book < 1)
        return 1;
    const int32_t Last = NumberOfVerses();
    if (Book > NumberOfBooks())
        return Last;
    int32_t A = GetBookFirstVerse(Book);
    if (Chapter == 1 && Verse == 1)
        return A;
    while (A < Last && VerseRecord(A).Chapter < Chapter && VerseRecord(A).Book == Book)
        ++A;
    if (A < Last && VerseRecord(A).Book > Book)
        --A;
    while (A < Last && VerseRecord(A).Verse < Verse && VerseRecord(A).Book == Book && VerseRecord(A).Chapter == Chapter)
        ++A;
    A = std::min(A, Last);
    const TLXBibleVerseData Record = VerseRecord(A);
    if (Record.Book > Book || Record.Chapter > Chapter)
        --A;
    return A;
}

int32_t TLXBibleModule::GetMaxVerse(int32_t Book, int32_t Chapter) const
{
    return VerseRecord(GetVerseNum(Book, Chapter, 255)).Verse;
}

int32_t TLXBibleModule::GetBookVerseCount(int32_t Book)
{
    if (Book < 1 || Book > NumberOfBooks())
        throw Exception(QStringLiteral("Book value out of range"));
    QMutexLocker Lock(&CritSecGetVerseCount);
    int32_t &Cached = FBookVerseCount[size_t(Book - 1)];
    if (Cached == -1) {
        int32_t Count = 0;
        for (int32_t V = GetBookFirstVerse(Book); V <= NumberOfVerses() && VerseRecord(V).Book == Book; ++V)
            ++Count;
        Cached = Count;
    }
    return Cached;
}

TVerseRangeList TLXBibleModule::GetFullVerseRange() const
{
    return {TVerseRange{1, NumberOfVerses()}};
}

TVerseRangeList TLXBibleModule::GetVRLForBookNum(int32_t BookNum) const
{
    if (BookNum < 1 || BookNum > NumberOfBooks())
        throw Exception(QStringLiteral("Invalid book number"));
    return {TVerseRange{GetVerseNum(BookNum, 1, 1), GetVerseNum(BookNum, 255, 255)}};
}

bool TLXBibleModule::HasVerseInChapter(int32_t Book, int32_t Chapter) const
{
    const int32_t Last = GetVerseNum(Book, Chapter, GetMaxVerse(Book, Chapter));
    for (int32_t V = GetVerseNum(Book, Chapter, 1); V <= Last; ++V)
        if (HasVerse(V))
            return true;
    return false;
}

bool TLXBibleModule::HasVerseInBook(int32_t Book) const
{
    for (int32_t Chapter = 1; Chapter <= GetMaxChapter(Book); ++Chapter)
        if (HasVerseInChapter(Book, Chapter))
            return true;
    return false;
}

bool TLXBibleModule::VerseIsFirstInBook(int32_t VerseNum) const
{
    const TLXBibleVerseData Record = VerseRecord(VerseNum);
    return Record.Chapter == 1 && Record.Verse == 1;
}

bool TLXBibleModule::VerseIsLastInChapter(int32_t VerseNum) const
{
    const TLXBibleVerseData Record = VerseRecord(VerseNum);
    return VerseNum == GetVerseNum(Record.Book, Record.Chapter, GetMaxVerse(Record.Book, Record.Chapter));
}

bool TLXBibleModule::VerseIsLastInBook(int32_t VerseNum) const
{
    const int32_t Book = VerseRecord(VerseNum).Book;
    const int32_t Chapter = GetMaxChapter(Book);
    return VerseNum == GetVerseNum(Book, Chapter, GetMaxVerse(Book, Chapter));
}

bool TLXBibleModule::VersesInSameChapter(int32_t Verse1, int32_t Verse2) const
{
    const TLXBibleVerseData A = VerseRecord(Verse1);
    const TLXBibleVerseData B = VerseRecord(Verse2);
    return A.Book == B.Book && A.Chapter == B.Chapter;
}

bool TLXBibleModule::VersesAreWholeChapter(int32_t FirstVerse, int32_t LastVerse) const
{
    const TLXBibleVerseData First = VerseRecord(FirstVerse);
    const TLXBibleVerseData Last = VerseRecord(LastVerse);
    return First.Book == Last.Book && First.Chapter == Last.Chapter && First.Verse == 1 &&
           Last.Verse == GetMaxVerse(First.Book, First.Chapter);
}

void TLXBibleModule::RestrictToVerseRanges(TBooleanArray &Results, const TVerseRangeList &Ranges) const
{
    if (Ranges.size() == 1 && Ranges[0].First == 1 && Ranges[0].Last == NumberOfVerses())
        return;
    TBooleanArray Mask(NumberOfVerses());
    for (const TVerseRange &Range : Ranges) {
        const int32_t First = std::max(Range.First, 1);
        const int32_t Last = std::min(Range.Last, NumberOfVerses());
        for (int32_t V = First; V <= Last; ++V)
            Mask.SetItemValue(V - 1, true);
    }
    Results.AndMask(&Mask);
}

// --- book names

namespace {

QString ListItem(const QStringList &List, int32_t Book)
{
    if (Book < 1 || Book > List.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Book - 1));
    return List[Book - 1];
}

} // namespace

QString TLXBibleModule::GetLongBookTitle(int32_t Book) const
{
    return ListItem(LongBooks, Book);
}

QString TLXBibleModule::GetLongBookTitleForRef(int32_t Book) const
{
    const QString Title = GetLongBookTitle(Book);
    if (Book == 19 && Title == QLatin1String("Psalms"))
        return QStringLiteral("Psalm");
    return Title;
}

QString TLXBibleModule::GetShortBookTitle(int32_t Book) const
{
    if (FBookAbbreviationOverride != nullptr && Book >= 1 && Book <= TLXBibleBooksOverride::BookCount &&
        FBookAbbreviationOverride->GetOverrideExists(Book))
        return FBookAbbreviationOverride->GetOverrideName(Book);
    return GetShortBookTitleNoOverride(Book);
}

QString TLXBibleModule::GetShortBookTitleNoOverride(int32_t Book) const
{
    return ListItem(ShortBooks, Book);
}

bool TLXBibleModule::DisplayVerseRTL(int32_t VerseNum) const
{
    return FRightToLeft || FAllHebrew || (VerseNum < NewTestamentFirstVerse && FHebrewOldTestament);
}

bool VerseRangeIsSingleVerse(const TVerseRange &Range)
{
    return Range.First == Range.Last;
}

bool VerseRangeIsPartialChapter(const TVerseRange &Range, const TLXBibleModule &Bible)
{
    if (!Bible.VersesInSameChapter(Range.First, Range.Last))
        return false;
    const TLXBibleVerseData First = Bible.VerseRecord(Range.First);
    if (First.Verse != 1)
        return true;
    return Range.Last != Bible.GetVerseNum(First.Book, First.Chapter, 255);
}
