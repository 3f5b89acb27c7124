// Finding, copying and marking in a real view offscreen: FindFirst and the find dialog's Find Next (with its count)
// on Psalm 119 and on a generated entry of 1 MB, Select All with the copy to both formats, the selection snapshot and
// CopyAll on Psalm 119, the copy markers of 5,000 verses, the colour fix of the 1 MB entry, and the live markup of an
// editable page with 2,100 references (the page marked until it answers again, an edit until the marks followed it).
#include "bench/support/BenchSupport.h"
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "render/text/LXCopyMarkers.h"
#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXFindDialog.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Set once by main and shared by the benchmarks, which run one after another in the same view.
// Each one that needs a page loads its own first, so none depends on what the previous one left
// behind.
TLXBibleModule *KJV = nullptr;
TFrameResourceView *View = nullptr;

// Runs the event loop until done() holds; false after 30 s.
bool WaitFor(const std::function<bool()> &done)
{
    return WaitForEvents(done);
}

// Milliseconds from action until the view emits signal; negative when it never came.
template <class Signal> double TimeUntil(Signal signal, const std::function<void()> &action)
{
    bool came = false;
    // The connection is made before the action runs, so a signal emitted during the action itself
    // also counts. The lambda takes no arguments, which lets it serve signals with any parameters.
    // It writes to a local, so it must be disconnected before the function returns.
    const QMetaObject::Connection connection = QObject::connect(View, signal, View, [&came] { came = true; });
    QElapsedTimer clock;
    clock.start();
    action();
    const bool ok = WaitFor([&came] { return came; });
    QObject::disconnect(connection);
    return ok ? clock.nsecsElapsed() / 1e6 : -1;
}

// Runs load and waits until the view has reported the page and lifted its cover. The load runs
// inside this call, so callers may capture their locals by reference. Loading is not timed; the
// benchmarks call this before they start a clock.
bool Show(const std::function<void()> &load)
{
    bool loaded = false;
    const QMetaObject::Connection connection =
        QObject::connect(View, &TFrameResourceView::PageLoaded, View, [&loaded] { loaded = true; });
    load();
    const bool ok = WaitFor([&loaded] { return loaded && !View->IsCovered(); });
    QObject::disconnect(connection);
    return ok;
}

bool ShowPsalm119()
{
    TVerseList verses;
    for (int verse = 1; verse <= KJV->NumberOfVerses(); ++verse) {
        int32_t b = 0, c = 0, v = 0;
        KJV->GetReference(verse, b, c, v);
        // Book 19 is Psalms; the chapter gives 176 verse numbers in ascending order.
        if (b == 19 && c == 119)
            verses.push_back(static_cast<uint16_t>(verse));
    }
    return Show([&verses] { View->LoadVerses(verses, false); });
}

// About 1 MB of entry text: paragraphs of words, a few in colours close to the background.
QString LargeEntry()
{
    QString html;
    // The size is checked before each paragraph, so the text ends with a whole paragraph and runs
    // slightly past 1,048,576 characters. The text is plain ASCII, so characters and UTF-8 bytes
    // are the same number.
    for (int i = 0; html.size() < 1024 * 1024; ++i) {
        html += QStringLiteral("<p>Paragraph %1: the statutes of the Lord are right, rejoicing the heart; ").arg(i);
        // Paragraphs 0, 50, 100 and so on get the near-white words, one paragraph in fifty.
        if (i % 50 == 0)
            html += QStringLiteral("<span style=\"color:#f8f8f8\">faint words</span> ");
        html += QStringLiteral("the commandment of the Lord is pure, enlightening the eyes.</p>\n");
    }
    return html;
}

// Runs a script in the page's world of the program's scripts; false when the page never answered.
bool RunPageScript(const QString &code)
{
    // The flag is shared with the callback because the answer may arrive after the wait has given
    // up, when a local variable would be gone. The script's result is dropped, so true means only
    // that the page answered, not that the script succeeded.
    const auto done = std::make_shared<bool>(false);
    View->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                                [done](const QVariant &) { *done = true; });
    return WaitFor([done] { return *done; });
}

// An editable page of 2,100 paragraphs with a reference each: more than the live markup marks.
bool ShowManyReferences()
{
    QString body;
    // The chapter runs from 1 to 50 and starts over, which keeps within Genesis: paragraph 49
    // refers to Gen 50:1 and paragraph 50 to Gen 1:1 again.
    for (int i = 0; i < 2100; ++i)
        body += QStringLiteral("<p>Ref Gen %1:1</p>").arg(i % 50 + 1);
    // The script runs only once the page is shown. It makes the body editable and gives it the
    // focus.
    return Show([&body] { View->LoadGenericText(body); }) &&
           RunPageScript(QStringLiteral("document.body.contentEditable='true';document.body.focus();"));
}

