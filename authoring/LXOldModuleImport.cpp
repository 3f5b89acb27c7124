// Readers of 3.x note sets and 4.x user modules, the conversion of their packed verse links and references, and the
// builds of the new user modules.
#include "authoring/LXOldModuleImport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXResourceFormat.h"
#include "library/LXUserModuleFiles.h"
#include "library/ModuleBuildProcs.h"
#include "platform/CodePage1252.h"
#include "platform/LXBuildProgress.h"
#include "platform/SysUtils.h"
#include "render/text/LXVerseTags.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads two generations of old modules and builds user modules in the new format from them. The
// readers map the files, check sizes, headers and offsets, and hand out one entry at a time; their
// constructors throw when a check fails. Import3xNoteSet, Import4xCommentary and Import4xBook walk
// a reader's entries, turn verse references into tags, collect titles and lines, build the whole
// image in memory and pass it to CreateNew with the new file name. Old text is in code page 1252,
// and packed links must be converted on its raw bytes before decoding.
int32_t LoadInt32(const uint8_t *p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The file itself, or a file of the same name in any letter case in its folder (old files come from Windows).
QString ExistingFileIgnoringCase(const QString &fileName)
{
    // An exact match wins over the folder search, which matters where two files differ only in
    // letter case.
    if (QFileInfo::exists(fileName))
        return fileName;
    const QFileInfo info(fileName);
    const QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

std::unique_ptr<TLXMappedFile2> MapReadOnly(const QString &fileName)
{
    // Replaces whatever the mapping reports with one ECreateError that names the file.
    try {
        return std::make_unique<TLXMappedFile2>(fileName, false, true);
    } catch (const Exception &) {
        throw ECreateError(QStringLiteral("File mapping failed on ") + fileName);
    }
}

int64_t FileSizeOf(const QString &fileName)
{
    return QFileInfo(fileName).size();
}

// One zlib stream inflated into a buffer that grows up to OldFormatInflateLimit.
QByteArray InflateBlock(const uint8_t *data, int64_t size)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw ECreateError(QStringLiteral("Unable to inflate a block of the file."));
    QByteArray out;
    // Starts at four times the packed size, but at least 256 bytes and at most the limit: a block
    // of 100 bytes gets 400, one of 50 gets 256. The loop doubles it when full.
    out.resize(std::max<qsizetype>(256, std::min<qsizetype>(size * 4, OldFormatInflateLimit)));
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    while (result == Z_OK) {
        // A full buffer with the stream not yet ended needs more room. At the limit the block is
        // refused, so a small damaged or extreme block cannot claim unbounded memory.
        if (stream.total_out == static_cast<uLong>(out.size())) {
            if (out.size() >= OldFormatInflateLimit) {
                inflateEnd(&stream);
                throw ECreateError(QStringLiteral("A block of the file inflates to more than 16 MiB."));
            }
            out.resize(std::min<qsizetype>(out.size() * 2, OldFormatInflateLimit));
        }
        // Set anew each round, because resize may have moved the buffer; total_out marks where the
        // next output belongs.
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - qsizetype(stream.total_out));
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR means no progress was possible. With output space left, the input has run
        // out before the end of the stream, so the block is cut short and fails the check below.
        // With no space left, the loop goes on and enlarges the buffer.
        if (result == Z_BUF_ERROR && stream.avail_out != 0)
            break;
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    // Read before inflateEnd, and used to cut off the unused tail of the buffer.
    const qsizetype produced = qsizetype(stream.total_out);
    inflateEnd(&stream);
    // Only a stream that reached its own end mark is accepted; partial output is never returned.
    if (result != Z_STREAM_END)
        throw ECreateError(QStringLiteral("A block of the file is damaged."));
    out.truncate(produced);
    return out;
}

// Lines as a Delphi string list reads them: CR LF, LF or CR end a line; no line after a final break.
QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped so that it does not add an empty line. The text a, CR
        // LF, CR LF, b, LF gives three lines: a, an empty one, and b.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool IsHashOrBar(QChar c)
{
    return c == u'#' || c == u'|';
}

// A base-205 number: digits are bytes 48 to 252, most significant first. False for an empty or malformed number
// and for one beyond the versification (reading stops before it can overflow).
bool ReadBase205(const QByteArray &digits, int32_t &value)
{
    value = 0;
    if (digits.isEmpty())
        return false;
    for (char byte : digits) {
        // The cast to unsigned matters: where char is signed, byte 252 would read as -4 and the
        // digit 204 would be refused.
        const int digit = int(uint8_t(byte)) - 48;
        if (digit < 0 || digit > 204)
            return false;
        // Bytes 49 and 50 are the digits 1 and 2, so together they give 1 * 205 + 2 = 207. On
        // failure value may hold a part of the number, so callers must look at the result first.
        value = value * 205 + digit;
        if (value > OldFormatVerseCount)
            return false;
    }
    return true;
}

QByteArray EncodeTag(const QString &tag)
{
    // Tags are inserted into text that is still in code page 1252 and is decoded later as a whole,
    // so they must be in the same encoding.
    return CP1252Encode(tag);
}

TLXBuildEntry BuildEntry(const QString &title, const QStringList &lines)
{
    TLXBuildEntry entry;
    entry.Title = title;
    entry.Lines = lines;
    return entry;
}

void StepMeter(ILXBuildProgress *progress, int position, const QString &caption)
{
    // Progress is optional in the imports; this helper and StartPass take the null test off their
    // callers.
    if (progress != nullptr)
        progress->UpdateMeterPosAndProgCaption(position, caption);
}

void StartPass(ILXBuildProgress *progress, const QString &pass, int min, int max)
{
    if (progress == nullptr)
        return;
    progress->UpdatePass(pass);
    progress->SetMeterBounds(min, max);
}

QByteArray BuildUserModuleImage(bool isCommentary, const TLXBuildEntryList &entries,
                                const TOldModuleImportTarget &target, const QString &authorDetail,
                                const TLXBibleModule &bible, ILXBuildProgress *progress)
{
    QByteArray stream;
    // All three imports come through here, so their modules share the internal ID USER and the
    // same build settings, and differ only in kind, entries, names and author detail.
    BuildResourceModule(nullptr, {}, isCommentary, entries, target.Title, target.Abbreviation, QStringLiteral("USER"),
                        authorDetail, true, LXModuleHashStartUserModule, stream, bible, progress, 5, false, false);
    return stream;
}

void StartSaving(ILXBuildProgress *progress)
{
    StartPass(progress, QStringLiteral("Saving and opening new module..."), 0, 1);
}

} // namespace

