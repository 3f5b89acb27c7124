// Helpers of the Bible module tests: patching written module images and catching load errors.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/ovZDecompress.h"
#include "tests/support/BibleFixture.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PatchLE16(QByteArray &File, qsizetype Offset, uint16_t Value)
{
    WriteLE16(reinterpret_cast<uint8_t *>(File.data()) + Offset, Value);
}

inline void PatchLE32(QByteArray &File, qsizetype Offset, uint32_t Value)
{
    WriteLE32(reinterpret_cast<uint8_t *>(File.data()) + Offset, Value);
}

inline uint32_t ReadImageLE32(const QByteArray &File, qsizetype Offset)
{
    return ReadLE32(reinterpret_cast<const uint8_t *>(File.constData()) + Offset);
}

// Appends Raw as a zlib block at the end of the image and points the 12-byte pointer at PointerOffset to it.
inline void AppendBlock(QByteArray &File, qsizetype PointerOffset, const QByteArray &Raw)
{
    const QByteArray Packed = ZCompressBuffer(Raw.constData(), Raw.size());
    PatchLE32(File, PointerOffset, uint32_t(File.size()));
    PatchLE32(File, PointerOffset + 4, uint32_t(Packed.size()));
    PatchLE32(File, PointerOffset + 8, uint32_t(Raw.size()));
    File.append(Packed);
}

// The message of the EModuleLoadError that opening raises; a failure when it opens or raises something else.
inline QString LoadErrorOf(const QString &FileName)
{
    try {
        TLXBibleModule Module(FileName);
    } catch (const EModuleLoadError &E) {
        return E.Message();
    } catch (const std::exception &E) {
        ADD_FAILURE() << "unexpected exception: " << E.what();
        return {};
    }
    ADD_FAILURE() << "the module opened";
    return {};
}

inline std::unique_ptr<TLXBibleModule> OpenImage(const TTestFolder &Folder, const QByteArray &Image,
                                                 const QString &Name = QStringLiteral("Fixture.lx8bible"))
{
    return std::make_unique<TLXBibleModule>(Folder.write(Name, Image));
}

inline std::unique_ptr<TLXBibleModule> OpenFixture(const TTestFolder &Folder, const TLXBibleModuleDescription &D,
                                                   const QString &Name = QStringLiteral("Fixture.lx8bible"))
{
    return OpenImage(Folder, WriteBibleModule(D), Name);
}
