// Tests of atomic file replacement: contents, permissions, locks, kept descriptors and every failing step.
#include "platform/LXAtomicFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The struct starts zeroed, so a failed stat gives 0 and the comparison in the caller fails
// instead of reading garbage. The mask 07777 drops the file type bits but keeps setuid, setgid and
// sticky next to the rwx bits.
mode_t PermissionsOf(const QString &fileName)
{
    struct stat st = {};
    ::stat(QFile::encodeName(fileName).constData(), &st);
    return st.st_mode & 07777;
}

// Whether another open file description can take an exclusive flock on the file now.
bool CanLockExclusively(const QString &fileName)
{
    // flock belongs to the open file description, so this fresh open competes with a lock taken
    // through another descriptor, even one of the same process. A file that can't be opened also
    // gives false, so callers that expect a lock check separately that the file is there.
    const TLXFileHandle handle(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC));
    return handle.IsOpen() && ::flock(handle.Get(), LOCK_EX | LOCK_NB) == 0;
}

class AtomicFileTest : public ::testing::Test
{
protected:
    // Hidden files are listed too, so a leftover can't escape the exact comparisons by having a
    // dot name. Folders are left out.
    QStringList FolderEntries() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden); }

    TTestFolder Folder;
    // The initializer uses Folder, so Folder has to stay declared before Target.
    QString Target = Folder.file(QStringLiteral("data.bin"));
};

} // namespace

TEST_F(AtomicFileTest, WriteFileCreatesAndReplacesWholeFiles)
{
    TLXAtomicFile::WriteFile(Target, "first contents");
    EXPECT_EQ(ReadFile(Target), "first contents");
    // The second contents are shorter than the first, so a write over the old file without
    // truncation would leave a visible tail.
    TLXAtomicFile::WriteFile(Target, "second");
    EXPECT_EQ(ReadFile(Target), "second");
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("data.bin")});
}

TEST_F(AtomicFileTest, NewFilesGetTheAskedPermissionsAndReplacementsKeepTheOldOnes)
{
    TLXAtomicFileOptions privateFile;
    privateFile.NewFileMode = 0600;
    TLXAtomicFile::WriteFile(Target, "x", privateFile);
    EXPECT_EQ(PermissionsOf(Target), mode_t(0600));

    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0640), 0);
    // Default options are passed here on purpose: 0640 can then only come from the file being
    // replaced, not from NewFileMode.
    TLXAtomicFile::WriteFile(Target, "y");
    EXPECT_EQ(PermissionsOf(Target), mode_t(0640));

    const QString other = Folder.file(QStringLiteral("other.bin"));
    // umask can only be read by setting it, so a value is set and the old one put back at once.
    // The mask applies to the whole process. With a mask of 022 the expected mode is 0666 & ~022 =
    // 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    TLXAtomicFile::WriteFile(other, "z");
    EXPECT_EQ(PermissionsOf(other), mode_t(0666 & ~mask));
}

TEST_F(AtomicFileTest, TheNewFileIsLockedWhileItIsWrittenAndRemovedWhenNotCommitted)
{
    Folder.write(QStringLiteral("data.bin"), "old");
    QString newName;
    {
        // Commit is not called, so the end of this block is what discards the new file and leaves
        // the old target in place.
        TLXAtomicFile file(Target);
        newName = file.NewFileName();
        file.Write("partial", 7);
        EXPECT_TRUE(newName.startsWith(Target + u'.'));
        EXPECT_TRUE(newName.endsWith(QStringLiteral(".lxtmp")));
        // The name is the target's name and a dot, 32 characters of id and the 6 of ".lxtmp": 9 +
        // 32 + 6 = 47 for data.bin.
        EXPECT_EQ(QFileInfo(newName).fileName().size(), QStringLiteral("data.bin.").size() + 32 + 6);
        EXPECT_TRUE(QFile::exists(newName));
        EXPECT_FALSE(CanLockExclusively(newName)) << "a replacement in progress must look alive";
    }
    EXPECT_FALSE(QFile::exists(newName));
    EXPECT_EQ(ReadFile(Target), "old");
}

