// libFuzzer target: the reading side of settings files over arbitrary bytes: the header, the bounded inflation, the
// INI text in any encoding, and typed reads of every value in INI mode.
#include "engine/core/ovZDecompress.h"
#include "platform/LXIniText.h"
#include "platform/RzRegIniFile.h"

#include <QByteArray>

#include <cstdint>

namespace {

const QByteArray Header("Lectrix Bible Software Settings File ");

void ReadEveryValue(const TRzRegIniFile &ini)
{
    for (const QString &section : ini.ReadSections()) {
        for (const QString &name : ini.ReadSection(section)) {
            ini.ReadString(section, name, QString());
            ini.ReadInteger(section, name, 0);
            ini.ReadBool(section, name, false);
            ini.ReadFloat(section, name, 0.0);
            ini.ReadDate(section, name, QDateTime());
            ini.ReadBinary(section, name);
        }
        ini.ReadSectionValues(section);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Compressed input as a settings file holds it, or the INI text itself (both readers see every input).
    if (bytes.startsWith(Header)) {
        try {
            bytes = ZDecompressBuffer(bytes.constData() + Header.size(), bytes.size() - Header.size(), 1 << 20);
        } catch (const Exception &) {
            return 0;
        }
    }
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.SetIniStrings(IniLinesFromBytes(bytes));
    ReadEveryValue(ini);
    TLXIniText again;
    again.SetStrings(ini.GetIniStrings());
    if (again.GetStrings() != ini.GetIniStrings())
        __builtin_trap();
    return 0;
}
