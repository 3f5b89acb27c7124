// From LoadVerses to the page shown (ready, cover lifted) in a real view offscreen: the first page of a cold
// browser once, then warm chapters (Genesis 1, Psalm 119 with its 176 verses).
#include "bench/support/BenchSupport.h"
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The module and the window are owned by main, and View is a child of Window, so nothing is
// deleted through these pointers.
TLXBibleModule *KJV = nullptr;
QWidget *Window = nullptr;
TFrameResourceView *View = nullptr;

TVerseList ChapterVerses(int book, int chapter)
{
    TVerseList verses;
    // Verse numbers start at 1 and run through the whole module; GetReference turns each into
    // book, chapter and verse. Genesis 1 comes out as 1 to 31.
    for (int verse = 1; verse <= KJV->NumberOfVerses(); ++verse) {
        int32_t b = 0, c = 0, v = 0;
        KJV->GetReference(verse, b, c, v);
        if (b == book && c == chapter)
            verses.push_back(static_cast<uint16_t>(verse));
    }
    return verses;
}

// Milliseconds from LoadVerses until the new page is ready and uncovered; negative when it never came.
double ShowChapter(const TVerseList &verses)
{
    bool loaded = false;
    // Connected before the load, so an early PageLoaded is not missed. The lambda writes to a
    // local, so the connection must be cut before returning.
    const QMetaObject::Connection connection =
        QObject::connect(View, &TFrameResourceView::PageLoaded, View, [&loaded] { loaded = true; });
    QElapsedTimer clock;
    clock.start();
    View->CoverForReload();
    View->LoadVerses(verses, false);
    // Both conditions count: PageLoaded can come while the cover still hides the page, and an
    // uncovered view alone says nothing about this load.
    WaitForEvents([&loaded] { return loaded && !View->IsCovered(); });
    QObject::disconnect(connection);
    return loaded ? clock.nsecsElapsed() / 1e6 : -1;
}

// Window must have its layout by now, since the view is added to it. No page is loaded here.
void MakeView()
{
    View = new TFrameResourceView(Window);
    Window->layout()->addWidget(View);
    TPropertiesBibleView props;
    props.Colors = DefaultColors;
    props.Font.FontName = QStringLiteral("DejaVu Serif");
    props.Font.Size = 12;
    View->SetViewProperties(props);
    View->Bible = KJV;
    View->show();
}

void BM_ShowChapter(benchmark::State &state, int book, int chapter)
{
    const TVerseList verses = ChapterVerses(book, chapter);
    for (auto _ : state) {
        const double ms = ShowChapter(verses);
        if (ms < 0) {
            state.SkipWithError("the page was never shown");
            return;
        }
        // ShowChapter gives milliseconds and the library wants seconds: 45 ms is passed on as
        // 0.045.
        state.SetIterationTime(ms / 1000);
    }
}

BENCHMARK_CAPTURE(BM_ShowChapter, Genesis1, 1, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_ShowChapter, Psalm119, 19, 119)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine takes custom URL schemes only before the application object exists.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    const QString file = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (file.isEmpty())
        return 1;
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    auto bible = std::make_unique<TLXBibleModule>(file);
    KJV = bible.get();
    ReferenceBible = KJV;
    auto window = std::make_unique<QWidget>();
    Window = window.get();
    window->resize(900, 700);
    new QVBoxLayout(Window);
    window->show();

    // The cold start: the first view, its browser and the first page of the process.
    QElapsedTimer cold;
    cold.start();
    MakeView();
    // The page time starts inside ShowChapter, so the total less the page time is what making the
    // view and listing the verses took.
    const double firstPage = ShowChapter(ChapterVerses(1, 1));
    std::printf("Cold start: first view and first page (Genesis 1) shown after %.1f ms (page %.1f ms)\n",
                cold.nsecsElapsed() / 1e6, firstPage);
    const int result = RunReadBenchmarks();
    // Deletes the view while the module it points to still exists; the module goes last, when main
    // returns.
    window.reset();
    TFrameResourceView::KillBrowsersForever();
    ReferenceBible = nullptr;
    return result;
}
