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
    // In a commentary an empty title marks a verse slot as still free: CommentarySlots tests it
    // before filling the slot, and the title list leaves such slots out.
    QString Title;
    QString Text;
};
using TEntryArray = std::vector<TEntry>;

// Lets the build steps log without testing for an absent log: Add does nothing when the caller
// passed no list. Enabled lets a step skip work whose only result would be log lines.
class TBuildLog
{
public:
    explicit TBuildLog(QStringList *lines) : FLines(lines) {}
    bool Enabled() const { return FLines != nullptr; }
    void Add(const QString &line) const
    {
        if (FLines)
            FLines->append(line);
    }

private:
    // Belongs to the caller and must outlive this object; null when no log is wanted.
    QStringList *FLines;
};

void AppendLE16(QByteArray &stream, uint16_t value)
{
    uint8_t bytes[2];
    WriteLE16(bytes, value);
    stream.append(reinterpret_cast<const char *>(bytes), 2);
}

void AppendLE32(QByteArray &stream, uint32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, value);
    stream.append(reinterpret_cast<const char *>(bytes), 4);
}

// Appends an index run and returns its record.
TIndexOffsetAndCount_32bit AppendRun(QByteArray &stream, bool use32Bit, const TEntryIndexArray &entries)
{
    // An empty list writes no bytes and gets the default record, so a verse or word without
    // entries still has its place in the record array.
    if (entries.empty())
        return {};
    // The offset has to be taken before the loop grows the stream. The count is in entries, not
    // bytes.
    const TIndexOffsetAndCount_32bit record{StreamOffset(stream), static_cast<int32_t>(entries.size())};
    for (const int32_t entry : entries) {
        // The entry width must match the layout that AppendRecords uses for the same index. Entry
        // 300 becomes the bytes 2C 01 in the 16-bit layout and 2C 01 00 00 in the 32-bit one.
        if (use32Bit)
            AppendLE32(stream, static_cast<uint32_t>(entry));
        else
            AppendLE16(stream, static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFFu));
    }
    return record;
}

// Records have a fixed size and no gaps, so record i starts i * size bytes after the start of the
// array. A reader needs only the array's offset to find it.
void AppendRecords(QByteArray &stream, bool use32Bit, const std::vector<TIndexOffsetAndCount_32bit> &records)
{
    const int size = use32Bit ? TIndexOffsetAndCount_32bit::Size : TIndexOffsetAndCount_16bit::Size;
    QByteArray bytes(static_cast<qsizetype>(records.size()) * size, '\0');
    auto *p = reinterpret_cast<uint8_t *>(bytes.data());
    for (const TIndexOffsetAndCount_32bit &record : records) {
        // Only the count is narrowed in the 16-bit layout. It fits because an entry number is
        // added at most once to a verse or word, so a run is never longer than the number of
        // slots, which that layout limits.
        if (use32Bit)
            record.Write(p);
        else
            TIndexOffsetAndCount_16bit{record.Offset, static_cast<uint16_t>(record.Count)}.Write(p);
        p += size;
    }
    stream.append(bytes);
}

// Folds each UTF-16 unit by itself, so the length never changes. The key serves only to find
// duplicate titles; the sort order comes from the collation instead.
QString CaseFoldedKey(const QString &title)
{
    QString key = title;
    for (QChar &c : key)
        c = c.toCaseFolded();
    return key;
}

// Only warns: entries with equal titles all stay in the module. Without a log there is nobody to
// warn, so the set of keys is not built.
void LogDuplicateTitles(const TBuildLog &log, const TLXBuildEntryList &entries)
{
    if (!log.Enabled())
        return;
    QSet<QString> seen;
    for (const TLXBuildEntry &entry : entries) {
        const QString key = CaseFoldedKey(entry.Title);
        // The first entry of a title is silent and each later one is reported. "Aaron", "AARON"
        // and "aaron" give two warnings, each with the spelling of the later entry.
        if (seen.contains(key))
            log.Add(QStringLiteral("Warning: There is more than one entry with title \"%1\"").arg(entry.Title));
        seen.insert(key);
    }
}