// --- 3.x note sets

TLX3xNoteSetModule::TLX3xNoteSetModule(const QString &nmiFileName) : FNMIFileName(nmiFileName)
{
    // Assumes a four-character extension, as in Psalms.nmi, which becomes Psalms.NMD. The lookup
    // below then finds the file whatever its letter case, and the name found replaces the derived
    // one.
    FNMDFileName = nmiFileName.left(nmiFileName.size() - 4) + QStringLiteral(".NMD");
    if (!QFileInfo::exists(FNMIFileName))
        throw Exception(QStringLiteral("%1 not found").arg(FNMIFileName));
    const QString nmd = ExistingFileIgnoringCase(FNMDFileName);
    if (nmd.isEmpty())
        throw Exception(QStringLiteral("%1 not found").arg(FNMDFileName));
    FNMDFileName = nmd;
    if (FileSizeOf(FNMIFileName) != NoteSetIndexFileSize)
        throw Exception(QStringLiteral("%1 is an invalid size.").arg(FNMIFileName));
    {
        const std::unique_ptr<TLXMappedFile2> index = MapReadOnly(FNMIFileName);
        // The size is tested again on the mapping, since the file could have changed after the
        // first test and the loop below relies on it.
        if (index->FileSize() != NoteSetIndexFileSize)
            throw Exception(QStringLiteral("%1 is an invalid size.").arg(FNMIFileName));
        const uint8_t *offsets = index->GetFullMapView();
        FOffsets.resize(size_t(OldFormatVerseCount));
        // The offsets are copied out, four little-endian bytes each, so the index mapping can
        // close at the end of this block. The text mapping stays open, because FText points into
        // it.
        for (int32_t i = 0; i < OldFormatVerseCount; ++i)
            FOffsets[size_t(i)] = LoadInt32(offsets + int64_t(i) * 4);
    }
    // An empty text file holds no note (and cannot be mapped).
    if (FileSizeOf(FNMDFileName) > 0) {
        FNMD = MapReadOnly(FNMDFileName);
        FText = FNMD->GetFullMapView();
        FTextSize = FNMD->FileSize();
    }
}

