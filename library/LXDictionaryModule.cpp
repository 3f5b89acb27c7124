// Opening a library module file, checking its layout, and reading entries, titles, words and verse links.
#include "library/LXDictionaryModule.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovZDecompress.h"
#include "engine/text/ujwStrcomp.h"
#include "library/LXDictionaryModule_MappedArray.h"
#include "library/LXModules.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"

#include <QFileInfo>

namespace {

const QString ModifyingMessage = QStringLiteral("Attempt to access module while being updated.");

// Both sizes below follow from F32Bit, which must be set from the header before an index table or
// a run of entry numbers is read.
int RecordSize(bool use32Bit)
{
    return use32Bit ? TIndexOffsetAndCount_32bit::Size : TIndexOffsetAndCount_16bit::Size;
}

int EntryNumberSize(bool use32Bit)
{
    return use32Bit ? 4 : 2;
}

} // namespace

// The order matters: the header comes from the mapping, and the build type is worked out from the
// header's hash and the mapping's writability. If a step throws, the destructor does not run, but
// the members already built are still released.
TLXDictionaryModule::TLXDictionaryModule(const QString &moduleFileName, bool attemptWritable)
{
    InitModule();
    OpenModuleFile(moduleFileName, attemptWritable);
    ReadModuleHeader();
    DetectModuleBuildType();
    // ReadModuleHeader runs before this copy exists and therefore asks FInfo directly. The copy
    // lets IsCommentary() answer without taking the state lock.
    FIsCommentary = FInfo.IsCommentary();
}

TLXDictionaryModule::TLXDictionaryModule(const QByteArray &moduleMemoryStream, const QString &newModuleFileName,
                                         TCreateNewTag)
{
    InitModule();
    CreateModuleFile(newModuleFileName, moduleMemoryStream);
    ReadModuleHeader();
    DetectModuleBuildType();
    FIsCommentary = FInfo.IsCommentary();
}

std::unique_ptr<TLXDictionaryModule> TLXDictionaryModule::CreateNew(const QByteArray &moduleMemoryStream,
                                                                    const QString &newModuleFileName)
{
    return std::unique_ptr<TLXDictionaryModule>(
        new TLXDictionaryModule(moduleMemoryStream, newModuleFileName, TCreateNewTag{}));
}

// Members are released in reverse order: the mapped arrays go before the mapping they point into.
TLXDictionaryModule::~TLXDictionaryModule()
{
    ReleaseArrays();
}

void TLXDictionaryModule::InitModule()
{
    ShowTab = true;
    Link = true;
    FModifying = false;
    FGBME_StrComp2k = std::make_unique<TjwStrComp2k>();
    FGBME_StrComp2k->SetConvertUpper(true);
}

bool TLXDictionaryModule::FullMapFor(const QString &fileName) const
{
    return ResourceModuleFullMapCallback ? ResourceModuleFullMapCallback(fileName) : false;
}

void TLXDictionaryModule::OpenModuleFile(const QString &fileName, bool tryWritable)
{
    FFileName = fileName;
    const QFileInfo info(fileName);
    if (!info.isFile())
        throw EModuleLoadError(QStringLiteral("%1 does not exist.").arg(fileName));
    // A file too short for the header (an empty one cannot even be mapped) is no module.
    if (info.size() < LXResourceHeader::Size)
        throw EModuleLoadError(QStringLiteral("Invalid resource module file header ()."));
    MappedFile = std::make_unique<TLXMappedFile2>(fileName, tryWritable, FullMapFor(fileName));
}

void TLXDictionaryModule::CreateModuleFile(const QString &fileName, const QByteArray &stream)
{
    const bool fullMap = FullMapFor(fileName);
    FFileName = fileName;
    if (QFileInfo::exists(fileName))
        throw EModuleLoadError(QStringLiteral("File %1 already exists").arg(fileName));
    MappedFile = TLXMappedFile2::CreateNewFile(stream, fileName, fullMap);
}

void TLXDictionaryModule::RaiseCorrupt() const
{
    throw EModuleLoadError(QStringLiteral("Entry data pointer beyond file size. This module file is corrupt: ") +
                           FFileName);
}

