// A process killed at random moments while it saves a user module in a loop always leaves a module that opens with
// the text of the last save it reported or of the save it was in the middle of.
#include "library/LXDictionaryModule.h"
#include "tests/library/UserModuleKillText.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace {

// Kills, kept small: each round starts a process and waits for a few saves with a synced file each.
constexpr int Rounds = 24;

// Reads the generation numbers the child printed so far; the last one is kept in Last.
void ReadReports(QProcess &child, int &last, int &count)
{
    while (child.canReadLine()) {
        bool ok = false;
        const int generation = child.readLine().trimmed().toInt(&ok);
        if (ok) {
            last = generation;
            ++count;
        }
    }
}

} // namespace

TEST(UserModuleKill, EveryKillLeavesTheOldOrTheNewText)
{
    TTestFolder folder;
    TTestFolder temp;
    const QString path = WriteLibraryFixture(
        folder,
        UserBookFixture({FixtureEntry(u"Entry"_qs, {}), FixtureEntry(u"Other"_qs, {u"Kept <vrl:1>Gen 1:1</vrl>"_qs})}),
        u"Notes.lx5book"_qs);
    {
        TLXDictionaryModule module(path, true);
        module.SaveEntry(KillTestText(0), 0, &EnglishTestBible());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_qs, temp.path());
    std::mt19937 random(20261214);
    int saved = 0;
    std::chrono::microseconds saveTime(2000);

    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(LECTRIX_SAVE_CHILD), {path});
        ASSERT_TRUE(child.waitForStarted());
        // Wait for a few saves so the kill falls into a save in full swing, then pick a moment within the next one.
        int last = saved;
        int reports = 0;
        const int wanted = std::uniform_int_distribution<int>(1, 3)(random);
        QElapsedTimer timer;
        while (reports < wanted) {
            ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
            if (reports == 0)
                timer.start();
            ReadReports(child, last, reports);
        }
        if (reports > 1)
            saveTime = std::chrono::microseconds(timer.nsecsElapsed() / 1000 / (reports - 1));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, saveTime.count())(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(60000));
        ReadReports(child, last, reports);

        const TLXDictionaryModule module(path, true);
        const QString text = module.GetEntryText(0);
        const int generation = KillTestGeneration(text);
        EXPECT_TRUE(generation == last || generation == last + 1) << generation << " after report " << last;
        EXPECT_EQ(text, KillTestText(generation));
        EXPECT_EQ(module.EntryTitles(), (QStringList{u"Entry"_qs, u"Other"_qs}));
        EXPECT_EQ(module.GetEntryText(1), u"Kept <vrl:1>Gen 1:1</vrl>\r\n"_qs);
        const int32_t verseIndex = generation % 31;
        EXPECT_EQ(module.GetVerseLinks(verseIndex), (verseIndex == 0 ? TEntryIndexArray{0, 1} : TEntryIndexArray{0}));
        saved = generation;
    }
}
