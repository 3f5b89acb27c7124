// Opening a library module file, checking its layout, and reading entries, titles, words and verse links.
#include "library/LXDictionaryModule.h"

#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovZDecompress.h"
#include "engine/text/ujwStrcomp.h"
#include "platform/SysUtils.h"

#include <QFileInfo>

namespace {

const QString ModifyingMessage = QStringLiteral("Attempt to access module while being updated.");

int RecordSize(bool Use32Bit)
{
    return Use32Bit ? TIndexOffsetAndCount_32bit::Size : TIndexOffsetAndCount_16bit::Size;
}

int EntryNumberSize(bool Use32Bit)
{
    return Use32Bit ? 4 : 2;
}

} // namespace

// A block of the file mapped for the module's lifetime (or until the header is read again).
class TLXDictionaryModule::TMappedArray
{
public:
    TMappedArray(TLXMappedFile2 &File, uint32_t Offset, uint32_t Length)
        : FFile(File), FData(File.MapView(Offset, Length))
    {
    }
    ~TMappedArray() { FFile.UnMapView(FData); }
    TMappedArray(const TMappedArray &) = delete;
    TMappedArray &operator=(const TMappedArray &) = delete;

    const uint8_t *Data() const { return FData; }

private:
    TLXMappedFile2 &FFile;
    const uint8_t *FData;
};

TLXDictionaryModule::TLXDictionaryModule(const QString &ModuleFileName, bool AttemptWritable)
{
    InitModule();
    OpenModuleFile(ModuleFileName, AttemptWritable);
    ReadModuleHeader();
    DetectModuleBuildType();
}

TLXDictionaryModule::TLXDictionaryModule(const QByteArray &ModuleMemoryStream, const QString &NewModuleFileName,
                                         TCreateNewTag)
{
    InitModule();
    CreateModuleFile(NewModuleFileName, ModuleMemoryStream);
    ReadModuleHeader();
    DetectModuleBuildType();
}

std::unique_ptr<TLXDictionaryModule> TLXDictionaryModule::CreateNew(const QByteArray &ModuleMemoryStream,
                                                                    const QString &NewModuleFileName)
{
    return std::unique_ptr<TLXDictionaryModule>(
        new TLXDictionaryModule(ModuleMemoryStream, NewModuleFileName, TCreateNewTag{}));
}

// Members are released in reverse order: the mapped arrays go before the mapping they point into.
TLXDictionaryModule::~TLXDictionaryModule()
{
    FStemmedHashesView.reset();
    FVerseIndex.reset();
    FWordListIndex.reset();
    FEntryData.reset();
}

void TLXDictionaryModule::InitModule()
{
    ShowTab = true;
    Link = true;
    FModifying = false;
    FGBME_StrComp2k = std::make_unique<TjwStrComp2k>();
    FGBME_StrComp2k->SetConvertUpper(true);
}

bool TLXDictionaryModule::FullMapFor(const QString &FileName) const
{
    return ResourceModuleFullMapCallback ? ResourceModuleFullMapCallback(FileName) : false;
}

void TLXDictionaryModule::OpenModuleFile(const QString &FileName, bool TryWritable)
{
    FFileName = FileName;
    const QFileInfo info(FileName);
    if (!info.isFile())
        throw EModuleLoadError(QStringLiteral("%1 does not exist.").arg(FileName));
    // A file too short for the header (an empty one cannot even be mapped) is no module.
    if (info.size() < LXResourceHeader::Size)
        throw EModuleLoadError(QStringLiteral("Invalid resource module file header ()."));
    MappedFile = std::make_unique<TLXMappedFile2>(FileName, TryWritable, FullMapFor(FileName));
}

void TLXDictionaryModule::CreateModuleFile(const QString &FileName, const QByteArray &Stream)
{
    const bool fullMap = FullMapFor(FileName);
    FFileName = FileName;
    if (QFileInfo::exists(FileName))
        throw EModuleLoadError(QStringLiteral("File %1 already exists").arg(FileName));
    MappedFile = TLXMappedFile2::CreateNewFile(Stream, FileName, fullMap);
}

void TLXDictionaryModule::RaiseCorrupt() const
{
    throw EModuleLoadError(QStringLiteral("Entry data pointer beyond file size. This module file is corrupt: ") +
                           FFileName);
}

