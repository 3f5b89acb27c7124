// Tests of the shared read-only file mapping: sharing, views, replacing, renaming and backing up files.
#include "engine/core/LXFileMapper2.h"

#include "platform/LXAtomicFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests a class that maps files for reading and shares one registration among objects on the same
// path. Only the first object on a file can be writable; it changes the file by putting a new one
// in its place, then maps that. The tests work on real files in temporary folders, with patterned
// bytes that show a wrong offset, and compare the disk, the mapped view and the count of
// registered objects. Locks taken by hand and injected faults stand for other processes, full
// disks and failing steps. The parameterised tests run once per mapping mode.
QByteArray Pattern(int size, char seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// Identifies the file behind a name: if the number changes, another file has taken the name's
// place.
ino_t Inode(const QString &name)
{
    struct stat st;
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    return st.st_ino;
}

// Returns the text of the exception so that a test can compare it exactly. If nothing is raised,
// the placeholder matches no expected message and the comparison fails with a readable reason.
template <class F> QString MessageOf(F &&call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

// Runs a test body once with whole-file mapping and once with views mapped one by one.
class MappedFileModes : public ::testing::TestWithParam<bool>
{
protected:
    // The mapping mode is a static setting shared by the whole program, so the old value is kept
    // and TearDown puts it back; otherwise later tests would run in the mode of the last
    // parameter.
    void SetUp() override
    {
        FSavedDefault = TLXMappedFile2::WholeFileDefault();
        TLXMappedFile2::SetWholeFileDefault(GetParam());
    }
    void TearDown() override { TLXMappedFile2::SetWholeFileDefault(FSavedDefault); }

    // Each test gets its own folder, and files opened in a test body are closed before the folder
    // object goes away.
    TTestFolder Folder;

private:
    bool FSavedDefault = true;
};

} // namespace

// Two objects on one path use one mapping, so the pointers are equal and the count is 2. Dropping
// one must leave the view usable for the other, and only the last one ends the registration.
TEST(MappedFile, ObjectsOnOneFileShareHandleAndView)
{
    TTestFolder folder;
    const QByteArray content = Pattern(5000);
    const QString name = folder.write(QStringLiteral("a.lx9bible"), content);
    // Another spelling of the same path reaches the same registration.
    const QString otherSpelling = folder.path() + QStringLiteral("/./a.lx9bible");

    // Held by pointer so that the first object can be destroyed while the second goes on using the
    // view.
    auto first = std::make_unique<TLXMappedFile2>(name, false, false);
    auto second = std::make_unique<TLXMappedFile2>(otherSpelling, false, false);
    const uint8_t *view = second->GetFullMapView();
    EXPECT_EQ(first->GetFullMapView(), view);
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 2);
    // Each object keeps the spelling it was opened with, although both share one registration.
    EXPECT_EQ(second->FileName(), otherSpelling);

    first.reset();
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 1);
    EXPECT_EQ(std::memcmp(view, content.constData(), size_t(content.size())), 0);
    EXPECT_EQ(second->FileSize(), uint32_t(content.size()));

    second.reset();
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 0);
}

// Asking for write access to a file already open here does not throw. The object opens read-only,
// keeps the reason in WriteableFailedOSError, and each changing call raises an error before
// touching the file.
TEST(MappedFile, SecondObjectIsNeverWritable)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(100));
    TLXMappedFile2 owner(name, true, false);
    ASSERT_TRUE(owner.Writable());
    EXPECT_TRUE(owner.WriteableFailedOSError().isEmpty());

    TLXMappedFile2 reader(name, true, false);
    EXPECT_FALSE(reader.Writable());
    EXPECT_FALSE(reader.WriteableFailedOSError().isEmpty());
    // Asked only for reading, nothing was refused.
    TLXMappedFile2 plainReader(name, false, false);
    EXPECT_TRUE(plainReader.WriteableFailedOSError().isEmpty());
    EXPECT_EQ(MessageOf([&] { reader.ReplaceFileContents(Pattern(10)); }),
              QStringLiteral("File not writable: ") + name);
    const uint8_t bytes[2] = {1, 2};
    EXPECT_EQ(MessageOf([&] { reader.ReplaceFileBytes(bytes, 2, 0); }), QStringLiteral("File not writable: ") + name);
    EXPECT_EQ(MessageOf([&] { reader.RenameMappedFile(folder.file(QStringLiteral("v.lx9cmty"))); }),
              QStringLiteral("File not writable: ") + name);
}

