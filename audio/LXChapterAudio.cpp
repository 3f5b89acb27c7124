// The chapter audio data object and the audio link record's reader and writer.
#include "audio/LXChapterAudio.h"

#include "audio/LXAudioVerseTiming.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/ovZDecompress.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

// Holds the audio file of each chapter and converts that map to and from a binary record: a header
// of five little-endian 32-bit integers, then compressed UTF-16 text with one item per chapter.
// The constructors load through the read functions and SaveToStream uses the writer, so both
// directions must agree on the layout. The record also stores the ordinal of a known recording, by
// which the object asks TKnownAudioBibles for its caption and verse times; without timing, those
// time lookups raise an exception.
constexpr int32_t HeaderSize = 20;
constexpr int32_t RecordFormat = 610;

// QIODevice::read may return fewer bytes at the end of the data or on an error; both become an
// exception here, so callers can index the result without another length check.
QByteArray ReadExactly(QIODevice &stream, qint64 count)
{
    QByteArray bytes = stream.read(count);
    if (bytes.size() != count)
        throw EReadError(QStringLiteral("Stream read error"));
    return bytes;
}

[[noreturn]] void HeaderInvalid()
{
    throw EChapterAudioError(QStringLiteral("Audio data header invalid."));
}

// The inflated text, never longer than the header says.
QByteArray InflateRecordText(const QByteArray &compressed, int32_t uncompressedLength, const QString &errInfo)
{
    // A buffer of one byte catches a stream that claims to be empty but is not.
    const QByteArray text =
        ZDecompressBuffer(compressed.constData(), compressed.size(), std::max<int32_t>(uncompressedLength, 1), errInfo);
    // With a stated length of 0 the buffer still has one byte; if the stream fills it, 1 > 0 ends
    // the read here.
    if (text.size() > uncompressedLength)
        throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size") +
                                               (errInfo.isEmpty() ? QString() : QStringLiteral(": ") + errInfo));
    return text;
}

void ParseChapterList(const QString &text, TChapterAudioFiles &chapterFiles)
{
    // An item such as <1,"/a/1.mp3"> gives key 1 and path /a/1.mp3. Text between matches is
    // skipped, and an empty path does not match.
    static const QRegularExpression item(QStringLiteral("<([0-9]+),\"([^\"]+)\">"));
    chapterFiles.clear();
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int32_t key = StrToInt(match.capturedView(1));
        // emplace keeps the first path of a repeated key and reports the second, which is raised
        // as an error; chapterFiles then holds the items before it.
        if (!chapterFiles.emplace(key, match.captured(2)).second)
            throw EListError(QStringLiteral("Duplicates not allowed"));
    }
}

} // namespace

// A failed read throws out of the constructor, so no half-loaded object comes into being.
TLXChapterAudioData::TLXChapterAudioData(const QString &audioLinkDataFile)
{
    ReadAudioLinkFile(audioLinkDataFile, FChapterFiles, FKnownAudioBible);
}

TLXChapterAudioData::TLXChapterAudioData(QIODevice &readFromStream, const QString &errInfo)
{
    ReadAudioLinkRecord(readFromStream, FChapterFiles, FKnownAudioBible, errInfo);
}

void TLXChapterAudioData::Initialize(TKnownAudioBible knownAudioBible, const TChapterAudioFiles &chapterFiles)
{
    FKnownAudioBible = knownAudioBible;
    FChapterFiles = chapterFiles;
}

void TLXChapterAudioData::Assign(const TLXChapterAudioData &source)
{
    Initialize(source.FKnownAudioBible, source.FChapterFiles);
}

void TLXChapterAudioData::SaveToStream(QIODevice &stream) const
{
    WriteAudioLinkRecord(FChapterFiles, FKnownAudioBible, stream);
}

bool TLXChapterAudioData::HasVerseTiming() const
{
    return TKnownAudioBibles::HasTiming(FKnownAudioBible);
}

QString TLXChapterAudioData::Caption() const
{
    return TKnownAudioBibles::GetPublicID(FKnownAudioBible);
}

