// A fixture for settings tests.
#include "tests/settings/SettingsFixture.h"

#include "settings/CustomShortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

// Redirects both registry stores to temporary files and swaps process-wide settings state around
// each test. The constructor saves the environment and colour style before changing them, and the
// destructor puts them back. Fonts and DPI are injected before InitSettingsDefaults(), so defaults
// derived from them do not depend on the machine. Raw() and Dump() inspect the user's store
// without going through ReadSettings(), while WriteMachineValues() writes the machine's file
// directly.
TSettingsTest::TSettingsTest() : FOldEnvironment(SettingsEnvironment), FOldStyle(CurrentColorStyle)
{
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, UserFile);
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, MachineFile);
    SetInstalledFonts({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    SetScreenDpi(96);
    CurrentColorStyle = cpsLight;
    InitSettingsDefaults();
}

TSettingsTest::~TSettingsTest()
{
    GlobalCustomShortcuts = TlxCustomShortcutManager();
    FinalizeSettings();
    CurrentColorStyle = FOldStyle;
    SettingsEnvironment = FOldEnvironment;
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString());
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, QString());
}

void TSettingsTest::SetInstalledFonts(const QStringList &fonts)
{
    SettingsEnvironment.InstalledFonts = [fonts] { return fonts; };
}

std::optional<TLXRegValue> TSettingsTest::Raw(const QString &section, const QString &ident) const
{
    return TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser)
        ->Value(QStringLiteral("Software\\Lectrix\\") + section, ident);
}

QStringList TSettingsTest::Dump() const
{
    const auto store = TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser);
    QStringList lines;
    // A std::function, because the lambda has to call itself by name. The values of a key come
    // before its subkeys, depth first.
    std::function<void(const QString &)> walk = [&](const QString &key) {
        for (const QString &name : store->ValueNames(key)) {
            const TLXRegValue value = *store->Value(key, name);
            // The type goes into the line next to the data, so a value that only changes its type
            // also gives a different line.
            lines << key + u'|' + name + u'=' + QString::number(int(value.Type)) + u':' + value.Text +
                         QString::number(value.Integer) + QString::fromLatin1(value.Bytes.toHex());
        }
        for (const QString &sub : store->SubKeyNames(key))
            walk(key.isEmpty() ? sub : key + u'\\' + sub);
    };
    walk(QString());
    return lines;
}

void TSettingsTest::WriteMachineValues(const QString &key, const std::vector<std::pair<QString, int32_t>> &values)
{
    QDir().mkpath(QFileInfo(MachineFile).path());
    QFile file(MachineFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Backslashes in the key are doubled in the file: Software\Lectrix becomes
    // [Software\\Lectrix], followed by lines such as Major=i:9.
    QString text = QStringLiteral("#LXREG 1\n[%1]\n").arg(QString(key).replace(u'\\', QStringLiteral("\\\\")));
    for (const auto &[ident, value] : values)
        text += QStringLiteral("%1=i:%2\n").arg(ident).arg(value);
    file.write((text + QStringLiteral("#END\n")).toUtf8());
}
