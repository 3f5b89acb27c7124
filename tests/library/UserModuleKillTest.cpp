// A process killed while it saves a user module always leaves a module that opens with the text of the last save it
// reported or of the save it was in the middle of. The child process stops at a chosen moment of a save (on the
// atomic file's pause seam) and is killed there, so every moment is reached every time.
#include "library/LXDictionaryModule.h"
#include "tests/library/UserModuleKillText.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct TKillCase
{
    const char *Name;
    // Saves the child completes before the one it stops in; without Step it stops after them.
    int Saves;
    const char *Step;
    int64_t BytesBefore;
    // Whose replacement stops: the module's file or its backup copy.
    bool InBackup;
};

void PrintTo(const TKillCase &killCase, std::ostream *out)
{
    *out << killCase.Name;
}

const TKillCase KillCases[] = {
    {"AfterCompletedSaves", 2, nullptr, 0, false},
    {"NewFileCreated", 1, "create", 0, false},
    {"NothingWritten", 1, "write", 0, false},
    {"OneByteWritten", 1, "write", 1, false},
    {"HeaderAlmostWritten", 1, "write", 514, false},
    {"HeaderWritten", 0, "write", 515, false},
    {"DirectoryWritten", 2, "write", 4096, false},
    {"VerseIndexHalfWritten", 1, "write", 100000, false},
    {"BeforeSync", 1, "sync", 0, false},
    {"BeforeRename", 3, "rename", 0, false},
    {"BackupHalfWritten", 1, "write", 100000, true},
    {"BackupBeforeRename", 1, "rename", 0, true},
};

class UserModuleKill : public ::testing::TestWithParam<TKillCase>
{
protected:
    void SetUp() override
    {
        Path = WriteLibraryFixture(ModuleFolder,
                                   UserBookFixture({FixtureEntry(u"Entry"_qs, {}),
                                                    FixtureEntry(u"Other"_qs, {u"Kept <vrl:1>Gen 1:1</vrl>"_qs})}),
                                   u"Notes.lx5book"_qs);
        TLXDictionaryModule module(Path, true);
        module.SaveEntry(KillTestText(0), 0, &EnglishTestBible());
    }

    // Runs the child until it says it stopped, kills it, and returns the last generation it reported.
    int RunAndKill(const QStringList &arguments)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_qs, TempFolder.path());
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(LECTRIX_SAVE_CHILD), arguments);
        EXPECT_TRUE(child.waitForStarted());
        int last = 0;
        bool stopped = false;
        while (!stopped) {
            if (!child.canReadLine() && !child.waitForReadyRead(-1)) {
                ADD_FAILURE() << "the child ended without stopping: " << child.readAllStandardError().toStdString();
                return last;
            }
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line == "stopped")
                    stopped = true;
                else
                    last = line.toInt();
            }
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        EXPECT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        return last;
    }

    TTestFolder ModuleFolder;
    TTestFolder TempFolder;
    QString Path;
};

} // namespace

TEST_P(UserModuleKill, LeavesTheOldOrTheNewText)
{
    const TKillCase &killCase = GetParam();
    QStringList arguments{Path, QString::number(killCase.Saves)};
    if (killCase.Step)
        arguments << QString::fromLatin1(killCase.Step) << QString::number(killCase.BytesBefore)
                  << (killCase.InBackup ? u"backup-"_qs : QFileInfo(Path).canonicalFilePath());
    const int last = RunAndKill(arguments);
    EXPECT_EQ(last, killCase.Saves);

    // A save that had not renamed its new file over the old one leaves the old text, a completed one the new.
    TLXDictionaryModule module(Path, true);
    // Opening the module for editing removes the new file the killed save left beside it.
    EXPECT_EQ(QDir(ModuleFolder.path()).entryList({u"*.lxtmp"_qs}, QDir::Files | QDir::Hidden), QStringList{});
    const QString text = module.GetEntryText(0);
    EXPECT_EQ(KillTestGeneration(text), last);
    EXPECT_EQ(text, KillTestText(last));
    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Entry"_qs, u"Other"_qs}));
    EXPECT_EQ(module.GetEntryText(1), u"Kept <vrl:1>Gen 1:1</vrl>\r\n"_qs);
    const int32_t verseIndex = last % 31;
    EXPECT_EQ(module.GetVerseLinks(verseIndex), (verseIndex == 0 ? TEntryIndexArray{0, 1} : TEntryIndexArray{0}));
    ExpectSoundUserModule(module);

    // What the killed process left beside the module (its unfinished new file) does not stand in the way.
    module.SaveEntry(KillTestText(last + 1), 0, &EnglishTestBible());
    EXPECT_EQ(KillTestGeneration(TLXDictionaryModule(Path, false).GetEntryText(0)), last + 1);
    EXPECT_TRUE(QDir(ModuleFolder.path()).entryList({u"*.lx5book"_qs}, QDir::Files) ==
                QStringList{u"Notes.lx5book"_qs});
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, UserModuleKill, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<TKillCase> &caseInfo) { return caseInfo.param.Name; });
