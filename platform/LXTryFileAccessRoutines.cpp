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

static QString WithTrailingSlash(const QString &Folder)
{
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

static QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

static bool PathExists(const QString &Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0;
}

int DeleteToRecycleBin(const QString &Path)
{
    if (!PathExists(Path))
        return ENOENT;
    // Without the data folder, the trash cannot be made there and the file ends up in a "files" folder of the
    // current directory instead.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    errno = 0;
    if (QFile::moveToTrash(Path))
        return 0;
    return errno != 0 ? errno : EIO;
}

// Moves one file over a possible file of the same name. A move between file systems copies to a new file beside
// the target first, so the target is replaced whole or not at all.
static bool MoveOneFile(const QString &Source, const QString &Target)
{
    const QByteArray source = QFile::encodeName(Source);
    if (::rename(source.constData(), QFile::encodeName(Target).constData()) == 0)
        return true;
    if (errno != EXDEV || QFileInfo(Source).isDir())
        return false;
    try {
        const TLXFileHandle input(::open(source.constData(), O_RDONLY | O_CLOEXEC));
        struct stat st;
        if (!input.IsOpen() || ::fstat(input.Get(), &st) != 0)
            return false;
        TLXAtomicFile copy(Target);
        ::fchmod(copy.Handle(), st.st_mode & 07777);
        if (copy.CopyFrom(input.Get(), uint64_t(st.st_size)) != uint64_t(st.st_size))
            return false;
        copy.Commit();
    } catch (const EOSError &) {
        return false;
    }
    return ::unlink(source.constData()) == 0;
}

bool MoveFilesToFolder(const QStringList &Files, const QString &Folder)
{
    if (Files.isEmpty() || !QFileInfo(Folder).isDir())
        return false;
    const QString folder = WithTrailingSlash(Folder);
    for (const QString &file : Files) {
        if (!MoveOneFile(file, folder + QFileInfo(file).fileName()))
            return false;
    }
    return true;
}

bool DeleteFilesToRecycleBin(const QStringList &Files)
{
    if (Files.isEmpty())
        return false;
    for (const QString &file : Files) {
        if (DeleteToRecycleBin(file) != 0)
            return false;
    }
    return true;
}

bool IsFolderWritable(const QString &Folder)
{
    const QString folder = WithTrailingSlash(Folder);
    if (!QFileInfo(folder).isDir())
        return false;
    const QByteArray probe = QFile::encodeName(folder + NewGuidText() + QStringLiteral(".lxtmp"));
    const int handle = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0)
        return false;
    ::close(handle);
    ::unlink(probe.constData());
    return true;
}

bool RetryDeleteFile(const QString &FileName, int Attempts, std::chrono::milliseconds Pause)
{
    if (!PathExists(FileName))
        return false;
    const QByteArray name = QFile::encodeName(FileName);
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        if (::unlink(name.constData()) == 0)
            return true;
        if (attempt < Attempts)
            std::this_thread::sleep_for(Pause);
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

QString GetUniqueTempFileName(const QString &Folder, const QString &Suffix)
{
    QString base = GetTempFolder();
    if (base == NoTempFolder) {
        base = WithTrailingSlash(Folder);
        if (!IsFolderWritable(base))
            throw ETempFileError(QStringLiteral("Unable to create a temporary file in ") + Folder);
    }
    return base + NewGuidText() + QLatin1Char('_') + Suffix;
}

bool RenameWithoutReplacing(const QString &From, const QString &To)
{
    const QByteArray from = QFile::encodeName(From);
    const QByteArray to = QFile::encodeName(To);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link is never made over an existing name.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

QString SetAsideDamagedFile(const QString &FileName)
{
    const QString base = FileName + QStringLiteral(".corrupt");
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? base : base + QString::number(number);
        if (RenameWithoutReplacing(FileName, name))
            return name;
        if (errno != EEXIST || number == std::numeric_limits<int>::max())
            throw EOSError(errno, FileName);
    }
}
