// The reading plans' costs the user waits for: designing a plan of the whole Bible over a year, and saving a schedule
// of 20 one-year plans, which happens at every check mark. Aims: 50 ms and 20 ms.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/ReadingSchedule.h"

#include "bench/support/BenchSupport.h"

#include <QTemporaryDir>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Reading times by the length of the verses' text (a pause and 80 ms a character), measured once, so the benchmark
// measures the design and not the text.
TReadingTimeFunctions KJVTextTimes()
{
    static const std::vector<int64_t> times = [] {
        std::vector<int64_t> result(BibleVerseCount + 1, 0);
        for (int32_t verse = 1; verse <= BibleVerseCount; ++verse)
            result[static_cast<size_t>(verse)] = 400 + 80 * int64_t(BenchKJV().GetVerseText(verse).size());
        return result;
    }();
    return {[](int32_t verse) { return times[static_cast<size_t>(verse)]; },
            [](int64_t ms) { return QString::number(ms); }, [](int64_t ms) { return QString::number(ms); }};
}

void WholeBibleOverAYear(benchmark::State &state)
{
    ReferenceBible = const_cast<TLXBibleModule *>(&BenchKJV());
    SetReadingTimeFunctions(KJVTextTimes());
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

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksOnKJV(argc, argv);
}