void TLXDictionaryModule::ReadModuleHeader()
{
    {
        const QMutexLocker lock(&CritSecWordList);
        FIWords.reset();
        FIWordsLower.reset();
    }
    FEntryTitles.clear();
    FEntryTitlesLength = 0;
    FFileSize = MappedFile->FileSize();
    if (FFileSize < uint32_t{LXResourceHeader::Size})
        throw EModuleLoadError(QStringLiteral("Invalid resource module file header ()."));
    {
        const uint8_t *header = MappedFile->MapView(0, LXResourceHeader::Size);
        FInfo = TLXResourceInfo::Read(header);
        MappedFile->UnMapView(header);
    }
    FModuleMinLXVer = FInfo.MinLXVersion();
    if (FModuleMinLXVer == 0)
        throw EModuleLoadError(
            QStringLiteral("Invalid resource module file header (%1).").arg(QString::fromLatin1(FInfo.LXidText())));
    F32Bit = FModuleMinLXVer > 7;
    FEntryCount = F32Bit ? FInfo.NumberOfEntriesInt() : FInfo.NumberOfEntriesWord();
    if (FEntryCount < 0)
        RaiseCorrupt();
    MapArrays();
    FAuthorDetail = ReadCompressedString(FInfo.Block(LXResourceHeader::CSLAuthorDetail), true);
    FEntryTitles =
        SplitResourceCommaText(ReadCompressedString(FInfo.Block(LXResourceHeader::CSLEntryTitlesList), true));
    // A book names every entry; a title list of another length cannot be read by entry number.
    if (!FInfo.IsCommentary() && FEntryTitles.size() != FEntryCount)
        RaiseCorrupt();
    for (const QString &title : FEntryTitles)
        FEntryTitlesLength += title.size() + 2;
}

// Maps the directory, the two index arrays and the stemmed hashes after checking that they, every index run and every
// entry's text block lie inside the file.
void TLXDictionaryModule::MapArrays()
{
    FStemmedHashesView.reset();
    FStemmedHashes = nullptr;
    FVerseIndex.reset();
    FWordListIndex.reset();
    FEntryData.reset();
    const int recordSize = RecordSize(F32Bit);
    auto map = [this](uint32_t Offset, int64_t Count, int ItemSize) -> std::unique_ptr<TMappedArray> {
        if (!ArrayInFile(Offset, static_cast<uint64_t>(Count), static_cast<uint64_t>(ItemSize), FFileSize))
            RaiseCorrupt();
        const uint64_t length = static_cast<uint64_t>(Count) * static_cast<uint64_t>(ItemSize);
        if (length == 0)
            return nullptr;
        return std::make_unique<TMappedArray>(*MappedFile, Offset, static_cast<uint32_t>(length));
    };
    const int64_t words = FInfo.NumberOfWords();
    if (words != 0) {
        FWordListIndex = map(FInfo.Offset(LXResourceHeader::OffsetWordListIndexData), words, recordSize);
        CheckIndexRuns(FWordListIndex->Data(), words);
    }
    if (FInfo.HasVerseIndexes()) {
        FVerseIndex = map(FInfo.Offset(LXResourceHeader::OffsetVerseIndexData), LXResourceVerseIndexCount, recordSize);
        CheckIndexRuns(FVerseIndex->Data(), LXResourceVerseIndexCount);
    }
    FEntryData = map(FInfo.Offset(LXResourceHeader::OffsetEntryDataArray), FEntryCount, TCompressedStringData::Size);
    for (int32_t entry = 0; entry < FEntryCount; ++entry) {
        const TCompressedStringData record = EntryRecord(entry);
        if (record.Offset != 0 && !BlockInFile(record.Offset, record.CompressedLength, FFileSize))
            RaiseCorrupt();
    }
    if (FInfo.Offset(LXResourceHeader::OffsetStemmedHashes) != 0) {
        FStemmedHashesView = map(FInfo.Offset(LXResourceHeader::OffsetStemmedHashes), FEntryCount, 4);
        FStemmedHashes = FStemmedHashesView ? FStemmedHashesView->Data() : nullptr;
    }
}

void TLXDictionaryModule::CheckIndexRuns(const uint8_t *Table, int64_t Count) const
{
    for (int64_t item = 0; item < Count; ++item) {
        const TIndexOffsetAndCount_32bit run = IndexRecordAt(Table, item);
        if (run.Offset == 0)
            continue;
        if (run.Count < 0 ||
            !ArrayInFile(run.Offset, static_cast<uint64_t>(run.Count), EntryNumberSize(F32Bit), FFileSize))
            RaiseCorrupt();
    }
}

