// Failures while a user module's file is replaced: a write that fails at each step of the replacement leaves the old
// file, the object's last header and the backup copy for the failure report, private to the user and named in the
// failure's message; the next completed change removes it.
#include "library/LXDictionaryModule.h"
#include "platform/LXAtomicFile.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace {

// The permission bits of a file or folder.
int ModeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct TEditCase
{
    const char *Name;
    bool SortedBook;
    std::function<void(TLXDictionaryModule &)> Edit;
};

const TEditCase EditCases[] = {
    {"save", true,
     [](TLXDictionaryModule &m) { m.SaveEntry(u"New <scripref>Gen 1:2</scripref>"_qs, 0, &EnglishTestBible()); }},
    {"create several", true,
     [](TLXDictionaryModule &m) {
         m.CreateMultipleNewEntries({u"Kiwi"_qs, u"Lime"_qs}, &EnglishTestBible());
     }},
    {"rename entry", true, [](TLXDictionaryModule &m) { m.RenameEntry(0, u"Quince"_qs, &EnglishTestBible()); }},
    {"delete", true, [](TLXDictionaryModule &m) { m.DeleteEntry(1); }},
    {"rebuild", false, [](TLXDictionaryModule &m) { m.CreateNewEntry(u"Kiwi"_qs, &EnglishTestBible()); }},
    {"rename module", true, [](TLXDictionaryModule &m) { m.RenameModule(u"Renamed"_qs, u"RENAMED"_qs); }},
};

struct TStepCase
{
    const char *Name;
    TLXAtomicFileStep Step;
};

const TStepCase StepCases[] = {{"create", TLXAtomicFileStep::Create},
                               {"write", TLXAtomicFileStep::Write},
                               {"sync", TLXAtomicFileStep::Sync},
                               {"rename", TLXAtomicFileStep::Rename}};

class FailedReplacement : public ::testing::TestWithParam<std::tuple<TEditCase, TStepCase>>
{
protected:
    void SetUp() override
    {
        TLibraryFixture fixture = UserBookFixture({FixtureEntry(u"Mango"_qs, {u"Yellow"_qs}),
                                                   FixtureEntry(u"Apple"_qs, {u"Red <scripref>Gen 1:1</scripref>"_qs}),
                                                   FixtureEntry(u"Pear"_qs, {u"Green"_qs})});
        fixture.SortEntries = std::get<0>(GetParam()).SortedBook;
        Path = WriteLibraryFixture(ModuleFolder, fixture, u"Notes.lx5book"_qs);
        Original = FileBytes(Path);
    }

    QStringList LeftInFolder(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TTestFolder ModuleFolder;
    TTestFolder CacheFolder;
    TEnvOverride Cache{"XDG_CACHE_HOME", QFile::encodeName(CacheFolder.path())};
    // Where the backup copies go: the program's private folder in the user's cache.
    QString BackupFolder() const { return QFileInfo(CacheFolder.path()).canonicalFilePath() + u"/Lectrix/Backups"_qs; }
    QString Path;
    QByteArray Original;
};

} // namespace

TEST_P(FailedReplacement, LeavesTheOldFileTheLastHeaderAndTheBackup)
{
    const auto &[edit, step] = GetParam();
    // A module only its owner may read keeps its copy the same.
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    TLXDictionaryModule module(Path, true);
    const std::vector<TEntryContent> before = BookContent(module);
    QString message;
    {
        const TLXAtomicFileFault fault(step.Step, ENOSPC, QFileInfo(Path).canonicalFilePath(), 100);
        try {
            edit.Edit(module);
            ADD_FAILURE() << "the change did not fail";
        } catch (const EUserModuleChangeError &error) {
            message = error.Message();
        }
    }
    EXPECT_EQ(FileBytes(Path), Original);
    EXPECT_EQ(LeftInFolder(ModuleFolder.path()), QStringList{u"Notes.lx5book"_qs});
    EXPECT_EQ(BookContent(module), before);
    EXPECT_EQ(module.Title(), u"My Notes"_qs);
    EXPECT_EQ(module.FileName(), Path);
    ASSERT_FALSE(module.BackupFile().isEmpty());
    EXPECT_EQ(FileBytes(module.BackupFile()), Original);
    EXPECT_EQ(module.BackupPreviousFileName(), u"Notes.lx5book"_qs);
    EXPECT_EQ(QFileInfo(module.BackupFile()).absolutePath(), BackupFolder());
    EXPECT_EQ(ModeOf(module.BackupFile()), 0600);
    EXPECT_EQ(ModeOf(BackupFolder()), 0700);
    // The user is told where the copy is.
    EXPECT_TRUE(message.endsWith(
        u"\n\nA copy of the module as it was before this change is kept in \"%1\"."_qs.arg(module.BackupFile())))
        << message.toStdString();
    EXPECT_EQ(BookContent(TLXDictionaryModule(module.BackupFile(), false)), before);

    // The next completed change removes the kept copy.
    const QString backup = module.BackupFile();
    edit.Edit(module);
    EXPECT_TRUE(module.BackupFile().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(LeftInFolder(BackupFolder()).isEmpty());
    ExpectSoundUserModule(module, std::string_view(edit.Name) != "rename module");
}

// Without room for the backup copy the change is still made (the file is replaced whole or not at all, so the old
// one was never at risk), and it says once that it was saved without a copy.
TEST_P(FailedReplacement, AFailedBackupStillSavesTheChangeAndSaysSo)
{
    const auto &[edit, step] = GetParam();
    TLXDictionaryModule module(Path, true);
    QStringList told;
    const auto previous = std::exchange(TLXDictionaryModule::OnSavedWithoutBackup,
                                        [&](TLXDictionaryModule &saved, const QString &reason) {
                                            EXPECT_EQ(&saved, &module);
                                            told.append(reason);
                                        });
    {
        const TLXAtomicFileFault fault(step.Step, ENOSPC, u"backup-"_qs, 10);
        EXPECT_NO_THROW(edit.Edit(module));
    }
    TLXDictionaryModule::OnSavedWithoutBackup = previous;
    EXPECT_NE(FileBytes(module.FileName()), Original);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(SysErrorMessage(ENOSPC))) << told.front().toStdString();
    EXPECT_TRUE(module.BackupFile().isEmpty());
    EXPECT_TRUE(LeftInFolder(BackupFolder()).isEmpty());
    EXPECT_EQ(LeftInFolder(ModuleFolder.path()), QStringList{QFileInfo(module.FileName()).fileName()});
    ExpectSoundUserModule(module, std::string_view(edit.Name) != "rename module");

    // The next change has its copy again, and nothing to tell.
    TLXDictionaryModule::OnSavedWithoutBackup = [&](TLXDictionaryModule &, const QString &reason) {
        told.append(reason);
    };
    module.SaveEntry(u"Later"_qs, 0, &EnglishTestBible());
    TLXDictionaryModule::OnSavedWithoutBackup = previous;
    EXPECT_EQ(told.size(), 1);
}

