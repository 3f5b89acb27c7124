// The module builder: entry slots, indexing, and the file image in the order every writer of this program uses.
#include "library/ModuleBuildProcs.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/ovZDecompress.h"
#include "engine/refs/VerseRefStringParser.h"
#include "platform/Collation.h"
#include "platform/LXBuildProgress.h"
#include "platform/SysUtils.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// One slot of the file: a book entry, or a commentary verse (empty title and text when the verse has no comment).
struct TEntry
{
    QString Title;
    QString Text;
};
using TEntryArray = std::vector<TEntry>;

class TBuildLog
{
public:
    explicit TBuildLog(QStringList *Lines) : FLines(Lines) {}
    bool Enabled() const { return FLines != nullptr; }
    void Add(const QString &Line) const
    {
        if (FLines)
            FLines->append(Line);
    }

private:
    QStringList *FLines;
};

void AppendLE16(QByteArray &Stream, uint16_t Value)
{
    uint8_t bytes[2];
    WriteLE16(bytes, Value);
    Stream.append(reinterpret_cast<const char *>(bytes), 2);
}

void AppendLE32(QByteArray &Stream, uint32_t Value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, Value);
    Stream.append(reinterpret_cast<const char *>(bytes), 4);
}

// The stream position as a file offset; a file past 4 GB cannot be addressed by the format.
uint32_t Position(const QByteArray &Stream)
{
    if (static_cast<uint64_t>(Stream.size()) > UINT32_MAX)
        throw Exception(QStringLiteral("Module file too large for the format"));
    return static_cast<uint32_t>(Stream.size());
}

// Appends an index run and returns its record.
TIndexOffsetAndCount_32bit AppendRun(QByteArray &Stream, bool Use32Bit, const TEntryIndexArray &Entries)
{
    if (Entries.empty())
        return {};
    const TIndexOffsetAndCount_32bit record{Position(Stream), static_cast<int32_t>(Entries.size())};
    for (const int32_t entry : Entries) {
        if (Use32Bit)
            AppendLE32(Stream, static_cast<uint32_t>(entry));
        else
            AppendLE16(Stream, static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFFu));
    }
    return record;
}

void AppendRecords(QByteArray &Stream, bool Use32Bit, const std::vector<TIndexOffsetAndCount_32bit> &Records)
{
    const int size = Use32Bit ? TIndexOffsetAndCount_32bit::Size : TIndexOffsetAndCount_16bit::Size;
    QByteArray bytes(static_cast<qsizetype>(Records.size()) * size, '\0');
    auto *p = reinterpret_cast<uint8_t *>(bytes.data());
    for (const TIndexOffsetAndCount_32bit &record : Records) {
        if (Use32Bit)
            record.Write(p);
        else
            TIndexOffsetAndCount_16bit{record.Offset, static_cast<uint16_t>(record.Count)}.Write(p);
        p += size;
    }
    Stream.append(bytes);
}

// Appends the compressed text and returns its pointer.
TCompressedStringData AppendTextBlock(QByteArray &Stream, const QString &Text)
{
    uint32_t uncompressed = 0;
    const QByteArray packed = CompressStringToBytes(Text, uncompressed, false);
    const TCompressedStringData block{Position(Stream), static_cast<uint32_t>(packed.size()), uncompressed};
    Stream.append(packed);
    return block;
}

QString CaseFoldedKey(const QString &Title)
{
    QString key = Title;
    for (QChar &c : key)
        c = c.toCaseFolded();
    return key;
}

void LogDuplicateTitles(const TBuildLog &Log, const TLXBuildEntryList &Entries)
{
    if (!Log.Enabled())
        return;
    QSet<QString> seen;
    for (const TLXBuildEntry &entry : Entries) {
        const QString key = CaseFoldedKey(entry.Title);
        if (seen.contains(key))
            Log.Add(QStringLiteral("Warning: There is more than one entry with title \"%1\"").arg(entry.Title));
        seen.insert(key);
    }
}

TEntryArray BookSlots(const TBuildLog &Log, const TLXBuildEntryList &Entries, bool SortEntries)
{
    LogDuplicateTitles(Log, Entries);
    std::vector<size_t> order(Entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (SortEntries) {
        // An entry goes before the equal titles already placed, so equal titles end in reverse input order.
        std::reverse(order.begin(), order.end());
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return CollationCompareIgnoreCase(Entries[a].Title, Entries[b].Title) < 0;
        });
    }
    TEntryArray slots;
    slots.reserve(Entries.size());
    for (const size_t i : order)
        slots.push_back({Entries[i].Title, Entries[i].Text()});
    return slots;
}