// A replacement swaps the mapping, which would pull the bytes from under other objects on the same
// file. The writer is therefore refused while a reader exists and works again once it is gone.
TEST(MappedFile, WriterSharingItsFileCannotReplaceIt)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(100));
    TLXMappedFile2 owner(name, true, false);
    const QString shared = QStringLiteral("Cannot replace contents of a file used by more than one mapping object");
    {
        // Lives only in this inner block; its end brings the count back to one and makes the
        // replacement below possible.
        TLXMappedFile2 reader(name, false, false);
        EXPECT_EQ(MessageOf([&] { owner.ReplaceFileContents(Pattern(10)); }), shared);
        EXPECT_EQ(MessageOf([&] { owner.RenameMappedFile(folder.file(QStringLiteral("v.lx9cmty"))); }), shared);
        EXPECT_EQ(reader.FileSize(), 100u);
    }
    owner.ReplaceFileContents(Pattern(10, 3));
    EXPECT_EQ(ReadFile(name), Pattern(10, 3));
}

// Registrations go by path, so a hard link is not recognised as the same file. The lock on the
// file itself has to stop the second opening, for reading as well as for writing.
TEST(MappedFile, WritableFileCannotBeOpenedAgainUnderAnotherName)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9book"), Pattern(64));
    const QString link = folder.file(QStringLiteral("link.lx9book"));
    ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(link).constData()), 0);

    TLXMappedFile2 owner(name, true, false);
    ASSERT_TRUE(owner.Writable());
    // The hard link is a second registration with its own handle, and the writer shares the file with no one.
    EXPECT_THROW(TLXMappedFile2(link, false, false), EOSError);
    EXPECT_THROW(TLXMappedFile2(link, true, false), EOSError);
}

// A shared lock elsewhere rules out the exclusive lock a writer needs but still allows reading.
// The opening therefore falls back to read-only and records why, instead of failing.
TEST(MappedFile, FileHeldByAnotherReaderOpensReadOnly)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9book"), Pattern(64));
    const int other = ::open(QFile::encodeName(name).constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, so this separate open competes with the mapper
    // even inside one process.
    ASSERT_EQ(::flock(other, LOCK_SH), 0);

    TLXMappedFile2 file(name, true, false);
    EXPECT_FALSE(file.Writable());
    EXPECT_FALSE(file.WriteableFailedOSError().isEmpty());
    EXPECT_EQ(file.GetFullMapView()[1], uint8_t(Pattern(64)[1]));
    ::close(other);
}

// A mapping of zero bytes is not possible, so an empty file fails to open in both modes, whether
// or not writing is asked for.
TEST(MappedFile, MissingAndEmptyFilesCannotBeOpened)
{
    TTestFolder folder;
    const QString empty = folder.write(QStringLiteral("empty.lx9bible"), QByteArray());
    for (bool whole : {true, false}) {
        EXPECT_THROW(TLXMappedFile2(empty, false, whole), EOSError);
        EXPECT_THROW(TLXMappedFile2(empty, true, whole), EOSError);
    }
    EXPECT_THROW(TLXMappedFile2(folder.file(QStringLiteral("missing.lx9bible")), false, false), EOSError);
    // A failed opening must not leave an entry behind, or later openings would count it as a
    // sharer.
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(empty), 0);
}

