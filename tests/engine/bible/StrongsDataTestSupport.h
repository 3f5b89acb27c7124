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

// Greek and Hebrew lists of max lines each, line k reading Prefix + k ("GW1", "HW1", ...).
inline TStrongsLists NumberedStrongsLists(int maxGreek, int maxHebrew)
{
    const char *prefixes[] = {"GW", "G7", "GT", "GP", "HW", "HN", "H7", "HT", "HP"};
    TStrongsLists lists;
    for (int block = 0; block < LXStrongsDataFile::BlockCount; ++block) {
        const int max = block < LXStrongsDataFile::GreekBlockCount ? maxGreek : maxHebrew;
        for (int k = 1; k <= max; ++k)
            lists[size_t(block)].append(QLatin1String(prefixes[block]) + QString::number(k));
    }
    return lists;
}

// The file image; each list's lines end in CR LF.
inline QByteArray StrongsDataImage(const TStrongsLists &lists, int32_t maxGreek, int32_t maxHebrew,
                                   const QByteArray &id = LXStrongsDataFile::IdCurrent)
{
    QByteArray file(LXStrongsDataFile::HeaderSize, '\0');
    auto *header = reinterpret_cast<uint8_t *>(file.data());
    WriteLE32(header + LXStrongsDataFile::MaxGreekNumber, uint32_t(maxGreek));
    WriteLE32(header + LXStrongsDataFile::MaxHebrewNumber, uint32_t(maxHebrew));
    header[LXStrongsDataFile::Id] = uint8_t(id.size());
    for (int i = 0; i < id.size() && i < 9; ++i)
        header[LXStrongsDataFile::Id + 1 + i] = uint8_t(id[i]);
    for (int block = 0; block < LXStrongsDataFile::BlockCount; ++block) {
        QString text;
        for (const QString &line : lists[size_t(block)])
            text += line + QStringLiteral("\r\n");
        QByteArray raw(text.size() * 2, '\0');
        for (qsizetype i = 0; i < text.size(); ++i)
            WriteLE16(reinterpret_cast<uint8_t *>(raw.data()) + 2 * i, text[i].unicode());
        const QByteArray packed = raw.isEmpty() ? QByteArray() : ZCompressBuffer(raw.constData(), raw.size());
        auto *pointer = reinterpret_cast<uint8_t *>(file.data()) + block * TCompressedStringData::Size;
        WriteLE32(pointer, raw.isEmpty() ? 0 : uint32_t(file.size()));
        WriteLE32(pointer + 4, uint32_t(packed.size()));
        WriteLE32(pointer + 8, uint32_t(raw.size()));
        file.append(packed);
    }
    return file;
}

// Sets GlobalStrongsData for one scope and clears it afterwards.
class TGlobalStrongsScope
{
public:
    explicit TGlobalStrongsScope(TLXStrongsDataModule *data) { GlobalStrongsData = data; }
    ~TGlobalStrongsScope() { GlobalStrongsData = nullptr; }
    TGlobalStrongsScope(const TGlobalStrongsScope &) = delete;
    TGlobalStrongsScope &operator=(const TGlobalStrongsScope &) = delete;
};