TEntryArray CommentarySlots(const TBuildLog &Log, const TLXBuildEntryList &Entries, const TLXBibleModule &Bible,
                            IVerseRefStringParser &Parser)
{
    TEntryArray slots(static_cast<size_t>(BibleVerseCount));
    for (const TLXBuildEntry &entry : Entries) {
        if (!entry.Lines)
            continue;
        const QString text = entry.Text();
        if (Trim(text).isEmpty())
            continue;
        const TVerseRangeList ranges = Parser.ParseString(entry.Title, true, true);
        const int32_t verse = ranges.empty() ? 0 : ranges.front().First;
        if (verse < 1 || verse > BibleVerseCount) {
            Log.Add(QStringLiteral("ERROR: Entry \"%1\" cannot be parsed as a verse reference. Text for this entry "
                                   "ignored.")
                        .arg(entry.Title));
            continue;
        }
        int32_t book = 0, chapter = 0, verseInChapter = 0;
        Bible.GetReference(verse, book, chapter, verseInChapter);
        const QString slotTitle =
            QStringLiteral("%1 %2:%3").arg(Bible.GetShortBookTitleNoOverride(book)).arg(chapter).arg(verseInChapter);
        if (ranges.size() > 1 || ranges.front().Last != ranges.front().First)
            Log.Add(
                QStringLiteral("Warning: Entry title \"%1\" refers to more than one verse. Text for this entry will "
                               "be placed on %2.")
                    .arg(entry.Title, slotTitle));
        TEntry &slot = slots[static_cast<size_t>(verse - 1)];
        if (!slot.Title.isEmpty()) {
            Log.Add(QStringLiteral("ERROR: Commentary text for %1 already exists. Additional entry text ignored.")
                        .arg(slotTitle));
            continue;
        }
        slot = {slotTitle, text};
    }
    return slots;
}

void StartPass(ILXBuildProgress *Progress, const QString &Pass, int Slots)
{
    if (!Progress)
        return;
    Progress->UpdatePass(Pass);
    Progress->UpdateProg(QString());
    Progress->SetMeterBounds(0, Slots - 1);
    Progress->UpdateMeterPos(0);
}

QString CurrentDateTimeText()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

QString TLXBuildEntry::Text() const
{
    QString text;
    if (Lines)
        for (const QString &line : *Lines)
            text += line + QStringLiteral("\r\n");
    return text;
}

TVerseEntryLists NewVerseEntryLists()
{
    return TVerseEntryLists(static_cast<size_t>(BibleVerseCount));
}

QStringList TModuleWordList::SortedWords() const
{
    QStringList words = Words.keys();
    CollationSort(words);
    return words;
}

QByteArray ResourceModuleNotice()
{
    return QByteArrayLiteral("Lectrix library module. The file format belongs to Lectrix; the text it holds keeps "
                             "the terms of its own source.");
}

QByteArray CompressStringToBytes(const QString &Text, uint32_t &UncompressedLength, bool RawUTF16)
{
    QByteArray bytes;
    if (RawUTF16) {
        bytes.resize(Text.size() * 2);
        auto *p = reinterpret_cast<uint8_t *>(bytes.data());
        for (qsizetype i = 0; i < Text.size(); ++i)
            WriteLE16(p + 2 * i, Text[i].unicode());
    } else if (std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        // Every character from U+0080 on is written as UTF-8: code page 1252 has no U+0080.
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + Text.toUtf8();
    } else {
        bytes = Text.toLatin1();
    }
    if (static_cast<uint64_t>(bytes.size()) > UINT32_MAX)
        throw Exception(QStringLiteral("Entry text too large for the format"));
    UncompressedLength = static_cast<uint32_t>(bytes.size());
    return ZCompressBuffer(bytes.constData(), bytes.size());
}

void WriteVerseIndex(QByteArray &Stream, bool Use32Bit, const TVerseEntryLists &VerseLists, TLXResourceInfo &Header)
{
    std::vector<TIndexOffsetAndCount_32bit> records(static_cast<size_t>(BibleVerseCount));
    for (size_t v = 0; v < records.size() && v < VerseLists.size(); ++v)
        records[v] = AppendRun(Stream, Use32Bit, VerseLists[v]);
    Header.SetOffset(LXResourceHeader::OffsetVerseIndexData, Position(Stream));
    AppendRecords(Stream, Use32Bit, records);
}