TEST(MappedFile, ASavedReplacementThatCannotBeMappedSaysItWasSaved)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("w.lx9cmty"), Pattern(100));
    for (bool whole : {true, false}) {
        TLXMappedFile2 file(name, true, whole);
        ASSERT_TRUE(file.Writable());
        // An empty file is written, then refused by the mapping: the caller must not think the old bytes stay.
        const QString message = MessageOf([&] { file.ReplaceFileContents(QByteArray()); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("The new contents of ") + name + QStringLiteral(" were saved")))
            << message.toStdString();
        EXPECT_EQ(QFileInfo(name).size(), 0);
        // The object now describes the new, empty file, so even a view of one byte is out of
        // range.
        EXPECT_EQ(file.FileSize(), 0u);
        EXPECT_THROW(file.MapView(0, 1), EMappedFileError);
        // Put the bytes back for the next mode.
        QFile restore(name);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when restore closes at the end of this pass,
        // before the next mode opens the file.
        restore.write(Pattern(100));
    }
}

// The size is 4294967297, which cut to 32 bits would be 1, so without a check the file would open
// as a single byte. The error must name both the reason and the file.
TEST(MappedFile, FilesOver4GBAreRejectedNotTruncated)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("huge.lx9bible"), Pattern(64));
    // Sparse: the size is 4 GB and one byte without the blocks on disk.
    ASSERT_EQ(::truncate(QFile::encodeName(name).constData(), off_t(1) << 32 | 1), 0);
    for (bool whole : {true, false}) {
        try {
            TLXMappedFile2 file(name, false, whole);
            ADD_FAILURE() << "opened with size " << file.FileSize();
        } catch (const EMappedFileError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("larger than 4 GB"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 0);
}

TEST(MappedFile, ReportsSizeTimeAndExistence)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("t.lx9bible"), Pattern(300));
    TLXMappedFile2 file(name, false, false);
    EXPECT_EQ(file.FileSize(), 300u);
    EXPECT_EQ(file.FileModifyTime().timeSpec(), Qt::UTC);
    // Compared in UTC because the mapper reports UTC, while Qt gives local time by default.
    EXPECT_EQ(file.FileModifyTime(), QFileInfo(name).lastModified().toUTC());
    EXPECT_TRUE(file.TestFileStillExists());
    ASSERT_TRUE(QFile::remove(name));
    // The test asks the disk for the name: the open mapping does not keep it in existence.
    EXPECT_FALSE(file.TestFileStillExists());
}

// mmap accepts only offsets that are multiples of the page size, so in view-by-view mode the
// mapper has to map from an earlier offset and move the pointer forward. The offsets try a page
// start, the bytes beside it and the end of the file.
TEST_P(MappedFileModes, ViewsReturnTheRequestedBytes)
{
    const QByteArray content = Pattern(3 * 4096 + 17);
    const QString name = Folder.write(QStringLiteral("v.lx9bible"), content);
    TLXMappedFile2 file(name, false, false);
    // Three bytes at 4095 cross the boundary of a 4096-byte page, and the last offset ends exactly
    // with the file's last byte.
    for (uint32_t offset : {0u, 1u, 4095u, 4096u, 5000u, uint32_t(content.size()) - 3}) {
        const uint8_t *view = file.MapView(offset, 3);
        EXPECT_EQ(std::memcmp(view, content.constData() + offset, 3), 0) << offset;
        // Each view is given back with the same pointer MapView returned, which is how the mapper
        // finds it.
        file.UnMapView(view);
    }
}

// On 1000 bytes, 1000 + 1 and 1 + 1000 both reach one byte too far. The last call uses the largest
// 32-bit offset and length, whose sum does not fit into 32 bits.
TEST_P(MappedFileModes, ViewPastTheEndRaises)
{
    const QString name = Folder.write(QStringLiteral("v.lx9bible"), Pattern(1000));
    TLXMappedFile2 file(name, false, false);
    const QString tooLarge = QStringLiteral("Requested view is larger than the file");
    EXPECT_EQ(MessageOf([&] { file.MapView(file.FileSize(), 1); }), tooLarge);
    EXPECT_EQ(MessageOf([&] { file.MapView(1, file.FileSize()); }), tooLarge);
    EXPECT_EQ(MessageOf([&] { file.MapView(0xFFFFFFFFu, 0xFFFFFFFFu); }), tooLarge);
}