// Verse markup of the page shown, with every pass back and the page free to answer again (its underlines drawn).
std::unique_ptr<TLXDOMMarkup> StartLiveMarkup()
{
    auto markup = std::make_unique<TLXDOMMarkup>(View->BrowserFrame()->Browser(), nullptr, true, false);
    bool done = false;
    markup->InitMarkupForDocument(View->BrowserFrame(), true, [&done] { done = true; });
    // The callback tells that the markup is done on this side; the trivial script then acts as a
    // barrier, since the page can answer it only when it is free again. If either wait fails, the
    // markup is destroyed here and the caller gets null.
    if (!WaitFor([&done] { return done; }) || !RunPageScript(QStringLiteral("1")))
        return nullptr;
    return markup;
}

// Takes the convention of the timing helpers: a negative time stands for a wait that ran out and
// marks the benchmark as failed, and any other is turned from milliseconds into seconds, so 250
// becomes 0.25.
void Report(benchmark::State &state, double ms)
{
    if (ms < 0)
        state.SkipWithError("the view never answered");
    else
        state.SetIterationTime(ms / 1000);
}

void BM_FindFirst(benchmark::State &state, bool large)
{
    // The page is loaded once, outside the timing, and every iteration searches that same page.
    if (!(large ? Show([] { View->LoadGenericText(LargeEntry()); }) : ShowPsalm119())) {
        state.SkipWithError("the page was never shown");
        return;
    }
    // The last occurrence of a rare word: the whole text is searched.
    const QString word = large ? QStringLiteral("Paragraph 20000") : QStringLiteral("Tau");
    for (auto _ : state)
        Report(state, TimeUntil(&TFrameResourceView::MarksApplied, [&word] { View->FindFirst(word); }));
}

void BM_FindNext(benchmark::State &state, bool large)
{
    if (!(large ? Show([] { View->LoadGenericText(LargeEntry()); }) : ShowPsalm119())) {
        state.SkipWithError("the page was never shown");
        return;
    }
    View->FindDialog();
    // The dialog is looked up among the view's children, so FindDialog has to come first. The
    // search text is set once, and an iteration times just the step from FindNext to the Found
    // signal.
    auto *dialog = View->findChild<TLXFindDialog *>();
    dialog->EditFind->setText(QStringLiteral("statutes"));
    for (auto _ : state) {
        bool found = false;
        const QMetaObject::Connection connection =
            QObject::connect(dialog, &TLXFindDialog::Found, dialog, [&found] { found = true; });
        QElapsedTimer clock;
        clock.start();
        dialog->FindNext();
        const bool ok = WaitFor([&found] { return found; });
        QObject::disconnect(connection);
        Report(state, ok ? clock.nsecsElapsed() / 1e6 : -1);
    }
    dialog->hide();
}

void BM_SelectAllAndCopy(benchmark::State &state)
{
    if (!ShowPsalm119()) {
        state.SkipWithError("the page was never shown");
        return;
    }
    for (auto _ : state) {
        // One time covers both steps, from the start of selecting until the copy is reported
        // finished. SelectNone runs after the clock has been read, so the next iteration has to
        // select everything again.
        Report(state, TimeUntil(&TFrameResourceView::CopyFinished, [] {
                   View->SelectAll();
                   View->SmartBibleCopy(false, false, false, false);
               }));
        View->SelectNone();
    }
}

void BM_SelectionSnapshot(benchmark::State &state)
{
    if (!ShowPsalm119()) {
        state.SkipWithError("the page was never shown");
        return;
    }
    for (auto _ : state) {
        Report(state, TimeUntil(&TFrameResourceView::SelectionChanged, [] { View->SelectAll(); }));
        View->SelectNone();
        // Clearing the selection must have taken effect before the next iteration. Otherwise its
        // own change signal could arrive late and end the next wait, which accepts the first
        // SelectionChanged whatever caused it.
        WaitFor([] { return !View->SelectionExists(); });
    }
}

void BM_CopyAll(benchmark::State &state)
{
    if (!ShowPsalm119()) {
        state.SkipWithError("the page was never shown");
        return;
    }
    // Timed by the library's own clock, so the figure is how long the call takes to return; no
    // signal is waited for.
    for (auto _ : state)
        View->SmartBibleCopy(false, false, true, false);
}

void BM_ApplyCopyMarkers(benchmark::State &state)
{
    QString page;
    // Each row takes its number in three places, because arg replaces every %1: row 7 has the id
    // Zlxbidvctnr7, the class Wlxvli7 and the text 119:7. The building is outside the loop, and no
    // view is involved.
    for (int i = 0; i < 5000; ++i)
        page +=
            QStringLiteral("<tr id=\"Zlxbidvctnr%1\" class=\"Wlxvli%1\"><td><!--lxcopyon--><div><span><b>Ps "
                           "119:%1</b></span></div><!--lxcopyspc--><!--lxcopyoff--><div class=\"Flxtrversewidgets\">"
                           "<a href=\"lxwidgetcopy:1\">x</a></div></td><td><!--lxcopyon--><span>Blessed are the "
                           "undefiled in the way, who walk in the <!--lxcopymatchstart--><span>law</span>"
                           "<!--lxcopymatchend--> of the LORD.</span><!--lxcopybr--><!--lxcopyoff--></td><td "
                           "class=\"Elxtblvsmargin\">margin</td></tr>")
                .arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyCopyMarkers(page, true, QStringLiteral("#FFFF00")));
}

