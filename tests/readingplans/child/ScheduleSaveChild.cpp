// A child process of the schedule file tests. "save FILE SAVES [STEP BYTES]": saves the schedule with the next
// generation a given number of times, printing each number once its save has completed, then stops at a chosen
// moment of one more save (or after the last one), prints "stopped" and waits there to be killed. "hold FILE": opens
// and locks the schedule file, prints "held" and waits to be killed.
#include "platform/LXAtomicFile.h"
#include "readingplans/ReadingSchedule.h"
#include "tests/readingplans/ScheduleKillSchedule.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

[[noreturn]] void WaitToBeKilled(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

[[noreturn]] void StopHere()
{
    WaitToBeKilled("stopped");
}

std::optional<TLXAtomicFileStep> StepNamed(const char *name)
{
    for (const auto &[text, step] :
         {std::pair{"create", TLXAtomicFileStep::Create}, std::pair{"write", TLXAtomicFileStep::Write},
          std::pair{"sync", TLXAtomicFileStep::Sync}, std::pair{"rename", TLXAtomicFileStep::Rename}})
        if (std::strcmp(name, text) == 0)
            return step;
    return std::nullopt;
}

int Save(const QString &fileName, int saves, std::optional<TLXAtomicFileStep> step, int64_t bytesBefore)
{
    TReadingSchedule schedule;
    schedule.SetFileName(fileName);
    schedule.LoadFromFile();
    int generation = KillTestGeneration(schedule);
    for (int save = 0; save < saves; ++save) {
        FillKillTestSchedule(schedule, ++generation);
        schedule.SaveToFile();
        std::printf("%d\n", generation);
        std::fflush(stdout);
    }
    if (!step)
        StopHere();
    const TLXAtomicFilePause pause(*step, StopHere, fileName, bytesBefore);
    FillKillTestSchedule(schedule, ++generation);
    schedule.SaveToFile();
    std::fprintf(stderr, "the save did not reach the step\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    try {
        if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
            TReadingSchedule schedule;
            schedule.SetFileName(QString::fromLocal8Bit(argv[2]));
            schedule.SetFileHandle();
            WaitToBeKilled(schedule.FileOpen() ? "held" : "missing");
        }
        if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "save") == 0) {
            const std::optional<TLXAtomicFileStep> step = argc == 6 ? StepNamed(argv[4]) : std::nullopt;
            if (argc == 6 && !step) {
                std::fprintf(stderr, "unknown step %s\n", argv[4]);
                return 2;
            }
            return Save(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), step, argc == 6 ? std::atoll(argv[5]) : 0);
        }
        std::fprintf(stderr, "usage: %s save FILE SAVES [create|write|sync|rename BYTES] | hold FILE\n", argv[0]);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