TLX3xNoteSetModule::~TLX3xNoteSetModule() = default;

QString TLX3xNoteSetModule::GetNoteText(int32_t verseNum) const
{
    // Verses count from 1 and the offset table from 0. A verse out of range gives an empty text.
    if (verseNum < 1 || verseNum > OldFormatVerseCount)
        return {};
    const int64_t offset = FOffsets[size_t(verseNum - 1)];
    // A negative offset, or one at or past the end of the text, means that the verse has no note.
    if (offset < 0 || offset >= FTextSize)
        return {};
    const uint8_t *start = FText + offset;
    // A note ends at its zero byte. The search is bounded by the file, and a last note without a
    // zero byte runs to the end.
    const auto *end = static_cast<const uint8_t *>(std::memchr(start, 0, size_t(FTextSize - offset)));
    const int64_t length = end != nullptr ? end - start : FTextSize - offset;
    // A note of blanks alone becomes empty here, so Import3xNoteSet passes over it.
    return Trim(CP1252Decode(QByteArrayView(start, length)));
}

// --- 4.x modules

TLX4xModuleBase::TLX4xModuleBase(const QString &fileName, int64_t headerSize) : FFileName(fileName)
{
    FFile = MapReadOnly(fileName);
    FData = FFile->GetFullMapView();
    FSize = FFile->FileSize();
    // The header fields are read without further bounds tests, so headerSize must cover the last
    // of them.
    if (FSize < headerSize)
        throw ECreateError(QStringLiteral("File header invalid: "));
}

TLX4xModuleBase::~TLX4xModuleBase() = default;

int32_t TLX4xModuleBase::ReadInt32(int64_t offset) const
{
    return LoadInt32(FData + offset);
}

QString TLX4xModuleBase::HeaderString(int64_t offset, int capacity) const
{
    // The first byte is the length and the text follows it. The length is capped at the field's
    // capacity, so a damaged length byte cannot pull in the neighbouring fields.
    const int length = std::min<int>(FData[offset], capacity);
    return CP1252Decode(QByteArrayView(FData + offset + 1, length));
}

void TLX4xModuleBase::ReadHeader(int64_t titlesOffsetAt, int64_t tableOffsetAt, int64_t internalIDAt,
                                 int64_t readOnlyAt, int64_t tagAt, int tagCapacity, const char *expectedTag,
                                 int32_t maxEntries)
{
    // The tag is tested first, so no other field is taken from a file of another kind.
    const QString tag = HeaderString(tagAt, tagCapacity);
    if (tag != QLatin1String(expectedTag))
        throw ECreateError(QStringLiteral("File header invalid: ") + tag);
    // Each string takes its capacity plus one length byte: the title fills bytes 0 to 50, the
    // short title 51 to 61, and the entry count follows at 62.
    FTitle = HeaderString(0, 50);
    FShortTitle = HeaderString(51, 10);
    FInternalID = HeaderString(internalIDAt, 7);
    FReadOnly = FData[readOnlyAt] != 0;
    // Read as unsigned into 64 bits, so a count stored as -1 becomes 4294967295 and fails the
    // limit instead of passing as negative.
    const int64_t count = uint32_t(ReadInt32(62));
    FTitlesOffset = uint32_t(ReadInt32(titlesOffsetAt));
    FTableOffset = uint32_t(ReadInt32(tableOffsetAt));
    if (count > maxEntries)
        throw ECreateError(QStringLiteral("File header invalid: too many entries (%1).").arg(count));
    // The whole table of four-byte offsets is checked once here, which is why EntryOffset needs no
    // test of its own. An empty module may have any table offset.
    if (count > 0 && (FTableOffset + count * 4 > FSize))
        throw ECreateError(QStringLiteral("File header invalid: the entry table lies outside the file."));
    FEntryCount = int32_t(count);
}