// Giving back a view twice raises an error when views are mapped one by one, since the pointer is
// no longer listed. With a whole-file mapping there is nothing to release per view, so any pointer
// into it is accepted.
TEST_P(MappedFileModes, UnknownViewPointerRaisesUnlessInsideTheWholeView)
{
    const QString name = Folder.write(QStringLiteral("v.lx9bible"), Pattern(1000));
    TLXMappedFile2 file(name, false, false);
    const uint8_t *view = file.MapView(10, 20);
    file.UnMapView(view);
    const QString notFound = QStringLiteral("Pointer map view not found");
    if (GetParam()) {
        EXPECT_NO_THROW(file.UnMapView(view));
        const uint8_t *whole = file.GetFullMapView();
        // The end pointer counts as inside, because an empty view at the end of the file has this
        // address; one byte further is refused.
        EXPECT_NO_THROW(file.UnMapView(whole + file.FileSize()));
        EXPECT_EQ(MessageOf([&] { file.UnMapView(whole + file.FileSize() + 1); }), notFound);
    } else {
        EXPECT_EQ(MessageOf([&] { file.UnMapView(view); }), notFound);
    }
}

// A view of no bytes at the end is legal and yields the pointer just past the data, which callers
// may compare with but not read.
TEST(MappedFile, WholeViewEndsJustPastTheLastByte)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("v.lx9bible"), Pattern(1000));
    TLXMappedFile2 file(name, false, true);
    EXPECT_EQ(file.MapView(file.FileSize(), 0), file.GetFullMapView() + file.FileSize());
}

// Overwrites the first 515 bytes of 2000 and expects the rest unchanged, on disk and in the view
// alike. Pointers taken before the call must not be reused, since the file is mapped anew.
TEST_P(MappedFileModes, ReplaceFileBytesKeepsTheLength)
{
    const QByteArray content = Pattern(2000);
    const QString name = Folder.write(QStringLiteral("u.lx9cmty"), content);
    TLXMappedFile2 file(name, true, false);
    // Taken before the change, to compare with the file behind the name afterwards.
    const ino_t before = Inode(name);
    const QByteArray patch = Pattern(515, 99);

    file.ReplaceFileBytes(patch.constData(), uint32_t(patch.size()), 0);

    QByteArray expected = content;
    expected.replace(0, patch.size(), patch);
    EXPECT_EQ(ReadFile(name), expected);
    EXPECT_EQ(file.FileSize(), 2000u);
    EXPECT_EQ(std::memcmp(file.GetFullMapView(), expected.constData(), size_t(expected.size())), 0);
    // The new bytes arrived in a new file that took the old one's place.
    EXPECT_NE(Inode(name), before);
    // Only the module itself may remain; a leftover temporary file would show up in this list.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("u.lx9cmty")});
}

// After the swap the size, the view and the range check must all follow the new length, so offset
// 700, valid before, is now past the end.
TEST_P(MappedFileModes, ReplaceFileContentsShortensTheFile)
{
    const QString name = Folder.write(QStringLiteral("u.lx9cmty"), Pattern(2000));
    TLXMappedFile2 file(name, true, false);
    const QByteArray shorter = Pattern(700, 5);
    file.ReplaceFileContents(shorter);
    EXPECT_EQ(file.FileSize(), 700u);
    EXPECT_EQ(ReadFile(name), shorter);
    EXPECT_EQ(std::memcmp(file.GetFullMapView(), shorter.constData(), 700), 0);
    EXPECT_THROW(file.MapView(700, 1), EMappedFileError);
}

// Permissions and locks belong to the file, not to its name. As each replacement puts a new file
// under the name, both have to be set on it again.
TEST(MappedFile, ReplacedFileKeepsPermissionsAndTheExclusiveLock)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(200));
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0640), 0);
    TLXMappedFile2 file(name, true, false);
    file.ReplaceFileContents(Pattern(50));

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const int other = ::open(QFile::encodeName(name).constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the attempt fail at once; without it the test would wait for a lock that this
    // process itself holds.
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(other);
}