QString TLXChapterAudioData::BaseFolder() const
{
    // Worked out at the first call and then kept. The test for an empty map also protects begin()
    // below.
    if (!FBaseFolder.isEmpty() || FChapterFiles.empty())
        return FBaseFolder;
    QString prefix = FChapterFiles.begin()->second;
    for (const auto &[key, path] : FChapterFiles)
        prefix = CommonPrefix(prefix, path);
    // The common prefix can end inside a file name: /a/Gen/1.mp3 and /a/Gen/10.mp3 share /a/Gen/1,
    // which is cut back to /a/Gen/.
    const qsizetype slash = prefix.lastIndexOf(QLatin1Char('/'));
    // The root keeps its delimiter; every other folder gets one back.
    FBaseFolder = (slash <= 0 ? QString() : prefix.left(slash)) + QLatin1Char('/');
    return FBaseFolder;
}

QStringList TLXChapterAudioData::MissingFiles() const
{
    // The optional tells "not looked yet" from "looked and found nothing missing", so a complete
    // set is not checked on disk again.
    if (!FMissingFileList) {
        FMissingFileList.emplace();
        for (const auto &[key, path] : FChapterFiles)
            if (!QFileInfo(path).isFile()) {
                FMissingFileList->append(path);
                // The first missing path ends the search, so the list holds at most one entry.
                break;
            }
    }
    return *FMissingFileList;
}

QString TLXChapterAudioData::GetVerseAudioFile(int32_t verseNum, const TLXBibleModule &workBible) const
{
    int32_t book = 0, chapter = 0, verse = 0;
    workBible.GetReference(verseNum, book, chapter, verse);
    if (book == 0)
        return {};
    // The map's keys are the global numbers of each chapter's first verse, in workBible's
    // numbering, so every verse of a chapter leads to the same file.
    const auto it = FChapterFiles.find(workBible.GetVerseNum(book, chapter, 1));
    return it == FChapterFiles.end() ? QString() : it->second;
}

void TLXChapterAudioData::CheckTiming() const
{
    // Checked here first so that callers get EChapterAudioError instead of the table's own
    // exception.
    if (!HasVerseTiming())
        throw EChapterAudioError(QStringLiteral("no timing available for this audio set."));
}

void TLXChapterAudioData::GetVerseTiming(int32_t verseNum, int32_t &startOffsetMS, int32_t &finishOffsetMS) const
{
    CheckTiming();
    TKnownAudioBibles::GetVerseTiming(FKnownAudioBible, verseNum, startOffsetMS, finishOffsetMS);
}

int32_t TLXChapterAudioData::GetVerseStartPosMS(int32_t verseNum) const
{
    int32_t start = 0, finish = 0;
    GetVerseTiming(verseNum, start, finish);
    return start;
}

int32_t TLXChapterAudioData::GetVerseEndPosMS(int32_t verseNum) const
{
    int32_t start = 0, finish = 0;
    GetVerseTiming(verseNum, start, finish);
    return finish;
}

int32_t TLXChapterAudioData::GetVerseForMillisecondsOffset(int32_t milliseconds, int32_t book, int32_t chapter,
                                                           const TLXBibleModule &workBible, float &posPct) const
{
    CheckTiming();
    return GetVerseForMillisecondsOffset(milliseconds, workBible.GetVerseNum(book, chapter, 1),
                                         workBible.GetMaxVerse(book, chapter), posPct);
}

// Verses count from 1 within the chapter that starts at global number first. With starts 0, 4000
// and 9000 and count 3, 5000 ms passes the second start but not the third, so the result is 2 and
// posPct is 1000 / 4999, about 0.2.
int32_t TLXChapterAudioData::GetVerseForMillisecondsOffset(int32_t milliseconds, int32_t first, int32_t count,
                                                           float &posPct) const
{
    CheckTiming();
    int32_t i = 1;
    // first + i is the verse after candidate i. The bound i < count keeps the search from reading
    // the next chapter's starts, whose times belong to another file.
    while (i < count && milliseconds >= TKnownAudioBibles::GetVerseStartOffsetMS(FKnownAudioBible, first + i))
        ++i;
    int32_t start = 0, finish = 0;
    GetVerseTiming(first + i - 1, start, finish);
    // A verse whose finish is not after its start has no inside to measure.
    posPct = finish > start ? float(double(milliseconds - start) / double(finish - start)) : 0.0f;
    // A time before the first verse gives verse 1 at 0, and one past the last verse's end gives
    // the last verse at 1.
    posPct = std::clamp(posPct, 0.0f, 1.0f);
    return i;
}