void WriteWordListIndex(QByteArray &Stream, bool Use32Bit, const QStringList &SortedWords,
                        const TModuleWordList &WordList, TLXResourceInfo &Header)
{
    std::vector<TIndexOffsetAndCount_32bit> records;
    records.reserve(static_cast<size_t>(SortedWords.size()));
    for (const QString &word : SortedWords)
        records.push_back(AppendRun(Stream, Use32Bit, WordList.Words.value(word)));
    Header.SetOffset(LXResourceHeader::OffsetWordListIndexData, Position(Stream));
    AppendRecords(Stream, Use32Bit, records);
}

void BuildResourceModule(QStringList *Log, const TLXStatusBarCallback &StatusBar, bool IsCommentary,
                         const TLXBuildEntryList &Entries, const QString &Title, const QString &ShortTitle,
                         const QString &InternalID, const QString &AuthorDetail, bool SortEntries, uint32_t Seed,
                         QByteArray &Stream, const TLXBibleModule &Bible, ILXBuildProgress *Progress,
                         int MinMajorVersion, bool WriteStemmedHashes, bool SplitVrlRangesByChapter)
{
    if (!Stream.isEmpty())
        throw Exception(QStringLiteral("Stream position must be zero to begin with"));
    const bool use32Bit = MinMajorVersion >= 8;
    if (!use32Bit && Entries.size() >= static_cast<size_t>(LXResource16bitEntryLimit))
        throw Exception(QStringLiteral("Entry count overflow. Must be less than 65,535. Use version 8 as minimum "
                                       "version or reduce entries."));
    if (MinMajorVersion < 5 || MinMajorVersion > 9)
        throw Exception(QStringLiteral("Unknown MinMajorVersion"));
    const TBuildLog log(Log);
    log.Add(QStringLiteral("Building Resource Module: %1 (%2)").arg(Title, ShortTitle));
    std::shared_ptr<IVerseRefStringParser> parser = NewVerseRefStringParser(Bible, false);
    std::shared_ptr<ILXUrlBibleLinkRegex> linkExpression;

    log.Add(QStringLiteral("Sorting entries..."));
    TEntryArray slots =
        IsCommentary ? CommentarySlots(log, Entries, Bible, *parser) : BookSlots(log, Entries, SortEntries);
    const int slotCount = static_cast<int>(slots.size());

    TVerseEntryLists verseLists = NewVerseEntryLists();
    TModuleWordList words;
    StartPass(Progress, QStringLiteral("Reindexing..."), slotCount);
    log.Add(QStringLiteral("Processing verse references and indexing words..."));
    for (int pos = 0; pos < slotCount; ++pos) {
        TEntry &slot = slots[static_cast<size_t>(pos)];
        if (Progress && slot.Text.size() > 3)
            Progress->UpdateMeterPos(pos);
        if (pos % 100 == 0 && StatusBar)
            StatusBar(slot.Title);
        const QString warnings =
            IndexEntryVerseLinks(slot.Text, Bible, pos, verseLists, parser, linkExpression, SplitVrlRangesByChapter);
        if (!warnings.isEmpty())
            log.Add(slot.Title + QStringLiteral(": ") + warnings);
        IndexEntryWords(slot.Text, pos, words, true);
        if (!IsCommentary)
            IndexEntryWords(slot.Title, pos, words, false);
    }
    log.Add(QStringLiteral("Indexing complete."));
    log.Add(QStringLiteral("%1 unique (case sensitive) words indexed.").arg(words.Count()));
    StartPass(Progress, QStringLiteral("Compiling module..."), slotCount);

    int referencedVerses = 0;
    int64_t references = 0;
    for (const TEntryIndexArray &list : verseLists) {
        referencedVerses += list.empty() ? 0 : 1;
        references += static_cast<int64_t>(list.size());
    }
    log.Add(QStringLiteral("%1 of %2 verses are referenced.").arg(referencedVerses).arg(BibleVerseCount));
    log.Add(QStringLiteral("%1 verse references indexed across all entries.").arg(references));

    TLXResourceInfo header;
    header.SetNotice(ResourceModuleNotice());
    header.SetTitle(Title);
    header.SetShortTitle(ShortTitle);
    header.SetInternalID(InternalID);
    header.SetIsCommentary(IsCommentary);
    header.SetHasVerseIndexes(references > 0);
    header.SetEntryCount(slotCount, use32Bit);
    header.SetNumberOfWords(static_cast<uint32_t>(words.Count()));
    header.SetLXid(MinMajorVersion);

    log.Add(QStringLiteral("Writing module binary stream..."));
    Stream.append(QByteArray(LXResourceHeader::Size, '\0'));
    header.SetOffset(LXResourceHeader::OffsetEntryDataArray, Position(Stream));
    Stream.append(QByteArray(static_cast<qsizetype>(slotCount) * TCompressedStringData::Size, '\0'));
    if (!AuthorDetail.isEmpty())
        header.SetBlock(LXResourceHeader::CSLAuthorDetail, AppendTextBlock(Stream, AuthorDetail));
    if (header.HasVerseIndexes()) {
        log.Add(QStringLiteral("Writing verse indexing data..."));
        WriteVerseIndex(Stream, use32Bit, verseLists, header);
    }

    log.Add(QStringLiteral("Writing entry text..."));
    QStringList titles;
    std::vector<TCompressedStringData> entryData(static_cast<size_t>(slotCount));
    for (int pos = 0; pos < slotCount; ++pos) {
        const TEntry &slot = slots[static_cast<size_t>(pos)];
        if (!IsCommentary || !slot.Title.isEmpty())
            titles.append(slot.Title);
        if (slot.Text.isEmpty())
            continue;
        if (Progress)
            Progress->UpdateMeterPos(pos);
        entryData[static_cast<size_t>(pos)] = AppendTextBlock(Stream, slot.Text);
    }
    log.Add(QStringLiteral("Writing entry titles..."));
    header.SetBlock(LXResourceHeader::CSLEntryTitlesList, AppendTextBlock(Stream, JoinResourceCommaText(titles)));
    log.Add(QStringLiteral("Writing word list..."));
    const QStringList sortedWords = words.SortedWords();
    header.SetBlock(LXResourceHeader::CSLWordList, AppendTextBlock(Stream, JoinResourceCommaText(sortedWords)));
    log.Add(QStringLiteral("Writing Word list index data..."));
    WriteWordListIndex(Stream, use32Bit, sortedWords, words, header);
    if (WriteStemmedHashes) {
        log.Add(QStringLiteral("Writing stemmed hash list..."));
        header.SetOffset(LXResourceHeader::OffsetStemmedHashes, Position(Stream));
        for (const TEntry &slot : slots)
            AppendLE32(Stream, StemmedTitleHash(slot.Title));
    }

    log.Add(QStringLiteral("Writing Entry Data Array..."));
    auto *directory =
        reinterpret_cast<uint8_t *>(Stream.data()) + header.Offset(LXResourceHeader::OffsetEntryDataArray);
    for (const TCompressedStringData &record : entryData) {
        record.Write(directory);
        directory += TCompressedStringData::Size;
    }
    log.Add(QStringLiteral("Writing Header..."));
    header.StampHash(Seed);
    std::copy_n(header.Data(), LXResourceHeader::Size, reinterpret_cast<uint8_t *>(Stream.data()));
    log.Add(QStringLiteral("Done with ") + ShortTitle);
}

namespace {

void CreateEmptyUserModule(QByteArray &Stream, bool IsCommentary, const QString &Title, const QString &ShortTitle,
                           const TLXBibleModule &Bible)
{
    BuildResourceModule(nullptr, {}, IsCommentary, {}, Title, ShortTitle, QStringLiteral("USERMOD"),
                        QStringLiteral("User editable module created %1.").arg(CurrentDateTimeText()), true,
                        LXModuleHashStartUserModule, Stream, Bible, nullptr, 5, false, false);
}

} // namespace

void CreateEmptyUserBookModule(QByteArray &Stream, const QString &Title, const QString &ShortTitle,
                               const TLXBibleModule &Bible)
{
    CreateEmptyUserModule(Stream, false, Title, ShortTitle, Bible);
}

void CreateEmptyUserCommentaryModule(QByteArray &Stream, const QString &Title, const QString &ShortTitle,
                                     const TLXBibleModule &Bible)
{
    CreateEmptyUserModule(Stream, true, Title, ShortTitle, Bible);
}
