// Opening and checking a Bible module file, block decoding, navigation, book names and feature flags.
#include "engine/bible/LX5Bible.h"

#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/LXThreadList.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovZDecompress.h"
#include "platform/CodePage1252.h"
#include "platform/StringLists.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent>

#include <algorithm>

namespace {

QString CorruptBlockMessage(const QString &fileName)
{
    return QStringLiteral("Entry data pointer beyond file size. This module file is corrupt: ") + fileName;
}

// A deflate stream cannot expand by more than about 1032:1, so a larger stated size can only come from a damaged
// pointer; asking for no more keeps such a pointer from reserving gigabytes while giving the same result.
qsizetype InflateLimit(uint32_t compressedLength, uint32_t uncompressedLength)
{
    // Computed in 64 bits because the product can exceed 32. For 100 compressed bytes the limit is
    // 105024: a stated size of 300 stays 300, one of 4000000000 is cut to 105024.
    const uint64_t limit = uint64_t{compressedLength} * 1040 + 1024;
    return qsizetype(std::min<uint64_t>(uncompressedLength, limit));
}

} // namespace

// The order matters: the header supplies the offsets, the layout check covers them, and only then
// are tables read. Any failing step throws, so no partly opened module exists. The background task
// starts last, when the members it may read are set and no later step can throw while it runs.
TLXBibleModule::TLXBibleModule(const QString &lxBibleFile) : FFileName(lxBibleFile)
{
    if (!QFileInfo(lxBibleFile).isFile())
        throw EModuleLoadError(QStringLiteral("%1 does not exist.").arg(lxBibleFile));
    OpenFile();
    CheckFileLayout();
    ReadBookTables();
    ReadNamesAndDirectives();
    DecideBuildType();
    FRootModule = this;
    // The word table is made off the opening's path, so neither opening nor a first query waits for all of it.
    FWordTablePreparation = QtConcurrent::run(&SearchThreadPool(), [this] { PrepareWordTable(); });
}

TLXBibleModule::~TLXBibleModule()
{
    // The task holds a plain pointer to this object, so the members and the file mapping must
    // outlive it.
    FWordTablePreparation.waitForFinished();
}

void TLXBibleModule::OpenFile()
{
    MappedFile = std::make_unique<TLXMappedFile2>(FFileName, false, true);
    ModulePointer = MappedFile->GetFullMapView();
    FFileSize = MappedFile->FileSize();
    // A file shorter than the header is refused before the header is read from the mapping; there
    // is no identifier to report yet, so the message has an empty one.
    if (FFileSize < uint32_t(LXBibleHeader::Size))
        throw EModuleLoadError(QStringLiteral("Invalid Bible module file header (%1).").arg(QString()));
    FInfo = TLXBInfo::Read(ModulePointer);
    const bool accepted =
        std::any_of(std::begin(LXBibleIds), std::end(LXBibleIds), [this](const char *id) { return FInfo.LXid == id; });
    if (!accepted)
        throw EModuleLoadError(
            QStringLiteral("Invalid Bible module file header (%1).").arg(QString::fromLatin1(FInfo.LXid)));
    FLongTitle = QString::fromUtf8(FInfo.Title);
    FShortTitle = QString::fromUtf8(FInfo.ShortTitle);
}

// Every table, record array and index run must lie inside the file before anything reads it in place.
void TLXBibleModule::CheckFileLayout() const
{
    const bool tablesInFile =
        ArrayInFile(FInfo.OffsetVerseDataArray, FInfo.NumberOfVerses, LXBibleVerseRecord::Size, FFileSize) &&
        ArrayInFile(FInfo.OffsetBookVerseIndexTable, FInfo.NumberOfBooks, LXBookVerseIndexEntrySize, FFileSize) &&
        ArrayInFile(FInfo.OffsetMaxChapterTable, FInfo.NumberOfBooks, LXMaxChapterEntrySize, FFileSize);
    // VerseRecord relies on this check: it tests the verse number only, not the file size.
    if (!tablesInFile)
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    CheckIndexRuns(FInfo.OffsetWordListIndexData, FInfo.NumberOfWords);
    CheckIndexRuns(FInfo.OffsetStrongsListIndexData, FInfo.NumberOfStrongsNumbers);
    CheckIndexRuns(FInfo.OffsetFootnotesWordListIndexData, FInfo.NumberOfFootnoteWords);
}