// Takes exactly the header and compressedLength bytes from the stream, so after success it stands
// at whatever follows the record. The two outputs belong together only when no exception was
// thrown.
void ReadAudioLinkRecord(QIODevice &stream, TChapterAudioFiles &chapterFiles, TKnownAudioBible &knownAudioBible,
                         const QString &errInfo)
{
    const QByteArray header = ReadExactly(stream, HeaderSize);
    const auto *h = reinterpret_cast<const uint8_t *>(header.constData());
    const int32_t headerSize = ReadLEAs<int32_t>(h), format = ReadLEAs<int32_t>(h + 4),
                  ordinal = ReadLEAs<int32_t>(h + 8), compressedLength = ReadLEAs<int32_t>(h + 12),
                  uncompressedLength = ReadLEAs<int32_t>(h + 16);
    // These checks come before a length is used: the upper limit bounds the buffer requested for
    // inflating.
    if (headerSize != HeaderSize || format != RecordFormat || compressedLength < 1 || uncompressedLength < 0 ||
        uncompressedLength > AudioLinkMaxUncompressedLength)
        HeaderInvalid();
    // Where the device's size is known, a length beyond its end is refused before a read of that
    // size is tried. A sequential device has no such size, so there ReadExactly notices the
    // shortage.
    if (!stream.isSequential() && compressedLength > stream.size() - stream.pos())
        HeaderInvalid();
    const QByteArray compressed = ReadExactly(stream, compressedLength);
    knownAudioBible = TKnownAudioBible(ordinal);
    const QByteArray utf16 = InflateRecordText(compressed, uncompressedLength, errInfo);
    // An odd last byte is no character.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData()), utf16.size() / 2);
    ParseChapterList(text, chapterFiles);
}

void ReadAudioLinkFile(const QString &fileName, TChapterAudioFiles &chapterFiles, TKnownAudioBible &knownAudioBible)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(file.error() == QFileDevice::OpenError ? ENOENT : EIO, fileName);
    ReadAudioLinkRecord(file, chapterFiles, knownAudioBible, fileName);
}

QByteArray AudioLinkRecordBytes(const TChapterAudioFiles &chapterFiles, TKnownAudioBible knownAudioBible)
{
    QString text;
    for (const auto &[key, path] : chapterFiles)
        text += QLatin1Char('<') + QString::number(key) + QStringLiteral(",\"") + path + QStringLiteral("\">");
    // Lengths in the record are bytes, two for each UTF-16 unit: the 12 characters of <1,"/a.mp3">
    // give an uncompressed length of 24.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QByteArray compressed = ZCompressBuffer(utf16.constData(), utf16.size());
    QByteArray record(HeaderSize, '\0');
    auto *h = reinterpret_cast<uint8_t *>(record.data());
    WriteLEAs<int32_t>(h, HeaderSize);
    WriteLEAs<int32_t>(h + 4, RecordFormat);
    WriteLEAs<int32_t>(h + 8, int32_t(knownAudioBible));
    WriteLEAs<int32_t>(h + 12, int32_t(compressed.size()));
    WriteLEAs<int32_t>(h + 16, int32_t(utf16.size()));
    return record + compressed;
}

void WriteAudioLinkRecord(const TChapterAudioFiles &chapterFiles, TKnownAudioBible knownAudioBible, QIODevice &stream)
{
    // The record is complete in memory before anything is written, because the header needs the
    // compressed size. A partial write counts as a failure.
    const QByteArray record = AudioLinkRecordBytes(chapterFiles, knownAudioBible);
    if (stream.write(record) != record.size())
        throw EOSError(EIO, stream.errorString());
}

// Compares UTF-16 units exactly, case included; an empty argument gives an empty prefix.
QString CommonPrefix(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return a.left(i);
}
