// libFuzzer target: the whole reading side of a settings file over arbitrary bytes, as loading one does: the header,
// the bounded inflation, the INI text in any encoding, the saved-sections list, every settings group read into the
// settings variables (ReadSettings) and the custom layouts; and typed reads of every value in INI mode.
#include "engine/core/ovZDecompress.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LXIniText.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsRegistry.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace {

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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The fonts and the screen are fixed, as in the tests: no font database or screen is asked.
    SettingsEnvironment.ScreenPixelsPerInch = 96;
    SettingsEnvironment.InstalledFonts = [] { return QStringList{QStringLiteral("DejaVu Sans")}; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Input that is not a settings file becomes the INI text of one, so that the text readers see every input.
    if (!bytes.startsWith(SettingsFileHeader))
        bytes = SettingsFileHeader + ZCompressBuffer(bytes.constData(), bytes.size());
    const QString path = WriteFuzzInput(QStringLiteral("input.lxsettings"),
                                        reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    if (path.isEmpty())
        return 0;
    std::unique_ptr<TRzRegIniFile> store;
    try {
        store = ReadSettingsFile(path);
    } catch (const Exception &) {
        return 0;
    }
    ReadEveryValue(*store);
    TLXIniText again;
    again.SetStrings(store->GetIniStrings());
    if (again.GetStrings() != store->GetIniStrings())
        __builtin_trap();

    // What loading the file does with the groups it holds, here all of them, from the defaults each time.
    ReadSavedSections(*store);
    InitSettingsDefaults();
    ReadSettings(*store, TLXSettingsSections{lxssAll});
    TRzRegIniFile layouts(QString(), ptIniFile);
    ImportCustomLayouts(*store, layouts);
    FinalizeSettings();
    return 0;
}