// Checks the table first, since its entries are read in the loop, and then the run each entry
// points to. A count of 0 skips the loop.
void TLXBibleModule::CheckIndexRuns(uint32_t tableOffset, uint32_t count) const
{
    if (!ArrayInFile(tableOffset, count, TIndexOffsetAndCount_16bit::Size, FFileSize))
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    for (uint32_t item = 0; item < count; ++item) {
        // The 64-bit product keeps a large item number from wrapping to an offset near the start
        // of the table.
        const auto run = TIndexOffsetAndCount_16bit::Read(ModulePointer + tableOffset +
                                                          uint64_t{item} * TIndexOffsetAndCount_16bit::Size);
        if (!ArrayInFile(run.Offset, run.Count, LXIndexVerseEntrySize, FFileSize))
            throw EModuleLoadError(CorruptBlockMessage(FFileName));
    }
}

void TLXBibleModule::ReadBookTables()
{
    const int books = FInfo.NumberOfBooks;
    BookVerseIndexes.resize(size_t(books));
    MaxChapters.resize(size_t(books));
    for (int b = 0; b < books; ++b) {
        BookVerseIndexes[size_t(b)] =
            ReadLE16(ModulePointer + FInfo.OffsetBookVerseIndexTable + b * LXBookVerseIndexEntrySize);
        MaxChapters[size_t(b)] = ModulePointer[FInfo.OffsetMaxChapterTable + uint64_t(b)];
    }
    // -1 marks a value not yet computed, as 0 can be a real count; GetBookVerseCount fills its
    // entries on demand.
    FBookVerseCount.assign(size_t(books), -1);
    for (int showingStrongs = 0; showingStrongs < 2; ++showingStrongs) {
        FBookWordCount[showingStrongs].assign(size_t(books), -1);
        FVerseWordCount[showingStrongs].assign(FInfo.NumberOfVerses, -1);
    }
}

void TLXBibleModule::ReadNamesAndDirectives()
{
    LongBooks = ReadCommaList(FInfo.CSLBooksLong);
    ShortBooks = ReadCommaList(FInfo.CSLBooksShort);
    FAuthorDetail = DecodeBlock(FInfo.CSLAuthorDetail, true);
    const QString directives = DecodeBlock(FInfo.CSLDirectives, true);
    FHebrewOldTestament = directives.contains(QLatin1String("[HebrewOldTestament]"));
    FRightToLeft = directives.contains(QLatin1String("[RightToLeft]"));
    FAllHebrew = directives.contains(QLatin1String("[AllHebrew]"));
    FSpecialHyphenationSupported = directives.contains(QLatin1String("[SpecHyphen]"));
    FSupportsTSKLinking = directives.contains(QLatin1String("[TSKSupport]"));
    // A module marked all Hebrew also counts as having a Hebrew Old Testament, even without that
    // directive.
    FHebrewOldTestament = FHebrewOldTestament || FAllHebrew;
}

// The same header is hashed from two start values, and the one that reproduces the stored hash
// tells the build type. When neither does, the module is refused.
void TLXBibleModule::DecideBuildType()
{
    if (ComputeHeaderHash(LXModuleHashStartOfficial) == FInfo.ModuleHash)
        FModuleBuildType = TModuleBuildType::mbtOfficial;
    else if (ComputeHeaderHash(LXModuleHashStartUserBuild) == FInfo.ModuleHash)
        FModuleBuildType = TModuleBuildType::mbtUserBuild;
    else
        throw EModuleLoadError(QStringLiteral("Module file has invalid or corrupt hash."));
}

uint32_t TLXBibleModule::ComputeHeaderHash(uint32_t init) const
{
    return ComputeBibleHeaderHash(ModulePointer, init);
}

// A stated length of 0 gives an empty text without touching the file. With emptyForZeroOffset an
// offset of 0 also means that there is no block; otherwise offset 0 is treated like any other
// position.
QString TLXBibleModule::DecodeBlock(const TCompressedStringData &block, bool emptyForZeroOffset) const
{
    if (block.UncompressedLength == 0 || (emptyForZeroOffset && block.Offset == 0))
        return {};
    // Blocks are checked when they are decoded, not by CheckFileLayout, so a damaged pointer can
    // also surface as an exception after opening.
    if (!BlockInFile(block.Offset, block.CompressedLength, FFileSize))
        throw EModuleLoadError(CorruptBlockMessage(FFileName));
    const QByteArray data =
        ZDecompressBuffer(ModulePointer + block.Offset, block.CompressedLength,
                          InflateLimit(block.CompressedLength, block.UncompressedLength), FFileName);
    return DecodeText(data.constData(), data.size());
}