int32_t TLX4xModuleBase::EntryOffset(int32_t entry) const
{
    // The entry must lie between 0 and FEntryCount - 1; DoesEntryExist makes sure of that before
    // it calls this.
    return ReadInt32(FTableOffset + int64_t(entry) * 4);
}

bool TLX4xModuleBase::DoesEntryExist(int32_t entry) const
{
    // The range tests come first, as they guard the table read. A negative offset marks an entry
    // that has no text.
    return entry >= 0 && entry < FEntryCount && EntryOffset(entry) >= 0;
}

QByteArray TLX4xModuleBase::EntryBytes(int32_t entry) const
{
    // Call only for an entry that DoesEntryExist accepts: the tests below catch offsets past the
    // end of the file, not negative ones.
    const int64_t offset = EntryOffset(entry);
    if (offset + 2 > FSize)
        throw ECreateError(QStringLiteral("Entry %1 lies outside the file.").arg(entry + 1));
    // The packed length is two bytes, low byte first: 44 and 1 give 44 + 256 = 300. The zlib data
    // starts right after them.
    const int64_t length = int64_t(FData[offset]) | int64_t(FData[offset + 1]) << 8;
    if (offset + 2 + length > FSize)
        throw ECreateError(QStringLiteral("Entry %1 lies outside the file.").arg(entry + 1));
    return InflateBlock(FData + offset + 2, length);
}

QByteArray TLX4xModuleBase::TitleBytes() const
{
    // The titles are a single packed block with a four-byte length. First the length itself must
    // lie inside the file, then the data it announces.
    if (FTitlesOffset + 4 > FSize)
        throw ECreateError(QStringLiteral("The entry titles lie outside the file."));
    const int64_t length = uint32_t(ReadInt32(FTitlesOffset));
    if (FTitlesOffset + 4 + length > FSize)
        throw ECreateError(QStringLiteral("The entry titles lie outside the file."));
    return InflateBlock(FData + FTitlesOffset + 4, length);
}

TLX4xCommentaryModule::TLX4xCommentaryModule(const QString &lxCommentFile) : TLX4xModuleBase(lxCommentFile, 105)
{
    // The last field is the tag at 95, with a length byte and nine characters up to 104, which is
    // why the header size is 105. There can be no more entries than verses.
    ReadHeader(66, 70, 74, 82, 95, 9, "LXCOMMENT", OldFormatVerseCount);
}

QByteArray TLX4xCommentaryModule::GetEntryText(int32_t entry) const
{
    // A verse without an entry gives a placeholder sentence, not an empty text. The import asks
    // DoesEntryExist first so that the sentence does not end up in the new module.
    if (!DoesEntryExist(entry))
        return CP1252Encode(QStringLiteral("No %1 text on this verse.").arg(FShortTitle));
    return EntryBytes(entry);
}

TLX4xDictionaryModule::TLX4xDictionaryModule(const QString &lxDictFile) : TLX4xModuleBase(lxDictFile, 111)
{
    // The tag at 104 takes a length byte and six characters up to 110, hence the header size of
    // 111. Books have no verse limit, so any count that fits the entry type is allowed.
    ReadHeader(66, 70, 82, 101, 104, 6, "LXDICT", INT32_MAX);
    // A book without entries may have no title block, so none is read.
    if (FEntryCount == 0)
        return;
    FEntryTitles = SplitTextLines(CP1252Decode(TitleBytes()));
    // Titles and entries belong together by position. Import4xBook takes a title for every entry
    // index and relies on the counts being equal.
    if (FEntryTitles.size() != FEntryCount)
        throw ECreateError(QStringLiteral("EntryTitle count mismatch."));
}

QByteArray TLX4xDictionaryModule::GetEntryText(int32_t entry) const
{
    // Gives an empty text where the commentary reader gives a sentence, so a book entry without
    // text can be imported with its title alone.
    if (!DoesEntryExist(entry))
        return {};
    return EntryBytes(entry);
}