void TLXDictionaryModule::ReadModuleHeader()
{
    {
        // After a replacement the cached words belong to the previous contents, so they are
        // dropped before anything new is read. The inner scope gives the mutex back before the
        // mapping work starts.
        const QMutexLocker lock(&CritSecWordList);
        FIWords.reset();
        FWordTable.reset();
    }
    FEntryTitles.clear();
    FEntryTitlesLength = 0;
    FFileSize = MappedFile->FileSize();
    // OpenModuleFile has tested the size of an existing file, but a newly created or replaced file
    // arrives here without that test, and the header view below needs the full length.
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
    // Version 7 and below use 16-bit records and the word-sized entry count; version 8 and above
    // use the 32-bit ones. MapArrays depends on this flag for the record size.
    F32Bit = FModuleMinLXVer > 7;
    FEntryCount = F32Bit ? FInfo.NumberOfEntriesInt() : FInfo.NumberOfEntriesWord();
    // A negative count would turn into a huge one when MapArrays casts it to unsigned, so it is
    // refused before that.
    if (FEntryCount < 0)
        RaiseCorrupt();
    MapArrays();
    // Reading while modifying is allowed here because this method also runs after a replacement,
    // when FModifying can still be set; CheckNotModifying would otherwise stop the re-read.
    FAuthorDetail = ReadCompressedString(FInfo.Block(LXResourceHeader::CSLAuthorDetail), true);
    FEntryTitles =
        SplitResourceCommaText(ReadCompressedString(FInfo.Block(LXResourceHeader::CSLEntryTitlesList), true));
    // A book names every entry; a title list of another length cannot be read by entry number.
    if (!FInfo.IsCommentary() && FEntryTitles.size() != FEntryCount)
        RaiseCorrupt();
    // The 2 stands for the line end after each title: "Abel" and "Cain" give 6 + 6 = 12.
    for (const QString &title : FEntryTitles)
        FEntryTitlesLength += title.size() + 2;
}

// Maps the directory, the two index arrays and the stemmed hashes after checking that they, every index run and every
// entry's text block lie inside the file.
void TLXDictionaryModule::ReleaseArrays()
{
    // The raw pointer leads into the view released on the next line, so it is cleared first.
    FStemmedHashes = nullptr;
    FStemmedHashesView.reset();
    FVerseIndex.reset();
    FWordListIndex.reset();
    FEntryData.reset();
}

void TLXDictionaryModule::MapArrays()
{
    // Starting from null means that a throw halfway through leaves the remaining arrays absent
    // instead of pointing at the earlier contents.
    ReleaseArrays();
    const int recordSize = RecordSize(F32Bit);
    // Checks an array against the file size before mapping it. An array inside the file cannot be
    // longer than FFileSize, a 32-bit value, so the later cast of the length loses nothing. A
    // count of zero gives null, which the users of the result have to allow for.
    auto map = [this](uint32_t offset, int64_t count, int itemSize) -> std::unique_ptr<TMappedArray> {
        if (!ArrayInFile(offset, static_cast<uint64_t>(count), static_cast<uint64_t>(itemSize), FFileSize))
            RaiseCorrupt();
        const uint64_t length = static_cast<uint64_t>(count) * static_cast<uint64_t>(itemSize);
        if (length == 0)
            return nullptr;
        return std::make_unique<TMappedArray>(*MappedFile, offset, static_cast<uint32_t>(length));
    };
    const int64_t words = FInfo.NumberOfWords();
    // The test also guarantees that map returns a view and not null before Data() is called on it.
    // Without words the index stays null and WordIndexRecord answers with a zero record.
    if (words != 0) {
        FWordListIndex = map(FInfo.Offset(LXResourceHeader::OffsetWordListIndexData), words, recordSize);
        CheckIndexRuns(FWordListIndex->Data(), words);
    }
    if (FInfo.HasVerseIndexes()) {
        // The verse index has a fixed number of records, whatever the number of entries, so
        // VerseRecord checks its argument against the same constant.
        FVerseIndex = map(FInfo.Offset(LXResourceHeader::OffsetVerseIndexData), LXResourceVerseIndexCount, recordSize);
        CheckIndexRuns(FVerseIndex->Data(), LXResourceVerseIndexCount);
    }
    FEntryData = map(FInfo.Offset(LXResourceHeader::OffsetEntryDataArray), FEntryCount, TCompressedStringData::Size);
    // Each text block is checked once, at opening. An offset of 0 marks an entry without text and
    // has no block to check. In a module without entries FEntryData is null, and the loop does not
    // touch it.
    for (int32_t entry = 0; entry < FEntryCount; ++entry) {
        const TCompressedStringData record = EntryRecord(entry);
        if (record.Offset != 0 && !BlockInFile(record.Offset, record.CompressedLength, FFileSize))
            RaiseCorrupt();
    }
    // The hashes are optional and take 4 bytes per entry, so 1000 entries need 4000 bytes inside
    // the file. With no entries the view is null and HasStemmedHashes is false even though an
    // offset is stored.
    if (FInfo.Offset(LXResourceHeader::OffsetStemmedHashes) != 0) {
        FStemmedHashesView = map(FInfo.Offset(LXResourceHeader::OffsetStemmedHashes), FEntryCount, 4);
        FStemmedHashes = FStemmedHashesView ? FStemmedHashesView->Data() : nullptr;
    }
}