QString TLXBibleModule::DecodeText(const char *data, int64_t length) const
{
    if (FInfo.Encoding == LXBibleEncodingBytes) {
        // Only a stateless decoder keeps a lone byte-order mark as text.
        auto utf8 = [](const char *bytes, int64_t count) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            return QString(decoder(QByteArrayView(bytes, qsizetype(count))));
        };
        // The mark EF BB BF decides for UTF-8 even when the header does not, and is removed. A
        // text of just these three bytes does not pass the length test and is decoded by the
        // header's setting.
        if (length > 3 && uint8_t(data[0]) == 0xEF && uint8_t(data[1]) == 0xBB && uint8_t(data[2]) == 0xBF)
            return utf8(data + 3, length - 3);
        if (FInfo.EncodeUTF8)
            return utf8(data, length);
        // The ANSI code page of user-built modules is code page 1252 here as well.
        return CP1252Decode(QByteArrayView(data, qsizetype(length)));
    }
    if (FInfo.Encoding == LXBibleEncodingUTF16LE) {
        // Code units are assembled from two bytes each, so neither the data's alignment nor the
        // machine's byte order matters.
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        for (int64_t i = 0; i < length / 2; ++i)
            text[qsizetype(i)] = QChar(ReadLE16(reinterpret_cast<const uint8_t *>(data) + 2 * i));
        // An odd last byte becomes a character of its own: 5 bytes give two code units and then
        // one character from byte 4.
        if (length % 2 != 0)
            text.append(QChar(char16_t(uint8_t(data[length - 1]))));
        return text;
    }
    // An encoding other than these two gives an empty text, not an error.
    return {};
}

QStringList TLXBibleModule::ReadCommaList(const TCompressedStringData &block) const
{
    const QString text = DecodeBlock(block, true);
    // An absent list stays empty, and asking ListItem for a title then raises EListError.
    if (text.isEmpty())
        return {};
    return SplitDelimitedText(text, u',', u'"', true);
}

QString TLXBibleModule::SpecialFontName() const
{
    return QString::fromUtf8(FInfo.SpecialFont);
}

QDateTime TLXBibleModule::BuildTime() const
{
    // The modification time of the file, not a value stored in the module.
    return MappedFile->FileModifyTime();
}

bool TLXBibleModule::TestFileStillExists() const
{
    return MappedFile->TestFileStillExists();
}

// --- navigation

TLXBibleVerseData TLXBibleModule::VerseRecord(int32_t verseNum) const
{
    // Verse numbers start at 1 and the record array at 0. Numbers outside the Bible give a default
    // record instead of a read outside the array, which lets callers look up a verse without
    // checking it first.
    if (verseNum < 1 || verseNum > NumberOfVerses())
        return {};
    return TLXBibleVerseData::Read(ModulePointer + FInfo.OffsetVerseDataArray +
                                   int64_t(verseNum - 1) * LXBibleVerseRecord::Size);
}

void TLXBibleModule::GetReference(int32_t nVerse, int32_t &gBook, int32_t &gChapter, int32_t &gVerse) const
{
    const TLXBibleVerseData record = VerseRecord(nVerse);
    gBook = record.Book;
    gChapter = record.Chapter;
    gVerse = record.Verse;
}

TLXVerseReference TLXBibleModule::Reference(int32_t verse) const
{
    TLXVerseReference ref;
    GetReference(verse, ref.Book, ref.Chapter, ref.Verse);
    return ref;
}

// Clamps instead of failing: a book below 1 gives verse 1, one past the last book gives the last
// verse of the Bible.
int32_t TLXBibleModule::GetBookFirstVerse(int32_t book) const
{
    if (book < 1)
        return 1;
    if (book > NumberOfBooks())
        return NumberOfVerses();
    return BookVerseIndexes[size_t(book - 1)];
}

int32_t TLXBibleModule::GetMaxChapter(int32_t book) const
{
    if (book < 1 || book > NumberOfBooks())
        return 0;
    return MaxChapters[size_t(book - 1)];
}

int32_t TLXBibleModule::NumberOfChaptersInBible() const
{
    int32_t sum = 0;
    for (int32_t book = 1; book <= NumberOfBooks(); ++book)
        sum += GetMaxChapter(book);
    return sum;
}