// --- packed verse links and note references

TVerseRangeList DecodePackedVerseList(const QByteArray &list)
{
    TVerseRangeList ranges;
    // Comma (44) and plus (43) lie below 48, the lowest digit byte, so they cannot occur inside a
    // number.
    for (const QByteArray &item : list.split(',')) {
        const qsizetype plus = item.indexOf('+');
        int32_t first = 0;
        // An item with a malformed, zero or too large first verse is dropped and the rest of the
        // list is still read.
        if (!ReadBase205(plus < 0 ? item : item.left(plus), first) || first < 1)
            continue;
        int32_t last = first;
        int32_t distance = 0;
        // After the plus comes the distance to the last verse, not its number: 12+3 reads as 207
        // and 3, so the range is 207 to 210. A bad distance, or one leading past the last verse,
        // leaves the first verse alone.
        if (plus >= 0 && ReadBase205(item.mid(plus + 1, 4), distance) && first + distance <= OldFormatVerseCount)
            last = first + distance;
        ranges.push_back({first, last});
    }
    return ranges;
}

QByteArray ConvertPackedVerseLinks(const QByteArray &text, const TLXBibleModule &bible)
{
    // Works on bytes, since digits go up to 252 and decoding would change many of them: byte 128,
    // the digit 80, would become the euro sign.
    QByteArray out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = out.indexOf('\x05', from);
        if (start < 0)
            return out;
        const qsizetype end = out.indexOf('\x08', start + 1);
        // A start byte without an end byte is no link. Only that byte is removed, and the text
        // after it stays.
        if (end < 0) {
            out.remove(start, 1);
            from = start;
            continue;
        }
        const TVerseRangeList ranges = DecodePackedVerseList(out.mid(start + 1, end - start - 1));
        // A link with no usable range is removed whole, with nothing put in its place.
        const QByteArray tag = ranges.empty() ? QByteArray() : EncodeTag(MakeVRLTag(ranges, bible));
        out.replace(start, end - start + 1, tag);
        // The search goes on behind the inserted tag, so its text is not scanned again.
        from = start + tag.size();
    }
}

std::unique_ptr<TVerseLinkRegex> CreateNoteSetVerseParser(const TLXBibleModule &bible)
{
    return std::make_unique<TVerseLinkRegex>(bible, false, QStringList(), false, false, false, false);
}

QString LinkNoteSetReferences(const QString &line, TVerseLinkRegex &parser)
{
    const QString marker = QString::fromLatin1(EditorNoParseMarker);
    QString text = line;
    const int count = parser.ParseFullAndPartial(text, false, true);
    // Two blanks let the tests below look two characters past a reference that ends the line. The
    // final Trim takes them off again.
    text += QStringLiteral("  ");
    // Runs from the last reference to the first, because inserting tags shifts everything behind
    // them while the positions of earlier references stay right.
    for (int i = count - 1; i >= 0; --i) {
        const TVerseLinkParseNode node = parser.ParseNode(i);
        // 0-based indexes of the characters at S - 1, S, E and E + 1 (S, E 1-based and inclusive).
        const qsizetype first = node.StartPos - 1;
        const qsizetype last = node.EndPos - 1;
        if (first < 0 || last + 2 >= text.size() || last < first)
            continue;
        // A reference between slashes is not linked; both slashes become the editor's no-parse
        // marker. The later one is replaced first, as the marker may differ in length from a slash
        // and would shift it.
        if (first >= 1 && text.at(first - 1) == u'/' && text.at(last + 1) == u'/') {
            text.replace(last + 1, 1, marker);
            text.replace(first - 1, 1, marker);
            continue;
        }
        // A # or | within two characters of the reference is drawn into the link. For |John 3:16|
        // the reference covers 1 to 9, the bar at 10 moves closing to 11 and the bar at 0 moves
        // opening to 0, so both bars lie inside the tags.
        qsizetype closing = last + 1;
        if (IsHashOrBar(text.at(last + 1)))
            closing = last + 2;
        else if (IsHashOrBar(text.at(last + 2)))
            closing = last + 3;
        qsizetype opening = first;
        if (first >= 1 && IsHashOrBar(text.at(first - 1)))
            opening = first - 1;
        else if (first >= 2 && IsHashOrBar(text.at(first - 2)))
            opening = first - 2;
        // The closing tag goes in first; inserting the opening tag before it would make closing
        // out of date.
        text.insert(closing, QStringLiteral("</vrl>"));
        text.insert(opening, QStringLiteral("<vrl:") + VerseRangesToVrlList(node.VerseRangeList) + u'>');
    }
    return Trim(text);
}

