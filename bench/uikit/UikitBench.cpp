// Benchmarks of the shared UI library: the combo drop-down at 100 and 1,000,000 rows, and an icon set drawn cold.
#include "bench/support/BenchSupport.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

// Opens the on-demand list with the given rows, paints it, scrolls to its middle, paints again and closes it.
void BM_DropDownOpenPaintScroll(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QWidget window;
    auto *edit = new TovVirtualComboEdit(&window);
    edit->AnimateDropDown = false;
    edit->SetMode(mVirtualOnDemand);
    edit->OnCustomDrawItem = [](QPainter &painter, const QRect &rect, TovOwnerDrawState, int index) {
        painter.drawText(rect, Qt::AlignVCenter, QStringLiteral("Verse %1").arg(index));
    };
    window.show();
    for (auto _ : state) {
        edit->DemandDropDownVirtual(rows);
        TovVCEListBox *list = edit->DropDownForm()->vListBox();
        benchmark::DoNotOptimize(list->viewport()->grab());
        list->SetTopIndex(rows / 2);
        benchmark::DoNotOptimize(list->viewport()->grab());
        edit->CloseDropDown();
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(rows).toStdString());
}
BENCHMARK(BM_DropDownOpenPaintScroll)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

// All 130 icons of the general set drawn at one height by a new set (the pictures are parsed once per process;
// the first iteration includes that).
void BM_IconSetColdAtOneHeight(benchmark::State &state)
{
    for (auto _ : state) {
        TFormGlobalImageLists lists;
        TPngImageList *list = GetGlobalImageListAtSize(GlobalIconSet, int(state.range(0)));
        benchmark::DoNotOptimize(list->Image(0));
    }
}
BENCHMARK(BM_IconSetColdAtOneHeight)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_IconSetColdAtOneHeight/first_in_process");
BENCHMARK(BM_IconSetColdAtOneHeight)->Arg(16)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
