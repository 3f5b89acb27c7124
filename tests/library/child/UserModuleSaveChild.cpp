// A child process of the kill test: saves entry 0 of a user book again and again with the next generation number,
// and prints each number once its save has completed.
#include "library/LXDictionaryModule.h"
#include "tests/library/UserModuleKillText.h"
#include "tests/support/VerseRefTestBible.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    try {
        TLXDictionaryModule module(QString::fromLocal8Bit(argv[1]), true);
        TLXBibleModule &bible = EnglishTestBible();
        for (int generation = KillTestGeneration(module.GetEntryText(0)) + 1;; ++generation) {
            module.SaveEntry(KillTestText(generation), 0, &bible);
            std::printf("%d\n", generation);
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