// The new file is made beside the old one, so a missing folder stops the replacement at its first
// step. The old mapping must survive that, because the object goes on serving its readers.
TEST(MappedFile, FailedReplaceKeepsTheOldContentsMapped)
{
    TTestFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QByteArray content = Pattern(900);
    const QString name = folder.write(QStringLiteral("sub/u.lx9cmty"), content);
    TLXMappedFile2 file(name, true, false);
    // With its folder renamed away, no new file can be made beside the open one.
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("sub"), QStringLiteral("moved")));

    EXPECT_THROW(file.ReplaceFileContents(Pattern(10)), EOSError);
    EXPECT_EQ(file.FileSize(), 900u);
    EXPECT_EQ(std::memcmp(file.GetFullMapView(), content.constData(), 900), 0);
    // Read through the new folder name, since the old path no longer leads to the file.
    EXPECT_EQ(ReadFile(folder.file(QStringLiteral("moved/u.lx9cmty"))), content);
}

// Creating over an existing, closed file replaces it: the old 5000 bytes give way to 1200, with no
// tail left. The returned object is already registered and writable.
TEST(MappedFile, CreateNewFileWritesAndOpensWritable)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("n.lx9book"), Pattern(5000));
    const QByteArray content = Pattern(1200, 1);
    auto file = TLXMappedFile2::CreateNewFile(content, name, false);
    EXPECT_TRUE(file->Writable());
    EXPECT_EQ(file->FileSize(), 1200u);
    EXPECT_EQ(ReadFile(name), content);
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 1);

    // The object from above still has the file open, so a second creation under this name is
    // refused before anything is written.
    EXPECT_EQ(MessageOf([&] { TLXMappedFile2::CreateNewFile(content, name, false); }),
              QStringLiteral("Can't create a new file with a name of an existing mapped file."));
    const QString fresh = folder.file(QStringLiteral("fresh.lx9book"));
    // The returned object is destroyed at the end of the statement, so this file does not stay
    // open.
    EXPECT_EQ(TLXMappedFile2::CreateNewFile(content, fresh, true)->FileSize(), 1200u);
    EXPECT_THROW(TLXMappedFile2::CreateNewFile(content, folder.file(QStringLiteral("no/such.lx9book")), false),
                 EOSError);
}

namespace {

// Whether the name of the file being created stood for anything when its new file was half written.
QString CreatedName;
// Starts as true so that the test also fails if the callback never runs.
bool CreatedNameExistedMidway = true;

// The pause hook takes a function without arguments, so the name to look for has to come from a
// variable at file level.
void NoteWhetherTheNameExists()
{
    CreatedNameExistedMidway = QFile::exists(CreatedName);
}

// Hidden files are included, so that a temporary file is found even if its name starts with a dot.
QStringList NewFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.lxtmp")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Looks at the folder in the middle of a write to show that the name appears only with the
// complete contents. The second part breaks the write with a disk-full error and expects no new
// file, no damage to an old one and no temporary file.
TEST(MappedFile, CreateNewFileGivesTheNameOnlyTheWholeContents)
{
    TTestFolder folder;
    const QByteArray content = Pattern(3000, 2);
    // Must be set before the pause is installed, since the callback reads it during CreateNewFile.
    CreatedName = folder.file(QStringLiteral("made.lx9book"));
    {
        // A crash here would leave no file under the name, not an empty one that never opens.
        const TLXAtomicFilePause midway(TLXAtomicFileStep::Write, NoteWhetherTheNameExists, QStringLiteral("made"),
                                        1000);
        // Opened inside the block so that the object is closed before the checks below.
        auto file = TLXMappedFile2::CreateNewFile(content, CreatedName, false);
        EXPECT_EQ(std::memcmp(file->GetFullMapView(), content.constData(), 3000), 0);
    }
    EXPECT_FALSE(CreatedNameExistedMidway);
    EXPECT_EQ(ReadFile(CreatedName), content);

    // A full disk leaves a fresh name absent and an existing file as it was.
    const QString existing = folder.write(QStringLiteral("old.lx9book"), Pattern(50));
    // One name is free and the other already has a file, as a failed creation must restore a
    // different state for each.
    for (const QString &name : {folder.file(QStringLiteral("fresh.lx9book")), existing}) {
        const TLXAtomicFileFault fullDisk(TLXAtomicFileStep::Write, ENOSPC, QString(), 1000);
        EXPECT_THROW(TLXMappedFile2::CreateNewFile(content, name, false), EOSError);
        EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 0);
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("fresh.lx9book"))));
    EXPECT_EQ(ReadFile(existing), Pattern(50));
    EXPECT_EQ(NewFilesIn(folder.path()), QStringList{});
}

