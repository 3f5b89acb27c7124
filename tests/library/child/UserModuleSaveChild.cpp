// A child process of the kill test: saves entry 0 of a user book with the next generation number a given number of
// times, printing each number once its save has completed, then stops at a chosen moment of one more save (or after
// the last one) and prints "stopped" and waits there to be killed.
#include "library/LXDictionaryModule.h"
#include "platform/LXAtomicFile.h"
#include "tests/library/UserModuleKillText.h"
#include "tests/support/VerseRefTestBible.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

[[noreturn]] void StopHere()
{
    std::printf("stopped\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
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

} // namespace

// Arguments: MODULE SAVES [STEP BYTES TARGETPART]. Without STEP the process stops after SAVES saves; with it, within
// save SAVES + 1 when the replacement of a file whose name contains TARGETPART reaches STEP (for "write": after
// BYTES bytes).
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: %s MODULE SAVES [create|write|sync|rename BYTES TARGETPART]\n", argv[0]);
        return 2;
    }
    const int saves = std::atoi(argv[2]);
    const std::optional<TLXAtomicFileStep> step = argc == 6 ? StepNamed(argv[3]) : std::nullopt;
    if (argc == 6 && !step) {
        std::fprintf(stderr, "unknown step %s\n", argv[3]);
        return 2;
    }
    try {
        TLXDictionaryModule module(QString::fromLocal8Bit(argv[1]), true);
        TLXBibleModule &bible = EnglishTestBible();
        int generation = KillTestGeneration(module.GetEntryText(0));
        for (int save = 0; save < saves; ++save) {
            module.SaveEntry(KillTestText(++generation), 0, &bible);
            std::printf("%d\n", generation);
            std::fflush(stdout);
        }
        if (!step)
            StopHere();
        const TLXAtomicFilePause pause(*step, StopHere, QString::fromLocal8Bit(argv[5]), std::atoll(argv[4]));
        module.SaveEntry(KillTestText(++generation), 0, &bible);
        std::fprintf(stderr, "the save did not reach the step\n");
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
