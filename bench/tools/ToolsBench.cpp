// Benchmarks of the search tools on real widgets (offscreen unless QT_QPA_PLATFORM says otherwise) over the default
// library: a keystroke in the omni search box until its drop-down has repainted, Enter on "love" until the results
// are handed to the main window (stored hits, and a search on Enter), the suggestion rows of "love" and "the" with
// their counts, and how soon a superseded suggestion search ends.
#include "bench/support/BenchSupport.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/search/lxOmniSearchThreads.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovVirtualComboEdit_DropDownForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The main window counts the searches it was handed.
class TBenchMain : public TPanelsTestMain
{
public:
    int Loaded = 0;
    size_t LastHits = 0;

    void LoadBibleSearchVerseList(const TVerseList &verses, const QString &, const QString &, const QString &,
                                  TLXBibleSearchDataStruct &) override
    {
        ++Loaded;
        LastHits = verses.size();
    }
    void AddBibleSearchToMRU(const QString &) override {}
};

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

struct TBenchScene
{
    TBenchScene()
    {
        Main.BiblePanel = &BiblePanel;
        BiblePanel.SetVerse(26137, false, false);
        auto *layout = new QVBoxLayout(&Window);
        Omni = new TFrameOmniSearch(&Window);
        layout->addWidget(Omni);
        Window.resize(420, 60);
        Window.show();
        Window.activateWindow();
        Omni->vcEdit->setFocus();
        Omni->StartThread = [this](TThread *thread) {
            ++Started;
            thread->OnTerminate = [this, handler = std::move(thread->OnTerminate)](TThread *sender) {
                if (handler)
                    handler(sender);
                ++Ended;
            };
            thread->Start();
        };
    }
    ~TBenchScene() { Settle(); }

    // Runs events until every thread of the box has ended and no list rebuild is pending.
    void Settle()
    {
        Omni->CancelAllThreads();
        while (Ended != Started || Omni->TimerInvalidate->Pending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void WaitForWork()
    {
        while (Omni->BackgroundWorkRunning() || Omni->TimerInvalidate->Pending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void Key(int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Omni->vcEdit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Omni->vcEdit, &release);
    }

    TBenchMain Main;
    TFakeBibleViewer BiblePanel{ReferenceBible};
    QWidget Window;
    TFrameOmniSearch *Omni;
    int Started = 0;
    int Ended = 0;
};

std::unique_ptr<TPanelsLibrary> Library;

// A typed letter until the drop-down has painted the rows for the new text (aim: 16 ms). The box is quiet for more
// than the 25 ms of the list throttle before each key, as between a person's keystrokes.
void BM_KeystrokeToDropDownPaint(benchmark::State &state)
{
    TBenchScene scene;
    scene.Omni->DoFocus(false, QStringLiteral("lov"));
    scene.WaitForWork();
    TPaintCounter painted;
    scene.Omni->vcEdit->DropDownForm()->vListBox()->viewport()->installEventFilter(&painted);
    bool grow = true;
    for (auto _ : state) {
        scene.WaitForWork();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int before = painted.Paints;
        QElapsedTimer clock;
        clock.start();
        if (grow)
            scene.Key(Qt::Key_E, QStringLiteral("e"));
        else
            scene.Key(Qt::Key_Backspace, QString());
        while (painted.Paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        grow = !grow;
    }
}
// Medians of 5 repetitions throughout.
BENCHMARK(BM_KeystrokeToDropDownPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Enter on "love" once its count is known: the stored hits go to the main window.
void BM_LoveEnterStoredHits(benchmark::State &state)
{
    TBenchScene scene;
    scene.Omni->DoFocus(false, QStringLiteral("love"));
    scene.WaitForWork();
    for (auto _ : state) {
        scene.Key(Qt::Key_Return, QStringLiteral("\r"));
        benchmark::DoNotOptimize(scene.Main.LastHits);
    }
    state.SetLabel(std::to_string(scene.Main.LastHits) + " verses");
}
BENCHMARK(BM_LoveEnterStoredHits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Enter on a text whose count is not known yet: the search runs on Enter (the same 281 verses as "love").
void BM_LoveEnterSearching(benchmark::State &state)
{
    TBenchScene scene;
    for (auto _ : state) {
        scene.Omni->ProcessDefault(QStringLiteral("Love"), false);
        benchmark::DoNotOptimize(scene.Main.LastHits);
    }
    state.SetLabel(std::to_string(scene.Main.LastHits) + " verses");
}
BENCHMARK(BM_LoveEnterSearching)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A text put into the box until every row has its count: default search, word forms, suggestions and modules.
void BM_SuggestionRows(benchmark::State &state, const QString &text)
{
    TBenchScene scene;
    int rows = 0;
    for (auto _ : state) {
        scene.Omni->DoFocus(false, QStringLiteral("x"));
        scene.WaitForWork();
        QElapsedTimer clock;
        clock.start();
        scene.Omni->DoFocus(false, text);
        scene.WaitForWork();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        rows = scene.Omni->RowCount();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK_CAPTURE(BM_SuggestionRows, love, QStringLiteral("love"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SuggestionRows, the, QStringLiteral("the"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The suggestion work of "the" superseded by a new text: until the superseded threads have ended.
void BM_SupersededSuggestions(benchmark::State &state)
{
    TBenchScene scene;
    for (auto _ : state) {
        scene.Settle();
        scene.Omni->DoFocus(false, QStringLiteral("the"));
        const int superseded = scene.Started;
        QElapsedTimer clock;
        clock.start();
        scene.Omni->DoFocus(false, QStringLiteral("they"));
        while (scene.Ended < superseded)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_SupersededSuggestions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    TFormGlobalImageLists imageLists;
    Library = std::make_unique<TPanelsLibrary>();
    if (!Library->Complete()) {
        std::fprintf(stderr, "The default library was not found in %s\n", qPrintable(TPanelsLibrary::ModulesFolder()));
        return 1;
    }
    const int result = RunReadBenchmarks();
    Library.reset();
    return result;
}
