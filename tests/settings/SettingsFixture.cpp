// A fixture for settings tests.
#include "tests/settings/SettingsFixture.h"

#include "settings/CustomShortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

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

void TSettingsTest::SetInstalledFonts(const QStringList &Fonts)
{
    SettingsEnvironment.InstalledFonts = [Fonts] { return Fonts; };
}

std::optional<TLXRegValue> TSettingsTest::Raw(const QString &Section, const QString &Ident) const
{
    return TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser)
        ->Value(QStringLiteral("Software\\Lectrix\\") + Section, Ident);
}

QStringList TSettingsTest::Dump() const
{
    const auto store = TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser);
    QStringList lines;
    std::function<void(const QString &)> walk = [&](const QString &Key) {
        for (const QString &name : store->ValueNames(Key)) {
            const TLXRegValue value = *store->Value(Key, name);
            lines << Key + u'|' + name + u'=' + QString::number(int(value.Type)) + u':' + value.Text +
                         QString::number(value.Integer) + QString::fromLatin1(value.Bytes.toHex());
        }
        for (const QString &sub : store->SubKeyNames(Key))
            walk(Key.isEmpty() ? sub : Key + u'\\' + sub);
    };
    walk(QString());
    return lines;
}

void TSettingsTest::WriteMachineValues(const QString &Key, const std::vector<std::pair<QString, int32_t>> &Values)
{
    QDir().mkpath(QFileInfo(MachineFile).path());
    QFile file(MachineFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString text = QStringLiteral("#LXREG 1\n[%1]\n").arg(QString(Key).replace(u'\\', QStringLiteral("\\\\")));
    for (const auto &[ident, value] : Values)
        text += QStringLiteral("%1=i:%2\n").arg(ident).arg(value);
    file.write((text + QStringLiteral("#END\n")).toUtf8());
}