TEntryArray BookSlots(const TBuildLog &log, const TLXBuildEntryList &entries, bool sortEntries)
{
    LogDuplicateTitles(log, entries);
    // Positions are sorted instead of the entries themselves, so the caller's list stays unchanged
    // and no text is moved while sorting.
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (sortEntries) {
        // An entry goes before the equal titles already placed, so equal titles end in reverse input order.
        std::reverse(order.begin(), order.end());
        // The sort must be stable, or the reversal above would have no dependable effect. Titles
        // B, a, A (positions 0, 1, 2) are reversed to 2, 1, 0 and end as A, a, B.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return CollationCompareIgnoreCase(entries[a].Title, entries[b].Title) < 0;
        });
    }
    TEntryArray slots;
    slots.reserve(entries.size());
    // From here on the position in slots is the entry number. The verse lists, the word lists and
    // the entry directory all use it, so slots must not be reordered afterwards.
    for (const size_t i : order)
        slots.push_back({entries[i].Title, entries[i].Text()});
    return slots;
}

// The result has one slot per verse of the Bible, whatever the input holds. Entries are taken in
// input order, and the first one with text for a verse keeps the slot.
TEntryArray CommentarySlots(const TBuildLog &log, const TLXBuildEntryList &entries, const TLXBibleModule &bible,
                            IVerseRefStringParser &parser)
{
    TEntryArray slots(static_cast<size_t>(BibleVerseCount));
    for (const TLXBuildEntry &entry : entries) {
        if (!entry.Lines)
            continue;
        const QString text = entry.Text();
        // Text ends every line with CR LF, so an entry of one blank line is not an empty string;
        // trimming catches it. Such an entry is dropped before its title is parsed and therefore
        // causes no message.
        if (Trim(text).isEmpty())
            continue;
        const TVerseRangeList ranges = parser.ParseString(entry.Title, true, true);
        // Zero stands for a title that could not be parsed and fails the range test below. Only
        // the first verse of the first range decides the slot.
        const int32_t verse = ranges.empty() ? 0 : ranges.front().First;
        if (verse < 1 || verse > BibleVerseCount) {
            log.Add(QStringLiteral("ERROR: Entry \"%1\" cannot be parsed as a verse reference. Text for this entry "
                                   "ignored.")
                        .arg(entry.Title));
            continue;
        }
        const QString slotTitle = CommentaryVerseTitle(bible, verse);
        // ranges cannot be empty here, because an empty list gave verse 0 and was skipped. A title
        // covering verses 1 to 3 puts its whole text on verse 1; verses 2 and 3 get nothing.
        if (ranges.size() > 1 || ranges.front().Last != ranges.front().First)
            log.Add(
                QStringLiteral("Warning: Entry title \"%1\" refers to more than one verse. Text for this entry will "
                               "be placed on %2.")
                    .arg(entry.Title, slotTitle));
        TEntry &slot = slots[static_cast<size_t>(verse - 1)];
        // A second text for the same verse is neither merged nor substituted; it is only logged.
        if (!slot.Title.isEmpty()) {
            log.Add(QStringLiteral("ERROR: Commentary text for %1 already exists. Additional entry text ignored.")
                        .arg(slotTitle));
            continue;
        }
        slot = {slotTitle, text};
    }
    return slots;
}

void StartPass(ILXBuildProgress *progress, const QString &pass, int slots)
{
    if (!progress)
        return;
    progress->UpdatePass(pass);
    progress->UpdateProg(QString());
    // Meter positions are slot indexes counted from 0, hence the upper bound slots - 1.
    progress->SetMeterBounds(0, slots - 1);
    progress->UpdateMeterPos(0);
}

QString CurrentDateTimeText()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

// The stream position as a file offset; a file past 4 GB cannot be addressed by the format.
uint32_t StreamOffset(const QByteArray &stream)
{
    // Compared in 64 bits before the cast: a size of 4,294,967,296 would otherwise wrap to offset
    // 0 and point at the header.
    if (static_cast<uint64_t>(stream.size()) > UINT32_MAX)
        throw Exception(QStringLiteral("Module file too large for the format"));
    return static_cast<uint32_t>(stream.size());
}

TCompressedStringData AppendTextBlock(QByteArray &stream, const QString &text)
{
    uint32_t uncompressed = 0;
    const QByteArray packed = CompressStringToBytes(text, uncompressed, false);
    // Has to be built before the append, while the stream size is still the block's start. With
    // 1000 bytes in the stream and 40 packed bytes, the block's offset is 1000 and the next one
    // starts at 1040.
    const TCompressedStringData block{StreamOffset(stream), static_cast<uint32_t>(packed.size()), uncompressed};
    stream.append(packed);
    return block;
}