// Neither the copy nor the new file can be written: the change fails, and the old file stays.
TEST(FailedBackupAndReplacement, LeavesTheOldFile)
{
    TTestFolder folder;
    const QString path =
        WriteLibraryFixture(folder, UserBookFixture({FixtureEntry(u"Mango"_qs, {u"Yellow"_qs})}), u"Notes.lx5book"_qs);
    const QByteArray original = FileBytes(path);
    TLXDictionaryModule module(path, true);
    {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC);
        EXPECT_THROW(module.SaveEntry(u"New"_qs, 0, &EnglishTestBible()), Exception);
    }
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_TRUE(module.BackupFile().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"Notes.lx5book"_qs});
}

INSTANTIATE_TEST_SUITE_P(EveryEditAndStep, FailedReplacement,
                         ::testing::Combine(::testing::ValuesIn(EditCases), ::testing::ValuesIn(StepCases)),
                         [](const auto &caseInfo) {
                             std::string name =
                                 std::string(std::get<0>(caseInfo.param).Name) + "_" + std::get<1>(caseInfo.param).Name;
                             for (char &c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(FailedRebuild, HidesTheProgressWindow)
{
    TTestFolder folder;
    TLibraryFixture fixture =
        UserBookFixture({FixtureEntry(u"Mango"_qs, {u"Yellow"_qs}), FixtureEntry(u"Apple"_qs, {})});
    fixture.SortEntries = false;
    const QString path = WriteLibraryFixture(folder, fixture, u"Notes.lx5book"_qs);
    TLXDictionaryModule module(path, true);
    TRecordingProgressWindow window;
    {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Sync, EIO, QFileInfo(path).canonicalFilePath());
        EXPECT_THROW(module.CreateNewEntry(u"Kiwi"_qs, &EnglishTestBible()), Exception);
    }
    ASSERT_FALSE(window.Calls.isEmpty());
    EXPECT_EQ(window.Calls.first(), u"Show"_qs);
    EXPECT_EQ(window.Calls.last(), u"Hide"_qs);
    EXPECT_EQ(window.Calls.count(u"Show"_qs), 1);
    EXPECT_EQ(window.Calls.count(u"Hide"_qs), 1);
    QFile::remove(module.BackupFile());
}

TEST(BackupCopy, NoOtherUserCanReadIt)
{
    TTestFolder moduleFolder;
    TTestFolder cache;
    const TEnvOverride cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString path = WriteLibraryFixture(moduleFolder, UserBookFixture({FixtureEntry(u"Mango"_qs, {u"Yellow"_qs})}),
                                             u"N.lx5book"_qs);
    // A module others may read still gets a copy for its owner alone.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    TLXDictionaryModule module(path, true);
    module.MakeBackup();
    EXPECT_TRUE(module.BackupFile().startsWith(QFileInfo(cache.path()).canonicalFilePath() + u"/Lectrix/Backups/"_qs))
        << module.BackupFile().toStdString();
    EXPECT_EQ(ModeOf(module.BackupFile()), 0600);
    EXPECT_EQ(FileBytes(module.BackupFile()), FileBytes(path));
    module.DiscardBackup();
}