void TLXDictionaryModule::DetectModuleBuildType()
{
    const uint32_t stored = FInfo.ModuleHash();
    if (FInfo.ComputeHash(LXModuleHashStartOfficial) == stored)
        FModuleBuildType = TModuleBuildType::mbtOfficial;
    else if (FInfo.ComputeHash(LXModuleHashStartUserModule) == stored)
        FModuleBuildType = TModuleBuildType::mbtUserModule;
    else if (FInfo.ComputeHash(LXModuleHashStartUserBuild) == stored)
        FModuleBuildType = TModuleBuildType::mbtUserBuild;
    else
        throw EModuleLoadError(QStringLiteral("Module file has invalid or corrupt hash."));
    FReadOnly = !(MappedFile->Writable() && FModuleBuildType == TModuleBuildType::mbtUserModule);
    FUserModuleReadOnly = FReadOnly && FModuleBuildType == TModuleBuildType::mbtUserModule;
}

QString TLXDictionaryModule::OpenWritableFailedOSError() const
{
    return MappedFile->WriteableFailedOSError();
}

QDateTime TLXDictionaryModule::BuildTime() const
{
    return MappedFile->FileModifyTime();
}

bool TLXDictionaryModule::TestFileStillExists() const
{
    return MappedFile->TestFileStillExists();
}

// --- entries

TCompressedStringData TLXDictionaryModule::EntryRecord(int32_t EntryIndex) const
{
    return TCompressedStringData::Read(FEntryData->Data() +
                                       static_cast<int64_t>(EntryIndex) * TCompressedStringData::Size);
}

QString TLXDictionaryModule::DecodeEntryData(const TCompressedStringData &Record, bool AllowWhileModifying) const
{
    if (FModifying && !AllowWhileModifying)
        throw Exception(ModifyingMessage);
    if (!BlockInFile(Record.Offset, Record.CompressedLength, FFileSize))
        RaiseCorrupt();
    if (Record.UncompressedLength == 0)
        return {};
    const uint8_t *bytes = MappedFile->MapView(Record.Offset, Record.CompressedLength);
    QByteArray inflated;
    try {
        inflated = ZDecompressBuffer(bytes, Record.CompressedLength, Record.UncompressedLength, FFileName);
    } catch (...) {
        MappedFile->UnMapView(bytes);
        throw;
    }
    MappedFile->UnMapView(bytes);
    // A stream that ends early inflates to fewer bytes than the record states: the block is damaged.
    if (inflated.size() != static_cast<qsizetype>(Record.UncompressedLength))
        throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size: ") + FFileName);
    return DecodeResourceText(inflated);
}

QString TLXDictionaryModule::ReadCompressedString(const TCompressedStringData &Record, bool AllowWhileModifying) const
{
    if (FModifying && !AllowWhileModifying)
        throw Exception(ModifyingMessage);
    if (Record.Offset == 0)
        return {};
    return DecodeEntryData(Record, AllowWhileModifying);
}

QString TLXDictionaryModule::GetEntryText(int32_t EntryIndex) const
{
    if (FModifying)
        return {};
    if (!ValidEntryIndex(EntryIndex))
        throw Exception(QStringLiteral("GetEntryText entry number (%1) out of range.").arg(EntryIndex));
    const TCompressedStringData record = EntryRecord(EntryIndex);
    if (record.Offset == 0)
        return {};
    return DecodeEntryData(record, false);
}

int32_t TLXDictionaryModule::GetEntryUncompressedLength(int32_t EntryIndex) const
{
    if (FModifying || !ValidEntryIndex(EntryIndex))
        return 0;
    const TCompressedStringData record = EntryRecord(EntryIndex);
    return record.Offset == 0 ? 0 : static_cast<int32_t>(record.UncompressedLength);
}

// --- words

TLXResourceWordListPtr TLXDictionaryModule::IndexedWordList() const
{
    if (FModifying)
        return nullptr;
    const QMutexLocker lock(&CritSecWordList);
    if (!FIWords) {
        auto words = std::make_shared<QStringList>(
            SplitResourceCommaText(ReadCompressedString(FInfo.Block(LXResourceHeader::CSLWordList), false)));
        // Word i is read through index record i; a list of another length cannot be paired with the records.
        if (words->size() != static_cast<qsizetype>(FInfo.NumberOfWords()))
            RaiseCorrupt();
        FIWords = std::move(words);
    }
    return FIWords;
}