QString CommentaryVerseTitle(const TLXBibleModule &bible, int32_t verse)
{
    int32_t book = 0, chapter = 0, verseInChapter = 0;
    bible.GetReference(verse, book, chapter, verseInChapter);
    return QStringLiteral("%1 %2:%3").arg(bible.GetShortBookTitleNoOverride(book)).arg(chapter).arg(verseInChapter);
}

QString TLXBuildEntry::Text() const
{
    QString text;
    // The last line is ended by CR LF too, so lines "a" and "b" give six characters, and a single
    // empty line gives two.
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
    // A QHash returns its keys in no fixed order, so the sort alone gives the file a repeatable
    // word order. Words and their index records are matched by position, so both must be written
    // from one and the same sorted list.
    QStringList words = Words.keys();
    CollationSort(words);
    return words;
}

QByteArray ResourceModuleNotice()
{
    return QByteArrayLiteral("Lectrix library module. The file format belongs to Lectrix; the text it holds keeps "
                             "the terms of its own source.");
}

QByteArray CompressStringToBytes(const QString &text, uint32_t &uncompressedLength, bool rawUtf16)
{
    QByteArray bytes;
    if (rawUtf16) {
        // Two bytes for each UTF-16 unit and no byte-order mark: "AB" becomes 41 00 42 00.
        bytes.resize(text.size() * 2);
        auto *p = reinterpret_cast<uint8_t *>(bytes.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            WriteLE16(p + 2 * i, text[i].unicode());
    } else if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        // Every character from U+0080 on is written as UTF-8: code page 1252 has no U+0080.
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    } else {
        // All characters are below U+0080 here, so the Latin-1 bytes are the plain 7-bit codes and
        // no mark is needed.
        bytes = text.toLatin1();
    }
    if (static_cast<uint64_t>(bytes.size()) > UINT32_MAX)
        throw Exception(QStringLiteral("Entry text too large for the format"));
    // Counts stored bytes, not characters: "abc" gives 3, while "é" gives 5, three for the mark
    // and two for the letter.
    uncompressedLength = static_cast<uint32_t>(bytes.size());
    return ZCompressBuffer(bytes.constData(), bytes.size());
}

void WriteVerseIndex(QByteArray &stream, bool use32Bit, const TVerseEntryLists &verseLists, TLXResourceInfo &header)
{
    // Each verse has a record, referred to or not, so a verse's record is found by its number
    // alone. Should verseLists be shorter, the remaining records keep their default value.
    std::vector<TIndexOffsetAndCount_32bit> records(static_cast<size_t>(BibleVerseCount));
    for (size_t v = 0; v < records.size() && v < verseLists.size(); ++v)
        records[v] = AppendRun(stream, use32Bit, verseLists[v]);
    // The runs come first because the records hold their offsets. The header must get the position
    // after the last run, where the record array begins.
    header.SetOffset(LXResourceHeader::OffsetVerseIndexData, StreamOffset(stream));
    AppendRecords(stream, use32Bit, records);
}

void WriteWordListIndex(QByteArray &stream, bool use32Bit, const QStringList &sortedWords,
                        const TModuleWordList &wordList, TLXResourceInfo &header)
{
    std::vector<TIndexOffsetAndCount_32bit> records;
    records.reserve(static_cast<size_t>(sortedWords.size()));
    // The records follow sortedWords, not the hash. A word missing from the hash yields an empty
    // list and a default record, so the positions still agree.
    for (const QString &word : sortedWords)
        records.push_back(AppendRun(stream, use32Bit, wordList.Words.value(word)));
    header.SetOffset(LXResourceHeader::OffsetWordListIndexData, StreamOffset(stream));
    AppendRecords(stream, use32Bit, records);
}

