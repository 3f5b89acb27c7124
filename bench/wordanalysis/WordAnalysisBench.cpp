// Benchmarks of the word analysis over the default library's KJV: content of the whole Bible (first tokenizing and
// warm), the trees of "the" and "love", pruning and sorting, a layout at 600 pixels, its rendering, an animation
// frame of 1200 x 600, the passage word counts (plain and stemmed), and the word cloud's fill and layout of 450 words.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "wordanalysis/BibleStats.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxForm_PassageCloud.h"
#include "wordanalysis/ovWordTokenTreeLayout.h"
#include "wordanalysis/ovWordTreeDrawing.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const std::atomic<int64_t> Running{0};
QString KJVFile;
std::unique_ptr<TLXBibleModule> KJV;

const std::shared_ptr<IovImmutableWordTokenContent> &WholeBible()
{
    static const std::shared_ptr<IovImmutableWordTokenContent> content =
        BuildModuleWordTokenContent(*KJV, false, KJV->GetFullVerseRange(), Running);
    return content;
}

std::shared_ptr<IovImmutableWordTokenTree> WindowTree(const QString &phrase, bool reverse)
{
    auto tree = NewWordTokenTree(WholeBible(), phrase, reverse, Running);
    tree->Prune(0.005);
    tree->Sort(smHitCountDesc);
    return tree;
}

TWTVDrawStyle Style()
{
    TWTVDrawStyle style;
    style.Font = QApplication::font();
    style.Color = QColor(253, 253, 253);
    style.LineColor = QColor(128, 128, 128);
    style.TextColor = Qt::black;
    style.LineGamma = 89;
    return style;
}

std::shared_ptr<IovWordTokenTreeLayout> Layout(const std::shared_ptr<IovImmutableWordTokenTree> &tree, int height)
{
    TCaptionMeasurer measurer(QApplication::font());
    return NewWordTokenTreeLayout(
        tree, height, 40, 13, 32, 10, 2, false,
        [&measurer](const IovWordTokenTreeLayout *, const QString &text, int32_t textHeight,
                    const TovWordTokenTreeNode *node) { return measurer.Measure(text, textHeight, !node->IsLeaf()); });
}

// The first tokenizing of every verse, in a module opened anew each time (one case mode).
void BM_ContentFirstTokenizing(benchmark::State &state)
{
    for (auto _ : state) {
        TLXBibleModule module(KJVFile);
        benchmark::DoNotOptimize(
            BuildModuleWordTokenContent(module, state.range(0) != 0, module.GetFullVerseRange(), Running));
    }
}
BENCHMARK(BM_ContentFirstTokenizing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The content of the whole Bible once its verses are tokenized (aim: 50 ms).
void BM_ContentWarm(benchmark::State &state)
{
    WholeBible();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildModuleWordTokenContent(*KJV, false, KJV->GetFullVerseRange(), Running));
}
BENCHMARK(BM_ContentWarm)->Unit(benchmark::kMillisecond);