void TLXDictionaryModule::CheckIndexRuns(const uint8_t *table, int64_t count) const
{
    for (int64_t item = 0; item < count; ++item) {
        const TIndexOffsetAndCount_32bit run = IndexRecordAt(table, item);
        // A zero offset means that there is no run, whatever the count says; ReadRun applies the
        // same rule.
        if (run.Offset == 0)
            continue;
        // The sign is tested before the cast, which would turn -1 into an enormous count. A run of
        // 3 entries at offset 1000 in a 16-bit module must have bytes 1000 to 1005 inside the
        // file. ReadRun relies on this check and maps runs without repeating it.
        if (run.Count < 0 ||
            !ArrayInFile(run.Offset, static_cast<uint64_t>(run.Count), EntryNumberSize(F32Bit), FFileSize))
            RaiseCorrupt();
    }
}

void TLXDictionaryModule::DetectModuleBuildType()
{
    const uint32_t stored = FInfo.ModuleHash();
    // The header hash is computed from three different start values, and the one that reproduces
    // the stored hash tells the kind of module. The same comparison serves as the header's
    // checksum: a stored hash that matches none of them is refused.
    if (FInfo.ComputeHash(LXModuleHashStartOfficial) == stored)
        FModuleBuildType = TModuleBuildType::mbtOfficial;
    else if (FInfo.ComputeHash(LXModuleHashStartUserModule) == stored)
        FModuleBuildType = TModuleBuildType::mbtUserModule;
    else if (FInfo.ComputeHash(LXModuleHashStartUserBuild) == stored)
        FModuleBuildType = TModuleBuildType::mbtUserBuild;
    else
        throw EModuleLoadError(QStringLiteral("Module file has invalid or corrupt hash."));
    // Editing needs both a writable mapping and a user module. An official module on a writable
    // mapping is read-only with the second flag false; a user module whose mapping is not writable
    // has both flags true.
    FReadOnly = !(MappedFile->Writable() && FModuleBuildType == TModuleBuildType::mbtUserModule);
    FUserModuleReadOnly = FReadOnly && FModuleBuildType == TModuleBuildType::mbtUserModule;
}

// --- header and state

TLXResourceInfo TLXDictionaryModule::Info() const
{
    // The return value is built before the local reader is destroyed, so the copy is made while
    // the state is still held. The getters below depend on the same order, and as the lock is
    // re-entrant they may be called by methods that already hold it.
    const TStateReader read(*this);
    return FInfo;
}

QString TLXDictionaryModule::Title() const
{
    const TStateReader read(*this);
    return QString::fromUtf8(FInfo.Title());
}

QString TLXDictionaryModule::ShortTitle() const
{
    const TStateReader read(*this);
    return QString::fromUtf8(FInfo.ShortTitle());
}

QString TLXDictionaryModule::InternalID() const
{
    const TStateReader read(*this);
    return QString::fromUtf8(FInfo.InternalID());
}

