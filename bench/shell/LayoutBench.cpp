// Docking layouts of the running program over the default library, offscreen: each built-in layout, a custom layout
// with a verse list, and maximising and restoring a panel, each timed from the command to the idle pass that finds
// the panels placed. Reports the median and the worst of the repetitions (aim: 100 ms at most).
//   build/bin/bench_layouts [--benchmark_repetitions=N]
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

TMain *Main = nullptr;
QString CustomLayoutId;

// Runs the loop until an idle pass has found the panels placed.
void WaitPlaced()
{
    QEventLoop loop;
    const auto connection = QObject::connect(Main, &TMain::IdlePassDone, &loop, [&loop]() {
        if (Main->DockingValid())
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
}

void BuiltInLayout(benchmark::State &state)
{
    const int layout = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Another layout first, so that every timed command really rearranges the panels.
        state.PauseTiming();
        Main->ApplyBuiltInLayout(layout == 1 ? 5 : 1);
        WaitPlaced();
        state.ResumeTiming();
        Main->ApplyBuiltInLayout(layout);
        WaitPlaced();
    }
}

void CustomLayout(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Main->ApplyBuiltInLayout(1);
        WaitPlaced();
        state.ResumeTiming();
        Main->LoadDockingLayout(CustomLayoutId);
        WaitPlaced();
    }
}

void MaximizeRestore(benchmark::State &state)
{
    for (auto _ : state) {
        Main->MaximizePanel(Main->DockBooks());
        WaitPlaced();
        Main->RestoreMaximizedPanel();
        WaitPlaced();
    }
}

double Worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void Register()
{
    const auto common = [](benchmark::internal::Benchmark *bench) {
        bench->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("worst", Worst);
    };
    common(benchmark::RegisterBenchmark("BuiltInLayout", BuiltInLayout)->DenseRange(0, 3)->Arg(5));
    common(benchmark::RegisterBenchmark("CustomLayout", CustomLayout));
    common(benchmark::RegisterBenchmark("MaximizeRestore", MaximizeRestore));
}

// A custom layout with a verse list beside the results, saved from the running window.
void SaveCustomLayout()
{
    LayoutLocked = false;
    Main->LoadVerseList({static_cast<uint16_t>(ReferenceBible->GetVerseNum(43, 3, 16))}, QStringLiteral("Bench"),
                        QString(), ReferenceBible);
    Main->ApplyBuiltInLayout(2);
    WaitPlaced();
    CustomLayoutId = QStringLiteral("{0B1A2C3D-0000-4000-8000-000000000001}");
    Main->SaveDockingLayout(CustomLayoutId);
}

} // namespace

int main(int argc, char **argv)
{
    // A user of its own: the settings and layouts of the benchmark go with the temporary folder.
    QTemporaryDir home;
    for (const auto &[name, sub] :
         {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
          std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_RUNTIME_DIR", "/runtime"}}) {
        const QString path = home.path() + QString::fromLatin1(sub);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    int result = 1;
    {
        TLXProgram program;
        if (program.Start({QStringLiteral("lectrix")}) != -1) {
            std::fprintf(stderr, "The program did not start.\n");
            return 1;
        }
        Main = program.Main();
        QEventLoop started;
        QObject::connect(Main, &TMain::StartupFinished, &started, &QEventLoop::quit);
        if (!Main->FirstIdleDone())
            started.exec();
        SaveCustomLayout();
        Register();
        result = RunReadBenchmarks();
        Main->close();
        program.Finish();
    }
    TFrameResourceView::KillBrowsersForever();
    return result;
}