QStringList NoteSetEntryLines(const QString &note, TVerseLinkRegex &parser)
{
    QStringList lines;
    for (QString line : SplitTextLines(note)) {
        // The ampersand must be replaced first, or the ones in &lt; and &gt; would be escaped
        // again. All three come before the linking, so that the vrl tags added there remain
        // markup.
        line.replace(u'&', QStringLiteral("&amp;"));
        line.replace(u'<', QStringLiteral("&lt;"));
        line.replace(u'>', QStringLiteral("&gt;"));
        // Old notes are plain text, so each line gets an explicit break; an empty line becomes
        // just the break.
        lines.append(LinkNoteSetReferences(line, parser) + QStringLiteral("<br>"));
    }
    return lines;
}

TImportNameProposal ProposeNoteSetNames(const QString &baseName, const std::function<bool(const QString &)> &isTaken)
{
    QString initials;
    // Takes the first character and each one that follows a blank, so My Study Notes gives MSN,
    // cut to seven characters.
    for (qsizetype i = 0; i < baseName.size(); ++i)
        if (i == 0 || baseName.at(i - 1) == u' ')
            initials += baseName.at(i);
    initials = initials.left(7);
    TImportNameProposal proposal;
    // A name already taken is proposed as empty, leaving it to be filled in. Title and
    // abbreviation are tested separately, so one can be kept without the other.
    proposal.Title = isTaken(baseName) ? QString() : baseName;
    proposal.Abbreviation = isTaken(initials) ? QString() : initials;
    return proposal;
}

QString ImportAuthorDetail(int generation, const QDateTime &now)
{
    return QStringLiteral("User module converted from Lectrix %1 on %2.")
        .arg(generation)
        .arg(QLocale().toString(now, QLocale::ShortFormat));
}

QString ImportedModuleFileName(const TOldModuleImportTarget &target, const QString &extension)
{
    // Folder is joined without a separator, so it must already end with one.
    return target.Folder + ModuleFileBaseName(target.Abbreviation) + extension;
}

TOld4xKind Old4xKindOfFile(const QString &fileName)
{
    // Only the last extension counts, in any letter case: Notes.LXC is a commentary.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"lxc")
        return TOld4xKind::Commentary;
    if (suffix == u"lxk")
        return TOld4xKind::Book;
    return TOld4xKind::None;
}

QString NoteSetOpenErrorMessage(const QString &error)
{
    return QStringLiteral("Unable to open note set: ") + error;
}

QString Old4xOpenErrorMessage(TOld4xKind kind, const QString &error)
{
    // Every kind other than Book gets the commentary wording.
    return (kind == TOld4xKind::Book ? QStringLiteral("Unable to open book module: ")
                                     : QStringLiteral("Unable to open commentary module: ")) +
           error;
}

QString NotAUserModuleMessage(const QString &shortTitle)
{
    return shortTitle + QStringLiteral(" is not a user module. Only user modules can be converted.");
}