QString TLXDictionaryModule::FileName() const
{
    const TStateReader read(*this);
    return FFileName;
}

QString TLXDictionaryModule::AuthorDetail() const
{
    const TStateReader read(*this);
    return FAuthorDetail;
}

int32_t TLXDictionaryModule::EntryCount() const
{
    const TStateReader read(*this);
    return FEntryCount;
}

uint32_t TLXDictionaryModule::NumberOfWords() const
{
    const TStateReader read(*this);
    return FInfo.NumberOfWords();
}

int32_t TLXDictionaryModule::MaxEntryCountSupported() const
{
    const TStateReader read(*this);
    // The lower limit belongs to the 16-bit layout, whose runs store an entry number in two bytes.
    return F32Bit ? INT32_MAX : LXResource16bitEntryLimit;
}

int TLXDictionaryModule::MinLXVersion() const
{
    const TStateReader read(*this);
    return FModuleMinLXVer;
}

bool TLXDictionaryModule::Is32Bit() const
{
    const TStateReader read(*this);
    return F32Bit;
}

uint32_t TLXDictionaryModule::StoredHeaderHash() const
{
    const TStateReader read(*this);
    return FInfo.ModuleHash();
}

uint32_t TLXDictionaryModule::ComputeHeaderHash(uint32_t init) const
{
    const TStateReader read(*this);
    return FInfo.ComputeHash(init);
}

bool TLXDictionaryModule::HasStemmedHashes() const
{
    const TStateReader read(*this);
    return FStemmedHashes != nullptr;
}

QString TLXDictionaryModule::OpenWritableFailedOSError() const
{
    return MappedFile->WriteableFailedOSError();
}

QDateTime TLXDictionaryModule::BuildTime() const
{
    const TStateReader read(*this);
    return MappedFile->FileModifyTime();
}

bool TLXDictionaryModule::TestFileStillExists() const
{
    const TStateReader read(*this);
    return MappedFile->TestFileStillExists();
}

// --- entries

TCompressedStringData TLXDictionaryModule::EntryRecord(int32_t entryIndex) const
{
    // Nothing is checked here: the caller must pass a valid index, which also ensures that
    // FEntryData is not null. The product is formed in 64 bits so that a large index does not
    // overflow.
    return TCompressedStringData::Read(FEntryData->Data() +
                                       static_cast<int64_t>(entryIndex) * TCompressedStringData::Size);
}

void TLXDictionaryModule::CheckNotModifying() const
{
    if (FModifying)
        throw Exception(ModifyingMessage);
}

QString TLXDictionaryModule::DecodeEntryData(const TCompressedStringData &record, bool allowWhileModifying) const
{
    if (!allowWhileModifying)
        CheckNotModifying();
    // MapArrays has checked the blocks of the entries, but the author text, title list and word
    // list also come through here straight from the header and are checked at this point.
    if (!BlockInFile(record.Offset, record.CompressedLength, FFileSize))
        RaiseCorrupt();
    // A stated length of zero is empty text and skips inflation. The block check comes first, so a
    // bad offset still raises.
    if (record.UncompressedLength == 0)
        return {};
    return DecodeResourceText(InflateEntryData(record));
}

QByteArray TLXDictionaryModule::InflateEntryData(const TCompressedStringData &record) const
{
    const uint8_t *bytes = MappedFile->MapView(record.Offset, record.CompressedLength);
    QByteArray inflated;
    // The view is a raw pointer that has to be handed back explicitly, so a failed inflation
    // returns it before the exception travels on.
    try {
        inflated = ZDecompressBuffer(bytes, record.CompressedLength, record.UncompressedLength, FFileName);
    } catch (...) {
        MappedFile->UnMapView(bytes);
        throw;
    }
    MappedFile->UnMapView(bytes);
    // A stream that ends early inflates to fewer bytes than the record states: the block is damaged.
    if (inflated.size() != static_cast<qsizetype>(record.UncompressedLength))
        throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size: ") + FFileName);
    return inflated;
}

