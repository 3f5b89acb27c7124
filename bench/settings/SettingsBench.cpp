// Start-up and close cost of the settings: reading and writing every group through the file-backed registry store.
#include "platform/LXRegistryStore.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"

#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString LectrixKey = QStringLiteral("Software\\Lectrix");

// Defaults in a registry file of a temporary folder, with lists of a realistic length.
class TSettingsBenchSetup
{
public:
    TSettingsBenchSetup()
    {
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FDir.filePath(QStringLiteral("registry.ini")));
        SettingsEnvironment.InstalledFonts = [] { return QStringList{QStringLiteral("Arial")}; };
        InitSettingsDefaults();
        for (int i = 0; i < 200; ++i) {
            HiddenTabs.Add(QStringLiteral("Module%1").arg(i));
            ActiveResources << QStringLiteral("Resource %1").arg(i);
        }
    }
    ~TSettingsBenchSetup()
    {
        FinalizeSettings();
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString());
    }

private:
    QTemporaryDir FDir;
};

// The close: every group written as one batch and saved (new file, sync, rename).
void BM_WriteSettingsAll(benchmark::State &state)
{
    TSettingsBenchSetup setup;
    TRzRegIniFile store(LectrixKey);
    for (auto _ : state) {
        LastBibleVerse = LastBibleVerse == 1 ? 2 : 1;
        WriteSettings(store, {lxssAll});
    }
}
BENCHMARK(BM_WriteSettingsAll)->Unit(benchmark::kMillisecond);

// The start-up: the store's file loaded and every group read.
void BM_ReadSettingsAll(benchmark::State &state)
{
    TSettingsBenchSetup setup;
    {
        TRzRegIniFile store(LectrixKey);
        WriteSettings(store, {lxssAll});
    }
    for (auto _ : state) {
        const TRzRegIniFile store(LectrixKey);
        ReadSettings(store, {lxssAll});
    }
}
BENCHMARK(BM_ReadSettingsAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The module folders' defaults lie beside the program.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