// Unlike an ordinary opening, creation has no read-only fallback: if the existing file is locked
// elsewhere, it throws and leaves the bytes alone.
TEST(MappedFile, CreateNewFileLeavesAFileThatAnotherProcessHolds)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("held.lx9book"), Pattern(70));
    // Another open file description stands for another process: flock does not tell them apart.
    const int holder = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);
    EXPECT_THROW(TLXMappedFile2::CreateNewFile(Pattern(10), name, false), EOSError);
    EXPECT_EQ(ReadFile(name), Pattern(70));
    ::close(holder);
    // Closing the descriptor released its lock, so the same call now succeeds.
    EXPECT_EQ(TLXMappedFile2::CreateNewFile(Pattern(10), name, false)->FileSize(), 10u);
}

// The write succeeds and only the mapping of zero bytes fails, so the message must say that the
// file is there. A caller who took this for a failed save would be wrong about the disk.
TEST(MappedFile, CreateNewFileWithNothingToMapSaysTheFileWasSaved)
{
    TTestFolder folder;
    const QString name = folder.file(QStringLiteral("empty.lx9book"));
    EXPECT_TRUE(
        MessageOf([&] { TLXMappedFile2::CreateNewFile(QByteArray(), name, false); })
            .startsWith(
                QStringLiteral("The new contents of %1 were saved, but the file cannot be read again: ").arg(name)));
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 0);
}

// Temporary files carry the name of the file they were to replace, then a random-looking part and
// .lxtmp. Only a writer removes them, and only those of its own file, because those of another
// name may belong to a replacement still under way.
TEST(MappedFile, AWritableOpenRemovesWhatCrashedReplacementsOfTheFileLeft)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(100));
    const QString stale = folder.write(QStringLiteral("u.lx9cmty.0123456789ABCDEF0123456789ABCDEF.lxtmp"), Pattern(9));
    const QString otherStale =
        folder.write(QStringLiteral("v.lx9cmty.0123456789ABCDEF0123456789ABCDEF.lxtmp"), Pattern(9));
    {
        // Must be gone before the writer opens, because a second object on the file would not
        // become writable.
        const TLXMappedFile2 reader(name, false, false);
        EXPECT_TRUE(QFile::exists(stale)) << "a reader changes nothing in the folder";
    }
    const TLXMappedFile2 writer(name, true, false);
    ASSERT_TRUE(writer.Writable());
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(otherStale));
}

// Names that differ only in case count as identical. This is raised as an error, while a move that
// the file system refuses makes the call return false.
TEST(MappedFile, RenameToTheSameNameInOtherCaseRaises)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(100));
    TLXMappedFile2 file(name, true, false);
    EXPECT_EQ(MessageOf([&] { file.RenameMappedFile(folder.file(QStringLiteral("U.LX9CMTY"))); }),
              QStringLiteral("Identical file names."));
}

