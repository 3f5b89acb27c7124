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

inline void PatchLE16(QByteArray &file, qsizetype offset, uint16_t value)
{
    WriteLE16(reinterpret_cast<uint8_t *>(file.data()) + offset, value);
}

inline void PatchLE32(QByteArray &file, qsizetype offset, uint32_t value)
{
    WriteLE32(reinterpret_cast<uint8_t *>(file.data()) + offset, value);
}

inline uint32_t ReadImageLE32(const QByteArray &file, qsizetype offset)
{
    return ReadLE32(reinterpret_cast<const uint8_t *>(file.constData()) + offset);
}

// Appends raw as a zlib block at the end of the image and points the 12-byte pointer at pointerOffset to it.
inline void AppendBlock(QByteArray &file, qsizetype pointerOffset, const QByteArray &raw)
{
    const QByteArray packed = ZCompressBuffer(raw.constData(), raw.size());
    PatchLE32(file, pointerOffset, uint32_t(file.size()));
    PatchLE32(file, pointerOffset + 4, uint32_t(packed.size()));
    PatchLE32(file, pointerOffset + 8, uint32_t(raw.size()));
    file.append(packed);
}

// The message of the EModuleLoadError that opening raises; a failure when it opens or raises something else.
inline QString LoadErrorOf(const QString &fileName)
{
    try {
        TLXBibleModule module(fileName);
    } catch (const EModuleLoadError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "the module opened";
    return {};
}

inline std::unique_ptr<TLXBibleModule> OpenImage(const TTestFolder &folder, const QByteArray &image,
                                                 const QString &name = QStringLiteral("Fixture.lx8bible"))
{
    return std::make_unique<TLXBibleModule>(folder.write(name, image));
}

inline std::unique_ptr<TLXBibleModule> OpenFixture(const TTestFolder &folder, const TLXBibleModuleDescription &d,
                                                   const QString &name = QStringLiteral("Fixture.lx8bible"))
{
    return OpenImage(folder, WriteBibleModule(d), name);
}