QString TLXDictionaryModule::ReadCompressedString(const TCompressedStringData &record, bool allowWhileModifying) const
{
    if (!allowWhileModifying)
        CheckNotModifying();
    // An offset of 0 means that the string is absent. DecodeEntryData has no such case of its own,
    // so the answer must be given before calling it.
    if (record.Offset == 0)
        return {};
    return DecodeEntryData(record, allowWhileModifying);
}

QStringList TLXDictionaryModule::EntryTitles() const
{
    const TStateReader read(*this);
    return FEntryTitles;
}

int64_t TLXDictionaryModule::EntryTitlesLength() const
{
    const TStateReader read(*this);
    return FEntryTitlesLength;
}

QString TLXDictionaryModule::GetEntryText(int32_t entryIndex) const
{
    const TStateReader read(*this);
    // The reading sits in a non-virtual helper so that the commentary's override can use it too,
    // under the hold it already has.
    return ReadEntryText(entryIndex);
}

QString TLXDictionaryModule::ReadEntryText(int32_t entryIndex) const
{
    // This comes before the range check, so a closed module gives empty text for a bad index as
    // well, and the range exception is raised just for an open one.
    if (FModifying)
        return {};
    if (!ValidEntryIndex(entryIndex))
        throw Exception(QStringLiteral("GetEntryText entry number (%1) out of range.").arg(entryIndex));
    const TCompressedStringData record = EntryRecord(entryIndex);
    if (record.Offset == 0)
        return {};
    // Damage to the block is raised again with the module and entry named. The plain Exception
    // from CheckNotModifying matches neither handler and passes through unchanged.
    // RaiseDamagedEntry does not return, so no value is needed after the handlers.
    try {
        return DecodeEntryData(record, false);
    } catch (const EModuleLoadError &e) {
        RaiseDamagedEntry(entryIndex, e);
    } catch (const EDamagedData &e) {
        RaiseDamagedEntry(entryIndex, e);
    }
}

void TLXDictionaryModule::RaiseDamagedEntry(int32_t entryIndex, const Exception &cause) const
{
    // The message names the file once: the reader's own message names it at its end.
    const QString why = WithoutFileName(cause.Message(), FFileName);
    throw EDamagedData(QStringLiteral("The module \"%1\" (%2) is damaged: the text of %3 could not be read: %4")
                           .arg(QString::fromUtf8(FInfo.Title()), FFileName, EntryName(entryIndex), why),
                       why);
}

QString TLXDictionaryModule::EntryName(int32_t entryIndex) const
{
    // ReadModuleHeader has made sure that a book has one title per entry, so the index selects the
    // right one. A commentary's list covers just the verses with a comment and cannot be used by
    // entry number.
    if (!IsCommentary())
        return FEntryTitles.value(entryIndex);
    // Entry index 0 is verse number 1. Without a reference Bible, or past its last verse, index 0
    // would be named "entry 1" instead.
    if (ReferenceBible && entryIndex < ReferenceBible->NumberOfVerses())
        return ReferenceBible->ReadableVerseRef(entryIndex + 1, false, false);
    return QStringLiteral("entry %1").arg(entryIndex + 1);
}

bool TLXDictionaryModule::EntryHasText(int32_t entryIndex) const
{
    // The order of the tests matters, because EntryRecord reads the directory without checking the
    // index.
    return !FModifying && ValidEntryIndex(entryIndex) && EntryRecord(entryIndex).Offset != 0;
}

int32_t TLXDictionaryModule::GetEntryUncompressedLength(int32_t entryIndex) const
{
    const TStateReader read(*this);
    if (FModifying || !ValidEntryIndex(entryIndex))
        return 0;
    const TCompressedStringData record = EntryRecord(entryIndex);
    // The length comes from the directory record, so nothing is inflated to answer.
    return record.Offset == 0 ? 0 : static_cast<int32_t>(record.UncompressedLength);
}

// --- words