// The object stays open across the move: its name, its registration and later replacements must
// all go over to the new name, while the mapped bytes stay the same.
TEST(MappedFile, RenameMovesTheOpenFile)
{
    TTestFolder folder;
    const QByteArray content = Pattern(3000);
    const QString name = folder.write(QStringLiteral("old.lx9cmty"), content);
    const QString newName = folder.file(QStringLiteral("new.lx9cmty"));
    TLXMappedFile2 file(name, true, false);

    ASSERT_TRUE(file.RenameMappedFile(newName));
    EXPECT_EQ(file.FileName(), newName);
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(ReadFile(newName), content);
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 0);
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(newName), 1);
    EXPECT_EQ(std::memcmp(file.GetFullMapView(), content.constData(), 3000), 0);
    // Shows that a later replacement writes under the new name and does not bring back the old
    // one.
    file.ReplaceFileContents(Pattern(10));
    EXPECT_EQ(ReadFile(newName), Pattern(10));
}

// An impossible target and one that already exists both give false instead of an exception. In
// either case the object keeps its name, its registration and its view, and the existing target is
// not overwritten.
TEST(MappedFile, RenameThatCannotHappenKeepsTheOldFile)
{
    TTestFolder folder;
    const QByteArray content = Pattern(400);
    const QString name = folder.write(QStringLiteral("old.lx9cmty"), content);
    const QByteArray otherContent = Pattern(20, 9);
    const QString existing = folder.write(QStringLiteral("existing.lx9cmty"), otherContent);
    // Tests run as root, so permissions cannot make a folder unwritable: a folder below a regular file never exists.
    const QString notAFolder = folder.write(QStringLiteral("plain"), QByteArray("x"));
    TLXMappedFile2 file(name, true, false);

    for (const QString &target : {notAFolder + QStringLiteral("/new.lx9cmty"), existing}) {
        EXPECT_FALSE(file.RenameMappedFile(target)) << qPrintable(target);
        EXPECT_EQ(file.FileName(), name);
        EXPECT_EQ(TLXMappedFile2::RegisteredCount(name), 1);
        EXPECT_EQ(std::memcmp(file.GetFullMapView(), content.constData(), 400), 0);
    }
    EXPECT_EQ(ReadFile(existing), otherContent);
    EXPECT_EQ(ReadFile(name), content);
}

// A rename cannot cross file systems, so the mapper has to copy the bytes, open the copy and
// delete the original. The caller should see the same result as with a simple rename, including
// write access.
TEST(MappedFile, RenameAcrossFileSystemsCopiesAndRemovesTheOldFile)
{
    TTestFolder folder;
    const QString shm = QStringLiteral("/dev/shm");
    struct stat a, b;
    // Different st_dev values prove that the two folders lie on different file systems; without
    // that the test would only repeat the simple rename.
    if (::stat(QFile::encodeName(folder.path()).constData(), &a) != 0 || ::stat("/dev/shm", &b) != 0 ||
        a.st_dev == b.st_dev || !QFileInfo(shm).isWritable())
        GTEST_SKIP() << "no second file system to move to";
    const QByteArray content = Pattern(10000);
    const QString name = folder.write(QStringLiteral("old.lx9cmty"), content);
    // Borrows the name of the test folder, so that parallel runs do not meet in the shared folder.
    const QString newName = shm + QStringLiteral("/lectrix-rename-") + QFileInfo(folder.path()).fileName();
    TLXMappedFile2 file(name, true, false);

    ASSERT_TRUE(file.RenameMappedFile(newName));
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(ReadFile(newName), content);
    EXPECT_EQ(std::memcmp(file.GetFullMapView(), content.constData(), 10000), 0);
    EXPECT_TRUE(file.Writable());
    // The existing file of the name is left alone on this path too.
    const QString again = folder.write(QStringLiteral("again.lx9cmty"), QByteArray("keep"));
    // The file now lives in /dev/shm and the target in the test folder, so this attempt crosses
    // file systems as well.
    EXPECT_FALSE(file.RenameMappedFile(again));
    EXPECT_EQ(ReadFile(again), QByteArray("keep"));
    // The test folder does not cover this file, so it has to be removed by hand.
    QFile::remove(newName);
}