// Finds the running verse number by walking forward from the book's first verse, so references
// past the end settle on the last verse of the chapter or book. Suppose chapter 1 has verses 11 to
// 13 and chapter 2 starts at 14: asking for chapter 1, verse 255 walks to 14, sees chapter 2 and
// steps back to 13.
int32_t TLXBibleModule::GetVerseNum(int32_t book, int32_t chapter, int32_t verse) const
{
    if (book < 1)
        return 1;
    const int32_t last = NumberOfVerses();
    if (book > NumberOfBooks())
        return last;
    int32_t a = GetBookFirstVerse(book);
    // The commonest start is answered from the table without reading records.
    if (chapter == 1 && verse == 1)
        return a;
    // Stops at the wanted chapter, or at the next book when the chapter number is too high.
    while (a < last && VerseRecord(a).Chapter < chapter && VerseRecord(a).Book == book)
        ++a;
    // Steps back into the book after running past its end, so that the final check does not step
    // back a second time.
    if (a < last && VerseRecord(a).Book > book)
        --a;
    while (a < last && VerseRecord(a).Verse < verse && VerseRecord(a).Book == book && VerseRecord(a).Chapter == chapter)
        ++a;
    a = std::min(a, last);
    const TLXBibleVerseData record = VerseRecord(a);
    // Undoes the one step too many of the verse loop. It also covers a walk that ended on the
    // Bible's last verse, where the a < last test above does not apply.
    if (record.Book > book || record.Chapter > chapter)
        --a;
    return a;
}

int32_t TLXBibleModule::GetMaxVerse(int32_t book, int32_t chapter) const
{
    // Verse 255 makes GetVerseNum settle on the chapter's last verse, provided no chapter is
    // longer. For a chapter the book does not have, the answer comes from the book's last chapter.
    return VerseRecord(GetVerseNum(book, chapter, 255)).Verse;
}

// Counts the book's records on the first request and then answers from the cache.
int32_t TLXBibleModule::GetBookVerseCount(int32_t book) const
{
    if (book < 1 || book > NumberOfBooks())
        throw Exception(QStringLiteral("Book value out of range"));
    // Taken before the cache is read, so that threads asking at once neither race on the entry nor
    // count twice.
    QMutexLocker lock(&CritSecGetVerseCount);
    int32_t &cached = FBookVerseCount[size_t(book - 1)];
    if (cached == -1) {
        int32_t count = 0;
        for (int32_t v = GetBookFirstVerse(book); v <= NumberOfVerses() && VerseRecord(v).Book == book; ++v)
            ++count;
        cached = count;
    }
    return cached;
}

TVerseRangeList TLXBibleModule::GetFullVerseRange() const
{
    return {TVerseRange{1, NumberOfVerses()}};
}

// Unlike GetVerseNum, which clamps, this rejects an unknown book. Chapter 255 and verse 255 run
// past the end and settle on the book's last verse.
TVerseRangeList TLXBibleModule::GetVRLForBookNum(int32_t bookNum) const
{
    if (bookNum < 1 || bookNum > NumberOfBooks())
        throw Exception(QStringLiteral("Invalid book number"));
    return {TVerseRange{GetVerseNum(bookNum, 1, 1), GetVerseNum(bookNum, 255, 255)}};
}

// Having a record is not enough: the chapter counts only when HasVerse accepts at least one of its
// verses.
bool TLXBibleModule::HasVerseInChapter(int32_t book, int32_t chapter) const
{
    const int32_t last = GetVerseNum(book, chapter, GetMaxVerse(book, chapter));
    for (int32_t v = GetVerseNum(book, chapter, 1); v <= last; ++v)
        if (HasVerse(v))
            return true;
    return false;
}

bool TLXBibleModule::HasVerseInBook(int32_t book) const
{
    for (int32_t chapter = 1; chapter <= GetMaxChapter(book); ++chapter)
        if (HasVerseInChapter(book, chapter))
            return true;
    return false;
}

bool TLXBibleModule::VerseIsFirstInBook(int32_t verseNum) const
{
    const TLXBibleVerseData record = VerseRecord(verseNum);
    return record.Chapter == 1 && record.Verse == 1;
}

// Converts the verse to its reference and back with the chapter's highest verse number; the two
// running numbers agree only for the last verse.
bool TLXBibleModule::VerseIsLastInChapter(int32_t verseNum) const
{
    const TLXBibleVerseData record = VerseRecord(verseNum);
    return verseNum == GetVerseNum(record.Book, record.Chapter, GetMaxVerse(record.Book, record.Chapter));
}