// Works in three stages. The input is first laid out as slots, whose positions become entry
// numbers. Each slot's text is then rewritten and indexed in memory. Last the stream is written
// front to back, with zeros reserved for the header and the entry directory, since their offsets
// are known only after the data they point to. Both are filled in at the end. A failure midway
// leaves a partly written stream to the caller.
void BuildResourceModule(QStringList *logLines, const TLXStatusBarCallback &statusBar, bool isCommentary,
                         const TLXBuildEntryList &entries, const QString &title, const QString &shortTitle,
                         const QString &internalId, const QString &authorDetail, bool sortEntries, uint32_t seed,
                         QByteArray &stream, const TLXBibleModule &bible, ILXBuildProgress *progress,
                         int minMajorVersion, bool writeStemmedHashes, bool splitVrlRangesByChapter)
{
    // All offsets are taken from the stream size, so bytes already present would shift every
    // pointer away from the start of the file.
    if (!stream.isEmpty())
        throw Exception(QStringLiteral("Stream position must be zero to begin with"));
    const bool use32Bit = minMajorVersion >= 8;
    // Tests the number of input entries, for a commentary too, although its slot count is fixed.
    if (!use32Bit && entries.size() >= static_cast<size_t>(LXResource16bitEntryLimit))
        throw Exception(QStringLiteral("Entry count overflow. Must be less than 65,535. Use version 8 as minimum "
                                       "version or reduce entries."));
    if (minMajorVersion < 5 || minMajorVersion > 9)
        throw Exception(QStringLiteral("Unknown MinMajorVersion"));
    const TBuildLog log(logLines);
    log.Add(QStringLiteral("Building Resource Module: %1 (%2)").arg(title, shortTitle));
    std::shared_ptr<IVerseRefStringParser> parser = NewVerseRefStringParser(bible, false);
    // Stays null until IndexEntryVerseLinks meets the first entry with text. It then serves the
    // rest of the build, as does the parser.
    std::shared_ptr<ILXUrlBibleLinkRegex> linkExpression;

    log.Add(QStringLiteral("Sorting entries..."));
    TEntryArray slots =
        isCommentary ? CommentarySlots(log, entries, bible, *parser) : BookSlots(log, entries, sortEntries);
    const int slotCount = static_cast<int>(slots.size());

    TVerseEntryLists verseLists = NewVerseEntryLists();
    TModuleWordList words;
    StartPass(progress, QStringLiteral("Reindexing..."), slotCount);
    log.Add(QStringLiteral("Processing verse references and indexing words..."));
    // Must run in ascending order: the verse and word lists are kept sorted and free of duplicates
    // only by comparing with their last element.
    for (int pos = 0; pos < slotCount; ++pos) {
        TEntry &slot = slots[static_cast<size_t>(pos)];
        // Slots of three characters or fewer, such as the uncommented verses of a commentary, do
        // not move the meter.
        if (progress && slot.Text.size() > 3)
            progress->UpdateMeterPos(pos);
        if (pos % 100 == 0 && statusBar)
            statusBar(slot.Title);
        // Rewrites slot.Text in place, so it has to run before the words are indexed and the text
        // is stored. Both then see the readable references that replace the scripref elements.
        const QString warnings =
            IndexEntryVerseLinks(slot.Text, bible, pos, verseLists, parser, linkExpression, splitVrlRangesByChapter);
        if (!warnings.isEmpty())
            log.Add(slot.Title + QStringLiteral(": ") + warnings);
        IndexEntryWords(slot.Text, pos, words, true);
        // Book titles are searchable like text, and a word in both title and text is recorded once
        // for the entry. Commentary titles are generated verse references and are left out.
        if (!isCommentary)
            IndexEntryWords(slot.Title, pos, words, false);
    }
    log.Add(QStringLiteral("Indexing complete."));
    log.Add(QStringLiteral("%1 unique (case sensitive) words indexed.").arg(words.Count()));
    StartPass(progress, QStringLiteral("Compiling module..."), slotCount);

    int referencedVerses = 0;
    int64_t references = 0;
    for (const TEntryIndexArray &list : verseLists) {
        referencedVerses += list.empty() ? 0 : 1;
        // Counts pairs of verse and entry: one entry that refers to three verses adds 3, and so do
        // three entries that refer to one verse.
        references += static_cast<int64_t>(list.size());
    }
    log.Add(QStringLiteral("%1 of %2 verses are referenced.").arg(referencedVerses).arg(BibleVerseCount));
    log.Add(QStringLiteral("%1 verse references indexed across all entries.").arg(references));

    TLXResourceInfo header;
    header.SetNotice(ResourceModuleNotice());
    header.SetTitle(title);
    header.SetShortTitle(shortTitle);
    header.SetInternalID(internalId);
    header.SetIsCommentary(isCommentary);
    // Also decides further down whether a verse index is written at all.
    header.SetHasVerseIndexes(references > 0);
    header.SetEntryCount(slotCount, use32Bit);
    header.SetNumberOfWords(static_cast<uint32_t>(words.Count()));
    header.SetLXid(minMajorVersion);

    log.Add(QStringLiteral("Writing module binary stream..."));
    // Reserves the header's place, so that every later offset already allows for it.
    stream.append(QByteArray(LXResourceHeader::Size, '\0'));
    header.SetOffset(LXResourceHeader::OffsetEntryDataArray, StreamOffset(stream));
    // One directory record per slot, zero until the position of each text is known.
    stream.append(QByteArray(static_cast<qsizetype>(slotCount) * TCompressedStringData::Size, '\0'));
    if (!authorDetail.isEmpty())
        header.SetBlock(LXResourceHeader::CSLAuthorDetail, AppendTextBlock(stream, authorDetail));
    if (header.HasVerseIndexes()) {
        log.Add(QStringLiteral("Writing verse indexing data..."));
        WriteVerseIndex(stream, use32Bit, verseLists, header);
    }

    log.Add(QStringLiteral("Writing entry text..."));
    QStringList titles;
    // Slots without text keep the default record and take no space beyond it.
    std::vector<TCompressedStringData> entryData(static_cast<size_t>(slotCount));
    for (int pos = 0; pos < slotCount; ++pos) {
        const TEntry &slot = slots[static_cast<size_t>(pos)];
        // A book lists every title, so title i belongs to slot i. A commentary lists only the
        // filled verses: comments on verses 5 and 9 give two titles beside 31,102 directory
        // records.
        if (!isCommentary || !slot.Title.isEmpty())
            titles.append(slot.Title);
        if (slot.Text.isEmpty())
            continue;
        if (progress)
            progress->UpdateMeterPos(pos);
        entryData[static_cast<size_t>(pos)] = AppendTextBlock(stream, slot.Text);
    }
    log.Add(QStringLiteral("Writing entry titles..."));
    header.SetBlock(LXResourceHeader::CSLEntryTitlesList, AppendTextBlock(stream, JoinResourceCommaText(titles)));
    log.Add(QStringLiteral("Writing word list..."));
    const QStringList sortedWords = words.SortedWords();
    header.SetBlock(LXResourceHeader::CSLWordList, AppendTextBlock(stream, JoinResourceCommaText(sortedWords)));
    log.Add(QStringLiteral("Writing Word list index data..."));
    WriteWordListIndex(stream, use32Bit, sortedWords, words, header);
    if (writeStemmedHashes) {
        log.Add(QStringLiteral("Writing stemmed hash list..."));
        header.SetOffset(LXResourceHeader::OffsetStemmedHashes, StreamOffset(stream));
        // Writes a hash for empty commentary slots as well, so that hash i belongs to slot i.
        for (const TEntry &slot : slots)
            AppendLE32(stream, StemmedTitleHash(slot.Title));
    }

    log.Add(QStringLiteral("Writing Entry Data Array..."));
    // The pointer may be taken only now that nothing more is appended, since an append can move
    // the stream's buffer.
    auto *directory =
        reinterpret_cast<uint8_t *>(stream.data()) + header.Offset(LXResourceHeader::OffsetEntryDataArray);
    for (const TCompressedStringData &record : entryData) {
        record.Write(directory);
        directory += TCompressedStringData::Size;
    }
    log.Add(QStringLiteral("Writing Header..."));
    // Stamped after the last offset and block are set and before the copy, so that the file
    // receives the finished header.
    header.StampHash(seed);
    std::copy_n(header.Data(), LXResourceHeader::Size, reinterpret_cast<uint8_t *>(stream.data()));
    log.Add(QStringLiteral("Done with ") + shortTitle);
}

namespace {

// With no entries a book gets no slots, while a commentary still gets its full set of empty verse
// slots. No verse is referred to, so no verse index is written. Version 5 selects the 16-bit
// layout.
void CreateEmptyUserModule(QByteArray &stream, bool isCommentary, const QString &title, const QString &shortTitle,
                           const TLXBibleModule &bible)
{
    BuildResourceModule(nullptr, {}, isCommentary, {}, title, shortTitle, QStringLiteral("USERMOD"),
                        QStringLiteral("User editable module created %1.").arg(CurrentDateTimeText()), true,
                        LXModuleHashStartUserModule, stream, bible, nullptr, 5, false, false);
}

} // namespace

void CreateEmptyUserBookModule(QByteArray &stream, const QString &title, const QString &shortTitle,
                               const TLXBibleModule &bible)
{
    CreateEmptyUserModule(stream, false, title, shortTitle, bible);
}

void CreateEmptyUserCommentaryModule(QByteArray &stream, const QString &title, const QString &shortTitle,
                                     const TLXBibleModule &bible)
{
    CreateEmptyUserModule(stream, true, title, shortTitle, bible);
}