TEST_F(AtomicFileTest, LeftoversOfUnfinishedReplacementsAreRemovedWhenNoOneHoldsThem)
{
    Folder.write(QStringLiteral("data.bin"), "old");
    const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    struct TCase
    {
        QString Name;
        bool Removed;
    };
    // The first two names fit the pattern of the target's name, 32 uppercase hex digits and the
    // suffix. The others each break one part of it: lowercase digits, 31 digits, a G among them,
    // text after the suffix, a different name in front, or the id before the name.
    const TCase cases[] = {
        {QStringLiteral("data.bin.") + id + QStringLiteral(".lxtmp"), true},
        {QStringLiteral("data.bin.FEDCBA9876543210FEDCBA9876543210.lxtmp"), true},
        // Not a name this class generates for data.bin.
        {QStringLiteral("data.bin.") + id.toLower() + QStringLiteral(".lxtmp"), false},
        {QStringLiteral("data.bin.") + id.left(31) + QStringLiteral(".lxtmp"), false},
        {QStringLiteral("data.bin.") + id.left(31) + QStringLiteral("G.lxtmp"), false},
        {QStringLiteral("data.bin.") + id + QStringLiteral(".lxtmp.keep"), false},
        {QStringLiteral("xdata.bin.") + id + QStringLiteral(".lxtmp"), false},
        {QStringLiteral("other.bin.") + id + QStringLiteral(".lxtmp"), false},
        {id + QStringLiteral("_new-data.bin"), false},
    };
    for (const TCase &c : cases)
        Folder.write(c.Name, "left behind");
    // One that a live replacement still holds, a link and a folder of the pattern stay too.
    const QString held = Folder.write(QStringLiteral("data.bin.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.lxtmp"), "busy");
    // The holder stands in for a running replacement and must stay open until the checks are done,
    // since closing it would release the lock and make the file a leftover.
    const TLXFileHandle holder(::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0);
    // The link points to a real file with known contents, so following it instead of skipping it
    // would show up here.
    const QString outside = Folder.write(QStringLiteral("outside"), "linked");
    const QString link = Folder.file(QStringLiteral("data.bin.BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.lxtmp"));
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("data.bin.CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.lxtmp")));

    // No cleanup is called explicitly: replacing the target removes its leftovers as part of the
    // work.
    TLXAtomicFile::WriteFile(Target, "new");
    EXPECT_EQ(ReadFile(Target), "new");
    for (const TCase &c : cases)
        EXPECT_EQ(QFile::exists(Folder.file(c.Name)), !c.Removed) << qPrintable(c.Name);
    EXPECT_EQ(ReadFile(held), "busy");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile(outside), "linked");
    EXPECT_TRUE(QFileInfo(Folder.file(QStringLiteral("data.bin.CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.lxtmp"))).isDir());
    // The write has already removed both matching leftovers, and the held file, the link and the
    // folder don't count, so 0 remain. For other.bin its own leftover is found even though
    // other.bin itself doesn't exist.
    EXPECT_EQ(TLXAtomicFile::RemoveStaleNewFiles(Target), 0);
    EXPECT_EQ(TLXAtomicFile::RemoveStaleNewFiles(Folder.file(QStringLiteral("other.bin"))), 1);
}

TEST_F(AtomicFileTest, AReplacementInProgressKeepsItsNewFileWhileAnotherOneCleansUp)
{
    TLXAtomicFile first(Target);
    first.Write("first", 5);
    // This runs a whole replacement, cleanup included, while the first one is still open. The lock
    // on the first one's new file is what keeps it from being taken for a leftover.
    TLXAtomicFile::WriteFile(Target, "second");
    EXPECT_EQ(TLXAtomicFile::RemoveStaleNewFiles(Target), 0);
    ASSERT_TRUE(QFile::exists(first.NewFileName()));
    // The last commit decides the contents, even though its replacement was started first.
    first.Commit();
    EXPECT_EQ(ReadFile(Target), "first");
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("data.bin")});
}

TEST_F(AtomicFileTest, WriteAtAndCopyFromBuildTheNewFile)
{
    const QString source = Folder.write(QStringLiteral("source"), "0123456789");
    const TLXFileHandle input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    TLXAtomicFile file(Target);
    EXPECT_EQ(file.CopyFrom(input.Get(), 10), 10u);
    file.WriteAt(2, "ab", 2);
    file.WriteAt(12, "!", 1);
    // Both copies return the same ten bytes, so CopyFrom reads from the start of the source and
    // not from where the previous copy stopped.
    EXPECT_EQ(file.CopyFrom(input.Get(), 100), 10u) << "a shorter source copies what it has";
    file.Commit();
    // The first copy fills 0 to 9, "ab" overwrites 2 and 3, and "!" at 12 leaves 10 and 11 as zero
    // bytes. The second copy continues at 13, which gives 13 + 10 = 23 bytes. The length is passed
    // because the text contains zero bytes.
    EXPECT_EQ(ReadFile(Target), QByteArray("01ab456789\0\0!0123456789", 23));
}

