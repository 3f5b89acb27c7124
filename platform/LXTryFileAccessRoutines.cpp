// File-system routines the module code shares: trash and moves, folder probes, temporary names, retried deletes.
#include "platform/LXTryFileAccessRoutines.h"

#include "platform/LXAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Moves, deletes and names files, reporting failure as an error number, false, an empty string or
// an exception. A plain rename is tried first; MoveOneFile falls back to a copy between file
// systems, and RenameWithoutReplacing to a hard link. Restoring from the trash and setting files
// aside both go through RenameWithoutReplacing, so neither overwrites an existing file. The
// functions that pick a folder for new names first test it with IsFolderWritable.
static QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

static QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

static bool PathExists(const QString &path)
{
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

int DeleteToRecycleBin(const QString &path)
{
    QString pathInTrash;
    return DeleteToRecycleBin(path, pathInTrash);
}

int DeleteToRecycleBin(const QString &path, QString &pathInTrash)
{
    if (!PathExists(path))
        return ENOENT;
    // Without a trash folder in the data folder, the move "succeeds" into a "files" folder of the current directory
    // instead: the trash is refused then.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QDir().mkpath(trash);
    if (!QFileInfo(trash).isDir())
        return ENOTDIR;
    // Cleared so that an older error is not reported. A failure that sets no errno becomes EIO,
    // since 0 means success.
    errno = 0;
    if (QFile::moveToTrash(path, &pathInTrash))
        return 0;
    return errno != 0 ? errno : EIO;
}

bool RestoreFromRecycleBin(const QString &pathInTrash, const QString &path)
{
    if (pathInTrash.isEmpty() || !RenameWithoutReplacing(pathInTrash, path))
        return false;
    // The trash keeps a record of each file in "info/NAME.trashinfo" beside its "files" folder.
    const QFileInfo inTrash(pathInTrash);
    // For "files/a.txt" this is "files/../info/a.txt.trashinfo". It goes only once the file is
    // back at its place.
    QFile::remove(inTrash.dir().absolutePath() + QStringLiteral("/../info/") + inTrash.fileName() +
                  QStringLiteral(".trashinfo"));
    return true;
}

bool MoveOneFile(const QString &source, const QString &target)
{
    const QByteArray sourceName = QFile::encodeName(source);
    if (::rename(sourceName.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // Only EXDEV, a move between file systems, leads to the copy. errno is tested before isDir,
    // whose own system calls could change it. Folders are not copied.
    if (errno != EXDEV || QFileInfo(source).isDir())
        return false;
    try {
        const TLXFileHandle input(::open(sourceName.constData(), O_RDONLY | O_CLOEXEC));
        struct stat st;
        if (!input.IsOpen() || ::fstat(input.Get(), &st) != 0)
            return false;
        TLXAtomicFile copy(target);
        ::fchmod(copy.Handle(), st.st_mode & 07777);
        // A short count, as when the source shrank after fstat, returns before Commit, so the
        // target keeps its old content.
        if (copy.CopyFrom(input.Get(), uint64_t(st.st_size)) != uint64_t(st.st_size))
            return false;
        copy.Commit();
    } catch (const EOSError &) {
        return false;
    }
    // The source goes only after the copy is committed. If unlink fails, the result is false and
    // both files exist.
    return ::unlink(sourceName.constData()) == 0;
}

bool MoveFilesToFolder(const QStringList &files, const QString &folder)
{
    if (files.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString target = WithTrailingSlash(folder);
    for (const QString &file : files) {
        if (!MoveOneFile(file, target + QFileInfo(file).fileName()))
            return false;
    }
    return true;
}

bool DeleteFilesToRecycleBin(const QStringList &files)
{
    if (files.isEmpty())
        return false;
    for (const QString &file : files) {
        if (DeleteToRecycleBin(file) != 0)
            return false;
    }
    return true;
}

bool IsFolderWritable(const QString &folder)
{
    const QString folderPath = WithTrailingSlash(folder);
    if (!QFileInfo(folderPath).isDir())
        return false;
    const QByteArray probe = QFile::encodeName(folderPath + NewGuidText() + QStringLiteral(".lxtmp"));
    // O_EXCL refuses an existing name, so the unlink below can only remove the probe made here.
    const int handle = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0)
        return false;
    ::close(handle);
    ::unlink(probe.constData());
    return true;
}

bool RetryDeleteFile(const QString &fileName, int attempts, std::chrono::milliseconds pause)
{
    if (!PathExists(fileName))
        return false;
    const QByteArray name = QFile::encodeName(fileName);
    // With 8 attempts and a pause of 250 ms, the caller is blocked for 7 pauses, 1.75 s, before it
    // gets false. Below 1 attempt nothing is tried.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (::unlink(name.constData()) == 0)
            return true;
        if (attempt < attempts)
            std::this_thread::sleep_for(pause);
    }
    return false;
}

QString GetTempFolder()
{
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    if (temp.isEmpty() || !IsFolderWritable(temp))
        return NoTempFolder;
    return WithTrailingSlash(temp);
}

QString GetUniqueTempFileName(const QString &folder, const QString &suffix)
{
    QString base = GetTempFolder();
    if (base == NoTempFolder) {
        base = WithTrailingSlash(folder);
        if (!IsFolderWritable(base))
            throw ETempFileError(QStringLiteral("Unable to create a temporary file in ") + folder);
    }
    return base + NewGuidText() + QLatin1Char('_') + suffix;
}

QString PrivateBackupFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = WithTrailingSlash(cache) + QStringLiteral("Lectrix/Backups");
    if (!QDir().mkpath(folder))
        return {};
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    // The name has no trailing slash here, because with one lstat would follow a symbolic link and
    // report the folder behind it. The owner is checked too: mode 0700 keeps others out only when
    // the folder belongs to this user.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return {};
    return WithTrailingSlash(folder);
}

QString GetUniquePrivateFileName(const QString &folder, const QString &suffix)
{
    QString base = PrivateBackupFolder();
    if (base.isEmpty() || !IsFolderWritable(base)) {
        base = WithTrailingSlash(folder);
        if (!IsFolderWritable(base))
            throw ETempFileError(QStringLiteral("Unable to create a temporary file in ") + folder);
    }
    return base + NewGuidText() + QLatin1Char('_') + suffix;
}

bool RenameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag or the call is not supported. Others, such as EEXIST,
    // are final and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link is never made over an existing name.
    if (::link(fromName.constData(), toName.constData()) != 0)
        return false;
    ::unlink(fromName.constData());
    return true;
}

QString SetAsideDamagedFile(const QString &fileName)
{
    return SetAsideFile(fileName, QStringLiteral(".corrupt"));
}

QString SetAsideFile(const QString &fileName, const QString &suffix)
{
    const QString base = fileName + suffix;
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? base : base + QString::number(number);
        if (RenameWithoutReplacing(fileName, name))
            return name;
        // Only a taken name leads to the next number; the rename itself is the test, so no other
        // program can take the name in between. The limit stops number before it overflows.
        if (errno != EEXIST || number == std::numeric_limits<int>::max())
            throw EOSError(errno, fileName);
    }
}