// Copies the mapped file to another name and reports failure by returning false. The earlier
// backup is longer than the module, 9000 bytes against 2500, so leftover bytes would show in the
// comparison.
TEST(MappedFile, BackupCopiesTheBytes)
{
    TTestFolder folder;
    const QByteArray content = Pattern(2500);
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), content);
    const QString backup = folder.write(QStringLiteral("backup-u.lx9cmty"), Pattern(9000));
    const QString openModule = folder.write(QStringLiteral("other.lx9cmty"), Pattern(30));
    TLXMappedFile2 file(name, true, false);
    // Only keeps the target registered as open, which is what makes the backup onto it refuse.
    TLXMappedFile2 other(openModule, false, false);

    EXPECT_TRUE(file.BackupToFile(backup));
    EXPECT_EQ(ReadFile(backup), content);
    EXPECT_FALSE(file.BackupToFile(folder.file(QStringLiteral("no/such/folder/b"))));
    // Backing up onto an open module (or the file itself) would cut the file from under its readers.
    EXPECT_FALSE(file.BackupToFile(openModule));
    EXPECT_FALSE(file.BackupToFile(name));
    EXPECT_EQ(ReadFile(openModule), Pattern(30));
    EXPECT_EQ(ReadFile(name), content);
}

// The backup is written to a new file first, so a full disk halfway leaves the earlier backup
// whole.
TEST(MappedFile, AFailedBackupKeepsThePreviousBackup)
{
    TTestFolder folder;
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), Pattern(2500));
    const QByteArray previous = Pattern(9000, 3);
    const QString backup = folder.write(QStringLiteral("backup-u.lx9cmty"), previous);
    TLXMappedFile2 file(name, true, false);
    {
        const TLXAtomicFileFault fullDisk(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("backup-u"), 1000);
        EXPECT_FALSE(file.BackupToFile(backup));
    }
    EXPECT_EQ(ReadFile(backup), previous);
    // The module and the old backup are the two files; a third would be an abandoned temporary
    // file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

// Breaks a replacement at each step in turn, from making the new file to renaming it. Whatever the
// step, both ways of replacing must throw, keep the old bytes on disk and in the view, and remove
// the temporary file.
TEST(MappedFile, EveryFailingStepOfAReplacementKeepsTheOldContentsMapped)
{
    TTestFolder folder;
    const QByteArray content = Pattern(900);
    const QString name = folder.write(QStringLiteral("u.lx9cmty"), content);
    TLXMappedFile2 file(name, true, false);
    for (const TLXAtomicFileStep step :
         {TLXAtomicFileStep::Create, TLXAtomicFileStep::Write, TLXAtomicFileStep::Sync, TLXAtomicFileStep::Rename}) {
        // Active for one pass only, so each step is tested alone and the replacement after the
        // loop runs without faults.
        const TLXAtomicFileFault fault(step, EIO, QStringLiteral("u.lx9cmty"), 100);
        EXPECT_THROW(file.ReplaceFileContents(Pattern(2000, 5)), EOSError);
        EXPECT_THROW(file.ReplaceFileBytes("abc", 3, 10), EOSError);
        EXPECT_EQ(file.FileSize(), 900u);
        EXPECT_EQ(std::memcmp(file.GetFullMapView(), content.constData(), 900), 0);
        EXPECT_EQ(ReadFile(name), content);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("u.lx9cmty")});
    }
    // After all those failures the object must still be writable, with its lock and registration
    // intact.
    file.ReplaceFileContents(Pattern(10));
    EXPECT_EQ(ReadFile(name), Pattern(10));
}

// Runs each TEST_P twice, true for whole-file mapping and false for single views.
INSTANTIATE_TEST_SUITE_P(WholeAndPartial, MappedFileModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &paramInfo) {
                             // Gives the runs readable names in the test output; googletest allows
                             // only letters, digits and underscores here.
                             return paramInfo.param ? std::string("WholeFile") : std::string("ViewByView");
                         });
