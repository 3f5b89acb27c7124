// Tests of the shared file-system routines: trash, moves, folder probes, temporary names and retried deletes.
#include "platform/LXTryFileAccessRoutines.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace {

// Tests run as root, so permissions cannot make a folder unwritable: a folder below a regular file never exists.
QString UnusableFolder(const TTestFolder &folder)
{
    // Creating the folder fails as well, because a path component that is a regular file gives
    // ENOTDIR even to root. So the path serves both routines that probe a folder and routines that
    // would try to make it.
    return folder.write(QStringLiteral("plain-file"), QByteArray("x")) + QStringLiteral("/folder");
}

// A second file system, when the machine has one that can be written.
QString OtherFileSystemFolder(const QString &near)
{
    struct stat a, b;
    // Equal st_dev values mean one file system, where a plain rename would do and the cross-device
    // path would not be tested. A failed stat of either path counts as having no second file
    // system.
    if (::stat(QFile::encodeName(near).constData(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        return {};
    // An empty string tells the caller to skip its test.
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QString();
}

// The trash lives in a test folder, not in the user's.
class RecycleBin : public ::testing::Test
{
protected:
    TTestFolder Folder;
    TTestFolder DataHome;
    // Must stay declared after DataHome: members are built in declaration order, and this
    // initializer calls DataHome.file. Encoding the name gives the environment the same bytes the
    // file system uses.
    TEnvOverride Xdg{"XDG_DATA_HOME", QFile::encodeName(DataHome.file(QStringLiteral("share")))};

    // The trash keeps contents under files/ and a matching .trashinfo record under info/. The
    // plain name can be expected here because each test gets a fresh fixture, so no earlier entry
    // forces a different one.
    QString Trashed(const QString &name) const { return DataHome.file(QStringLiteral("share/Trash/files/") + name); }
};

} // namespace

TEST_F(RecycleBin, DeleteToRecycleBinMovesFilesAndFolders)
{
    const QString file = Folder.write(QStringLiteral("a.lx9cmty"), QByteArray("abc"));
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("Assets")));
    Folder.write(QStringLiteral("Assets/p.png"), QByteArray("png"));

    // The result is an error code: 0 stands for success, anything else for a refusal.
    EXPECT_EQ(DeleteToRecycleBin(file), 0);
    EXPECT_EQ(DeleteToRecycleBin(Folder.file(QStringLiteral("Assets"))), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Folder.file(QStringLiteral("Assets"))));
    EXPECT_TRUE(QFile::exists(Trashed(QStringLiteral("a.lx9cmty"))));
    // The folder travels as a whole, so its file is found under the same relative path inside the
    // trash.
    EXPECT_TRUE(QFile::exists(Trashed(QStringLiteral("Assets/p.png"))));
    EXPECT_NE(DeleteToRecycleBin(Folder.file(QStringLiteral("missing"))), 0);
}

TEST_F(RecycleBin, ATrashThatCannotBeMadeRefusesAndARestoreUndoesAMove)
{
    const QString file = Folder.write(QStringLiteral("Highlighting.lx6hilite"), QByteArray("abc"));
    QString inTrash;
    // This overload also reports where the file landed. The restore below needs that path, since
    // the name in the trash could differ from the original one.
    ASSERT_EQ(DeleteToRecycleBin(file, inTrash), 0);
    EXPECT_EQ(inTrash, Trashed(QStringLiteral("Highlighting.lx6hilite")));
    EXPECT_TRUE(RestoreFromRecycleBin(inTrash, file));
    EXPECT_EQ(ReadFile(file), QByteArray("abc"));
    // The restore has to remove the record too, or the trash would go on listing an entry whose
    // file is gone.
    EXPECT_FALSE(QFile::exists(DataHome.file(QStringLiteral("share/Trash/info/Highlighting.lx6hilite.trashinfo"))));

    // A plain file where the trash folder belongs: the file stays where it is (and lands in no folder of the
    // current directory).
    ASSERT_TRUE(QDir(DataHome.file(QStringLiteral("share/Trash"))).removeRecursively());
    // The real Trash folder had to be removed first, as a file cannot be written over a folder of
    // the same name.
    DataHome.write(QStringLiteral("share/Trash"), QByteArray("not a folder"));
    EXPECT_NE(DeleteToRecycleBin(file), 0);
    EXPECT_EQ(ReadFile(file), QByteArray("abc"));
    // Setting a file aside renames it within its own folder, so it still works with an unusable
    // trash. The result is the new full path.
    EXPECT_EQ(SetAsideFile(file, QStringLiteral(".old")), file + QStringLiteral(".old"));
}