TEST_F(AtomicFileTest, KeepOpenHandsOverTheLockedDescriptor)
{
    TLXAtomicFileOptions options;
    options.KeepOpen = true;
    TLXAtomicFile file(Target, options);
    file.Write("kept");
    TLXFileHandle handle = file.Commit();
    ASSERT_TRUE(handle.IsOpen());
    // Commit hands the descriptor to the caller, so the object no longer has one to close.
    EXPECT_EQ(file.Handle(), -1);
    // Eight zeroed bytes for four of data keep the buffer terminated for the QByteArray below.
    char buffer[8] = {};
    EXPECT_EQ(::pread(handle.Get(), buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(QByteArray(buffer), "kept");
    // The lock sits on the open file and not on its name, so it survives the rename and now guards
    // the target until the handle is closed.
    EXPECT_FALSE(CanLockExclusively(Target));
    EXPECT_TRUE(handle.Close());
    EXPECT_TRUE(CanLockExclusively(Target));
}

TEST_F(AtomicFileTest, NeverReplaceRefusesAnExistingTarget)
{
    TLXAtomicFileOptions options;
    options.NeverReplace = true;
    TLXAtomicFile::WriteFile(Target, "first", options);
    try {
        TLXAtomicFile::WriteFile(Target, "second", options);
        // Without this a call that doesn't throw would skip the catch block and its checks.
        FAIL() << "an existing file must not be replaced";
    } catch (const EAtomicFileError &e) {
        // The refusal comes only at the last step, when the new file is already written, so the
        // folder check below also shows that it was removed again.
        EXPECT_EQ(e.Step(), TLXAtomicFileStep::Rename);
        EXPECT_EQ(e.ErrorCode(), EEXIST);
    }
    EXPECT_EQ(ReadFile(Target), "first");
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("data.bin")});
}

TEST_F(AtomicFileTest, AMissingFolderFailsAtCreate)
{
    try {
        TLXAtomicFile::WriteFile(Folder.file(QStringLiteral("missing/data.bin")), "x");
        FAIL() << "no file can be made in a missing folder";
    } catch (const EAtomicFileError &e) {
        // The new file is made beside the target, so a missing folder already stops the first
        // step.
        EXPECT_EQ(e.Step(), TLXAtomicFileStep::Create);
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing/data.bin"))) << qPrintable(e.Message());
    }
}

namespace {

struct TFaultCase
{
    const char *Name;
    TLXAtomicFileStep Step;
    int Error;
    // Only the WritePart case sets this: the fault comes after 5 of the 28 bytes, so a partly
    // written new file has to be cleaned up too.
    int64_t BytesBefore;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TFaultCase. Without it, failures would print the parameter as raw bytes.
void PrintTo(const TFaultCase &faultCase, std::ostream *out)
{
    *out << faultCase.Name;
}

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from AtomicFileTest.
class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<TFaultCase>
{
};

} // namespace

TEST_P(AtomicFileFaultTest, AFailingStepKeepsTheOldFileAndLeavesNothingBehind)
{
    const TFaultCase &faultCase = GetParam();
    Folder.write(QStringLiteral("data.bin"), "old contents");
    {
        // The fault lasts as long as this object, so the block's end switches it off before the
        // last write, which must succeed.
        const TLXAtomicFileFault fault(faultCase.Step, faultCase.Error, QStringLiteral("data.bin"),
                                       faultCase.BytesBefore);
        try {
            TLXAtomicFile::WriteFile(Target, "new contents that are longer");
            FAIL() << "the step must fail";
        } catch (const EAtomicFileError &e) {
            EXPECT_EQ(e.Step(), faultCase.Step);
            EXPECT_EQ(e.ErrorCode(), faultCase.Error);
        }
        EXPECT_EQ(ReadFile(Target), "old contents");
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("data.bin")});

        // The fault only touches the targets it names.
        TLXAtomicFile::WriteFile(Folder.file(QStringLiteral("other.bin")), "fine");
        EXPECT_EQ(ReadFile(Folder.file(QStringLiteral("other.bin"))), "fine");
    }
    TLXAtomicFile::WriteFile(Target, "after the fault");
    EXPECT_EQ(ReadFile(Target), "after the fault");
}

// The errors are injected, so each case simply expects back the code it passed in. The names
// become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileFaultTest,
                         ::testing::Values(TFaultCase{"Create", TLXAtomicFileStep::Create, EACCES, 0},
                                           TFaultCase{"WriteNothing", TLXAtomicFileStep::Write, ENOSPC, 0},
                                           TFaultCase{"WritePart", TLXAtomicFileStep::Write, ENOSPC, 5},
                                           TFaultCase{"Sync", TLXAtomicFileStep::Sync, EIO, 0},
                                           TFaultCase{"Rename", TLXAtomicFileStep::Rename, EXDEV, 0}),
                         [](const ::testing::TestParamInfo<TFaultCase> &paramInfo) { return paramInfo.param.Name; });

