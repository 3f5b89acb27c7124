// libFuzzer target: the reading side of settings files over arbitrary bytes: the header, the bounded inflation, the
// INI text in any encoding, and typed reads of every value in INI mode.
#include "engine/core/ovZDecompress.h"
#include "platform/LXIniText.h"
#include "platform/RzRegIniFile.h"

#include <QByteArray>

#include <cstdint>

namespace {

const QByteArray Header("Lectrix Bible Software Settings File ");

void ReadEveryValue(const TRzRegIniFile &Ini)
{
    for (const QString &section : Ini.ReadSections()) {
        for (const QString &name : Ini.ReadSection(section)) {
            Ini.ReadString(section, name, QString());
            Ini.ReadInteger(section, name, 0);
            Ini.ReadBool(section, name, false);
            Ini.ReadFloat(section, name, 0.0);
            Ini.ReadDate(section, name, QDateTime());
            Ini.ReadBinary(section, name);
        }
        Ini.ReadSectionValues(section);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QByteArray bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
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
