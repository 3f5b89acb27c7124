// The reading plans' costs the user waits for: designing a plan of the whole Bible over a year on the audio Bible's
// reading times, and saving a schedule of 20 one-year plans, which happens at every check mark. Aims: 50 ms and 20 ms.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "readingplans/ReadingSchedule.h"

#include "bench/support/BenchSupport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void WholeBibleOverAYear(benchmark::State &state)
{
    ReferenceBible = const_cast<TLXBibleModule *>(&BenchKJV());
    const TReadingPlanDesignSegments segments{{{{1, OldTestamentLastVerse}}, 1},
                                              {{{NewTestamentFirstVerse, BibleVerseCount}}, 1}};
    TReadingPlan plan;
    for (auto _ : state) {
        plan.InitByDayCount(segments, 365, 0.24);
        benchmark::DoNotOptimize(plan.DayCount());
    }
}
BENCHMARK(WholeBibleOverAYear)->Unit(benchmark::kMillisecond);

void SaveTwentyYearPlans(benchmark::State &state)
{
    ReferenceBible = const_cast<TLXBibleModule *>(&BenchKJV());
    QTemporaryDir folder;
    TReadingSchedule schedule;
    for (int p = 0; p < 20; ++p) {
        TReadingPlan *plan = schedule.NewPlan();
        plan->InitFromStockPlan(srpBibleInAYearOTandNT);
        plan->SetStartDate(45292 + p);
        plan->SetDayIsCompleted(p, true);
    }
    schedule.SetFileName(folder.filePath(QString::fromLatin1(ScheduleFileName)));
    for (auto _ : state) {
        schedule.Plan(0)->SetDayIsCompleted(30, !schedule.Plan(0)->DayIsCompleted(30));
        schedule.SaveToFile();
    }
}
BENCHMARK(SaveTwentyYearPlans)->Unit(benchmark::kMillisecond);

// The part of a save that is not the disk's: the stream image of the same schedule.
void ImageOfTwentyYearPlans(benchmark::State &state)
{
    ReferenceBible = const_cast<TLXBibleModule *>(&BenchKJV());
    TReadingSchedule schedule;
    for (int p = 0; p < 20; ++p) {
        TReadingPlan *plan = schedule.NewPlan();
        plan->InitFromStockPlan(srpBibleInAYearOTandNT);
        plan->SetStartDate(45292 + p);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule.StreamImage().size());
}
BENCHMARK(ImageOfTwentyYearPlans)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksOnKJV(argc, argv);
}