// One tree of a phrase over the whole Bible, unpruned (aims: "the" 150 ms, "love" 10 ms).
void BM_Tree(benchmark::State &state, const QString &phrase, bool reverse)
{
    const auto &content = WholeBible();
    int32_t nodes = 0;
    for (auto _ : state)
        nodes = NewWordTokenTree(content, phrase, reverse, Running)->NodeCount();
    state.counters["nodes"] = nodes;
}
BENCHMARK_CAPTURE(BM_Tree, the_forward, QStringLiteral("the"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tree, the_reverse, QStringLiteral("the"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tree, love_forward, QStringLiteral("love"), false)->Unit(benchmark::kMillisecond);

// Pruning and sorting a new tree of "the" (aim: 10 ms); the build is not timed.
void BM_PruneAndSortThe(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = NewWordTokenTree(WholeBible(), QStringLiteral("the"), false, Running);
        state.ResumeTiming();
        tree->Prune(0.005);
        tree->Sort(smHitCountDesc);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PruneAndSortThe)->Unit(benchmark::kMillisecond);

// The layout of the pruned "the" tree 600 pixels high, measuring every caption (aim: 30 ms).
void BM_LayoutThe600(benchmark::State &state)
{
    const auto tree = WindowTree(QStringLiteral("the"), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(Layout(tree, 600));
}
BENCHMARK(BM_LayoutThe600)->Unit(benchmark::kMillisecond);

// Links and captions of that layout into its picture (aim: 50 ms).
void BM_RenderThe600(benchmark::State &state)
{
    const auto layout = Layout(WindowTree(QStringLiteral("the"), false), 600);
    const TWTVDrawStyle style = Style();
    for (auto _ : state) {
        QImage picture = NewPicture(layout->Extents().Width(), layout->Extents().Height());
        DrawLinks(*layout, picture, 0, 1, nullptr, 255, style);
        DrawNodeTexts(*layout, picture, 0, nullptr, style);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_RenderThe600)->Unit(benchmark::kMillisecond);

// What a moving frame of a 1200 x 600 viewer draws: background and links at the nodes' boxes, then every caption
// copied (and scaled) from the rendered picture (aim: 8 ms).
void BM_TransitionFrame1200x600(benchmark::State &state)
{
    const auto layout = Layout(WindowTree(QStringLiteral("the"), false), 600);
    const TWTVDrawStyle style = Style();
    QImage picture = NewPicture(layout->Extents().Width(), layout->Extents().Height());
    DrawLinks(*layout, picture, 0, 1, nullptr, 255, style);
    DrawNodeTexts(*layout, picture, 0, nullptr, style);
    QImage buffer = NewPicture(1200, 600);
    for (auto _ : state) {
        DrawLinks(*layout, buffer, 0, 1, nullptr, 255, style);
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const auto &[node, box] : layout->NodeLayouts())
            painter.drawImage(box.Rect().adjusted(-1, -1, 1, 1), picture, box.Rect());
    }
}
BENCHMARK(BM_TransitionFrame1200x600)->Unit(benchmark::kMillisecond);

// The word counts of the whole KJV (aims: 0.5 s, stemmed 0.8 s).
void BM_CountPassageWords(benchmark::State &state)
{
    TWordCounts counts;
    int32_t totalWords = 0;
    int32_t verseCount = 0;
    for (auto _ : state)
        CountPassageWords(*KJV, KJV->GetFullVerseRange(), nullptr, state.range(0) != 0, false, counts, totalWords,
                          verseCount);
    state.counters["words"] = totalWords;
    state.counters["distinct"] = counts.size();
}
BENCHMARK(BM_CountPassageWords)->Arg(0)->Arg(1)->ArgName("stemmed")->Unit(benchmark::kMillisecond);

// The word cloud's fill of 450 words (sorted, mapped to sizes and colours) and its layout at 800 pixels; aim: at most
// 20 ms.
void BM_CloudFillAndLayout450(benchmark::State &state)
{
    TWordCounts counts = GlobalBiblesTotalWordCount.GetWordListCounts(*KJV);
    TrimWordCounts(counts, PassageCloudMaxWords);
    TTagCloudColors colors;
    PassageCloudSchemeColors(1, colors);
    TTagCloud cloud;
    cloud.SetColors(colors);
    cloud.SetFontSizes(9, 60);
    cloud.resize(800, 600);
    for (auto _ : state) {
        cloud.BeginUpdate();
        cloud.Clear();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            cloud.Add(it.key(), it.value());
        cloud.Sort();
        cloud.SetLogScale(true);
        cloud.EndUpdate();
        benchmark::DoNotOptimize(cloud.heightForWidth(800));
    }
    state.counters["words"] = double(cloud.Count());
}
BENCHMARK(BM_CloudFillAndLayout450)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    KJVFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (KJVFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(KJVFile);
    const int result = RunReadBenchmarks();
    KJV.reset();
    return result;
}