std::unique_ptr<TLXCommentaryModule> Import3xNoteSet(const TLX3xNoteSetModule &noteSet,
                                                     const TOldModuleImportTarget &target, const TLXBibleModule &bible,
                                                     ILXBuildProgress *progress)
{
    StartPass(progress, QStringLiteral("Converting Note Set entries..."), 1, OldFormatVerseCount);
    // One parser serves all the notes instead of being made again for each verse.
    const std::unique_ptr<TVerseLinkRegex> parser = CreateNoteSetVerseParser(bible);
    TLXBuildEntryList entries;
    for (int32_t verse = 1; verse <= OldFormatVerseCount; ++verse) {
        // The text is already trimmed, so verses without a note or with blanks alone make no entry
        // and do not move the meter.
        const QString note = noteSet.GetNoteText(verse);
        if (note.isEmpty())
            continue;
        StepMeter(progress, verse, bible.ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber));
        entries.push_back(BuildEntry(CommentaryVerseTitle(bible, verse), NoteSetEntryLines(note, *parser)));
    }
    const QByteArray image =
        BuildUserModuleImage(true, entries, target, ImportAuthorDetail(3, target.Now), bible, progress);
    StartSaving(progress);
    // Reached only when the complete image has been built, so a failed conversion does not get as
    // far as the new module file.
    auto module = TLXCommentaryModule::CreateNew(image, ImportedModuleFileName(target, QStringLiteral(".lx5cmty")));
    StepMeter(progress, 1, QString());
    return module;
}

namespace {

// A 4.x entry text as the lines of a new entry: packed links converted, decoded from code page 1252.
QStringList Converted4xLines(const QByteArray &text, const TLXBibleModule &bible)
{
    // The order matters: links are converted while the text is still bytes, then the whole is
    // decoded, tags included, and split into lines last.
    return SplitTextLines(CP1252Decode(ConvertPackedVerseLinks(text, bible)));
}

void RefuseReadOnly(const TLX4xModuleBase &source)
{
    if (source.IsReadOnly())
        throw Exception(NotAUserModuleMessage(source.ShortTitle()));
}

} // namespace

std::unique_ptr<TLXCommentaryModule> Import4xCommentary(const TLX4xCommentaryModule &source,
                                                        const TOldModuleImportTarget &target,
                                                        const TLXBibleModule &bible, ILXBuildProgress *progress)
{
    // Comes before the first progress call and any conversion, so a refused module costs no work.
    RefuseReadOnly(source);
    StartPass(progress, QStringLiteral("Converting commentary entries..."), 1, OldFormatVerseCount);
    TLXBuildEntryList entries;
    for (int32_t i = 0; i < source.EntryCount(); ++i) {
        // Entry i is verse i + 1. Verses without an entry are skipped, so the new commentary holds
        // only real texts.
        if (!source.DoesEntryExist(i))
            continue;
        StepMeter(progress, i + 1, bible.ReadableVerseRef(i + 1, false, DefaultOmitSingleBookChapterNumber));
        entries.push_back(
            BuildEntry(CommentaryVerseTitle(bible, i + 1), Converted4xLines(source.GetEntryText(i), bible)));
    }
    const QByteArray image =
        BuildUserModuleImage(true, entries, target, ImportAuthorDetail(4, target.Now), bible, progress);
    StartSaving(progress);
    auto module = TLXCommentaryModule::CreateNew(image, ImportedModuleFileName(target, QStringLiteral(".lx5cmty")));
    StepMeter(progress, 1, QString());
    return module;
}

std::unique_ptr<TLXDictionaryModule> Import4xBook(const TLX4xDictionaryModule &source,
                                                  const TOldModuleImportTarget &target, const TLXBibleModule &bible,
                                                  ILXBuildProgress *progress)
{
    RefuseReadOnly(source);
    // The max keeps the upper meter bound from falling below the lower one when the book has no
    // entries.
    StartPass(progress, QStringLiteral("Converting book entries..."), 1, std::max(1, source.EntryCount()));
    TLXBuildEntryList entries;
    for (int32_t i = 0; i < source.EntryCount(); ++i) {
        const QString title = source.EntryTitles().at(i);
        StepMeter(progress, i + 1, title);
        // Unlike in a commentary, an entry without text is kept: its title is part of the book,
        // and the entries stay in their old order.
        entries.push_back(BuildEntry(title, Converted4xLines(source.GetEntryText(i), bible)));
    }
    const QByteArray image =
        BuildUserModuleImage(false, entries, target, ImportAuthorDetail(4, target.Now), bible, progress);
    StartSaving(progress);
    auto module = TLXDictionaryModule::CreateNew(image, ImportedModuleFileName(target, QStringLiteral(".lx5book")));
    StepMeter(progress, 1, QString());
    return module;
}
