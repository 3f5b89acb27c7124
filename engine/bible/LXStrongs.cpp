// Reading the Strong's data file into nine line lists.
#include "engine/bible/LXStrongs.h"

#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovZDecompress.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Loads the Strong's word forms into nine string lists and answers lookups by number. The
// constructor maps the file, checks size and id, then takes each block through inflation, UTF-16
// decoding and line splitting into the list that List picks. Line counts are compared with the
// header's maxima at the end, so number n is at index n - 1 in the lists, which is where Line
// reads it.
TLXStrongsDataModule *GlobalStrongsData = nullptr;

namespace {

const QString InvalidHeader = QStringLiteral("Invalid Strong's Data File Header");

bool IdAccepted(const uint8_t *id)
{
    // The stored length byte is compared first, so memcmp runs only when both lengths agree; the
    // id in the file needs no terminating zero.
    return std::any_of(std::begin(LXStrongsDataFile::Ids), std::end(LXStrongsDataFile::Ids), [id](const char *each) {
        return id[0] == std::strlen(each) && std::memcmp(id + 1, each, id[0]) == 0;
    });
}

QString DecodeUtf16LE(const QByteArray &bytes)
{
    // Two bytes make one QChar, so an odd last byte is dropped; surrogate pairs stay as two units.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(ReadLE16(reinterpret_cast<const uint8_t *>(bytes.constData()) + 2 * i));
    return text;
}

} // namespace

QStringList SplitStrongsDataLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // Empty lines are kept because a line's position is its Strong's number: "a", CR LF, CR
        // LF, "b" gives "a", "" and "b".
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

TLXStrongsDataModule::TLXStrongsDataModule(const QString &lxStrongsData6File) : FFilename(lxStrongsData6File)
{
    auto mapped = std::make_unique<TLXMappedFile2>(lxStrongsData6File, false, true);
    const uint8_t *file = mapped->GetFullMapView();
    const uint64_t fileSize = mapped->FileSize();
    // The size test must come first, since IdAccepted reads header bytes up to offset 125.
    if (fileSize < uint64_t(LXStrongsDataFile::HeaderSize) || !IdAccepted(file + LXStrongsDataFile::Id))
        throw ESCreateError(InvalidHeader);
    FMaxGreekNumber = ReadLE32Signed(file + LXStrongsDataFile::MaxGreekNumber);
    FMaxHebrewNumber = ReadLE32Signed(file + LXStrongsDataFile::MaxHebrewNumber);
    for (int block = 0; block < LXStrongsDataFile::BlockCount; ++block) {
        const uint8_t *pointer = file + block * TCompressedStringData::Size;
        const uint32_t offset = ReadLE32(pointer);
        const uint32_t compressed = ReadLE32(pointer + 4);
        const uint32_t uncompressed = ReadLE32(pointer + 8);
        // A block stated as empty leaves its list empty, which passes the count check below only
        // if its maximum is 0.
        if (uncompressed == 0)
            continue;
        if (!BlockInFile(offset, compressed, fileSize))
            throw ESCreateError(QStringLiteral("Entry data pointer beyond file size. This file is corrupt: ") +
                                lxStrongsData6File);
        // A deflate stream expands at most about 1032:1; a larger stated size is a damaged pointer.
        const uint64_t limit = std::min<uint64_t>(uncompressed, uint64_t{compressed} * 1040 + 1024);
        *List(block) = SplitStrongsDataLines(
            DecodeUtf16LE(ZDecompressBuffer(file + offset, compressed, qsizetype(limit), lxStrongsData6File)));
    }
    for (int block = 0; block < LXStrongsDataFile::BlockCount; ++block) {
        const int32_t max = block < LXStrongsDataFile::GreekBlockCount ? FMaxGreekNumber : FMaxHebrewNumber;
        if (List(block)->size() != max)
            throw ESCreateError(QStringLiteral("Strong's count mismatch"));
    }
}

TLXStrongsDataModule::~TLXStrongsDataModule() = default;

QStringList *TLXStrongsDataModule::List(int block)
{
    // The order here is the order of the block pointers in the file, Greek first; changing it
    // would put words into the wrong lists.
    QStringList *lists[LXStrongsDataFile::BlockCount] = {&FGreekWordsU,     &FGreekWords7bit, &FGreekTranslit,
                                                         &FGreekPron,       &FHebrewWordsU,   &FHebrewWordsU_NoPoints,
                                                         &FHebrewWords7bit, &FHebrewTransit,  &FHebrewPron};
    return lists[block];
}

QString TLXStrongsDataModule::Line(const QStringList &list, int32_t max, int32_t num)
{
    if (num < 1 || num > max || num > list.size())
        return QStringLiteral("Not used");
    return list[num - 1];
}
