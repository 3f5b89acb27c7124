// The results panels over the default library in a real browser (offscreen unless QT_QPA_PLATFORM says otherwise): a
// finished whole-library "the" store loaded into the results tree until its tree, page selector and first excerpt
// page are handed to the view, and a 1,000-verse search list loaded into a verse-list panel until its first page
// shows, warm. Aims: 200 ms and 150 ms.
#include "contracts/ShellGlobals.h"
#include "engine/search/LX5BibleSearch.h"
#include "panels/lxFrame_VerseListView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/tools/results/ResultsTestSupport.h"
#include "tools/results/lxFrame_SearchResultsTree.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int ListVerses = 1000;
constexpr int WaitMs = 60000;

TPanelsLibrary *Library = nullptr;

// Runs the event loop until the condition holds or the time is up; False when it did not hold.
bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > WaitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Until the excerpt tasks of the last page are done and their results have reached the page.
void SettleExcerpts()
{
    WaitForSearchResultsTreeWork();
    ExcerptThreadPool()->waitForDone();
    QCoreApplication::processEvents();
}

void BM_LibraryStoreToFirstPage(benchmark::State &state)
{
    static const std::shared_ptr<TSearchResultStore> store = WholeLibraryStore(*Library, QStringLiteral("the"));
    QWidget window;
    window.resize(1000, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *tree = new TFrameSearchResultsTree(&window);
    layout->addWidget(tree);
    window.show();
    for (auto _ : state) {
        tree->LoadSearchResultStore(store);
        state.PauseTiming();
        SettleExcerpts();
        state.ResumeTiming();
    }
    state.counters["entries"] = store->ResultCount();
    state.counters["KJV pages"] = tree->PageSelector()->count();
    tree->LoadSearchResultStore(nullptr);
    SettleExcerpts();
}
BENCHMARK(BM_LibraryStoreToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VerseListToFirstPage(benchmark::State &state)
{
    TLXBibleSearchDataStruct search;
    search.Bible = Library->KJV;
    search.Text = QStringLiteral("lord");
    search.Evaluate = true;
    TVerseList hits = RunBibleSearch(search);
    hits.resize(std::min(hits.size(), static_cast<size_t>(ListVerses)));
    TFrameVerseListView panel;
    panel.resize(700, 500);
    panel.Initialize(CommentaryModules, BookModules);
    panel.SetBible(Library->KJV);
    panel.SetLexicons(HebrewLexicon, GreekLexicon);
    panel.SetActiveProperties(VerseListViewProperties);
    panel.show();
    TFrameResourceView *view = panel.FullView();
    int loads = 0;
    QObject::connect(view, &TFrameResourceView::PageLoaded, view, [&loads] { ++loads; });
    const auto loadAndWait = [&] {
        const int before = loads;
        panel.LoadVerseList(hits, QStringLiteral("KJV Search: lord"), search, false, false, 0);
        return WaitFor([&] { return loads > before && !view->IsCovered(); });
    };
    // Warm: the browser is up and has shown the list once.
    if (!loadAndWait()) {
        state.SkipWithError("the verse list never showed");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!loadAndWait()) {
            state.SkipWithError("the verse list never showed");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["verses"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_VerseListToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TFormGlobalImageLists imageLists;
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    {
        TPanelsLibrary library;
        if (!library.Complete()) {
            fprintf(stderr, "The default library was not found in %s\n", qPrintable(TPanelsLibrary::ModulesFolder()));
            return 1;
        }
        Library = &library;
        TPanelsTestMain main;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        WaitForSearchResultsTreeWork();
        TFrameResourceView::KillBrowsersForever();
        Library = nullptr;
    }
    return 0;
}