TLXResourceWordTablePtr TLXDictionaryModule::LockedWordTable() const
{
    if (!FWordTable) {
        // The table is built in a local variable and stored after its count has been checked. If
        // reading or checking fails, FWordTable stays empty and the next call tries again.
        auto table = std::make_shared<const TLXResourceWordTable>(
            ReadCompressedString(FInfo.Block(LXResourceHeader::CSLWordList), false),
            static_cast<qsizetype>(FInfo.NumberOfWords()));
        // Word i is read through index record i; a list of another length cannot be paired with the records.
        if (table->Count() != static_cast<qsizetype>(FInfo.NumberOfWords()))
            throw EModuleLoadError(
                QStringLiteral("The word list holds %1 words where the header counts %2. This module file is corrupt: ")
                    .arg(table->Count())
                    .arg(FInfo.NumberOfWords()) +
                FFileName);
        FWordTable = std::move(table);
    }
    return FWordTable;
}

std::optional<TStoredWordScan> TLXDictionaryModule::ScanWordListFor(const QString &word, bool caseSensitive) const
{
    const TStateReader read(*this);
    if (FModifying)
        return std::nullopt;
    {
        // The mutex is held just for this look. A table built by another thread afterwards does
        // not disturb the scan, which inflates its own copy of the list.
        const QMutexLocker lock(&CritSecWordList);
        if (FWordTable)
            return std::nullopt;
    }
    const TCompressedStringData record = FInfo.Block(LXResourceHeader::CSLWordList);
    // An unusable block gives no value here instead of an exception; one that lies outside the
    // file is reported when LockedWordTable reads it through DecodeEntryData.
    if (record.Offset == 0 || record.UncompressedLength == 0 ||
        !BlockInFile(record.Offset, record.CompressedLength, FFileSize))
        return std::nullopt;
    std::optional<TStoredWordScan> scan = ScanStoredWordList(InflateEntryData(record), word, caseSensitive);
    // A list of another length cannot be paired with the index records: the table's reading reports it.
    if (scan && scan->Count != static_cast<qsizetype>(FInfo.NumberOfWords()))
        return std::nullopt;
    return scan;
}

TLXResourceWordTablePtr TLXDictionaryModule::WordTable() const
{
    const TStateReader read(*this);
    // Without this test, a closed module with no table built would raise from ReadCompressedString
    // instead of giving null.
    if (FModifying)
        return nullptr;
    // The mutex stays held through the build, so a second thread waits and then finds the finished
    // table instead of building another.
    const QMutexLocker lock(&CritSecWordList);
    return LockedWordTable();
}

TLXResourceWordListPtr TLXDictionaryModule::IndexedWordList() const
{
    const TStateReader read(*this);
    if (FModifying)
        return nullptr;
    const QMutexLocker lock(&CritSecWordList);
    if (!FIWords) {
        // WordTable cannot be called here: it would lock CritSecWordList again, and a QMutex is
        // not recursive, so the thread would block on itself.
        const TLXResourceWordTablePtr table = LockedWordTable();
        auto words = std::make_shared<QStringList>();
        words->reserve(table->Count());
        // Words are copied in table order, so position i in the list still matches index record i,
        // which WordEntries depends on.
        for (qsizetype i = 0; i < table->Count(); ++i)
            words->append(table->Word(i).toString());
        FIWords = std::move(words);
    }
    return FIWords;
}

void TLXDictionaryModule::ForceWordListExtraction(bool &listWasAlreadyExtracted) const
{
    const TStateReader read(*this);
    {
        // The mutex is released before WordTable is called, as that takes it itself. The flag
        // therefore tells whether the table was there at this moment, even if another thread
        // builds it in between.
        const QMutexLocker lock(&CritSecWordList);
        listWasAlreadyExtracted = FWordTable != nullptr;
    }
    if (!listWasAlreadyExtracted)
        WordTable();
}

bool TLXDictionaryModule::WordTableBuilt() const
{
    const QMutexLocker lock(&CritSecWordList);
    return FWordTable != nullptr;
}

void TLXDictionaryModule::ReclaimWordListMemory() const
{
    // Both are dropped together because the list is made from the table. The next use reads the
    // word list from the file again.
    const QMutexLocker lock(&CritSecWordList);
    FIWords.reset();
    FWordTable.reset();
}

