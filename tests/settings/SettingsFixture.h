// A fixture for settings tests: the user's and the machine's registry stores in a temporary folder, injected fonts
// and screen, the light profile, and fresh defaults; everything put back afterwards.
#pragma once

#include "platform/LXRegistryStore.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "tests/support/TestSupport.h"
#include "uikit/ovStyleSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

class TSettingsTest : public ::testing::Test
{
protected:
    TSettingsTest();
    ~TSettingsTest() override;

    // Installed fonts and the screen's pixels per inch as the settings see them.
    void SetInstalledFonts(const QStringList &fonts);
    void SetScreenDpi(int dpi) { SettingsEnvironment.ScreenPixelsPerInch = dpi; }
    void SetDesktopDpi(int dpi) { SettingsEnvironment.DesktopPixelsPerInch = dpi; }
    // The raw value of the user's store under "Software\Lectrix\<section>".
    std::optional<TLXRegValue> Raw(const QString &section, const QString &ident) const;
    // Every key and value of the user's store as text lines, to compare before and after.
    QStringList Dump() const;
    // Writes the machine-wide store's file (read-only for the program): integer values of one key.
    void WriteMachineValues(const QString &key, const std::vector<std::pair<QString, int32_t>> &values);

    TTestFolder Folder;
    QString UserFile = Folder.file(QStringLiteral("user/registry.ini"));
    QString MachineFile = Folder.file(QStringLiteral("machine/registry.ini"));

private:
    TLXSettingsEnvironment FOldEnvironment;
    TLXColorProfileStyle FOldStyle;
};