TEST(FileHandle, ClosesOnceAndMovesOwnership)
{
    TTestFolder folder;
    const QByteArray name = QFile::encodeName(folder.write(QStringLiteral("f"), "x"));
    TLXFileHandle first(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    // The number is kept because first gives it up in the move, and it is needed later to ask the
    // system about the descriptor.
    const int fd = first.Get();
    ASSERT_GE(fd, 0);
    TLXFileHandle second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(second.Get(), fd);
    // Assigning an empty holder must close the descriptor held so far. The check that follows
    // relies on nothing being opened in between, since the system could hand out the same number
    // again.
    second = TLXFileHandle();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor must be closed";
    EXPECT_TRUE(second.Close()) << "closing an empty holder succeeds";
}

namespace {

// What the pause seam's procedure saw: the target and the new file's contents at the moment it was called.
struct TPauseSight
{
    int Calls = 0;
    QByteArray Target;
    QByteArray NewFile;
};
// RecordPause takes no arguments, so its input and its result go through these two globals.
TPauseSight PauseSight;
QString PauseTarget;

void RecordPause()
{
    ++PauseSight.Calls;
    PauseSight.Target = ReadFile(PauseTarget);
    const QStringList entries =
        QDir(QFileInfo(PauseTarget).absolutePath()).entryList({QStringLiteral("*.lxtmp")}, QDir::Files | QDir::Hidden);
    // "(none)" stands for no new file or more than one, which keeps both apart from a single new
    // file that is still empty.
    PauseSight.NewFile =
        entries.size() == 1 ? ReadFile(QFileInfo(PauseTarget).absolutePath() + u'/' + entries[0]) : "(none)";
}

struct TPauseCase
{
    const char *Name;
    TLXAtomicFileStep Step;
    int64_t BytesBefore;
    QByteArray NewFileThen;
};

void PrintTo(const TPauseCase &pauseCase, std::ostream *out)
{
    *out << pauseCase.Name;
}

class AtomicFilePauseTest : public AtomicFileTest, public ::testing::WithParamInterface<TPauseCase>
{
};

} // namespace

TEST_P(AtomicFilePauseTest, TheProcedureSeesTheNewFileAsFarAsTheStepAndTheOldTarget)
{
    const TPauseCase &pauseCase = GetParam();
    Folder.write(QStringLiteral("data.bin"), "old contents");
    // The globals outlive each case, so both are set before the pause exists. Otherwise Calls
    // would add up over the cases.
    PauseSight = {};
    PauseTarget = Target;
    {
        const TLXAtomicFilePause pause(pauseCase.Step, RecordPause, QStringLiteral("data.bin"), pauseCase.BytesBefore);
        TLXAtomicFile file(Target);
        // Two writes of 4 and 8 bytes show that BytesBefore counts over the whole file: 2 stops
        // inside the first, 4 between them, and 7 three bytes into the second, at "new con".
        file.Write(QByteArray("new "));
        file.Write(QByteArray("contents"));
        file.Commit();
        // Other targets never stop.
        TLXAtomicFile::WriteFile(Folder.file(QStringLiteral("other.bin")), "other");
    }
    // Exactly one call is expected although the file is written in two parts and another target is
    // written under the same pause.
    EXPECT_EQ(PauseSight.Calls, 1);
    EXPECT_EQ(PauseSight.Target, "old contents");
    EXPECT_EQ(PauseSight.NewFile, pauseCase.NewFileThen);
    EXPECT_EQ(ReadFile(Target), "new contents");
}

// Create expects an empty file and not "(none)", so that pause comes once the new file exists.
// Rename still sees the old target, so that pause comes before the names are switched.
INSTANTIATE_TEST_SUITE_P(Steps, AtomicFilePauseTest,
                         ::testing::Values(TPauseCase{"Create", TLXAtomicFileStep::Create, 0, ""},
                                           TPauseCase{"WriteNothing", TLXAtomicFileStep::Write, 0, ""},
                                           TPauseCase{"WriteInsideTheFirstPart", TLXAtomicFileStep::Write, 2, "ne"},
                                           TPauseCase{"WriteBetweenParts", TLXAtomicFileStep::Write, 4, "new "},
                                           TPauseCase{"WriteInsideTheSecondPart", TLXAtomicFileStep::Write, 7,
                                                      "new con"},
                                           TPauseCase{"Sync", TLXAtomicFileStep::Sync, 0, "new contents"},
                                           TPauseCase{"Rename", TLXAtomicFileStep::Rename, 0, "new contents"}),
                         [](const ::testing::TestParamInfo<TPauseCase> &caseInfo) { return caseInfo.param.Name; });