TIndexOffsetAndCount_32bit TLXDictionaryModule::IndexRecordAt(const uint8_t *table, int64_t item) const
{
    const uint8_t *record = table + item * RecordSize(F32Bit);
    if (F32Bit)
        return TIndexOffsetAndCount_32bit::Read(record);
    // Narrow records are widened into the 32-bit type, so the callers handle a single record form
    // whichever layout the file has.
    const TIndexOffsetAndCount_16bit narrow = TIndexOffsetAndCount_16bit::Read(record);
    return {narrow.Offset, narrow.Count};
}

TEntryIndexArray TLXDictionaryModule::ReadRun(const TIndexOffsetAndCount_32bit &run) const
{
    TEntryIndexArray entries;
    // A zero record, which the lookups return for a missing item, ends here as an empty list.
    if (run.Offset == 0 || run.Count <= 0)
        return entries;
    // CheckIndexRuns has shown that the run lies inside the file, so the product fits 32 bits.
    // Three entries take 6 bytes in a 16-bit module and 12 in a 32-bit one.
    const uint32_t length = static_cast<uint32_t>(run.Count) * static_cast<uint32_t>(EntryNumberSize(F32Bit));
    const uint8_t *data = MappedFile->MapView(run.Offset, length);
    entries.reserve(static_cast<size_t>(run.Count));
    for (int32_t i = 0; i < run.Count; ++i)
        entries.push_back(F32Bit ? ReadLE32Signed(data + 4 * i) : ReadLE16(data + 2 * i));
    MappedFile->UnMapView(data);
    return entries;
}

TIndexOffsetAndCount_32bit TLXDictionaryModule::WordIndexRecord(int64_t item) const
{
    const TStateReader read(*this);
    // Items are numbered from 0, so with 5000 words the last valid one is 4999. A module without
    // words has a null index and is answered here too.
    if (!FWordListIndex || item < 0 || item >= static_cast<int64_t>(FInfo.NumberOfWords()))
        return {};
    return IndexRecordAt(FWordListIndex->Data(), item);
}

TEntryIndexArray TLXDictionaryModule::WordEntries(int64_t item) const
{
    const TStateReader read(*this);
    // One hold spans both steps, so the file cannot be replaced between reading the record and
    // reading the run it points to.
    return ReadRun(WordIndexRecord(item));
}

// --- verse links

TIndexOffsetAndCount_32bit TLXDictionaryModule::VerseRecord(int32_t verseIndex) const
{
    // A closed module, one without a verse index and an index out of range all give a zero record,
    // which the methods below treat as a verse without links.
    if (FModifying || !FVerseIndex || verseIndex < 0 || verseIndex >= LXResourceVerseIndexCount)
        return {};
    return IndexRecordAt(FVerseIndex->Data(), verseIndex);
}

bool TLXDictionaryModule::CheckForVerseLinks(int32_t verseIndex) const
{
    const TStateReader read(*this);
    return VerseRecord(verseIndex).Offset != 0;
}

TEntryIndexArray TLXDictionaryModule::GetVerseLinks(int32_t verseIndex) const
{
    const TStateReader read(*this);
    return ReadRun(VerseRecord(verseIndex));
}

void TLXDictionaryModule::MarkVerseLinks(int32_t verseIndex, TBooleanArray &bits) const
{
    const TStateReader read(*this);
    // A set too short for the module is left as it is, not partly filled.
    if (bits.Count() < FEntryCount)
        return;
    // CheckIndexRuns verifies where a run lies but not the entry numbers stored in it, so each
    // number is checked before its bit is set. Other bits are not cleared, so calls for several
    // verses collect the union of their entries.
    for (const int32_t entry : ReadRun(VerseRecord(verseIndex)))
        if (entry >= 0 && entry < bits.Count())
            bits.SetItemValue(entry, true);
}

TVerseList TLXDictionaryModule::AllReferencedVerses() const
{
    const TStateReader read(*this);
    TVerseList verses;
    // The loop counts verse numbers from 1 while the records start at index 0. If just the records
    // at index 0 and 30 have runs, the result is 1 and 31.
    for (int32_t verse = 1; verse <= LXResourceVerseIndexCount; ++verse)
        if (VerseRecord(verse - 1).Offset != 0)
            verses.push_back(static_cast<uint16_t>(verse));
    return verses;
}