void BM_ColourFix(benchmark::State &state)
{
    if (!Show([] { View->LoadGenericText(LargeEntry()); })) {
        state.SkipWithError("the page was never shown");
        return;
    }
    for (auto _ : state) {
        // The last two flags are the reverse of those in StartLiveMarkup, and the page is not set
        // up for live work. The object is made before the clock starts, so its construction is not
        // counted.
        TLXDOMMarkup markup(nullptr, nullptr, false, true);
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        markup.InitMarkupForDocument(View->BrowserFrame(), false, [&done] { done = true; });
        const bool ok = WaitFor([&done] { return done; });
        Report(state, ok ? clock.nsecsElapsed() / 1e6 : -1);
    }
}

void BM_LiveMarkupLargePage(benchmark::State &state)
{
    for (auto _ : state) {
        // A new page for every iteration, so each pass starts on text without marks from the one
        // before. Loading it comes before the clock.
        if (!ShowManyReferences()) {
            state.SkipWithError("the page was never shown");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // Held only for this iteration: the markup is destroyed at the end of the loop body,
        // before the next page is loaded. A null result is reported as a failure.
        const std::unique_ptr<TLXDOMMarkup> markup = StartLiveMarkup();
        Report(state, markup ? clock.nsecsElapsed() / 1e6 : -1);
    }
}

// 300 paragraphs removed from the marked page: the edit is reported and the whole page marked again.
void BM_LiveMarkupLargeEdit(benchmark::State &state)
{
    for (auto _ : state) {
        // Short-circuits to null when the page was not shown, so one check covers both failures.
        std::unique_ptr<TLXDOMMarkup> markup = ShowManyReferences() ? StartLiveMarkup() : nullptr;
        if (!markup) {
            state.SkipWithError("the page was never marked");
            return;
        }
        int settled = 0;
        // Set after the first marking has finished, so the counter starts with the edit. The edit
        // count is read as a baseline for the same reason.
        markup->OnSettled = [&settled] { ++settled; };
        const int edits = markup->EditsReceived();
        QElapsedTimer clock;
        clock.start();
        // The wait needs all three conditions. Idle alone could already hold before the page has
        // reported the removal, so a new edit must have arrived and the markup must have settled
        // since. The closing script waits until the page is free again, and all of this is in the
        // time.
        const bool ok =
            RunPageScript(QStringLiteral(
                "(function(){var p=document.querySelectorAll('p');for(var i=0;i<300;i++)p[i].remove();})()")) &&
            WaitFor([&] { return markup->EditsReceived() > edits && markup->Idle() && settled > 0; }) &&
            RunPageScript(QStringLiteral("1"));
        // One reference per paragraph: 2100 less the 300 removed leaves 1800. Any other count is
        // reported as a failure rather than as a time, so a partly marked page never passes as a
        // fast one.
        Report(state, ok && markup->VerseSegmentCount() == 1800 ? clock.nsecsElapsed() / 1e6 : -1);
    }
}

// With manual time the library uses only the seconds handed to Report, leaving out resets between
// iterations. The iteration counts are fixed because a pass is a full round trip to the page; the
// heaviest cases get fewer.
BENCHMARK_CAPTURE(BM_FindFirst, Psalm119, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FindFirst, Entry1MB, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FindNext, Psalm119, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FindNext, Entry1MB, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectAllAndCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectionSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCopyMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourFix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LiveMarkupLargePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LiveMarkupLargeEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    // A platform chosen by the user wins; the choice must be in the environment before
    // QApplication reads it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to come before the application object, as Qt WebEngine requires of custom URL schemes.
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
    window->resize(900, 700);
    auto *layout = new QVBoxLayout(window.get());
    View = new TFrameResourceView(window.get());
    layout->addWidget(View);
    TPropertiesBibleView props;
    props.Colors = DefaultColors;
    props.Font.FontName = QStringLiteral("DejaVu Serif");
    props.Font.Size = 12;
    View->SetViewProperties(props);
    View->Bible = KJV;
    window->show();
    const int result = RunReadBenchmarks();
    // The window takes the view with it, then the browsers are shut down, and ReferenceBible is
    // cleared before the module is destroyed on return. The module was created before the window,
    // so it outlives the view that points to it.
    window.reset();
    TFrameResourceView::KillBrowsersForever();
    ReferenceBible = nullptr;
    return result;
}