void TLXDictionaryModule::ForceWordListExtraction(bool &ListWasAlreadyExtracted) const
{
    {
        const QMutexLocker lock(&CritSecWordList);
        ListWasAlreadyExtracted = FIWords != nullptr;
    }
    if (!ListWasAlreadyExtracted)
        IndexedWordList();
}

void TLXDictionaryModule::ReclaimWordListMemory() const
{
    const QMutexLocker lock(&CritSecWordList);
    FIWords.reset();
    FIWordsLower.reset();
}

TLXResourceWordListPtr TLXDictionaryModule::LowerCaseWordList(const TLXResourceWordListPtr &Words) const
{
    const QMutexLocker lock(&CritSecWordList);
    // A list made from another (released) word list is not reused.
    if (FIWordsLower && FIWords == Words)
        return FIWordsLower;
    auto lower = std::make_shared<QStringList>();
    lower->reserve(Words->size());
    for (const QString &word : *Words)
        lower->append(AnsiLowerCase(word));
    if (FIWords == Words)
        FIWordsLower = lower;
    return lower;
}

TIndexOffsetAndCount_32bit TLXDictionaryModule::IndexRecordAt(const uint8_t *Table, int64_t Item) const
{
    const uint8_t *record = Table + Item * RecordSize(F32Bit);
    if (F32Bit)
        return TIndexOffsetAndCount_32bit::Read(record);
    const TIndexOffsetAndCount_16bit narrow = TIndexOffsetAndCount_16bit::Read(record);
    return {narrow.Offset, narrow.Count};
}

TEntryIndexArray TLXDictionaryModule::ReadRun(const TIndexOffsetAndCount_32bit &Run) const
{
    TEntryIndexArray entries;
    if (Run.Offset == 0 || Run.Count <= 0)
        return entries;
    const uint32_t length = static_cast<uint32_t>(Run.Count) * static_cast<uint32_t>(EntryNumberSize(F32Bit));
    const uint8_t *data = MappedFile->MapView(Run.Offset, length);
    entries.reserve(static_cast<size_t>(Run.Count));
    for (int32_t i = 0; i < Run.Count; ++i)
        entries.push_back(F32Bit ? ReadLE32Signed(data + 4 * i) : ReadLE16(data + 2 * i));
    MappedFile->UnMapView(data);
    return entries;
}

TIndexOffsetAndCount_32bit TLXDictionaryModule::WordIndexRecord(int64_t Item) const
{
    if (!FWordListIndex || Item < 0 || Item >= static_cast<int64_t>(FInfo.NumberOfWords()))
        return {};
    return IndexRecordAt(FWordListIndex->Data(), Item);
}

TEntryIndexArray TLXDictionaryModule::WordEntries(int64_t Item) const
{
    return ReadRun(WordIndexRecord(Item));
}

// --- verse links

TIndexOffsetAndCount_32bit TLXDictionaryModule::VerseRecord(int32_t VerseIndex) const
{
    if (FModifying || !FVerseIndex || VerseIndex < 0 || VerseIndex >= LXResourceVerseIndexCount)
        return {};
    return IndexRecordAt(FVerseIndex->Data(), VerseIndex);
}

bool TLXDictionaryModule::CheckForVerseLinks(int32_t VerseIndex) const
{
    return VerseRecord(VerseIndex).Offset != 0;
}

TEntryIndexArray TLXDictionaryModule::GetVerseLinks(int32_t VerseIndex) const
{
    return ReadRun(VerseRecord(VerseIndex));
}

void TLXDictionaryModule::MarkVerseLinks(int32_t VerseIndex, TBooleanArray &Bits) const
{
    if (Bits.Count() < FEntryCount)
        return;
    for (const int32_t entry : GetVerseLinks(VerseIndex))
        if (entry >= 0 && entry < Bits.Count())
            Bits.SetItemValue(entry, true);
}

TVerseList TLXDictionaryModule::AllReferencedVerses() const
{
    TVerseList verses;
    for (int32_t verse = 1; verse <= LXResourceVerseIndexCount; ++verse)
        if (CheckForVerseLinks(verse - 1))
            verses.push_back(static_cast<uint16_t>(verse));
    return verses;
}
