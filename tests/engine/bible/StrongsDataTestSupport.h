// Hand-made Strong's data files for the tests: nine line lists written in the file's exact layout.
#pragma once

#include "engine/bible/LXStrongs.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovZDecompress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The nine lists in file order: four Greek, then five Hebrew.
using TStrongsLists = std::array<QStringList, LXStrongsDataFile::BlockCount>;

// Greek and Hebrew lists of Max lines each, line k reading Prefix + k ("GW1", "HW1", ...).
inline TStrongsLists NumberedStrongsLists(int MaxGreek, int MaxHebrew)
{
    const char *Prefixes[] = {"GW", "G7", "GT", "GP", "HW", "HN", "H7", "HT", "HP"};
    TStrongsLists Lists;
    for (int Block = 0; Block < LXStrongsDataFile::BlockCount; ++Block) {
        const int Max = Block < LXStrongsDataFile::GreekBlockCount ? MaxGreek : MaxHebrew;
        for (int K = 1; K <= Max; ++K)
            Lists[size_t(Block)].append(QLatin1String(Prefixes[Block]) + QString::number(K));
    }
    return Lists;
}

// The file image; each list's lines end in CR LF.
inline QByteArray StrongsDataImage(const TStrongsLists &Lists, int32_t MaxGreek, int32_t MaxHebrew,
                                   const QByteArray &Id = LXStrongsDataFile::IdCurrent)
{
    QByteArray File(LXStrongsDataFile::HeaderSize, '\0');
    auto *Header = reinterpret_cast<uint8_t *>(File.data());
    WriteLE32(Header + LXStrongsDataFile::MaxGreekNumber, uint32_t(MaxGreek));
    WriteLE32(Header + LXStrongsDataFile::MaxHebrewNumber, uint32_t(MaxHebrew));
    Header[LXStrongsDataFile::Id] = uint8_t(Id.size());
    for (int I = 0; I < Id.size() && I < 9; ++I)
        Header[LXStrongsDataFile::Id + 1 + I] = uint8_t(Id[I]);
    for (int Block = 0; Block < LXStrongsDataFile::BlockCount; ++Block) {
        QString Text;
        for (const QString &Line : Lists[size_t(Block)])
            Text += Line + QStringLiteral("\r\n");
        QByteArray Raw(Text.size() * 2, '\0');
        for (qsizetype I = 0; I < Text.size(); ++I)
            WriteLE16(reinterpret_cast<uint8_t *>(Raw.data()) + 2 * I, Text[I].unicode());
        const QByteArray Packed = Raw.isEmpty() ? QByteArray() : ZCompressBuffer(Raw.constData(), Raw.size());
        auto *Pointer = reinterpret_cast<uint8_t *>(File.data()) + Block * TCompressedStringData::Size;
        WriteLE32(Pointer, Raw.isEmpty() ? 0 : uint32_t(File.size()));
        WriteLE32(Pointer + 4, uint32_t(Packed.size()));
        WriteLE32(Pointer + 8, uint32_t(Raw.size()));
        File.append(Packed);
    }
    return File;
}

// Sets GlobalStrongsData for one scope and clears it afterwards.
class TGlobalStrongsScope
{
public:
    explicit TGlobalStrongsScope(TLXStrongsDataModule *Data) { GlobalStrongsData = Data; }
    ~TGlobalStrongsScope() { GlobalStrongsData = nullptr; }
    TGlobalStrongsScope(const TGlobalStrongsScope &) = delete;
    TGlobalStrongsScope &operator=(const TGlobalStrongsScope &) = delete;
};
