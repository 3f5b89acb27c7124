// Reading the Strong's data file into nine line lists.
#include "engine/bible/LXStrongs.h"

#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovZDecompress.h"

#include <algorithm>
#include <cstring>
#include <memory>

TLXStrongsDataModule *GlobalStrongsData = nullptr;

namespace {

const QString InvalidHeader = QStringLiteral("Invalid Strong's Data File Header");

bool IdAccepted(const uint8_t *Id)
{
    return std::any_of(std::begin(LXStrongsDataFile::Ids), std::end(LXStrongsDataFile::Ids), [Id](const char *Each) {
        return Id[0] == std::strlen(Each) && std::memcmp(Id + 1, Each, Id[0]) == 0;
    });
}

QString DecodeUtf16LE(const QByteArray &Bytes)
{
    QString Text(Bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype I = 0; I < Text.size(); ++I)
        Text[I] = QChar(ReadLE16(reinterpret_cast<const uint8_t *>(Bytes.constData()) + 2 * I));
    return Text;
}

} // namespace

QStringList SplitStrongsDataLines(const QString &Text)
{
    QStringList Lines;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] != u'\r' && Text[I] != u'\n')
            continue;
        Lines.append(Text.mid(Start, I - Start));
        if (Text[I] == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n')
            ++I;
        Start = I + 1;
    }
    if (Start < Text.size())
        Lines.append(Text.mid(Start));
    return Lines;
}

TLXStrongsDataModule::TLXStrongsDataModule(const QString &LXStrongsData6File) : FFilename(LXStrongsData6File)
{
    auto Mapped = std::make_unique<TLXMappedFile2>(LXStrongsData6File, false, true);
    const uint8_t *File = Mapped->GetFullMapView();
    const uint64_t FileSize = Mapped->FileSize();
    if (FileSize < uint64_t(LXStrongsDataFile::HeaderSize) || !IdAccepted(File + LXStrongsDataFile::Id))
        throw ESCreateError(InvalidHeader);
    FMaxGreekNumber = ReadLE32Signed(File + LXStrongsDataFile::MaxGreekNumber);
    FMaxHebrewNumber = ReadLE32Signed(File + LXStrongsDataFile::MaxHebrewNumber);
    for (int Block = 0; Block < LXStrongsDataFile::BlockCount; ++Block) {
        const uint8_t *Pointer = File + Block * TCompressedStringData::Size;
        const uint32_t Offset = ReadLE32(Pointer);
        const uint32_t Compressed = ReadLE32(Pointer + 4);
        const uint32_t Uncompressed = ReadLE32(Pointer + 8);
        if (Uncompressed == 0)
            continue;
        if (!BlockInFile(Offset, Compressed, FileSize))
            throw ESCreateError(QStringLiteral("Entry data pointer beyond file size. This file is corrupt: ") +
                                LXStrongsData6File);
        // A deflate stream expands at most about 1032:1; a larger stated size is a damaged pointer.
        const uint64_t Limit = std::min<uint64_t>(Uncompressed, uint64_t{Compressed} * 1040 + 1024);
        *List(Block) = SplitStrongsDataLines(
            DecodeUtf16LE(ZDecompressBuffer(File + Offset, Compressed, qsizetype(Limit), LXStrongsData6File)));
    }
    for (int Block = 0; Block < LXStrongsDataFile::BlockCount; ++Block) {
        const int32_t Max = Block < LXStrongsDataFile::GreekBlockCount ? FMaxGreekNumber : FMaxHebrewNumber;
        if (List(Block)->size() != Max)
            throw ESCreateError(QStringLiteral("Strong's count mismatch"));
    }
}

TLXStrongsDataModule::~TLXStrongsDataModule() = default;

QStringList *TLXStrongsDataModule::List(int Block)
{
    QStringList *Lists[LXStrongsDataFile::BlockCount] = {&FGreekWordsU,     &FGreekWords7bit, &FGreekTranslit,
                                                         &FGreekPron,       &FHebrewWordsU,   &FHebrewWordsU_NoPoints,
                                                         &FHebrewWords7bit, &FHebrewTransit,  &FHebrewPron};
    return Lists[Block];
}

QString TLXStrongsDataModule::Line(const QStringList &List, int32_t Max, int32_t Num)
{
    if (Num < 1 || Num > Max || Num > List.size())
        return QStringLiteral("Not used");
    return List[Num - 1];
}