bool TLXBibleModule::VerseIsLastInBook(int32_t verseNum) const
{
    const int32_t book = VerseRecord(verseNum).Book;
    const int32_t chapter = GetMaxChapter(book);
    return verseNum == GetVerseNum(book, chapter, GetMaxVerse(book, chapter));
}

bool TLXBibleModule::VersesInSameChapter(int32_t verse1, int32_t verse2) const
{
    const TLXBibleVerseData a = VerseRecord(verse1);
    const TLXBibleVerseData b = VerseRecord(verse2);
    return a.Book == b.Book && a.Chapter == b.Chapter;
}

// Both ends must lie in one chapter, the first being verse 1 and the last the chapter's highest
// verse. Two adjoining whole chapters therefore give false.
bool TLXBibleModule::VersesAreWholeChapter(int32_t firstVerse, int32_t lastVerse) const
{
    const TLXBibleVerseData first = VerseRecord(firstVerse);
    const TLXBibleVerseData last = VerseRecord(lastVerse);
    return first.Book == last.Book && first.Chapter == last.Chapter && first.Verse == 1 &&
           last.Verse == GetMaxVerse(first.Book, first.Chapter);
}

// Builds a mask of the allowed verses and keeps only the results inside it. An empty range list
// allows no verse.
void TLXBibleModule::RestrictToVerseRanges(TBooleanArray &results, const TVerseRangeList &ranges) const
{
    // One range over the whole Bible excludes nothing, so the mask is spared.
    if (ranges.size() == 1 && ranges[0].First == 1 && ranges[0].Last == NumberOfVerses())
        return;
    TBooleanArray mask(NumberOfVerses());
    for (const TVerseRange &range : ranges) {
        // Ranges are cut to the Bible's verses, as the mask has no other items: -5 to 3 becomes 1
        // to 3, and a range wholly outside runs no pass. Verse v is item v - 1.
        const int32_t first = std::max(range.First, 1);
        const int32_t last = std::min(range.Last, NumberOfVerses());
        for (int32_t v = first; v <= last; ++v)
            mask.SetItemValue(v - 1, true);
    }
    results.AndMask(&mask);
}

// --- book names

namespace {

QString ListItem(const QStringList &list, int32_t book)
{
    // The message reports the index counted from 0, so book 0 gives -1.
    if (book < 1 || book > list.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(book - 1));
    return list[book - 1];
}

} // namespace

QString TLXBibleModule::GetLongBookTitle(int32_t book) const
{
    return ListItem(LongBooks, book);
}

QString TLXBibleModule::GetLongBookTitleForRef(int32_t book) const
{
    const QString title = GetLongBookTitle(book);
    // A reference names a single psalm, hence the singular. Only the exact title "Psalms" is
    // changed; titles in other wordings or languages stay.
    if (book == 19 && title == QLatin1String("Psalms"))
        return QStringLiteral("Psalm");
    return title;
}

QString TLXBibleModule::GetShortBookTitle(int32_t book) const
{
    // The range is tested first because GetOverrideExists throws for other books; those go on to
    // the module's own list, which raises its own error.
    if (FBookAbbreviationOverride != nullptr && book >= 1 && book <= TLXBibleBooksOverride::BookCount &&
        FBookAbbreviationOverride->GetOverrideExists(book))
        return FBookAbbreviationOverride->GetOverrideName(book);
    return GetShortBookTitleNoOverride(book);
}

QString TLXBibleModule::GetShortBookTitleNoOverride(int32_t book) const
{
    return ListItem(ShortBooks, book);
}

bool TLXBibleModule::DisplayVerseRTL(int32_t verseNum) const
{
    // A Hebrew Old Testament alone affects just the verses before NewTestamentFirstVerse; the
    // other two flags apply to every verse.
    return FRightToLeft || FAllHebrew || (verseNum < NewTestamentFirstVerse && FHebrewOldTestament);
}

bool VerseRangeIsSingleVerse(const TVerseRange &range)
{
    return range.First == range.Last;
}

// True for a range inside one chapter that does not cover it. In a chapter of 31 verses, 1 to 30
// and 5 to 31 are partial and 1 to 31 is not; a range across chapters gives false.
bool VerseRangeIsPartialChapter(const TVerseRange &range, const TLXBibleModule &bible)
{
    if (!bible.VersesInSameChapter(range.First, range.Last))
        return false;
    const TLXBibleVerseData first = bible.VerseRecord(range.First);
    if (first.Verse != 1)
        return true;
    return range.Last != bible.GetVerseNum(first.Book, first.Chapter, 255);
}