TEST_F(RecycleBin, DeleteFilesToRecycleBinNeedsFilesThatExist)
{
    // An empty list is reported as false, not as a success with nothing to do.
    EXPECT_FALSE(DeleteFilesToRecycleBin({}));
    const QStringList files = {Folder.write(QStringLiteral("a"), "1"), Folder.write(QStringLiteral("b"), "2")};
    EXPECT_TRUE(DeleteFilesToRecycleBin(files));
    // The empty source folder shows that both files went, so looking up one of them in the trash
    // is enough.
    EXPECT_TRUE(QDir(Folder.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(Trashed(QStringLiteral("b"))));
    EXPECT_FALSE(DeleteFilesToRecycleBin({Folder.file(QStringLiteral("missing"))}));
}

TEST(FileRoutines, MoveFilesToFolderReplacesFilesOfTheSameName)
{
    TTestFolder folder;
    TTestFolder target;
    const QStringList files = {folder.write(QStringLiteral("a.lx9book"), "new a"),
                               folder.write(QStringLiteral("b.lx9book"), "new b")};
    // Only a.lx9book has a namesake in the target, so one call covers both replacing a file and
    // adding a new one.
    target.write(QStringLiteral("a.lx9book"), "old a");

    EXPECT_FALSE(MoveFilesToFolder({}, target.path()));
    // Both refusals are tried while the source files are still in place. Had this call moved them,
    // the successful move below would find nothing and fail.
    EXPECT_FALSE(MoveFilesToFolder(files, target.file(QStringLiteral("missing"))));
    ASSERT_TRUE(MoveFilesToFolder(files, target.path()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    QFile moved(target.file(QStringLiteral("a.lx9book")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    // The contents have to be checked, because the name alone would also be there if the old file
    // had been kept.
    EXPECT_EQ(moved.readAll(), QByteArray("new a"));
    // The target exists and may end in a slash; the false comes from the source file that is
    // missing.
    EXPECT_FALSE(MoveFilesToFolder({folder.file(QStringLiteral("gone"))}, target.path() + QLatin1Char('/')));
}

TEST(FileRoutines, MoveFilesToFolderCrossesFileSystems)
{
    TTestFolder folder;
    const QString other = OtherFileSystemFolder(folder.path());
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system to move to";
    // QTemporaryDir replaces the X characters with random ones and removes the folder when the
    // test ends.
    QTemporaryDir target(other + QStringLiteral("/lectrix-move-XXXXXX"));
    const QString file = folder.write(QStringLiteral("c.lx9book"), "content");
    // A rename between file systems fails with EXDEV, so this move has to copy the contents and
    // then delete the source.
    ASSERT_TRUE(MoveFilesToFolder({file}, target.path()));
    EXPECT_FALSE(QFile::exists(file));
    // Comparing the whole listing also catches a leftover working file beside the moved one.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("c.lx9book")});
}

TEST(FileRoutines, IsFolderWritable)
{
    TTestFolder folder;
    EXPECT_TRUE(IsFolderWritable(folder.path()));
    EXPECT_TRUE(IsFolderWritable(folder.path() + QLatin1Char('/')));
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "the probe file must not stay";
    EXPECT_FALSE(IsFolderWritable(folder.file(QStringLiteral("missing"))));
    EXPECT_FALSE(IsFolderWritable(UnusableFolder(folder)));
    // /proc exists but takes no new files, not even from root, so this covers a folder that is
    // present and still refuses the probe.
    EXPECT_FALSE(IsFolderWritable(QStringLiteral("/proc")));
}

TEST(FileRoutines, RetryDeleteFile)
{
    TTestFolder folder;
    const QString file = folder.write(QStringLiteral("x"), "1");
    EXPECT_TRUE(RetryDeleteFile(file));
    EXPECT_FALSE(QFile::exists(file));

    // A missing file is answered before the first pause, however long the pauses are.
    const auto start = std::chrono::steady_clock::now();
    // A single pause would already last 60 seconds and break the bound checked next.
    EXPECT_FALSE(RetryDeleteFile(file, 8, std::chrono::seconds(60)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // A folder is never deleted as a file: every try fails.
    EXPECT_FALSE(RetryDeleteFile(folder.path(), 3, std::chrono::milliseconds(1)));
    // The folder is empty by now, so a call that also removes empty folders, as C's remove() does,
    // would have succeeded and shows up here.
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

TEST(FileRoutines, GetTempFolderEndsWithSlashOrIsUnusable)
{
    TTestFolder folder;
    {
        // The block ends this override before the next one for the same variable is made.
        TEnvOverride tmp("TMPDIR", QFile::encodeName(folder.path()));
        // The expected path is canonical because the test folder may itself be reached through a
        // link.
        EXPECT_EQ(GetTempFolder(), QFileInfo(folder.path()).canonicalFilePath() + QLatin1Char('/'));
    }
    // Empty, never the root folder: a caller that forgot to compare then writes beside itself, not into "/".
    TEnvOverride tmp("TMPDIR", QFile::encodeName(UnusableFolder(folder)));
    EXPECT_TRUE(GetTempFolder().isEmpty()) << GetTempFolder().toStdString();
    EXPECT_EQ(GetTempFolder(), NoTempFolder);
}

TEST(FileRoutines, GetUniqueTempFileNameIsNewAndNotCreated)
{
    TTestFolder temp;
    TTestFolder fallback;
    TEnvOverride tmp("TMPDIR", QFile::encodeName(temp.path()));
    // The folder is escaped because its path may hold characters special to a regular expression,
    // such as a dot. Anchoring makes the whole name match: folder, 32 uppercase hex digits, an
    // underscore, then the given name.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(GetTempFolder()) + QStringLiteral("[0-9A-F]{32}_backup-u\\.lx9cmty")));
    QSet<QString> names;
    for (int i = 0; i < 1000; ++i) {
        const QString name = GetUniqueTempFileName(fallback.path(), QStringLiteral("backup-u.lx9cmty"));
        EXPECT_TRUE(shape.match(name).hasMatch()) << qPrintable(name);
        names.insert(name);
    }
    // A set drops duplicates, so a single repeated name would leave 999 or fewer.
    EXPECT_EQ(names.size(), 1000);
    // Only names are handed out; creating the file is left to the caller.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST(FileRoutines, PrivateBackupFolderIsTheUsersAlone)
{
    TTestFolder cache;
    TEnvOverride home("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString folder = QFileInfo(cache.path()).canonicalFilePath() + QStringLiteral("/Lectrix/Backups/");
    // The mask drops the file type bits, so a folder's 040700 becomes 0700. A failed stat gives
    // -1, which equals no mode.
    const auto mode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // Made when missing, and narrowed when it was made open to others.
    EXPECT_EQ(PrivateBackupFolder(), folder);
    // The exact mode matters: with a usual umask of 022 a plain mkdir would leave 0755.
    EXPECT_EQ(mode(folder), 0700);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(PrivateBackupFolder(), folder);
    EXPECT_EQ(mode(folder), 0700);
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(folder) + QStringLiteral("[0-9A-F]{32}_backup-u\\.lx9cmty")));
    EXPECT_TRUE(shape.match(GetUniquePrivateFileName(cache.path(), QStringLiteral("backup-u.lx9cmty"))).hasMatch());

    // A link put in its place (to a folder others can read) is not used: names fall back to the given folder.
    TTestFolder elsewhere;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The trailing slash is cut off because a link cannot be created under a name that ends in
    // one.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.chopped(1)));
    EXPECT_EQ(PrivateBackupFolder(), QString());
    TTestFolder fallback;
    // The fallback is used just as it was passed, so the prefix is compared without resolving
    // links.
    EXPECT_TRUE(GetUniquePrivateFileName(fallback.path(), QStringLiteral("s")).startsWith(fallback.path() + u'/'));
}

TEST(FileRoutines, GetUniqueTempFileNameFallsBackToTheGivenFolder)
{
    TTestFolder folder;
    TEnvOverride tmp("TMPDIR", QFile::encodeName(UnusableFolder(folder)));
    const QString name = GetUniqueTempFileName(folder.path(), QStringLiteral("s"));
    EXPECT_TRUE(name.startsWith(folder.path() + QLatin1Char('/'))) << qPrintable(name);
    EXPECT_FALSE(QFile::exists(name));

    const QString unusable = UnusableFolder(folder);
    try {
        // TMPDIR is still unusable here, so neither the temporary folder nor the fallback can take
        // the file and the call must throw.
        GetUniqueTempFileName(unusable, QStringLiteral("s"));
        ADD_FAILURE() << "no exception";
    } catch (const ETempFileError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to create a temporary file in ") + unusable);
    }
}

TEST(FileRoutines, SetAsideDamagedFileNeverReplacesAnOlderOne)
{
    TTestFolder folder;
    const QString file = folder.file(QStringLiteral("Highlighting.lx6hilite"));
    const QStringList expected = {QStringLiteral(".corrupt"), QStringLiteral(".corrupt1"), QStringLiteral(".corrupt2")};
    // The earlier copies stay in place from pass to pass, which forces the next free suffix:
    // .corrupt, then .corrupt1, then .corrupt2.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QByteArray contents = "damaged " + QByteArray::number(i);
        folder.write(QStringLiteral("Highlighting.lx6hilite"), contents);
        EXPECT_EQ(SetAsideDamagedFile(file), file + expected[i]);
        EXPECT_FALSE(QFile::exists(file));
        QFile setAside(file + expected[i]);
        ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
        EXPECT_EQ(setAside.readAll(), contents);
    }
    QFile first(file + QStringLiteral(".corrupt"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The oldest copy is read again after all passes, to show that the later ones did not
    // overwrite it.
    EXPECT_EQ(first.readAll(), "damaged 0");

    try {
        // The last pass moved the file away, so the name is missing now. The system's own error
        // code has to reach the caller.
        SetAsideDamagedFile(file);
        FAIL() << "a missing file cannot be set aside";
    } catch (const EOSError &e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
}
